// A 3D model shown by an animation. Projection comes with the model renderer;
// until then a model covers nothing.
#pragma once

#include "base/Geometry.h"

class TModel3D {
 public:
  // The model's screen rectangle, its reference point projected into the
  // frame rectangle.
  TRect GetScreenPosition(const TRect& frame) const { return frame; }
  // Whether the model shown in the frame rectangle covers the point.
  bool HitTest(const TPoint&, const TRect&) const { return false; }
};
