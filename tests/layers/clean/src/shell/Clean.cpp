// Downward, own detail/, a header beside the file and a system header: all allowed.
#include <vector>

#include "Beside.h"
#include "rules/Rule.h"
#include "shell/detail/Helper.h"
