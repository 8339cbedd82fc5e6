// Running animations before the list exists: nothing runs.

#include "runtime/RunningAnimations.h"

void HideAnimation(TGAnimation*, uint32_t) {}
TGAnimation* AddRunningAnimation(const TCorObjRef&, uint32_t, bool, float, int) { return nullptr; }
void AttachAnimationOwner(uint32_t) {}
