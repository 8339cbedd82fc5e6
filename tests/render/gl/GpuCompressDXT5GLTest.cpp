// DXT5 compression on llvmpipe: the blocks the program writes (count and
// order, the alpha and colour endpoints of opaque and one-colour blocks),
// decoded back within the format's error, and a compressed texture page
// drawn by the renderer showing its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/GpuCompressDXT5.h"
#include "support/GLHarness.h"
#include "support/RendererTestSupport.h"

namespace {

// A destination that keeps what is uploaded into it.
class TCapturingTexture : public TTexture {
 public:
  void Create(TTextureFlags, int, int width, int height) override { m_width = width, m_height = height; }
  void CreateFloat(int, int) override {}
  void Bind(int) override { ++binds; }
  void Upload(int x, int y, int w, int h, const void* pixels) override {
    uploadX = x, uploadY = y, uploadWidth = w, uploadHeight = h;
    const uint8_t* from = static_cast<const uint8_t*>(pixels);
    bytes.assign(from, from + size_t(w) * size_t(h));
  }
  void UploadAll(const void*) override {}
  void SetAddressing(int, float, float, float, float) override {}
  void SetMipmapFilter(bool) override {}
  void GenerateMipmaps() override {}
  bool IsValid() const override { return true; }

  std::vector<uint8_t> bytes;
  int binds = 0;
  int uploadX = -1, uploadY = -1, uploadWidth = 0, uploadHeight = 0;
};

uint32_t Word(const std::vector<uint8_t>& bytes, size_t block, int word) {
  uint32_t w;
  std::memcpy(&w, bytes.data() + block * 16 + size_t(word) * 4, 4);
  return w;
}

// The RGBA texels of one DXT5 block as published (colours always in the
// four-colour mode).
std::vector<TRgba> DecodeBlock(const uint8_t* block) {
  const int a0 = block[0];
  const int a1 = block[1];
  int alphas[8] = {a0, a1};
  if (a0 > a1) {
    for (int k = 2; k < 8; ++k) alphas[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
  } else {
    for (int k = 2; k < 6; ++k) alphas[k] = ((6 - k) * a0 + (k - 1) * a1) / 5;
    alphas[6] = 0, alphas[7] = 255;
  }
  uint64_t alphaBits = 0;
  for (int i = 0; i < 6; ++i) alphaBits |= uint64_t(block[2 + i]) << (8 * i);
  auto expand = [](uint16_t c, int out[3]) {
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    out[0] = (r << 3) | (r >> 2), out[1] = (g << 2) | (g >> 4), out[2] = (b << 3) | (b >> 2);
  };
  const uint16_t c0 = uint16_t(block[8] | block[9] << 8);
  const uint16_t c1 = uint16_t(block[10] | block[11] << 8);
  int colours[4][3];
  expand(c0, colours[0]);
  expand(c1, colours[1]);
  for (int ch = 0; ch < 3; ++ch) {
    colours[2][ch] = (2 * colours[0][ch] + colours[1][ch]) / 3;
    colours[3][ch] = (colours[0][ch] + 2 * colours[1][ch]) / 3;
  }
  uint32_t colourBits;
  std::memcpy(&colourBits, block + 12, 4);
  std::vector<TRgba> texels(16);
  for (int k = 0; k < 16; ++k) {
    const int* c = colours[(colourBits >> (2 * k)) & 3];
    texels[size_t(k)] = TRgba{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(alphas[(alphaBits >> (3 * k)) & 7])};
  }
  return texels;
}

// A picture whose colours run along one line through colour space (what
// DXT keeps best) and whose alpha falls row by row, RGBA rows from the top.
std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
      const int v = x * 200 / (w - 1) + y * 4;
      p[0] = uint8_t(v);
      p[1] = uint8_t(v / 2);
      p[2] = uint8_t(255 - v);
      p[3] = uint8_t(255 - y * 6);
    }
  }
  return pixels;
}

