// The per-scene object lists before scenes exist: nothing to drop.

#include "scene/SceneCaches.h"

void ClearSceneObjectCache() {}
