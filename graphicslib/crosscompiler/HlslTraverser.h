// THLSLTraverser: the writer of function bodies for the shader cross-compiler.
// It walks a linked glslang tree after the driver has written the
// declarations and prints every statement and expression in the form of the
// current target; operations it does not translate are written in glslang's
// tree-dump wording, which the target compiler then rejects.
#pragma once

#include <glslang/Include/InfoSink.h>
#include <glslang/MachineIndependent/localintermediate.h>

#include <string>
#include <vector>

#include "graphicslib/crosscompiler/TranslationTarget.h"

// Kinds of the name table: pipeline variables and built-in outputs are 0 and
// below; a local or parameter has the scope depth it was declared at (1 and
// above).
constexpr int kNameAbsent = -1;
constexpr int kNameInput = -2;
constexpr int kNameOutput = -3;
constexpr int kNameUniform = -4;
constexpr int kNameBuiltinOutput = 0;

struct TNameEntry {
  std::string name;
  int kind;
};

class THLSLTraverser : public glslang::TIntermTraverser {
 public:
  // Visits before children only, left to right; all lists empty, all flags clear.
  explicit THLSLTraverser(TInfoSink& infoSink);

  TTargetFlags& Flags() { return m_flags; }
  const TTargetFlags& Flags() const { return m_flags; }
  // The tree root, through which function definitions reach the linker
  // objects (samplers, inputs and outputs).
  void SetRoot(TIntermNode* root) { m_root = root; }

  // The name table. Lookups compare names exactly and take the first entry.
  void AddName(const std::string& name, int kind);
  int LookupName(const std::string& name) const;
  // The kind of a known name, or kNameAbsent after adding it with the current
  // scope depth (then it is new).
  int DeclareLocalName(const std::string& name);
  // Lowers the scope depth and drops the locals declared deeper.
  void LeaveScope();

  void visitSymbol(glslang::TIntermSymbol* node) override;
  void visitConstantUnion(glslang::TIntermConstantUnion* node) override;
  bool visitBinary(glslang::TVisit visit, glslang::TIntermBinary* node) override;
  bool visitUnary(glslang::TVisit visit, glslang::TIntermUnary* node) override;
  bool visitSelection(glslang::TVisit visit, glslang::TIntermSelection* node) override;
  bool visitAggregate(glslang::TVisit visit, glslang::TIntermAggregate* node) override;
  bool visitLoop(glslang::TVisit visit, glslang::TIntermLoop* node) override;
  bool visitBranch(glslang::TVisit visit, glslang::TIntermBranch* node) override;
  bool visitSwitch(glslang::TVisit visit, glslang::TIntermSwitch* node) override;

 private:
  glslang::TInfoSinkBase& Out() { return m_infoSink.debug; }
  void Write(const std::string& text) { m_infoSink.debug << text; }
  void WriteIndent();
  void WriteTypeOf(const glslang::TType& type);
  void WriteNode(TIntermNode* node);
  // Writes a node as part of an expression (no indentation, no statement end).
  void WriteOperand(TIntermNode* node);
  // prefix, the children joined by separator, `afterFirst` behind the first
  // child, suffix.
  void WriteCallArguments(const std::string& prefix, glslang::TIntermAggregate* node, const std::string& separator,
                          const std::string& afterFirst, const std::string& suffix);
  void WriteCompoundAssignment(glslang::TIntermBinary* node, const char* op);
  void WriteAssignment(glslang::TIntermBinary* node);
  void WriteConstantValue(const glslang::TType& type, const glslang::TConstUnionArray& values,
                          const glslang::TSourceLoc& loc);
  bool WriteConstantComponent(const glslang::TConstUnion& value, const glslang::TSourceLoc& loc);
  void WriteParenthesised(glslang::TIntermBinary* node, const char* op);
  void WriteComponentLetters(glslang::TIntermTyped* selector);

  // The bodies of GLSL ES 1.00 (not hlslFamily, not vulkanGlsl).
  bool IsGlslEs100() const { return !m_flags.hlslFamily && !m_flags.vulkanGlsl; }
  bool WriteForStatement(glslang::TIntermAggregate* node);
  void WriteForLoop(glslang::TIntermLoop* loop, glslang::TIntermBinary* init);
  void WriteLoopBody(glslang::TIntermLoop* loop, bool terminal);

  bool WriteFunctionDefinition(glslang::TIntermAggregate* node);
  void WriteParameters(glslang::TIntermAggregate* parameters);
  void WriteFunctionCall(glslang::TIntermAggregate* node);
  bool WriteBuiltinCall(glslang::TIntermAggregate* node);
  void WriteTextureSample(glslang::TIntermAggregate* node, bool leaveOutLevel);

  std::vector<glslang::TIntermSymbol*> LinkerObjects() const;
  std::vector<glslang::TIntermSymbol*> SamplerUniforms() const;

  TInfoSink& m_infoSink;
  std::vector<TNameEntry> m_nameTable;
  std::vector<TNameEntry> m_metalHelperFunctions;
  int m_scopeDepth = 0;
  TTargetFlags m_flags;
  bool m_inExpression = false;
  bool m_hasParameters = false;
  TIntermNode* m_root = nullptr;
};
