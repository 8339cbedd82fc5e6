// The body writer of the shader cross-compiler: one visit per node class of
// glslang's tree, each writing its node (and, where it returns false, its
// children) into the info sink's debug text.
//
// [SECTION] Name table and scopes
// [SECTION] Helpers
// [SECTION] Symbols and constants
// [SECTION] Binary operations
// [SECTION] Unary operations
// [SECTION] Aggregates: functions, calls, built-ins
// [SECTION] Selection, loops, branches, switch
#include "graphicslib/crosscompiler/HlslTraverser.h"

#include <cmath>
#include <cstdio>

#include "base/CompilerWarnings.h"
#include "graphicslib/crosscompiler/TypeNaming.h"

using namespace glslang;

namespace {

std::string Printf(const char* format, double value) {
  // 400 bytes hold the longest text %f can give: the largest double has 309 digits before the
  // point, which with a sign, the point and six decimals makes 317 characters and the closing
  // zero. A value such as 2 comes out as 2.000000, so float constants keep a decimal point and are
  // not taken for ints.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

std::string FunctionName(const TString& mangled) {
  // glslang mangles a function's name as the name, an opening parenthesis and codes for the
  // parameter types. The cut at the first parenthesis gives back the source name, so "blend(vf4;"
  // becomes "blend"; a name without a parenthesis is returned whole. Overloads therefore share one
  // result.
  const std::string name(mangled.c_str());
  const size_t paren = name.find('(');
  return paren == std::string::npos ? name : name.substr(0, paren);
}

bool NameContains(const TIntermSymbol* symbol, const char* part) {
  // The match is case-sensitive and may fall anywhere in the name.
  return std::string(symbol->getName().c_str()).find(part) != std::string::npos;
}

// Tree-dump labels of the operations that are written untranslated.
const char* UntranslatedBinaryLabel(TOperator op) {
  // Never returns null, unlike the two label functions below: visitBinary hands the result
  // straight to Write. EOpMod here is the % operator; the mod() function arrives as an aggregate
  // and is translated in WriteBuiltinCall.
  switch (op) {
    case EOpMod: return "mod";
    case EOpVectorTimesMatrix: return "vector-times-matrix";
    case EOpLogicalXor: return "logical-xor";
    case EOpMatrixTimesMatrix: return "matrix-multiply";
    case EOpMatrixTimesMatrixAssign: return "matrix mult second child into first child";
    case EOpMatrixTimesScalarAssign: return "matrix scale second child into first child";
    case EOpModAssign: return "mod second child into first child";
    case EOpAndAssign: return "and second child into first child";
    case EOpInclusiveOrAssign: return "or second child into first child";
    case EOpExclusiveOrAssign: return "exclusive or second child into first child";
    case EOpLeftShiftAssign: return "left shift second child into first child";
    case EOpRightShiftAssign: return "right shift second child into first child";
    default: return "<unknown op>";
  }
}

const char* UntranslatedUnaryLabel(TOperator op) {
  // Null means the operation has no label either, which visitUnary reports as an error. An
  // operation belongs here only if visitUnary's switch and UnaryFunctionName do not translate it,
  // since those are tried first.
  switch (op) {
    case EOpLogicalNot:
    case EOpVectorLogicalNot: return "Negate conditional";
    case EOpBitwiseNot: return "Bitwise not";
    case EOpConvIntToBool: return "Convert int to bool";
    case EOpConvUintToBool: return "Convert uint to bool";
    case EOpConvFloatToBool: return "Convert float to bool";
    case EOpConvDoubleToBool: return "Convert double to bool";
    case EOpConvBoolToInt: return "Convert bool to int";
    case EOpConvBoolToDouble: return "Convert bool to double";
    case EOpConvUintToInt: return "Convert uint to int";
    case EOpConvIntToDouble: return "Convert int to double";
    case EOpConvUintToDouble: return "Convert uint to double";
    case EOpConvFloatToDouble: return "Convert float to double";
    case EOpConvDoubleToInt: return "Convert double to int";
    case EOpConvDoubleToFloat: return "Convert double to float";
    case EOpRadians: return "radians";
    case EOpDegrees: return "degrees";
    case EOpAsin: return "arc sine";
    case EOpAcos: return "arc cosine";
    case EOpSinh: return "hyp. sine";
    case EOpCosh: return "hyp. cosine";
    case EOpTanh: return "hyp. tangent";
    case EOpAsinh: return "arc hyp. sine";
    case EOpAcosh: return "arc hyp. cosine";
    case EOpAtanh: return "arc hyp. tangent";
    case EOpInverseSqrt: return "inverse sqrt";
    case EOpTrunc: return "trunc";
    case EOpRoundEven: return "roundEven";
    case EOpIsNan: return "isnan";
    case EOpIsInf: return "isinf";
    case EOpFloatBitsToInt: return "floatBitsToInt";
    case EOpFloatBitsToUint: return "floatBitsToUint";
    case EOpIntBitsToFloat: return "intBitsToFloat";
    case EOpUintBitsToFloat: return "uintBitsToFloat";
    case EOpPackSnorm2x16: return "packSnorm2x16";
    case EOpUnpackSnorm2x16: return "unpackSnorm2x16";
    case EOpPackUnorm2x16: return "packUnorm2x16";
    case EOpUnpackUnorm2x16: return "unpackUnorm2x16";
    case EOpPackSnorm4x8: return "PackSnorm4x8";
    case EOpUnpackSnorm4x8: return "UnpackSnorm4x8";
    case EOpPackUnorm4x8: return "PackUnorm4x8";
    case EOpUnpackUnorm4x8: return "UnpackUnorm4x8";
    case EOpPackHalf2x16: return "packHalf2x16";
    case EOpUnpackHalf2x16: return "unpackHalf2x16";
    case EOpPackDouble2x32: return "PackDouble2x32";
    case EOpUnpackDouble2x32: return "UnpackDouble2x32";
    case EOpDPdx: return "dPdx";
    case EOpDPdy: return "dPdy";
    case EOpDPdxFine: return "dPdxFine";
    case EOpDPdyFine: return "dPdyFine";
    case EOpFwidthFine: return "fwidthFine";
    case EOpDPdxCoarse: return "dPdxCoarse";
    case EOpDPdyCoarse: return "dPdyCoarse";
    case EOpFwidthCoarse: return "fwidthCoarse";
    case EOpInterpolateAtCentroid: return "interpolateAtCentroid";
    case EOpDeterminant: return "determinant";
    case EOpMatrixInverse: return "inverse";
    case EOpTranspose: return "transpose";
    case EOpEmitStreamVertex: return "EmitStreamVertex";
    case EOpEndStreamPrimitive: return "EndStreamPrimitive";
    case EOpAtomicCounterIncrement: return "AtomicCounterIncrement";
    case EOpAtomicCounterDecrement: return "AtomicCounterDecrement";
    case EOpAtomicCounter: return "AtomicCounter";
    case EOpAny: return "any";
    case EOpAll: return "all";
    case EOpArrayLength: return "array length";
    case EOpImageQuerySize: return "imageQuerySize";
    case EOpImageQuerySamples: return "imageQuerySamples";
    case EOpImageLoad: return "imageLoad";
    // The size, level and sample queries stand both here and in the aggregate labels: glslang
    // makes a built-in call with one argument a unary node and one with more arguments an
    // aggregate.
    case EOpTextureQuerySize: return "textureSize";
    case EOpTextureQueryLod: return "textureQueryLod";
    case EOpTextureQueryLevels: return "textureQueryLevels";
    case EOpTextureQuerySamples: return "textureSamples";
    case EOpBitFieldReverse: return "bitFieldReverse";
    case EOpBitCount: return "bitCount";
    case EOpFindLSB: return "findLSB";
    case EOpFindMSB: return "findMSB";
    default: return nullptr;
  }
}

const char* UntranslatedAggregateLabel(TOperator op) {
  // Looked up after WriteBuiltinCall has declined the node, so a label for an operation translated
  // there would never be written. Null makes visitAggregate log an error in place of the label.
  switch (op) {
    case EOpMul: return "component-wise multiply";
    case EOpComma: return "Comma";
    case EOpFma: return "fma";
    case EOpFrexp: return "frexp";
    case EOpLdexp: return "ldexp";
    case EOpFaceForward: return "face-forward";
    case EOpRefract: return "refract";
    case EOpInterpolateAtSample: return "interpolateAtSample";
    case EOpInterpolateAtOffset: return "interpolateAtOffset";
    case EOpOuterProduct: return "outer product";
    case EOpEmitVertex: return "EmitVertex";
    case EOpEndPrimitive: return "EndPrimitive";
    case EOpBarrier: return "Barrier";
    case EOpMemoryBarrier: return "MemoryBarrier";
    case EOpMemoryBarrierAtomicCounter: return "MemoryBarrierAtomicCounter";
    case EOpMemoryBarrierBuffer: return "MemoryBarrierBuffer";
    case EOpMemoryBarrierImage: return "MemoryBarrierImage";
    case EOpMemoryBarrierShared: return "MemoryBarrierShared";
    case EOpGroupMemoryBarrier: return "GroupMemoryBarrier";
    case EOpAtomicAdd: return "AtomicAdd";
    case EOpAtomicMin: return "AtomicMin";
    case EOpAtomicMax: return "AtomicMax";
    case EOpAtomicAnd: return "AtomicAnd";
    case EOpAtomicOr: return "AtomicOr";
    case EOpAtomicXor: return "AtomicXor";
    case EOpAtomicExchange: return "AtomicExchange";
    case EOpAtomicCompSwap: return "AtomicCompSwap";
    case EOpConstructInt: return "Construct int";
    case EOpConstructUint: return "Construct uint";
    case EOpConstructBool: return "Construct bool";
    case EOpConstructFloat: return "Construct float";
    case EOpConstructDouble: return "Construct double";
    case EOpConstructMat2x3: return "Construct mat2x3";
    case EOpConstructMat2x4: return "Construct mat2x4";
    case EOpConstructMat3x2: return "Construct mat3x2";
    case EOpConstructMat3x4: return "Construct mat3x4";
    case EOpConstructMat4x2: return "Construct mat4x2";
    case EOpConstructMat4x3: return "Construct mat4x3";
    case EOpConstructDMat2x2: return "Construct dmat2";
    case EOpConstructDMat2x3: return "Construct dmat2x3";
    case EOpConstructDMat2x4: return "Construct dmat2x4";
    case EOpConstructDMat3x2: return "Construct dmat3x2";
    case EOpConstructDMat3x3: return "Construct dmat3";
    case EOpConstructDMat3x4: return "Construct dmat3x4";
    case EOpConstructDMat4x2: return "Construct dmat4x2";
    case EOpConstructDMat4x3: return "Construct dmat4x3";
    case EOpConstructDMat4x4: return "Construct dmat4";
    case EOpConstructStruct: return "Construct structure";
    case EOpImageQuerySize: return "imageQuerySize";
    case EOpImageQuerySamples: return "imageQuerySamples";
    case EOpImageLoad: return "imageLoad";
    case EOpImageStore: return "imageStore";
    case EOpImageAtomicAdd: return "imageAtomicAdd";
    case EOpImageAtomicMin: return "imageAtomicMin";
    case EOpImageAtomicMax: return "imageAtomicMax";
    case EOpImageAtomicAnd: return "imageAtomicAnd";
    case EOpImageAtomicOr: return "imageAtomicOr";
    case EOpImageAtomicXor: return "imageAtomicXor";
    case EOpImageAtomicExchange: return "imageAtomicExchange";
    case EOpImageAtomicCompSwap: return "imageAtomicCompSwap";
    case EOpTextureQuerySize: return "textureSize";
    case EOpTextureQueryLod: return "textureQueryLod";
    case EOpTextureQueryLevels: return "textureQueryLevels";
    case EOpTextureQuerySamples: return "textureSamples";
    case EOpTextureProj: return "textureProj";
    case EOpTextureLod: return "textureLod";
    case EOpTextureOffset: return "textureOffset";
    case EOpTextureFetch: return "textureFetch";
    case EOpTextureProjOffset: return "textureProjOffset";
    case EOpTextureLodOffset: return "textureLodOffset";
    case EOpTextureProjLod: return "textureProjLod";
    case EOpTextureProjLodOffset: return "textureProjLodOffset";
    case EOpTextureGrad: return "textureGrad";
    case EOpTextureGradOffset: return "textureGradOffset";
    case EOpTextureProjGrad: return "textureProjGrad";
    case EOpTextureProjGradOffset: return "textureProjGradOffset";
    case EOpTextureGather: return "textureGather";
    case EOpTextureGatherOffset: return "textureGatherOffset";
    case EOpTextureGatherOffsets: return "textureGatherOffsets";
    case EOpAddCarry: return "addCarry";
    case EOpSubBorrow: return "subBorrow";
    case EOpUMulExtended: return "uMulExtended";
    case EOpIMulExtended: return "iMulExtended";
    case EOpBitfieldExtract: return "bitfieldExtract";
    case EOpBitfieldInsert: return "bitfieldInsert";
    default: return nullptr;
  }
}

const char* UnaryFunctionName(TOperator op) {
  // These functions have the same name in GLSL and HLSL, so no target check is needed; one whose
  // name differs, such as fract, is handled in visitUnary. The opening parenthesis is part of the
  // text, and the wrap lambda there adds the closing one. EOpAtan here is the one-argument form;
  // with two arguments it is an aggregate.
  switch (op) {
    case EOpSin: return "sin(";
    case EOpCos: return "cos(";
    case EOpTan: return "tan(";
    case EOpAtan: return "atan(";
    case EOpExp: return "exp(";
    case EOpLog: return "log(";
    case EOpExp2: return "exp2(";
    case EOpLog2: return "log2(";
    case EOpSqrt: return "sqrt(";
    case EOpAbs: return "abs(";
    case EOpSign: return "sign(";
    case EOpFloor: return "floor(";
    case EOpRound: return "round(";
    case EOpCeil: return "ceil(";
    case EOpLength: return "length(";
    case EOpNormalize: return "normalize(";
    case EOpFwidth: return "fwidth(";
    default: return nullptr;
  }
}

bool IsFieldOrIndex(TOperator op) {
  // These are the accesses whose left child is the thing accessed. WriteAssignment uses this to
  // find the variable behind a target such as c.x or a[2], so that the variable and not the
  // component is declared.
  return op == EOpIndexDirect || op == EOpIndexIndirect || op == EOpIndexDirectStruct || op == EOpVectorSwizzle;
}

}  // namespace

// The flags ask glslang for one call per node, before its children, and for children from left to
// right. The result of a visit then decides who writes the children: true lets glslang walk them,
// false says the visit has dealt with them itself.
THLSLTraverser::THLSLTraverser(TInfoSink& infoSink)
    : TIntermTraverser(true, false, false, false), m_infoSink(infoSink) {}

// [SECTION] Name table and scopes

void THLSLTraverser::AddName(const std::string& name, int kind) {
  // No check for a name already present is made here; DeclareLocalName does that for locals.
  m_nameTable.push_back({name, kind});
}

int THLSLTraverser::LookupName(const std::string& name) const {
  // The first match wins. The kind is either one of the fixed kinds visitSymbol tests for (input,
  // output, uniform) or the scope depth at which a local was declared.
  for (const TNameEntry& entry : m_nameTable) {
    if (entry.name == name) return entry.kind;
  }
  return kNameAbsent;
}

int THLSLTraverser::DeclareLocalName(const std::string& name) {
  // Returns kNameAbsent exactly when the name was new and has now been entered, which tells
  // WriteAssignment to write a declaration. A second call in the same scope finds the entry and
  // returns its kind, so the variable is declared once.
  const int kind = LookupName(name);
  if (kind != kNameAbsent) return kind;
  AddName(name, m_scopeDepth);
  return kNameAbsent;
}

void THLSLTraverser::LeaveScope() {
  // The depth must drop first: a local's kind is the depth it was declared at, so names from the
  // scope just left are those above the new depth. Leaving depth 2 makes it 1 and removes entries
  // of kind 2, while those of kind 1 stay. A variable first assigned in an if block is thus
  // declared again when the else block assigns it.
  --m_scopeDepth;
  std::erase_if(m_nameTable, [this](const TNameEntry& entry) { return entry.kind > m_scopeDepth; });
}

// [SECTION] Helpers

void THLSLTraverser::WriteIndent() {
  // depth is the traverser's own counter, which glslang also raises while it walks children. It is
  // clamped at zero because a negative count would turn into a huge unsigned length and make the
  // string constructor throw.
  Write(std::string(depth > 0 ? depth : 0, ' '));
}

void THLSLTraverser::WriteTypeOf(const TType& type) {
  WriteTypeName(*this, m_infoSink, type);
}

void THLSLTraverser::WriteNode(TIntermNode* node) {
  // The null check lets callers pass optional parts, such as an absent loop body or a return
  // without a value, without testing for them.
  if (node) node->traverse(this);
}

void THLSLTraverser::WriteOperand(TIntermNode* node) {
  // The flag tells assignments, calls, increments and selections that they are part of a larger
  // expression and must leave out indentation, semicolon and line end. The old value is put back,
  // not simply cleared, because operands nest: after an inner operand the outer one is still an
  // expression.
  const bool was = m_inExpression;
  m_inExpression = true;
  WriteNode(node);
  m_inExpression = was;
}

void THLSLTraverser::WriteCallArguments(const std::string& prefix, TIntermAggregate* node,
                                        const std::string& separator, const std::string& afterFirst,
                                        const std::string& suffix) {
  // The one list writer for calls and infix forms. afterFirst closes something opened in the
  // prefix around the first argument alone: pow(x, 2.0) with prefix "pow(abs(" and afterFirst ")"
  // gives "pow(abs(x), 2.000000)". With an empty prefix and an operator as separator, two children
  // a and b become "a < b". A node without children gives just prefix and suffix.
  Write(prefix);
  TIntermSequence& children = node->getSequence();
  for (size_t i = 0; i < children.size(); ++i) {
    if (i > 0) Write(separator);
    WriteOperand(children[i]);
    if (i == 0) Write(afterFirst);
  }
  Write(suffix);
}

std::vector<TIntermSymbol*> THLSLTraverser::LinkerObjects() const {
  // glslang keeps the shader's global symbols in an EOpLinkerObjects aggregate, the last child of
  // the tree's root. When there is no root, no children or another kind of last child, the list is
  // empty, and callers treat that as no globals.
  std::vector<TIntermSymbol*> objects;
  TIntermAggregate* root = m_root ? m_root->getAsAggregate() : nullptr;
  if (!root || root->getSequence().empty()) return objects;
  TIntermAggregate* linker = root->getSequence().back()->getAsAggregate();
  if (!linker || linker->getOp() != EOpLinkerObjects) return objects;
  for (TIntermNode* child : linker->getSequence()) {
    if (TIntermSymbol* symbol = child->getAsSymbolNode()) objects.push_back(symbol);
  }
  return objects;
}

std::vector<TIntermSymbol*> THLSLTraverser::SamplerUniforms() const {
  // The order is that of the linker objects and so the same on each call for a tree. The Metal
  // output depends on this: the position in the list is the texture and sampler index of the entry
  // point, and helper parameters and call arguments are matched by it.
  std::vector<TIntermSymbol*> samplers;
  for (TIntermSymbol* symbol : LinkerObjects()) {
    if (symbol->getQualifier().storage == EvqUniform && symbol->getBasicType() == EbtSampler) {
      samplers.push_back(symbol);
    }
  }
  return samplers;
}

// [SECTION] Symbols and constants

void THLSLTraverser::visitSymbol(TIntermSymbol* node) {
  // The table's kind decides the prefix, so inputs, outputs and uniforms must have been entered
  // before the body is walked; a name that is absent or local is written bare. The built-in names
  // are tested first and need no entry for their spelling.
  const std::string name(node->getName().c_str());
  const int kind = LookupName(name);
  if (m_flags.vulkanGlsl) {
    // The Vulkan text has its uniforms in a block reached as "ubuf", so a uniform tint is written
    // "ubuf.tint"; other names stay as they are.
    if (name == "gl_FragColor") {
      Write("uFragColor");
    } else {
      Write((kind == kNameUniform ? "ubuf." : "") + name);
    }
  } else if (m_flags.hlslFamily) {
    if (name == "gl_Position") {
      Write("output.Position");
    } else if (name == "gl_FragColor" || name == "cg_FragColor") {
      Write("outColor");
    } else if (name == "gl_FragCoord") {
      Write("vPos");
    } else {
      // The Metal vertex function works on local copies of its inputs.
      if (kind == kNameInput && (!m_flags.metalTarget || m_flags.fragmentStage)) Write("input.");
      // "output" is the local VS_OUTPUT that WriteFunctionDefinition declares at the top of the
      // vertex main, and "constants" is the Constants parameter of the Metal functions. Those
      // names and the prefixes here must stay the same.
      if (kind == kNameOutput) Write("output.");
      if (kind == kNameUniform && m_flags.metalTarget) Write("constants.");
      Write(name);
    }
  } else {
    Write(name);
  }
  if (!node->getConstArray().empty()) WriteConstantValue(node->getType(), node->getConstArray(), node->getLoc());
}

void THLSLTraverser::visitConstantUnion(TIntermConstantUnion* node) {
  WriteConstantValue(node->getType(), node->getConstArray(), node->getLoc());
}

bool THLSLTraverser::WriteConstantComponent(const TConstUnion& value, const TSourceLoc& loc) {
  switch (value.getType()) {
    // glslang holds float constants as doubles too, so getDConst reads both types.
    case EbtFloat:
    case EbtDouble:
      Write(Printf("%f", value.getDConst()));
      return true;
    case EbtInt:
      Write(std::to_string(value.getIConst()));
      return true;
    case EbtUint:
      Write(std::to_string(value.getUConst()));
      return true;
    case EbtBool:
      Write(value.getBConst() ? "true" : "false");
      return true;
    default:
      // The message goes to the info text, not to the debug text that holds the written shader, so
      // the caller finds it apart from the output.
      m_infoSink.info.message(EPrefixInternalError, "Unknown constant", loc);
      return false;
  }
}

void THLSLTraverser::WriteConstantValue(const TType& type, const TConstUnionArray& values, const TSourceLoc& loc) {
  const int count = values.size();
  if (count <= 0) return;
  // A one-element array fails this test on purpose and goes on to the array form, since it still
  // needs the array constructor around its value.
  if (count == 1 && !type.isArray()) {
    const TConstUnion& value = values[0];
    if ((value.getType() == EbtFloat || value.getType() == EbtDouble) && std::isinf(value.getDConst())) {
      Write("inf\n");
      return;
    }
    WriteConstantComponent(value, loc);
    return;
  }
  // The first component stands for all of them. The test comes before anything is written, so an
  // unsupported type leaves no half-written constructor behind.
  const TBasicType basic = values[0].getType();
  if (basic != EbtFloat && basic != EbtDouble && basic != EbtInt && basic != EbtUint && basic != EbtBool) {
    m_infoSink.info.message(EPrefixInternalError, "Unknown constant", loc);
    return;
  }
  if (!type.isArray()) {
    // Several bool components take the boolean vector constructor, which
    // WriteTypeName spells for bool vectors.
    WriteTypeOf(type);
    Write("(");
    for (int i = 0; i < count; ++i) {
      if (i > 0) Write(", ");
      WriteConstantComponent(values[i], loc);
    }
    Write(")");
    return;
  }
  // Array values lie flat, one element after the other, and the cumulative size multiplies all
  // dimensions. A vec2 array of 3 has 6 values: elements is 3, perElement is 2, and the element
  // with e = 2 takes values 4 and 5. The zero test keeps an array of unknown size from dividing by
  // zero.
  const int elements = type.getCumulativeArraySize();
  const int perElement = elements > 0 ? count / elements : count;
  WriteTypeOf(type);
  Write("[](\n");
  for (int e = 0; e < elements; ++e) {
    // An element is closed when the next one starts, and the last one by the first of the two
    // parentheses written after the loop; the second closes the array constructor.
    if (e > 0) Write("),\n");
    WriteTypeOf(type);
    Write("(");
    for (int i = 0; i < perElement; ++i) {
      if (i > 0) Write(", ");
      WriteConstantComponent(values[e * perElement + i], loc);
    }
  }
  Write("))");
}

// [SECTION] Binary operations

void THLSLTraverser::WriteParenthesised(TIntermBinary* node, const char* op) {
  // The parentheses keep the tree's grouping whatever the precedence rules of the target: a * (b +
  // c) is written "(a * (b + c))". WriteOperand makes a call or an assignment inside either
  // operand come out without its semicolon.
  Write("(");
  WriteOperand(node->getLeft());
  Write(op);
  WriteOperand(node->getRight());
  Write(")");
}

void THLSLTraverser::WriteComponentLetters(TIntermTyped* selector) {
  static const char kLetters[] = "xyzw";
  // Component numbers 0 to 3 map to x, y, z and w; a number outside that range becomes a question
  // mark and does not read past the letters.
  const auto letter = [](int index) { return index >= 0 && index < 4 ? kLetters[index] : '?'; };
  // A constant index is a single constant node, so index 2 gives "z". A swizzle is an aggregate
  // with one constant per component, so the children 2 and 0 give "zx".
  if (TIntermConstantUnion* constant = selector->getAsConstantUnion()) {
    const TConstUnionArray& values = constant->getConstArray();
    for (int i = 0; i < values.size(); ++i) Write(std::string(1, letter(values[i].getIConst())));
    return;
  }
  if (TIntermAggregate* list = selector->getAsAggregate()) {
    for (TIntermNode* child : list->getSequence()) {
      if (TIntermConstantUnion* constant = child->getAsConstantUnion()) {
        Write(std::string(1, letter(constant->getConstArray()[0].getIConst())));
      }
    }
  }
}

void THLSLTraverser::WriteAssignment(TIntermBinary* node) {
  // The tree has no node for a local's declaration, so the first assignment to a name not yet in
  // the table becomes one: c = a is written "vec3 c = a;" the first time and "c = a;" after that.
  // A name already there, be it a parameter, a global or a local of an enclosing scope, gets no
  // type.
  const bool statement = !m_inExpression;
  if (statement) WriteIndent();
  TIntermTyped* left = node->getLeft();
  TIntermTyped* target = left;
  const bool selected = left->getAsBinaryNode() && IsFieldOrIndex(left->getAsBinaryNode()->getOp());
  if (selected) target = left->getAsBinaryNode()->getLeft();
  bool newArray = false;
  if (TIntermSymbol* symbol = target->getAsSymbolNode()) {
    const std::string name(symbol->getName().c_str());
    if (DeclareLocalName(name) == kNameAbsent) {
      WriteTypeOf(symbol->getType());
      Write(" ");
      // A type cannot stand in front of c.x, hence two lines: "vec3 c;" and then "c.x =
      // 1.000000;".
      if (selected) {
        // A local first written through an index, field or swizzle is
        // declared on its own line before the assignment.
        Write(name);
        CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
        if (symbol->getType().isArray()) Write("[" + std::to_string(symbol->getType().getOuterArraySize()) + "]");
        CORV_IGNORE_STRING_OVERLAP_END
        Write(";\n");
        WriteIndent();
      } else {
        // The size belongs after the name, which WriteNode writes further down, so it is only
        // noted here. Outside the HLSL family a new array of three floats then starts "float a[3]
        // = ".
        newArray = symbol->getType().isArray() && !m_flags.hlslFamily;
      }
    }
  }
  m_inExpression = true;
  WriteNode(left);
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  if (newArray) Write("[" + std::to_string(target->getType().getOuterArraySize()) + "]");
  CORV_IGNORE_STRING_OVERLAP_END
  Write(" = ");
  WriteNode(node->getRight());
  // statement is the negation of the flag on entry, so this puts the old value back. It has to
  // come after both sides are written, or a call on the right would end with a semicolon of its
  // own.
  m_inExpression = !statement;
  if (statement) Write(";\n");
}

void THLSLTraverser::WriteCompoundAssignment(TIntermBinary* node, const char* op) {
  // Works like WriteAssignment but never declares: a compound assignment reads its target, so the
  // name is expected to be known already. In a for loop's step the result is "i += 2" without
  // semicolon or line end.
  const bool statement = !m_inExpression;
  if (statement) WriteIndent();
  m_inExpression = true;
  WriteNode(node->getLeft());
  Write(op);
  WriteNode(node->getRight());
  m_inExpression = !statement;
  if (statement) Write(";\n");
}

bool THLSLTraverser::visitBinary(TVisit, TIntermBinary* node) {
  // Each translated operation writes both operands itself and returns false. Returning true there
  // would make glslang walk the operands again and write them twice.
  switch (node->getOp()) {
    case EOpAdd: WriteParenthesised(node, " + "); return false;
    case EOpSub: WriteParenthesised(node, " - "); return false;
    case EOpMul:
    case EOpVectorTimesScalar:
    case EOpMatrixTimesScalar: WriteParenthesised(node, " * "); return false;
    case EOpDiv: WriteParenthesised(node, " / "); return false;
    case EOpRightShift: WriteParenthesised(node, " >> "); return false;
    case EOpLeftShift: WriteParenthesised(node, " << "); return false;
    case EOpAnd: WriteParenthesised(node, " & "); return false;
    case EOpExclusiveOr: WriteParenthesised(node, " ^ "); return false;
    case EOpInclusiveOr: WriteParenthesised(node, " | "); return false;
    case EOpLogicalOr: WriteParenthesised(node, " || "); return false;
    case EOpLogicalAnd: WriteParenthesised(node, " && "); return false;
    case EOpEqual: WriteParenthesised(node, " == "); return false;
    case EOpNotEqual: WriteParenthesised(node, " != "); return false;
    case EOpLessThan: WriteParenthesised(node, " < "); return false;
    case EOpGreaterThan: WriteParenthesised(node, " > "); return false;
    // No parentheses are written here. The result is a bool, and the operators above that take one
    // (==, !=, && and ||) bind more loosely than <= and >=, so the grouping is kept.
    case EOpLessThanEqual:
      WriteOperand(node->getLeft());
      Write(" <= ");
      WriteOperand(node->getRight());
      return false;
    case EOpGreaterThanEqual:
      WriteOperand(node->getLeft());
      Write(" >= ");
      WriteOperand(node->getRight());
      return false;
    case EOpMatrixTimesVector:
      // HLSL's matrix constructor fills rows where GLSL's fills columns, and both are given the
      // same arguments, so the HLSL matrix is the transpose and the vector must stand on the left.
      // With values 1, 2, 3, 4 and the vector (1, 0), GLSL gives the first column (1, 2); mul(v,
      // m) in HLSL gives the first row, again (1, 2). Metal fills columns like GLSL and keeps the
      // plain product.
      if (m_flags.hlslFamily && !m_flags.metalTarget) {
        Write("mul(");
        WriteOperand(node->getRight());
        Write(",");
        WriteOperand(node->getLeft());
        Write(")");
      } else {
        WriteParenthesised(node, " * ");
      }
      return false;
    case EOpIndexDirect:
      WriteOperand(node->getLeft());
      // An array keeps its brackets, as in a[2]; a constant index into a vector becomes a
      // component letter, so v[2] is written "v.z".
      if (node->getLeft()->getType().isArray()) {
        Write("[");
        WriteOperand(node->getRight());
        Write("]");
      } else {
        Write(".");
        WriteComponentLetters(node->getRight());
      }
      return false;
    case EOpIndexIndirect:
      WriteOperand(node->getLeft());
      Write("[");
      WriteOperand(node->getRight());
      Write("]");
      return false;
    case EOpIndexDirectStruct: {
      WriteOperand(node->getLeft());
      Write(".");
      // The right operand is the member's number, not its name. The name comes from the struct
      // type of the left operand, with the number checked against the member list before it is
      // used.
      const TTypeList* members = node->getLeft()->getType().getStruct();
      TIntermConstantUnion* index = node->getRight()->getAsConstantUnion();
      if (members && index) {
        const int i = index->getConstArray()[0].getIConst();
        if (i >= 0 && i < static_cast<int>(members->size())) Write((*members)[i].type->getFieldName().c_str());
      }
      return false;
    }
    case EOpVectorSwizzle:
      WriteOperand(node->getLeft());
      Write(".");
      WriteComponentLetters(node->getRight());
      return false;
    case EOpAssign: WriteAssignment(node); return false;
    case EOpAddAssign: WriteCompoundAssignment(node, " += "); return false;
    case EOpSubAssign: WriteCompoundAssignment(node, " -= "); return false;
    case EOpMulAssign:
    case EOpVectorTimesScalarAssign: WriteCompoundAssignment(node, " *= "); return false;
    case EOpDivAssign: WriteCompoundAssignment(node, " /= "); return false;
    default:
      // glslang writes the operands after the label.
      Write(UntranslatedBinaryLabel(node->getOp()));
      Write("\n");
      return true;
  }
}

// [SECTION] Unary operations

bool THLSLTraverser::visitUnary(TVisit, TIntermUnary* node) {
  TIntermTyped* operand = node->getOperand();
  const TOperator op = node->getOp();
  // The prefix must bring the opening parenthesis, as the strings from UnaryFunctionName do; only
  // the closing one is added here.
  const auto wrap = [&](const std::string& prefix) {
    Write(prefix);
    WriteOperand(operand);
    Write(")");
  };
  switch (op) {
    case EOpNegative:
      Write("-");
      // A sum needs no extra parentheses, as WriteParenthesised brings them: the result is "-(a +
      // b)".
      WriteOperand(operand);
      return false;
    case EOpPostIncrement:
    case EOpPostDecrement:
    case EOpPreIncrement:
    case EOpPreDecrement: {
      // On its own the operation is a line with indentation and semicolon; inside an expression,
      // such as a for loop's step, it is just "i++". The operator's side is kept because it
      // matters when the value is used.
      const bool statement = !m_inExpression;
      const char* sign = (op == EOpPostIncrement || op == EOpPreIncrement) ? "++" : "--";
      const bool post = op == EOpPostIncrement || op == EOpPostDecrement;
      if (statement) WriteIndent();
      if (!post) Write(sign);
      WriteOperand(operand);
      if (post) Write(sign);
      if (statement) Write(";\n");
      return false;
    }
    case EOpConvBoolToUint:
    case EOpConvIntToUint:
    case EOpConvFloatToUint:
    case EOpConvDoubleToUint:
    case EOpConvFloatToInt:
      // A vector converts component by component through the vector
      // constructor of the target (int(p) of a vec2 is no valid GLSL, and
      // HLSL would widen its first component).
      if (node->getType().isVector()) {
        WriteTypeOf(node->getType());
        wrap("(");
      } else {
        wrap(op == EOpConvFloatToInt ? "int(" : "uint(");
      }
      return false;
    case EOpConvBoolToFloat:
    case EOpConvIntToFloat:
    case EOpConvUintToFloat: {
      // The node's type is the target of the conversion, so this covers scalars and vectors alike:
      // an int gives "float(i)" and a three-component vector the float vector constructor of that
      // size.
      WriteTypeOf(node->getType());
      wrap("(");
      return false;
    }
    // Metal belongs to the HLSL family here but calls this function fract, as GLSL does, so the
    // family flag alone is not enough. The same test chooses between lerp and mix in
    // WriteBuiltinCall.
    case EOpFract: wrap(m_flags.hlslFamily && !m_flags.metalTarget ? "frac(" : "fract("); return false;
    default:
      break;
  }
  if (const char* function = UnaryFunctionName(op)) {
    wrap(function);
    return false;
  }
  if (const char* label = UntranslatedUnaryLabel(op)) {
    Write(label);
    Write(" (");
    Write(node->getCompleteString().c_str());
    Write(")\n");
  } else {
    // The debug text is the shader being written, so this error appears in the output at the place
    // of the operation.
    m_infoSink.debug.message(EPrefixError, "Bad unary op");
  }
  // True leaves the operand to glslang, which writes it after the label.
  return true;
}

// [SECTION] Aggregates: functions, calls, built-ins

void THLSLTraverser::WriteParameters(TIntermAggregate* parameters) {
  // The first flag, not the child's index, decides on the comma, because children that are not
  // symbols are skipped.
  bool first = true;
  for (TIntermNode* child : parameters->getSequence()) {
    TIntermSymbol* parameter = child->getAsSymbolNode();
    if (!parameter) continue;
    if (!first) Write(", ");
    first = false;
    WriteTypeOf(parameter->getType());
    Write(" ");
    Write(parameter->getName().c_str());
    // Entering the parameter keeps a later assignment to it in the body from being taken for a new
    // local and declared again. The caller must already have raised the scope depth, or the name
    // would outlive the function.
    DeclareLocalName(parameter->getName().c_str());
    // Tells WriteFunctionDefinition whether a comma is needed before the extra Metal parameters.
    m_hasParameters = true;
  }
}

bool THLSLTraverser::WriteFunctionDefinition(TIntermAggregate* node) {
  const std::string fullName(node->getName().c_str());
  const std::string name = FunctionName(node->getName());
  // The mangled name of a main without parameters is "main(" with nothing after it, so a helper
  // called mainImage does not match. In the HLSL family main gets a header of its own, since its
  // inputs and result pass through structs or a return value; in the GLSL targets it is written
  // like any other function.
  const bool hlslMain = fullName == "main(" && m_flags.hlslFamily;
  TIntermSequence& children = node->getSequence();
  const std::vector<TIntermSymbol*> samplers = SamplerUniforms();
  if (!hlslMain) {
    m_hasParameters = false;
    // Raised before the parameters are written so that they belong to the function's scope and go
    // with its locals in LeaveScope below.
    ++m_scopeDepth;
    WriteTypeOf(node->getType());
    Write(" " + name + "(");
    if (!children.empty()) {
      if (TIntermAggregate* parameters = children[0]->getAsAggregate()) WriteParameters(parameters);
    }
    if (m_flags.metalTarget && m_flags.fragmentStage) {
      if (!samplers.empty() || m_hasParameters) Write(", ");
      // Metal has no global uniforms or textures, so a helper of the fragment stage gets them as
      // parameters. One GLSL sampler becomes two of them, the texture under its own name and the
      // sampler with "_samp" added. WriteFunctionCall passes the same list in the same order;
      // change both together.
      for (TIntermSymbol* sampler : samplers) {
        const std::string s(sampler->getName().c_str());
        Write("texture2d<float, access::sample> " + s + ",\n  " + "sampler " + s + "_samp " + ",\n  ");
      }
      // Noted before the body is written, so calls that come later in the text know to add the
      // extra arguments. The name is the one without parameter codes, which is also what
      // WriteFunctionCall looks up.
      m_metalHelperFunctions.push_back({name, 0});
      Write("constant Constants &constants");
    }
    Write(")\n{\n");
  } else {
    const bool vertex = !m_flags.fragmentStage;
    if (!m_flags.metalTarget) {
      if (vertex) {
        Write("VS_OUTPUT main(VS_INPUT input)\n{\n  VS_OUTPUT output;\n");
      } else {
        // The result type is that of the first output variable among the globals, so a
        // two-component output makes main return a two-component vector. gl_FragColor has a
        // storage class of its own in glslang and is not found by this search; float4 then stands.
        std::string result = "float4";
        for (TIntermSymbol* object : LinkerObjects()) {
          if (object->getQualifier().storage == EvqVaryingOut) {
            result = TypeNameText(m_flags, object->getType());
            break;
          }
        }
        Write(result + " main(PS_INPUT input) : " + (m_flags.psslTarget ? "S_TARGET_OUTPUT" : "SV_TARGET") +
              "\n{\n  " + result + " outColor;\n");
      }
    } else if (vertex) {
      // The buffer numbers in these headers are a contract with the code that binds the buffers:
      // vertices at 0 and constants at 1 in the vertex stage, constants at 2 in the fragment
      // stage.
      Write("vertex VS_OUTPUT vs_func(device const VS_INPUT *input [[buffer(0)]],\n  ");
      Write("  constant Constants &constants [[buffer(1)]],\n");
      Write("  uint mv_vertexId [[vertex_id]]");
      Write(")\n{\n  VS_OUTPUT output;");
      // Copies each input of the current vertex into a local with the input's own name, which is
      // why visitSymbol leaves out "input." for this stage. The body may then also assign to the
      // name, although the buffer itself is read-only.
      for (TIntermSymbol* object : LinkerObjects()) {
        if (object->getQualifier().storage != EvqVaryingIn) continue;
        const std::string input(object->getName().c_str());
        WriteTypeOf(object->getType());
        Write(" " + input);
        // The part "olor" matches both "Color" and "color". Such inputs go through an explicit
        // float4 because Metal does not convert between vector types implicitly, so the struct may
        // hold a colour in another four-component type.
        if (NameContains(object, "olor")) {
          Write(" = float4(input[mv_vertexId]." + input + ");\n");
        } else {
          Write(" = input[mv_vertexId]." + input + ";\n");
        }
        Write("  ");
      }
    } else {
      Write("fragment float4 fs_func(PS_INPUT input [[stage_in]],\n  ");
      Write("  constant Constants &constants [[buffer(2)]]");
      if (!samplers.empty()) {
        Write(",\n  ");
        // Texture and sampler take their number from the same position: the second sampler uniform
        // becomes [[texture(1)]] and its "_samp" partner [[sampler(1)]].
        for (size_t i = 0; i < samplers.size(); ++i) {
          const std::string s(samplers[i]->getName().c_str());
          const std::string n = std::to_string(i);
          if (i > 0) Write(",\n  ");
          Write("texture2d<float, access::sample> " + s + " [[texture(" + n + ")]],\n  " + "sampler " + s +
                "_samp [[sampler(" + n + ")]]");
        }
      }
      Write(")\n{\n  float4 outColor;\n");
    }
    // These headers enter no names in the table, so the scope can start here. Each path raises the
    // depth once, to match the one LeaveScope below.
    ++m_scopeDepth;
  }
  // glslang gives a function its parameters as the first child and its body as the second; the
  // size test covers a function without a body node.
  if (children.size() > 1) WriteNode(children[1]);
  LeaveScope();
  // A GLSL main returns nothing and leaves its results in globals. Here they were collected in the
  // local output or outColor, which has to be returned at the end.
  if (hlslMain) Write(m_flags.fragmentStage ? "  return outColor;\n" : "  return output;\n");
  Write("}\n");
  return false;
}

void THLSLTraverser::WriteFunctionCall(TIntermAggregate* node) {
  const bool statement = !m_inExpression;
  if (statement) WriteIndent();
  const std::string name = FunctionName(node->getName());
  // The suffix is left empty because the closing parenthesis must wait for the extra Metal
  // arguments.
  WriteCallArguments(name + "(", node, ", ", "", "");
  if (m_flags.metalTarget && m_flags.fragmentStage) {
    bool helper = false;
    // Only functions defined with the extra parameters get the extra arguments. For a helper with
    // one argument and one sampler the call becomes "blur(uv, tex, tex_samp, constants)".
    for (const TNameEntry& entry : m_metalHelperFunctions) helper = helper || entry.name == name;
    if (helper) {
      if (!node->getSequence().empty()) Write(", ");
      for (TIntermSymbol* sampler : SamplerUniforms()) {
        const std::string s(sampler->getName().c_str());
        Write(s + ", " + s + "_samp, ");
      }
      Write("constants");
    }
  }
  Write(statement ? ");\n" : ")");
}

void THLSLTraverser::WriteTextureSample(TIntermAggregate* node, bool leaveOutLevel) {
  TIntermSequence& args = node->getSequence();
  // The order of the tests matters, since Metal and the HLSL targets share flags: the model-four
  // form is a method of the texture object, the older HLSL form is tex2D, and GLSL's texture2D is
  // what remains.
  if (m_flags.vulkanGlsl) {
    WriteCallArguments("texture(", node, ", ", "", ")");
  } else if (m_flags.modelFour && !args.empty()) {
    TIntermSymbol* sampler = args[0]->getAsSymbolNode();
    // The texture object is written by its bare name, without the prefixes visitSymbol may add.
    if (sampler) {
      Write(sampler->getName().c_str());
    } else {
      WriteOperand(args[0]);
    }
    Write(m_flags.metalTarget ? ".sample(" : ".Sample(");
    WriteOperand(args[0]);
    // Joined to the name just written, this names the separate sampler object: in HLSL
    // texture(tex, uv) becomes "tex.Sample(tex_samp, uv)".
    Write("_samp");
    for (size_t i = 1; i < args.size(); ++i) {
      // In texelFetchOffset the argument at index 2 is the mip level and the offset follows it.
      // Sample takes no level, and its next argument after the coordinates is the offset, so
      // dropping the level puts the offset in the right place.
      if (leaveOutLevel && i == 2) continue;
      Write(", ");
      WriteOperand(args[i]);
    }
    Write(")");
  } else if (m_flags.hlslFamily) {
    WriteCallArguments("tex2D(", node, ", ", "", ")");
  } else {
    WriteCallArguments("texture2D(", node, ", ", "", ")");
  }
}

bool THLSLTraverser::WriteBuiltinCall(TIntermAggregate* node) {
  const bool hlsl = m_flags.hlslFamily;
  const auto call = [&](const std::string& name) { WriteCallArguments(name, node, ", ", "", ")"); };
  const auto infix = [&](const char* op) { WriteCallArguments("", node, op, "", ""); };
  const TTargetTypeWords& words = TargetTypeWords();
  // True means the call is fully written, arguments included. False means nothing has been written
  // yet, so visitAggregate can still use the untranslated form.
  switch (node->getOp()) {
    case EOpMod: call(hlsl ? "fmod(" : "mod("); return true;
    case EOpAtan: call(hlsl ? "atan2(" : "atan("); return true;
    // The result of pow is undefined in GLSL for a negative base, so the base is passed through
    // abs; afterFirst closes that call before the exponent.
    case EOpPow: WriteCallArguments("pow(abs(", node, ", ", ")", ")"); return true;
    case EOpModf: call("modf("); return true;
    case EOpMin: call("min("); return true;
    case EOpMax: call("max("); return true;
    case EOpClamp: call("clamp("); return true;
    case EOpStep: call("step("); return true;
    case EOpSmoothStep: call("smoothstep("); return true;
    case EOpDistance: call("distance("); return true;
    case EOpCross: call("cross("); return true;
    case EOpReflect: call("reflect("); return true;
    case EOpMix: call(hlsl && !m_flags.metalTarget ? "lerp(" : "mix("); return true;
    case EOpDot: {
      TIntermTyped* first = node->getSequence().empty() ? nullptr : node->getSequence()[0]->getAsTyped();
      // GLSL allows dot on two floats, where it is a plain product: dot(2.0, 3.0) is written
      // "(2.000000 * 3.000000)".
      if (first && first->getType().isScalar() && first->getBasicType() == EbtFloat) {
        WriteCallArguments("(", node, " * ", "", ")");
      } else {
        call("dot(");
      }
      return true;
    }
    case EOpVectorEqual: infix(" == "); return true;
    case EOpVectorNotEqual: infix(" != "); return true;
    case EOpLessThan: infix(" < "); return true;
    case EOpLessThanEqual: infix(" <= "); return true;
    case EOpGreaterThanEqual: infix(" >= "); return true;
    case EOpGreaterThan:
      // HLSL's > compares vectors component by component, while GLSL's takes scalars only and
      // needs the function.
      if (hlsl) {
        WriteCallArguments("(", node, " > ", "", ")");
      } else {
        call("greaterThan(");
      }
      return true;
    case EOpConstructVec2: call(words.floatVector + "2("); return true;
    case EOpConstructVec3: call(words.floatVector + "3("); return true;
    case EOpConstructVec4: call(words.floatVector + "4("); return true;
    case EOpConstructBVec2: call(words.boolVector + "2("); return true;
    case EOpConstructBVec3: call(words.boolVector + "3("); return true;
    case EOpConstructBVec4: call(words.boolVector + "4("); return true;
    case EOpConstructIVec2: call(hlsl ? "int2(" : "ivec2("); return true;
    case EOpConstructIVec3: call(hlsl ? "int3(" : "ivec3("); return true;
    case EOpConstructIVec4: call(hlsl ? "int4(" : "ivec4("); return true;
    case EOpConstructUVec2: call(hlsl ? "uint2(" : "uvec2("); return true;
    case EOpConstructUVec3: call(hlsl ? "uint3(" : "uvec3("); return true;
    case EOpConstructUVec4: call(hlsl ? "uint4(" : "uvec4("); return true;
    // The arguments keep GLSL's column order. Where HLSL reads them as rows, the swapped mul in
    // visitBinary makes up for it, so the two must be changed together.
    case EOpConstructMat2x2: call(hlsl ? "float2x2(" : "mat2("); return true;
    case EOpConstructMat3x3: call(hlsl ? "float3x3(" : "mat3("); return true;
    case EOpConstructMat4x4: call(hlsl ? "float4x4(" : "mat4("); return true;
    case EOpTexture: WriteTextureSample(node, false); return true;
    case EOpTextureFetchOffset: WriteTextureSample(node, true); return true;
    default: return false;
  }
}

bool THLSLTraverser::visitAggregate(TVisit, TIntermAggregate* node) {
  switch (node->getOp()) {
    // A sequence writes nothing itself; true makes glslang visit its statements in order. The
    // exception is an initialiser and loop pair for GLSL ES 1.00, which WriteForStatement has then
    // written whole.
    case EOpSequence: return !(IsGlslEs100() && WriteForStatement(node));
    // The global symbols are read through LinkerObjects when needed. Walking them here would write
    // their bare names after the last function.
    case EOpLinkerObjects: return false;
    case EOpFunction: return WriteFunctionDefinition(node);
    case EOpParameters: WriteParameters(node); return false;
    case EOpFunctionCall: WriteFunctionCall(node); return false;
    default: break;
  }
  if (WriteBuiltinCall(node)) return false;
  // Untranslated: the label and the arguments, which glslang then writes a
  // second time as the node's children.
  if (node->getOp() == EOpNull) {
    m_infoSink.debug.message(EPrefixError, "node is still EOpNull!");
  } else if (const char* label = UntranslatedAggregateLabel(node->getOp())) {
    Write(label);
  } else {
    m_infoSink.debug.message(EPrefixError, "Bad aggregation op");
  }
  WriteCallArguments("(", node, ", ", "", ")");
  Write("\n");
  return true;
}

// [SECTION] Selection, loops, branches, switch

bool THLSLTraverser::visitSelection(TVisit, TIntermSelection* node) {
  // glslang uses one node for ?: and if. Inside an expression it has to be the conditional
  // operator, as a block cannot stand there; as a statement it becomes an if with braces.
  if (m_inExpression) {
    Write("(");
    WriteOperand(node->getCondition());
    Write(" ? ");
    WriteOperand(node->getTrueBlock());
    Write(" : ");
    WriteOperand(node->getFalseBlock());
    Write(")");
    return false;
  }
  WriteIndent();
  Write("if(");
  WriteOperand(node->getCondition());
  Write(")\n");
  WriteIndent();
  Write("{\n");
  depth += 2;
  // An empty block can be null in the tree. The braces are written anyway, so the if stays
  // complete and a following else still belongs to it.
  if (node->getTrueBlock()) {
    ++m_scopeDepth;
    WriteNode(node->getTrueBlock());
    LeaveScope();
  }
  depth -= 2;
  WriteIndent();
  Write("}\n");
  if (node->getFalseBlock()) {
    WriteIndent();
    Write("else\n");
    WriteIndent();
    Write("{\n");
    depth += 2;
    // The else block has a scope of its own: locals declared in the first block are out of reach
    // here and must be declared anew.
    ++m_scopeDepth;
    WriteNode(node->getFalseBlock());
    LeaveScope();
    depth -= 2;
    WriteIndent();
    Write("}\n");
  }
  return false;
}

// GLSL ES 1.00 takes loops in the for form of its Appendix A only, where a
// uniform array of a fragment stage may be indexed by the loop index:
// glslang keeps `for (init; test; step) body` as a sequence of the
// initialiser and the loop, and that pair is written as a for statement
// again, its index declared in it (and gone after it).
bool THLSLTraverser::WriteForStatement(TIntermAggregate* node) {
  TIntermSequence& children = node->getSequence();
  TIntermLoop* loop = children.size() == 2 ? children[1]->getAsLoopNode() : nullptr;
  // This and the tests below come before anything is written, so returning false leaves the
  // sequence untouched for the ordinary walk. A do loop, whose test comes last, cannot take the
  // for form.
  if (!loop || !loop->testFirst()) return false;
  // One initialiser: an assignment, alone or as a declaration's sequence.
  TIntermNode* init = children[0];
  if (TIntermAggregate* declaration = init->getAsAggregate()) {
    // Only one declared variable fits. For "int i = 0, j = 4" the sequence has two entries; its
    // assignments are then written as statements and visitLoop writes the loop with an empty
    // initialiser.
    if (declaration->getOp() != EOpSequence || declaration->getSequence().size() != 1) return false;
    init = declaration->getSequence()[0];
  }
  TIntermBinary* assignment = init->getAsBinaryNode();
  if (!assignment || assignment->getOp() != EOpAssign || !assignment->getLeft()->getAsSymbolNode()) return false;
  // Does what glslang does when it walks a sequence's children, so that the loop is indented as
  // deeply as it would be there.
  incrementDepth(node);
  // Encloses the index, so that a second loop using the same name finds it absent and declares it
  // again.
  ++m_scopeDepth;
  WriteForLoop(loop, assignment);
  LeaveScope();
  decrementDepth();
  return true;
}

void THLSLTraverser::WriteForLoop(TIntermLoop* loop, TIntermBinary* init) {
  WriteIndent();
  Write("for(");
  // As an operand the initialiser loses its indentation and semicolon but still gets its type when
  // the name is new, which gives "for(int i = 0; (i < 4); i++)".
  if (init) WriteOperand(init);
  Write("; ");
  if (loop->getTest()) WriteOperand(loop->getTest());
  Write("; ");
  if (loop->getTerminal()) WriteOperand(loop->getTerminal());
  Write(")\n");
  WriteIndent();
  Write("{\n");
  // The step is already in the header, so the body must not write it again.
  WriteLoopBody(loop, false);
  WriteIndent();
  Write("}\n");
}

// The body a scope of its own, two levels deeper; with the terminal
// expression (a for loop's step) after it in the while and do forms.
void THLSLTraverser::WriteLoopBody(TIntermLoop* loop, bool terminal) {
  depth += 2;
  ++m_scopeDepth;
  WriteNode(loop->getBody());
  // Written as a statement, with its own indentation and semicolon, and before LeaveScope, so it
  // sees the same names as the body.
  if (terminal) WriteNode(loop->getTerminal());
  LeaveScope();
  depth -= 2;
}

bool THLSLTraverser::visitLoop(TVisit, TIntermLoop* node) {
  if (IsGlslEs100() && node->testFirst()) {
    // A while loop (or a for whose initialiser stands apart) in the for form.
    WriteForLoop(node, nullptr);
    return false;
  }
  WriteIndent();
  const auto writeTest = [&] {
    // A loop without a test (for (;;)) runs until a break.
    if (node->getTest()) {
      WriteOperand(node->getTest());
    } else {
      Write("true");
    }
  };
  if (node->testFirst()) {
    Write("while(");
    writeTest();
    Write(")\n");
    WriteIndent();
    Write("{\n");
    WriteLoopBody(node, true);
    WriteIndent();
    Write("}\n");
  } else {
    Write("do\n");
    WriteIndent();
    Write("{\n");
    WriteLoopBody(node, true);
    WriteIndent();
    Write("} while(");
    // The test comes after the body's scope has been left, as in GLSL, where a do loop's condition
    // cannot see names declared in its body.
    writeTest();
    Write(");\n");
  }
  return false;
}

bool THLSLTraverser::visitBranch(TVisit, TIntermBranch* node) {
  WriteIndent();
  switch (node->getFlowOp()) {
    case EOpReturn:
      Write("return ");
      // A return without a value has no expression; WriteNode skips the null and the line reads
      // "return ;".
      WriteOperand(node->getExpression());
      Write(";\n");
      return false;
    case EOpBreak:
      Write("break;");
      return false;
    // From here on the branch is written as a label in the manner of glslang's tree dump, followed
    // by its expression, if it has one, a level deeper.
    case EOpKill: Write("Branch: Kill"); break;
    case EOpContinue: Write("Branch: Continue"); break;
    case EOpCase: Write("case: "); break;
    case EOpDefault: Write("default: "); break;
    default: Write("Branch: Unknown Branch"); break;
  }
  if (node->getExpression()) {
    Write(" with expression\n");
    ++depth;
    WriteNode(node->getExpression());
    --depth;
  } else {
    Write("\n");
  }
  return false;
}

bool THLSLTraverser::visitSwitch(TVisit, TIntermSwitch* node) {
  // A switch is written as in a tree dump, not as source: fixed words with the condition and the
  // body below them, one level deeper. Both children are walked here, so the visit returns false.
  Write("switch\n");
  Write("condition\n");
  ++depth;
  WriteNode(node->getCondition());
  --depth;
  Write("body\n");
  ++depth;
  WriteNode(node->getBody());
  --depth;
  return false;
}
