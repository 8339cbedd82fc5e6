// The node-kind table of the code generator's slots and the INode
// operations that go through it.

#include "nemra/ast/CodegenHooks.h"

#include "nemra/ast/Nodes.h"

namespace {

constinit TNodeCodegen g_nodeCodegen[kNodeKindCount] = {};
constinit TFunctionCodegen g_functionCodegen = {};

const TNodeCodegen* EntryOf(TNodeKind kind) {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < kNodeKindCount ? &g_nodeCodegen[index] : nullptr;
}

}  // namespace

void InstallNodeCodegen(TNodeKind kind, const TNodeCodegen& entry) {
  const int index = static_cast<int>(kind);
  if (index >= 0 && index < kNodeKindCount) g_nodeCodegen[index] = entry;
}

const TNodeCodegen& NodeCodegenOf(TNodeKind kind) {
  static const TNodeCodegen none;
  const TNodeCodegen* entry = EntryOf(kind);
  return entry ? *entry : none;
}

void InstallFunctionCodegen(const TFunctionCodegen& hooks) { g_functionCodegen = hooks; }
const TFunctionCodegen& FunctionCodegen() { return g_functionCodegen; }

bool INode::Serialize(std::string& out) const {
  const auto serialize = NodeCodegenOf(kind).serialize;
  return serialize && serialize(*this, out);
}

bool INode::Deserialize(std::string_view in, int32_t& position) {
  const auto deserialize = NodeCodegenOf(kind).deserialize;
  return deserialize && deserialize(*this, in, position);
}

bool INode::EmitMir(CodeGenContext& context, const TEmitRequest& request) {
  // Definitions emit nothing; every other kind is the code generator's.
  const auto emit = NodeCodegenOf(kind).emitMir;
  return emit && emit(*this, context, request);
}

void INode::EmitAddress(CodeGenContext& context) {
  if (const auto emit = NodeCodegenOf(kind).emitAddress) emit(*this, context);
}

void INode::EmitStore(CodeGenContext& context, INode* value) {
  if (const auto emit = NodeCodegenOf(kind).emitStore) emit(*this, context, value);
}

bool FunctionDef::CompileToMir(TMirModuleContext& module) {
  const auto compile = g_functionCodegen.compileFunction;
  return compile && compile(*this, module);
}

bool FunctionNode::CompileToMir(ClassDef& owner, TMirModuleContext& module) {
  const auto compile = g_functionCodegen.compileLiteral;
  return compile && compile(*this, owner, module);
}
