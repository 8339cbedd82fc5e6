// The runtime character's operations before characters exist; handing an
// item over is already the item lists' own operation.

#include "runtime/TGCharacter.h"

#include "data/schema/CharacterItems.h"
#include "data/schema/SchemaIds.h"

void TGCharacter::OnEntityUpdate() {}
bool TGCharacter::IsBusy() const { return m_state != 0 && m_state != 2; }
TPoint TGCharacter::GetPosition() const { return GetPoint(SchemaId::CharacterPosition); }
void TGCharacter::StopWalk() {}
bool TGCharacter::IsWithinReach(const TCorObjRef&, bool) const { return false; }
void TGCharacter::WalkToCharacter(TGCharacter*, int) {}
bool TGCharacter::GiveItemTo(TGCharacter* other, const TCorObjRef& item) {
  if (!other || other->IsEmpty() || item.IsEmpty()) return false;
  CharacterRemoveItem(*this, item);
  CharacterAddItem(*other, item, false);
  return true;
}
void TGCharacter::SayRandomComment(const TCorObjRef&) {}
bool TGCharacter::IsPlayingScriptAnimation() const { return false; }
TGAnimation* TGCharacter::GetCurrentAnimation() const { return nullptr; }
void TGCharacter::StopAnimationKind(int) {}
void TGCharacter::RefreshAnimation() {}
TGAnimation* TGCharacter::PlayAnimation(const TCorObjRef&, int, bool, int) { return nullptr; }
void TGCharacter::RebuildWaySystem(const TCorObjRef&, bool) {}
void TGCharacter::GiveAllItemsTo(TGCharacter*) {}
