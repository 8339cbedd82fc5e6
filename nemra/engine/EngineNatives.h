// Natives of the engine API that call the game: the entity of a data
// object's wrapper (CorObj.EntityId) and the synthetic input events of
// CreateEvent.
#pragma once

#include <cstdint>

#include "nemra/runtime/bindings/ScriptTypes.h"

extern "C" {
// The entity of the object in the current scene (its scene objects,
// characters, shown interfaces and their buttons, or the cursor); -1 for
// none, for an empty reference and without a game.
int32_t CorObjEntityId(ScriptArg<kTypeObject> wrapper);
// Pushes one synthetic input event (the point (0,0) and the values 0 where
// they are not given; the point arrives by its address).
void CreateEvent(int32_t type);
void CreateEventAt(int32_t type, const void* point);
void CreateEventWith(int32_t type, const void* point, int32_t a, int32_t b);
}
