// The drawing operations' rectangle helper: the intersection of two integer
// rectangles. The float points and rectangles they take are base/Geometry.h's.
#pragma once

#include "base/Geometry.h"

// out = the intersection of a and b; true when it has an area. Without one
// out is all zeros.
bool IntersectRects(const TRect& a, const TRect& b, TRect& out);
