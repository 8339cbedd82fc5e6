// A way system as the entity frame update reads it. Triangulation, paths and
// scale points come with path finding; until then no way system has scale
// points.
#pragma once

#include "base/Geometry.h"

class TGWaySystem {
 public:
  // The character scale in percent at a point; 100 without scale points.
  float ScaleAt(const TPoint& position) const;
};
