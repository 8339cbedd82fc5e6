// Particle systems on llvmpipe through the particle shader: a quad covers
// exactly its pixels, additive and normal blending of premultiplied
// colours, rotation about the particle's centre, and a reviewed golden of
// a small cloud drawn from the two halves of an atlas texture.
#include <cmath>

#include "GLRendererFixture.h"
#include "render/ParticleEmitters.h"
#include "render/TParticles.h"
#include "support/ScopedClock.h"

namespace {

std::vector<float> Constant(float v) { return {0, v, 0, v}; }

class TParticlesGLTest : public TGLRendererTest {
 protected:
  void SetUp() override {
    TGLRendererTest::SetUp();
    SeedParticleRandom(kParticleRandomSeed);
  }
  TScopedClock m_clock{5000};

  // A texture of w x h RGBA pixels for the system to draw instead of an atlas.
  TTexture* Texture(int w, int h, const std::vector<uint8_t>& rgba) {
    TTexture* texture = gl.Device().CreateTexture();
    texture->Create(TTextureFlags::NearestMin | TTextureFlags::NearestMag, 4, w, h);
    texture->Upload(0, 0, w, h, rgba.data());
    return texture;
  }

  // count particles of size at the emitter's centre, white, that have moved
  // once (alpha = visibility).
  void Fill(TParticles& system, float x, float y, float size, float visibility, float rotation, int count) {
    auto* e = new PointEmitter();
    e->m_centerX = x;
    e->m_centerY = y;
    e->m_duration = 100;
    e->m_life.SetFromList(Constant(100));
    e->m_size.SetFromList(Constant(size));
    e->m_sizeOverLife.SetFromList({0, 1});
    e->m_visibility.SetFromList(Constant(visibility));
    e->m_visibilityOverLife.SetFromList({0, 1});
    e->m_rotation.SetFromList(Constant(rotation));
    e->m_colorOverLife.SetFromList({0, float(0xFFFFFF)});
    e->m_numberOfEmitted.SetFromList({0, float(count)});
    system.m_maximum = count;
    system.m_creationRate = count;
    system.SetEmitter(e);
    m_clock.Advance(17);
    system.Update();
    e->m_numberOfEmitted.SetFromList({0, 0});
    m_clock.Advance(1);
    system.Update();
  }
};

}  // namespace

TEST_F(TParticlesGLTest, AQuadCoversItsPixelsAndBlendsPremultiplied) {
  TParticles additive;
  additive.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  additive.SetCustomTexture(Texture(1, 1, SolidRgba(1, 1, 255, 255, 255, 255)));
  Fill(additive, 19.5f, 19.5f, 8, 1, 0, 1);  // the quad 16..24 on both axes
  TParticles half;
  half.m_additive = false;
  half.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  half.SetCustomTexture(Texture(1, 1, SolidRgba(1, 1, 255, 255, 255, 255)));
  Fill(half, 39.5f, 19.5f, 8, 0.5f, 0, 1);
  Frame([&] {
    additive.Draw(TMatrix3(), 1.0f);
    half.Draw(TMatrix3(), 1.0f);
  });
  EXPECT_TRUE(RgbaNear(At(16, 16), TRgba{255, 255, 255, 255})) << At(16, 16);
  EXPECT_TRUE(RgbaNear(At(23, 23), TRgba{255, 255, 255, 255})) << At(23, 23);
  EXPECT_TRUE(RgbaNear(At(15, 20), TRgba{0, 0, 0, 0})) << At(15, 20);
  EXPECT_TRUE(RgbaNear(At(24, 20), TRgba{0, 0, 0, 0})) << At(24, 20);
  EXPECT_TRUE(RgbaNear(At(20, 24), TRgba{0, 0, 0, 0})) << At(20, 24);
  // Alpha 0.5: colour bytes 127, alpha byte 128, over black.
  EXPECT_TRUE(RgbaNear(At(40, 20), TRgba{127, 127, 127, 128})) << At(40, 20);
}

TEST_F(TParticlesGLTest, RotationTurnsTheQuadAboutItsCentre) {
  TParticles system;
  system.m_images.push_back(TParticleImage{0, 0, 1, 1, 0, 0, 0.5f, 0.5f, 1});
  system.SetCustomTexture(Texture(1, 1, SolidRgba(1, 1, 255, 255, 255, 255)));
  Fill(system, 31.5f, 31.5f, 16, 1, 0.78539816f, 1);  // a diamond reaching 11.3 from (32, 32)
  TMatrix3 shift;
  shift.SetTranslation(-4, 0);  // the transform places the system's space
  Frame([&] { system.Draw(shift, 1.0f); });
  EXPECT_EQ(At(28, 21).r, 255) << "the diamond's top reaches above the square's";
  EXPECT_EQ(At(28, 42).r, 255);
  EXPECT_EQ(At(21, 24).r, 0) << "the square's corner is cut away";
  EXPECT_EQ(At(35, 24).r, 0);
}

TEST_F(TParticlesGLTest, ACloudFromTheHalvesOfAnAtlasMatchesItsGolden) {
  // Left half red, right half a blue-to-green ramp: 4 x 2 texels.
  const std::vector<uint8_t> atlas = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255,
                                      255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255};
  TParticles system;
  system.m_images.push_back(TParticleImage{0, 0, 0.5f, 1, 0, 0, 0.5f, 0.5f, 1});
  system.m_images.push_back(TParticleImage{0.5f, 0, 0.5f, 1, 0, 0, 0.5f, 1.0f, 2});
  system.m_randomPicture = true;
  system.SetCustomTexture(Texture(4, 2, atlas));
  auto* e = new CircleEmitter();
  e->m_centerX = 32, e->m_centerY = 32;
  e->m_radius = 22, e->m_innerRadius = 6;
  e->m_duration = 100;
  e->m_life.SetFromList(Constant(100));
  e->m_size.SetFromList({0, 6, -10000, 0, 12});
  e->m_sizeOverLife.SetFromList({0, 1});
  e->m_visibility.SetFromList({0, 0.4f, -10000, 0, 1});
  e->m_visibilityOverLife.SetFromList({0, 1});
  e->m_rotation.SetFromList({0, 0, -10000, 0, 3.14159265f});
  e->m_colorOverLife.SetFromList({0, float(0xFFFFFF), 1, float(0x80FFFF)});
  e->m_numberOfEmitted.SetFromList({0, 8});
  system.m_maximum = 24;
  system.m_creationRate = 24;
  system.SetEmitter(e);
  m_clock.Advance(50);
  system.Update();
  e->m_numberOfEmitted.SetFromList({0, 0});
  m_clock.Advance(1);
  system.Update();
  ASSERT_EQ(system.GetAliveCount(), 24);
  Frame([&] { system.Draw(TMatrix3(), 0.9f); });
  ExpectGolden("particle_cloud", 2);
}
