// The runtime character's operations before characters exist.

#include "runtime/TGCharacter.h"

void TGCharacter::OnEntityUpdate() {}
int TGCharacter::GetState() const { return 2; }
bool TGCharacter::IsBusy() const { return false; }
void TGCharacter::StopWalk() {}
bool TGCharacter::IsPlayingScriptAnimation() const { return false; }
TGAnimation* TGCharacter::GetCurrentAnimation() const { return nullptr; }
void TGCharacter::StopAnimationKind(int) {}
void TGCharacter::RefreshAnimation() {}
TGAnimation* TGCharacter::PlayAnimation(const TCorObjRef&, int, bool, int) { return nullptr; }
void TGCharacter::RebuildWaySystem(const TCorObjRef&, bool) {}
void TGCharacter::GiveAllItemsTo(TGCharacter*) {}
