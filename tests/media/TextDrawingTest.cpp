// FreeType text drawing on the recording device: glyph quads and their
// places, the premultiplied colour, the shadow pass, line breaks, spaces,
// colour ranges, subpixel fonts, the outline shader, a script font shader's
// vertices, vertex caches and texts beyond the staging area.
#include <gtest/gtest.h>

#include <cmath>

#include "graphicslib/Shader.h"
#include "media/FontTestSupport.h"

using namespace font_test;

namespace {

class TTextDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Initialised());
    ResetTextSettings();
    ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  }
  void TearDown() override { ResetTextSettings(); }

  // Draws and returns the glyph draws it made.
  std::vector<TRecordedDraw> Draw(const std::string& text, float x = 10, float y = 5, bool singleLine = false) {
    const size_t from = renderer.Device().Draws().size();
    font.DrawString(x, y, text, 1.0f, nullptr, singleLine, nullptr);
    return TriangleDraws(renderer.Device(), from);
  }
  // The top-left corner of quad q in a draw of 16-byte vertices.
  static std::pair<float, float> Corner(const TRecordedDraw& draw, int q, int stride = 16) {
    const std::vector<float> p = QuadPositions(draw, stride);
    return {p[size_t(q) * 8], p[size_t(q) * 8 + 1]};
  }
  TShader* Shader(TRendererShader which) { return renderer->GetShader(which); }

  TRecordingRenderer renderer;
  TPlayerActiveScope noFallback{true};
  TFreetypeFont font;
};

std::vector<float> Premultiplied(int colour, float a) {
  return {float(colour & 0xFF) / 255.0f * a, float((colour >> 8) & 0xFF) / 255.0f * a,
          float((colour >> 16) & 0xFF) / 255.0f * a, a};
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;
}

}  // namespace

TEST_F(TTextDrawingTest, TwoLettersMakeTwoQuadsInTheTextColour) {
  font.SetLetterSpacing(3);
  font.SetTextColour(0x336699);
  font.SetAlpha(0.5f);
  const std::vector<TRecordedDraw> draws = Draw("ab");
  ASSERT_EQ(draws.size(), 1u);
  const TRecordedDraw& d = draws[0];
  EXPECT_EQ(d.count, 12);
  EXPECT_EQ(d.state.shader, Shader(TRendererShader::Textured));
  ExpectNear(UniformOf(d, "color"), Premultiplied(0x336699, 0.5f));
  const TGlyphInfo a = *font.GetGlyph('a');
  const TGlyphInfo b = *font.GetGlyph('b');
  // Positions are relative to (x, baseline): the projection is moved there.
  EXPECT_FLOAT_EQ(Corner(d, 0).first, float(a.bearingX));
  EXPECT_FLOAT_EQ(Corner(d, 0).second, float(-a.bearingY));
  EXPECT_FLOAT_EQ(Corner(d, 1).first, float(a.advance + 3 + b.bearingX));
  // The quad's far corner and its texture coordinates (the image is bottom-up).
  const std::vector<float> p = QuadPositions(d, 16);
  EXPECT_FLOAT_EQ(p[4] - p[0], float(a.x1 - a.x0));
  EXPECT_FLOAT_EQ(p[5] - p[1], float(a.y1 - a.y0));
  float uv[2];
  std::memcpy(uv, d.vertexBytes.data() + 8, sizeof(uv));
  EXPECT_FLOAT_EQ(uv[0], float(a.x0) / 1024.0f);
  EXPECT_FLOAT_EQ(uv[1], float(a.y1) / float(font.GetPage().GetTextureHeight()));
  EXPECT_EQ(d.state.blend.src, kBlendOne);
  EXPECT_EQ(d.state.blend.dst, kBlendInvSrcAlpha);
  // The projection is back at the plain one.
  TMatrix4 plain = renderer->GetProjection();
  renderer->UpdateProjection(0, 0);
  EXPECT_EQ(std::vector<float>(plain.m, plain.m + 16),
            std::vector<float>(renderer->GetProjection().m, renderer->GetProjection().m + 16));
}

