// A running animation's skeleton bounds before the skeletal animation
// exists: a skeleton covers nothing.

#include "runtime/TGAnimation.h"

TRect TGAnimation::GetSkeletonBounds() const { return TRect(); }
