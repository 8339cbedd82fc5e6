// The game control's screen furniture: the shown interfaces placed along
// the screen's edges or where their offsets say, the current character
// changed (with its interfaces, command and scene).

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
#include "scene/CommandState.h"
#include "scene/SceneScroll.h"
#include "scene/TGScene.h"

namespace F = SchemaId;

// [SECTION] Interfaces
// [SECTION] The current character

// ---------------------------------------------------------------------------
// [SECTION] Interfaces

std::vector<TPoint> PlaceInterfaces(const std::vector<TInterfacePlacement>& interfaces, const TPoint& gameSize,
                                    const TPoint& cursor) {
  std::vector<TPoint> positions;
  int top = 0;
  int left = 0;
  int remaining = gameSize.y;
  for (const TInterfacePlacement& place : interfaces) {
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

void TGameControl::ArrangeInterfaces(bool followCursor, TGInterface* changed) {
  if (m_gameRegistry == nullptr) return;
  if (m_currentCharacter != nullptr) {
    std::vector<TCorObjRef> items;
    m_currentCharacter->GetLinks(F::CharacterItems, TLinkOrder::ByOrder, items);
    for (TGInterface* owned : m_currentCharacter->GetInterfaces()) owned->SetItems(items);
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
  const std::vector<TPoint> positions = PlaceInterfaces(places, GetGameSize(), *m_input->GetCursorPosition());
  for (size_t i = 0; i < placed.size(); ++i) {
    TGInterface* shown = placed[i];
    const TPoint& position = positions[i];
    TCorObjRef data = shown->GetDataObject();
    data.SetPoint(F::InterfacePosition, position, kSetIfChanged);
    shown->SetPosition(position);
    if (RTransform* transform = GetEntityRegistry().TryGet<RTransform>(shown->GetEntity())) {
      transform->matrix.SetIdentity();
      transform->matrix.SetTranslation(float(position.x), float(position.y));
      transform->inverse = transform->matrix;
      transform->inverse.Invert();
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] The current character

void TGameControl::SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene) {
  if (m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool same = m_currentCharacter != nullptr && character.Equals(*m_currentCharacter);
  if (!same) {
    TGCharacter* target = FindCharacterOrCurrent(character);
    if (target != nullptr) {
      if (m_currentCharacter != nullptr) m_currentCharacter->ResetRandomAnimationTimer();
      m_currentCharacter = target;
      m_scroll->SetScrollCharacter(target);
      game.SetLink(F::GameCurrentCharacter, *target, true);
      game.SetLink(F::GameScrollCharacter, *target, true);
      target->ResetRandomAnimationTimer();
      ClearCurrentObject(m_commandState);
      ClearUsedItem();
      game.ClearLink(F::GameSavedObject, true);
      ReleaseUsedItem(true);
      m_input->ClearHoverList();
      RefreshShownInterfaces();
      ApplyCharacterCommand();
    }
  }
  TCorObjRef destination = scene;
  if (destination.IsEmpty() && m_currentCharacter != nullptr) {
    destination = m_currentCharacter->GetLink(F::CharacterScene);
  }
  if (destination.IsEmpty() || destination.Equals(m_sceneControl.GetSceneObject())) {
    ArrangeInterfaces(false, nullptr);
    m_scroll->ResetScrollFollow(character);
  } else {
    m_sceneControl.ChangeScene(destination, FlagIf(fade, TSceneChange::Fade));
  }
  if (m_input->GetPendingHoverPosition() != TPoint(-1, -1)) m_input->UpdateHover(m_input->GetPendingHoverPosition());
}
