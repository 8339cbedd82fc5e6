// The debug-area display switches, all off at start.
#include "devtools/window/DisplaySwitches.h"

bool g_displayWaySystem = false;
bool g_displayInteractionArea = false;
bool g_displayActionArea = false;
