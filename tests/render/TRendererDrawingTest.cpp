// The drawing primitives on the recording device: colours as the shaders
// receive them, outline and line vertices, textures drawn tile by tile
// (pieces that meet without a gap, mirroring, borders) and the batch that
// draws a run of quads with one upload and one draw.
#include <gtest/gtest.h>

#include <limits>

#include <vector>

#include "support/RendererTestSupport.h"

namespace {

// Checks what reaches the graphics device when the renderer draws: a recording device keeps the
// calls, and the tests read uniforms, vertex data and blend state back from it. The fixture begins
// a frame in its constructor and presents it in its destructor, so each test body runs inside one
// open frame. Drawn cuts out the draws a single call caused, which keeps the checks independent of
// earlier ones. Textures made by the helper belong to the test, which destroys them before the
// frame is presented.
class TRendererDrawingTest : public ::testing::Test {
 protected:
  TRendererDrawingTest() : r(MaxSide()) { r->BeginFrame(false, 0); }
  ~TRendererDrawingTest() override { r->Present(); }

  static TRecordingOptions MaxSide() {
    TRecordingOptions options;
    // Small enough that a picture 3000 pixels wide has to be split into two tiles.
    options.maxTextureSize = 2048;
    return options;
  }
  // The draws of the call.
  template <class F>
  std::vector<TRecordedDraw> Drawn(F&& call) {
    // The device keeps adding to one list, so its length before the call marks where the call's
    // own draws begin.
    const size_t from = r.Device().Draws().size();
    call();
    return DrawsSince(r.Device(), from);
  }
  TRenderTexture* Texture(int w, int h) {
    const std::vector<uint8_t> pixels = SolidRgba(w, h, 200, 100, 50, 255);
    TRenderTexture* texture = nullptr;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(r->CreateTextureFromPixels(texture, pixels.data(), w, h, 4, w * 4, false));
    return texture;
  }

  TRecordingRenderer r;
  TMatrix3 identity;
};

}  // namespace

TEST_F(TRendererDrawingTest, FillsAndOutlinesReceiveTheirColours) {
  std::vector<TRecordedDraw> d = Drawn([&] { r->FillRect(TRect(2, 3, 10, 5), 0x0000FF, 0.5f); });
  ASSERT_EQ(d.size(), 1u);
  // The low byte of a colour is red. A fill multiplies it by the alpha, 1 x 0.5, whereas the
  // outline below passes red as 1 and leaves the alpha apart.
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{0.5f, 0, 0, 0.5f}));
  // Two triangles sharing the diagonal from (2, 3) to (12, 8); right and bottom are 2 + 10 and 3 +
  // 5.
  EXPECT_EQ(d[0].Attribute(0), (std::vector<float>{2, 3, 12, 3, 12, 8, 2, 3, 12, 8, 2, 8}));

  d = Drawn([&] { r->DrawRect(TRect(0, 0, 10, 10), 0x0000FF, 0.5f); });
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].call, TGraphicsCall::DrawLines);
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{1, 0, 0, 0.5f}));
  // Four separate segments of two points each, moved in by half a pixel so that they run through
  // the centres of the border pixels.
  EXPECT_EQ(d[0].Attribute(0), (std::vector<float>{0.5f, 0.5f, 9.5f, 0.5f, 9.5f, 0.5f, 9.5f, 9.5f, 9.5f, 9.5f, 0.5f,
                                                    9.5f, 0.5f, 9.5f, 0.5f, 0.5f}));

  d = Drawn([&] { r->FillRectColorAlpha(0, 0, 4, 4, 0x80FF0000, 0.5f); });
  const std::vector<float> c = UniformOf(d[0], "color");
  // Blue is scaled by the alpha argument alone: 1 x 0.5, not 1 x 128/255 x 0.5, which would be
  // about 0.25.
  EXPECT_FLOAT_EQ(c[2], 0.5f);
  EXPECT_FLOAT_EQ(c[3], 128 / 255.0f * 0.5f) << "the colour's own alpha times the alpha";

  d = Drawn([&] { r->DrawTriangle(TPoint(0, 0), TPoint(4, 0), TPoint(0, 4), 0x00FF00, 1.0f); });
  EXPECT_EQ(d[0].call, TGraphicsCall::DrawTriangles);
  EXPECT_EQ(d[0].count, 3);
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{0, 1, 0, 1}));
}

