// The runtime scene as the action parts and the game control reach it: its
// data object (a Scenes row), its entity (which holds RSceneScroll), the
// entities of its scene objects, the light-map fade, the savegame list and
// the object highlight. Building, entering and drawing scenes come with the
// scenes; until then a scene holds no objects and these operations do
// nothing.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "runtime/EComponent.h"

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

  // A menu scene's savegame pictures (after a step of the light-map
  // cross-fade) and their captions, drawn with the scene's entities.
  void DrawSavegameSnapshots();
  void DrawSavegameNames();
  // The light map's colour (0x00BBGGRR) for the object at the position; a
  // grey of the scene's brightness without a light map.
  uint32_t GetLightColor(const TCorObjRef& object, const TPoint& position) const;

 protected:
  TCorObjRef m_dataObject;
};
