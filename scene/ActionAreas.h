// Action areas: polygonal regions of a scene whose actions run when a
// character walks in or out (the characters' side is
// TGCharacter::UpdateActionAreas). Their runtime form is built once per
// game start for every scene and kept in the game control's
// TSceneActionAreas, a map from the scene's object id to its areas, in the
// order of the scene's SceneActionAreas. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/HashMap.h"
#include "data/TCorObjRef.h"
#include "files/TPolygonList.h"

class TCorvantine;

class TActionArea {
 public:
  // Splits and bounds the area's ActionAreaPolygon; a polygon of one or two
  // points is reported and kept (the point test passes over it).
  explicit TActionArea(const TCorObjRef& area);

  // One of its actions executes always, or the character stands on the
  // current scene.
  bool AppliesToCharacter(const TCorObjRef& character) const;
  // In the bounds (far edges included) and inside an odd number of the
  // polygons.
  bool ContainsPoint(const TPoint& p) const;

  const TCorObjRef& GetArea() const { return m_area; }
  const TRect& GetBounds() const { return m_bounds; }
  const TPolygonList& GetPolygons() const { return m_polygons; }
  bool ExecutesAlways() const { return m_executesAlways; }

 private:
  TCorObjRef m_area;
  TPolygonList m_polygons;
  TRect m_bounds;
  bool m_executesAlways = false;
};

using TActionAreaList = std::vector<std::unique_ptr<TActionArea>>;

// The areas of every scene of one game.
class TSceneActionAreas {
 public:
  TSceneActionAreas();
  TSceneActionAreas(const TSceneActionAreas&) = delete;
  TSceneActionAreas& operator=(const TSceneActionAreas&) = delete;

  // Fills the map from every scene of the registry (the areas built before
  // go). Areas added to the game data later are not seen.
  void Build(const TCorvantine& registry);
  // The scene's areas; null for a scene without any (or an empty reference).
  const TActionAreaList* Find(const TCorObjRef& scene) const;
  // Deletes every area and every list.
  void Clear();

 private:
  // Scene object id -> its areas (bucket: id modulo the bucket count).
  TBucketHashMap<int, TActionAreaList*> m_map;
  std::vector<std::unique_ptr<TActionAreaList>> m_lists;
};

// The game control's action areas; null while there is no game control.
TSceneActionAreas* GetGameActionAreas();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallGameActionAreas(TSceneActionAreas* areas);
// The scene's areas in the game control's map; null without a game control.
const TActionAreaList* GetSceneActionAreas(const TCorObjRef& scene);
