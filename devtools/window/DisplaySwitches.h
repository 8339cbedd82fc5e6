// The debug-area displays of the developer overlay that the Overview page
// switches: way systems, interaction areas and action areas. Process-wide,
// off at start, never stored; the console's debug overlay reads them.
// (The physics drawing and its bounding boxes are g_physicsDebugDraw and
// g_showAabbs of devtools/profiler/DevSwitches.h.)
#pragma once

extern bool g_displayWaySystem;
extern bool g_displayInteractionArea;
extern bool g_displayActionArea;
