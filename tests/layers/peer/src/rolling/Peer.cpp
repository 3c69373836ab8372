// Two peers: the rolling screen may not include the customization screens.
#include "customize/Panel.h"
