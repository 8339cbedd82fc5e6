// What compiled code keeps alive (see the header).

#include "nemra/runtime/frontend/RuntimeStore.h"

#include "nemra/ast/ScopeContext.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

struct TRuntimeStore {
  std::vector<std::unique_ptr<INode>> nodes;
  std::vector<std::shared_ptr<CompileResult>> units;
  std::vector<std::unique_ptr<ScopeContext>> contexts;
  std::vector<ClassDef*> compiledClasses;
  std::vector<int16_t> enumIds;
};

TRuntimeStore& Store() {
  static TRuntimeStore store;
  return store;
}

}  // namespace

void KeepContext(std::unique_ptr<ScopeContext> context) {
  if (context) Store().contexts.push_back(std::move(context));
}

void KeepUnit(std::shared_ptr<CompileResult> unit) {
  if (unit) Store().units.push_back(std::move(unit));
}

void KeepNode(std::unique_ptr<INode> node) {
  if (node) Store().nodes.push_back(std::move(node));
}

bool IsKeptEnum(const EnumDef* definition) {
  if (!definition) return false;
  for (const auto& unit : Store().units) {
    for (const auto& enumDef : unit->enums) {
      if (enumDef.get() == definition) return true;
    }
  }
  return false;
}

std::vector<ClassDef*>& CompiledClassList() { return Store().compiledClasses; }

std::vector<int16_t>& ScriptEnumIds() { return Store().enumIds; }

void ReleaseRuntimeStore() {
  TRuntimeStore& store = Store();
  store.compiledClasses.clear();
  store.enumIds.clear();
  // The trees before the contexts whose classes they may name.
  store.nodes.clear();
  store.units.clear();
  store.contexts.clear();
}
