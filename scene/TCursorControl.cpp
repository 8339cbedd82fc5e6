// The cursor control: cursor entries, selecting and switching them, the
// active and inactive animations, the held item and the drawing.

#include "scene/TCursorControl.h"

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"
#include "media/pictures/TPictureMEM.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/TItem.h"
#include "scene/CommandState.h"
#include "scene/EntityDrawing.h"
#include "world/WorldCommands.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// The control lives on an entity of its own. Animations are started and hidden under that entity,
// and OnReleased is set for this class's subscriber kind before RegisterEvent subscribes with it.
// This is what keeps the unowned pointers m_running and m_waitAnimation from outliving their
// animations.
TCursorControl::TCursorControl() {
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  const int kind = SubscriberKind<TCursorControl>();
  registry.SetEntityHandler<&TCursorControl::OnReleased>(kind);
  RegisterEvent(kind);
}

// AddCursor preloaded both animations of an entry, so they are unloaded here in the same pairs as
// in ClearCursors.
TCursorControl::~TCursorControl() {
  GetEntityRegistry().DestroyEntity(m_entity);
  DropHeldItem();
  for (const std::unique_ptr<TEntry>& entry : m_entries) {
    UnloadAnimation(entry->activeAnimation);
    UnloadAnimation(entry->inactiveAnimation);
  }
}

// Both pointers are compared because either animation may be the one that goes away. Once
// m_running is null, the next Draw starts the current entry's animation again.
void TCursorControl::OnReleased(TCursorControl& control, const AnimationReleasedEvent& event) {
  if (event.animation == control.m_running) control.m_running = nullptr;
  if (event.animation == control.m_waitAnimation) control.m_waitAnimation = nullptr;
}

// ---------------------------------------------------------------------------
// Entries

void TCursorControl::AddCursor(const TCorObjRef& cursor) {
  // An empty or already entered cursor returns early and leaves the current entry current; a new
  // entry resets m_current at the end.
  if (cursor.IsEmpty()) return;
  for (const std::unique_ptr<TEntry>& entry : m_entries) {
    if (entry->cursor.Equals(cursor)) return;
  }
  auto entry = std::make_unique<TEntry>();
  entry->cursor = cursor;
  entry->activeAnimation = cursor.GetLink(F::CursorActiveAnimation);
  entry->inactiveAnimation = cursor.GetLink(F::CursorInactiveAnimation);
  const WString name = cursor.GetName();
  // A cursor named "Hand" gives "Hand (active)" and "Hand (inactive)". A cursor without one of the
  // links keeps an empty reference in that place, which is neither named nor preloaded.
  auto prepare = [&](TCorObjRef& animation, const char16_t* suffix) {
    if (animation.IsEmpty()) return;
    animation.SetInt(F::AnimationNumberOfLoops, 0);
    animation.SetName(TUtf8Buffer(WStringToUtf8(name + suffix).c_str()));
    PreloadAnimation(animation);
  };
  prepare(entry->activeAnimation, u" (active)");
  prepare(entry->inactiveAnimation, u" (inactive)");
  m_entries.push_back(std::move(entry));
  m_current = -1;
}

void TCursorControl::AddButtonCursor(const TCorObjRef& cursor, const TCorObjRef& button) {
  for (const std::unique_ptr<TEntry>& entry : m_entries) {
    if (!entry->cursor.Equals(cursor)) continue;
    // The object id alone is enough, since SelectCursor searches these lists only for references
    // from the Buttons table.
    entry->buttons.push_back(button.GetKey().objectId);
    return;
  }
}

void TCursorControl::SetWaitCursor(const TCorObjRef& cursor) { m_waitCursor = cursor; }

// The animations are unloaded before m_entries is cleared, because the entries hold the references
// to them. The control's entity and m_interactive keep their state.
void TCursorControl::ClearCursors() {
  DropHeldItem();
  for (const std::unique_ptr<TEntry>& entry : m_entries) {
    UnloadAnimation(entry->activeAnimation);
    UnloadAnimation(entry->inactiveAnimation);
  }
  m_entries.clear();
  m_current = -1;
  m_position = TPoint();
  m_running = nullptr;
  m_waitAnimation = nullptr;
  m_waitCursor.Reset();
}

TCorObjRef TCursorControl::GetCurrentCursorRef() const {
  const TEntry* entry = Current();
  return entry != nullptr ? entry->cursor : TCorObjRef();
}

// ---------------------------------------------------------------------------
// Selecting and the two animations

void TCursorControl::SelectCursor(int state, const TCorObjRef& cursor) {
  int found = -1;
  const int table = cursor.IsEmpty() ? -1 : cursor.GetKey().tableIndex;
  if (table == T::Cursors) {
    // Cleared before the search, so a row without an entry leaves no cursor current.
    m_current = -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      if (m_entries[i]->cursor.Equals(cursor)) {
        found = int(i);
        break;
      }
    }
  } else if (table == T::Buttons) {
    const int id = cursor.GetKey().objectId;
    for (size_t i = 0; i < m_entries.size(); ++i) {
      // With a button listed by entries 0 and 2, repeated calls alternate: 0 is passed over while
      // current and gives 2, then 2 is passed over and gives 0.
      if (int(i) == m_current) continue;
      const std::vector<int>& buttons = m_entries[i]->buttons;
      if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) {
        found = int(i);
        break;
      }
    }
  }
  if (found < 0) return;
  if (m_running != nullptr) HideAnimationObject(m_running->GetDataObject());
  // Cleared here so that HideRunning, called from Show below, has nothing left to hide.
  m_running = nullptr;
  m_current = found;
  // The flag starts opposite, so the newly current entry always starts its
  // animation.
  const bool active = state != kCursorInactive;
  m_entries[size_t(found)]->active = !active;
  Show(active);
}

