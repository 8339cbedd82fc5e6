// The post effects with closed forms, drawn on llvmpipe and compared with
// their formulas at pixel centres: the glow and blur passes, colour grading,
// transitions, warps, ripples at the centre, pearls, channel jitter, lookup
// tables, text mode, the 16-colour palette and the 2-D lights.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ShaderPixelSupport.h"
#include "graphicslib/Matrix.h"

namespace {

using ref::V2;
using ref::V3;
using ref::V4;

// The tests draw a full-target quad with the program under test and hand ExpectPixels a function
// that computes the wanted colour of pixel (x, y) from the same source data. Effect sets the
// uniforms the programs share, and each test adds its own.
class PostEffectPixelsTest : public TShaderPixelTest {
 protected:
  // A post effect over a size x size target whose composite is the same size.
  std::unique_ptr<TShader> Effect(const char* name, int width, int height) {
    std::unique_ptr<TShader> shader = Load(name);
    shader->SetMat4("mvp_mat", PixelOrtho(width, height));
    shader->SetVec2("resolution", float(width), float(height));
    // A starting value only; the glow and blur test overwrites it for each pass.
    shader->SetInt("renderpass", 0);
    return shader;
  }
};

// At 16 pixels a side, pixel centres and texel offsets are exact binary fractions.
constexpr int kN = 16;

TEST_F(PostEffectPixelsTest, GlowAndBlurPasses) {
  // One set of bytes serves twice: composite is the texture the program samples, source the
  // reference that is called with a texture coordinate. The lambdas write &source = source because
  // C++17 does not let a lambda capture a structured binding by its plain name.
  auto [composite, source] = Both(kN, kN, Noise(kN, kN, 30));
  const float down = 2, exposure = 1.5f;
  const V2 weights{0.2f, 0.3f};
  for (const char* name : {"sht_glow.bin", "sht_blur.bin", "sht_glowradial.bin"}) {
    const std::string program = name;
    // With firstpass 0 and lastpass 3, the loop takes in the first pass, two middle ones and the
    // last, which follow different formulas below.
    for (int pass = 0; pass <= 3; ++pass) {
      for (float upsideDown : {0.0f, 1.0f}) {
        std::unique_ptr<TShader> shader = Effect(name, kN, kN);
        shader->SetInt("renderpass", pass);
        shader->SetInt("firstpass", 0);
        shader->SetInt("lastpass", 3);
        shader->SetFloat("down", down);
        shader->SetFloat("upsideDown", upsideDown);
        shader->SetFloat("exposure", exposure);
        shader->SetVec2("weights", weights.x, weights.y);
        const auto pixels =
            Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}});
        const bool last = pass == 3;
        ExpectPixels(pixels, kN, kN, [&, &source = source](int x, int y) {
          // Every pass but the last draws reduced to the bottom-left part.
          const float scale = last ? 1 : down;
          // With down at 2, column 7 has its centre at 7.5 * 2 = 15 and is drawn, while column 8
          // gives 17 > 16 and stays zero. No centre falls on the edge itself.
          if (!last && (x + 0.5f) * down > kN) return V4{};
          if (!last && (y + 0.5f) * down > kN) return V4{};
          // The reduced quad still carries the full range of coordinates: pixel 3 of a reduced
          // pass reads at 3.5 * 2 / 16 = 0.4375.
          V2 uv{(x + 0.5f) * scale / kN, (y + 0.5f) * scale / kN};
          // Passes after the first read only the reduced part of their input. For down 2, (0.5,
          // 0.5) becomes (0.25, 0.25) upside down and (0.25, 0.75) otherwise, since the part then
          // lies at the other end of v.
          if (pass > 0) uv = upsideDown == 1 ? uv / down : V2{uv.x / down, uv.y / down + 1 - 1 / down};
          if (last) {
            const V4 c = source(uv) * exposure;
            return V4{c.x, c.y, c.z, 1};
          }
          if (program == "sht_glowradial.bin") {
            // A bright pass: channels up to 0.5 give 0 and the rest is stretched by 8, so 0.6
            // becomes 0.8.
            if (pass == 0) return ref::Max(source(uv) - 0.5f, 0) * 8;
            // The direction runs from (0.9, 0.7) to the pixel and is subtracted, so the 20 samples
            // walk towards that point. The factor 0.05 makes them an average. Pass 1 reaches 19 *
            // 0.05 / 2 = 0.475 and pass 2 only 0.095.
            const V2 dir = ref::Normalize(uv - V2{0.9f, 0.7f});
            const float step = pass == 2 ? 0.01f : 0.05f;
            V4 sum;
            for (int i = 0; i < 20; ++i) sum = sum + source(uv - dir * (i * step / down));
            return sum * 0.05f;
          }
          if (program == "sht_glow.bin" && pass == 0) return source(uv);
          // The two programs count passes one apart, so the same pass number gives different
          // offsets. In pass 1 the glow has n = 2 and samples 5 - 2 = 3 texels away, the blur has
          // n = 1 and samples 4 away; later passes draw closer.
          const float n = program == "sht_glow.bin" ? float(pass + 1) : float(pass);
          const float b = (1 / float(kN)) * (5 - n);
          const V4 around = source(uv + V2{b, b}) + source(uv + V2{-b, b}) + source(uv + V2{b, -b}) +
                            source(uv + V2{-b, -b});
          // Four diagonal samples at 0.2 and the middle at 0.3 add up to 1.1, so the blur also
          // brightens: a flat 0.5 becomes 0.55.
          return around * weights.x + source(uv) * weights.y;
        }, 1, 0.75, program + " pass " + std::to_string(pass) + (upsideDown == 1 ? " upside down" : ""));
      }
    }
  }
}

