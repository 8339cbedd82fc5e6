// The placement maths without a device: turn, scale, size measures, the
// camera's projection and view, the screen rectangle and the image point;
// and the rules of the effect settings (outline, occlusion, shadow, toon
// ramp) and the noise texels.

#include "animation/model3d/ModelPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/model3d/ModelSettings.h"
#include "data/schema/EngineRandom.h"

namespace {

constexpr float kPi = 3.1415927f;

TEST(ModelPlacementTest, DirectionScaleAndSizeMeasures) {
  EXPECT_FLOAT_EQ(RotationForDirection(0), kPi / 2);
  EXPECT_FLOAT_EQ(RotationForDirection(90), kPi);
  EXPECT_FLOAT_EQ(RotationForDirection(-90), 0.0f);
  EXPECT_FLOAT_EQ(ScaleForFactor(-5), 1.0f);
  EXPECT_FLOAT_EQ(ScaleForFactor(50), 0.5f);
  EXPECT_FLOAT_EQ(ScaleForFactor(0), 0.0f);

  const TModelSize size = MeasureModel(glm::vec3(-1, 0, -1), glm::vec3(1, 2, 1));
  EXPECT_FLOAT_EQ(size.x, std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(size.y, 2.0f);
  EXPECT_FLOAT_EQ(size.z, std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(size.d, std::sqrt(8.0f));
  // All-zero bounds are not scaled without end.
  EXPECT_FLOAT_EQ(MeasureModel(glm::vec3(0), glm::vec3(0)).d, 1.0f);
}

TEST(ModelPlacementTest, TheModelMatrixNormalisesFlipsTurnsAndLifts) {
  const TModelSize size = MeasureModel(glm::vec3(-1, 0, -1), glm::vec3(1, 2, 1));
  const float d = size.d;
  // Unturned (rotation 0) at half scale: the origin goes down by s_y x
  // scale / 2 in model units, then through the y flip and the scales.
  const glm::mat4 m = MakeModelMatrix(size, 0.5f, 0.0f);
  const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1);
  EXPECT_NEAR(origin.y, -(-2.0f * 0.5f / 2.0f) * 0.5f / d, 1e-6f);
  const glm::vec4 x = m * glm::vec4(1, 0, 0, 0);
  EXPECT_NEAR(x.x, 0.5f / d, 1e-6f);
  // A quarter turn takes +x to -z.
  const glm::vec4 turned = MakeModelMatrix(size, 1.0f, kPi / 2) * glm::vec4(1, 0, 0, 0);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.z, -1.0f / d, 1e-6f);
}

TEST(ModelPlacementTest, TheProjectionTakesFortyFiveAsRadians) {
  const glm::mat4 p = ModelProjection(false);
  const float f = 1.0f / std::tan(22.5f);
  EXPECT_NEAR(f, 1.7926f, 1e-4f);
  EXPECT_FLOAT_EQ(p[0][0], f);
  EXPECT_FLOAT_EQ(p[1][1], f);
  EXPECT_FLOAT_EQ(p[2][2], -2.0f);
  EXPECT_FLOAT_EQ(p[2][3], -1.0f);
  EXPECT_FLOAT_EQ(p[3][2], -3.0f);
  EXPECT_FLOAT_EQ(p[3][3], 0.0f);
  // A device that renders upside down: the y column negated.
  const glm::mat4 flipped = ModelProjection(true);
  EXPECT_FLOAT_EQ(flipped[1][1], -f);
  EXPECT_FLOAT_EQ(flipped[0][0], f);
}

TEST(ModelPlacementTest, TheCameraCirclesAtDistanceTwoAndStopsShortOfTheVertical) {
  TModelCamera camera(0.0f, 0.0f, false);
  EXPECT_TRUE(camera.TakeChanged());
  EXPECT_FALSE(camera.TakeChanged());
  EXPECT_NEAR(camera.GetEye().z, 2.0f, 1e-6f);
  EXPECT_NEAR(camera.GetEye().y, 0.0f, 1e-6f);
  camera.SetAngle(30.0f);
  camera.SetHeight(0.25f);
  camera.UpdateView();
  EXPECT_TRUE(camera.TakeChanged());
  // The model's up is -y (its matrix flips y): positive angles look from above.
  EXPECT_NEAR(camera.GetEye().y, 2.0f * std::sin(-30.0f * kPi / 180.0f) + 0.25f, 1e-5f);
  camera.SetAngle(30.0f);
  EXPECT_FALSE(camera.TakeChanged());
  struct TCase {
    float angle;
    float viewed;
  };
  for (const TCase& c : {TCase{89, 89}, TCase{90, 89}, TCase{91, 89}, TCase{-90, -89}, TCase{-200, -89}}) {
    SCOPED_TRACE(c.angle);
    TModelCamera clamped(0.0f, c.angle, false);
    const float b = -c.viewed * kPi / 180.0f;
    EXPECT_NEAR(clamped.GetEye().y, 2.0f * std::sin(b), 1e-5f);
    EXPECT_NEAR(clamped.GetEye().z, 2.0f * std::cos(b), 1e-5f);
  }
}

TEST(ModelPlacementTest, ColoursAreRedGreenBlueOfTheEngineForm) {
  const glm::vec4 c = ColourToVec4(0x00FF8000);
  EXPECT_FLOAT_EQ(c.r, 0.0f);
  EXPECT_FLOAT_EQ(c.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 1.0f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(ModelPlacementTest, TheScreenRectangleSitsAroundTheOrigin) {
  const TRect dest(0, 0, 1000, 1000);
  TProjectedBounds bounds;
  bounds.minX = 0.3f, bounds.maxX = 0.7f, bounds.minY = 0.2f, bounds.maxY = 0.6f;
  const TRect rect = FitScreenRect(bounds, 0.5f, dest);
  EXPECT_EQ(rect.x, 275);
  EXPECT_EQ(rect.width, 450);
  // y runs down from the top of the drawn picture.
  EXPECT_EQ(rect.y, 175);
  EXPECT_EQ(rect.height, 450);
  // Placed off the origin in proportion: origin 0.25 puts 1/4 of the
  // remaining width before it.
  EXPECT_EQ(FitScreenRect(bounds, 0.25f, dest).x, 150 - 25);

  // Wider than the image, or beyond dest: dest's range on that axis.
  TProjectedBounds wide = bounds;
  wide.minX = -0.5f, wide.maxX = 0.6f;
  const TRect big = FitScreenRect(wide, 0.5f, TRect(10, 20, 1000, 1000));
  EXPECT_EQ(big.x, 10);
  EXPECT_EQ(big.width, 1000);
  EXPECT_EQ(big.y, 20 - 25 + 200);
  const TRect outside = FitScreenRect(bounds, 0.5f, TRect(0, 0, 300, 100));
  EXPECT_EQ(outside.y, 0);
  EXPECT_EQ(outside.height, 100);

  // Nothing finite to place: dest.
  TProjectedBounds broken = bounds;
  broken.maxX = std::numeric_limits<float>::infinity();
  const TRect fallback = FitScreenRect(broken, 0.5f, TRect(1, 2, 3, 4));
  EXPECT_EQ(fallback.x, 1);
  EXPECT_EQ(fallback.width, 3);
  EXPECT_EQ(FitScreenRect(bounds, std::nanf(""), TRect(1, 2, 3, 4)).height, 4);
}

TEST(ModelPlacementTest, ImagePointsCountFromTheImageCorner) {
  EXPECT_EQ(ImagePointOf(glm::vec4(0, 0, 0.5f, 1)), TPoint(512, 512));
  EXPECT_EQ(ImagePointOf(glm::vec4(-1, 1, 0, 2)), TPoint(256, 768));
  EXPECT_EQ(ImagePointOf(glm::vec4(1, 1, 0, 0)), TPoint(512, 512));
  EXPECT_EQ(ImagePointOf(glm::vec4(std::nanf(""), 0, 0, 1)), TPoint(512, 512));
}

TEST(ModelSettingsTest, OutlineWidthsGiveStepsAndThresholds) {
  struct TCase {
    int width;
    int steps;
    float threshold;
  };
  const TCase cases[] = {
      {0, 5, 1.807f},  {1, 5, 1.807f}, {5, 5, 1.035f},   {10, 5, 0.07f},
      {11, 5, 0.07f},  {12, 6, 0.07f}, {100, 50, 0.07f}, {500, 50, 0.07f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.width);
    const TOutlineSettings settings = OutlineForWidth(c.width);
    EXPECT_EQ(settings.steps, c.steps);
    EXPECT_NEAR(settings.edgeThreshold, c.threshold, 1e-5f);
  }
}

TEST(ModelSettingsTest, OcclusionStrengthAndShadowVisibility) {
  EXPECT_FLOAT_EQ(AmbientOcclusionStrength(250), 500.0f);
  EXPECT_FLOAT_EQ(AmbientOcclusionStrength(100), 500.0f);
  EXPECT_FLOAT_EQ(AmbientOcclusionStrength(50), 250.0f);
  EXPECT_FLOAT_EQ(AmbientOcclusionStrength(0), 0.0f);
  EXPECT_FLOAT_EQ(AmbientOcclusionStrength(-20), 0.0f);
  EXPECT_FLOAT_EQ(ShadowVisibilityFor(-40), 0.4f);
  EXPECT_FLOAT_EQ(ShadowVisibilityFor(75), 0.75f);
}

TEST(ModelSettingsTest, ToonRampsHaveEvenSteps) {
  const auto three = ToonRampValues(3);
  for (int t = 0; t < kToonRampSize; ++t) {
    SCOPED_TRACE(t);
    EXPECT_FLOAT_EQ(three[static_cast<size_t>(t)], t <= 20 ? 0.0f : t <= 41 ? 0.5f : 1.0f);
  }
  for (int nuances : {0, 65, -3, 1}) {
    SCOPED_TRACE(nuances);
    for (float v : ToonRampValues(nuances)) EXPECT_FLOAT_EQ(v, 1.0f);
  }
  const auto finest = ToonRampValues(64);
  for (int t = 0; t < kToonRampSize; ++t) {
    SCOPED_TRACE(t);
    EXPECT_FLOAT_EQ(finest[static_cast<size_t>(t)], t < 64 ? static_cast<float>(t) / 63.0f : 1.0f);
  }
}

TEST(ModelSettingsTest, NoiseTexelsAreUnitVectorsFromTheirOwnSequence) {
  uint8_t texel[4];
  const int zeros[4] = {0, 0, 0, 0};
  StoreNoiseTexel(zeros, texel);
  EXPECT_EQ(texel[0] | texel[1] | texel[2] | texel[3], 0);
  const int axis[4] = {0, 32767, 0, 0};
  StoreNoiseTexel(axis, texel);
  EXPECT_EQ(texel[1], 255);
  EXPECT_EQ(texel[0], 0);
  const int even[4] = {100, 100, 100, 100};
  StoreNoiseTexel(even, texel);
  EXPECT_EQ(texel[3], 127);

  // The engine's rule from the same seed, without touching its sequence.
  EngineRandomSeed(99);
  const int engineNext = EngineRandom();
  EngineRandomSeed(99);
  std::vector<uint8_t> texels;
  FillNoiseTexels(42, 2, texels);
  EXPECT_EQ(EngineRandom(), engineNext);
  ASSERT_EQ(texels.size(), 16u);
  EngineRandomSeed(42);
  const int first[4] = {EngineRandom(), EngineRandom(), EngineRandom(), EngineRandom()};
  StoreNoiseTexel(first, texel);
  EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4), std::vector<uint8_t>(texel, texel + 4));
  std::vector<uint8_t> again;
  FillNoiseTexels(42, 2, again);
  EXPECT_EQ(again, texels);
}

}  // namespace
