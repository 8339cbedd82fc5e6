// The Graphics natives on the recording device: uniforms of every kind on
// a script shader, shader numbers that name none, attribute locations,
// vertex declarations up to attribute 16, indexed draws, buffers and
// framebuffers made as script objects and bound as textures.

#include "EngineNativesFixture.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/runtime/bindings/VectorValues.h"

using namespace engine_test;

namespace {

// The tests call the natives as plain C++ functions, with no script compiled, and read the effect
// from the device's list of recorded calls. Calls that must have no effect are shown by a counter
// that stays the same. For that reason the tests take a count first and compare with it, because
// making the shader in the constructor already records calls of its own.
class TDrawNativesTest : public TEngineNativesTest {
 protected:
  TDrawNativesTest() {
    UseRecordingRenderer();
    number = AddShader(graphics_test::kUniformsVertex, graphics_test::kUniformsFragment);
  }
  // Shader numbers count from 1, so number 1 is entry 0 of g_userShaders. With at(), a number
  // outside the list throws instead of reading past its end.
  TRecordingShader& Shader() { return *static_cast<TRecordingShader*>(g_userShaders.at(size_t(number) - 1)); }
  std::vector<float> Values(const char* name) {
    const TRecordedUniform* uniform = Shader().Uniform(name);
    // A uniform that was not set gives an empty list, so the comparison in the test fails with a
    // readable message instead of following a null pointer.
    return uniform ? uniform->values : std::vector<float>{};
  }
  int Calls(TGraphicsCall call) const { return recording->Device().CountCalls(call); }
  // The search runs backwards to find the newest call of the kind. The result refers to an entry
  // in the device's own list, so read it before making further calls that are recorded, as the
  // list may move when it grows.
  const TRecordedCall& Last(TGraphicsCall call) const {
    const std::vector<TRecordedCall>& all = recording->Device().Calls();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->call == call) return *it;
    }
    // The empty entry is static because a reference to it is returned.
    static const TRecordedCall none{};
    return none;
  }

  int number = 0;
};

TEST_F(TDrawNativesTest, UniformsOfEveryKindReachTheShader) {
  TScriptString x("x"), f("f"), v2("v2"), v3("v3"), v4("v4"), m3("m3"), m4("m4");
  GraphicsUniformInt(number, x.Get(), 7);
  GraphicsUniformFloat(number, f.Get(), 0.25f);
  GraphicsUniformVec2(number, v2.Get(), 1, 2);
  GraphicsUniformVec3(number, v3.Get(), 1, 2, 3);
  GraphicsUniformVec4(number, v4.Get(), 1, 2, 3, 4);
  NrMat3 mat3{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  // The 7, 8 and 9 are at indices 12 to 14. Transposing the matrix would move them to 3, 7 and 11,
  // so the comparison also fixes the order of the elements.
  NrMat4 mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1}};
  GraphicsUniformMat3(number, m3.Get(), &mat3);
  GraphicsUniformMat4(number, m4.Get(), &mat4);
  EXPECT_EQ(Values("x"), (std::vector<float>{7}));
  // The recorder keeps the values as floats, where an int 7 and a float 7 look alike, so the kind
  // is checked separately.
  EXPECT_TRUE(Shader().Uniform("x")->isInt);
  EXPECT_EQ(Values("f"), (std::vector<float>{0.25f}));
  EXPECT_EQ(Values("v2"), (std::vector<float>{1, 2}));
  EXPECT_EQ(Values("v3"), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Values("v4"), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(Values("m3"), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Values("m4"), (std::vector<float>(std::begin(mat4.m), std::end(mat4.m))));
}

TEST_F(TDrawNativesTest, NumbersThatNameNoShaderDoNothing) {
  TScriptString f("f"), position("position");
  const int before = Calls(TGraphicsCall::ShaderSetUniform);
  const int binds = Calls(TGraphicsCall::ShaderBindTextures);
  // These are the value just below the first valid number, a negative one, and one past the
  // fixture's own shader.
  for (int32_t shader : {0, -1, number + 1}) {
    GraphicsUniformFloat(shader, f.Get(), 1.0f);
    GraphicsUseShader(shader);
    // An unknown shader answers 0, while a real shader without the attribute answers -1, as the
    // end of this test shows. A caller can't take 0 as proof that the attribute exists.
    EXPECT_EQ(GraphicsShaderAttribute(shader, position.Get()), 0);
  }
  EXPECT_EQ(Calls(TGraphicsCall::ShaderSetUniform), before);
  EXPECT_EQ(Calls(TGraphicsCall::ShaderBindTextures), binds);
  GraphicsUseShader(number);
  // The same counter goes up for a valid number, which shows that its standing still above meant
  // no bind.
  EXPECT_EQ(Calls(TGraphicsCall::ShaderBindTextures), binds + 1);
  TScriptString missing("missing");
  EXPECT_GE(GraphicsShaderAttribute(number, position.Get()), 0);
  EXPECT_EQ(GraphicsShaderAttribute(number, missing.Get()), -1);
}

