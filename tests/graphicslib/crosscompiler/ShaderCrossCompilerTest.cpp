// The cross-compiler driver: the compiler modules it finds, the layout
// records and declarations it writes, and the entries it returns, with our
// own compiler module and with fake Direct3D and PSSL modules registered in
// the process.
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "TranslationFixture.h"
#include "base/DynamicLibrary.h"
#include "graphicslib/crosscompiler/platform/D3DCompilerApi.h"
#include "graphicslib/crosscompiler/platform/PsslCompilerApi.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The name and float offset of every constant record of a layout (the part
// after the first "#"), samplers left out.
std::vector<std::pair<std::string, int>> ConstantRecords(const std::string& layout) {
  std::vector<std::pair<std::string, int>> records;
  size_t at = layout.find('#');
  if (at == std::string::npos) return records;
  ++at;
  const auto field = [&] {
    const size_t end = layout.find(';', at);
    std::string text = layout.substr(at, end - at);
    at = end == std::string::npos ? layout.size() : end + 1;
    return text;
  };
  while (at < layout.size() && layout[at] != '#') {
    const std::string name = field();
    const int offset = std::stoi(field());
    // A digit after the offset starts a code field.
    if (at < layout.size() && std::isdigit(static_cast<unsigned char>(layout[at]))) field();
    if (name.compare(0, 3, "_t_") != 0) records.emplace_back(name, offset);
  }
  return records;
}

// The byte offset of every member of the SPIR-V module's uniform block, by
// the names the layout records use: "a", "s.b", "w[1]", "s[1].b".
std::map<std::string, uint32_t> ReadBlockOffsets(const std::string& code) {
  constexpr uint32_t kMagic = 0x07230203;
  constexpr uint32_t kOpMemberName = 6, kOpTypeArray = 28, kOpTypeStruct = 30, kOpConstant = 43,
                     kOpDecorate = 71, kOpMemberDecorate = 72;
  constexpr uint32_t kBlock = 2, kArrayStride = 6, kOffset = 35;
  std::vector<uint32_t> words(code.size() / 4);
  if (!words.empty()) std::memcpy(words.data(), code.data(), words.size() * 4);
  if (words.size() < 5 || words[0] != kMagic) return {};
  std::map<uint32_t, std::vector<uint32_t>> structs;              // type: member types
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> arrays;       // type: element type, length id
  std::map<uint32_t, uint32_t> constants, strides;                // id: value; array type: stride
  std::map<std::pair<uint32_t, uint32_t>, std::string> names;     // (struct, member): name
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> memberOffsets;
  uint32_t block = 0;
  for (size_t at = 5; at < words.size();) {
    const uint32_t count = words[at] >> 16;
    const uint32_t opcode = words[at] & 0xFFFF;
    if (count == 0 || at + count > words.size()) return {};
    const uint32_t* op = &words[at + 1];
    if (opcode == kOpMemberName && count >= 4) {
      const char* text = reinterpret_cast<const char*>(op + 2);
      names[{op[0], op[1]}] = std::string(text, strnlen(text, (count - 3) * 4));
    }
    if (opcode == kOpTypeStruct) structs[op[0]] = std::vector<uint32_t>(op + 1, op + count - 1);
    if (opcode == kOpTypeArray && count == 4) arrays[op[0]] = {op[1], op[2]};
    if (opcode == kOpConstant && count == 4) constants[op[1]] = op[2];
    if (opcode == kOpDecorate && count >= 3 && op[1] == kBlock) block = op[0];
    if (opcode == kOpDecorate && count >= 4 && op[1] == kArrayStride) strides[op[0]] = op[2];
    if (opcode == kOpMemberDecorate && count >= 5 && op[2] == kOffset) memberOffsets[{op[0], op[1]}] = op[3];
    at += count;
  }
  std::map<std::string, uint32_t> offsets;
  const std::function<void(uint32_t, const std::string&, uint32_t)> walk = [&](uint32_t type, const std::string& name,
                                                                               uint32_t base) {
    if (const auto array = arrays.find(type); array != arrays.end()) {
      const uint32_t element = array->second.first;
      // An array of structures gives records per element; any other array
      // one per element too.
      for (uint32_t j = 0; j < constants[array->second.second]; ++j) {
        walk(element, name + "[" + std::to_string(j) + "]", base + j * strides[type]);
      }
      return;
    }
    if (const auto members = structs.find(type); members != structs.end()) {
      for (uint32_t m = 0; m < members->second.size(); ++m) {
        const std::string member = names[{type, m}];
        walk(members->second[m], name.empty() ? member : name + "." + member, base + memberOffsets[{type, m}]);
      }
      return;
    }
    offsets[name] = base;
  };
  if (block != 0) walk(block, "", 0);
  return offsets;
}

const char* const kPositionAndColor =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "varying vec4 v_color;\n"
    "void main() { v_color = a_color / 255.0; gl_Position = a_position; }\n";

const char* const kFourUniforms =
    "uniform float a;\nuniform vec2 b;\nuniform vec3 c;\nuniform vec4 d;\n"
    "attribute vec4 position;\n"
    "void main() { gl_Position = position * a + vec4(b, 0.0, 0.0) + vec4(c, 0.0) + d; }\n";

const char* const kTexturedFragment =
    "uniform sampler2D tex;\nuniform vec4 color;\nuniform sampler2D mask;\nvarying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(tex, uv) * texture2D(mask, uv).a * color; }\n";

