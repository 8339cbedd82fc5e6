// The shader commands on a device whose shaders record every call: numbers
// taken whatever the compile gives, packed binaries (where the tag stands,
// the failures of a damaged one), the uniform kinds by value and prefix,
// and render-pass tables with their defaults, blend codes and odd entries.
#include "commands/ShaderCommands.h"

#include <zlib.h>

#include <sstream>

#include "CommandTestSupport.h"
#include "files/Digest.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "render/TRenderer.h"
#include "support/FileHelpers.h"

using namespace command_test;

namespace {

// Records each call as one line: "SetInt level 2", "SetMat3 m 1 2 ... 9".
class TCallShader : public TShader {
 public:
  std::vector<std::string> calls;
  std::string binary;
  bool compiles = true;

  bool LoadBinary(const std::string& bytes, const char* name) override {
    binary = bytes;
    calls.push_back(std::string("LoadBinary ") + name);
    return true;
  }
  bool CompileSource(const char* fragment, const char* vertex, const char* geometry,
                     const char* const* feedback) override {
    calls.push_back(std::string("Compile ") + fragment + " | " + vertex + (geometry ? " geometry" : "") +
                    (feedback ? " feedback" : ""));
    return compiles;
  }
  void Bind() override {}
  void BindTextures() override {}
  bool IsValid() const override { return true; }
  void SetInt(const char* name, int value) override { Add("SetInt", name, {float(value)}); }
  void SetInt(int, int) override {}
  void SetFloat(const char* name, float value) override { Add("SetFloat", name, {value}); }
  void SetVec2(const char* name, const float* v) override { Add("SetVec2", name, {v, v + 2}); }
  void SetVec2(const char*, float, float) override {}
  void SetVec3(const char* name, const float* v) override { Add("SetVec3", name, {v, v + 3}); }
  void SetVec3(const char*, float, float, float) override {}
  void SetVec4(const char* name, const float* v) override { Add("SetVec4", name, {v, v + 4}); }
  void SetVec4(const char*, float, float, float, float) override {}
  void SetMat3(const char*, const TMatrix3&) override {}
  void SetMat3(const char* name, const float* m) override { Add("SetMat3", name, {m, m + 9}); }
  void SetMat4(const char*, const TMatrix4&) override {}
  void SetMat4Array(const char*, int, const float*) override {}
  void SetMat4(const char* name, const float* m) override { Add("SetMat4", name, {m, m + 16}); }
  void SetTexture(const char*, TFramebuffer*) override {}
  void SetTexture(const char* name, const char* path) override {
    calls.push_back(std::string("SetTexture ") + name + " " + path);
  }
  void SetTextureAddressing(const char*, int, float, float, float, float) override {}
  int GetUniformLocation(const char*) override { return -1; }
  int GetAttribLocation(const char*) override { return -1; }

 private:
  void Add(const char* call, const char* name, std::vector<float> values) {
    std::ostringstream line;
    line << call << " " << name;
    for (float v : values) line << " " << v;
    calls.push_back(line.str());
  }
};

class TCallShaderDevice : public TGraphicsSubSystemRecording {
 public:
  TShader* CreateShader() override { return new TCallShader(); }
};

class ShaderCommandsTest : public TCommandTest {
 protected:
  ShaderCommandsTest() {
    m_previous = gGraphicsSubSystem;
    gGraphicsSubSystem = &device;
  }
  ~ShaderCommandsTest() override {
    for (TShader* shader : g_userShaders) delete shader;
    g_userShaders.clear();
    g_renderPassLists.clear();
    g_renderBufferCount = 0;
    g_transitionShaderIndex = -1;
    gGraphicsSubSystem = m_previous;
  }
  TCallShader& Shader(int number) { return *static_cast<TCallShader*>(g_userShaders.at(size_t(number) - 1)); }
  int Number(const std::string& call) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, ("return " + call).c_str()), LUA_OK) << lua_tostring(L, -1);
    const int value = int(lua_tointeger(L, -1));
    lua_settop(L, 0);
    return value;
  }
  // A packed shader text: the little-endian length, then the zlib stream.
  static std::string Packed(const std::string& body, uint32_t storedLength) {
    uLongf room = compressBound(uLong(body.size()));
    std::string bytes(4 + room, '\0');
    for (int i = 0; i < 4; ++i) bytes[size_t(i)] = char((storedLength >> (8 * i)) & 0xFF);
    compress2(reinterpret_cast<Bytef*>(bytes.data() + 4), &room, reinterpret_cast<const Bytef*>(body.data()),
              uLong(body.size()), Z_BEST_COMPRESSION);
    bytes.resize(4 + room);
    return Base64Encode(bytes.data(), int32_t(bytes.size()));
  }

  TCallShaderDevice device;

 private:
  TGraphicsSubSystem* m_previous = nullptr;
};

