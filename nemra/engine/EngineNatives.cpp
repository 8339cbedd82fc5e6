// Engine natives that call the game (see the header).

#include "nemra/engine/EngineNatives.h"

#include "base/Geometry.h"
#include "commands/EventCommands.h"
#include "data/TCorObjRef.h"
#include "entity/TEntityHandle.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "world/WorldRegistry.h"

extern "C" {

int32_t CorObjEntityId(ScriptArg<kTypeObject> wrapper) {
  const TCorObjRef& object = WrapperReference(wrapper);
  // The registry is tested before the next line goes through it; without a game there is none.
  if (object.IsEmpty() || !GetWorldRegistry()) return -1;
  const uint32_t entity = GetWorldRegistry()->FindEntityId(object);
  // Scripts know "none" as -1, so kNoEntity is translated before the cast to a signed number.
  return entity == kNoEntity ? -1 : static_cast<int32_t>(entity);
}

void CreateEvent(int32_t type) { PushSyntheticEvent(type, TPoint(), 0, 0); }

void CreateEventAt(int32_t type, const void* point) {
  // A null point becomes (0,0); otherwise the point is read from the address before the event is
  // pushed.
  PushSyntheticEvent(type, point ? LoadAt<TPoint>(point, 0) : TPoint(), 0, 0);
}

void CreateEventWith(int32_t type, const void* point, int32_t a, int32_t b) {
  PushSyntheticEvent(type, point ? LoadAt<TPoint>(point, 0) : TPoint(), a, b);
}

}  // extern "C"
