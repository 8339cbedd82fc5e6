// The process-wide lookup tables of the analysis and the classes it made
// into them.

#include "nemra/ast/GlobalTables.h"

#include "nemra/ast/Nodes.h"

#include <vector>

namespace {

// Holds the lookup tables in one object, created on first use, which the accessors hand out by
// reference, so a write through any accessor is seen by all later callers. The tables store plain
// pointers; only the classes entered through AdoptEngineClass are owned here, by a separate list.
// Trees that are freed earlier than the tables must first take their names out of the name index.
struct TGlobalTables {
  IdHashMap<ClassDef*> engineClasses{kIdHashMapBuckets};
  IdHashMap<ClassDef*> scriptClasses{kIdHashMapBuckets};
  IdHashMap<EnumDef*> enums{kIdHashMapBuckets};
  IdHashMap<EnumDef*> extraEnums{kIdHashMapBuckets};
  IdHashMap<NativeFunctionEntry> nativeFunctions{kIdHashMapBuckets};
  IdHashMap<TTypeKind> primitiveTypeNames{kIdHashMapBuckets};
  TBucketHashMap<int32_t, ClassDef*> primitiveKindClasses{kIdHashMapBuckets};
  ClassDef* arrayClass = nullptr;
  TNameNodeIndex nameNodes{kNameNodeIndexBuckets};
  // Classes the analysis made into engineClasses.
  std::vector<std::unique_ptr<ClassDef>> adopted;
};

TGlobalTables& Tables() {
  static TGlobalTables tables;
  return tables;
}

}  // namespace

IdHashMap<ClassDef*>& EngineClassTable() { return Tables().engineClasses; }
IdHashMap<ClassDef*>& ScriptClassTable() { return Tables().scriptClasses; }
IdHashMap<EnumDef*>& EnumTable() { return Tables().enums; }
IdHashMap<EnumDef*>& ExtraEnumTable() { return Tables().extraEnums; }
IdHashMap<NativeFunctionEntry>& NativeFunctionMap() { return Tables().nativeFunctions; }
IdHashMap<TTypeKind>& PrimitiveTypeNames() { return Tables().primitiveTypeNames; }
TBucketHashMap<int32_t, ClassDef*>& PrimitiveKindClasses() { return Tables().primitiveKindClasses; }
ClassDef*& BuiltinArrayClass() { return Tables().arrayClass; }
TNameNodeIndex& NameNodeIndex() { return Tables().nameNodes; }
void ClearNameNodeIndex() { Tables().nameNodes.Clear(); }

void ForgetNameNodes(INode* tree) {
  // Also ends the recursion below, where a node without a rewrite passes null.
  if (!tree || Tables().nameNodes.Empty()) return;
  tree->Walk(nullptr, [](INode*, INode* node) {
    switch (node->kind) {
      case TNodeKind::Var: {
        auto* name = static_cast<VarNode*>(node);
        // Nodes with equal ranges share one entry and the last one entered holds it. If copy B
        // replaced A, forgetting A's tree must leave the entry for B.
        if (VarNode** entry = Tables().nameNodes.Find(name->range); entry && *entry == name) {
          Tables().nameNodes.Erase(name->range);
        }
        ForgetNameNodes(name->rewrite.get());
        break;
      }
      case TNodeKind::Index: ForgetNameNodes(static_cast<IndexNode*>(node)->rewrite.get()); break;
      case TNodeKind::FunctionCall: {
        auto* call = static_cast<FunctionCallNode*>(node);
        ForgetNameNodes(call->calleeName.get());
        ForgetNameNodes(call->rewrite.get());
        break;
      }
      default: break;
    }
  });
}

ClassDef* PrimitiveKindClass(int32_t kind) {
  // Find, unlike GetOrAdd, adds no empty entry for a kind that has no class.
  ClassDef** slot = PrimitiveKindClasses().Find(kind);
  return slot ? *slot : nullptr;
}

ClassDef* AdoptEngineClass(int16_t nameId, std::unique_ptr<ClassDef> cls) {
  ClassDef* raw = cls.get();
  // A second class under the same name takes over the entry, but the first stays in the owning
  // list, so pointers to it hold until ClearGlobalTables.
  EngineClassTable().GetOrAdd(nameId) = raw;
  Tables().adopted.push_back(std::move(cls));
  return raw;
}

void ClearGlobalTables() {
  TGlobalTables& tables = Tables();
  tables.engineClasses.Clear();
  tables.scriptClasses.Clear();
  tables.enums.Clear();
  tables.extraEnums.Clear();
  tables.nativeFunctions.Clear();
  tables.primitiveTypeNames.Clear();
  tables.primitiveKindClasses.Clear();
  tables.arrayClass = nullptr;
  tables.nameNodes.Clear();
  // Frees the classes only after the tables that point to them are empty.
  tables.adopted.clear();
  // The shared constants return to their unbound state.
  SharedTypes() = TSharedTypes{};
}