// sht_color's colour conversions, as the program writes them.
V3 RgbToHsv(V3 c) {
  // Two selections bring the largest channel into q.x, and the K terms carried along record which
  // sector of the hue circle it came from. Pure green gives p = (1, 0, 0, -0.333333) and q = (1,
  // 0, -0.333333, 0), so d = 1 and the result is hue 0.333333, saturation 1, value 1.
  const V4 K{0, -0.333333f, 0.666667f, -1};
  const V4 p = ref::Less(c.y, c.z) ? V4{c.z, c.y, K.w, K.z} : V4{c.y, c.z, K.x, K.y};
  const V4 q = ref::Less(c.x, p.x) ? V4{p.x, p.y, p.w, c.x} : V4{c.x, p.y, p.z, p.x};
  const float d = q.x - std::min(q.w, q.y);
  return {std::fabs(q.z + (q.w - q.y) / (6 * d)), d / q.x, q.x};
}

V3 HsvToRgb(V3 c) {
  const V4 K{1, 0.666667f, 0.333333f, 3};
  // Each channel is a ramp over the hue circle, shifted by a third. For hue 1/3 the ramps are 1, 3
  // and 1; less 1 and clamped they give (0, 1, 0), which saturation then mixes with white and
  // value scales.
  const V3 p = ref::Abs(ref::Fract(V3{c.x + K.x, c.x + K.y, c.x + K.z}) * 6 - K.w);
  return ref::Mix(V3{1, 1, 1}, ref::Clamp(p - 1, 0, 1), c.y) * c.z;
}

TEST_F(PostEffectPixelsTest, ColourGrading) {
  auto [composite, source] = Both(kN, kN, Noise(kN, kN, 31));
  struct TCase {
    V4 coeff;
    V2 weights;
  };
  // In coeff, x is added to the hue, y scales the saturation, z scales the value about 0.5 and w
  // is added to it. In weights, x blends towards the fixed hue y. The first case is neutral; the
  // others move every term, the last with a negative brightness.
  for (const TCase& k : {TCase{{0, 1, 1, 0}, {0, 0.5f}}, TCase{{0.3f, 0.7f, 1.4f, 0.1f}, {0.4f, 0.6f}},
                         TCase{{0.9f, 1.2f, 0.5f, -0.2f}, {1, 0.1f}}}) {
    std::unique_ptr<TShader> shader = Effect("sht_color.bin", kN, kN);
    shader->SetFloat("noise", 0);
    shader->SetFloat("iTime", 3);
    shader->SetVec2("weights", k.weights.x, k.weights.y);
    shader->SetVec4("shader_coeff", k.coeff.x, k.coeff.y, k.coeff.z, k.coeff.w);
    const auto pixels = Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}});
    int unchanged = 0;
    ExpectPixels(pixels, kN, kN, [&, &source = source](int x, int y) {
      const V4 c = source(Uv(x, y, kN, kN));
      const V3 hsv = RgbToHsv(c.rgb());
      // The hue wraps first and is capped after: 0.95 + 0.3 becomes 0.25, while a hue of 0.995
      // left unshifted ends at 0.99. That cap is why such hues are left out of the identity check
      // below.
      const float h = ref::Clamp(ref::Mod(hsv.x + k.coeff.x, 1), 0, 0.99f);
      const float s = hsv.y * k.coeff.y;
      // Scaling about 0.5 keeps mid-grey in place. In the second case a value of 0.8 gives 0.3 *
      // 1.4 + 0.5 + 0.1 = 1.02, which the clamp brings to 1.
      const float v = ref::Clamp((hsv.z - 0.5f) * k.coeff.z + 0.5f + k.coeff.w, 0, 1);
      // Both colours share saturation and value and differ only in hue; the blend is made in RGB,
      // so it does not travel round the hue circle.
      const V3 a = HsvToRgb({h, s, v}), b = HsvToRgb({k.weights.y, s, v});
      const V4 out = ref::Vec4(ref::Mix(a, b, k.weights.x), c.w);
      // With the neutral coefficients a colour of hue below 0.99 comes back.
      if (k.coeff.y == 1 && k.weights.x == 0 && hsv.x < 0.99f) {
        // Returning the source itself, not the computed round trip, holds the program to giving
        // the input back within the tolerance.
        ++unchanged;
        return c;
      }
      return out;
    }, 1, 0.75);
    // Only the neutral case has a saturation factor of 1. More than half of its pixels have to
    // take the identity branch, or the check above would prove little.
    if (k.coeff.y == 1) {
      EXPECT_GT(unchanged, kN * kN / 2);
    }
  }
}

