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

ClassDef* Lookup(IdHashMap<ClassDef*>& table, int16_t id) {
  ClassDef** slot = table.Find(id);
  return slot ? *slot : nullptr;
}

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
    const int16_t name = EngineName(elementType.ToString(TRefPrefix::Suppress) + "[]");
    ClassDef* found = FindArrayClass(name, elementType, context);
    if (found) {
      // Bound once: resolving it at every use again would resolve a nested
      // array's elements twice per level.
      if (!found->elementType.classDef) found->elementType.Resolve(context, nullptr);
      return;
    }
    if (!elementType.classDef) return;
    std::unique_ptr<ClassDef> made = ClassDef::ClassDefBlank();
    made->nameId = name;
    made->isArrayClass = 1;
    made->elementType = elementType;
    made->elementSize = elementType.SizeOf();
    made->bases.push_back(GenericNamed("Enumerable", {elementType}));
    const TTypeKind kind = elementType.EffectiveKind();
    // A process-wide class of the name holds other elements: this one stays
    // with the context.
    const bool shadowed = Lookup(EngineClassTable(), name) != nullptr;
    const bool local =
        shadowed || ((kind == kNemraKindClass || kind == kNemraKindStruct) && !context.instantiateGlobally);
    ClassDef* cls = local ? context.AddLocalClass(name, std::move(made)) : AdoptEngineClass(name, std::move(made));
    AddNativeProperty(cls, "Len", KindOf(kNemraKindInt), Address(&NemraArrayLen), nullptr, TNativeProperty::Receiver);
    cls->Declare(context);
    cls->Check(context);
    GiveEnumeratorSlot(*cls, context);
    if (!local) RecordCommonArrayClass(*cls, ArrayClassTable(*cls));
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
