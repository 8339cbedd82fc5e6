// The drawing, transition, video, upscaling and model programs of the
// built-in set drawn on llvmpipe, every pixel against the program's formula
// at its centre (within one step of 255).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ShaderPixelSupport.h"
#include "graphicslib/Matrix.h"

namespace {

using ref::V2;
using ref::V3;
using ref::V4;

class BuiltinDrawingPixelsTest : public TShaderPixelTest {};

// With an 8-texel source stretched over 16 pixels, pixel x has its centre at texel coordinate (x +
// 0.5) / 2, such as 2.75 for x = 5. The fraction is 0.25 or 0.75, so a nearest lookup does not sit
// on a texel edge, where rounding could pick either side.
constexpr int kW = 16;
constexpr int kH = 16;

TEST_F(BuiltinDrawingPixelsTest, TexturedFamily) {
  auto [texture, reference] = Both(8, 8, Noise(8, 8, 1));
  // The four factors differ from one another, so a program that swapped channels would miss the
  // expected value, and none is above 1, so the tint cannot saturate.
  const V4 colour{0.5f, 1, 0.25f, 0.75f};
  for (const char* name : {"textured.bin", "textured_grayscale.bin", "depth.bin"}) {
    std::unique_ptr<TShader> shader = Load(name);
    shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
    shader->SetFloat("depth", 0.3f);
    // depth.bin gets no colour: its expected output below is the bare texel.
    if (std::string(name) != "depth.bin") shader->SetVec4("color", colour.x, colour.y, colour.z, colour.w);
    const auto pixels = Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()}, {{"texel", texture}});
    // The reference is captured by an explicit initialiser because C++17 does not let a lambda
    // capture a structured binding by name. The same form recurs in the tests below.
    ExpectPixels(pixels, kW, kH, [&, &reference = reference](int x, int y) {
      const V4 c = reference(Uv(x, y, kW, kH));
      if (std::string(name) == "textured.bin") return c * colour;
      if (std::string(name) == "depth.bin") return c;
      // Grey is the plain mean of the three channels, not a luminance weighting: bytes 30, 60 and
      // 90 give 60. Alpha is left out of the mean and is still multiplied by the colour's alpha.
      const float g = (c.x + c.y + c.z) / 3;
      return V4{g, g, g, c.w} * colour;
    }, 1, 1.0, name);
  }
}

// Draws a white quad and then a red one twice into a single target, moving the red one from behind
// to in front. The quads are drawn by hand rather than through Render because the depth left by
// one draw has to be there for the next.
TEST_F(BuiltinDrawingPixelsTest, DepthReplacesTheClipDepth) {
  std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
  target->Create(TFramebufferFlags::Depth, kW, kH);
  target->BindAsTarget();
  Device().SetClearColor(0, 0, 0, 1);
  Device().Clear(true);
  Device().SetDepthTest(true);
  // One and zero replace what is in the target, so the pixels read back are the program's output
  // and not a blend with the clear colour.
  Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  // A projection whose z would be 0.9 for every vertex; depth.bin writes its
  // own depth 0.2 instead (window depth 0.6).
  TMatrix4 flat = PixelOrtho(kW, kH);
  // With z scaled by 0 and offset by 0.9, the projection alone would put the quad at window depth
  // (0.9 + 1) / 2 = 0.95. The red quad at 0.7 would then lie in front of it, and the first check
  // would find red instead of white.
  flat.m[10] = 0;
  flat.m[14] = 0.9f;
  TTexture* white = Texture(1, 1, {255, 255, 255, 255});
  std::unique_ptr<TShader> depth = Load("depth.bin");
  depth->SetMat4("mvp_mat", flat);
  depth->SetFloat("depth", 0.2f);
  // The texture is bound to unit 0 and the sampler is pointed at the same unit; the two numbers
  // have to agree.
  white->Bind(0);
  depth->SetInt("texel", 0);
  DrawQuad(Device(), *depth, {PixelPositions(kW, kH), UnitUvs()});
  std::unique_ptr<TShader> colour = Load("color.bin");
  colour->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  colour->SetVec4("color", 1, 0, 0, 1);
  // Window depth is (z + 1) / 2, so 0.4 becomes 0.7, and the white quad at 0.6 has to hide this
  // one.
  colour->SetFloat("depth", 0.4f);  // window depth 0.7: behind
  DrawQuad(Device(), *colour, {PixelPositions(kW, kH)});
  std::vector<uint8_t> pixels(kW * kH * 4);
  // Read before the second red draw, since that draw overwrites the same pixels and would hide the
  // result of the first.
  target->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, kW, 5, 5), TRgba{255, 255, 255, 255}));
  // Same program and same quad with another depth: only the uniform can turn the pixel red this
  // time.
  colour->SetFloat("depth", 0.0f);  // window depth 0.5: in front
  DrawQuad(Device(), *colour, {PixelPositions(kW, kH)});
  target->ReadAllPixels(pixels.data());
  EXPECT_TRUE(RgbaNear(RgbaAt(pixels, kW, 5, 5), TRgba{255, 0, 0, 255}));
  // Depth testing is device state that outlives this test's objects, so it is switched off here,
  // and the screen is bound again before the framebuffer is destroyed at the end of the scope.
  Device().SetDepthTest(false);
  Device().BindScreen();
}

TEST_F(BuiltinDrawingPixelsTest, UntexturedColours) {
  std::unique_ptr<TShader> colour = Load("color.bin");
  colour->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  colour->SetVec4("color", 0.2f, 0.4f, 0.6f, 0.8f);
  ExpectPixels(Render(*colour, kW, kH, {PixelPositions(kW, kH)}), kW, kH,
               [](int, int) { return V4{0.2f, 0.4f, 0.6f, 0.8f}; });

  // Vertex colours are bytes divided by 255; red grows along x, green along y.
  std::unique_ptr<TShader> perVertex = Load("color2.bin");
  perVertex->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  // Red depends on x alone and green on y alone, so both are linear over the whole quad and the
  // way it is split into triangles does not alter the expected colours. The last argument marks
  // the bytes as normalised.
  const auto pixels = Render(*perVertex, kW, kH,
                             {PixelPositions(kW, kH), Corners("color", 4, {0, 0, 40, 255}, {255, 0, 40, 255},
                                                              {255, 255, 40, 255}, {0, 255, 40, 255}, true)});
  ExpectPixels(pixels, kW, kH, [](int x, int y) {
    // The centre of the first pixel is half a step in, so red starts at 0.5 / 16 = 0.03125, about
    // 8 of 255, and not at 0.
    return V4{(x + 0.5f) / kW, (y + 0.5f) / kH, 40 / 255.0f, 1};
  });

  // White at (0, 0), the colour at (1, 0), black wherever t is 1.
  std::unique_ptr<TShader> picker = Load("colorinterpolate.bin");
  picker->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  picker->SetVec3("color", 1, 0.5f, 0);
  ExpectPixels(Render(*picker, kW, kH, {PixelPositions(kW, kH), UnitUvs("interpolate")}), kW, kH,
               [](int x, int y) {
                 const V2 st = Uv(x, y, kW, kH);
                 // Both edge colours fade to black along t before they are mixed along s. At pixel
                 // (7, 7) s and t are 0.46875: red is 0.531, green (0.531 + 0.5 * 0.469) * 0.531 =
                 // 0.407 and blue 0.531 * 0.531 = 0.282.
                 const V3 rgb = ref::Mix(ref::Mix(V3{1, 1, 1}, V3{}, st.y), ref::Mix(V3{1, 0.5f, 0}, V3{}, st.y),
                                         st.x);
                 return ref::Vec4(rgb, 1);
               });
}

