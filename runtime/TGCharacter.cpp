// The runtime character before characters exist: its hooks do nothing.

#include "runtime/TGCharacter.h"

void TGCharacter::OnEntityUpdate() {}
void TGCharacter::Update(int) {}
void TGCharacter::ApplyOutfit() {}
void TGCharacter::SetScenePosition(const TCorObjRef&, const TPoint&, int) {}
void TGCharacter::CollectInterfaces() {}

THCharacter::THCharacter(const TCorObjRef& row, const TCorObjRef&) : TGCharacter(row) {}
void THCharacter::OnFieldChanged(int, TCorvantineObject*) {}
