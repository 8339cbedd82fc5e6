// Running animations before the list exists.

#include "runtime/RunningAnimations.h"

void HideAnimation(TGAnimation*, uint32_t) {}
TGAnimation* AddRunningAnimation(const TCorObjRef&, uint32_t, bool, float, int) { return nullptr; }
bool IsAnimationActive(const TCorObjRef&) { return false; }
void HideAnimationObject(const TCorObjRef&) {}
void PreloadAnimation(const TCorObjRef&) {}
void UnloadAnimation(const TCorObjRef&) {}
void AttachAnimationOwner(uint32_t) {}
void ClearRunningAnimations() {}
TGAnimation* FindRunningAnimation(const TCorObjRef&) { return nullptr; }
TGAnimation* FindRunningAnimationByData(const TCorObjRef&) { return nullptr; }
TGAnimation* AddRunningAnimationInstance(const TCorObjRef&, bool, float) { return nullptr; }
void UpdateRunningAnimations(int) {}
void StopAnimationsForMenu() {}
void ContinueAnimationsAfterMenu() {}

const std::vector<TGAnimation*>& GetRunningAnimationList() {
  static const std::vector<TGAnimation*> none;
  return none;
}