class CrossCompilerDriver : public TranslationTest {};

// [SECTION] Layout records and declarations

TEST_F(CrossCompilerDriver, InputRecordsAndInputStructure) {
  const std::string entry =
      Vertex(kPositionAndColor, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const TParsedEntry parsed = ParseEntry(entry);
  ASSERT_TRUE(parsed.ok) << entry << m_sink.info.c_str();
  EXPECT_EQ(parsed.tag, "hlsl4");
  EXPECT_EQ(parsed.stage, "vs");
  EXPECT_EQ(parsed.layout, "a_position;4;4;POSITION;a_color;4;1;COLOR;##size;0;");
  // The entry holds the compiled code; the sink the text it came from.
  const std::string text = m_sink.debug.c_str();
  EXPECT_TRUE(Contains(text, "  float4 a_position : POSITION;\n  uint4 a_color : COLOR;\n"));
  EXPECT_TRUE(Contains(text, "//float4 a_positionPOSITION\n//float4 a_colorCOLOR\n"));

  const TParsedEntry glsl = ParseEntry(
      Vertex(kPositionAndColor, TranslationTarget::GlslEs100, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(glsl.ok);
  EXPECT_EQ(glsl.tag, "glsl");
  EXPECT_EQ(glsl.layout, "a_position;4;4;POSITION;a_color;4;4;COLOR;") << "floats everywhere, no constants part";
  EXPECT_TRUE(Contains(glsl.payload, "attribute vec4 a_position;\nattribute vec4 a_color;\nvarying vec4 v_color;\n"));
}

TEST_F(CrossCompilerDriver, FragmentLayoutHasNoInputs) {
  for (TranslationTarget target : {TranslationTarget::Hlsl40, TranslationTarget::Hlsl30}) {
    const TParsedEntry parsed =
        ParseEntry(Fragment(kTexturedFragment, target, TTranslateFlags::Tree | TTranslateFlags::Compile));
    ASSERT_TRUE(parsed.ok) << m_sink.info.c_str();
    EXPECT_EQ(parsed.stage, "ps");
    EXPECT_EQ(parsed.layout, "#_t_tex;0;5;color;0;4;_t_mask;1;5;#size;4;");
  }
  const TParsedEntry glsl = ParseEntry(
      Fragment(kTexturedFragment, TranslationTarget::GlslEs100, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(glsl.ok);
  EXPECT_EQ(glsl.layout, "");
}

TEST_F(CrossCompilerDriver, ConstantOffsetsAndRegisters) {
  const TParsedEntry four =
      ParseEntry(Vertex(kFourUniforms, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(four.ok) << m_sink.info.c_str();
  // b fits behind a in the first register; c does not fit into the float left.
  EXPECT_EQ(four.layout, "position;4;4;POSITION;#a;0;1;b;1;2;c;4;3;d;8;4;#size;12;");
  const std::string fourText = m_sink.debug.c_str();
  EXPECT_TRUE(Contains(fourText, "//size 12\n"));
  EXPECT_TRUE(Contains(fourText, "cbuffer constants\n{\n  float a;\n  float2 b;\n  float3 c;\n  float4 d;\n}\n"));

  const TParsedEntry three =
      ParseEntry(Vertex(kFourUniforms, TranslationTarget::Hlsl30, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(three.ok) << m_sink.info.c_str();
  EXPECT_EQ(three.layout, "position;4;4;POSITION;#a;0;1;b;4;2;c;8;3;d;12;4;#size;16;");
  EXPECT_TRUE(Contains(m_sink.debug.c_str(),
                       "float a : register(c0);\nfloat2 b : register(c1);\nfloat3 c : register(c2);\n"
                       "float4 d : register(c3);\n"));
}

TEST_F(CrossCompilerDriver, ConstantAlignmentCases) {
  struct TCase {
    const char* uniforms;
    const char* hlsl40;
    const char* hlsl30;
  };
  const TCase cases[] = {
      // A float at offset 3 followed by a vec2 moves the vec2 to 4.
      {"uniform vec3 a; uniform float b; uniform vec2 c;", "#a;0;3;b;3;1;c;4;2;#size;6;",
       "#a;0;3;b;4;1;c;8;2;#size;10;"},
      // Arrays: every element on a register, no code field. On HLSL 4.0 the
      // last element is not padded: w ends at 9 and a scalar or a vector
      // that fits packs behind it; HLSL 3.0 gives each a register.
      {"uniform float w[3];", "#w[0];0;w[1];4;w[2];8;#size;9;", "#w[0];0;w[1];4;w[2];8;#size;9;"},
      {"uniform float w[3]; uniform float z;", "#w[0];0;w[1];4;w[2];8;z;9;1;#size;10;",
       "#w[0];0;w[1];4;w[2];8;z;12;1;#size;13;"},
      {"uniform float w[3]; uniform vec2 v;", "#w[0];0;w[1];4;w[2];8;v;9;2;#size;11;",
       "#w[0];0;w[1];4;w[2];8;v;12;2;#size;14;"},
      {"uniform vec2 w[2]; uniform vec3 v;", "#w[0];0;w[1];4;v;8;3;#size;11;", "#w[0];0;w[1];4;v;8;3;#size;11;"},
      // Matrices and int vectors have code 0, an int scalar 6. A 3x3
      // matrix takes three registers, the last one three floats on HLSL
      // 4.0 (11 floats), whole on HLSL 3.0.
      {"uniform float f; uniform mat4 m; uniform ivec2 iv; uniform int i; uniform mat3 n;",
       "#f;0;1;m;4;0;iv;20;0;i;22;6;n;24;0;#size;35;", "#f;0;1;m;4;0;iv;20;0;i;24;6;n;28;0;#size;37;"},
      {"uniform mat3 n; uniform float f;", "#n;0;0;f;11;1;#size;12;", "#n;0;0;f;12;1;#size;13;"},
  };
  for (const TCase& c : cases) {
    const std::string source = std::string(c.uniforms) + "\nvoid main() { gl_Position = vec4(0.0); }\n";
    for (TranslationTarget target : {TranslationTarget::Hlsl40, TranslationTarget::Hlsl30}) {
      const std::string entry = Vertex(source, target, TTranslateFlags::Tree | TTranslateFlags::Compile);
      const TParsedEntry parsed = ParseEntry(entry);
      ASSERT_TRUE(parsed.ok) << c.uniforms << m_sink.info.c_str();
      EXPECT_EQ(parsed.layout, target == TranslationTarget::Hlsl40 ? c.hlsl40 : c.hlsl30) << c.uniforms;
    }
  }
  // On HLSL 3.0 an array takes one register per element.
  const std::string text = Vertex("uniform float w[3]; uniform float z;\nvoid main() { gl_Position = vec4(w[1]); }",
                                  TranslationTarget::Hlsl30);
  EXPECT_TRUE(Contains(text, "float w[3] : register(c0);\nfloat z : register(c3);\n")) << text;
}

// A large array on HLSL 4.0: 255 whole registers and the last element's
// four bytes, 4084 bytes in all; the text's size line rounds it up to a
// whole register.
TEST_F(CrossCompilerDriver, ALargeArrayEndsBehindItsLastElement) {
  const std::string entry = Vertex("#version 130\nuniform uint A[256];\nvoid main() { gl_Position = vec4(float(A[7])); }",
                                   TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const TParsedEntry parsed = ParseEntry(entry);
  ASSERT_TRUE(parsed.ok) << m_sink.info.c_str() << m_sink.debug.c_str();
  EXPECT_TRUE(Contains(parsed.layout, "#A[0];0;A[1];4;A[2];8;")) << parsed.layout;
  EXPECT_TRUE(Contains(parsed.layout, "A[254];1016;A[255];1020;#size;1021;")) << parsed.layout;
  EXPECT_TRUE(Contains(m_sink.debug.c_str(), "//size 1024\n"));
}

// Where constants after matrices, structures and arrays start on HLSL 4.0,
// as the Direct3D compiler packs a cbuffer (bytes / 4): every array element
// and every matrix column starts a register, the last one unpadded; a
// structure starts and ends on a register; a scalar or vector packs into
// the rest of a register where it fits. Each text's cbuffer compiles.
// Where glslang's HLSL offsets (our compiler module, glslangValidator
// --hlsl-offsets) lay the same declarations out alike, scalars, vectors
// and structures, the offsets in the code our compiler module made from the
// text are checked too. For arrays and matrices glslang is no reference: it
// pads the last element and column (float w[3] or a float3x3, then a
// float: 48), where the Direct3D compiler does not.
TEST_F(CrossCompilerDriver, ConstantsStartWhereHlslPacksThem) {
  struct TCase {
    const char* declarations;
    const char* use;  // a vec4 expression that keeps every uniform alive
    const char* layout;
    bool glslangAgrees;
  };
  const TCase cases[] = {
      // float a; float2 b; float3 c; float4 d: 0, 4, 16, 32.
      {"uniform float a; uniform vec2 b; uniform vec3 c; uniform vec4 d;", "vec4(a) + vec4(b, c.xy) + d",
       "#a;0;1;b;1;2;c;4;3;d;8;4;#size;12;", true},
      // float3 a; float b; float2 c: 0, 12, 16.
      {"uniform vec3 a; uniform float b; uniform vec2 c;", "vec4(a, b) + c.xyxy", "#a;0;3;b;3;1;c;4;2;#size;6;", true},
      // float3x3 m; float f; float2 g: 0, 44 (behind the third column), 48.
      {"uniform mat3 m; uniform float f; uniform vec2 g;", "vec4(m * vec3(f), g.x)", "#m;0;0;f;11;1;g;12;2;#size;14;",
       false},
      // float2x2 m; float a: 0, 24.
      {"uniform mat2 m; uniform float a;", "vec4(m * vec2(a), 0.0, 1.0)", "#m;0;0;a;6;1;#size;7;", false},
      // float4x4 m; float a: 0, 64.
      {"uniform mat4 m; uniform float a;", "m * vec4(a)", "#m;0;0;a;16;1;#size;17;", true},
      // float3x3 m[2]; float a: 0, 48 (each element on a register), 92.
      {"uniform mat3 m[2]; uniform float a;", "vec4(m[1] * vec3(a), 1.0)", "#m[0];0;m[1];12;a;23;1;#size;24;",
       false},
      // float w[3]; float3 v: 0, 16, 32; v 36, in the rest of w[2]'s register.
      {"uniform float w[3]; uniform vec3 v;", "vec4(v * w[0], w[1] + w[2])", "#w[0];0;w[1];4;w[2];8;v;9;3;#size;12;",
       false},
      // float4 v[2]; float f: 0, 16; 32.
      {"uniform vec4 v[2]; uniform float f;", "v[0] + v[1] * f", "#v[0];0;v[1];4;f;8;1;#size;9;", true},
      // struct S {float2 a; float b;} s; float f: a 0, b 8, f 16.
      {"struct S { vec2 a; float b; };\nuniform S s; uniform float f;", "vec4(s.a, s.b, f)",
       "#s.a;0;0;s.b;2;0;f;4;1;#size;5;", true},
      // float a0; struct S {float3 p; float q; float2 r;} s; float a1: 0; s at 16 (p 0, q 12, r 16); a1 48.
      {"struct S { vec3 p; float q; vec2 r; };\nuniform float a0; uniform S s; uniform float a1;",
       "vec4(s.p * s.q, s.r.x + a0 + a1)", "#a0;0;1;s.p;4;0;s.q;7;0;s.r;8;0;a1;12;1;#size;13;", true},
      // struct T {float a; float3x3 m; float b;} t; float c: a 0, m 16, b 60; c 64.
      {"struct T { float a; mat3 m; float b; };\nuniform T t; uniform float c;", "vec4(t.m * vec3(t.a), t.b + c)",
       "#t.a;0;0;t.m;4;0;t.b;15;0;c;16;1;#size;17;", false},
      // struct U {float a[2]; float b;} u; float c: a 0 (a[1] 16), b 20; c 32.
      {"struct U { float a[2]; float b; };\nuniform U u; uniform float c;", "vec4(u.a[0], u.a[1], u.b, c)",
       "#u.a;0;0;u.b;5;0;c;8;1;#size;9;", false},
      // float a; int i1; int2 i2; bool bb; float3 v3; float a5: 0, 4, 8, 16, 20, 32.
      {"uniform float a; uniform int i1; uniform ivec2 i2; uniform bool bb; uniform vec3 v3; uniform float a5;",
       "vec4(v3 * a, float(i1 + i2.x) + (bb ? a5 : 0.0))", "#a;0;1;i1;1;6;i2;2;0;bb;4;0;v3;5;3;a5;8;1;#size;9;",
       true},
  };
  for (const TCase& c : cases) {
    const std::string source = std::string(c.declarations) + "\nvoid main() { gl_FragColor = " + c.use + "; }\n";
    const std::string entry =
        Fragment(source, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
    const TParsedEntry parsed = ParseEntry(entry);
    ASSERT_TRUE(parsed.ok) << c.declarations << "\n" << m_sink.info.c_str() << m_sink.debug.c_str();
    EXPECT_EQ(parsed.layout, c.layout) << c.declarations;
    if (!c.glslangAgrees) continue;
    // The payload is glslang's SPIR-V with HLSL offsets: each record's
    // offset is the byte offset of its member there.
    const std::map<std::string, uint32_t> offsets = ReadBlockOffsets(parsed.payload);
    ASSERT_FALSE(offsets.empty()) << c.declarations;
    for (const auto& [name, floats] : ConstantRecords(parsed.layout)) {
      const auto found = offsets.find(name);
      ASSERT_NE(found, offsets.end()) << c.declarations << ": " << name;
      EXPECT_EQ(found->second, uint32_t(floats) * 4) << c.declarations << ": " << name;
    }
  }
}

TEST_F(CrossCompilerDriver, SamplersGetTextureRecordsAndRegisterPairs) {
  const std::string text = Fragment(kTexturedFragment, TranslationTarget::Hlsl40);
  EXPECT_TRUE(Contains(text,
                       "SamplerState tex_samp : register(s0);\nTexture2D tex : register(t0);\n"
                       "SamplerState mask_samp : register(s1);\nTexture2D mask : register(t1);\n"))
      << text;
  EXPECT_TRUE(Contains(Fragment(kTexturedFragment, TranslationTarget::Hlsl30),
                       "sampler tex : register(s0);\nsampler mask : register(s1);\n"));
  EXPECT_TRUE(Contains(Fragment(kTexturedFragment, TranslationTarget::Glsl450),
                       "layout (binding = 2) uniform sampler2D tex;\nlayout (binding = 3) uniform sampler2D mask;\n"));
  EXPECT_TRUE(Contains(Fragment(kTexturedFragment, TranslationTarget::GlslEs100),
                       "uniform sampler2D tex;\nuniform vec4 color;\nuniform sampler2D mask;\n"));
}

TEST_F(CrossCompilerDriver, StructureUniforms) {
  const char* source =
      "struct Light { int type; vec3 position; float cutoff; };\n"
      "uniform float count;\nuniform Light lights[2];\nuniform Light sun;\n"
      "varying vec2 uv;\n"
      "void main() { gl_FragColor = vec4(lights[1].position * sun.cutoff, count); }\n";
  const std::string entry =
      Fragment(source, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const TParsedEntry parsed = ParseEntry(entry);
  ASSERT_TRUE(parsed.ok) << entry << m_sink.info.c_str();
  EXPECT_EQ(parsed.layout,
            "#count;0;1;"
            "lights[0].type;4;0;lights[0].position;5;0;lights[0].cutoff;8;0;"
            "lights[1].type;12;0;lights[1].position;13;0;lights[1].cutoff;16;0;"
            "sun.type;20;0;sun.position;21;0;sun.cutoff;24;0;#size;28;");
  // One definition for the type, before the constant block.
  const std::string text = m_sink.debug.c_str();
  const size_t definition = text.find("struct Light\n{\n  int type;\n  float3 position;\n  float cutoff;\n};\n");
  ASSERT_NE(definition, std::string::npos) << text;
  EXPECT_EQ(text.find("struct Light", definition + 1), std::string::npos);
  EXPECT_LT(definition, text.find("cbuffer constants"));
  EXPECT_TRUE(Contains(text, "  Light lights[2];\n  Light sun;\n"));
}

TEST_F(CrossCompilerDriver, Glsl450BlocksAndLocations) {
  const std::string vertex = Vertex(kPositionAndColor, TranslationTarget::Glsl450);
  EXPECT_TRUE(Contains(vertex, "layout (binding = 0) uniform buf {\n  int empty;\n} ubuf;\n")) << vertex;
  EXPECT_TRUE(Contains(vertex,
                       "layout (location = 0) in vec4 a_position;\nlayout (location = 1) in vec4 a_color;\n"
                       "layout (location = 0) out vec4 v_color;\n"));
  const std::string fragment = Fragment(kTexturedFragment, TranslationTarget::Glsl450);
  EXPECT_TRUE(Contains(fragment, "layout (binding = 1) uniform buf {\n  vec4 color;\n} ubuf;\n")) << fragment;
  EXPECT_TRUE(Contains(fragment, "layout (location = 0) in vec2 uv;\nlayout (location = 0) out vec4 uFragColor;\n"));
}

TEST_F(CrossCompilerDriver, HeadersPerTarget) {
  const char* const headers[] = {
      "//gl_100\n#ifdef GL_ES\nprecision mediump float;\nprecision lowp int;\n#endif\n",
      "//hlsl_3_0\n//Input Layout:\n",
      "//hlsl_4_0\n//Input Layout:\n",
      "//pssl\n//Input Layout:\n",
      "//metal\n#include <metal_stdlib>\n#include <metal_common>\nusing namespace metal;\n\n//Input Layout:\n",
      "//spirv\n#version 450\n//Input Layout:\n",
  };
  for (TranslationTarget target : kAllTargets) {
    const std::string text = Vertex(kPositionAndColor, target);
    EXPECT_EQ(text.rfind(headers[static_cast<int>(target)], 0), 0u) << text;
  }
  const std::string extension = Fragment(
      "#version 100\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\n"
      "varying vec2 uv;\nvoid main() { gl_FragColor = vec4(uv, 0.0, 1.0); }\n",
      TranslationTarget::GlslEs100);
  EXPECT_TRUE(Contains(extension, "#endif\n#extension GL_OES_standard_derivatives : enable\n")) << extension;
}

TEST_F(CrossCompilerDriver, PixelInputStructureCarriesThePosition) {
  const char* source = "varying vec2 uv;\nvarying vec2 pos;\nvoid main() { gl_FragColor = vec4(uv, pos); }\n";
  EXPECT_TRUE(Contains(Fragment(source, TranslationTarget::Hlsl40),
                       "\nstruct PS_INPUT\n{\n  float4 Position : SV_POSITION;\n  float2 uv : TEXCOORD;\n"
                       "  float2 pos : POSITION1;\n};\n"));
  EXPECT_TRUE(Contains(Fragment(source, TranslationTarget::Pssl),
                       "  float4 Position : S_POSITION;\n  float2 uv : TEXCOORD0;\n  float2 pos : S_POSITION;\n"));
  EXPECT_TRUE(Contains(Fragment(source, TranslationTarget::Metal), "  float4 Position ;\n  float2 uv;\n"));
}

// [SECTION] Results and entries

TEST_F(CrossCompilerDriver, WithoutCompileTheTextHasNoTag) {
  const std::string text = Vertex(kPositionAndColor, TranslationTarget::Hlsl40);
  EXPECT_EQ(text.rfind("//hlsl_4_0\n", 0), 0u);
  EXPECT_EQ(text, m_sink.debug.c_str()) << "the debug text keeps the translated source";
}

TEST_F(CrossCompilerDriver, CompiledEntryCountsTheLineFeed) {
  const std::string entry =
      Vertex(kPositionAndColor, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const std::string layout = "a_position;4;4;POSITION;a_color;4;1;COLOR;##size;0;";
  // Our compiler module's code is SPIR-V words; the entry adds a line feed.
  const std::string head = "hlsl4;vs;" + std::to_string(layout.size()) + ";" + layout;
  ASSERT_EQ(entry.rfind(head, 0), 0u) << entry;
  const size_t semicolon = entry.find(';', head.size());
  ASSERT_NE(semicolon, std::string::npos);
  const std::string code = entry.substr(semicolon + 1);
  EXPECT_EQ(std::stoul(entry.substr(head.size(), semicolon - head.size())), code.size());
  ASSERT_GE(code.size(), 21u);
  EXPECT_EQ(code.size() % 4, 1u);
  EXPECT_EQ(code.back(), '\n');
  EXPECT_EQ(code.compare(0, 4, std::string("\x03\x02\x23\x07", 4)), 0) << "the SPIR-V magic, little-endian";

  // Text entries add no line feed.
  const std::string metal =
      Vertex(kPositionAndColor, TranslationTarget::Metal, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const TParsedEntry parsed = ParseEntry(metal);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.tag, "metal");
  EXPECT_EQ(parsed.payload, m_sink.debug.c_str());
  const TParsedEntry glsl = ParseEntry(
      Vertex(kPositionAndColor, TranslationTarget::Glsl450, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(glsl.ok);
  EXPECT_EQ(glsl.tag, "glsl");
  EXPECT_EQ(glsl.payload.rfind("//spirv\n", 0), 0u);
}

TEST_F(CrossCompilerDriver, CompileErrorGivesEmptyResultAndTheMessage) {
  // gl_FragCoord becomes vPos, which no HLSL declaration provides.
  testing::internal::CaptureStdout();
  const std::string entry = Fragment("void main() { gl_FragColor = gl_FragCoord; }\n", TranslationTarget::Hlsl40,
                                     TTranslateFlags::Tree | TTranslateFlags::Compile);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(entry, "");
  const std::string info = m_sink.info.c_str();
  EXPECT_TRUE(Contains(info, "vPos")) << info;
  EXPECT_TRUE(Contains(m_sink.debug.c_str(), info)) << "the message follows the source in the debug text";
  EXPECT_TRUE(Contains(out, info));
}

TEST_F(CrossCompilerDriver, NoTreeMeansOnlyTheSummary) {
  TLinkedStages stages("#extension GL_ARB_shader_texture_lod : enable\nvoid main() { gl_Position = vec4(1.0); }\n",
                       "");
  ASSERT_TRUE(stages.Ok()) << stages.Log();
  EXPECT_EQ(
      OutputTranslatedShader(*stages.Stage(EShLangVertex), m_sink, TranslationTarget::Hlsl40, TTranslateFlags::Compile),
      "");
  EXPECT_EQ(std::string(m_sink.debug.c_str()), "Shader version: 110\nRequested GL_ARB_shader_texture_lod\n");
}

TEST_F(CrossCompilerDriver, UnknownTargetIsRefused) {
  TLinkedStages stages(kPositionAndColor, "");
  ASSERT_TRUE(stages.Ok());
  TLogCapture log;
  for (int index : {-1, 6, 42}) {
    EXPECT_EQ(OutputTranslatedShader(*stages.Stage(EShLangVertex), m_sink, static_cast<TranslationTarget>(index),
                                     TTranslateFlags::Tree | TTranslateFlags::Compile),
              "");
  }
  EXPECT_EQ(log.Count("Shader translation: unknown target"), 3);
  EXPECT_TRUE(log.Contains("unknown target 42"));
  EXPECT_EQ(std::string(m_sink.debug.c_str()), "");
}

TEST_F(CrossCompilerDriver, TranslationsAreRepeatable) {
  TLinkedStages stages(kFourUniforms, "");
  ASSERT_TRUE(stages.Ok());
  for (TranslationTarget target : kAllTargets) {
    TShaderInfoSink first;
    TShaderInfoSink second;
    const std::string a = OutputTranslatedShader(*stages.Stage(EShLangVertex), first, target, TTranslateFlags::Tree);
    const std::string b = OutputTranslatedShader(*stages.Stage(EShLangVertex), second, target, TTranslateFlags::Tree);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}

// [SECTION] Finding the compiler modules

TEST_F(CrossCompilerDriver, WithoutACompilerModuleNothingIsTranslated) {
  UnregisterD3DCompilerModule();
  TLinkedStages stages(kPositionAndColor, "");
  ASSERT_TRUE(stages.Ok());
  for (TranslationTarget target : kAllTargets) {
    for (TTranslateFlags flags : {TTranslateFlags::Tree, TTranslateFlags::Tree | TTranslateFlags::Compile}) {
      TShaderInfoSink sink;
      testing::internal::CaptureStdout();
      const std::string result = OutputTranslatedShader(*stages.Stage(EShLangVertex), sink, target, flags);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(result, "");
      EXPECT_TRUE(Contains(out, "No D3D compiler module found - aborting!\n")) << out;
      EXPECT_EQ(std::string(sink.debug.c_str()), "") << "nothing is written to the sink";
      EXPECT_EQ(std::string(sink.info.c_str()), "");
    }
  }

  // A module without D3DCompile is no better.
  RegisterInProcessLibrary(kD3DCompilerModuleName, {});
  testing::internal::CaptureStdout();
  EXPECT_EQ(
      OutputTranslatedShader(*stages.Stage(EShLangVertex), m_sink, TranslationTarget::GlslEs100, TTranslateFlags::Tree),
      "");
  EXPECT_TRUE(Contains(testing::internal::GetCapturedStdout(), "No D3DCompile function found - aborting!\n"));
}

// A stand-in for an already loaded "D3DCompiler_43.dll" that records its call.
struct TRecordedCompile {
  std::string source;
  std::string sourceName;
  std::string entryPoint;
  std::string profile;
  uint32_t flags1 = 0;
  uint32_t flags2 = 0;
  bool definesOrInclude = false;
  uint32_t disassemblyFlags = 0;
  std::string disassemblyComment;
};
TRecordedCompile g_recorded;

class TFakeBlob final : public TD3DBlob {
 public:
  explicit TFakeBlob(std::string bytes) : m_bytes(std::move(bytes)) {}
  void* GetBufferPointer() override { return m_bytes.data(); }
  size_t GetBufferSize() override { return m_bytes.size(); }
  uint32_t Release() override {
    delete this;
    return 0;
  }

 private:
  std::string m_bytes;
};

TD3DResult FakeCompile(const void* source, size_t size, const char* sourceName, const void* defines, void* include,
                       const char* entryPoint, const char* profile, uint32_t flags1, uint32_t flags2, TD3DBlob** code,
                       TD3DBlob** errors) {
  g_recorded.source.assign(static_cast<const char*>(source), size);
  g_recorded.sourceName = sourceName;
  g_recorded.entryPoint = entryPoint;
  g_recorded.profile = profile;
  g_recorded.flags1 = flags1;
  g_recorded.flags2 = flags2;
  g_recorded.definesOrInclude = defines != nullptr || include != nullptr;
  *code = new TFakeBlob(std::string("\0BIN\n", 5));
  // A warning that a successful compile drops.
  *errors = new TFakeBlob("warning X1: unused");
  return kD3DOk;
}

TD3DResult FakeDisassemble(const void* code, size_t size, uint32_t flags, const char* comments, TD3DBlob** listing) {
  g_recorded.disassemblyFlags = flags;
  g_recorded.disassemblyComment = comments;
  *listing = new TFakeBlob("listing of " + std::to_string(size) + " bytes" + (code ? "" : " (none)"));
  return kD3DOk;
}

class TRegisteredModule {
 public:
  TRegisteredModule(const WString& name, const std::vector<TInProcessSymbol>& symbols) : m_name(name) {
    RegisterInProcessLibrary(name, symbols);
  }
  ~TRegisteredModule() { UnregisterInProcessLibrary(m_name); }

 private:
  WString m_name;
};

TEST_F(CrossCompilerDriver, AnAlreadyLoadedOlderCompilerComesFirst) {
  TRegisteredModule old(u"D3DCompiler_43.dll", {{u"D3DCompile", reinterpret_cast<TLibraryFunction>(&FakeCompile)},
                                                {u"D3DDisassemble", reinterpret_cast<TLibraryFunction>(&FakeDisassemble)}});
  const char* source = "varying vec2 position;\nvoid main() { gl_FragColor = vec4(position.x, position.y, 0.0, 1.0); }\n";
  g_recorded = TRecordedCompile();
  const std::string entry =
      Fragment(source, TranslationTarget::Hlsl30, TTranslateFlags::Tree | TTranslateFlags::Compile);
  EXPECT_EQ(entry, std::string("hlsl3;ps;9;##size;0;6;\0BIN\n\n", 28));
  EXPECT_EQ(g_recorded.sourceName, "shader(tmp)");
  EXPECT_EQ(g_recorded.entryPoint, "main");
  EXPECT_EQ(g_recorded.profile, "ps_3_0");
  EXPECT_EQ(g_recorded.flags1, 0x8800u);
  EXPECT_EQ(g_recorded.flags2, 0u);
  EXPECT_FALSE(g_recorded.definesOrInclude);
  EXPECT_EQ(g_recorded.disassemblyFlags, 3u);
  EXPECT_EQ(g_recorded.disassemblyComment, "");
  EXPECT_EQ(m_sink.disassembly, "listing of 5 bytes");
  EXPECT_EQ(std::string(m_sink.info.c_str()), "") << "warnings of a successful compile are dropped";
  // HLSL 3.0 pixel positions are moved by half a pixel in what is compiled only.
  EXPECT_TRUE(Contains(g_recorded.source, "float4((input.position.x - 0.5), (input.position.y - 0.5), 0.000000"))
      << g_recorded.source;
  EXPECT_TRUE(Contains(m_sink.debug.c_str(), "float4(input.position.x, input.position.y, 0.000000"));

  Vertex(kPositionAndColor, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  EXPECT_EQ(g_recorded.profile, "vs_4_0");
  EXPECT_FALSE(Contains(g_recorded.source, "- 0.5"));
  Fragment(kTexturedFragment, TranslationTarget::Hlsl40, TTranslateFlags::Tree | TTranslateFlags::Compile);
  EXPECT_EQ(g_recorded.profile, "ps_4_0");
  Vertex(kPositionAndColor, TranslationTarget::Hlsl30, TTranslateFlags::Tree | TTranslateFlags::Compile);
  EXPECT_EQ(g_recorded.profile, "vs_3_0");
}

// [SECTION] The PSSL compiler library

struct TPsslRecord {
  uint32_t optionsVersion = 0;
  int32_t callbackDefaults = -1;
  std::string mainName;
  int32_t profile = -1;
  std::string served;
  bool otherNameRefused = false;
  int64_t accessed = 0;
  int64_t modified = 0;
  int32_t timesResult = 0;
  int destroyed = 0;
};
TPsslRecord g_pssl;
enum class TPsslAnswer { kProgram, kDiagnostics, kNothing };
TPsslAnswer g_psslAnswer = TPsslAnswer::kProgram;

uint32_t FakeInitializeOptions(TPsslOptions* options, uint32_t version) {
  *options = TPsslOptions();
  options->optionsVersion = version;
  g_pssl.optionsVersion = version;
  return 0;
}

uint32_t FakeInitializeCallbackList(TPsslCallbackList* callbacks, int32_t defaults) {
  *callbacks = TPsslCallbackList();
  g_pssl.callbackDefaults = defaults;
  return 0;
}

const TPsslOutput* FakeRun(const TPsslOptions* options, const TPsslCallbackList* callbacks) {
  static const uint8_t kProgram[] = {'P', 'S', '4', 0, 'X'};
  static const TPsslSourceLocation kLine{nullptr, 7, 3};
  static const TPsslDiagnostic kDiagnostics[] = {{kPsslLevelError, &kLine, "undeclared identifier"},
                                                 {1, nullptr, "implicit truncation"}};
  g_pssl.mainName = options->mainSourceFile;
  g_pssl.profile = options->targetProfile;
  const TPsslSourceFile* file = callbacks->openFile(options->mainSourceFile, nullptr, options, callbacks->user, nullptr);
  if (file) {
    g_pssl.served.assign(file->text, file->size);
    g_pssl.timesResult = callbacks->fileTimes(file, options, callbacks->user, &g_pssl.accessed, &g_pssl.modified);
    callbacks->releaseFile(file, options, callbacks->user);
  }
  g_pssl.otherNameRefused = callbacks->openFile("mainx", nullptr, options, callbacks->user, nullptr) == nullptr;
  auto* output = new TPsslOutput;
  if (g_psslAnswer == TPsslAnswer::kProgram) {
    output->programData = kProgram;
    output->programSize = sizeof kProgram;
  } else if (g_psslAnswer == TPsslAnswer::kDiagnostics) {
    output->diagnosticCount = 2;
    output->diagnostics = kDiagnostics;
  }
  return output;
}

uint32_t FakeDestroyOutput(const TPsslOutput* output) {
  ++g_pssl.destroyed;
  delete output;
  return 0;
}

class PsslSite : public TranslationTest {
 protected:
  PsslSite()
      : m_module(kPsslCompilerLibrary,
                 {{kPsslRunName, reinterpret_cast<TLibraryFunction>(&FakeRun)},
                  {kPsslDestroyOutputName, reinterpret_cast<TLibraryFunction>(&FakeDestroyOutput)},
                  {kPsslInitializeOptionsName, reinterpret_cast<TLibraryFunction>(&FakeInitializeOptions)},
                  {kPsslInitializeCallbackListName, reinterpret_cast<TLibraryFunction>(&FakeInitializeCallbackList)}}) {
    g_pssl = TPsslRecord();
    g_psslAnswer = TPsslAnswer::kProgram;
  }
  TRegisteredModule m_module;
};

TEST_F(PsslSite, CompilesThroughTheLibrary) {
  const std::string entry =
      Vertex(kPositionAndColor, TranslationTarget::Pssl, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const std::string layout = "a_position;4;4;S_POSITION;a_color;4;1;COLOR;##size;0;";
  EXPECT_EQ(entry, "pssl;vs;" + std::to_string(layout.size()) + ";" + layout + "6;" + std::string("PS4\0X\n", 6));
  EXPECT_EQ(g_pssl.optionsVersion, 23u);
  EXPECT_EQ(g_pssl.callbackDefaults, 0);
  EXPECT_EQ(g_pssl.mainName, "main");
  EXPECT_EQ(g_pssl.profile, 0);
  EXPECT_EQ(g_pssl.served, m_sink.debug.c_str()) << "the open callback serves the translated text as main";
  EXPECT_EQ(g_pssl.served.rfind("//pssl\n", 0), 0u);
  EXPECT_TRUE(g_pssl.otherNameRefused);
  EXPECT_EQ(g_pssl.timesResult, 1);
  EXPECT_EQ(g_pssl.accessed, 100000000);
  EXPECT_EQ(g_pssl.modified, 100000000);
  EXPECT_EQ(g_pssl.destroyed, 1);

  Fragment(kTexturedFragment, TranslationTarget::Pssl, TTranslateFlags::Tree | TTranslateFlags::Compile);
  EXPECT_EQ(g_pssl.profile, 4);

  // Neither program nor diagnostics: an entry with an empty program.
  g_psslAnswer = TPsslAnswer::kNothing;
  const TParsedEntry empty =
      ParseEntry(Vertex(kPositionAndColor, TranslationTarget::Pssl, TTranslateFlags::Tree | TTranslateFlags::Compile));
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.payload, "\n");
}

TEST_F(PsslSite, DiagnosticsFailTheCompile) {
  g_psslAnswer = TPsslAnswer::kDiagnostics;
  testing::internal::CaptureStdout();
  const std::string entry =
      Vertex(kPositionAndColor, TranslationTarget::Pssl, TTranslateFlags::Tree | TTranslateFlags::Compile);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(entry, "");
  const std::string debug = m_sink.debug.c_str();
  EXPECT_TRUE(Contains(debug, "}\n7 Error: undeclared identifier\n Warning: implicit truncation\n")) << debug;
  EXPECT_TRUE(Contains(out, "7 Error: undeclared identifier\n Warning: implicit truncation\n")) << out;
  EXPECT_TRUE(Contains(m_sink.info.c_str(), "undeclared identifier"));
  EXPECT_TRUE(Contains(m_sink.info.c_str(), "implicit truncation"));
  EXPECT_EQ(g_pssl.destroyed, 1);
}

TEST_F(TranslationTest, PsslWithoutTheLibraryGoesToTheHlslCompiler) {
  // The PSSL text is no HLSL: our HLSL compiler refuses it, so the result is
  // empty; the translated text stays available without the compile flag.
  testing::internal::CaptureStdout();
  EXPECT_EQ(Vertex(kPositionAndColor, TranslationTarget::Pssl, TTranslateFlags::Tree | TTranslateFlags::Compile), "");
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Contains(m_sink.info.c_str(), "ERROR"));
  EXPECT_EQ(Vertex(kPositionAndColor, TranslationTarget::Pssl).rfind("//pssl\n", 0), 0u);
}

}  // namespace
