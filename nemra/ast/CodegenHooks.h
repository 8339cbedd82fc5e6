// The seam between the syntax tree and nemra/codegen: the tree format and
// the code-generation slots of each node kind (INode slots 9 to 13), and the
// compilation of functions and function literals, go through this table,
// which the code generator fills. Until it does, a node writes and reads
// nothing, emits nothing (EmitMir false) and compiles nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nemra/ast/INode.h"

class FunctionDef;
class FunctionNode;
class ClassDef;
// The code generator's module being built (nemra/codegen).
struct TMirModuleContext;

// What INode::EmitMir is asked for: the expected type (null for none), the
// labels of a condition and the destination register.
inline constexpr int32_t kNoDestination = -1;
inline constexpr int32_t kConditionDestination = -2;
struct TEmitRequest {
  const TypeDesc* expectedType = nullptr;
  CodeLabel trueLabel = nullptr;
  CodeLabel falseLabel = nullptr;
  int32_t destination = kNoDestination;
};

// One node kind's slots; a null entry keeps the default above.
struct TNodeCodegen {
  bool (*serialize)(const INode& node, std::string& out) = nullptr;
  bool (*deserialize)(INode& node, std::string_view in, int32_t& position) = nullptr;
  bool (*emitMir)(INode& node, CodeGenContext& context, const TEmitRequest& request) = nullptr;
  void (*emitAddress)(INode& node, CodeGenContext& context) = nullptr;
  void (*emitStore)(INode& node, CodeGenContext& context, INode* value) = nullptr;
};

// Installs the slots of a kind (an empty entry puts the defaults back).
void InstallNodeCodegen(TNodeKind kind, const TNodeCodegen& entry);
const TNodeCodegen& NodeCodegenOf(TNodeKind kind);

// FunctionDef::CompileToMir and FunctionNode::CompileToMir.
struct TFunctionCodegen {
  bool (*compileFunction)(FunctionDef& function, TMirModuleContext& module) = nullptr;
  bool (*compileLiteral)(FunctionNode& literal, ClassDef& owner, TMirModuleContext& module) = nullptr;
};
void InstallFunctionCodegen(const TFunctionCodegen& hooks);
const TFunctionCodegen& FunctionCodegen();