TEST_F(TTextDrawingTest, AShadowIsDrawnFirstInBlackAtItsOffset) {
  ASSERT_TRUE(font.LoadFont(Wide(kSansPath), 30, 0x00FF00, TFontEffects::Shadow, 0, 0, TPoint(3, 4)));
  font.SetAlpha(0.75f);
  const std::vector<TRecordedDraw> draws = Draw("a");
  ASSERT_EQ(draws.size(), 2u);
  ExpectNear(UniformOf(draws[0], "color"), {0, 0, 0, 0.75f});
  ExpectNear(UniformOf(draws[1], "color"), Premultiplied(0x00FF00, 0.75f));
  EXPECT_FLOAT_EQ(Corner(draws[0], 0).first, Corner(draws[1], 0).first + 3);
  EXPECT_FLOAT_EQ(Corner(draws[0], 0).second, Corner(draws[1], 0).second + 4);
}

TEST_F(TTextDrawingTest, LineBreaksAndSpaces) {
  const float line = float(font.GetLineHeight());
  const TGlyphInfo a = *font.GetGlyph('a');
  std::vector<TRecordedDraw> d = Draw("a\na");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_FLOAT_EQ(Corner(d[0], 1).first, Corner(d[0], 0).first);
  EXPECT_FLOAT_EQ(Corner(d[0], 1).second, Corner(d[0], 0).second + float(font.GetLineHeight()));

  d = Draw("a\r\na");
  EXPECT_FLOAT_EQ(Corner(d[0], 1).second, Corner(d[0], 0).second + 2 * float(font.GetLineHeight()));
  (void)line;

  d = Draw("a\r\na", 10, 5, true);
  EXPECT_FLOAT_EQ(Corner(d[0], 1).second, Corner(d[0], 0).second) << "single line ignores breaks";
  EXPECT_FLOAT_EQ(Corner(d[0], 1).first, Corner(d[0], 0).first + float(a.advance));

  d = Draw("a a");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].count, 12) << "the space moves the pen and makes no quad";
  EXPECT_FLOAT_EQ(Corner(d[0], 1).first, Corner(d[0], 0).first + float(a.advance + font.GetGlyph(' ')->advance));
  EXPECT_TRUE(Draw("   ").empty());
  EXPECT_TRUE(Draw("").empty());
}

TEST_F(TTextDrawingTest, ColourRangesDrawTheirSegments) {
  font.SetTextColour(0x808080);
  const std::vector<TextColorRange> ranges = {{0, 3, 0x0000FF, false}, {5, 8, 0xFF0000, false}};
  const std::string text = "abcdefghij";
  const size_t from = renderer.Device().Draws().size();
  DrawFontText(font, 0, 0, text.data(), text.data() + text.size(), 1.0f, &ranges, 0, nullptr, false, nullptr);
  const std::vector<TRecordedDraw> d = TriangleDraws(renderer.Device(), from);
  ASSERT_EQ(d.size(), 4u);
  const std::vector<std::pair<int, int>> spans = {{0, 18}, {18, 12}, {30, 18}, {48, 12}};
  const std::vector<int> colours = {0x0000FF, 0x808080, 0xFF0000, 0x808080};
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(std::make_pair(d[i].first, d[i].count), spans[i]) << i;
    ExpectNear(UniformOf(d[i], "color"), Premultiplied(colours[i], 1.0f));
  }
}

TEST_F(TTextDrawingTest, SubpixelFontsDrawAtWholePixelsThroughOffset) {
  font.SetSubpixel(true);
  font.SetSubpixelBackground(0x102030);
  font.GetGlyph('a');  // the baseline is placed by the bearings known when drawing starts
  ASSERT_GT(font.GetMaxBearing(), 0);
  const TMatrix4 before = renderer->GetProjection();
  const std::vector<TRecordedDraw> d = Draw("a", 10.7f, 5.6f);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].state.shader, Shader(TRendererShader::Text));
  const float baseline = std::floor(5.6f) + float(font.GetMaxBearing());
  ExpectNear(UniformOf(d[0], "offset"), {10.0f, std::floor(baseline)});
  ExpectNear(UniformOf(d[0], "bg"), Premultiplied(0x102030, 1.0f));
  EXPECT_EQ(std::vector<float>(before.m, before.m + 16),
            std::vector<float>(renderer->GetProjection().m, renderer->GetProjection().m + 16))
      << "the projection is left alone";
}

