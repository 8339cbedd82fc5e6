// Action areas: polygonal regions of a scene whose actions run when a
// character walks in or out (the characters' side is
// TGCharacter::UpdateActionAreas). Their runtime form is built once per
// game start for every scene and kept in one map from the scene's object id
// to its areas, in the order of the scene's SceneActionAreas. Main thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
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

// Fills the map from every scene of the registry (the first form: the game
// control's). Areas added to the game data later are not seen.
void BuildSceneActionAreas();
void BuildSceneActionAreas(const TCorvantine& registry);
// The scene's areas; null for a scene without any (or an empty reference).
const TActionAreaList* GetSceneActionAreas(const TCorObjRef& scene);
// Deletes every area and every list (the game control's end).
void FreeSceneActionAreas();
