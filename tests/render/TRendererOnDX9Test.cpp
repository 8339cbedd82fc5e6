// The renderer on the Direct3D 9 back end over the recording Direct3D 9:
// one frame (a fill and a sprite into its target, then the composition onto
// the back buffer), its half-pixel projection, every built-in shader loading
// with a declaration of its inputs, and every object released with the
// device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/BuiltinShaders.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemD3D9/TGraphicsSubSystemDX9.h"
#include "render/TRenderer.h"
#include "support/FakeD3D9.h"
#include "support/RendererTestSupport.h"

using namespace d3d9;

namespace {

constexpr int kSide = 64;

class TRendererOnDX9Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_window = SDL_CreateWindow("dx9", 0, 0, kSide, kSide, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    ResetRendererGlobals();
    gGraphicsSubSystem = new TGraphicsSubSystemDX9(m_window);
    TRendererOptions options;
    options.ownsDevice = true;
    options.windowSize = TPoint(kSide, kSide);
    m_renderer = std::make_unique<TRenderer>(options);
    g_renderer = m_renderer.get();
    TPoint render(kSide, kSide);
    TRect viewport;
    m_initialised = m_renderer->Init(TPoint(kSide, kSide), render, viewport);
  }

  void TearDown() override {
    m_renderer.reset();  // deletes the device last
    g_renderer = nullptr;
    gGraphicsSubSystem = nullptr;
    ResetRendererGlobals();
    EXPECT_EQ(m_fake.Unreleased(), std::vector<std::string>()) << "everything goes with the device";
    EXPECT_EQ(m_fake.Errors(), std::vector<std::string>());
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The id of the texture whose level is the surface.
  int ContainerOf(int surface) const { return m_fake.Resource(surface)->container; }

  // A vertex constant of a built-in shader's Direct3D 9 entry, by name.
  static int VertexOffset(const char* shader, const char* name) {
    std::string text;
    TShaderBinaryEntry entry;
    if (!FindBuiltinShader(shader, text) || !ReadShaderBinaryEntry(text, shader, "hlsl3", "vs", entry)) return -1;
    for (const TShaderConstantRecord& record : entry.constants) {
      if (record.name == name) return record.offset;
    }
    return -1;
  }

  TFakeD3D9 m_fake;
  SDL_Window* m_window = nullptr;
  std::unique_ptr<TRenderer> m_renderer;
  bool m_initialised = false;
};

// The clip-space point of p through the matrix the constants hold (stored
// row after row of its transpose, as the vertex stage reads it).
std::vector<float> Project(const std::vector<float>& constants, int offset, float x, float y) {
  const float* m = constants.data() + offset;
  const float p[4] = {x, y, 0.0f, 1.0f};
  float clip[4];
  for (int row = 0; row < 4; ++row) {
    clip[row] = 0;
    for (int k = 0; k < 4; ++k) clip[row] += m[row * 4 + k] * p[k];
  }
  return {clip[0] / clip[3], clip[1] / clip[3]};
}

TEST_F(TRendererOnDX9Test, OneFrameFillsDrawsASpriteAndComposesOntoTheBackBuffer) {
  ASSERT_TRUE(m_initialised);
  const std::vector<uint8_t> pixels = SolidRgba(4, 4, 200, 100, 50, 255);
  TRenderTexture* sprite = nullptr;
  ASSERT_TRUE(m_renderer->CreateTextureFromPixels(sprite, pixels.data(), 4, 4, 4, 16, false));

  m_renderer->BeginFrame(true, 0);
  const size_t first = m_fake.Draws().size();
  m_renderer->FillRect(TRect(2, 3, 10, 5), 0x0000FF, 1.0f);
  TMatrix3 identity;
  m_renderer->DrawTexture(sprite, identity, TRect(0, 0, 4, 4), TRectF(20, 20, 8, 8), 1.0f, nullptr, nullptr,
                          TDrawFlags::None);
  m_renderer->EndFrame(TEndFrame::ApplyPasses | TEndFrame::Present);
  const std::vector<TFakeD3D9Draw> draws(m_fake.Draws().begin() + std::ptrdiff_t(first), m_fake.Draws().end());
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(m_fake.framesPresented, 1);

  // The fill and the sprite go into the renderer's target, the composition
  // onto the back buffer sampling that target.
  const TFakeD3D9Draw& fill = draws[0];
  const TFakeD3D9Draw& drawn = draws[1];
  const TFakeD3D9Draw& composed = draws[2];
  const int target = ContainerOf(fill.state.renderTarget);
  EXPECT_NE(target, 0);
  EXPECT_EQ(drawn.state.renderTarget, fill.state.renderTarget);
  EXPECT_EQ(composed.state.renderTarget, m_fake.BackBuffer());
  EXPECT_EQ(composed.state.textures[0], target);
  EXPECT_NE(drawn.state.textures[0], 0);
  EXPECT_NE(drawn.state.textures[0], target);

  // The fill's corners in target pixels, its colour in the vertex constants
  // (the colour passes through the vertex stage).
  float corners[8];
  std::memcpy(corners, fill.vertexBytes.data(), sizeof corners);
  EXPECT_EQ((std::vector<float>{corners[0], corners[1]}), (std::vector<float>{2, 3}));
  const int colour = VertexOffset("textured.bin", "color");
  ASSERT_GE(colour, 0);
  ASSERT_GE(fill.state.vertexShaderConstants.size(), size_t(colour) + 4);
  EXPECT_EQ(std::vector<float>(fill.state.vertexShaderConstants.begin() + colour,
                               fill.state.vertexShaderConstants.begin() + colour + 4),
            (std::vector<float>{1, 0, 0, 1}));

  // The sprite's texels, converted to BGRA on its page.
  const TFakeD3D9Resource* page = m_fake.Resource(drawn.state.textures[0]);
  ASSERT_GE(page->bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(page->bytes.begin(), page->bytes.begin() + 4), (std::vector<uint8_t>{50, 100, 200, 255}));

  // Render targets run top-down: the composition swaps its t coordinates.
  std::vector<float> quad(composed.vertexBytes.size() / 4);
  std::memcpy(quad.data(), composed.vertexBytes.data(), quad.size() * 4);
  EXPECT_EQ((std::vector<float>{quad[3], quad[7], quad[11], quad[15]}), (std::vector<float>{0, 0, 1, 1}));
  m_renderer->DestroyTexture(sprite);
}

TEST_F(TRendererOnDX9Test, PixelCentresProjectWithTheHalfPixelShift) {
  ASSERT_TRUE(m_initialised);
  EXPECT_TRUE(gGraphicsSubSystem->m_halfPixelOffset);
  m_renderer->BeginFrame(true, 0);
  const size_t first = m_fake.Draws().size();
  m_renderer->FillRect(TRect(0, 0, 1, 1), 0xFFFFFF, 1.0f);
  ASSERT_EQ(m_fake.Draws().size(), first + 1);
  const int offset = VertexOffset("color.bin", "mvp_mat");
  ASSERT_GE(offset, 0);
  const std::vector<float> topLeft = Project(m_fake.Draws().back().state.vertexShaderConstants, offset, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(topLeft[0], -1.0f);
  EXPECT_FLOAT_EQ(topLeft[1], 1.0f);
  m_renderer->EndFrame(TEndFrame::Present);
}

TEST_F(TRendererOnDX9Test, EveryBuiltInShaderLoadsWithADeclarationOfItsInputs) {
  ASSERT_TRUE(m_initialised);
  for (const TBuiltinShader& builtin : kBuiltinShaderTable) {
    const char* name = builtin.name;
    SCOPED_TRACE(name);
    std::string text;
    ASSERT_TRUE(FindBuiltinShader(name, text));
    TShaderBinaryEntry vertex;
    ASSERT_TRUE(ReadShaderBinaryEntry(text, name, "hlsl3", "vs", vertex));
    std::unique_ptr<TShader> shader(gGraphicsSubSystem->CreateShader());
    ASSERT_TRUE(shader->LoadFile(name));
    const TFakeD3D9Resource* declaration = m_fake.ResourcesOf("VertexDeclaration").back();
    const TFakeD3D9Resource* program = m_fake.ResourcesOf("VertexShader").back();
    EXPECT_EQ(declaration->elements.size(), vertex.inputs.size());
    EXPECT_EQ(program->inputs.size(), vertex.inputs.size()) << "the code is SPIR-V with named inputs";
    EXPECT_EQ(m_fake.CoverageError(program->id, declaration->id), "");
  }
}

}  // namespace
