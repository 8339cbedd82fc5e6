// The runtime scene as the action parts, the game control and the characters
// reach it: its data object (a Scenes row), its entity (which holds
// RSceneScroll), the entities of its scene objects, the characters that
// stand on it, the light-map fade, the savegame list and the object
// highlight. Building, entering and drawing scenes come with the scenes;
// until then a scene holds no objects and the light-map, savegame and
// highlight operations do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "runtime/EComponent.h"

class TGCharacter;

class TGScene : public EComponent {
 public:
  TGScene() = default;
  explicit TGScene(const TCorObjRef& row) : m_dataObject(row) {}
  virtual ~TGScene() = default;

  const TCorObjRef& GetDataObject() const { return m_dataObject; }
  // The scene's SceneIsMenu.
  bool IsMenu() const;
  // The entity of the scene object with that data object; kNoEntity when none.
  uint32_t FindObjectEntity(const TCorObjRef& object) const;

  // The next light-map change cross-fades over ms; its clock restarts.
  void SetLightMapFadeTime(int ms);
  // Moves the savegame list by its scroll step, backwards when back is set.
  void ScrollSavegames(bool back);
  // Starts fading the object highlight in (show) or out over durationMs.
  void SetSnoop(bool show, int durationMs);
  // One step of the highlight fade.
  void UpdateSnoopFade(int elapsedMs);

  // ---- characters on the scene (scene/SceneCharacters.cpp) -----------------
  // The characters whose CharacterScene is this scene become children of its
  // entity, drawn and updated with it; the others are taken off screen
  // (those of the previous scene stay during a transition).
  void RefreshCharacters();
  // Puts the character (empty or unknown: the current one) on targetScene
  // at position, facing direction (-1: keep it); a position of (0, 0) or
  // (-1, -1) is this scene's first object's place when that has one.
  void PlaceCharacter(const TCorObjRef& character, const TPoint& position, int direction,
                      const TCorObjRef& targetScene);
  // In the order of the game control's characters.
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }

 protected:
  TCorObjRef m_dataObject;

 private:
  std::vector<TGCharacter*> m_characters;  // not owned
};
