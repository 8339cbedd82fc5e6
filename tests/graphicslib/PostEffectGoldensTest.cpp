// The post effects whose output hangs on noise hashes and many trigonometric
// terms, checked against reviewed goldens (each channel within 2 steps; a
// hundredth of the pixels may be off by more, for the hashes' last bits).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "ShaderPixelSupport.h"

namespace {

// The goldens are stored at this size and ReadGoldenPng rejects any other, so changing it means
// writing them all again.
constexpr int kW = 64;
constexpr int kH = 48;

// A scene made by code: colour gradients with a disc and bars (edges for
// the edge effects).
std::vector<uint8_t> Scene() {
  std::vector<uint8_t> bytes(kW * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint8_t* t = &bytes[size_t(y * kW + x) * 4];
      // All three terms stay within 0 to 1, the sine being halved and raised by 0.5, so the
      // conversion to bytes below cannot overflow.
      float r = x / float(kW - 1), g = y / float(kH - 1), b = 0.5f + 0.5f * std::sin(x * 0.3f + y * 0.2f);
      const float dx = x - 40.0f, dy = y - 20.0f;
      // The disc has radius 10 about (40, 20). The bars come after it and win where they overlap:
      // the bar over x 36 to 41 cuts off the disc's part below y = 14.
      if (dx * dx + dy * dy < 100) r = 1, g = 0.9f, b = 0.1f;
      if ((x / 6) % 3 == 0 && y < 14) r = g = b = 0.05f;
      t[0] = uint8_t(std::lround(r * 255));
      t[1] = uint8_t(std::lround(g * 255));
      t[2] = uint8_t(std::lround(b * 255));
      t[3] = 255;
    }
  }
  return bytes;
}

// Program and golden are named apart because a golden belongs to a program with its settings, as
// sht_color_noise does to sht_color.bin. The set function adds the uniforms beyond the matrix and
// the resolution.
struct TGolden {
  const char* program;
  const char* golden;
  std::function<void(TShader&)> set;
};

class PostEffectGoldensTest : public TShaderPixelTest, public ::testing::WithParamInterface<TGolden> {};

TEST_P(PostEffectGoldensTest, MatchesItsGolden) {
  const TGolden& golden = GetParam();
  TTexture* scene = Texture(kW, kH, Scene(), false);
  std::unique_ptr<TShader> shader = Load(golden.program);
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  shader->SetVec2("resolution", kW, kH);
  golden.set(*shader);
  const std::vector<uint8_t> pixels =
      Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()}, {{"composite", scene}});
  const std::string path = GoldenPath(golden.golden);
  if (UpdatingGoldens()) {
    ASSERT_TRUE(WriteGoldenPng(path, kW, kH, pixels)) << path;
    // Skipping keeps an update run from passing by comparing an image with the copy just written.
    GTEST_SKIP() << "wrote " << path;
  }
  std::vector<uint8_t> want;
  ASSERT_TRUE(ReadGoldenPng(path, kW, kH, want)) << path;
  int outliers = 0, worst = 0;
  // A pixel counts once, by its worst channel, alpha included: differences of 0, 3, 5 and 0 make
  // one outlier. ReadGoldenPng has sized want to kW * kH * 4 bytes, so both arrays share the
  // index.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(int(pixels[i + c]) - int(want[i + c])));
    worst = std::max(worst, most);
    if (most > 2) ++outliers;
  }
  // The division is whole: 3072 pixels allow 30 outliers. The size of the worst difference is
  // reported but does not fail the test.
  EXPECT_LE(outliers, kW * kH / 100) << golden.golden << ": the largest difference is " << worst;
}

// The times are fixed because the images depend on them; a changed value needs its golden written
// and reviewed again.
const TGolden kGoldens[] = {
    {"sht_tv1.bin", "sht_tv1", [](TShader& s) { s.SetFloat("time", 1.234f); }},
    {"sht_tv2.bin", "sht_tv2", [](TShader& s) { s.SetFloat("time", 2.5f); }},
    {"sht_tv4.bin", "sht_tv4", [](TShader& s) { s.SetFloat("time", 3.3f); }},
    {"sht_ripple1.bin", "sht_ripple1",
     [](TShader& s) {
       s.SetFloat("time", 0.7f);
       s.SetFloat("speed", 0.5f);
       s.SetFloat("speed_x", 0.1f);
       s.SetFloat("speed_y", 0.2f);
       s.SetFloat("intensity", 0.8f);
       s.SetFloat("frequency", 12);
     }},
    {"sht_ripple2.bin", "sht_ripple2", [](TShader& s) { s.SetFloat("time", 0.4f); }},
    {"sht_ripple3.bin", "sht_ripple3", [](TShader& s) { s.SetFloat("time", 0.9f); }},
    {"sht_ripple4.bin", "sht_ripple4", [](TShader& s) { s.SetFloat("time", 0.6f); }},
    {"sht_chroma.bin", "sht_chroma", [](TShader& s) { s.SetFloat("time", 0.25f); }},
    {"sht_highlight.bin", "sht_highlight", [](TShader& s) { s.SetFloat("time", 1.1f); }},
    {"sht_edgeglow.bin", "sht_edgeglow", [](TShader& s) { s.SetFloat("time", 0.3f); }},
    {"sht_color.bin", "sht_color_noise",
     [](TShader& s) {
       s.SetFloat("noise", 1);
       s.SetFloat("noiseFactor", 0.2f);
       s.SetFloat("iTime", 0.5f);
       s.SetVec2("weights", 0.3f, 0.5f);
       s.SetVec4("shader_coeff", 0.1f, 0.9f, 1.1f, 0);
     }},
};

// The golden's name becomes the test's suffix, so it has to be unique and hold only letters,
// digits and underscores. The program's name would not do, because of its dot.
INSTANTIATE_TEST_SUITE_P(Noisy, PostEffectGoldensTest, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<TGolden>& info) { return std::string(info.param.golden); });

}  // namespace
