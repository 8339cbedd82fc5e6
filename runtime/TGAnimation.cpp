// A running animation's mark of a start by a script, and its skeleton
// bounds before the skeletal animation exists (a skeleton covers nothing).

#include "runtime/TGAnimation.h"

#include "data/schema/SchemaIds.h"

TRect TGAnimation::GetSkeletonBounds() const { return TRect(); }

void TGAnimation::Draw(const TMatrix3&, float, int, int, TShader*) {}

void TGAnimation::SetStartedByUser(bool startedByUser) {
  SetBool(SchemaId::AnimationStartedByUser, startedByUser, kSetQuiet);
}
