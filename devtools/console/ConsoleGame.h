// What the console and the overlay reach of the running game: the game
// registry, the shown runtime scene and its data object. Each is empty
// while there is no game control (or no scene).
#pragma once

#include "data/TCorObjRef.h"
#include "scene/TGScene.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

inline TCorvantineGame* ConsoleRegistry() {
  return GetWorldRegistry() != nullptr ? GetWorldRegistry()->GetGameRegistry() : nullptr;
}

inline TGScene* ConsoleRuntimeScene() {
  return GetWorldScene() != nullptr ? GetWorldScene()->GetCurrentScene() : nullptr;
}

inline TCorObjRef ConsoleCurrentScene() {
  TGScene* scene = ConsoleRuntimeScene();
  return scene != nullptr ? TCorObjRef(scene->GetDataObject()) : TCorObjRef();
}