TEST_F(ShaderCommandsTest, NumbersAreTakenWhateverTheCompileGives) {
  EXPECT_EQ(Number("shaderCompile('void main(){}', 'void main(){ gl_FragColor = vec4(1.0); }')"), 1);
  EXPECT_EQ(Shader(1).calls, (std::vector<std::string>{"Compile void main(){ gl_FragColor = vec4(1.0); } | "
                                                       "void main(){}"}));
  Shader(1).compiles = false;  // only the next shader's answer matters, and it is not looked at
  EXPECT_EQ(Number("shaderCompile('broken', 'broken')"), 2);
  EXPECT_EQ(g_userShaders.size(), 2u);
  // One text naming a binary: the built-in set first.
  EXPECT_EQ(Number("shaderCompile('textured.bin')"), 3);
  EXPECT_EQ(Shader(3).calls, (std::vector<std::string>{"LoadBinary textured.bin"}));
  EXPECT_EQ(Shader(3).binary.compare(0, 6, "CSBIN\n"), 0);
}

TEST_F(ShaderCommandsTest, PackedBinaries) {
  const std::string csbin = "CSBIN\nglsl;vs;0;3;abc";
  SetGlobalString("packed", "CSCBIN" + Packed(csbin, uint32_t(csbin.size())));
  EXPECT_EQ(Number("shaderCompile(packed)"), 1);
  EXPECT_EQ(Shader(1).calls, (std::vector<std::string>{"LoadBinary memory-file"}));
  EXPECT_EQ(Shader(1).binary, csbin);

  // The tag after two other characters: decoding still starts at the
  // seventh character. A length of 0xD020 makes the Base64 begin "IN", so
  // the text reads "xyCSCBIN..."; the shorter body is padded with zeros.
  // (Bytes that do not compress keep the length within the inflate ratio.)
  const std::vector<uint8_t> noise = Pattern(200);
  const std::string body = "CSBIN\n" + std::string(noise.begin(), noise.end());
  const std::string text = "xyCSCB" + Packed(body, 0xD020);
  ASSERT_EQ(text.compare(0, 8, "xyCSCBIN"), 0);
  SetGlobalString("shifted", text);
  EXPECT_EQ(Number("shaderCompile(shifted)"), 2);
  ASSERT_EQ(Shader(2).binary.size(), 0xD020u);
  EXPECT_EQ(Shader(2).binary.compare(0, body.size(), body), 0);
  EXPECT_EQ(Shader(2).binary.back(), '\0');
}

TEST_F(ShaderCommandsTest, DamagedPackedBinariesFail) {
  std::string tooShort(3, '\x01');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"three bytes", "CSCBIN" + Base64Encode(tooShort.data(), 3)},
      {"nothing after the tag", "CSCBIN"},
      {"negative length", "CSCBIN" + Packed("CSBIN\nx", 0xFFFFFFF0u)},
      {"above 64 MiB", "CSCBIN" + Packed("CSBIN\nx", 64u * 1024 * 1024 + 1)},
      {"not zlib", "CSCBIN" + Base64Encode("\x10\x00\x00\x00garbage!", 12)},
  };
  size_t count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetGlobalString("bad", c.text);
    TLogCapture log;
    ExpectError("shaderCompile(bad)", "test:1: Failed to execute command shaderCompile");
    EXPECT_TRUE(log.Contains("decompressing shader failed")) << log.Text();
    // The number is used up by an empty shader.
    ASSERT_EQ(g_userShaders.size(), ++count);
    EXPECT_TRUE(Shader(int(count)).calls.empty());
  }
}

TEST_F(ShaderCommandsTest, Uniforms) {
  EXPECT_EQ(Number("shaderCompile('v', 'f')"), 1);
  TCallShader& shader = Shader(1);
  shader.calls.clear();
  Expect("shaderUniform(1, '_i_level', 2.7) shaderUniform(1, '_i_level', -2.7) shaderUniform(1, 'level', 2.7)");
  Expect("shaderUniform(1, '_i_', 4)");  // no name after the prefix: a float of the name "_i_"
  Expect("shaderUniform(1, 'v2', {1, 2}) shaderUniform(1, 'v3', {1, 2, 3}) shaderUniform(1, 'v4', {1, 2, 3, 4})");
  Expect("shaderUniform(1, 'm3', {1, 2, 3, 4, 5, 6, 7, 8, 9})");
  Expect("shaderUniform(1, 'm4', {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})");
  Expect("shaderUniform(1, 'five', {1, 2, 3, 4, 5})");  // no uniform of five numbers: nothing
  Expect("shaderUniform(1, '_t_picture', 'corpath:pics/a b.png') shaderUniform(1, '_t_raw', 'pics/b.png')");
  Expect("shaderUniform(1, 'plain', 'pics/c.png')");  // a string without the prefix: nothing
  EXPECT_EQ(shader.calls, (std::vector<std::string>{
                              "SetInt level 2", "SetInt level -2", "SetFloat level 2.7", "SetFloat _i_ 4",
                              "SetVec2 v2 1 2", "SetVec3 v3 1 2 3", "SetVec4 v4 1 2 3 4",
                              "SetMat3 m3 1 2 3 4 5 6 7 8 9",
                              "SetMat4 m4 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
                              "SetTexture picture pics/a b.png", "SetTexture raw pics/b.png",
                          }));
  // A number outside the list does nothing and succeeds; a value of
  // another kind fails.
  Expect("shaderUniform(2, 'level', 1) shaderUniform(0, 'level', 1) shaderUniform(-1, 'level', true)");
  shader.calls.clear();
  for (const char* value : {"true", "{x=1, y=2}", "{x=1, y=2, width=3, height=4}"}) {
    SCOPED_TRACE(value);
    ExpectError(std::string("shaderUniform(1, 'level', ") + value + ")",
                "test:1: Failed to execute command shaderUniform");
  }
  EXPECT_TRUE(shader.calls.empty());
}