TEST_F(PostEffectPixelsTest, TransitionFollowsTheRedOfItsTexture) {
  // Three unrelated noise images, so a mix-up of the old scene, the new scene and the mask cannot
  // go unnoticed.
  auto [composite, oldScene] = Both(8, 8, Noise(8, 8, 32));
  auto [next, newScene] = Both(8, 8, Noise(8, 8, 33));
  auto [transition, mask] = Both(8, 8, Noise(8, 8, 34));
  for (float progress : {0.0f, 0.3f, 0.7f, 1.0f}) {
    std::unique_ptr<TShader> shader = Effect("sht_transition.bin", kN, kN);
    shader->SetFloat("progress", progress);
    shader->SetFloat("progress_size", 0.2f);
    const auto pixels = Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()},
                               {{"composite", composite}, {"tex2", next}, {"transition_tex", transition}});
    ExpectPixels(pixels, kN, kN, [&, &oldScene = oldScene, &newScene = newScene, &mask = mask](int x, int y) {
      const V2 uv = Uv(x, y, kN, kN);
      // The mask is read with v flipped, unlike the two scenes, which use uv as it is.
      const float value = mask(V2{uv.x, 1 - uv.y}).x;
      // The share of the new scene. At progress 0.3 a red of 0.3 or less is all new, 0.4 is half
      // and half, and 0.5 or more is still all old. At progress 0 only a red of 0 is fully new.
      const float r = 1 - ref::Clamp((value - progress) / 0.2f, 0, 1);
      if (progress == 1) return ref::Vec4(newScene(uv).rgb(), 1);  // all "tex2" at the end
      return ref::Vec4(newScene(uv).rgb() * r + oldScene(uv).rgb() * (1 - r), 1);
    }, 1, 1.0, "progress " + std::to_string(progress));
  }
}

