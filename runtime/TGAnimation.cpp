// A running animation before playback exists: nothing is shown.

#include "runtime/TGAnimation.h"

void TGAnimation::SetPosition(const TPoint&, float) {}
TPoint TGAnimation::GetFramePosition() const { return TPoint(); }
TPictureIO* TGAnimation::GetFramePicture() const { return nullptr; }
float TGAnimation::GetSize() const { return 100.0f; }
TModel3D* TGAnimation::GetModel() const { return nullptr; }
bool TGAnimation::HasSkeleton() const { return false; }
TRect TGAnimation::GetSkeletonBounds() const { return TRect(); }
TCorObjRef TGAnimation::GetDataObject() const { return TCorObjRef(); }
void TGAnimation::SetStartedByUser(bool) {}
