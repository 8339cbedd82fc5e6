// The runtime scene: a TGScene (THScene when it also listens to its Scenes
// row) that the scene control creates for every scene change, enters and
// later leaves and deletes. While current it owns its entity (background
// picture, scroll area, brightness), the runtime scene objects with the map
// from data object to entity, its script behaviours, its particle system,
// its light maps, the savegame slots of a menu scene and the object
// highlight; it answers which entity shows a data object, where a screen
// point lies in the scene and which entity is under a point.
//
// Construction, Enter, Leave and field changes: TGScene.cpp. The hit test:
// SceneHitTest.cpp. The highlight: SceneHighlight.cpp. Light maps:
// SceneLightMap.cpp. Savegame slots: SceneSavegames.cpp. Characters on the
// scene: SceneCharacters.cpp. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/HashMap.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/TObjectKey.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "media/pictures/TPictureIO.h"
#include "render/TMemoryBlock.h"

class TGCharacter;
class TMSavegame;
class TObject;
struct FixedUpdateEvent;
struct UpdateEvent;

// Highlight states.
inline constexpr int kSnoopIdle = 0;
inline constexpr int kSnoopFadingIn = 1;
inline constexpr int kSnoopShown = 2;
inline constexpr int kSnoopFadingOut = 3;

// The sort key of the scene's particle entity among the scene's children.
inline constexpr float kParticleEntitySortKey = 1000.0f;

// TObjectKeyBucket: (object id + table index) modulo the bucket count.
using TObjectEntityMap = TBucketHashMap<TObjectKey, uint32_t, TObjectKeyBucket>;
inline constexpr uint32_t kObjectEntityBuckets = 128;

// A light map: the picture's pixels lie in the map's own block, so a scene
// entering during a transition never refills pixels the other one samples.
struct TLightMap {
  TLightMap();
  ~TLightMap();
  TLightMap(const TLightMap&) = delete;
  TLightMap& operator=(const TLightMap&) = delete;
  TPictureIO picture;
  TMemoryBlock block;
};

// The script-visible part of a scene: its data object (a Scenes row).
class TTScene : public TCorObjRef {};

class TGScene : public EComponent, public TTScene {
 public:
  TGScene();
  // Releases the behaviours, destroys the entity, deletes the light maps,
  // the runtime objects and the savegame slots.
  ~TGScene() override;
  TGScene(const TGScene&) = delete;
  TGScene& operator=(const TGScene&) = delete;

  // The scene control sets the data object, then attaches with it.
  void SetDataObject(const TCorObjRef& scene);
  const TCorObjRef& GetDataObject() const { return *this; }
  // Moves the listener (THScene's) from the current data object to scene;
  // nothing for an empty reference or without a listener.
  void AttachEventHandler(const TCorObjRef& scene);
  void DetachEventHandler();

  // Called once each by the scene control.
  void Enter();
  void Leave();

  bool IsMenu() const;
  // The entity of the scene object with that data object; kNoEntity.
  uint32_t FindObjectEntity(const TCorObjRef& object) const;
  // The point through the inverse of the scene entity's transform.
  TPoint ScreenToScene(const TPoint& point) const;
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  std::vector<TGCharacter*>& GetCharactersOnScene() { return m_characters; }
  const std::vector<TObject*>& GetObjects() const { return m_objects; }
  const std::vector<TScriptRef>& GetBehaviours() const { return m_behaviours; }
  // The list the script natives AttachBehaviour and RemoveBehaviour change.
  std::vector<TScriptRef>& GetBehaviourList() { return m_behaviours; }
  TPictureIO& GetBackground() { return m_background; }
  uint32_t GetParticleEntity() const { return m_particleEntity; }

  // [SceneHitTest.cpp] The top-most entity under the screen point that the
  // active command can be used on; kNoEntity when nothing is hit.
  uint32_t FindEntityAt(const TPoint& point) const;

  // [SceneHighlight.cpp] Fades the highlight of every object with an
  // ObjectSnoopAnimation in (show) or out over durationMs.
  void SetSnoop(bool show, int durationMs);
  // One step of the highlight fade.
  void UpdateSnoopFade(int elapsedMs);
  int GetSnoopState() const { return m_snoopState; }
  float GetSnoopValue() const { return m_snoopValue; }

  // [SceneLightMap.cpp] (Re)loads the light map from SceneLightMap,
  // cross-fading from the old one when a fade time is set.
  void LoadLightMap();
  // The next light-map change cross-fades over ms; its clock restarts.
  void SetLightMapFadeTime(int ms);
  // The tint of an object at a position: the light map's pixel (brightness
  // applied, cross-faded), or the brightness grey without a light map; the
  // "lightmapCallback" Lua function may rewrite it. 0xAABBGGRR.
  uint32_t GetLightColor(const TCorObjRef& object, const TPoint& position);
  // The cross-fade clock, on frame time: one advance of at most 50 ms.
  void AdvanceLightMapFade();
  TPictureIO* GetLightMap() const;
  TPictureIO* GetPreviousLightMap() const;
  int GetLightMapFadeTime() const { return m_lightMapFadeTime; }
  int GetLightMapFadeElapsed() const { return m_lightMapFadeElapsed; }