TEST_F(TTextDrawingTest, BorderedFontsUseTheOutlineShader) {
  ASSERT_TRUE(font.LoadFont(Wide(kSansPath), 30, 0xFFFFFF, TFontEffects::Border, 1.5f, 0x0000FF, TPoint()));
  const std::vector<TRecordedDraw> d = Draw("a");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].state.shader, Shader(TRendererShader::Outline));
  ExpectNear(UniformOf(d[0], "borderColor"), Premultiplied(0x0000FF, 1.0f));
}

TEST_F(TTextDrawingTest, AScriptFontShaderGetsTheGlyphValues) {
  TShader* shader = gGraphicsSubSystem->CreateShader();
  ASSERT_TRUE(shader->CompileSource(
      "uniform vec4 color; uniform sampler2D texel; varying vec2 v_uv; varying float v_id;\n"
      "void main() { gl_FragColor = texture2D(texel, v_uv) * color * v_id; }\n",
      "attribute vec2 position; attribute vec2 uv; attribute float vertexId; uniform mat4 mvp_mat;\n"
      "varying vec2 v_uv; varying float v_id;\n"
      "void main() { v_uv = uv; v_id = vertexId; gl_Position = mvp_mat * vec4(position, 0.0, 1.0); }\n",
      nullptr, nullptr));
  g_userShaders.push_back(shader);
  g_fontShader = 1;
  g_fontShaderIndizes = {5, 9};
  const std::vector<TRecordedDraw> d = Draw("abc");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].state.shader, shader);
  ASSERT_EQ(d[0].vertexBytes.size(), 3u * 4 * 20) << "20-byte vertices";
  std::vector<float> values;
  for (int v = 0; v < 12; ++v) {
    float value;
    std::memcpy(&value, d[0].vertexBytes.data() + size_t(v) * 20 + 16, sizeof(value));
    values.push_back(value);
  }
  EXPECT_EQ(values, (std::vector<float>{5, 5, 5, 5, 9, 9, 9, 9, 9, 9, 9, 9})) << "the last value beyond the list";
  EXPECT_EQ(d[0].state.arrays[size_t(shader->GetAttribLocation("vertexId"))].offset, 16);

  g_fontShader = 2;  // no such shader: the built-in one
  EXPECT_EQ(Draw("a")[0].state.shader, Shader(TRendererShader::Textured));
}

TEST_F(TTextDrawingTest, AVertexCacheSkipsLayoutUntilItsPageChanges) {
  TextVertexCache cache;
  const std::string text = "cached";
  auto drawCached = [&] {
    const size_t from = renderer.Device().Draws().size();
    font.DrawString(0, 0, text, 1.0f, &cache, false, nullptr);
    return TriangleDraws(renderer.Device(), from);
  };
  std::vector<TRecordedDraw> first = drawCached();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(cache.count, 6 * 8);
  ASSERT_NE(cache.buffer, nullptr);
  const int uploads = renderer.Device().CountCalls(TGraphicsCall::BufferUpload);
  std::vector<TRecordedDraw> again = drawCached();
  EXPECT_EQ(renderer.Device().CountCalls(TGraphicsCall::BufferUpload), uploads) << "nothing uploaded again";
  EXPECT_EQ(again[0].vertexBytes, first[0].vertexBytes);
  // The page emptied: the cached places are stale and are laid out again.
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  drawCached();
  EXPECT_GT(renderer.Device().CountCalls(TGraphicsCall::BufferUpload), uploads);
  ReleaseTextVertexCache(cache);
}

TEST_F(TTextDrawingTest, TextsBeyondTheStagingAreaDrawWhole) {
  const std::string text(15000, 'a');
  const std::vector<TRecordedDraw> d = Draw(text);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].count, 15000 * 6);
  EXPECT_EQ(d[0].vertexBytes.size(), size_t(15000) * 64);
}
