// The per-scene caches that the game control builds at game start and drops
// at its end: the runtime action areas of every scene and the scene object
// lists. They come with the scenes; until then nothing is built or kept.
#pragma once

// For every scene, one runtime action area per object of its
// SceneActionAreas, kept by the scene's id.
void BuildSceneActionAreas();
// Deletes the cached per-scene object lists.
void ClearSceneObjectCache();
