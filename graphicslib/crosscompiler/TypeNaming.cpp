// Type names per target and the name-based HLSL semantics.
#include "graphicslib/crosscompiler/TypeNaming.h"

#include <glslang/Include/InfoSink.h>
#include <glslang/MachineIndependent/localintermediate.h>

#include "graphicslib/crosscompiler/HlslTraverser.h"

namespace {

std::string VectorName(const std::string& prefix, int size) {
  return prefix + std::to_string(size);
}

// The vulkanGlsl test comes first because Glsl450 may also carry hlslFamily. Only square sizes
// have names; 3 columns by 4 rows yields "<unknown>".
std::string MatrixName(const TTargetFlags& flags, const glslang::TType& type) {
  const int cols = type.getMatrixCols();
  const int rows = type.getMatrixRows();
  if (cols == 4 && rows == 4) {
    if (flags.vulkanGlsl) return "mat4";
    if (flags.metalTarget) return "float4x4";
    return flags.hlslFamily ? "column_major matrix" : "mat4";
  }
  const bool hlslNames = flags.hlslFamily && !flags.vulkanGlsl;
  if (cols == 3 && rows == 3) return hlslNames ? "float3x3" : "mat3";
  if (cols == 2 && rows == 2) return hlslNames ? "float2x2" : "mat2";
  return "<unknown>";
}

// HLSL-style vectors reuse the scalar word, so three ints give "int3" there and "ivec3" in GLSL.
// Size 1 or less gets no digit.
std::string IntegerName(const TTargetFlags& flags, const char* scalar, const char* glslVector, int size) {
  if (size <= 1) return scalar;
  const bool hlslNames = flags.hlslFamily && !flags.vulkanGlsl;
  return VectorName(hlslNames ? scalar : glslVector, size);
}

}  // namespace

std::string TypeNameText(const TTargetFlags& flags, const glslang::TType& type) {
  std::string name;
  // The prefix is kept on every return path, even before "<unknown>".
  if (type.getQualifier().isReadOnly()) name = "const ";
  const TTargetTypeWords& words = TargetTypeWords();
  switch (type.getBasicType()) {
    case glslang::EbtVoid:
      return name + "void";
    case glslang::EbtFloat:
    case glslang::EbtDouble:
      if (type.isMatrix()) return name + MatrixName(flags, type);
      if (type.getVectorSize() <= 1) return name + "float";
      // This prefix comes from the process-wide words, while integers and matrices follow the
      // flags. SetTargetTypeWords must therefore have run for the same target, or one text mixes
      // both spellings.
      return name + VectorName(words.floatVector, type.getVectorSize());
    case glslang::EbtInt:
      return name + IntegerName(flags, "int", "ivec", type.getVectorSize());
    case glslang::EbtUint:
      return name + IntegerName(flags, "uint", "uvec", type.getVectorSize());
    case glslang::EbtBool:
      if (type.getVectorSize() <= 1) return name + "bool";
      return name + VectorName(words.boolVector, type.getVectorSize());
    case glslang::EbtSampler:
      // The sampler's dimension is not consulted, so a cube sampler gets this name too.
      return name + "sampler2D";
    case glslang::EbtStruct:
      return name + type.getTypeName().c_str();
    default:
      return name + "<unknown>";
  }
}

void WriteTypeName(const THLSLTraverser& traverser, TInfoSink& sink, const glslang::TType& type) {
  sink.debug << TypeNameText(traverser.Flags(), type);
}

std::string GetHlslSemantic(const std::string& name, int& counter, TSemanticFlags flags) {
  const bool pssl = HasFlag(flags, TSemanticFlags::Pssl);
  // Search parts leave out the first letter so that one case-sensitive test finds both "color" and
  // "vColor" or "Color".
  const auto contains = [&name](const char* part) { return name.find(part) != std::string::npos; };
  const auto startsWith = [&name](char c) { return !name.empty() && name[0] == c; };
  // Any leading lowercase "p" counts as a position, so "pointColor" never reaches the colour test.
  // For PSSL the SecondPosition flag has no effect.
  if (startsWith('p') || contains("osition")) {
    if (pssl) return "S_POSITION";
    return HasFlag(flags, TSemanticFlags::SecondPosition) ? "POSITION1" : "POSITION";
  }
  // A leading "u" or "t" wins over every later test ("uColor" is a coordinate).
  const bool coordinate = startsWith('u') || startsWith('t') || contains("oord");
  // These semantics carry no number and leave the counter alone; two names containing "olor" in
  // one block both get "COLOR".
  if (!coordinate) {
    if (contains("olor")) return "COLOR";
    if (contains("ormal")) return "NORMAL";
    if (contains("eights")) return "BLENDWEIGHT";
    if (contains("ndices")) return "BLENDINDICES";
  }
  // Names that match nothing above also end here. Starting from 0, three such calls give
  // "TEXCOORD", "TEXCOORD1" and "TEXCOORD2", with "TEXCOORD0" first for PSSL. The number depends
  // on call order, so blocks that must match have to visit their coordinates in the same order.
  ++counter;
  if (counter == 1) return pssl ? "TEXCOORD0" : "TEXCOORD";
  return "TEXCOORD" + std::to_string(counter - 1);
}

std::string GetHlslSemantic(const glslang::TIntermSymbol& symbol, int& counter, TSemanticFlags flags) {
  return GetHlslSemantic(std::string(symbol.getName().c_str()), counter, flags);
}
