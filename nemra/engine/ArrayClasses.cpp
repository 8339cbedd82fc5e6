// The array classes the analysis asks for: "T[]" for a concrete element
// type, made once, derived from Enumerable<T>, with the property Len; the
// common ones (int[], string[] ...) recorded for the library's natives.

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/RuntimeSeams.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/ScriptArrays.h"

namespace {

extern "C" int32_t NemraArrayLen(void* array) {
  if (!array) nullcheck_fail();
  return static_cast<int32_t>(ArrayLength(array));
}

// An array seen as its Enumerable<T> base: the dispatch table the code
// generator gives array classes (the locator word, the destroy entry) gets
// GetEnumerator's slot, bound to the array enumerator.
void GiveEnumeratorSlot(ClassDef& cls, ScopeContext& context) {
  const FunctionDef* abstract =
      cls.baseClass ? AsFunctionDef(ClassDef::FindMember(cls.baseClass, kNameGetEnumerator, &context)) : nullptr;
  if (!abstract || abstract->vtableSlot < 1) return;
  auto* made = static_cast<void**>(ArrayClassTable(cls));
  const size_t slot = static_cast<size_t>(abstract->vtableSlot);
  auto table = std::make_unique<uint64_t[]>(slot + 1 + kMethodTableExtraWords);
  auto* slots = reinterpret_cast<void**>(table.get() + 1);
  slots[-1] = made[-1];  // the locator word
  slots[0] = made[0];    // the destroy entry
  slots[slot] = reinterpret_cast<void*>(&CreateArrayEnumerator);
  cls.methodTables.front() = std::move(table);
}

class TArrayClassMaker : public TNemraAstHooks {
 public:
  void EnsureArrayClass(const TypeDesc& elementType, ScopeContext& context) override {
    const TMadeArrayClass made = MakeArrayClass(elementType, context, Address(&NemraArrayLen));
    if (!made.cls) return;
    GiveEnumeratorSlot(*made.cls, context);
    if (!made.local) RecordCommonArrayClass(*made.cls, ArrayClassTable(*made.cls));
  }

  void DynamicCastFailed() override {
    // The line is logged; the script call ends at its guard.
    RaiseScriptFailureAgain();
  }
};

}  // namespace

void InstallArrayClassMaker() {
  static TArrayClassMaker maker;
  InstallNemraAstHooks(&maker);
}
