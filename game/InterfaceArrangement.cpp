// The game control's screen furniture: the shown interfaces placed along
// the screen's edges or where their offsets say, with the current
// character's items in their slots.

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "game/InputRouter.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGScene.h"

namespace F = SchemaId;

// Walks the list once, in order, and returns one position per entry at the same index, so callers
// can match the results by position. Top and Bottom interfaces share the height through top and
// remaining. With a height of 720, a Top band of 40 leaves top 40 and remaining 680; a Bottom
// interface 100 high then lands at 40 + 680 - 100 = 620, and one of 50 after it at 570.
std::vector<TPoint> PlaceInterfaces(const std::vector<TInterfacePlacement>& interfaces, const TPoint& gameSize,
                                    const TPoint& cursor) {
  std::vector<TPoint> positions;
  int top = 0;
  int left = 0;
  int remaining = gameSize.y;
  for (const TInterfacePlacement& place : interfaces) {
    // A positive reserved size replaces the real one in the running totals only. A Bottom
    // interface 100 high that reserves 80 is still placed by its 100, but the next one moves up by
    // 80.
    const int band = place.reserved > 0                                   ? place.reserved
                     : place.displacement == TInterfaceDisplacement::Left ? place.width
                                                                          : place.height;
    TPoint position;
    switch (place.displacement) {
      case TInterfaceDisplacement::Top:
        position = TPoint(0, top);
        top += band;
        remaining -= band;
        break;
      case TInterfaceDisplacement::Bottom:
        position = TPoint(0, top + remaining - place.height);
        remaining -= band;
        break;
      case TInterfaceDisplacement::Left:
        position = TPoint(left, 0);
        left += band;
        break;
      case TInterfaceDisplacement::Right:
      case TInterfaceDisplacement::Absolute:
        position = place.offset;
        break;
      case TInterfaceDisplacement::Relative:
        // While following the cursor, the offset is the point inside the interface that stays
        // under it: cursor (500, 300) with offset (20, 10) gives (480, 290). Otherwise the current
        // position is kept, and both cases are then held to the screen.
        position = place.followsCursor ? TPoint(cursor.x - place.offset.x, cursor.y - place.offset.y) : place.current;
        if (position.x < 0) {
          position.x = 0;
        } else if (position.x + place.width > gameSize.x) {
          position.x = gameSize.x - place.width;
        }
        if (position.y < 0) {
          position.y = 0;
        } else if (position.y + place.height > gameSize.y) {
          position.y = gameSize.y - place.height;
        }
        break;
      default: position = TPoint(0, 0); break;
    }
    positions.push_back(position);
  }
  return positions;
}

// Works in two passes: the first collects the interfaces that take part, the second writes the
// computed positions back. A null changed arranges without that check, and followCursor affects
// only the changed interface.
void TGameControl::ArrangeInterfaces(bool followCursor, TGInterface* changed) {
  if (m_gameRegistry == nullptr) return;
  if (TGCharacter* current = GetCurrentCharacter()) {
    // Items are handed out before the checks below, so the slots are refreshed even when nothing
    // gets placed.
    std::vector<TCorObjRef> items;
    current->GetLinks(F::CharacterItems, TLinkOrder::ByOrder, items);
    for (TGInterface* owned : current->GetInterfaces()) owned->SetItems(items);
  }
  if (changed != nullptr && std::find(m_shownInterfaces.begin(), m_shownInterfaces.end(), changed) ==
                                m_shownInterfaces.end()) {
    return;
  }
  const TGScene* scene = GetCurrentScene();
  if (scene != nullptr && scene->IsMenu()) return;
  const bool hidden = m_gameRegistry->GetGameObjectRef().GetBool(F::GameHideInterfaces);
  std::vector<TGInterface*> placed;
  std::vector<TInterfacePlacement> places;
  for (TGInterface* shown : m_shownInterfaces) {
    const TCorObjRef data = shown->GetDataObject();
    // A skipped interface takes no band, so those after it close up the gap.
    if (data.IsEmpty() || !shown->IsActive()) continue;
    if (hidden && !data.GetBool(F::InterfaceShowAlways)) continue;
    TInterfacePlacement place;
    place.displacement = data.GetIntAs<TInterfaceDisplacement>(F::InterfaceDisplacement);
    place.reserved = data.GetInt(F::InterfaceSize);
    place.width = shown->GetWidth();
    place.height = shown->GetHeight();
    place.offset = data.GetPoint(F::InterfaceOffset);
    place.current = shown->GetPosition();
    place.followsCursor = followCursor && shown == changed;
    places.push_back(place);
    placed.push_back(shown);
  }
  // The cursor is the router's last stored position. placed and places grew together, so index i
  // means the same interface in both.
  const std::vector<TPoint> positions = PlaceInterfaces(places, GetGameSize(), *m_input->GetCursorPosition());
  for (size_t i = 0; i < placed.size(); ++i) {
    TGInterface* shown = placed[i];
    const TPoint& position = positions[i];
    TCorObjRef data = shown->GetDataObject();
    // The position is kept in three places, the data object, the interface and its entity's
    // transform, and they have to change together.
    data.SetPoint(F::InterfacePosition, position, kSetIfChanged);
    shown->SetPosition(position);
    if (RTransform* transform = GetEntityRegistry().TryGet<RTransform>(shown->GetEntity())) {
      transform->matrix.SetIdentity();
      transform->matrix.SetTranslation(float(position.x), float(position.y));
      // The inverse is taken from the finished matrix, so this must follow the translation.
      transform->inverse = transform->matrix;
      transform->inverse.Invert();
    }
  }
}
