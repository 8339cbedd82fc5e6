// The array classes the analysis asks for: "T[]" for a concrete element
// type, made once, derived from Enumerable<T>, with the property Len; the
// common ones (int[], string[] ...) recorded for the library's natives.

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

class TArrayClassMaker : public TNemraAstHooks {
 public:
  void EnsureArrayClass(const TypeDesc& elementType, ScopeContext& context) override {
    const int16_t name = EngineName(elementType.ToString(TRefPrefix::Suppress) + "[]");
    ClassDef* found = Lookup(EngineClassTable(), name);
    if (!found) found = Lookup(context.localClasses, name);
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
    const bool local = (kind == kNemraKindClass || kind == kNemraKindStruct) && !context.instantiateGlobally;
    ClassDef* cls = local ? context.AddLocalClass(name, std::move(made)) : AdoptEngineClass(name, std::move(made));
    AddNativeProperty(cls, "Len", KindOf(kNemraKindInt), Address(&NemraArrayLen), nullptr, true);
    cls->Declare(context);
    cls->Check(context);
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
