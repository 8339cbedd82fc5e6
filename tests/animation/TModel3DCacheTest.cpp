// The model cache and its instances: one renderer per file, one instance per
// animation index with its holders and uses, the length rules, the set-up
// once per file and the inert renderer a failed set-up leaves, releasing
// and clearing.

#include "animation/TModel3DCache.h"

#include <gtest/gtest.h>

#include <limits>

#include "ModelTestSupport.h"
#include "animation/TModel3D.h"
#include "animation/model3d/TModelAnimator.h"
#include "media/pictures/TPictureIO.h"
#include "support/LogCapture.h"

namespace {

using namespace model_test;

// A quad on a node "Spin" with two animations of it: "Grow" (one second,
// three scaling keys) and "Bob" (two seconds).
std::string TwoAnimationsGltf() {
  TGltf gltf;
  const int mesh = gltf.AddMesh({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {},
                                {0, 1, 2, 0, 2, 3});
  const int node = gltf.AddNode("Spin", mesh);
  gltf.AddAnimation({"Grow", {{node, "scale", {0, 0.5f, 1}, {1, 1, 1, 2, 2, 2, 1, 1, 1}}}});
  gltf.AddAnimation({"Bob", {{node, "translation", {0, 2}, {0, 0, 0, 0, 1, 0}}}});
  return gltf.Write();
}

class TModel3DCacheTest : public TModelTest {
 protected:
  void SetUp() override {
    TModelTest::SetUp();
    folder.WriteFile("spin.gltf", TwoAnimationsGltf());
    file = folder.Engine("spin.gltf");
  }
  TModel3DCache& Cache() { return *TModel3DCache::Instance(); }

  WString file;
};

TEST_F(TModel3DCacheTest, OneFileAndIndexGiveOneSharedInstance) {
  TModel3DRenderer* renderer = Cache().Load(file, outfit, false);
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(Cache().Contains(file));
  // Loaded once: a second Load gives the cached renderer.
  EXPECT_EQ(Cache().Load(file, outfit, false), renderer);
  EXPECT_EQ(renderer->ListAnimationNames(), (std::vector<WString>{u"Grow", u"Bob"}));

  TModel3D* first = Cache().CreateInstance(file, 0);
  TModel3D* second = Cache().CreateInstance(file, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetRefCount(), 2);
  EXPECT_EQ(renderer->GetUseCount(), 2);
  EXPECT_EQ(first->GetAnimationName(), u"Grow");
  EXPECT_EQ(first->GetFileName(), file);
  EXPECT_EQ(first->GetRenderer(), renderer);
  EXPECT_EQ(first->GetPicture(), renderer->GetPicture());
  Cache().Release(second);
  EXPECT_TRUE(renderer->HasInstance(first));
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(renderer->GetUseCount(), 1);

  // Another index: the same renderer, another instance; starting it makes
  // its animation the current one.
  TModel3D* bob = Cache().CreateInstance(file, 1);
  ASSERT_NE(bob, first);
  EXPECT_EQ(bob->GetRenderer(), renderer);
  EXPECT_TRUE(first->IsCurrentAnimation());
  EXPECT_FALSE(bob->IsCurrentAnimation());
  ASSERT_TRUE(Cache().EnsureSetUp(file));
  bob->SelectAnimation();
  EXPECT_TRUE(bob->IsCurrentAnimation());
  EXPECT_EQ(renderer->GetAnimator()->GetAnimationIndex(), 1);

  // An index outside the animations: no animation, no target.
  TModel3D* none = Cache().CreateInstance(file, 7);
  EXPECT_EQ(none->GetAnimationIndex(), -1);
  EXPECT_EQ(none->GetDuration(), 0.0);
  EXPECT_EQ(none->GetTarget(), nullptr);
  EXPECT_TRUE(none->GetAnimationName().empty());
  EXPECT_EQ(Cache().CreateInstance(u"never loaded", 0), nullptr);

  // The last holder destroys the instance; the renderer stays cached.
  Cache().Release(first);
  EXPECT_FALSE(renderer->HasInstance(first));
  EXPECT_TRUE(Cache().Contains(file));
}

TEST_F(TModel3DCacheTest, LengthsFollowTheSpeedOrTheModelsRate) {
  TModel3D model;
  model.SetDuration(30);
  model.SetTicksPerSecond(15);
  EXPECT_EQ(model.GetDurationMs(0), 2000);
  EXPECT_EQ(model.GetDurationMs(20), 1500);
  EXPECT_EQ(model.GetDurationMs(-3), 2000);
  EXPECT_EQ(model.GetFrameCount(), 30);
  EXPECT_DOUBLE_EQ(model.GetEffectiveSpeed(25), 25.0);
  model.SetTicksPerSecond(0);
  EXPECT_DOUBLE_EQ(model.GetEffectiveSpeed(0), 15.0);
  EXPECT_EQ(model.GetDurationMs(0), 2000);
  model.SetDuration(10.7);
  EXPECT_EQ(model.GetFrameCount(), 10);
  EXPECT_EQ(model.GetDurationMs(7), 1529);
  // Without renderer an instance draws nothing and covers nothing.
  EXPECT_EQ(model.RenderFrame(300, 10), 300);
  EXPECT_FALSE(model.HitTest(TPoint(1, 1), TRect(0, 0, 5, 5)));
  EXPECT_EQ(model.GetScreenPosition(TRect(1, 2, 3, 4)), TRect(1, 2, 3, 4));
}

// Durations and rates of a model file far outside the usual: lengths and
// frame counts beyond the int range give its nearest end, NaN gives 0.
TEST_F(TModel3DCacheTest, LengthsBeyondTheIntRangeSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct TCase {
    const char* what;
    double duration, ticksPerSecond, speed;
    int ms, frames;
  } cases[] = {
      {"three billion ticks at one a second", 3e9, 1, 0, kMax, kMax},
      {"minus three billion ticks", -3e9, 1, 0, kMin, kMin},
      {"a rate of 1e-300 ticks a second", 30, 1e-300, 0, kMax, 30},
      {"a speed too small for its inverse", 30, 15, 1e-320, kMax, 30},
      {"a duration of NaN", std::numeric_limits<double>::quiet_NaN(), 15, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TModel3D model;
    model.SetDuration(c.duration);
    model.SetTicksPerSecond(c.ticksPerSecond);
    EXPECT_EQ(model.GetDurationMs(c.speed), c.ms);
    EXPECT_EQ(model.GetFrameCount(), c.frames);
  }
}

TEST_F(TModel3DCacheTest, DrawsReportTheirFrames) {
  ASSERT_NE(Cache().Load(file, outfit, false), nullptr);
  TModel3D* grow = Cache().CreateInstance(file, 0);
  ASSERT_TRUE(Cache().EnsureSetUp(file));
  EXPECT_FALSE(Cache().EnsureSetUp(file));
  EXPECT_FALSE(grow->HitTest(TPoint(0, 0), TRect(0, 0, 10, 10)));
  ASSERT_NE(grow->GetPicture()->GetTexture(), nullptr);
  // One second of 1000 ticks (the import counts milliseconds) with keys
  // at 0, 500 and 1000: the frame is the scaling key before the time.
  // Direction -90 leaves the quad facing the camera.
  grow->Update(-90);
  EXPECT_EQ(grow->RenderFrame(200, 1000), 0);
  EXPECT_EQ(grow->RenderFrame(700, 1000), 1);
  EXPECT_EQ(grow->GetPreviousFrame(), 0);
  EXPECT_EQ(grow->GetCurrentFrame(), 1);
  EXPECT_EQ(grow->RenderFrame(1200, 1000), 0);
  const TRect rect = grow->GetScreenPosition(TRect(0, 0, 1000, 1000));
  EXPECT_GT(rect.width, 50);
}

TEST_F(TModel3DCacheTest, AFailedSetUpLeavesAnInertRendererCached) {
  TModel3DRenderer* renderer = Cache().Load(file, outfit, false);
  ASSERT_NE(renderer, nullptr);
  TModel3D* held = Cache().CreateInstance(file, 0);
  TLogCapture log;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  gGraphicsSubSystem = nullptr;
  EXPECT_FALSE(Cache().EnsureSetUp(file));
  gGraphicsSubSystem = device;
  EXPECT_TRUE(log.Contains("Error setting up the main rendering buffer"));
  // The animation's instance is still good: it shows nothing.
  EXPECT_TRUE(Cache().Contains(file));
  EXPECT_TRUE(renderer->HasFailed());
  EXPECT_EQ(held->GetPicture()->GetTexture(), nullptr);
  const size_t mark = Device().Draws().size();
  held->Update(0);
  EXPECT_EQ(held->RenderFrame(400, 0), 0);
  EXPECT_EQ(Device().Draws().size(), mark);
  EXPECT_FALSE(log.Contains("has not yet been read"));
  // Never tried again.
  EXPECT_FALSE(Cache().EnsureSetUp(file));
  EXPECT_FALSE(renderer->IsSetUp());
  Cache().Release(held);
  Cache().ReleaseFile(file);
  EXPECT_FALSE(Cache().Contains(file));
}

TEST_F(TModel3DCacheTest, ReleasingAndClearing) {
  ASSERT_NE(Cache().Load(file, outfit, false), nullptr);
  TModel3D* held = Cache().CreateInstance(file, 0);
  // Nothing for null or for an instance no renderer holds.
  Cache().Release(nullptr);
  TModel3D stranger;
  Cache().Release(&stranger);
  EXPECT_EQ(held->GetRefCount(), 1);

  // Uses: the renderer goes when they drop to 0.
  TModel3DRenderer* renderer = Cache().Find(file);
  Cache().AddUse(file);
  EXPECT_EQ(renderer->GetUseCount(), 2);
  Cache().ReleaseIfUnused(file);
  EXPECT_TRUE(Cache().Contains(file));
  Cache().ReleaseUnused();
  EXPECT_FALSE(Cache().Contains(file));
  // Its instance went with it: giving it back is harmless.
  Cache().Release(held);

  // A reload replaces the renderer.
  TModel3DRenderer* loaded = Cache().Load(file, outfit, false);
  Cache().CreateInstance(file, 1);
  TModel3DRenderer* reloaded = Cache().Load(file, outfit, true);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->GetUseCount(), 0);
  (void)loaded;

  TModel3DCache* before = TModel3DCache::Instance();
  TModel3DCache::ClearAll();
  EXPECT_FALSE(TModel3DCache::Instance()->Contains(file));
  EXPECT_NE(TModel3DCache::Instance(), nullptr);
  (void)before;
}

}  // namespace