class TGpuCompressDXT5GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Ready()) << gl.Error();
    ResetRendererGlobals();
    TRendererOptions options;
    options.ownsDevice = false;
    options.textureCompression = true;
    renderer = std::make_unique<TRenderer>(options);
    g_renderer = renderer.get();
    TPoint render(32, 32);
    ASSERT_TRUE(renderer->Init(TPoint(32, 32), render, viewport));
  }
  void TearDown() override {
    renderer.reset();
    g_renderer = nullptr;
    ResetRendererGlobals();
  }
  TGLHarness gl{32, 32};
  std::unique_ptr<TRenderer> renderer;
  TRect viewport;
};

}  // namespace

TEST_F(TGpuCompressDXT5GLTest, BlocksComeInRowOrderWithTheirEndpoints) {
  // 8 x 8: four blocks. Block 0 opaque red-to-blue, block 1 one colour,
  // blocks 2 and 3 (the second block row) half transparent green.
  std::vector<uint8_t> pixels(8 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &pixels[size_t(y * 8 + x) * 4];
      if (y < 4 && x < 4) {
        p[0] = uint8_t(255 - x * 60), p[1] = 0, p[2] = uint8_t(x * 60), p[3] = 255;
      } else if (y < 4) {
        // Exactly a 5:6:5 colour (16, 32, 8): the inset of a one-colour
        // block does not move it to a neighbouring step.
        p[0] = 132, p[1] = 130, p[2] = 66, p[3] = 90;
      } else {
        p[0] = 0, p[1] = 255, p[2] = 0, p[3] = 128;
      }
    }
  }
  TCapturingTexture destination;
  CompressTextureDXT5OnGpu(*renderer, pixels.data(), 8, 8, &destination);
  ASSERT_EQ(destination.bytes.size(), size_t(64)) << "16 bytes a block, one byte a texel";
  EXPECT_EQ(destination.uploadX, 0);
  EXPECT_EQ(destination.uploadWidth, 8);
  EXPECT_EQ(destination.uploadHeight, 8);
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));

  // Block 0: opaque, both alpha endpoints 255.
  EXPECT_EQ(Word(destination.bytes, 0, 0) & 0xFFFF, 0xFFFFu);
  // Block 1: one colour: equal endpoints, every colour index 0.
  const uint32_t colourWord = Word(destination.bytes, 1, 2);
  EXPECT_EQ(colourWord & 0xFFFF, colourWord >> 16);
  EXPECT_EQ(Word(destination.bytes, 1, 3), 0u);
  // The second block row comes after the first: green blocks last.
  for (size_t block = 2; block < 4; ++block) {
    const std::vector<TRgba> texels = DecodeBlock(destination.bytes.data() + block * 16);
    EXPECT_TRUE(RgbaNear(texels[0], TRgba{0, 255, 0, 128}, 2)) << "block " << block << ": " << texels[0];
  }
  const std::vector<TRgba> first = DecodeBlock(destination.bytes.data());
  for (int x = 0; x < 4; ++x) {
    // The endpoints are inset by a sixteenth of the range.
    EXPECT_TRUE(RgbaNear(first[size_t(x)], TRgba{uint8_t(255 - x * 60), 0, uint8_t(x * 60), 255}, 16))
        << "texel " << x << ": " << first[size_t(x)];
  }
}

TEST_F(TGpuCompressDXT5GLTest, SmallSourcesGiveTheirBlocks) {
  const std::vector<uint8_t> single = SolidRgba(4, 4, 10, 20, 30, 255);
  TCapturingTexture one;
  CompressTextureDXT5OnGpu(*renderer, single.data(), 4, 4, &one);
  ASSERT_EQ(one.bytes.size(), size_t(16));
  EXPECT_TRUE(RgbaNear(DecodeBlock(one.bytes.data())[5], TRgba{10, 20, 30, 255}, 4));

  // 8 x 4: two blocks side by side, left first.
  std::vector<uint8_t> pair = SolidRgba(8, 4, 255, 0, 0, 255);
  for (int y = 0; y < 4; ++y) {
    for (int x = 4; x < 8; ++x) pair[size_t(y * 8 + x) * 4] = 0, pair[size_t(y * 8 + x) * 4 + 2] = 255;
  }
  TCapturingTexture two;
  CompressTextureDXT5OnGpu(*renderer, pair.data(), 8, 4, &two);
  ASSERT_EQ(two.bytes.size(), size_t(32));
  EXPECT_TRUE(RgbaNear(DecodeBlock(two.bytes.data())[0], TRgba{255, 0, 0, 255}, 4));
  EXPECT_TRUE(RgbaNear(DecodeBlock(two.bytes.data() + 16)[0], TRgba{0, 0, 255, 255}, 4));
}

