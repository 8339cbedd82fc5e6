// Natives of engine-object wrappers (see the header).

#include "nemra/runtime/frontend/ListNatives.h"

#include "data/TCorObjRef.h"
#include "nemra/ast/ScriptObject.h"

namespace {

const TCorObjRef& ReferenceOf(void* wrapper) {
  return *reinterpret_cast<const TCorObjRef*>(static_cast<char*>(wrapper) + kObjectHeaderSize);
}

}  // namespace

extern "C" {

uint8_t CorObjEq(void* a, void* b) {
  if (!a || !b) return 0;
  return ReferenceOf(a).Equals(ReferenceOf(b)) ? 1 : 0;
}

uint8_t CorObjNeq(void* a, void* b) {
  if (!a || !b) return (a != nullptr) != (b != nullptr) ? 1 : 0;
  return ReferenceOf(a).Equals(ReferenceOf(b)) ? 0 : 1;
}

}  // extern "C"
