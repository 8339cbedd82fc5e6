// The player's in-process "d3dcompiler_47.dll": reached through the
// dynamic-library layer by name, it compiles HLSL with glslang into SPIR-V
// and answers with a code blob or an error blob.
#include "graphicslib/crosscompiler/D3DCompilerModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "base/DynamicLibrary.h"
#include "graphicslib/crosscompiler/platform/D3DCompilerApi.h"
#include "support/SpirvInputs.h"

namespace {

// Each test gets the module loaded and the compile function looked up by name, as a caller of the
// system library would do it.
class D3DCompilerModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration comes before loading, because the name is to be answered by the module inside
    // this process. A failed ASSERT in SetUp skips the test body, so the tests can use m_compile
    // without checking it.
    RegisterD3DCompilerModule();
    ASSERT_TRUE(LoadDynamicLibrary(m_module, u"d3dcompiler_47.dll"));
    m_compile = reinterpret_cast<TD3DCompileFunction>(GetLibrarySymbol(m_module, u"D3DCompile"));
    ASSERT_NE(m_compile, nullptr);
  }

  // Plain copies of what a compile returned, which stay valid after the blobs are released. The
  // two flags tell a blob that was absent from one that was empty.
  struct TResult {
    TD3DResult result = 0;
    std::string code;
    std::string errors;
    bool hasCode = false;
    bool hasErrors = false;
  };
  TResult Compile(const std::string& text, const char* profile, const char* entry = "main") {
    TResult out;
    TD3DBlob* code = nullptr;
    TD3DBlob* errors = nullptr;
    out.result = m_compile(text.data(), text.size(), "shader(tmp)", nullptr, nullptr, entry, profile, 0x8800, 0, &code,
                           &errors);
    if (code) {
      out.hasCode = true;
      // Code is binary and may contain zero bytes, so it is copied by its size.
      out.code.assign(static_cast<const char*>(code->GetBufferPointer()), code->GetBufferSize());
      code->Release();
    }
    if (errors) {
      out.hasErrors = true;
      // Read up to the first zero byte, which relies on the error blob holding terminated text.
      out.errors = static_cast<const char*>(errors->GetBufferPointer());
      errors->Release();
    }
    return out;
  }

  TLibraryHandle m_module = nullptr;
  TD3DCompileFunction m_compile = nullptr;
};

// Written with a constant buffer and SV_POSITION in the manner of model 4, but also compiled as
// vs_3_0 below. Its semantics carry no number, which counts as index 0.
const char* const kVertex =
    "cbuffer constants\n{\n  column_major matrix mvp_mat;\n}\n"
    "struct VS_INPUT\n{\n  float2 position : POSITION;\n  uint4 color : COLOR;\n};\n"
    "struct VS_OUTPUT\n{\n  float4 Position : SV_POSITION;\n  float4 color : COLOR;\n};\n"
    "VS_OUTPUT main(VS_INPUT input)\n{\n  VS_OUTPUT output;\n"
    "  output.Position = mul(float4(input.position, 0.0, 1.0),mvp_mat);\n"
    "  output.color = (input.color / 255.000000);\n  return output;\n}\n";

// Uses the older sampler and tex2D forms, so the pixel cases cover the model 3 way of reading a
// texture.
const char* const kPixel3 =
    "sampler tex : register(s0);\nstruct PS_INPUT\n{\n  float4 Position : SV_POSITION;\n  float2 uv : TEXCOORD;\n};\n"
    "float4 main(PS_INPUT input) : SV_TARGET\n{\n  float4 outColor;\n  outColor = tex2D(tex, input.uv);\n"
    "  return outColor;\n}\n";

// The vertex inputs of model 4 and model 3 texts, as a device would match
// them against an input layout or a vertex declaration.
const char* const kVertex3 =
    "float4x4 mvp_mat;\n"
    "struct VS_INPUT\n{\n  float2 position : POSITION;\n  float2 uv : TEXCOORD3;\n  float4 color : COLOR0;\n};\n"
    "struct VS_OUTPUT\n{\n  float4 Position : POSITION;\n  float2 uv : TEXCOORD0;\n  float4 color : COLOR0;\n};\n"
    "VS_OUTPUT main(VS_INPUT input)\n{\n  VS_OUTPUT output;\n"
    "  output.Position = mul(float4(input.position, 0.0, 1.0), mvp_mat);\n"
    "  output.uv = input.uv;\n  output.color = input.color;\n  return output;\n}\n";

