// The shown scene's view from its scroll component, or from the game size.

#include "scene/SceneView.h"

#include "entity/EntityComponents.h"
#include "scene/TGScene.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

// Copies the current scene's RSceneScroll into a value, so the caller holds nothing that points
// into the component. Without a world scene all fields stay 0. When there is no current scene or
// it has no component, an 800x600 game gives 800x600 for both the view and the scene.
TSceneView GetCurrentSceneView() {
  TSceneView view;
  if (!GetWorldScene()) return view;
  if (TGScene* scene = GetWorldScene()->GetCurrentScene()) {
    if (const RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity())) {
      view.scrollX = scroll->scrollX;
      view.scrollY = scroll->scrollY;
      view.viewWidth = scroll->viewWidth;
      view.viewHeight = scroll->viewHeight;
      view.sceneWidth = scroll->sceneWidth;
      view.sceneHeight = scroll->sceneHeight;
      return view;
    }
  }
  const TPoint size = GetWorldState()->GetGameSize();
  view.viewWidth = view.sceneWidth = size.x;
  view.viewHeight = view.sceneHeight = size.y;
  return view;
}