TEST_F(TDrawNativesTest, OffsetsUpToAttributeSixteenAndIndexedDraws) {
  const int before = Calls(TGraphicsCall::SetVertexAttrib);
  // 16 is the highest attribute accepted, and the calls with 17 and -1 below probe both sides of
  // the range. The four arguments reach the device in their order, followed by the float type.
  GraphicsSetupOffsets(16, 2, 16, 8);
  EXPECT_EQ(Calls(TGraphicsCall::SetVertexAttrib), before + 1);
  const TRecordedCall& declared = Last(TGraphicsCall::SetVertexAttrib);
  EXPECT_EQ(declared.ints[0], 16);
  EXPECT_EQ(declared.ints[1], 2);
  EXPECT_EQ(declared.ints[2], 16);
  EXPECT_EQ(declared.ints[3], 8);
  EXPECT_EQ(declared.ints[4], kAttribFloat);
  GraphicsSetupOffsets(17, 2, 16, 8);
  GraphicsSetupOffsets(-1, 2, 16, 8);
  EXPECT_EQ(Calls(TGraphicsCall::SetVertexAttrib), before + 1);

  THeld indices(GraphicsNewIndexBuffer(0, 24));
  ASSERT_NE(indices.Get(), nullptr);
  const TRecordedCall& made = Last(TGraphicsCall::CreateBuffer);
  EXPECT_EQ(made.ints[0], 1) << "an index buffer";
  EXPECT_EQ(made.ints[2], 24);
  const int draws = Calls(TGraphicsCall::DrawIndexedTriangles);
  GraphicsDrawIndexed(3, 6);
  EXPECT_EQ(Calls(TGraphicsCall::DrawIndexedTriangles), draws + 1);
  const TRecordedCall& draw = Last(TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(draw.ints[0], 3);
  EXPECT_EQ(draw.ints[1], 6);
}

TEST_F(TDrawNativesTest, BuffersAndFramebuffersAreScriptObjects) {
  THeld vertices(GraphicsNewBuffer(1, -5));
  ASSERT_NE(vertices.Get(), nullptr);
  // The holder has the one reference, so letting it go frees the object.
  EXPECT_EQ(StrongCount(vertices.Get()), 1);
  const TRecordedCall& made = Last(TGraphicsCall::CreateBuffer);
  EXPECT_EQ(made.ints[0], 0) << "a vertex buffer";
  EXPECT_EQ(made.ints[1], 1) << "dynamic: storage now";
  EXPECT_EQ(made.ints[2], 0) << "a negative size is 0";

  THeld target(GraphicsNewFramebuffer(32, 16));
  ASSERT_NE(target.Get(), nullptr);
  const TRecordedCall& created = Last(TGraphicsCall::FramebufferCreate);
  EXPECT_EQ(created.ints[0], 0) << "linear, no depth";
  EXPECT_EQ(created.ints[1], 32);
  EXPECT_EQ(created.ints[2], 16);
  TScriptString tex("tex");
  const int textures = Calls(TGraphicsCall::ShaderSetTexture);
  GraphicsUniformFramebuffer(number, tex.Get(), target.Get());
  // The vertex buffer is a script object too, but of another class. The native has to tell the two
  // apart before it uses the object as a framebuffer.
  GraphicsUniformFramebuffer(number, tex.Get(), vertices.Get());  // no framebuffer: nothing
  EXPECT_EQ(Calls(TGraphicsCall::ShaderSetTexture), textures + 1);
  const int deletes = Calls(TGraphicsCall::FramebufferDelete);
  // This drops the last reference to the framebuffer object, and the device must record the
  // deletion at once, not at some later cleanup.
  target.Reset();
  EXPECT_EQ(Calls(TGraphicsCall::FramebufferDelete), deletes + 1) << "the object owns its framebuffer";
}

}  // namespace