TEST_F(PostEffectPixelsTest, WarpsByStrength) {
  auto [composite, source] = Both(kN, kN, Noise(kN, kN, 35));
  // Unset, strength reads 0: the source comes back.
  for (const char* name : {"sht_warp1.bin", "sht_warp2.bin"}) {
    std::unique_ptr<TShader> shader = Effect(name, kN, kN);
    // The time is not zero, so a program that ignored the strength would show its warp here.
    shader->SetFloat("time", 1.3f);
    ExpectPixels(Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
                 [&, &source = source](int x, int y) { return source(Uv(x, y, kN, kN)); }, 0, 1.0, name);
  }
  const float time = 1.3f, strength = 0.6f;
  std::unique_ptr<TShader> swirl = Effect("sht_warp1.bin", kN, kN);
  swirl->SetFloat("time", time);
  swirl->SetFloat("strength", strength);
  ExpectPixels(Render(*swirl, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
               [&, &source = source](int x, int y) {
                 const V2 uv = Uv(x, y, kN, kN);
                 const float t = time * 0.5f;
                 V2 p{std::cos(std::sin(t)) * uv.x - std::sin(t * 0.25f) * uv.y + 0.2f * std::cos(t / 2),
                      std::sin(t * 0.25f) * uv.x + std::cos(std::cos(t)) * uv.y + 0.2f * std::sin(t)};
                 p.x = p.x * 1;  // aspect 1
                 // The order of these steps matters: p.x is changed first, and the Length(p) in
                 // the next line takes the new p.x with the old p.y.
                 p.x -= std::sin(t) + std::cos(2 * t + std::cos(p.x) * std::sin(2 * t) * 2) / 2;
                 p.y += std::cos(t + p.y * 0.5f) + std::sin(p.y * std::cos(t)) + std::sin(std::cos(t * 0.5f) * ref::Length(p));
                 // The coordinate wraps into 0 to 1 before the mix. Wrapped afterwards, a strength
                 // of 0.6 would blend towards a different point.
                 p = ref::Mod(p, 1);
                 return source(ref::Mix(uv, p, strength));
               }, 1, 0.75, "sht_warp1.bin");
  std::unique_ptr<TShader> wave = Effect("sht_warp2.bin", kN, kN);
  wave->SetFloat("time", time);
  wave->SetFloat("strength", strength);
  ExpectPixels(Render(*wave, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
               [&, &source = source](int x, int y) {
                 const V2 uv = Uv(x, y, kN, kN);
                 const float y0 = 0.7f * 0.038f * std::sin((uv.y + time) * 4) + 0.3f * 0.01f * std::sin((uv.y + time) * 8) +
                                  0.05f * 0.05f * std::sin((uv.y + time) * 40);
                 const float x0 = 0.5f * 0.1f * std::sin((uv.y + time) * 5) + 0.2f * 0.05f * std::sin((uv.x + time) * 10) +
                                  0.2f * 0.02f * std::sin((uv.x + time) * 30);
                 // The offsets change places: y0, which depends on v alone, moves u, and x0 moves
                 // v. The shift by 0.11 and the scale by 0.79 take 0 to 1 into about 0.087 to
                 // 0.877, and as the waves add at most 0.064 before scaling, the samples stay
                 // inside the texture.
                 return source(ref::Mix(uv, (uv + V2{y0 + 0.11f, x0 + 0.11f}) * 0.79f, strength));
               }, 1, 0.75, "sht_warp2.bin");
}

// Rings of waves move each pixel along the way out from the centre; the
// middle pixel of an odd-sized target, at the exact centre, has no such way
// and shows the composite in place.
TEST_F(PostEffectPixelsTest, RipplesLeaveTheExactCentreInPlace) {
  const float time = 0.4f;
  const struct {
    const char* name;
    float amplitude;
  } ripples[] = {{"sht_ripple2.bin", 0.9f * 0.05f}, {"sht_ripple4.bin", 0.01f}};
  // Sizes whose middle pixel llvmpipe interpolates to exactly (0.5, 0.5).
  for (const auto& [width, height] : {std::pair{7, 5}, std::pair{15, 3}}) {
    // The raw bytes are kept besides the sampler, for the direct check of the centre pixel at the
    // end.
    const std::vector<uint8_t> noise = Noise(width, height, 36);
    auto [composite, source] = Both(width, height, noise);
    for (const auto& ripple : ripples) {
      const std::string what = std::string(ripple.name) + " " + std::to_string(width) + "x" + std::to_string(height);
      std::unique_ptr<TShader> shader = Effect(ripple.name, width, height);
      shader->SetFloat("time", time);
      const auto pixels =
          Render(*shader, width, height, {PixelPositions(width, height), UnitUvs()}, {{"composite", composite}});
      ExpectPixels(pixels, width, height, [&, &source = source](int x, int y) {
        const V2 uv = Uv(x, y, width, height);
        // Scaling by the aspect ratio makes the rings round in pixels. The displacement uses the
        // same scaled vector for its direction, so on these wide targets it leans further sideways
        // than the plain offset in uv would.
        const float w = (0.5f - uv.x) * float(width) / float(height), h = 0.5f - uv.y;
        const float d = std::sqrt(w * w + h * h);
        // Compared with exactly 0, since just that pixel has no direction: Normalize would divide
        // by zero. In 7 x 5 it is pixel (3, 2), at 3.5 / 7 and 2.5 / 5.
        if (d == 0) return source(uv);
        const float slope = std::cos(d * 10 - time * 10);
        // The vector points to the centre, so a positive slope samples nearer to it and a negative
        // one further out.
        return source(uv + ref::Normalize(V2{w, h}) * (slope * ripple.amplitude));
      }, 1, 0.6, what);
      // The centre is held to the source's own bytes as well, so this check does not lean on the
      // reference formula above.
      EXPECT_TRUE(RgbaNear(RgbaAt(pixels, width, width / 2, height / 2), RgbaAt(noise, width, width / 2, height / 2)))
          << what << ": the centre";
    }
  }
}

// Noise in which the texel before each cell's first one repeats it, so that
// a sample at a cell's corner is the cell's first pixel on either side.
std::vector<uint8_t> CellNoise(int size, int cell, unsigned seed) {
  std::vector<uint8_t> bytes = TShaderPixelTest::Noise(size, size, seed);
  auto texel = [&](int x, int y) { return &bytes[(size_t(y) * size_t(size) + size_t(x)) * 4]; };
  for (int y = 0; y < size; ++y) {
    // For size 28 and cell 7 this copies column 7 onto 6, 14 onto 13 and 21 onto 20. The last
    // column has no next cell and stays as it is.
    for (int x = cell - 1; x + 1 < size; x += cell) std::copy(texel(x + 1, y), texel(x + 1, y) + 4, texel(x, y));
  }
  // The rows follow with the columns already done, so the texel diagonally before a cell, such as
  // (6, 6), also ends up with the colour of (7, 7).
  for (int y = cell - 1; y + 1 < size; y += cell) {
    for (int x = 0; x < size; ++x) std::copy(texel(x, y + 1), texel(x, y + 1) + 4, texel(x, y));
  }
  return bytes;
}

TEST_F(PostEffectPixelsTest, PearlsAreDotsOfEachCellsFirstPixel) {
  // Four cells of 7 pixels a side, so no cell is cut off and the 16 dots are whole.
  constexpr int n = 28;
  auto [composite, source] = Both(n, n, CellNoise(n, 7, 36));
  std::unique_ptr<TShader> shader = Effect("sht_pearls.bin", n, n);
  const auto pixels = Render(*shader, n, n, {PixelPositions(n, n), UnitUvs()}, {{"composite", composite}});
  int dots = 0;
  ExpectPixels(pixels, n, n, [&, &source = source](int x, int y) {
    const V2 p{x + 0.5f, y + 0.5f};
    // The lower corner of the cell. Sampled at cell / n it lies on the border between texels,
    // where CellNoise has made both sides equal.
    const V2 cell = ref::Floor(p / 7) * 7;
    // Outside the dot the colour is a flat 0.25, alpha included. The odd cell size puts a pixel
    // centre at the cell's middle, at (3.5, 3.5) in the first cell.
    if (ref::Greater(ref::Length(cell + 3.5f - p), 2.625f)) return V4{0.25f, 0.25f, 0.25f, 0.25f};
    ++dots;
    return source(cell / float(n));
  }, 0, 1.0);
  // The offsets from the middle are whole numbers: 1 + 4 + 4 + 4 + 8 of them have squared lengths
  // 0, 1, 2, 4 and 5, and the next, 8, exceeds 2.625 squared, about 6.89. No pixel is near the
  // limit, so the count is exact.
  EXPECT_EQ(dots, 16 * 21);  // 21 pixel centres lie within 2.625 of a cell's centre
}

TEST_F(PostEffectPixelsTest, ChannelJitterWritesAlphaZero) {
  // Rows of one colour each: the sideways jitter cannot change a pixel.
  std::vector<uint8_t> rows = Noise(kN, kN, 37);
  for (int y = 0; y < kN; ++y) {
    // The first texel of the row is spread over the rest; rows still differ from one another, so a
    // vertical displacement would be noticed.
    for (int x = 1; x < kN; ++x) std::copy(&rows[size_t(y * kN) * 4], &rows[size_t(y * kN) * 4 + 4], &rows[size_t(y * kN + x) * 4]);
  }
  auto [composite, source] = Both(kN, kN, rows);
  // The expected image is the same for each time, because the jitter has nothing to act on.
  for (float time : {0.0f, 2.7f, 11.1f}) {
    std::unique_ptr<TShader> shader = Effect("sht_tv3.bin", kN, kN);
    shader->SetFloat("time", time);
    ExpectPixels(Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
                 [&, &source = source](int x, int y) { return ref::Vec4(source(Uv(x, y, kN, kN)).rgb(), 0); }, 0,
                 1.0);
  }
}

TEST_F(PostEffectPixelsTest, LookupTableTilesByBlue) {
  auto [composite, source] = Both(kN, kN, Noise(kN, kN, 38));
  // The table is 64 x 64 texels, 8 x 8 tiles of 8 x 8 texels, and filled with noise, so reading a
  // wrong tile shows.
  auto [lut, table] = Both(64, 64, Noise(64, 64, 39));
  std::unique_ptr<TShader> shader = Effect("sht_lut.bin", kN, kN);
  shader->SetFloat("amount", 0.25f);  // declared, not read
  const auto pixels =
      Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}, {"LUT", lut}});
  ExpectPixels(pixels, kN, kN, [&, &source = source, &table = table](int x, int y) {
    const V4 c = ref::Clamp(source(Uv(x, y, kN, kN)), 0, 1);
    // Blue picks the tile and its fraction blends two neighbours: 0.5 gives 31.5, half of tile 31
    // (column 7, row 3) and half of tile 32 (column 0, row 4).
    const float b = c.z * 63;
    auto inTile = [&](float k) {
      const float column = ref::Mod(k, 8), row = ref::Floor(k / 8);
      // Red and green move within the tile. The small offset and a span just under 0.125 keep a
      // full red at 0.124024, short of the next tile's edge.
      return V2{column * 0.125f + 0.000977f + 0.123047f * c.x, row * 0.125f + 0.000977f + 0.123047f * c.y};
    };
    // For a whole number, floor and ceil name the same tile and the fraction is 0, so blue 1 reads
    // tile 63 and never a tile 64.
    return ref::Mix(table(inTile(ref::Floor(b))), table(inTile(ref::Ceil(b))), ref::Fract(b));
  }, 1, 0.6);
}