TEST_F(BuiltinDrawingPixelsTest, StippleAlternatesEveryTwoPixelsAlongTheDiagonal) {
  std::unique_ptr<TShader> shader = Load("stipple.bin");
  // Positions at pixel centres are (x + 0.25, y + 0.25), away from the pattern's edges.
  TMatrix4 m;
  // The quarter-pixel shift makes the two coordinates of a centre add up to x + y + 0.5, halfway
  // between whole numbers. Under PixelOrtho they would add up to x + y + 1, a whole number, where
  // a rounding error could flip the colour.
  MakeOrthoMatrix(-0.25f, kW - 0.25f, -0.25f, kH - 0.25f, m);
  shader->SetMat4("mvp_mat", m);
  shader->SetVec4("color1", 1, 0, 0, 1);
  shader->SetVec4("color2", 0, 0, 1, 1);
  ExpectPixels(Render(*shader, kW, kH, {PixelPositions(kW, kH)}), kW, kH, [](int x, int y) {
    // x + y = 0 or 1 (mod 4): color2; 2 or 3: color1.
    return (x + y) % 4 < 2 ? V4{0, 0, 1, 1} : V4{1, 0, 0, 1};
  }, 0, 1.0);
}

TEST_F(BuiltinDrawingPixelsTest, TextBlendsCoverageAndDropsBlackTexels) {
  std::vector<uint8_t> glyphs = Noise(8, 8, 2);
  // The step is 12 bytes, so texels 0, 3, 6 and so on turn black. Their alpha stays noise, which
  // shows that a texel is dropped for its colour and not for its alpha.
  for (size_t i = 0; i < glyphs.size(); i += 4 * 3) glyphs[i] = glyphs[i + 1] = glyphs[i + 2] = 0;  // black
  // Starts at texel 1 and takes every fifth. It runs after the black pass, so a texel on both
  // lists, such as number 6, ends up white.
  for (size_t i = 4; i < glyphs.size(); i += 4 * 5) glyphs[i] = glyphs[i + 1] = glyphs[i + 2] = 255;  // white
  auto [texture, reference] = Both(8, 8, glyphs);
  std::unique_ptr<TShader> shader = Load("text.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  shader->SetVec4("color", 0.9f, 0.2f, 0.4f, 0.7f);
  shader->SetVec4("bg", 0.1f, 0.6f, 0.3f, 1);
  // The quad below is placed at (-3, 2), so this offset brings it back exactly over the target. A
  // program that ignored it would leave uncovered pixels along two sides.
  shader->SetVec2("offset", 3, -2);
  const auto pixels =
      Render(*shader, kW, kH, {PixelPositions(kW, kH, -3, 2), UnitUvs()}, {{"texel", texture}});
  int transparent = 0;
  ExpectPixels(pixels, kW, kH, [&, &reference = reference](int x, int y) {
    const V4 c = reference(Uv(x, y, kW, kH));
    // A texel with no colour yields a fully transparent zero, not the background colour, although
    // zero coverage in the blend below would give the background. The comma counts the pixel on
    // the way out.
    if (c.x == 0 && c.y == 0 && c.z == 0) return ++transparent, V4{};
    const V3 colour{0.9f, 0.2f, 0.4f}, bg{0.1f, 0.6f, 0.3f};
    // Each channel of the texel is the coverage of that same channel: a red of 0.5 gives 0.9 * 0.5
    // + 0.1 * 0.5 = 0.5. Alpha comes from the colour alone; neither the texel's alpha nor the
    // background's takes part.
    return ref::Vec4(colour * c.rgb() + bg * (V3{1, 1, 1} - c.rgb()), 0.7f);
  });
  // Without at least one black texel among the sampled ones, the branch for dropped texels would
  // go unchecked and the test would still pass.
  EXPECT_GT(transparent, 0);
}

TEST_F(BuiltinDrawingPixelsTest, OutlineMixesFillAndBorder) {
  auto [texture, reference] = Both(8, 8, Noise(8, 8, 3));
  std::unique_ptr<TShader> shader = Load("outline.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  shader->SetVec4("color", 0.5f, 0.25f, 0, 0.5f);
  shader->SetVec4("borderColor", 0, 0.5f, 0.5f, 0.25f);
  ExpectPixels(Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()}, {{"texel", texture}}), kW, kH,
               [&, &reference = reference](int x, int y) {
                 const V4 c = reference(Uv(x, y, kW, kH));
                 // Red of the texel weighs the fill and green weighs the border; blue and alpha
                 // are unused. The two weights are independent and need not add up to 1, yet no
                 // channel of the sum can pass 0.75, so the formula needs no clamp.
                 return V4{0.5f, 0.25f, 0, 0.5f} * c.x + V4{0, 0.5f, 0.5f, 0.25f} * c.y;
               });
}

TEST_F(BuiltinDrawingPixelsTest, BicubicWeighsSixteenTexelsAndSharpens) {
  // The source is filtered linearly: the program samples at texel corners.
  auto [texture, source] = Both(8, 8, Noise(8, 8, 4, 64, 192), false);
  // The kernel is noise as well, so its four weights need not add up to 1. The expectation reads
  // the same kernel and does not normalise it either.
  auto [kernel, weights] = Both(3, 1, Noise(3, 1, 5, 0, 90));
  std::unique_ptr<TShader> shader = Load("bicubic.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  shader->SetVec4("color", 1, 0.5f, 1, 1);
  shader->SetVec2("resolution", 8, 8);
  const auto pixels = Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()},
                             {{"texel", texture}, {"kernelTex", kernel}});
  ExpectPixels(pixels, kW, kH, [&, &source = source, &weights = weights](int x, int y) {
    const V2 res{8, 8};
    const V2 uv = Uv(x, y, kW, kH);
    const V2 f = ref::Fract(uv * res);
    // The base point is the texel's corner, not its centre, so a linear lookup there averages four
    // texels. For pixel x = 5, uv * 8 is 2.75: the fraction is 0.75 and the corner is at 2 / 8.
    const V2 t = ref::Floor(uv * res) / res;
    V4 total;
    auto sample = [&](float i, float j) { return source(t + V2{i, j} / res); };
    auto weigh = [&](float at, V4 c0, V4 c1, V4 c2, V4 c3) {
      // One kernel texel holds the weights of four neighbouring samples, chosen by the fraction.
      // Here the fraction is 0.25 or 0.75, which falls on texel 0 or texel 2 of the three.
      const V4 h = weights(V2{at, 0});
      return c0 * h.x + c1 * h.y + c2 * h.z + c3 * h.w;
    };
    V4 rows[4];
    // Filters each of the four rows across x first; the four results are then filtered down y with
    // the same kernel. Offsets -1 to 2 are stored as rows 0 to 3.
    for (int j = -1; j <= 2; ++j) {
      const V4 s0 = sample(-1, float(j)), s1 = sample(0, float(j)), s2 = sample(1, float(j)),
               s3 = sample(2, float(j));
      // Keeps the unweighted sum of the 16 samples beside the filtered rows; divided by 16 it is
      // the local mean that the sharpening pushes away from.
      total = total + s0 + s1 + s2 + s3;
      rows[j + 1] = weigh(f.x, s0, s1, s2, s3);
    }
    const V4 e = weigh(f.y, rows[0], rows[1], rows[2], rows[3]);
    const V4 m = total / 16;
    // Moves the filtered value a further 0.6 of its distance from the mean: 0.6 against a mean of
    // 0.5 becomes 0.66. The tint comes last, so it does not influence the sharpening.
    return (e + (e - m) * 0.6f) * V4{1, 0.5f, 1, 1};
  }, 1, 0.9);
}

