// Building the action areas of every scene, and their two questions: does
// an area apply to a character, and does it contain a point.

#include "scene/ActionAreas.h"

#include "base/HashMap.h"
#include "base/Log.h"
#include "data/PolygonGeometry.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "scene/TGScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

constexpr uint32_t kAreaMapBuckets = 1024;

// Scene object id -> its areas (bucket: id modulo 1024).
TBucketHashMap<int, TActionAreaList*>& AreaMap() {
  static TBucketHashMap<int, TActionAreaList*> map(kAreaMapBuckets);
  return map;
}

std::vector<TActionAreaList*>& OwnedLists() {
  static std::vector<TActionAreaList*> lists;
  return lists;
}

// The data object of the current runtime scene; the game's current scene
// while no runtime scene is shown.
TCorObjRef CurrentSceneObject(const TCorObjRef& anyObject) {
  if (g_gameControl) {
    if (TGScene* scene = g_gameControl->GetCurrentScene()) return scene->GetDataObject();
  }
  const TCorvantine* registry = anyObject.GetOwner();
  return registry ? registry->GetGameObjectRef().GetLink(F::GameCurrentScene) : TCorObjRef();
}

}  // namespace

TActionArea::TActionArea(const TCorObjRef& area) : m_area(area) {
  std::vector<TPoint> points;
  area.GetPoints(F::ActionAreaPolygon, points);
  if (!SplitPolygonList(points, m_polygons)) {
    LOG_WARN(u"Illegal polygon border for action area '%s' (id: %d)", area.GetName(3), area.GetKey().objectId);
  }
  m_bounds = PolygonListBounds(m_polygons);
  std::vector<TCorObjRef> actions;
  area.GetLinks(F::ActionAreaActions, TLinkOrder::Stored, actions);
  for (const TCorObjRef& action : actions) {
    if (action.GetBool(F::AreaActionExecuteAlways)) m_executesAlways = true;
  }
}

bool TActionArea::AppliesToCharacter(const TCorObjRef& character) const {
  if (m_executesAlways) return true;
  const TCorObjRef scene = character.GetLink(F::CharacterScene);
  return !scene.IsEmpty() && scene.Equals(CurrentSceneObject(character));
}

bool TActionArea::ContainsPoint(const TPoint& p) const {
  const TRect& b = m_bounds;
  if (p.x < b.x || p.x > b.x + b.width || p.y < b.y || p.y > b.y + b.height) return false;
  return PointInPolygonList(p, m_polygons);
}

void BuildSceneActionAreas() {
  if (g_gameControl && g_gameControl->GetGameRegistry()) BuildSceneActionAreas(*g_gameControl->GetGameRegistry());
}

void BuildSceneActionAreas(const TCorvantine& registry) {
  FreeSceneActionAreas();
  std::vector<TCorObjRef> scenes;
  registry.GetTableObjects(T::Scenes, scenes, false);
  std::vector<TCorObjRef> areas;
  for (const TCorObjRef& scene : scenes) {
    areas.clear();
    scene.GetLinks(F::SceneActionAreas, TLinkOrder::Stored, areas);
    for (const TCorObjRef& area : areas) {
      TActionAreaList*& list = AreaMap().GetOrAdd(scene.GetKey().objectId);
      if (!list) {
        list = new TActionAreaList();
        OwnedLists().push_back(list);
      }
      list->push_back(std::make_unique<TActionArea>(area));
    }
  }
}

const TActionAreaList* GetSceneActionAreas(const TCorObjRef& scene) {
  if (scene.IsEmpty()) return nullptr;
  TActionAreaList* const* list = AreaMap().Find(scene.GetKey().objectId);
  return list ? *list : nullptr;
}

void FreeSceneActionAreas() {
  AreaMap().Init(kAreaMapBuckets);
  for (TActionAreaList* list : OwnedLists()) delete list;
  OwnedLists().clear();
}
