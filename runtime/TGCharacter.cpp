// The runtime character's operations before characters exist.

#include "runtime/TGCharacter.h"

#include "data/schema/SchemaIds.h"

void TGCharacter::OnEntityUpdate() {}
void TGCharacter::Update(int) {}
void TGCharacter::ApplyOutfit() {}
void TGCharacter::SetScenePosition(const TCorObjRef&, const TPoint&, int) {}
void TGCharacter::CollectInterfaces() {}
void TGCharacter::WalkTo(TPoint&, TWalkOptions) {}
void TGCharacter::SetStickWalking(bool) {}
void TGCharacter::StorePosition() {}
int TGCharacter::GetDrawDirection() const { return IsEmpty() ? -1 : GetInt(SchemaId::CharacterDirection); }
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

THCharacter::THCharacter(const TCorObjRef& row, const TCorObjRef&) : TGCharacter(row) {}
void THCharacter::OnFieldChanged(int, TCorvantineObject*) {}