// Reverse anti-aliasing as the video and scaled-picture code runs it.
V4 Tilt(V4 p2, V4 p1, V4 c, V4 n1, V4 n2) {
  // Works on one channel of five samples in a row and returns the full change across the centre
  // texel; callers add half of it on one side and subtract half on the other. For 0.2, 0.2, 0.5,
  // 0.8, 0.8 the differences are 0, 0.3, 0.3, 0, the result is 7 * 0.6 / 16 = 0.2625, and the
  // halves become 0.369 and 0.631.
  auto one = [](float a, float b, float centre, float d, float e) {
    const float d0 = b - a, d1 = centre - b, d2 = d - centre, d3 = e - d;
    // Twice the smallest margin, because only half the tilt is applied to a side. It keeps both
    // halves within 0 to 1 and no further from the centre than the nearer neighbour's value; if
    // either neighbour equals the centre, the limit is 0 and the texel stays flat.
    const float m = 2 * std::min(std::min(centre, 1 - centre), std::min(std::fabs(d1), std::fabs(d2)));
    return ref::Clamp((7 * (d1 + d2) - 3 * (d0 + d3)) / 16, -m, m);
  };
  return {one(p2.x, p1.x, c.x, n1.x, n2.x), one(p2.y, p1.y, c.y, n1.y, n2.y), one(p2.z, p1.z, c.z, n1.z, n2.z),
          one(p2.w, p1.w, c.w, n1.w, n2.w)};
}

TEST_F(BuiltinDrawingPixelsTest, ReverseAntiAliasingDoublesEachTexel) {
  std::vector<uint8_t> bytes = Noise(8, 8, 6);
  // Overwrites only the red byte of every second texel with 0, 8, 16 and so on, up to 248, which
  // still fits a byte.
  for (size_t i = 0; i < 64; i += 2) bytes[4 * i] = uint8_t(i * 4);  // ramps among the noise
  auto [texture, source] = Both(8, 8, bytes);
  std::unique_ptr<TShader> shader = Load("revAA.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  shader->SetVec2("resolution", 8, 8);
  shader->SetVec2("bias", 0.3f, 0.7f);  // plays no part
  ExpectPixels(Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()}, {{"tex", texture}}), kW, kH,
               [&, &source = source](int x, int y) {
                 const V2 res{8, 8};
                 const V2 uv = Uv(x, y, kW, kH);
                 const V2 d{1 / res.x, 1 / res.y};
                 // Adding a half before taking the fraction makes the base land on a texel centre.
                 // Pixel 5 is at 2.75, giving f = 0.25 and base 2.5, the left half of texel 2;
                 // pixel 4 is at 2.25, giving f = 0.75 and base 1.5, the right half of texel 1.
                 // Pixel 0 comes out at -0.5, which is left to the reference's handling of edges.
                 const V2 f = ref::Fract(uv * res + 0.5f);
                 const V2 q = f * 2 - 1;
                 const V2 base = uv - f / res;
                 auto at = [&](float i, float j) { return source(base + V2{i, j} * d); };
                 // A cross of nine samples, two each way from the centre; the diagonals are not
                 // read.
                 const V4 E = at(0, 0), B1 = at(0, -2), B = at(0, -1), H = at(0, 1), H5 = at(0, 2);
                 const V4 D0 = at(-2, 0), D = at(-1, 0), F = at(1, 0), F4 = at(2, 0);
                 // The vertical tilt comes first and splits the texel into s0, towards smaller y,
                 // and s1. Each half is then tilted horizontally against the same unsplit
                 // neighbours, which yields the four quarters e0 to e3. Swapping the two passes
                 // would change the result, because the limit in Tilt depends on the centre value.
                 V4 t = Tilt(B1, B, E, H, H5);
                 const V4 s1 = E + t / 2, s0 = s1 - t;
                 t = Tilt(D0, D, s0, F, F4);
                 const V4 e1 = s0 + t / 2, e0 = e1 - t;
                 t = Tilt(D0, D, s1, F, F4);
                 const V4 e3 = s1 + t / 2, e2 = e3 - t;
                 // The sign of q picks the quarter: y chooses between the pair made from s1 and
                 // the pair made from s0, x chooses the side within the pair.
                 if (q.y > 0) return q.x > 0 ? e3 : e2;
                 return q.x > 0 ? e1 : e0;
               });
}

TEST_F(BuiltinDrawingPixelsTest, Hq2xChoosesWeightsFromTheNeighbourhood) {
  // Black and white texels, filtered linearly (the program samples at texel
  // corners): neighbourhood differences are multiples of a quarter in Y.
  std::vector<uint8_t> bytes = Noise(6, 6, 7);
  // The red byte alone decides between black and white and is copied to green and blue. Greys have
  // zero U and V in the conversion below, so only the Y threshold matters, and a quarter step of
  // 0.25 is clearly above 0.188.
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint8_t v = bytes[i] < 128 ? 0 : 255;
    bytes[i] = bytes[i + 1] = bytes[i + 2] = v;
    bytes[i + 3] = 255;
  }
  auto [texture, source] = Both(6, 6, bytes, false);
  // The table's bytes start at 16, so the four weights of an entry cannot add up to zero when the
  // formula divides by their sum.
  auto [lut, table] = Both(256, 64, Noise(256, 64, 8, 16, 255));
  std::unique_ptr<TShader> shader = Load("hq2x.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(12, 12));
  shader->SetVec2("resolution", 6, 6);
  const auto pixels =
      Render(*shader, 12, 12, {PixelPositions(12, 12), UnitUvs()}, {{"tex", texture}, {"LUT", lut}});
  // The chroma rows carry no offset of a half, since only differences between two converted
  // colours are used and an offset would cancel out.
  auto yuv = [](V4 c) {
    return V3{0.299f * c.x + 0.587f * c.y + 0.114f * c.z, -0.169f * c.x - 0.331f * c.y + 0.5f * c.z,
              0.5f * c.x - 0.419f * c.y - 0.081f * c.z};
  };
  // Returns a number rather than a bool so that the callers can add the results up as the bits of
  // an index. One channel over its limit is enough.
  auto differs = [](V3 a, V3 b) {
    const V3 d = ref::Abs(a - b);
    const bool y = ref::Greater(d.x, 0.188235f), u = ref::Greater(d.y, 0.027451f), v = ref::Greater(d.z, 0.023529f);
    return (y || u || v) ? 1.0f : 0.0f;
  };
  ExpectPixels(pixels, 12, 12, [&, &source = source, &table = table](int x, int y) {
    const V2 res{6, 6};
    const V2 uv = Uv(x, y, 12, 12);
    const float dx = 1 / res.x, dy = 1 / res.y;
    const V2 fp = ref::Fract(uv * res);
    // Points from the texel corner towards the half of the texel that holds the pixel, -1 or 1 on
    // each axis, and so selects which diagonal, horizontal and vertical neighbours are blended.
    const V2 quad{ref::Sign(fp.x - 0.5f), ref::Sign(fp.y - 0.5f)};
    const V2 o = uv - fp / res;
    const V4 p1 = source(o), p2 = source(o + V2{dx * quad.x, dy * quad.y}), p3 = source(o + V2{dx * quad.x, 0}),
             p4 = source(o + V2{0, dy * quad.y});
    V3 w[10];
    // Entry 0 is unused, so that the neighbourhood is numbered 1 to 9 row by row with the pixel's
    // own sample at 5.
    const V2 offsets[10] = {{}, {-dx, -dy}, {0, -dy}, {dx, -dy}, {-dx, 0}, {0, 0}, {dx, 0}, {-dx, dy}, {0, dy}, {dx, dy}};
    for (int k = 1; k <= 9; ++k) w[k] = yuv(source(o + offsets[k]));
    // One bit for each of the eight neighbours that differs from the centre, which gives the table
    // column 0 to 255. If only the left and right ones differ, the column is 8 + 16 = 24.
    const float pattern = differs(w[5], w[1]) + differs(w[5], w[2]) * 2 + differs(w[5], w[3]) * 4 +
                          differs(w[5], w[4]) * 8 + differs(w[5], w[6]) * 16 + differs(w[5], w[7]) * 32 +
                          differs(w[5], w[8]) * 64 + differs(w[5], w[9]) * 128;
    // Four more bits compare the side neighbours with one another around the corners, regardless
    // of the centre.
    const float crossing =
        differs(w[4], w[2]) + differs(w[2], w[6]) * 2 + differs(w[8], w[4]) * 4 + differs(w[6], w[8]) * 8;
    // The row is four times the crossing bits plus the quarter of the texel, 0 to 3. The largest
    // is 15 * 4 + 3 = 63, which just fits the table's 64 rows.
    const V2 index{pattern, crossing * 4 + ref::Floor(fp.x * 2) + 2 * ref::Floor(fp.y * 2)};
    // The factors are 1/256 and 1/64, rounded for the first, and half a texel is added to hit the
    // entry's centre. Column 24 becomes 0.0957, or 24.498 in texels, so the rounding does not
    // reach the next entry.
    V4 weights = table(index * V2{0.003906f, 0.015625f} + V2{0.001953f, 0.0078125f});
    // Scales the weights to add up to 1, so that blending four equal samples gives the same value
    // back.
    weights = weights / (weights.x + weights.y + weights.z + weights.w);
    return p1 * weights.x + p2 * weights.y + p3 * weights.z + p4 * weights.w;
  }, 1, 0.9);
}