TEST_F(TRendererDrawingTest, LinesAndGradientsPackTheirVertexColours) {
  std::vector<TRecordedDraw> d = Drawn([&] { r->DrawLine(TPoint(1, 2), TPoint(5, 6), 0x0000FF, 0.0f); });
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(PackedAt(d[0].vertexBytes, 0), 0u);
  d = Drawn([&] { r->DrawLine(TPoint(1, 2), TPoint(5, 6), 0x0000FF, 0.5f); });
  // 255 x 0.5 is 127.5 and truncates to 0x7F, in the alpha byte at the top as well as in the red
  // byte at the bottom.
  EXPECT_EQ(PackedAt(d[0].vertexBytes, 1), 0x7F00007Fu) << "premultiplied bytes";
  EXPECT_EQ(d[0].Attribute(0), (std::vector<float>{1, 2, 5, 6}));

  d = Drawn([&] { r->FillGradientRect(TRect(0, 0, 8, 8), 0x112233, 0x445566, 1.0f, 0.5f); });
  EXPECT_EQ(PackedAt(d[0].vertexBytes, 0), 0xFF112233u);
  // Vertex 2 lies on the bottom edge and takes the second colour and alpha; unlike for a line, the
  // alpha goes into the top byte and leaves the colour alone.
  EXPECT_EQ(PackedAt(d[0].vertexBytes, 2), 0x7F445566u) << "the colour bytes are not multiplied";
}

// Alphas of a script far outside 0..1: each product truncates to the int
// range's nearest end (NaN to 0) before its bits are packed.
TEST_F(TRendererDrawingTest, AlphasBeyondTheIntRangePackTheirNearestEnd) {
  struct TCase {
    float alpha;
    uint32_t line, gradientTop;
  } cases[] = {
      // 0x7FFFFFFF << 24 keeps 0xFF; red 255 x 1e30 keeps its low byte 0xFF.
      {1e30f, 0xFF0000FFu, 0xFF112233u},
      // 0x80000000 << 24 and INT_MIN's low byte are 0.
      {-1e30f, 0u, 0x00112233u},
      {std::numeric_limits<float>::quiet_NaN(), 0u, 0x00112233u},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.alpha);
    std::vector<TRecordedDraw> d = Drawn([&] { r->DrawLine(TPoint(1, 2), TPoint(5, 6), 0x0000FF, c.alpha); });
    ASSERT_EQ(d.size(), 1u);
    // A line's red is multiplied by the alpha too, so -1e30 and NaN clear the whole value, while
    // the gradient below keeps 0x112233 and loses just its alpha byte.
    EXPECT_EQ(PackedAt(d[0].vertexBytes, 0), c.line);
    d = Drawn([&] { r->FillGradientRect(TRect(0, 0, 8, 8), 0x112233, 0x445566, c.alpha, 1.0f); });
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(PackedAt(d[0].vertexBytes, 0), c.gradientTop);
  }
}

