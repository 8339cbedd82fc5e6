// GLShader on llvmpipe: building programs (and refusing broken ones), the
// location caches with their "_t_" retry, the setters, and texture uniforms
// bound from unit 2 on.
#include "graphicslib/subsystemGL/GLShader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeShaderPicture.h"
#include "GLTestSupport.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"
#include "support/LogCapture.h"

namespace {

// Compiles one fixed pair of sources and compares what GLShader reports with what the driver
// holds, reading uniforms, bindings and wrap modes back with plain gl calls. The spy counts the GL
// calls a step causes, and a log capture shows what was reported; both are opened just before the
// step they measure. Several tests end by checking that no GL error is pending, which catches
// calls that should not have reached GL. The sources read every uniform they declare, because a
// linker may drop an unused one and its location would then be -1.
const char* const kVertex =
    "attribute vec2 position;\n"
    "attribute vec2 uv;\n"
    "uniform mat4 m4;\n"
    "uniform mat3 m3;\n"
    "uniform mat4 arr[3];\n"
    "varying vec2 v;\n"
    "void main() {\n"
    "  v = uv + m3[0].xy + arr[2][0].xy;\n"
    "  gl_Position = m4 * vec4(position, 0.0, 1.0);\n"
    "}\n";
const char* const kFragment =
    "uniform sampler2D first;\n"
    "uniform sampler2D second;\n"
    "uniform vec2 v2;\n"
    "uniform vec3 v3;\n"
    "uniform vec4 v4;\n"
    "uniform float f;\n"
    "uniform int i;\n"
    "varying vec2 v;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(first, v) + texture2D(second, v) + vec4(v2, f, float(i)) + vec4(v3, 1.0) + v4;\n"
    "}\n";

class GLShaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_gl.Ready()) << m_gl.Error(); }

  // Uses EXPECT because gtest's ASSERT macros work only in functions returning void. After a
  // failed build the test therefore goes on with an invalid shader.
  std::unique_ptr<GLShader> Compiled() {
    auto shader = std::make_unique<GLShader>();
    EXPECT_TRUE(shader->CompileSource(kFragment, kVertex, nullptr, nullptr));
    return shader;
  }

  // GL writes the whole uniform whatever the count says, so it must be at least the uniform's
  // size: 9 for a mat3, 16 for a mat4. An array is read one element at a time, as "arr[2]".
  std::vector<float> Floats(GLShader& shader, const char* name, int count) {
    std::vector<float> values(static_cast<size_t>(count));
    // Asks the driver for the location, not the shader, so that reading back neither fills nor
    // depends on the shader's own cache.
    glGetUniformfv(GLuint(shader.ProgramName()), glGetUniformLocation(GLuint(shader.ProgramName()), name),
                   values.data());
    return values;
  }
  int Int(GLShader& shader, const char* name) {
    // A value no test expects, so a query that writes nothing shows up as a failure.
    GLint value = -99;
    glGetUniformiv(GLuint(shader.ProgramName()), glGetUniformLocation(GLuint(shader.ProgramName()), name), &value);
    return value;
  }

  TGLHarness m_gl{8, 8};
};

TEST_F(GLShaderTest, BuildsFromTheGlslEntriesOfABinary) {
  // Both lengths are written in decimal before their text, so the code may contain semicolons and
  // newlines. The vertex layout below is 38 characters long, so its entry begins
  // "glsl;vs;38;position;".
  auto entry = [](const char* stage, const std::string& layout, const std::string& code) {
    return std::string("glsl;") + stage + ";" + std::to_string(layout.size()) + ";" + layout +
           std::to_string(code.size()) + ";" + code;
  };
  // The closing hlsl4 entry belongs to another back end, and the GL shader has to pass over it.
  // Its layout length is 0 and its code is the 3 characters "xx" and newline.
  const std::string text = "CSBIN\n" + entry("vs", "position;2;4;POSITION;uv;2;4;TEXCOORD;", kVertex) +
                           entry("ps", "", kFragment) + "hlsl4;vs;0;3;xx\n";
  GLShader shader;
  ASSERT_TRUE(shader.LoadBinary(text, "mine.bin"));
  EXPECT_TRUE(shader.IsValid());
  EXPECT_EQ(shader.GetAttribLocation("position"), 0);
  EXPECT_EQ(shader.GetAttribLocation("uv"), 1);

  TLogCapture log;
  GLShader missing;
  // A vertex entry alone is not enough: without a fragment entry nothing is built.
  EXPECT_FALSE(missing.LoadBinary("CSBIN\n" + entry("vs", "", kVertex), "half.bin"));
  EXPECT_FALSE(missing.IsValid());
  EXPECT_TRUE(log.Contains("Shader Binary doesnt contain glsl half.bin"));
  GLShader none;
  EXPECT_FALSE(none.LoadFile("/no/such/shader.bin"));
  EXPECT_TRUE(log.Contains("Shader Binary doesnt exist /no/such/shader.bin"));
}