TEST_F(PostEffectPixelsTest, TextModeGlyphsByGreyLevel) {
  // Four cells of 8 pixels a side, one for each of the 16 greys.
  constexpr int n = 32;
  // 8 x 8 cells of grey levels on both sides of every threshold.
  const float greys[16] = {0.1f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f,
                           0.85f, 0.95f, 0.05f, 0.27f, 0.42f, 0.61f, 0.78f, 0.9f};
  std::vector<uint8_t> bytes(n * n * 4);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The texel before a cell's first one takes that cell's grey (see CellNoise).
      const int cx = std::min((x + 1) / 8, 3), cy = std::min((y + 1) / 8, 3);
      const float g = greys[cy * 4 + cx];
      uint8_t* t = &bytes[size_t(y * n + x) * 4];
      // The tint shows up a swap of channels, and the three factors average to 1, so the cell's
      // mean remains its grey. Only greys above 0.83 have their blue capped, and their mean still
      // lies above the last threshold of 0.8.
      t[0] = uint8_t(std::lround(g * 255 * 0.8f));
      t[1] = uint8_t(std::lround(g * 255));
      t[2] = uint8_t(std::lround(std::min(255.0f, g * 255 * 1.2f)));
      t[3] = 255;
    }
  }
  auto [composite, source] = Both(n, n, bytes);
  std::unique_ptr<TShader> shader = Effect("sht_ascii.bin", n, n);
  // Texture coordinates a quarter pixel short of the centres keep the glyph
  // grid off its edges: uv x resolution = x + 0.25.
  const float s = 0.25f / n;
  const auto pixels = Render(*shader, n, n,
                             {PixelPositions(n, n), Corners("uv", 2, {-s, -s}, {1 - s, -s}, {1 - s, 1 - s}, {-s, 1 - s})},
                             {{"composite", composite}});
  int darkLit = 0;
  ExpectPixels(pixels, n, n, [&, &source = source](int x, int y) {
    const V2 pixel{x + 0.25f, y + 0.25f};
    const V3 col = source(ref::Floor(pixel / 8) * 8 / float(n)).rgb();
    const float g = (col.x + col.y + col.z) / 3;
    // The glyph of the dark cells, with bit 16 alone set: 16 = 1 + 5 * 3, a single dot at q = (1,
    // 3).
    float glyph = 65536;
    const float limits[7] = {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    const float glyphs[7] = {65600, 332772, 15255086, 23385164, 15252014, 13199452, 11512810};
    // The limits rise, so the last one exceeded decides: a mean of 0.55 passes four of them and
    // ends with glyphs[3].
    for (int i = 0; i < 7; ++i) {
      if (ref::Greater(g, limits[i])) glyph = glyphs[i];
    }
    const V2 p = ref::Mod(pixel / 4, 2) - 1;
    // Places the 5 x 5 glyph in its 8 x 8 cell: pixel columns 2 to 6 become q.x 0 to 4, and pixel
    // rows 2 to 6 become q.y 4 to 0, as glyph rows count downwards. The other pixels fall outside
    // and stay unlit.
    const V2 q = ref::Floor(V2{p.x * 4 + 2.5f, p.y * -4 + 2.5f});
    float lit = 0;
    // The range check comes first and keeps the shift between 0 and 24. Every glyph value is exact
    // as a float, even the one above 2^24, which is even, so the cast loses no bit.
    if (q.x >= 0 && q.x <= 4 && q.y >= 0 && q.y <= 4) lit = float((uint32_t(glyph) >> int(q.x + 5 * q.y)) & 1u);
    if (g <= 0.2f && lit == 1) ++darkLit;
    return ref::Vec4(col * lit, 1);
  }, 1, 0.9);
  // Each of the three dark cells shows its glyph's one dot.
  EXPECT_EQ(darkLit, 3);
}

