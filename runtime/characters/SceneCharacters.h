// Characters put on a scene at once: at a position or at an object. A
// character that stays on its scene only moves (its CharacterPosition and
// CharacterDirection are written, notified); one that changes scene is
// placed there, the shown scene refreshes its characters when one enters or
// leaves it, and the used item is dropped. The refresh itself and the
// placement on one scene are TGScene's (scene/TGScene.h).
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TGScene;

// scene: the shown scene (null: none is shown). An empty or unknown
// character moves the current one; direction -1 keeps the direction.
void PlaceCharacterAtPosition(TGScene* scene, const TCorObjRef& character, const TCorObjRef& targetScene,
                              const TPoint& position, int direction);
// At the object's position (plus its offset on another scene) in the
// object's scene. An empty object does nothing.
void PlaceCharacterAtObject(TGScene* scene, const TCorObjRef& character, const TCorObjRef& object, int direction);