TEST_F(GLShaderTest, BrokenSourcesLeaveNoProgram) {
  struct TCase {
    const char* fragment;
    const char* vertex;
    const char* logged;
  };
  // The first fragment source lacks a semicolon and the second case's vertex source uses an
  // undeclared name, so each fails in its own stage before linking.
  const TCase cases[] = {
      {"void main() { gl_FragColor = vec4(1.0) }\n", kVertex, "Fragment shader does not compile"},
      {kFragment, "void main() { gl_Position = nothing; }\n", "Vertex shader does not compile"},
      // Each stage compiles; together they do not link (the fragment stage
      // reads a varying the vertex stage does not declare).
      {"varying vec3 w;\nvoid main() { gl_FragColor = vec4(w, 1.0); }\n", kVertex, "Shader program does not link"},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    GLShader shader;
    EXPECT_FALSE(shader.CompileSource(c.fragment, c.vertex, nullptr, nullptr)) << c.logged;
    EXPECT_FALSE(shader.IsValid());
    // -1 stands for "no program"; GL itself never gives a program a negative name.
    EXPECT_EQ(shader.ProgramName(), -1);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    EXPECT_TRUE(log.Contains("log: ")) << log.Text();  // the driver's info log, at error level
    // A failed attempt leaves room for a good one.
    EXPECT_TRUE(shader.CompileSource(kFragment, kVertex, nullptr, nullptr));
    EXPECT_TRUE(shader.IsValid());
  }
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLShaderTest, ASecondProgramIsRefused) {
  std::unique_ptr<GLShader> shader = Compiled();
  const GLint program = shader->ProgramName();
  // A shader keeps its first program for good. Both ways of building refuse a second one and leave
  // the first usable under the same name.
  EXPECT_FALSE(shader->CompileSource(kFragment, kVertex, nullptr, nullptr));
  EXPECT_FALSE(shader->LoadFile("textured.bin"));
  EXPECT_EQ(shader->ProgramName(), program);
  EXPECT_TRUE(shader->IsValid());
}

TEST_F(GLShaderTest, TwoStagesWithoutFeedback) {
  TGLSpy spy;
  std::unique_ptr<GLShader> shader = Compiled();
  EXPECT_EQ(TGLSpy::Counts().attach, 2);
  EXPECT_EQ(TGLSpy::Counts().feedback, 0);

  const char* const varyings[] = {"v"};
  GLShader withFeedback;
  EXPECT_TRUE(withFeedback.CompileSource(kFragment, kVertex, nullptr, varyings));
  // The spy has been counting since the top of the test, so this 1 comes from the second shader
  // alone.
  EXPECT_EQ(TGLSpy::Counts().feedback, 1);

  // A stage given no source is reported and left out.
  TLogCapture log;
  GLShader vertexOnly;
  EXPECT_TRUE(vertexOnly.CompileSource(nullptr, kVertex, nullptr, nullptr));
  EXPECT_TRUE(log.Contains("printlog: Not a shader or a program"));
}

TEST_F(GLShaderTest, MissingNamesAreLoggedOnceAndCached) {
  std::unique_ptr<GLShader> shader = Compiled();
  TLogCapture log;
  // Three rounds make six lookups of "absent" through two different setters, yet one log line: a
  // miss is cached as well, by name and not by the type being set.
  for (int n = 0; n < 3; ++n) {
    shader->SetFloat("absent", 1);
    shader->SetVec4("absent", 1, 2, 3, 4);
    EXPECT_EQ(shader->GetAttribLocation("nowhere"), -1);
  }
  EXPECT_EQ(log.Count("no uniform absent in shader"), 1);
  EXPECT_EQ(log.Count("no attrib nowhere in shader"), 1);

  // Short names beginning with "_" are not cut past their end.
  const std::string one = "_", two = "_a";
  EXPECT_EQ(shader->GetUniformLocation(one.c_str()), -1);
  EXPECT_EQ(shader->GetUniformLocation(two.c_str()), -1);
  EXPECT_EQ(shader->GetUniformLocation(nullptr), -1);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLShaderTest, PrefixedTextureNamesFindThePlainSampler) {
  std::unique_ptr<GLShader> shader = Compiled();
  const GLint plain = glGetUniformLocation(GLuint(shader->ProgramName()), "second");
  ASSERT_NE(plain, -1);
  TLogCapture log;
  // The name as given is not in the program, so the lookup drops the three characters "_t_" and
  // tries "second". The failed first try is not logged when the second succeeds.
  EXPECT_EQ(shader->GetUniformLocation("_t_second"), plain);
  // Cached under the name asked for: GL is not asked again.
  TGLEntryPoints saved = g_gl;
  // -5 is neither a real location nor the -1 for a miss, so any lookup that still reached GL would
  // be seen.
  g_gl.GetUniformLocation = [](GLuint, const GLchar*) -> GLint { return -5; };
  EXPECT_EQ(shader->GetUniformLocation("_t_second"), plain);
  // The entry table is shared by everything that calls GL, so the stub must be gone before the
  // next call through it.
  g_gl = saved;
  EXPECT_EQ(log.Text(), "");
}

