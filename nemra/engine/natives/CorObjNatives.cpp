// The CorObj members that change the game data (see the header).

#include "nemra/engine/natives/CorObjNatives.h"

#include <cstdio>
#include <string>

#include "base/Easing.h"
#include "base/Log.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTableStructure.h"
#include "lua/objects/LuaObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "runtime/Tweens.h"

namespace {

// The easing number of the empty second curve.
constexpr int kEmptyCurveEase = 18;

// Copies the string value into a std::string of its own; a null value becomes the empty string.
std::string Text(const void* string) { return string ? std::string(ScriptStringView(string)) : std::string(); }

// The failure's message in a buffer of its own: nothing with a destructor
// may stand in the frames the failure jumps over.
[[noreturn]] void FailNoTable(int32_t field) {
  // Static, so the text outlives the jump; the next failure overwrites it. The longest message,
  // with an 11-character field number, takes 48 characters and the NUL, well within 96.
  static char message[96];
  std::snprintf(message, sizeof(message), kCreateNoTableMessage, field);
  ScriptFail(message);
}

// Puts both curves into one field tween. Callers with a single value pass EmptyCurve for y;
// without a scheduler or with an empty target the request is dropped.
void AddTween(const TCorObjRef& target, int32_t field, const TTween& x, const TTween& y) {
  TTweenScheduler* tweens = GetTweenScheduler();
  if (!tweens || target.IsEmpty()) return;
  TFieldTween tween;
  tween.x = x;
  tween.y = y;
  tween.target = target;
  tween.fieldId = field;
  tweens->AddObjectTween(tween);
}

// Converts seconds to the milliseconds TTween takes: 0.5 becomes 500.
TTween Curve(double from, double to, float seconds, int32_t ease) {
  return TTween(from, to, static_cast<double>(seconds) * 1000.0, GetEasingFunction(ease));
}

TTween EmptyCurve() { return TTween(0.0, 0.0, 0.0, GetEasingFunction(kEmptyCurveEase)); }

}  // namespace

extern "C" {

// All locals with destructors live in the inner block, so they are gone before FailNoTable jumps
// out of the call. Moving one of them out to the function's own scope would have its destructor
// skipped.
void* CorObjCreate(void* self, int32_t field, const void* name) {
  {
    const TCorObjRef& parent = WrapperReference(self);
    const TTableStructure* structure = parent.IsEmpty() ? nullptr : parent.Get()->GetStructure();
    const TFieldDescriptor* descriptor = structure ? structure->FindField(field) : nullptr;
    TCorvantine* registry = parent.IsEmpty() ? nullptr : parent.GetOwner();
    // A link table of -2 means the field has none. An empty receiver fails this test as well,
    // since its structure and registry stay null, and ends the script call the same way.
    if (descriptor && descriptor->linkTable != -2 && registry) {
      TCorObjRef created = registry->CreateObject(descriptor->linkTable, parent, field, true);
      if (!created.IsEmpty()) {
        const std::string text = Text(name);
        created.SetName(TUtf8Buffer(text.data(), text.data() + text.size()));
        created.SetTemporary(true);
      }
      return GetCorObjWrapper(created);
    }
  }
  // Nothing with a destructor is left in this frame.
  FailNoTable(field);
}

void* CorObjDuplicate(void* self, const void* name) {
  const TCorObjRef& source = WrapperReference(self);
  TCorObjRef copy;
  if (!source.IsEmpty()) {
    // The empty reference and -1 name no other parent or field, which leaves the copy under the
    // receiver's parent.
    DuplicateObject(source, Utf8StdStringToWString(Text(name)), copy, TCorObjRef(), -1);
    // The mark is what lets CorObjRemove accept the copy later.
    copy.SetTemporary(true);
  }
  return GetCorObjWrapper(copy);
}

void CorObjRemove(void* self) {
  const TCorObjRef& object = WrapperReference(self);
  // The empty test has to come first, because Get is used on the reference right after it.
  if (object.IsEmpty() || !object.Get()->IsTemporary()) {
    LOG_ERR(u"can't remove an object which is not temporary");
    return;
  }
  // A copy: the wrapper's own reference goes with the object.
  const TCorObjRef removed = object;
  RemoveObjectTree(removed);
}

void CorObjToInt(void* self, int32_t field, int32_t target, float seconds, int32_t ease) {
  const TCorObjRef& object = WrapperReference(self);
  if (object.IsEmpty()) return;
  AddTween(object, field, Curve(object.GetInt(field), target, seconds, ease), EmptyCurve());
}

void CorObjToFloat(void* self, int32_t field, float target, float seconds, int32_t ease) {
  const TCorObjRef& object = WrapperReference(self);
  if (object.IsEmpty()) return;
  AddTween(object, field, Curve(object.GetFloat(field), target, seconds, ease), EmptyCurve());
}

void CorObjToPoint(void* self, int32_t field, const void* target, float seconds, int32_t ease) {
  const TCorObjRef& object = WrapperReference(self);
  if (object.IsEmpty() || !target) return;
  // Read from the script's address now, so the tween does not depend on that memory later.
  const NrPoint to = LoadValue<NrPoint>(target);
  const TPoint from = object.GetPoint(field);
  // Both axes share duration and ease, so they arrive together.
  AddTween(object, field, Curve(from.x, to.x, seconds, ease), Curve(from.y, to.y, seconds, ease));
}
}
