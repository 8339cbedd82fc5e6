// Type names per target and the name-based HLSL semantics.
#include "graphicslib/crosscompiler/TypeNaming.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <gtest/gtest.h>

#include "graphicslib/crosscompiler/GlslangProcess.h"

namespace {

// Compares the texts of GetHlslSemantic and TypeNameText with literal expectations. The semantic
// tests hand in an int counter that the call advances for coordinates, so the caller decides where
// a numbering starts. The type tests keep a TGlslangPoolScope open, call SetTargetTypeWords for a
// target and then pass that target's flags to TypeNameText. The words are set apart from the
// flags, so the two have to be changed together when a test moves to another target.
struct TSemanticCase {
  const char* name;
  const char* semantic;
};

TEST(HlslSemantic, NamesAloneDecide) {
  const TSemanticCase cases[] = {
      {"a_position", "POSITION"}, {"pos", "POSITION"},       {"Position", "POSITION"},
      {"inPosition", "POSITION"}, {"a_color", "COLOR"},      {"inColor", "COLOR"},
      {"a_normal", "NORMAL"},     {"inNormal", "NORMAL"},    {"boneWeights", "BLENDWEIGHT"},
      {"boneIndices", "BLENDINDICES"},
      // A leading "u" or "t" makes a coordinate before the colour test.
      {"uColor", "TEXCOORD"},     {"tex", "TEXCOORD"},       {"uv", "TEXCOORD"},
      {"texcoord", "TEXCOORD"},   {"a_texCoord0", "TEXCOORD"}, {"v_something", "TEXCOORD"},
  };
  for (const TSemanticCase& c : cases) {
    // A new counter for each row: with one kept across the rows, the coordinate after "uColor"
    // would come back as "TEXCOORD1" and miss its expected text.
    int counter = 0;
    EXPECT_EQ(GetHlslSemantic(c.name, counter, TSemanticFlags::None), c.semantic) << c.name;
  }
}

TEST(HlslSemantic, PositionsBySiteAndTarget) {
  // One counter runs through all four calls, so the zero checked at the end covers both targets
  // and both sites.
  int counter = 0;
  EXPECT_EQ(GetHlslSemantic("a_position", counter, TSemanticFlags::None), "POSITION");
  EXPECT_EQ(GetHlslSemantic("a_position", counter, TSemanticFlags::SecondPosition), "POSITION1");
  EXPECT_EQ(GetHlslSemantic("a_position", counter, TSemanticFlags::Pssl), "S_POSITION");
  // With both flags set the PSSL name stays as it is; the suffix 1 of a second position belongs to
  // the HLSL form.
  EXPECT_EQ(GetHlslSemantic("a_position", counter, TSemanticFlags::Pssl | TSemanticFlags::SecondPosition),
            "S_POSITION");
  EXPECT_EQ(counter, 0) << "positions never take a coordinate number";
}

TEST(HlslSemantic, CoordinatesAreNumberedPerBlock) {
  int hlsl = 0;
  int pssl = 0;
  std::vector<std::string> hlslNames;
  std::vector<std::string> psslNames;
  // Eleven rounds use the numbers 0 to 10, so the last name has two digits. Each target counts in
  // its own variable; a shared one would leave gaps in both lists.
  for (int i = 0; i < 11; ++i) {
    hlslNames.push_back(GetHlslSemantic("uv", hlsl, TSemanticFlags::None));
    psslNames.push_back(GetHlslSemantic("uv", pssl, TSemanticFlags::Pssl));
    // A position between them leaves the numbering alone.
    GetHlslSemantic("position", hlsl, TSemanticFlags::None);
  }
  // Only the first name differs: counter 0 gives a bare "TEXCOORD" for HLSL but "TEXCOORD0" for
  // PSSL.
  EXPECT_EQ(hlslNames[0], "TEXCOORD");
  EXPECT_EQ(psslNames[0], "TEXCOORD0");
  EXPECT_EQ(hlslNames[1], "TEXCOORD1");
  EXPECT_EQ(psslNames[1], "TEXCOORD1");
  EXPECT_EQ(hlslNames[10], "TEXCOORD10");
  EXPECT_EQ(psslNames[10], "TEXCOORD10");
  // The counter ends on the next free number, one past the last name's 10.
  EXPECT_EQ(hlsl, 11);
}

struct TTypeCase {
  glslang::TBasicType basic;
  // 1 for a scalar or void; the matrix rows hold 0.
  int vectorSize;
  int matrixSize;  // columns and rows; 0 for a vector or scalar
  // Indexed by the numeric value of TranslationTarget, so the columns must keep the order of the
  // enum.
  const char* names[kTranslationTargetCount];  // GlslEs100, Hlsl30, Hlsl40, Pssl, Metal, Glsl450
};

TEST(TypeNames, PerTarget) {
  const TTypeCase cases[] = {
      {glslang::EbtFloat, 1, 0, {"float", "float", "float", "float", "float", "float"}},
      {glslang::EbtFloat, 3, 0, {"vec3", "float3", "float3", "float3", "float3", "vec3"}},
      {glslang::EbtInt, 2, 0, {"ivec2", "int2", "int2", "int2", "int2", "ivec2"}},
      {glslang::EbtUint, 4, 0, {"uvec4", "uint4", "uint4", "uint4", "uint4", "uvec4"}},
      {glslang::EbtBool, 2, 0, {"bvec2", "bool2", "bool2", "bool2", "bool2", "bvec2"}},
      {glslang::EbtFloat, 0, 4,
       {"mat4", "column_major matrix", "column_major matrix", "column_major matrix", "float4x4", "mat4"}},
      {glslang::EbtFloat, 0, 3, {"mat3", "float3x3", "float3x3", "float3x3", "float3x3", "mat3"}},
      {glslang::EbtFloat, 0, 2, {"mat2", "float2x2", "float2x2", "float2x2", "float2x2", "mat2"}},
      {glslang::EbtVoid, 1, 0, {"void", "void", "void", "void", "void", "void"}},
  };
  // Opened before the first glslang::TType is built, since glslang takes its memory from the
  // thread's pool allocator.
  TGlslangPoolScope pool;
  for (const TTypeCase& c : cases) {
    // A matrix is built with vector size 0 and equal columns and rows: {EbtFloat, 0, 4} becomes a
    // 4x4 type.
    const glslang::TType type(c.basic, glslang::EvqTemporary, c.matrixSize ? 0 : c.vectorSize, c.matrixSize,
                              c.matrixSize);
    for (int t = 0; t < kTranslationTargetCount; ++t) {
      const auto target = static_cast<TranslationTarget>(t);
      SetTargetTypeWords(target);
      EXPECT_EQ(TypeNameText(TargetFlagsFor(target, false), type), c.names[t]) << "target " << t;
    }
  }
}

TEST(TypeNames, GlslBodiesAndOddTypes) {
  TGlslangPoolScope pool;
  // Glsl450 bodies are written with hlslFamily clear: GLSL names throughout.
  TTargetFlags body = TargetFlagsFor(TranslationTarget::Glsl450, false);
  body.hlslFamily = false;
  body.modelFour = false;
  SetTargetTypeWords(TranslationTarget::Glsl450);
  EXPECT_EQ(TypeNameText(body, glslang::TType(glslang::EbtFloat, glslang::EvqTemporary, 0, 4, 4)), "mat4");
  EXPECT_EQ(TypeNameText(body, glslang::TType(glslang::EbtInt, glslang::EvqTemporary, 3)), "ivec3");

  SetTargetTypeWords(TranslationTarget::Hlsl40);
  const TTargetFlags hlsl = TargetFlagsFor(TranslationTarget::Hlsl40, false);
  // Two columns by three rows: a matrix that is not square gets this placeholder instead of a type
  // name.
  EXPECT_EQ(TypeNameText(hlsl, glslang::TType(glslang::EbtFloat, glslang::EvqTemporary, 0, 2, 3)), "<unknown>");
  glslang::TSampler sampler;
  sampler.set(glslang::EbtFloat, glslang::EsdCube);
  EXPECT_EQ(TypeNameText(hlsl, glslang::TType(sampler)), "sampler2D") << "every sampler";
  glslang::TType readOnly(glslang::EbtFloat, glslang::EvqTemporary, 2);
  // The storage stays EvqTemporary; the readonly bit alone brings the "const " prefix.
  readOnly.getQualifier().readonly = true;
  EXPECT_EQ(TypeNameText(hlsl, readOnly), "const float2");
}

}  // namespace