TEST_F(TRendererDrawingTest, TilesOfALargePictureMeetWithoutAGap) {
  TRenderTexture* texture = Texture(3000, 100);
  ASSERT_EQ(texture->GetTiles().size(), 2u);
  const std::vector<TRecordedDraw> d = Drawn([&] {
    r->DrawTexture(texture, identity, TRect(2000, 0, 100, 100), TRectF(0, 0, 200, 100), 1.0f, nullptr, nullptr,
                   TDrawFlags::None);
  });
  ASSERT_EQ(d.size(), 2u);
  // Each vertex is x, y, s, t, so indices 0 and 4 are the left and right x of a piece, and 2 and 6
  // the matching s.
  const std::vector<float> a = VertexFloats(d[0]);
  const std::vector<float> b = VertexFloats(d[1]);
  EXPECT_FLOAT_EQ(a[0], 0);
  // The drawing doubles the size: source columns 2000 to 2044 are 45 columns and fill 0 to 90, and
  // the 55 left for the second tile fill 90 to 200.
  EXPECT_FLOAT_EQ(a[4], 90) << "the first piece ends at its last inner column 2044";
  EXPECT_FLOAT_EQ(b[0], 90);
  EXPECT_FLOAT_EQ(b[4], 200);
  // Texture coordinates skip the borders copied from the neighbour.
  EXPECT_FLOAT_EQ(a[2], 2000 / 2046.0f);
  EXPECT_FLOAT_EQ(a[6], 2045 / 2046.0f);
  // Column 0 of the second page repeats its neighbour, so source column 2045 sits at 1 and the
  // piece ends at 1 + 55 = 56. The page is 956 wide: the 955 remaining columns and that border.
  EXPECT_FLOAT_EQ(b[2], 1 / 956.0f);
  EXPECT_FLOAT_EQ(b[6], 56 / 956.0f);
  EXPECT_NE(d[0].state.units[0], d[1].state.units[0]) << "each piece samples its own page";
  r->DestroyTexture(texture);
}

TEST_F(TRendererDrawingTest, MirrorBorderAndTransformPlaceTheCorners) {
  TRenderTexture* texture = Texture(20, 10);
  std::vector<TRecordedDraw> d = Drawn([&] {
    r->DrawTexture(texture, identity, TRect(0, 0, 20, 10), TRectF(100, 50, 40, 20), 0.5f, nullptr, nullptr,
                   TDrawFlags::Mirror);
  });
  ASSERT_EQ(d.size(), 1u);
  std::vector<float> v = VertexFloats(d[0]);
  // Mirroring swaps the x positions and leaves the texture coordinates alone: s = 0 lands at 100 +
  // 40 = 140 and s = 1 at 100.
  EXPECT_EQ((std::vector<float>{v[0], v[2]}), (std::vector<float>{140, 0})) << "the left edge shows the right edge";
  EXPECT_EQ((std::vector<float>{v[4], v[6]}), (std::vector<float>{100, 1}));
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(d[0].state.blend.dst, kBlendInvSrcAlpha);

  // A left border of 10 is filled first, in the border colour times the colour.
  texture->SetBorder(0, 10, 0xFF0000FF);
  const uint8_t half[4] = {255, 255, 255, 128};
  d = Drawn([&] {
    r->DrawTexture(texture, identity, TRect(0, 0, 20, 10), TRectF(0, 0, 40, 20), 1.0f, half, nullptr,
                   TDrawFlags::Additive);
  });
  ASSERT_EQ(d.size(), 2u);
  // The border counts as part of the 20-pixel source, which is drawn at double size, so its 10
  // pixels cover 0 to 20 over the full height.
  EXPECT_EQ(d[0].Attribute(0), (std::vector<float>{0, 0, 20, 0, 20, 20, 0, 0, 20, 20, 0, 20}));
  const std::vector<float> fill = UniformOf(d[0], "color");
  EXPECT_FLOAT_EQ(fill[0], 1.0f);
  EXPECT_FLOAT_EQ(fill[3], 128 / 255.0f);
  EXPECT_EQ(d[1].state.blend.dst, kBlendOne) << "additive";

  // Corners go through the transform as row vectors.
  TMatrix3 move;
  move.SetTranslation(5, 7);
  d = Drawn(
      [&] { r->DrawTextureTransformed(texture, move, 1, 2, 20, 2.0f, 1.0f, nullptr, nullptr, TDrawFlags::None); });
  v = VertexFloats(d[0]);
  // The first corner is (1, 2) moved by (5, 7). The opposite one lies 40 and 20 further, the 20 x
  // 10 picture at scale 2.
  EXPECT_EQ((std::vector<float>{v[0], v[1], v[8], v[9]}), (std::vector<float>{6, 9, 46, 29}));
  EXPECT_EQ((std::vector<float>{v[2], v[3], v[10], v[11]}), (std::vector<float>{0, 0, 1, 1}));
  r->DestroyTexture(texture);
}