  // [SceneSavegames.cpp] The savegame slots of a menu scene.
  void FillSavegameSlots();
  void LoadVisibleSavegames();
  // Moves the page by SceneSavegameScrollStep (back: backwards).
  void ScrollSavegames(bool back);
  void SelectSavegameAt(const TPoint& point);
  void SetSelectedSavegame(int index) { m_selectedSavegame = index; }
  int GetSelectedSavegameIndex() const { return m_selectedSavegame; }
  int GetFirstVisibleSavegame() const { return m_firstVisibleSavegame; }
  TMSavegame* GetSavegameAt(const TPoint& point) const;
  // The selected slot; with create, a new slot numbered after the last one
  // when the selection lies beyond the slots.
  TMSavegame* GetSelectedSavegame(bool create);
  void RemoveSelectedSavegame();
  const std::vector<std::unique_ptr<TMSavegame>>& GetSavegames() const { return m_savegames; }
  const std::vector<TRect>& GetSavegameAreas() const { return m_savegameAreas; }
  void DrawSavegameSnapshots();
  void DrawSavegameNames();

  // [SceneCharacters.cpp] The characters whose CharacterScene is this scene
  // become children of its entity, drawn and updated with it; the others are
  // taken off screen (those of the previous scene stay during a transition).
  void RefreshCharacters();
  // Puts the character (empty or unknown: the current one) on targetScene
  // at position, facing direction (-1: keep it); a position of (0, 0) or
  // (-1, -1) is this scene's first object's place when that has one.
  void PlaceCharacter(const TCorObjRef& character, const TPoint& position, int direction,
                      const TCorObjRef& targetScene);

  // The scene behaviours' Update and FixedUpdate.
  static void OnUpdate(TGScene& scene, const UpdateEvent& event);
  static void OnFixedUpdate(TGScene& scene, const FixedUpdateEvent& event);

 protected:
  // THScene's listener; null for a plain TGScene.
  virtual TEventHandlerInterface* GetListener() { return nullptr; }
  // The SceneObjects list changed: objects that left are deleted, new ones
  // created; existing ones stay.
  void SyncObjects();

 private:
  void SetUpView();
  void Load();
  void ClearContent();
  void CreateParticleEntity();
  void RunSceneActions(TExecutionType executionType);
  // Creates the object under the scene's entity with a sort key above
  // `after`; returns the key it got.
  float AddObject(const TCorObjRef& object, float after);
  void DeleteLightMaps();
  const TRect* VisibleArea(size_t areaIndex, size_t& slotIndex) const;

  std::vector<TScriptRef> m_behaviours;  // one reference each
  TPictureIO m_background;
  std::unique_ptr<TLightMap> m_lightMap;
  std::unique_ptr<TLightMap> m_previousLightMap;
  float m_lightMapScaleX = 1;
  float m_lightMapScaleY = 1;
  float m_previousLightMapScaleX = 1;
  float m_previousLightMapScaleY = 1;
  std::vector<TObject*> m_objects;  // owned, in creation order
  std::vector<TGCharacter*> m_characters;
  TObjectEntityMap m_objectEntities{kObjectEntityBuckets};
  std::vector<std::unique_ptr<TMSavegame>> m_savegames;
  std::vector<TRect> m_savegameAreas;
  int m_snapshotWidth = 0;
  int m_snapshotHeight = 0;
  int m_selectedSavegame = -1;
  int m_firstVisibleSavegame = 0;
  int m_snoopState = kSnoopIdle;
  int m_snoopDuration = 0;
  float m_snoopValue = 0;
  float m_snoopStart = 0;
  float m_snoopTarget = 0;
  int m_snoopElapsed = 0;
  int m_lightMapFadeTime = 0;
  int m_lightMapFadeElapsed = 0;
  // The frame time of the cross-fade's last advance, -1 while not running.
  int64_t m_lightMapFadeTick = -1;
  uint32_t m_particleEntity = kNoEntity;
};

// A runtime scene that follows the field changes of its Scenes row.
class THScene : public TGScene, public TEventHandlerInterface {
 public:
  THScene() = default;
  // Detaches the listener from the data object.
  ~THScene() override;
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;

 protected:
  TEventHandlerInterface* GetListener() override { return this; }
};

// The data objects of the current scene's active, interactable children
// (the script property "ActiveObjects" of the script class "Scene"), taken
// from the last EParent entry to the first.
std::vector<TCorObjRef> GetSceneActiveObjects();
