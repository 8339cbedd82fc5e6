// The per-scene object lists that the game control drops at its end (the
// runtime action areas of every scene are scene/ActionAreas.h's). They come
// with the scenes; until then nothing is kept.
#pragma once

// Deletes the cached per-scene object lists.
void ClearSceneObjectCache();