TEST_F(BuiltinDrawingPixelsTest, Hq2xReadsPatternZeroOnAFlatArea) {
  auto [texture, source] = Both(4, 4, std::vector<uint8_t>(64, 200), false);
  // Rows 0 to 3 of column 0 give one weight each; every other entry is zero
  // and would divide by zero if it were read.
  std::vector<uint8_t> lut(256 * 64 * 4, 0);
  const uint8_t columns[4][4] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {0, 0, 0, 255}};
  // A table row is 256 * 4 bytes long, so each copy fills just the first texel of its row. On a
  // flat area no neighbour differs, pattern and crossing are 0, and the row is simply the quarter
  // of the texel.
  for (int row = 0; row < 4; ++row) std::copy(columns[row], columns[row] + 4, &lut[size_t(row) * 256 * 4]);
  TTexture* table = Texture(256, 64, lut);
  std::unique_ptr<TShader> shader = Load("hq2x.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(8, 8));
  shader->SetVec2("resolution", 4, 4);
  const auto pixels = Render(*shader, 8, 8, {PixelPositions(8, 8), UnitUvs()}, {{"tex", texture}, {"LUT", table}});
  // The four samples are equal, so whichever single weight is set, the pixel has to come out as
  // 200 in every channel, alpha included.
  ExpectPixels(pixels, 8, 8, [](int, int) { return V4{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 200 / 255.0f}; });
}

TEST_F(BuiltinDrawingPixelsTest, ParticlesTransformThroughThreeMatrices) {
  auto [texture, reference] = Both(8, 8, Noise(8, 8, 9));
  std::unique_ptr<TShader> shader = Load("particles.bin");
  TMatrix4 move, scale;
  move.SetTranslation(5, 3, 0);
  // Sets the x and y scale and leaves the rest of the matrix as constructed.
  scale.m[0] = scale.m[5] = 2;
  shader->SetMat4("t_mat", move);
  shader->SetMat4("mv_mat", scale);
  shader->SetMat4("p_mat", PixelOrtho(kW, kH));
  // Moved by (5, 3), then doubled, the quad covers the target exactly.
  const float w = kW / 2.0f - 5, h = kH / 2.0f - 3;
  const auto pixels = Render(*shader, kW, kH,
                             {Corners("position", 3, {-5, -3, 0.25f}, {w, -3, 0.25f}, {w, h, 0.25f}, {-5, h, 0.25f}),
                              UnitUvs(), Constant("color", 4, {200, 100, 50, 255}, true)},
                             {{"texel", texture}});
  ExpectPixels(pixels, kW, kH, [&, &reference = reference](int x, int y) {
    return reference(Uv(x, y, kW, kH)) * V4{200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1};
  });
}

TEST_F(BuiltinDrawingPixelsTest, HadukenParticlesTurnAndScaleAboutTheirCentre) {
  auto [texture, reference] = Both(8, 8, Noise(8, 8, 10));
  std::unique_ptr<TShader> shader = Load("particleHaduken.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  const float r = float(M_PI / 2), c = std::cos(r), s = std::sin(r);
  const V2 centre{8, 8};
  // Each corner's input, turned and doubled about the centre, lands on a corner of the target.
  auto input = [&](V2 corner) {
    const V2 q = corner - centre;
    return centre + V2{c * q.x - s * q.y, s * q.x + c * q.y} / 2;
  };
  // The inputs span 4 to 12 on each axis, eight units about the centre, which maps onto texture
  // coordinates 0 to 1: the input (12, 4) gets (1, 0).
  auto uvOf = [&](V2 pos) { return V2{0.5f, 0.5f} + (pos - centre) / 8; };
  const V2 corners[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
  TQuadAttrib position{"position", 2, false, {}}, uv{"uv", 2, false, {}};
  for (int k = 0; k < 4; ++k) {
    const V2 p = input(corners[k]), t = uvOf(p);
    // A corner has room for four floats; the attribute passes two, and the rest are filled with
    // zeros.
    position.corners[size_t(k)] = {p.x, p.y, 0, 0};
    uv.corners[size_t(k)] = {t.x, t.y, 0, 0};
  }
  const auto pixels = Render(*shader, kW, kH,
                             {position, uv, Constant("color", 4, {255, 128, 64, 255}, true),
                              Constant("center", 2, {8, 8}), Constant("rotation", 1, {r}), Constant("scale", 1, {2})},
                             {{"texel", texture}});
  ExpectPixels(pixels, kW, kH, [&, &reference = reference](int x, int y) {
    const V2 p{x + 0.5f, y + 0.5f};
    // The mapping is affine, so interpolating the corners' coordinates equals applying it to the
    // pixel's own centre. Pixel (0, 0) goes back to (11.75, 4.25) and reads the texture at
    // (0.96875, 0.03125).
    return reference(uvOf(input(p))) * V4{1, 128 / 255.0f, 64 / 255.0f, 1};
  });
}

TEST_F(BuiltinDrawingPixelsTest, CommitShiftSlidesTheNewSceneIn) {
  auto [oldScene, first] = Both(8, 8, Noise(8, 8, 11));
  auto [newScene, second] = Both(8, 8, Noise(8, 8, 12));
  struct TCase {
    V2 direction;
    float progress;
  };
  // The progress values 0 and 1 check that only the old and only the new scene is visible at the
  // ends; the last case moves along both axes at once.
  for (const TCase& k : {TCase{{1, 0}, 0.25f}, TCase{{0, 1}, 0.5f}, TCase{{1, 0}, 0}, TCase{{1, 0}, 1},
                         TCase{{0.5f, 0.5f}, 0.75f}}) {
    std::unique_ptr<TShader> shader = Load("commitShift.bin");
    shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
    shader->SetVec4("color", 1, 1, 0.5f, 1);
    shader->SetVec2("direction", k.direction.x, k.direction.y);
    shader->SetFloat("progress", k.progress);
    const auto pixels = Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()},
                               {{"texel", oldScene}, {"texel2", newScene}});
    ExpectPixels(pixels, kW, kH, [&, &first = first, &second = second](int x, int y) {
      // The shift is added to the coordinates, so the picture moves the opposite way. With
      // direction (1, 0) and progress 0.25, column 11 reads the old scene at 0.969 and column 12
      // reaches 1.031, the new scene at 0.031.
      const V2 u = Uv(x, y, kW, kH) + k.direction * k.progress;
      V4 c;
      // x is tested first and only one axis is brought back. In the diagonal case the last pixel
      // is at 1.34375 on both axes; it reads the new scene with y still above 1, which is left to
      // the texture's edge handling.
      if (!ref::Less(u.x, 1)) {
        c = second(u - V2{1, 0});
      } else if (!ref::Less(u.y, 1)) {
        c = second(u - V2{0, 1});
      } else {
        c = first(u);
      }
      return c * V4{1, 1, 0.5f, 1};
    }, 1, 0.75, "progress " + std::to_string(k.progress));
  }
}

