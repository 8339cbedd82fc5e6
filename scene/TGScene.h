// The runtime scene as the action parts and the game control reach it: its
// data object (a Scenes row), its entity (which holds RSceneScroll), the
// entities of its scene objects, the light-map fade, the savegame list and
// the object highlight. Building, entering and drawing scenes come with the
// scenes; until then a scene holds no objects and these operations do
// nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/TCorObjRef.h"
#include "runtime/EComponent.h"
#include "scene/TMSavegame.h"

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
  // A menu scene's savegame slots (none until the savegame menu exists),
  // the selected one (stored unchecked) and the first one shown.
  const std::vector<std::unique_ptr<TMSavegame>>& GetSavegames() const { return m_savegames; }
  void SetSelectedSavegame(int index) { m_selectedSavegame = index; }
  int GetSelectedSavegameIndex() const { return m_selectedSavegame; }
  int GetFirstVisibleSavegame() const { return m_firstVisibleSavegame; }
  // Starts fading the object highlight in (show) or out over durationMs.
  void SetSnoop(bool show, int durationMs);
  // One step of the highlight fade.
  void UpdateSnoopFade(int elapsedMs);

 protected:
  TCorObjRef m_dataObject;
  std::vector<std::unique_ptr<TMSavegame>> m_savegames;
  int m_selectedSavegame = -1;
  int m_firstVisibleSavegame = 0;
};