TEST_F(TRendererDrawingTest, ABatchIsOneUploadAndOneDraw) {
  TRenderTexture* glyphs = Texture(64, 64);
  const int uploadsBefore = r.Device().CountCalls(TGraphicsCall::BufferUpload);
  const std::vector<TRecordedDraw> d = Drawn([&] {
    r->BeginBatch();
    for (int i = 0; i < 50; ++i) {
      r->DrawTexture(glyphs, identity, TRect(i % 8 * 8, 0, 8, 8), TRectF(float(i * 9), 0, 8, 8), 1.0f, nullptr,
                     r->GetShader(TRendererShader::Text), TDrawFlags::None);
    }
    r->FillRect(TRect(0, 0, 2, 2), 0, 1.0f);  // not batched, drawn at once
    r->EndBatch();
  });
  // The fill was issued last but comes first in the list, because the batch is not drawn until
  // EndBatch.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[1].call, TGraphicsCall::DrawIndexedTriangles);
  EXPECT_EQ(d[1].count, 50 * 6);
  EXPECT_EQ(d[1].state.shader, r->GetShader(TRendererShader::Text));
  // A quad is four vertices of four floats, 64 bytes.
  EXPECT_EQ(d[1].vertexBytes.size(), 50u * 64);
  EXPECT_EQ(d[1].indices.size(), 300u);
  // The seventh index starts the second quad, whose vertices follow the first quad's four.
  EXPECT_EQ(d[1].indices[6], 4u);
  EXPECT_EQ(r.Device().CountCalls(TGraphicsCall::BufferUpload) - uploadsBefore, 2) << "the fill's and the batch's";
  // Lines batch the same way; an empty batch draws nothing.
  const std::vector<TRecordedDraw> lines = Drawn([&] {
    r->BeginBatch();
    for (int i = 0; i < 10; ++i) r->DrawLine(TPoint(i, 0), TPoint(i, 10), 0xFFFFFF, 1.0f);
    r->EndBatch();
    r->BeginBatch();
    r->EndBatch();
  });
  // The second, empty pair of calls would show up here as a further draw.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].call, TGraphicsCall::DrawLines);
  EXPECT_EQ(lines[0].count, 20);
  r->DestroyTexture(glyphs);
}

TEST_F(TRendererDrawingTest, TheRingHandsOutEveryBufferBeforeReusingOne) {
  TBuffer* first = r->NextVertexBuffer();
  // Together with the first buffer this loop uses up the ring, so the next request must wrap round
  // to the start.
  for (int i = 1; i < kVertexRingSize; ++i) EXPECT_NE(r->NextVertexBuffer(), first);
  EXPECT_EQ(r->NextVertexBuffer(), first);
  // Index lists grow on demand.
  r->EnsureStripIndices(4);
  EXPECT_EQ(r.Device().State().indexBuffer != nullptr, true);
  const auto* strip = static_cast<const TRecordingBuffer*>(r.Device().State().indexBuffer);
  // Four triangles of three 4-byte indices each.
  ASSERT_EQ(strip->Bytes().size(), 12u * 4);
  uint32_t fourth[3];
  // Byte 36 is where the fourth triangle starts, after three of 12 bytes. Its indices run straight
  // on as 3, 4, 5, with no swap for odd triangles.
  std::memcpy(fourth, strip->Bytes().data() + 36, 12);
  EXPECT_EQ((std::vector<uint32_t>{fourth[0], fourth[1], fourth[2]}), (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(r->GetPageTexture(nullptr), nullptr);
}