// The palette of sht_fourbit.bin.
const int kPalette[16][3] = {{20, 12, 28},   {68, 36, 52},    {48, 52, 109},   {78, 74, 78},
                             {133, 76, 48},  {52, 101, 36},   {208, 70, 72},   {117, 113, 97},
                             {89, 125, 206}, {210, 125, 44},  {133, 149, 161}, {109, 170, 44},
                             {210, 170, 153}, {109, 194, 202}, {218, 212, 94},  {222, 238, 214}};

TEST_F(PostEffectPixelsTest, FourBitKeepsTheBestBeforeTheBestInSecondPlace) {
  // Cells of 4 pixels make an 8 x 8 grid, enough to meet the different outcomes counted below.
  constexpr int n = 32;
  // Filtered linearly: the program samples each 4 x 4 cell at its corner.
  auto [composite, source] = Both(n, n, Noise(n, n, 40), false);
  std::unique_ptr<TShader> shader = Effect("sht_fourbit.bin", n, n);
  shader->SetFloat("time", 0.4f);
  const auto pixels = Render(*shader, n, n, {PixelPositions(n, n), UnitUvs()}, {{"composite", composite}});
  auto weighted = [](V3 a) {
    // Taking off a quarter of the smallest channel and then cubing stresses the dominant colour:
    // (0.8, 0.4, 0.4) becomes (0.7, 0.3, 0.3) and then (0.343, 0.027, 0.027).
    const V3 t = ref::Max(a - 0.25f * std::min(a.x, std::min(a.y, a.z)), 0);
    return t * t * t;
  };
  int notTrueSecond = 0, seconds = 0;
  ExpectPixels(pixels, n, n, [&, &source = source](int x, int y) {
    const V2 c = ref::Floor(V2{x + 0.5f, y + 0.5f} / 4);
    const V3 src = source(c * 4 / float(n)).rgb();
    // The start value lies above any possible error, which is at most 3, so the first palette
    // colour is always taken. Should it remain the closest, best1 keeps the 1000 and the threshold
    // below comes close to 1 or above it.
    float best0 = 1000, best1 = 1000;
    V3 d0, d1;
    float errors[16];
    for (int i = 0; i < 16; ++i) {
      const V3 colour{kPalette[i][0] / 255.0f, kPalette[i][1] / 255.0f, kPalette[i][2] / 255.0f};
      const V3 d = weighted(src) - weighted(colour);
      const float err = ref::Dot(d, d);
      errors[i] = err;
      if (ref::LessRelative(err, best0, 1e-3f)) {
        // Second place goes to the colour just displaced, and one that falls between the two is
        // passed over: errors 5, 1, 3 leave 1 and 5, not 1 and 3. The old best has to be saved
        // before it is overwritten.
        best1 = best0;
        d1 = d0;
        best0 = err;
        d0 = colour;
      }
    }
    // The true second best, to show that second place is something else.
    int first = 0, second = -1;
    for (int i = 1; i < 16; ++i) first = errors[i] < errors[first] ? i : first;
    for (int i = 0; i < 16; ++i) {
      if (i != first && (second < 0 || errors[i] < errors[second])) second = i;
    }
    // Red and green are enough to tell the colours apart, since no two palette entries share both.
    if (std::lround(d1.x * 255) != kPalette[second][0] || std::lround(d1.y * 255) != kPalette[second][1]) {
      ++notTrueSecond;
    }
    // The errors are squared distances; the threshold needs the distances themselves, so the roots
    // are taken only after the comparisons.
    best0 = std::sqrt(best0);
    best1 = std::sqrt(best1);
    // fract(sin((floor(time), floor(time x 1.7)))) is 0 for a time of 0.4.
    const V2 p = c * 2;
    // Scaling by 10000 leaves a fraction that hangs on the last digits of the sines, and next to a
    // whole number it can jump between 0 and 1.
    const float spread = 10000 * std::sin(17 * p.x + 0.1f * p.y) * (0.1f + std::fabs(std::sin(13 * p.y + p.x)));
    if (ref::NearInteger(spread, 0.05f, 0)) ref::Doubtful() = true;  // sin's last bits decide the wrap
    const float h = spread - std::floor(spread);
    // The displaced best is no closer than the best, so the ratio lies between 0.5 and 1 and the
    // hash only adds to it. With equal distances and h = 0.4 the threshold is 0.3 + 0.5 = 0.8; an
    // exact match gives at least 1.
    const float threshold = h * 0.75f + best1 / (best0 + best1);
    // The left side is 0 or 1 like a chessboard. Cells with 0 always show the best colour; those
    // with 1 show the second when the threshold is below 1.
    const bool showSecond = ref::Greater(std::fmod(c.x + c.y, 2.0f), threshold, 0.02f);
    if (showSecond) ++seconds;
    return ref::Vec4(showSecond ? d1 : d0, 1);
  }, 1, 0.6);
  // Without these counts the test could pass on an image that never shows the second colour or
  // never tells the two rankings apart.
  EXPECT_GT(notTrueSecond, 0);
  EXPECT_GT(seconds, 0);
}

