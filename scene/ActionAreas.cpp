// Building the action areas of every scene, and their two questions: does
// an area apply to a character, and does it contain a point.

#include "scene/ActionAreas.h"

#include "base/Log.h"
#include "base/Seams.h"
#include "data/PolygonGeometry.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "scene/TGScene.h"
#include "world/WorldScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Reads polygons, bounds and the always flag of the areas once, so that later point tests work
// without the game data. Build goes from scene to area and makes a scene's list at its first area.
// The map holds plain pointers to lists that m_lists owns, so the two must be filled and emptied
// together. Lookups from outside go through the installed TSceneActionAreas.
constexpr uint32_t kAreaMapBuckets = 1024;

// The data object of the current runtime scene; the game's current scene
// while no runtime scene is shown.
TCorObjRef CurrentSceneObject(const TCorObjRef& anyObject) {
  if (GetWorldScene()) {
    if (TGScene* scene = GetWorldScene()->GetCurrentScene()) return scene->GetDataObject();
  }
  const TCorvantine* registry = anyObject.GetOwner();
  return registry ? registry->GetGameObjectRef().GetLink(F::GameCurrentScene) : TCorObjRef();
}

}  // namespace

TActionArea::TActionArea(const TCorObjRef& area) : m_area(area) {
  std::vector<TPoint> points;
  area.GetPoints(F::ActionAreaPolygon, points);
  // A failed split is only logged; construction goes on with whatever m_polygons holds.
  if (!SplitPolygonList(points, m_polygons)) {
    LOG_WARN(u"Illegal polygon border for action area '%s' (id: %d)", area.GetName(3), area.GetKey().objectId);
  }
  m_bounds = PolygonListBounds(m_polygons);
  std::vector<TCorObjRef> actions;
  area.GetLinks(F::ActionAreaActions, TLinkOrder::Stored, actions);
  // Read once here, so a flag changed in the data later has no effect until the next Build.
  for (const TCorObjRef& action : actions) {
    if (action.GetBool(F::AreaActionExecuteAlways)) m_executesAlways = true;
  }
}

bool TActionArea::AppliesToCharacter(const TCorObjRef& character) const {
  if (m_executesAlways) return true;
  const TCorObjRef scene = character.GetLink(F::CharacterScene);
  // The empty check keeps a character without a scene from matching when the current scene is
  // empty too.
  return !scene.IsEmpty() && scene.Equals(CurrentSceneObject(character));
}

bool TActionArea::ContainsPoint(const TPoint& p) const {
  const TRect& b = m_bounds;
  // Cheap rejection before the polygon test. With b.x 10 and b.width 20, x values from 10 to 30 go
  // on to the polygons.
  if (p.x < b.x || p.x > b.x + b.width || p.y < b.y || p.y > b.y + b.height) return false;
  return PointInPolygonList(p, m_polygons);
}

TSceneActionAreas::TSceneActionAreas() : m_map(kAreaMapBuckets) {}

void TSceneActionAreas::Build(const TCorvantine& registry) {
  Clear();
  std::vector<TCorObjRef> scenes;
  registry.GetTableObjects(T::Scenes, scenes, false);
  std::vector<TCorObjRef> areas;
  for (const TCorObjRef& scene : scenes) {
    areas.clear();
    scene.GetLinks(F::SceneActionAreas, TLinkOrder::Stored, areas);
    for (const TCorObjRef& area : areas) {
      // A reference to the map's slot, so assigning it below stores the list in the map. Scenes
      // without areas never get here and have no entry.
      TActionAreaList*& list = m_map.GetOrAdd(scene.GetKey().objectId);
      if (!list) {
        m_lists.push_back(std::make_unique<TActionAreaList>());
        list = m_lists.back().get();
      }
      list->push_back(std::make_unique<TActionArea>(area));
    }
  }
}

const TActionAreaList* TSceneActionAreas::Find(const TCorObjRef& scene) const {
  if (scene.IsEmpty()) return nullptr;
  TActionAreaList* const* list = m_map.Find(scene.GetKey().objectId);
  return list ? *list : nullptr;
}

void TSceneActionAreas::Clear() {
  // The map goes first, so it does not keep pointers to lists that are already deleted.
  m_map.Init(kAreaMapBuckets);
  m_lists.clear();
}

const TActionAreaList* GetSceneActionAreas(const TCorObjRef& scene) {
  const TSceneActionAreas* areas = GetGameActionAreas();
  return areas != nullptr ? areas->Find(scene) : nullptr;
}

// The one the game control installed.
namespace {
TSceneActionAreas* g_installedSceneActionAreas = nullptr;
const bool g_installedSceneActionAreasSeam =
    RegisterSeam("InstallGameActionAreas", [] { return PointerSeamState(g_installedSceneActionAreas); });
}  // namespace

TSceneActionAreas* GetGameActionAreas() { return g_installedSceneActionAreas; }
void InstallGameActionAreas(TSceneActionAreas* areas) { g_installedSceneActionAreas = areas; }
