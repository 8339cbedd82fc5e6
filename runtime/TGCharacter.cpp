// The runtime character's operations before characters exist; handing an
// item over and the reach between two characters are already the data's own
// (without the way-system borders and frame widths of characters).

#include "runtime/TGCharacter.h"

#include <cstdlib>

#include "data/schema/CharacterItems.h"
#include "data/schema/SchemaIds.h"

namespace {
// The reach of an action aimed at a character without a frame picture.
constexpr int64_t kDefaultReach = 50;
}  // namespace

void TGCharacter::OnEntityUpdate() {}
void TGCharacter::Update(int) {}
void TGCharacter::ApplyOutfit() {}
void TGCharacter::SetScenePosition(const TCorObjRef&, const TPoint&, int) {}
void TGCharacter::CollectInterfaces() {}
// The state starts as 2, so a new character is not busy until SetState writes something other than
// 0 or 2.
bool TGCharacter::IsBusy() const { return m_state != 0 && m_state != 2; }
TPoint TGCharacter::GetPosition() const { return GetPoint(SchemaId::CharacterPosition); }
void TGCharacter::StopWalk() {}
// An empty object or one on a different scene is out of reach before any distance is measured.
bool TGCharacter::IsWithinReach(const TCorObjRef& other, bool follow) const {
  if (other.IsEmpty() || !GetLink(SchemaId::CharacterScene).Equals(other.GetLink(SchemaId::CharacterScene))) {
    return false;
  }
  const TPoint here = GetPoint(SchemaId::CharacterPosition);
  const TPoint there = other.GetPoint(SchemaId::CharacterPosition);
  // The coordinates are widened to 64 bits before subtracting, so far apart points cannot
  // overflow. Offsets of 30 and 20 give 50, just within the default reach; 30 and 21 give 51 and
  // fail.
  const int64_t distance = std::llabs(int64_t(here.x) - there.x) + std::llabs(int64_t(here.y) - there.y);
  int64_t reach = kDefaultReach;
  if (follow) {
    const double sizes = double(GetFloat(SchemaId::CharacterSize)) + other.GetFloat(SchemaId::CharacterSize);
    // Dividing the sum of both sizes by 200 scales by their average in percent: a distance of 60
    // with sizes 100 and 50 gives 60 * 150 / 200 = 45. Fractions are cut off.
    reach = static_cast<int64_t>(GetInt(SchemaId::CharacterFollowReachDistance) * sizes / 200.0);
  } else if (GetPoint(SchemaId::CharacterActionDestPosition) != TPoint(-1, -1)) {
    // With a destination set, only the exact point counts and the distance is ignored; (-1, -1)
    // stands for none set.
    return there == GetPoint(SchemaId::CharacterActionDestPosition);
  }
  return distance <= reach;
}
void TGCharacter::WalkToCharacter(TGCharacter*, int) {}
bool TGCharacter::GiveItemTo(TGCharacter* other, const TCorObjRef& item) {
  // All checks come before the removal, so a refused transfer leaves both item lists as they were.
  if (!other || other->IsEmpty() || item.IsEmpty()) return false;
  CharacterRemoveItem(*this, item);
  CharacterAddItem(*other, item, false);
  return true;
}
void TGCharacter::SayRandomComment(const TCorObjRef&) {}
bool TGCharacter::IsPlayingScriptAnimation() const { return false; }
TGAnimation* TGCharacter::GetCurrentAnimation() const { return nullptr; }
TRect TGCharacter::GetAnimationRect() const { return TRect(); }
void TGCharacter::StopAnimationKind(int) {}
void TGCharacter::RefreshAnimation() {}
TGAnimation* TGCharacter::PlayAnimation(const TCorObjRef&, int, bool, int) { return nullptr; }
void TGCharacter::RebuildWaySystem(const TCorObjRef&, bool) {}
void TGCharacter::GiveAllItemsTo(TGCharacter*) {}

THCharacter::THCharacter(const TCorObjRef& row, const TCorObjRef&) : TGCharacter(row) {}
void THCharacter::OnFieldChanged(int, TCorvantineObject*) {}