TEST_F(PostEffectPixelsTest, TwoDimensionalLights) {
  auto [composite, source] = Both(kN, kN, Noise(kN, kN, 41));
  std::unique_ptr<TShader> dark = Effect("sht_light.bin", kN, kN);
  // No light uniform is set here, and GL starts uniforms at zero, so the count reads 0 and just
  // opaque black remains.
  ExpectPixels(Render(*dark, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
               [](int, int) { return V4{0, 0, 0, 1}; }, 0, 1.0, "no lights");

  // Type 0 is a spotlight, the one kind that uses target, exponent and cutoff; other types shine
  // in all directions. The three parts of falloff are its constant, linear and quadratic terms.
  struct TLight {
    int type;
    V3 position, target, falloff, ambient, diffuse;
    float diffusefactor, exponent, cutoff;
  };
  // One light of each kind. The first has zeros for the cone's fields, which its branch does not
  // read.
  const TLight lights[2] = {
      {1, {4, 12, 6}, {0, 0, 0}, {1, 0.05f, 0.002f}, {0.05f, 0.02f, 0.1f}, {0.9f, 0.8f, 0.7f}, 1.2f, 0, 0},
      {0, {12, 4, 8}, {8, 8, 0}, {0.5f, 0.01f, 0.001f}, {0.02f, 0.05f, 0.01f}, {0.6f, 0.9f, 1}, 0.8f, 3, 0.6f}};
  std::unique_ptr<TShader> shader = Effect("sht_light.bin", kN, kN);
  // The number of lights is passed as a float, unlike each light's type, which is an int.
  shader->SetFloat("lights_count", 2);
  shader->SetVec3("lightpos", 100, 100, 100);  // declared, not read
  for (int i = 0; i < 2; ++i) {
    // Members of a struct array are set one by one under names such as "lights[0].position".
    const std::string at = "lights[" + std::to_string(i) + "].";
    const TLight& l = lights[i];
    shader->SetInt((at + "type").c_str(), l.type);
    shader->SetVec3((at + "position").c_str(), l.position.x, l.position.y, l.position.z);
    shader->SetVec3((at + "targetpos").c_str(), l.target.x, l.target.y, l.target.z);
    shader->SetVec3((at + "lightfalloff").c_str(), l.falloff.x, l.falloff.y, l.falloff.z);
    shader->SetVec3((at + "ambient").c_str(), l.ambient.x, l.ambient.y, l.ambient.z);
    shader->SetVec3((at + "diffuse").c_str(), l.diffuse.x, l.diffuse.y, l.diffuse.z);
    shader->SetFloat((at + "diffusefactor").c_str(), l.diffusefactor);
    shader->SetFloat((at + "exponent").c_str(), l.exponent);
    shader->SetFloat((at + "cutoff").c_str(), l.cutoff);
  }
  int spotLit = 0;
  ExpectPixels(Render(*shader, kN, kN, {PixelPositions(kN, kN), UnitUvs()}, {{"composite", composite}}), kN, kN,
               [&, &source = source](int x, int y) {
                 const V2 uv = Uv(x, y, kN, kN);
                 const V3 base = source(uv).rgb();
                 V3 colour;
                 for (const TLight& l : lights) {
                   // Lights are placed in pixels with a height above the image, so uv is scaled
                   // back to pixels and the surface lies at z = 0, facing +z.
                   const V3 ld = l.position - V3{uv.x * kN, uv.y * kN, 0};
                   const float nDotL = std::max(ref::Dot(V3{0, 0, 1}, ref::Normalize(ld)), 0.0f);
                   const float dist = ref::Length(ld);
                   // The ambient term is part of the contribution, so it fades with distance too,
                   // and a spotlight adds none of it outside its cone.
                   const V3 contribution = base * l.diffuse * nDotL * l.diffusefactor + l.ambient;
                   // Straight below the first light the distance is 6 and the divisor 1 + 0.05 * 6
                   // + 0.002 * 36 = 1.372.
                   const float attenuation = l.falloff.x + l.falloff.y * dist + l.falloff.z * dist * dist;
                   if (l.type == 0) {
                     // The cosine between the light's axis and the ray to the pixel, hence V3{} -
                     // ld to turn the ray round. The cutoff is a cosine as well: 0.6 opens the
                     // cone about 53 degrees to each side.
                     float spot = ref::Dot(ref::Normalize(l.target - l.position), ref::Normalize(V3{} - ld));
                     if (nDotL > 0 && ref::Greater(spot, l.cutoff)) {
                       ++spotLit;
                       // The cutoff is compared with the plain cosine, before the power; 0.8
                       // passes 0.6 and then weighs 0.8 cubed, 0.512.
                       spot = std::pow(std::fabs(spot), l.exponent);
                       colour = colour + contribution * (spot / attenuation);
                     }
                   } else {
                     colour = colour + contribution * (1 / attenuation);
                   }
                 }
                 return ref::Vec4(colour, 1);
               });
  // The cone has to light some pixels and miss others, so that both sides of the cutoff are
  // compared.
  EXPECT_GT(spotLit, 0);
  EXPECT_LT(spotLit, kN * kN);
}

}  // namespace
