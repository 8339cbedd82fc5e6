// What the console and the overlay reach of the running game: the game
// registry, the shown runtime scene and its data object. Each is empty
// while there is no game control (or no scene).
#pragma once

#include "data/TCorObjRef.h"
#include "game/GameControl.h"
#include "scene/TGScene.h"

inline TCorvantineGame* ConsoleRegistry() {
  return g_gameControl != nullptr ? g_gameControl->GetGameRegistry() : nullptr;
}

inline TGScene* ConsoleRuntimeScene() {
  return g_gameControl != nullptr ? g_gameControl->GetCurrentScene() : nullptr;
}

inline TCorObjRef ConsoleCurrentScene() {
  TGScene* scene = ConsoleRuntimeScene();
  return scene != nullptr ? TCorObjRef(scene->GetDataObject()) : TCorObjRef();
}
