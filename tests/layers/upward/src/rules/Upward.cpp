// A rule file reaching up into the shell: the check must refuse it.
#include "shell/UiKit.h"
