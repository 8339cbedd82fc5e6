// What the characters and texts read of the shown scene's view: its scroll
// position, the size of the view and of the scene. From the current runtime
// scene's RSceneScroll; without one the view is the game's size at scroll
// (0, 0) and the scene as large as the view.
#pragma once

#include <cstdint>

struct TSceneView {
  float scrollX = 0;
  float scrollY = 0;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  int32_t sceneWidth = 0;
  int32_t sceneHeight = 0;
};

TSceneView GetCurrentSceneView();