TEST_F(BuiltinDrawingPixelsTest, TunnelClosesOnTheOldSceneAndOpensOnTheNew) {
  auto [oldScene, first] = Both(8, 8, Noise(8, 8, 13));
  auto [newScene, second] = Both(8, 8, Noise(8, 8, 14));
  // Covers both ends, a point on each side of the turn, and the turn itself at 0.5, where neither
  // scene is drawn.
  for (float progress : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
    std::unique_ptr<TShader> shader = Load("tunnel.bin");
    shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
    shader->SetVec2("center", 6, 9);
    shader->SetFloat("progress", progress);
    shader->SetFloat("width", 20);
    shader->SetFloat("blurWidth", 3);
    const auto pixels = Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()},
                               {{"composite", oldScene}, {"tex2", newScene}});
    int black = 0;
    ExpectPixels(pixels, kW, kH, [&, &first = first, &second = second](int x, int y) {
      const V2 uv = Uv(x, y, kW, kH);
      // Equals the distance of the progress from the middle, scaled to 0 to 1. It is squared for
      // the radius: progress 0.2 gives 0.6 and a radius of 7.2. At either end the radius is 20,
      // and the farthest pixel centre is only about 12.7 from (6, 9), so the whole scene shows.
      const float r = std::max(1 - 2 * progress, 2 * (progress - 0.5f));
      const float radius = r * r * 20;
      const float d = ref::Length(V2{x + 0.5f, y + 0.5f} - V2{6, 9});
      // The soft rim lies inside the radius: full brightness up to radius - 3, nothing from the
      // radius outwards. With radius 7.2 a pixel 5.7 away is halfway, and the smooth step below
      // keeps it at 0.5.
      const float k = ref::Clamp((radius - d) / 3, 0, 1);
      const float circle = k * k * (3 - 2 * k);
      V3 rgb;
      // Both comparisons are strict, so at exactly 0.5 neither runs and the colour stays at its
      // initial zero.
      if (progress < 0.5f) rgb = first(uv).rgb() * circle;
      if (progress > 0.5f) rgb = second(uv).rgb() * circle;
      if (rgb.x == 0 && rgb.y == 0 && rgb.z == 0) ++black;
      return ref::Vec4(rgb, 1);
    }, 1, 1.0, "progress " + std::to_string(progress));
    if (progress == 0.5f) {
      EXPECT_EQ(black, kW * kH);  // black all over at the turn
    }
  }
}

