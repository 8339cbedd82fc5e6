// Test helper of the built-in shader pixel tests: one GL context for a whole
// suite, programs loaded by name, inputs as corner values, textures made from
// code, and pixels compared with a CPU reference at pixel centres.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "GLTestSupport.h"
#include "ShaderReference.h"
#include "graphicslib/Shader.h"

// A texture for a sampler uniform; units are given in order from 0.
struct TSamplerTexture {
  const char* sampler;
  TTexture* texture;
};

class TShaderPixelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_gl = new TGLHarness(16, 16); }
  static void TearDownTestSuite() {
    delete s_gl;
    s_gl = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(s_gl->Ready()) << s_gl->Error(); }
  void TearDown() override {
    for (int unit = 0; unit < 8; ++unit) Device().UnbindTexture(unit);
    m_textures.clear();
  }

  TGraphicsSubSystemGL& Device() { return s_gl->Device(); }

  std::unique_ptr<TShader> Load(const char* name) {
    std::unique_ptr<TShader> shader(Device().CreateShader());
    EXPECT_TRUE(shader->LoadFile(name)) << name;
    return shader;
  }

  // A texture kept until the test ends, with its reference twin.
  TTexture* Texture(int width, int height, const std::vector<uint8_t>& rgba, bool nearest = true) {
    m_textures.push_back(MakeTexture(Device(), width, height, rgba, nearest));
    return m_textures.back().get();
  }
  std::pair<TTexture*, ref::TTexture> Both(int width, int height, const std::vector<uint8_t>& rgba,
                                           bool nearest = true) {
    return {Texture(width, height, rgba, nearest), ref::TTexture::FromBytes(width, height, rgba, nearest)};
  }

  // Draws the quad with the program into a fresh width x height RGBA8 target
  // cleared to (0, 0, 0, 0), blending (one, zero); the textures are bound on
  // units 0, 1, ... with their samplers set. The pixels, rows bottom first.
  std::vector<uint8_t> Render(TShader& shader, int width, int height, const std::vector<TQuadAttrib>& attribs,
                              const std::vector<TSamplerTexture>& textures = {}) {
    std::unique_ptr<TFramebuffer> target(Device().CreateFramebuffer());
    target->Create(TFramebufferFlags::Nearest, width, height);
    target->BindAsTarget();
    Device().SetClearColor(0, 0, 0, 0);
    Device().Clear(false);
    Device().SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
    for (size_t unit = 0; unit < textures.size(); ++unit) {
      textures[unit].texture->Bind(int(unit));
      shader.SetInt(textures[unit].sampler, int(unit));
    }
    DrawQuad(Device(), shader, attribs);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    target->ReadAllPixels(pixels.data());
    Device().BindScreen();
    return pixels;
  }

  // Compares every pixel whose expected value is certain; at least
  // minChecked of the pixels must be.
  void ExpectPixels(const std::vector<uint8_t>& got, int width, int height,
                    const std::function<ref::V4(int x, int y)>& want, int tolerance = 1, double minChecked = 0.75,
                    const std::string& what = std::string()) {
    int checked = 0, failures = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        ref::Doubtful() = false;
        const ref::V4 w = want(x, y);
        if (ref::Doubtful()) continue;
        ++checked;
        const TRgba expected{ref::ToByte(w.x), ref::ToByte(w.y), ref::ToByte(w.z), ref::ToByte(w.w)};
        const ::testing::AssertionResult near = RgbaNear(RgbaAt(got, width, x, y), expected, tolerance);
        if (!near && ++failures <= 5) ADD_FAILURE() << what << " pixel (" << x << ", " << y << "): " << near.message();
      }
    }
    EXPECT_EQ(failures, 0) << what;
    EXPECT_GE(checked, int(minChecked * width * height)) << what << ": too few certain pixels";
  }

  // Pixel centres: the default quad gives uv = centre / size.
  static ref::V2 Uv(int x, int y, int width, int height) {
    return {(float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)};
  }

  static inline TGLHarness* s_gl = nullptr;
  std::vector<std::unique_ptr<TTexture>> m_textures;

 public:
  // Random RGBA bytes from a fixed seed.
  static std::vector<uint8_t> Noise(int width, int height, unsigned seed, int lo = 0, int hi = 255) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(lo, hi);
    std::vector<uint8_t> bytes(size_t(width) * size_t(height) * 4);
    for (uint8_t& b : bytes) b = uint8_t(byte(random));
    return bytes;
  }
};