TEST_F(TGpuCompressDXT5GLTest, EveryTexelDecodesWithinTheFormatsError) {
  const int w = 16;
  const int h = 12;
  const std::vector<uint8_t> pixels = Gradient(w, h);
  TCapturingTexture destination;
  CompressTextureDXT5OnGpu(*renderer, pixels.data(), w, h, &destination);
  ASSERT_EQ(destination.bytes.size(), size_t(w * h));
  int worst = 0;
  for (int by = 0; by < h / 4; ++by) {
    for (int bx = 0; bx < w / 4; ++bx) {
      const std::vector<TRgba> texels = DecodeBlock(destination.bytes.data() + size_t(by * (w / 4) + bx) * 16);
      for (int k = 0; k < 16; ++k) {
        const uint8_t* p = &pixels[(size_t(by * 4 + k / 4) * w + size_t(bx * 4 + k % 4)) * 4];
        const TRgba& t = texels[size_t(k)];
        const int d[4] = {std::abs(t.r - p[0]), std::abs(t.g - p[1]), std::abs(t.b - p[2]), std::abs(t.a - p[3])};
        for (int v : d) worst = std::max(worst, v);
      }
    }
  }
  // Four palette colours on the line of a block's colours (here about 60
  // apart, endpoints inset by a sixteenth) plus one 5:6:5 step.
  EXPECT_LE(worst, 16);
}

TEST_F(TGpuCompressDXT5GLTest, ACompressedPageShowsItsPicture) {
  // 6 x 8, red above blue: the page is padded to 8 x 8 and compressed; the
  // first block column holds one colour a block.
  std::vector<uint8_t> pixels(6 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 6; ++x) {
      uint8_t* p = &pixels[size_t(y * 6 + x) * 4];
      p[0] = y < 4 ? 255 : 0, p[1] = 0, p[2] = y < 4 ? 0 : 255, p[3] = 255;
    }
  }
  TRenderTexture* texture = nullptr;
  ASSERT_TRUE(renderer->CreateTextureFromPixels(texture, pixels.data(), 6, 8, 4, 24, false));
  ASSERT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
  const std::vector<TTexturePage*>& pages = renderer->GetTexturePages();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back()->texture->width, 8);
  EXPECT_EQ(pages.back()->texture->height, 8);

  renderer->SetClearColor(0x00FF00);
  renderer->BeginFrame(true, 0);
  TMatrix3 identity;
  renderer->DrawTexture(texture, identity, TRect(0, 0, 6, 8), TRectF(0, 0, 24, 32), 1.0f, nullptr, nullptr,
                        TDrawFlags::None);
  renderer->EndFrame(TEndFrame::ApplyPasses);
  auto screen = [&](int x, int y) { return gl.Pixel(x, 31 - y); };
  EXPECT_TRUE(RgbaNear(screen(6, 6), TRgba{255, 0, 0, 255}, 2)) << screen(6, 6);
  EXPECT_TRUE(RgbaNear(screen(6, 26), TRgba{0, 0, 255, 255}, 2)) << screen(6, 26);
  const TRgba outside = screen(28, 28);
  EXPECT_EQ((std::vector<int>{outside.r, outside.g, outside.b}), (std::vector<int>{0, 255, 0}))
      << "outside the picture: the clear colour";
  EXPECT_LE(renderer->GetMaxTextureSize(), kMaxCompressedSide);
  renderer->DestroyTexture(texture);
}