TEST_F(BuiltinDrawingPixelsTest, YuvPlanesBecomeRgb) {
  // A 16 x 8 frame: each plane texel packs four samples of one row.
  constexpr int fw = 16, fh = 8;
  // Four bytes a texel make 4 * 8 * 4 = 128 bytes, one for each pixel of the frame. The chroma
  // planes hold 2 * 4 * 4 = 32 bytes, one for each block of 2 x 2 pixels.
  const std::vector<uint8_t> yPlane = Noise(fw / 4, fh, 15, 16, 235);  // fw x fh bytes
  const std::vector<uint8_t> uPlane = Noise(fw / 8, fh / 2, 16, 16, 240);
  const std::vector<uint8_t> vPlane = Noise(fw / 8, fh / 2, 17, 16, 240);
  TTexture* planeY = Texture(fw / 4, fh, yPlane);
  TTexture* planeU = Texture(fw / 8, fh / 2, uPlane);
  TTexture* planeV = Texture(fw / 8, fh / 2, vPlane);
  std::unique_ptr<TShader> shader = Load("yuv.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(fw, fh));
  shader->SetVec2("size", fw, fh);
  // The chroma plane's size is given in samples, 8 x 4, not in the 2 x 4 texels they are packed
  // into.
  shader->SetVec2("uvSize", fw / 2, fh / 2);
  const auto pixels = Render(*shader, fw, fh, {PixelPositions(fw, fh), UnitUvs("texcoord")},
                             {{"texy", planeY}, {"texu", planeU}, {"texv", planeV}});
  ExpectPixels(pixels, fw, fh, [&](int x, int y) {
    // The formula indexes the plane's bytes directly, so it also checks that the program picks the
    // right channel of the packed texel. Pixel (5, 3) uses Y byte 53 and U byte 10, which is the
    // third channel of texel 2.
    const float Y = yPlane[size_t(y * fw + x)] / 255.0f;
    const float U = uPlane[size_t((y / 2) * (fw / 2) + x / 2)] / 255.0f - 0.5f;
    const float V = vPlane[size_t((y / 2) * (fw / 2) + x / 2)] / 255.0f - 0.5f;
    // Green has its own offset and gain, different from those of red and blue, so a single
    // brightness term cannot be shared by the three channels.
    return V4{(Y + 1.403f * V - 0.06641f) * 1.071134f, (Y - 0.344f * U - 0.714f * V - 0.05859f) * 1.062236f,
              (Y + 1.770f * U - 0.06641f) * 1.071134f, 1};
  }, 1, 1.0);

  // Two planes: luminance, and chroma interleaved in red and green.
  auto [luma, lumaRef] = Both(fw, fh, Noise(fw, fh, 18, 16, 235));
  auto [chroma, chromaRef] = Both(fw / 2, fh / 2, Noise(fw / 2, fh / 2, 19, 16, 240));
  std::unique_ptr<TShader> two = Load("yuv2.bin");
  two->SetMat4("mvp_mat", PixelOrtho(fw, fh));
  two->SetVec2("size", 1, 1);  // declared, not read
  const auto twoPixels = Render(*two, fw, fh, {PixelPositions(fw, fh), UnitUvs("texcoord")},
                                {{"tex", luma}, {"texuv", chroma}});
  ExpectPixels(twoPixels, fw, fh, [&, &lumaRef = lumaRef, &chromaRef = chromaRef](int x, int y) {
    const V2 uv = Uv(x, y, fw, fh);
    const float Y = lumaRef(uv).x - 0.0625f;
    const V4 c = chromaRef(uv);
    const float U = c.x - 0.5f, V = c.y - 0.5f;
    // The clamps are part of the expectation: the brightest luminance together with a high V would
    // take red to about 1.7.
    return V4{ref::Clamp(1.1643f * Y + 1.5958f * V, 0, 1),
              ref::Clamp(1.1643f * Y - 0.39173f * U - 0.8129f * V, 0, 1), ref::Clamp(1.1643f * Y + 2.017f * U, 0, 1),
              1};
  }, 1, 1.0);
}

TEST_F(BuiltinDrawingPixelsTest, LightMapIsReadThroughItsRectangleFlipped) {
  auto [source, sourceRef] = Both(8, 8, Noise(8, 8, 20));
  auto [light, lightRef] = Both(8, 8, Noise(8, 8, 21));
  std::unique_ptr<TShader> shader = Load("lightmap.bin");
  shader->SetMat4("mvp_mat", PixelOrtho(kW, kH));
  // In the formula the first two numbers are the rectangle's origin and the fourth is its height;
  // the third, 0.5, does not enter it.
  shader->SetVec4("lmrect", 0.25f, 0.125f, 0.5f, 0.75f);
  shader->SetVec4("srect", 0.1f, 0.2f, 0, 0);
  shader->SetVec2("surfacefactor", 0.8f, 1.2f);
  shader->SetVec2("texturePos", 1.5f, 2);
  const auto pixels = Render(*shader, kW, kH, {PixelPositions(kW, kH), UnitUvs()},
                             {{"source", source}, {"lightmap", light}});
  ExpectPixels(pixels, kW, kH, [&, &sourceRef = sourceRef, &lightRef = lightRef](int x, int y) {
    const V2 uv = Uv(x, y, kW, kH);
    // The offset from the srect origin is divided by texturePos and multiplied by surfacefactor.
    // In y it is subtracted from the rectangle's far edge: uv (0.1, 0.2) reads the light at (0.25,
    // 0.875), and uv (0.4, 0.6) at (0.41, 0.635). Over the whole target the point stays inside the
    // texture.
    const V2 p{0.25f + (uv.x - 0.1f) / 1.5f * 0.8f, 0.125f + 0.75f - (uv.y - 0.2f) / 2 * 1.2f};
    return sourceRef(uv) * lightRef(p);
  });
}

// The model programs' quad: a clip-space square after the bones move it by
// (1, 0); bone 3 would scale it tenfold if the fourth weight counted.
struct TModelQuad {
  std::vector<float> bones = std::vector<float>(60 * 16);
  float model[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn about z
  // Close to unit length. The three components differ, so a wrong axis or sign in the rotation
  // changes the lighting.
  V3 normal{0.6f, 0.3f, 0.74162f};
  V4 colourBytes{200, 150, 100, 255};

  // Makes all 60 bones the identity, whose ones sit at elements 0, 5, 10 and 15, and then changes
  // the three that tell right skinning from wrong. Elements 12 to 14 hold a translation.
  TModelQuad() {
    for (int b = 0; b < 60; ++b) {
      for (int k = 0; k < 16; ++k) bones[size_t(b * 16 + k)] = k % 5 == 0 ? 1.0f : 0.0f;
    }
    bones[0 * 16 + 12] = 2;    // bone 0 moves by (2, 0, 0)
    bones[2 * 16 + 12] = 100;  // bone 2 has no weight
    for (int k : {0, 5, 10}) bones[size_t(3 * 16 + k)] = 10;
  }
  // The projection is the identity, so the skinned positions are clip coordinates already. The
  // model matrix is there for the normal: if it also turned the positions, the texture would come
  // out turned.
  void Set(TShader& shader) const {
    TMatrix4 identity;
    shader.SetMat4("modelViewProjectionMatrix", identity);
    shader.SetMat4("modelMatrix", model);
    shader.SetMat4Array("boneMatrices", 60, bones.data());
  }
  std::vector<TQuadAttrib> Attribs() const {
    // x runs from -2 to 0. Bones 0 and 1 weigh a half each, one moving by 2 and the other not at
    // all, so the quad shifts by 1 and covers clip space from -1 to 1.
    return {Corners("inPosition", 4, {-2, -1, 0, 1}, {0, -1, 0, 1}, {0, 1, 0, 1}, {-2, 1, 0, 1}),
            Constant("inNormal", 3, {normal.x, normal.y, normal.z}),
            Constant("inColor", 4, {colourBytes.x, colourBytes.y, colourBytes.z, colourBytes.w}, true),
            UnitUvs("inTexCoord"),
            Constant("inBoneIndices", 4, {0, 1, 2, 3}),
            Constant("inBoneWeights", 4, {0.5f, 0.5f, 0, 0.7f})};
  }
  // The world normal: the model matrix on the normal, y negated, normalised.
  V3 WorldNormal() const {
    // The fourth component is 0, so a translation in the matrix would not affect the direction.
    // The quarter turn takes the normal to about (-0.3, 0.6, 0.74), and the negated y makes it
    // (-0.3, -0.6, 0.74).
    const V4 n = ref::MulMat(model, ref::Vec4(normal, 0));
    return ref::Normalize(V3{n.x, -n.y, n.z});
  }
};

TEST_F(BuiltinDrawingPixelsTest, ModelsAreSkinnedAndLit) {
  const TModelQuad quad;
  auto [texture, reference] = Both(8, 8, Noise(8, 8, 22));
  auto [ramp, rampRef] = Both(5, 1, Noise(5, 1, 23));
  const V3 light = ref::Normalize(V3{0.3f, -0.5f, 1});
  // y is negated just as in WorldNormal. Flipping it on one side only would change the sign of
  // that term in the dot product.
  const V3 l{light.x, -light.y, light.z};
  // In each channel ambient and diffuse add up to 1 at most, so the lit colour cannot saturate and
  // hide an error.
  const V4 ambient{0.2f, 0.3f, 0.1f, 0.5f}, diffuse{0.8f, 0.6f, 0.9f, 0.5f};
  const float nDotL = std::max(0.0f, ref::Dot(quad.WorldNormal(), l));
  // The dot product is about 0.30. Were it zero, the diffuse term would vanish and a program that
  // ignored the light could pass. On the five-texel ramp it falls at 1.52, the middle of texel 1.
  ASSERT_GT(nDotL, 0.1f);
  for (const char* name : {"3d_diffuse.bin", "3d_toon.bin"}) {
    for (int useTexture : {0, 1}) {
      std::unique_ptr<TShader> shader = Load(name);
      quad.Set(*shader);
      shader->SetVec3("lightPosition", 0.3f, -0.5f, 1);
      shader->SetVec4("lightAmbientColor", ambient.x, ambient.y, ambient.z, ambient.w);
      shader->SetVec4("lightDiffuseColor", diffuse.x, diffuse.y, diffuse.z, diffuse.w);
      shader->SetInt("useTexture", useTexture);
      const bool toon = std::string(name) == "3d_toon.bin";
      std::vector<TSamplerTexture> textures = {{"_texture", texture}};
      if (toon) textures.push_back({"toonTexture", ramp});
      const auto pixels = Render(*shader, kW, kH, quad.Attribs(), textures);
      ExpectPixels(pixels, kW, kH, [&, &reference = reference, &rampRef = rampRef](int x, int y) {
        // The texture replaces the vertex colour rather than being tinted by it. The colour bytes
        // are divided by 255 because the attribute is normalised.
        const V4 base = useTexture == 1 ? reference(Uv(x, y, kW, kH)) : quad.colourBytes / 255;
        if (!toon) return base * ambient + base * diffuse * nDotL;
        // The toon program takes its brightness from the ramp at the dot product, channel by
        // channel, and its alpha is fixed at 1, unlike the diffuse program, which lights alpha as
        // well.
        const V4 c = base * ambient + base * diffuse * rampRef(V2{nDotL, 0});
        return V4{c.x, c.y, c.z, 1};
      }, 1, 1.0, std::string(name) + (useTexture ? " textured" : " coloured"));
    }
  }

  std::unique_ptr<TShader> geometry = Load("3d_geomonly.bin");
  quad.Set(*geometry);
  // The colour is constant, so this checks the geometry: a quad that the bones had misplaced or
  // enlarged would leave background pixels or go unnoticed only where it still covers the target.
  ExpectPixels(Render(*geometry, kW, kH, quad.Attribs()), kW, kH, [](int, int) { return V4{1, 0, 0, 1}; }, 0,
               1.0, "3d_geomonly.bin");
  std::unique_ptr<TShader> normals = Load("3d_normal.bin");
  quad.Set(*normals);
  const V3 n = quad.WorldNormal();
  // The normal is output as it stands, without being scaled and shifted into the range 0 to 1.
  ExpectPixels(Render(*normals, kW, kH, quad.Attribs()), kW, kH, [&](int, int) { return ref::Vec4(n, 1); }, 1,
               1.0, "3d_normal.bin");
}

TEST_F(BuiltinDrawingPixelsTest, ShadowsFadeFromTheCentreOrFollowTheSilhouette) {
  const std::vector<TQuadAttrib> quad = {
      Corners("inPosition", 4, {-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}), UnitUvs("inTexCoord")};
  TMatrix4 identity;
  for (float visibility : {1.0f, 0.6f}) {
    std::unique_ptr<TShader> blob = Load("3d_blobshadow.bin");
    blob->SetMat4("modelViewProjectionMatrix", identity);
    blob->SetFloat("shadowVisibility", visibility);
    ExpectPixels(Render(*blob, kW, kH, quad), kW, kH, [&](int x, int y) {
      const float d = ref::Length(Uv(x, y, kW, kH) - V2{0.5f, 0.5f});
      // Alpha equals the visibility at the centre and falls in a straight line with distance,
      // reaching zero at half the visibility: 0.5 away for 1.0, 0.3 away for 0.6. The clamp keeps
      // the corners at zero.
      return V4{0, 0, 0, ref::Clamp(visibility - d / 0.5f, 0, 1)};
    });
  }
  auto [silhouette, silhouetteRef] = Both(8, 8, Noise(8, 8, 24));
  std::unique_ptr<TShader> projected = Load("3d_shadowproj.bin");
  projected->SetMat4("modelViewProjectionMatrix", identity);
  projected->SetFloat("shadowVisibility", 0.8f);
  ExpectPixels(Render(*projected, kW, kH, quad, {{"_texture", silhouette}}), kW, kH,
               [&, &silhouetteRef = silhouetteRef](int x, int y) {
                 // What the silhouette's red lacks from 1 is taken off the visibility: red 1 gives
                 // 0.8, red 0.5 gives 0.3, and red of 0.2 or less gives nothing.
                 return V4{0, 0, 0, ref::Clamp(0.8f - (1 - silhouetteRef(Uv(x, y, kW, kH)).x), 0, 1)};
               });
}

// The screen passes read a 1024-texel source (their steps are 1/1024); a
// 16 x 16 window of it at (u0, v0) is drawn one texel a pixel.
class ScreenPassPixelsTest : public TShaderPixelTest {
 protected:
  void SetUp() override {
    TShaderPixelTest::SetUp();
    // The 4 MiB of noise are made once and kept for the later tests of this class. They are
    // shared, so a test that needs other contents has to change a copy.
    if (s_source.empty()) s_source = Noise(1024, 1024, 25);
  }
  std::vector<TQuadAttrib> Window(float u0, float v0) const {
    const float u1 = u0 + 16 / 1024.0f, v1 = v0 + 16 / 1024.0f;
    return {Corners("inPosition", 4, {-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}),
            Corners("inTexCoord", 2, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1})};
  }
  // The centre of a window pixel in texture coordinates. With u0 = 200 / 1024, pixel 5 is at 205.5
  // / 1024, the middle of texel 205.
  static V2 At(int x, int y, float u0, float v0) { return V2{u0 + (x + 0.5f) / 1024, v0 + (y + 0.5f) / 1024}; }

  static inline std::vector<uint8_t> s_source;
};

TEST_F(ScreenPassPixelsTest, Blurs) {
  auto [texture, source] = Both(1024, 1024, s_source);
  // Far enough from the borders that the widest blur, four texels each way, stays inside the
  // texture.
  const float u0 = 200 / 1024.0f, v0 = 300 / 1024.0f;
  std::unique_ptr<TShader> box = Load("3d_blur.bin");
  ExpectPixels(Render(*box, 16, 16, Window(u0, v0), {{"_texture", texture}}), 16, 16,
               [&, &source = source](int x, int y) {
                 V4 sum;
                 for (int i = -1; i <= 1; ++i) {
                   for (int j = -1; j <= 1; ++j) {
                     // True when exactly one offset is zero: the four side neighbours count twice,
                     // the centre and the diagonals once. The weights add up to 4 * 2 + 4 + 1 =
                     // 13, the divisor below.
                     const float w = (i == 0) != (j == 0) ? 2.0f : 1.0f;
                     sum = sum + source(At(x, y, u0, v0) + V2{i * 0.000977f, j * 0.000977f}) * w;
                   }
                 }
                 return sum / 13;
               }, 1, 1.0, "3d_blur.bin");
  // Multiples of 1/1024 from -4 to 4, rounded to six places; the error is far smaller than half a
  // texel, so each lookup stays in its intended texel.
  const float offsets[9] = {-0.003906f, -0.002930f, -0.001953f, -0.000977f, 0, 0.000977f, 0.001953f, 0.002930f, 0.003906f};
  // The weights add up to 0.99985, so the sum is used as it is, without a division.
  const float weights[9] = {0.05f, 0.09f, 0.12f, 0.1505f, 0.17885f, 0.1505f, 0.12f, 0.09f, 0.05f};
  for (bool horizontal : {true, false}) {
    std::unique_ptr<TShader> blur = Load(horizontal ? "3d_blurhori.bin" : "3d_blurvert.bin");
    ExpectPixels(Render(*blur, 16, 16, Window(u0, v0), {{"_texture", texture}}), 16, 16,
                 [&, &source = source](int x, int y) {
                   V4 sum;
                   for (int k = 0; k < 9; ++k) {
                     const V2 step = horizontal ? V2{offsets[k], 0} : V2{0, offsets[k]};
                     sum = sum + source(At(x, y, u0, v0) + step) * weights[k];
                   }
                   return sum;
                 }, 1, 1.0, horizontal ? "3d_blurhori.bin" : "3d_blurvert.bin");
  }
}

TEST_F(ScreenPassPixelsTest, EdgesInsideTheFrame) {
  auto [texture, source] = Both(1024, 1024, s_source);
  // The window at 0 touches the frame's corner, and the one at texel 500 lies wholly inside.
  for (float u0 : {0.0f, 500 / 1024.0f}) {
    std::unique_ptr<TShader> shader = Load("3d_edge.bin");
    shader->SetFloat("offset", 1 / 1024.0f);
    shader->SetFloat("size", 1024);
    shader->SetFloat("threshold", 0.9f);
    shader->SetVec4("contourColor", 1, 0, 0.5f, 1);
    int framed = 0;
    ExpectPixels(Render(*shader, 16, 16, Window(u0, u0), {{"_texture", texture}}), 16, 16,
                 [&, &source = source](int x, int y) {
                   const V2 uv = At(x, y, u0, u0);
                   const V2 s = uv * 1024.0f;
                   V4 e;
                   // Pixels less than one texel from the border are skipped, since a neighbour
                   // would lie outside. In the window at 0, the first row and column have their
                   // centres at 0.5 and drop out, 31 pixels in all.
                   if (s.x >= 1 && s.x <= 1023 && s.y >= 1 && s.y <= 1023) {
                     const float o = 1 / 1024.0f;
                     auto t = [&](float a, float b) { return source(uv + V2{a, b}); };
                     // Eight times the centre minus its eight neighbours: zero where the area is
                     // flat, large where the centre stands out.
                     e = t(0, 0) * 8 - (t(-o, -o) + t(o, -o) + t(-o, o) + t(o, o) + t(-o, 0) + t(o, 0) + t(0, -o) +
                                        t(0, o));
                   } else {
                     ++framed;
                   }
                   // The strength is the length of the colour difference, without alpha. Skipped
                   // pixels keep a zero difference and so come out fully transparent, like those
                   // under the threshold.
                   return ref::Greater(ref::Length(e.rgb()), 0.9f) ? V4{1, 0, 0.5f, 1} : V4{};
                 }, 0, 0.9, "3d_edge.bin");
    if (u0 == 0) {
      EXPECT_GT(framed, 0);
    }
  }
}

TEST_F(ScreenPassPixelsTest, DilationTakesTheFirstOpaqueNeighbour) {
  std::vector<uint8_t> bytes = Noise(64, 64, 26);
  // Leaves just two alpha values, 255 and 128, so that a texel is either exactly opaque or clearly
  // not.
  for (size_t i = 3; i < bytes.size(); i += 4) bytes[i] = bytes[i] < 100 ? 255 : 128;
  auto [texture, source] = Both(64, 64, bytes);
  // 64 texels, one a pixel: steps of 1/64.
  std::unique_ptr<TShader> shader = Load("3d_dilation.bin");
  shader->SetFloat("offset", 1 / 64.0f);
  shader->SetFloat("size", 64);
  const std::vector<TQuadAttrib> quad = {
      Corners("inPosition", 4, {-1, -1, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, 1, 0, 1}),
      Corners("inTexCoord", 2, {0, 0}, {0.25f, 0}, {0.25f, 0.25f}, {0, 0.25f})};
  ExpectPixels(Render(*shader, 16, 16, quad, {{"_texture", texture}}), 16, 16, [&, &source = source](int x, int y) {
    const V2 uv{(x + 0.5f) / 64, (y + 0.5f) / 64};
    V4 c = source(uv);
    const V2 s = uv * 64.0f;
    // An opaque texel keeps its own colour, and so does a pixel at the frame's border, where a
    // neighbour would be missing.
    if (s.x >= 1 && s.x <= 63 && s.y >= 1 && s.y <= 63 && c.w < 1) {
      const float o = 1 / 64.0f;
      // The order decides the result when several neighbours are opaque: smaller y first, then
      // left, right and larger y.
      for (V2 step : {V2{0, -o}, V2{-o, 0}, V2{o, 0}, V2{0, o}}) {
        const V4 n = source(uv + step);
        // The exact comparison works because byte 255 converts to exactly 1. If no neighbour
        // qualifies, the pixel keeps its own translucent texel.
        if (n.w == 1) {
          c = n;
          break;
        }
      }
    }
    return c;
  }, 0, 1.0);
}

TEST_F(ScreenPassPixelsTest, AmbientOcclusionFromDepth) {
  std::vector<uint8_t> depth = s_source;
  // Sets red in every seventh texel to 240 / 255 = 0.94, over the 0.9 limit used below.
  for (size_t i = 0; i < depth.size(); i += 4 * 7) depth[i] = 240;  // some too deep to shade
  auto [depthTexture, depthRef] = Both(1024, 1024, depth);
  auto [normals, normalRef] = Both(3, 3, Noise(3, 3, 27));
  // The normals are looked up at uv * 1024, far outside 0 to 1, so the 3 x 3 texture has to
  // repeat, and the reference is given the same wrapping next.
  normals->SetAddressing(kAddressRepeat, 0, 0, 0, 0);
  normalRef.wrap = ref::TWrap::Repeat;
  const V3 samples[16] = {{-0.010736f, 0.016470f, 0.006243f}, {-0.065334f, 0.364701f, -0.137463f},
                          {-0.653923f, -0.016726f, -0.530010f}, {0.409583f, 0.005243f, -0.559112f},
                          {-0.146537f, 0.098993f, 0.155717f},  {-0.441221f, -0.545880f, 0.049125f},
                          {0.037556f, -0.109613f, -0.330403f}, {0.019100f, 0.296528f, 0.066238f},
                          {0.876532f, 0.011236f, 0.282660f},   {0.292644f, -0.407942f, 0.159642f},
                          {0.010350f, -0.586983f, 0.004629f},  {-0.089729f, -0.494082f, 0.328790f},
                          {0.711999f, -0.015469f, -0.091837f}, {-0.053382f, 0.059676f, -0.541190f},
                          {0.035268f, -0.063189f, 0.546027f},  {-0.477611f, 0.284791f, -0.027172f}};
  std::unique_ptr<TShader> shader = Load("3d_ao.bin");
  shader->SetFloat("strength", 20);
  const float u0 = 0.2f;
  int clear = 0;
  ExpectPixels(Render(*shader, 16, 16, Window(u0, u0), {{"_texture", depthTexture}, {"randomNormalTexture", normals}}),
               16, 16, [&, &depthRef = depthRef, &normalRef = normalRef](int x, int y) {
                 const V2 uv = At(x, y, u0, u0);
                 const float d = depthRef(uv).x;
                 // Brings the bytes from 0 to 1 into -1 to 1. The length is taken over all four
                 // components, alpha included, so the three kept for n may form a vector shorter
                 // than 1.
                 const V4 q = ref::Normalize(normalRef(uv * 1024.0f) * 2 - 1);
                 const V3 n{q.x, q.y, q.z};
                 float occlusion = 0;
                 for (const V3& s : samples) {
                   const V3 r = ref::Reflect(s, n);
                   // Only x and y of the reflected sample move the lookup. The factor 0.002 is
                   // about two texels for a component of 1.
                   const V2 p = uv + V2{r.x, r.y} * (20 / 10000.0f);
                   // Only samples with a smaller depth than the pixel count; those further away
                   // are clamped to a distance of 0.
                   const float dist = 20 * std::max(d - depthRef(p).x, 0.0f);
                   // Despite the name, the sum grows with openness: an unobstructed sample adds 1,
                   // while one nearer by 0.1 has distance 2 and adds 1 / 5. Hence the alpha below
                   // is 1 minus the mean.
                   occlusion += 1 / (1 + dist * dist);
                 }
                 occlusion /= 16;
                 // Nothing is shaded if no sample lies in front of the pixel, or if the pixel
                 // itself is at depth 0.9 or beyond.
                 const bool none = occlusion >= 1 || !ref::Less(d, 0.9f);
                 if (none) ++clear;
                 return V4{0, 0, 0, none ? 0 : 1 - occlusion};
               }, 1, 0.75);
  EXPECT_GT(clear, 0);
}

}  // namespace
