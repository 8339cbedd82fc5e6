// The shown scene's view from its scroll component, or from the game size.

#include "scene/SceneView.h"

#include "entity/EntityComponents.h"
#include "game/GameControl.h"
#include "scene/TGScene.h"

TSceneView GetCurrentSceneView() {
  TSceneView view;
  if (!g_gameControl) return view;
  if (TGScene* scene = g_gameControl->GetCurrentScene()) {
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
  const TPoint size = g_gameControl->GetGameSize();
  view.viewWidth = view.sceneWidth = size.x;
  view.viewHeight = view.sceneHeight = size.y;
  return view;
}
