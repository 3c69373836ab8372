// Another folder's detail/ header.
#include "engine/detail/Helper.h"
