// A folder the layer list does not know.
#include "platform/host/Scene.h"