TEST_F(ShaderCommandsTest, BlendFactorNumbers) {
  const int16_t codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  for (int32_t n = 0; n <= 10; ++n) EXPECT_EQ(ScriptBlendFactor(n), codes[n]) << n;
  EXPECT_EQ(ScriptBlendFactor(11), kBlendOne);
  EXPECT_EQ(ScriptBlendFactor(-1), kBlendOne);
}

TEST_F(ShaderCommandsTest, RenderPassLists) {
  Expect("shaderSetOptions({renderbuffers=2, transition=3,"
         " {source=0, target=1, shader=1},"
         " {source=1, target=0, comp_src=4, comp_dst=5, clear=0, downsize=0.5}})");
  ASSERT_EQ(g_renderPassLists.size(), 1u);
  ASSERT_EQ(g_renderPassLists[0].size(), 2u);
  EXPECT_EQ(g_renderBufferCount, 2);
  EXPECT_EQ(g_transitionShaderIndex, 3);
  // The order of passes is the table's traversal order; tell them apart by
  // their source.
  const TRenderPass* first = nullptr;
  const TRenderPass* second = nullptr;
  for (const TRenderPass& pass : g_renderPassLists[0]) (pass.source == 0 ? first : second) = &pass;
  ASSERT_TRUE(first && second);
  // Without the keys: one and zero, cleared, full size.
  EXPECT_EQ(first->target, 1);
  EXPECT_EQ(first->shader, 1);
  EXPECT_EQ(first->comp_src, kBlendOne);
  EXPECT_EQ(first->comp_dst, kBlendZero);
  EXPECT_EQ(first->clear, 1);
  EXPECT_FLOAT_EQ(first->downsize, 1.0f);
  // Source alpha and one minus source alpha.
  EXPECT_EQ(second->comp_src, kBlendSrcAlpha);
  EXPECT_EQ(second->comp_dst, kBlendInvSrcAlpha);
  EXPECT_EQ(second->clear, 0);
  EXPECT_FLOAT_EQ(second->downsize, 0.5f);

  // Configuring a list again replaces its passes; a negative id is 0.
  Expect("shaderSetOptions({{shader=2}}, -4)");
  ASSERT_EQ(g_renderPassLists[0].size(), 1u);
  EXPECT_EQ(g_renderPassLists[0][0].shader, 2);

  // Ids come in order: 2 fails while only list 0 exists, 1 makes list 1.
  {
    TLogCapture log;
    ExpectError("shaderSetOptions({{shader=1}}, 2)", "test:1: Failed to execute command shaderSetOptions");
    EXPECT_TRUE(log.Contains("invalid pass number 2")) << log.Text();
    EXPECT_EQ(g_renderPassLists.size(), 1u);
  }
  Expect("shaderSetOptions({{shader=0, comp_src=4, comp_dst=1}}, 1)");
  ASSERT_EQ(g_renderPassLists.size(), 2u);
  EXPECT_EQ(g_renderPassLists[1][0].comp_src, kBlendSrcAlpha);
  EXPECT_EQ(g_renderPassLists[1][0].comp_dst, kBlendOne);
}

TEST_F(ShaderCommandsTest, OddEntriesOfTheOptionsTable) {
  TLogCapture log;
  // An unknown key is logged and the others still apply; a number key in a
  // pass is logged by its text and the traversal goes on; values that are
  // no numbers are passed over; a number key whose value is no table makes
  // no pass; unknown string keys of the options are ignored.
  Expect("shaderSetOptions({7, 'text', flags2=1, renderbuffers='x', other=5,"
         " {shader=3, blend=2, [1]=9, target='1', clear={}, source=true}})");
  ASSERT_EQ(g_renderPassLists[0].size(), 1u);
  const TRenderPass& pass = g_renderPassLists[0][0];
  EXPECT_EQ(pass.shader, 3);
  EXPECT_EQ(pass.target, 1);  // a numeric string counts as its number
  EXPECT_EQ(pass.clear, 1);
  EXPECT_EQ(pass.source, 0);
  EXPECT_TRUE(log.Contains("ShaderSetOptions: blend option not recognized")) << log.Text();
  EXPECT_TRUE(log.Contains("ShaderSetOptions: 1 option not recognized")) << log.Text();
  EXPECT_EQ(g_renderBufferCount, 0);
  ExpectError("shaderSetOptions(5)", "test:1: Invalid syntax for command shaderSetOptions");
}

}  // namespace
