// The performance overlay: frame times, memory, video memory and sounds
// drawn over the game while the console's statistics switch is on. The
// console's Draw calls it once per painted frame, through the console's
// canvas (devtools/console/ConsoleDrawing.h).
#pragma once

void DrawPerformanceOverlay();
