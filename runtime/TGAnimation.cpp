// A running animation's mark of a start by a script, what it has to draw,
// and its skeleton bounds and drawing before they exist (a skeleton covers
// nothing, nothing is drawn).

#include "runtime/TGAnimation.h"

#include "data/schema/SchemaIds.h"

TRect TGAnimation::GetSkeletonBounds() const { return TRect(); }

void TGAnimation::Draw(const TMatrix3&, float, int, int, TShader*) {}

void TGAnimation::SetStartedByUser(bool startedByUser) {
  SetBool(SchemaId::AnimationStartedByUser, startedByUser, kSetQuiet);
}

bool TGAnimation::HasDrawable() const { return HasSkeleton() || HasModel() || GetCurrentPicture() != nullptr; }

