// The per-scene caches before scenes exist: nothing to build or drop.

#include "scene/SceneCaches.h"

void BuildSceneActionAreas() {}
void ClearSceneObjectCache() {}