TEST_F(GLShaderTest, SettersSendTheirValuesAtOnce) {
  std::unique_ptr<GLShader> shader = Compiled();
  // Opened after the build, so the program switches counted below come from the setters alone.
  TGLSpy spy;
  const float two[2] = {1, 2}, three[3] = {3, 4, 5}, four[4] = {6, 7, 8, 9};
  // Vectors can be set from an array or from separate components. Each array value is read back
  // before the component form overwrites it, so neither hides a failure of the other.
  shader->SetVec2("v2", two);
  EXPECT_EQ(Floats(*shader, "v2", 2), (std::vector<float>{1, 2}));
  shader->SetVec2("v2", -1, -2);
  shader->SetVec3("v3", three);
  EXPECT_EQ(Floats(*shader, "v3", 3), (std::vector<float>{3, 4, 5}));
  shader->SetVec3("v3", 0.5f, 0.25f, 0.125f);
  shader->SetVec4("v4", four);
  EXPECT_EQ(Floats(*shader, "v4", 4), (std::vector<float>{6, 7, 8, 9}));
  shader->SetVec4("v4", 1, 0, 0, 1);
  shader->SetFloat("f", 0.75f);
  shader->SetInt("i", 42);
  EXPECT_EQ(Floats(*shader, "v2", 2), (std::vector<float>{-1, -2}));
  EXPECT_EQ(Floats(*shader, "v3", 3), (std::vector<float>{0.5f, 0.25f, 0.125f}));
  EXPECT_EQ(Floats(*shader, "v4", 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(Floats(*shader, "f", 1), (std::vector<float>{0.75f}));
  EXPECT_EQ(Int(*shader, "i"), 42);
  shader->SetInt(shader->GetUniformLocation("i"), 7);
  EXPECT_EQ(Int(*shader, "i"), 7);
  // Every setter made the program current; that reached GL once.
  EXPECT_EQ(TGLSpy::Counts().useProgram, 1);

  TMatrix3 m3;
  // Distinct values make a transposed upload visible: m[1] is 1 while m[3] is 3. Reading back the
  // same order shows that the matrix goes to GL as it lies in memory.
  for (int k = 0; k < 9; ++k) m3.m[k] = float(k);
  shader->SetMat3("m3", m3);
  EXPECT_EQ(Floats(*shader, "m3", 9), std::vector<float>(m3.m, m3.m + 9));
  TMatrix4 m4;
  for (int k = 0; k < 16; ++k) m4.m[k] = float(k) * 0.5f;
  shader->SetMat4("m4", m4);
  EXPECT_EQ(Floats(*shader, "m4", 16), std::vector<float>(m4.m, m4.m + 16));
  // Three matrices of 16 floats. Element 2 starts at float 32, so it must read back as 32 to 47.
  std::vector<float> three4(48);
  for (size_t k = 0; k < three4.size(); ++k) three4[k] = float(k);
  shader->SetMat4Array("arr", 3, three4.data());
  EXPECT_EQ(Floats(*shader, "arr[2]", 16), std::vector<float>(three4.begin() + 32, three4.end()));
  // One element can be set by its own name. It held 16 to 31 from the array upload and now gets 0
  // to 15, so the old contents cannot pass.
  shader->SetMat4("arr[1]", three4.data());
  EXPECT_EQ(Floats(*shader, "arr[1]", 16), std::vector<float>(three4.begin(), three4.begin() + 16));

  // Another program in between: the next setter switches back, once.
  std::unique_ptr<GLShader> other = Compiled();
  other->Bind();
  shader->SetFloat("f", 1);
  shader->SetFloat("f", 2);
  // One switch from the setters above, one from the other program's Bind and one from the first
  // SetFloat after it; the second SetFloat finds its program current.
  EXPECT_EQ(TGLSpy::Counts().useProgram, 3);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLShaderTest, AnEmptyShaderIgnoresEverything) {
  TLogCapture log;
  GLShader shader;
  shader.Bind();
  shader.SetFloat("f", 1);
  // A location given directly skips the name lookup, so the setter itself has to stop here.
  // Setting a uniform in GL with no current program raises GL_INVALID_OPERATION, which the check
  // below would find.
  shader.SetInt(3, 1);
  shader.SetTexture("first", "x.png");
  shader.BindTextures();
  EXPECT_EQ(shader.GetUniformLocation("f"), -1);
  EXPECT_EQ(shader.GetAttribLocation("position"), -1);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
  // Nothing was cached while there was no program.
  ASSERT_TRUE(shader.CompileSource(kFragment, kVertex, nullptr, nullptr));
  // Had the -1 from above been cached, this lookup would return it although the program now has
  // "f".
  EXPECT_NE(shader.GetUniformLocation("f"), -1);
}

TEST_F(GLShaderTest, TextureUniformsTakeUnitsFromTwoInOrder) {
  // Declared before the shaders so that it is destroyed after them: the pictures they get keep a
  // plain pointer to it.
  TFakePictures pictures;
  TGraphicsSubSystemGL& device = m_gl.Device();
  std::unique_ptr<TTexture> page = MakeTexture(device, 2, 2, std::vector<uint8_t>(16, 9));
  pictures.AddFile(u"art\\page.png", page.get());
  std::unique_ptr<TFramebuffer> target(device.CreateFramebuffer());
  target->Create(TFramebufferFlags::None, 2, 2);
  device.BindScreen();
  std::unique_ptr<GLShader> shader = Compiled();

  shader->SetTexture("second", target.get());   // first set: unit 2
  // The forward slash is turned into a backslash before the file is asked for, which is why the
  // table holds the path in that form.
  shader->SetTexture("first", "art/page.png");  // unit 3
  shader->SetTexture("second", target.get());   // the same entry again
  // Three calls but two names, so two pictures. The repeated "second" releases the picture it
  // already has and attaches the target again, which keeps its place and its unit.
  EXPECT_EQ(pictures.made, 2);
  EXPECT_EQ(pictures.releases, 1);
  EXPECT_EQ(pictures.loaded, (std::vector<WString>{u"art\\page.png"}));
  shader->SetTextureAddressing("first", kAddressRepeat, 0, 0, 0, 0);
  shader->BindTextures();
  // Calls GL directly, behind the back of the binding cache. The active unit must be put back to
  // what the cache believes, or a later bind would land on the wrong unit.
  auto boundOn = [](int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GLenum(GL_TEXTURE0 + g_glCache.activeUnit));  // as the cache says
    return GLuint(name);
  };
  auto wrapOn = [](int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glActiveTexture(GLenum(GL_TEXTURE0 + g_glCache.activeUnit));
    return wrap;
  };
  // Units follow the order in which the textures were set, not the order in which the source
  // declares the samplers.
  EXPECT_EQ(Int(*shader, "second"), 2);
  EXPECT_EQ(Int(*shader, "first"), 3);
  EXPECT_EQ(boundOn(2), static_cast<TFramebufferGL*>(target.get())->ColourTextureName());
  EXPECT_EQ(boundOn(3), static_cast<TTextureGL*>(page.get())->TextureName());
  EXPECT_EQ(wrapOn(3), GL_REPEAT);

  // A picture with nothing to show keeps its unit but is skipped: the next
  // entry still binds on the unit after it.
  std::unique_ptr<GLShader> skipping = Compiled();
  // This path was not added to the table, so the load fails and the picture has no texture to
  // bind.
  skipping->SetTexture("first", "missing.png");
  skipping->SetTexture("second", "art/page.png");
  // Unit 2 still holds the target's texture from the first shader; without clearing it, the check
  // for 0 below could not show that the entry was skipped.
  device.UnbindTexture(2);
  skipping->BindTextures();
  EXPECT_EQ(Int(*skipping, "first"), 0);  // untouched
  EXPECT_EQ(Int(*skipping, "second"), 3);
  EXPECT_EQ(boundOn(2), 0u);
  EXPECT_EQ(boundOn(3), static_cast<TTextureGL*>(page.get())->TextureName());
  // The wrap mode is stored in the texture, and the first shader left this one on GL_REPEAT.
  // Binding must therefore set the default again.
  EXPECT_EQ(wrapOn(3), GL_CLAMP_TO_BORDER);  // no addressing of its own: border, (0, 0, 0, 0)
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

}  // namespace