void TCursorControl::SwitchCursor(const TCorObjRef& cursor) {
  // The state is read before SelectCursor changes the current entry. Without a current entry it
  // counts as inactive.
  SelectCursor(IsActive() ? kCursorActive : kCursorInactive, cursor);
}

bool TCursorControl::IsActive() const {
  const TEntry* entry = Current();
  return entry != nullptr && entry->active;
}

void TCursorControl::SetActive() { Show(true); }
void TCursorControl::SetInactive() { Show(false); }

void TCursorControl::Show(bool active) {
  TEntry* entry = Current();
  // An unchanged state returns here, so repeated SetActive or SetInactive calls do not restart the
  // animation.
  if (entry == nullptr || entry->active == active) return;
  // The flag must change before StartEntryAnimation, which picks the animation by it.
  entry->active = active;
  HideRunning();
  StartEntryAnimation(*entry);
}

void TCursorControl::StartEntryAnimation(const TEntry& entry) {
  const TCorObjRef& animation = entry.active ? entry.activeAnimation : entry.inactiveAnimation;
  const bool reverse = false;
  m_running = AddRunningAnimation(animation, m_entity, reverse, 100.0f, -1);
}

void TCursorControl::HideRunning() {
  if (m_running != nullptr) HideAnimation(m_running, m_entity);
  m_running = nullptr;
}

// ---------------------------------------------------------------------------
// The held item

void TCursorControl::DropHeldItem() {
  // The runtime item goes before the reference it was made from.
  m_heldItemShown.reset();
  m_heldItem.Reset();
}

void TCursorControl::SetHeldItem(const TCorObjRef& item) {
  DropHeldItem();
  if (item.IsEmpty()) return;
  m_heldItem = item;
  const bool alwaysStartAnimation = false;
  m_heldItemShown = std::make_unique<TItem>(item, alwaysStartAnimation);
}

void TCursorControl::ClearHeldItem() {
  // Without a held item the state stays untouched; the usable check below runs only after a real
  // removal.
  if (m_heldItem.IsEmpty()) return;
  DropHeldItem();
  const uint32_t under =
      GetWorldCommands() != nullptr ? CurrentObjectEntity(*GetWorldCommands()->GetCommandState()) : kNoEntity;
  if (IsObjectIdUsable(under)) {
    SetActive();
  } else {
    SetInactive();
  }
}

// ---------------------------------------------------------------------------
// Drawing

void TCursorControl::DrawAnimation(TGAnimation* animation) {
  if (animation == nullptr) return;
  // Set at each draw, so a running animation follows the cursor without being restarted.
  animation->SetPosition(m_position, -1.0f);
  TMatrix3 identity;
  identity.SetIdentity();
  animation->Draw(identity, 1.0f, 0xFFFFFF, -1, nullptr);
}

void TCursorControl::Draw() {
  // Ends the wait cursor left by DrawWaitCursor. That method also hid the entry's animation and
  // cleared m_running, so the entry's animation is started again just below.
  if (m_waitAnimation != nullptr) HideAnimation(m_waitAnimation, m_entity);
  m_waitAnimation = nullptr;
  if (m_running == nullptr) {
    if (const TEntry* entry = Current()) StartEntryAnimation(*entry);
  }
  if (m_heldItemShown) {
    m_heldItemShown->SetCenter(m_position);
    DrawEntity(m_heldItemShown->GetEntity());
    // The held item replaces the picture only: the entry's animation stays in m_running and is
    // drawn again once the item is gone.
    return;
  }
  DrawAnimation(m_running);
}

void TCursorControl::DrawWaitCursor() {
  // The wait animation is started once and merely drawn by later calls. A wait cursor that has no
  // entry leaves m_waitAnimation null, and then nothing is drawn.
  if (!m_waitCursor.IsEmpty() && m_waitAnimation == nullptr) {
    HideRunning();
    for (const std::unique_ptr<TEntry>& entry : m_entries) {
      if (!entry->cursor.Equals(m_waitCursor)) continue;
      const bool reverse = false;
      m_waitAnimation = AddRunningAnimation(entry->inactiveAnimation, m_entity, reverse, 100.0f, -1);
      break;
    }
  }
  DrawAnimation(m_waitAnimation);
}

TPoint TCursorControl::GetTextAnchor() const {
  if (m_heldItemShown) return m_heldItemShown->GetHotSpot();
  TPoint anchor = m_position;
  if (m_running != nullptr) {
    if (TPictureIO* picture = m_running->GetFramePicture()) {
      // The animation's centre lies on the cursor position, so the left edge is position minus
      // centre. With x 200, centre 8 and a picture 32 wide the anchor is 200 - 8 + 32 = 224.
      anchor.x = m_position.x - m_running->GetDataObject().GetPoint(F::AnimationCenter).x + picture->GetPixelWidth();
    }
  }
  return anchor;
}