// A semantic is split into name and number: TEXCOORD3 in the vertex text must come back as
// TEXCOORD with index 3, though it is the second member of its structure.
TEST_F(D3DCompilerModule, CodeIsSpirvNamingEachInput) {
  struct TCase {
    const char* text;
    const char* profile;
    std::vector<TSpirvInput> inputs;
  };
  const TCase cases[] = {
      {kVertex, "vs_4_0", {{"POSITION", 0}, {"COLOR", 0}}},
      {kVertex, "vs_3_0", {{"POSITION", 0}, {"COLOR", 0}}},
      {kVertex3, "vs_3_0", {{"POSITION", 0}, {"TEXCOORD", 3}, {"COLOR", 0}}},
      {kPixel3, "ps_3_0", {{"TEXCOORD", 0}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.profile);
    const TResult result = Compile(c.text, c.profile);
    EXPECT_EQ(result.result, kD3DOk) << result.errors;
    ASSERT_TRUE(result.hasCode);
    EXPECT_FALSE(result.hasErrors);
    // SPIR-V is a sequence of 32-bit words that starts with a fixed magic number. The word is
    // copied out with memcpy because the string's bytes need not be aligned for an integer.
    ASSERT_EQ(result.code.size() % 4, 0u);
    uint32_t magic = 0;
    std::memcpy(&magic, result.code.data(), 4);
    EXPECT_EQ(magic, 0x07230203u);
    std::vector<TSpirvInput> inputs = ReadSpirvInputs(result.code);
    // The pixel stage's SV_POSITION is a built-in, not an input of the layout.
    EXPECT_EQ(inputs.size(), c.inputs.size());
    // The inputs may come in another order. With the counts equal and the expected entries
    // distinct, finding each one proves that both lists hold the same inputs.
    for (const TSpirvInput& input : c.inputs) {
      EXPECT_NE(std::find(inputs.begin(), inputs.end(), input), inputs.end()) << input.semantic << input.index;
    }
  }
}

TEST_F(D3DCompilerModule, ErrorsComeInTheErrorBlob) {
  const TResult bad = Compile("float4 main() : SV_TARGET { return undeclared; }\n", "ps_4_0");
  EXPECT_LT(bad.result, 0);
  EXPECT_FALSE(bad.hasCode);
  ASSERT_TRUE(bad.hasErrors);
  EXPECT_NE(bad.errors.find("undeclared"), std::string::npos) << bad.errors;

  // The stage comes from the profile: a vertex main is no pixel shader.
  const TResult stage = Compile(kPixel3, "vs_4_0");
  EXPECT_EQ(stage.result, kD3DOk) << "a pixel-looking shader is still valid vertex HLSL";
  // A profile that is not supported fails like a compile error, with a negative result and the
  // profile named in the error text.
  const TResult profile = Compile(kVertex, "cs_5_0");
  EXPECT_LT(profile.result, 0);
  EXPECT_NE(profile.errors.find("unsupported profile cs_5_0"), std::string::npos);

  // The text itself is valid, but it has no function called vs_main, so the entry name alone makes
  // the compile fail.
  const TResult entry = Compile(kVertex, "vs_4_0", "vs_main");
  EXPECT_LT(entry.result, 0);
  EXPECT_FALSE(entry.hasCode);
  EXPECT_TRUE(entry.hasErrors);
}

TEST_F(D3DCompilerModule, OffersNoDisassembler) {
  // Starts as true so that the check below proves the lookup wrote false into it.
  bool found = true;
  EXPECT_EQ(GetLibrarySymbol(m_module, u"D3DDisassemble", &found), nullptr);
  EXPECT_FALSE(found);
  // The module answers for the name under any letter case, loaded or not.
  TLibraryHandle again = nullptr;
  // SetUp loaded the module under its lower-case name. Asking for it in capitals, as an already
  // loaded library, must give the same handle.
  EXPECT_TRUE(LoadDynamicLibrary(again, u"D3DCOMPILER_47.DLL", kLibraryAlreadyLoaded));
  EXPECT_EQ(again, m_module);
}

}  // namespace
