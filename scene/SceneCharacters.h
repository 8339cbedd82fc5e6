// Characters put on a scene at once: at a position or at an object. The
// placement itself comes with the characters on the scene; until then
// nothing is placed.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

// Places the character in targetScene at position, facing direction (-1:
// keep it), refreshing scene's characters when one enters or leaves it.
void PlaceCharacterAtPosition(TGScene* scene, const TCorObjRef& character, const TCorObjRef& targetScene,
                              const TPoint& position, int direction);
// Places the character at the object's position plus offset in the object's
// scene. An empty object does nothing.
void PlaceCharacterAtObject(TGScene* scene, const TCorObjRef& character, const TCorObjRef& object, int direction);
