// Way-system scale before scale points exist.

#include "scene/TGWaySystem.h"

float TGWaySystem::ScaleAt(const TPoint&) const { return 100.0f; }
