// Until the statistics overlay is built, the switch shows nothing.
#include "devtools/stats/PerformanceOverlay.h"

void DrawPerformanceOverlay() {}
