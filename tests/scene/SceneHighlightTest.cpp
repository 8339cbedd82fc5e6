// The object highlight's fade: in and out over a duration, reversed from the
// value it has reached, the state one step behind the value, and the RSnoop
// components that carry the value and leave with the fade out.
#include <gtest/gtest.h>

#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/EntityDrawing.h"
#include "scene/SceneGameFixture.h"

using namespace scene_test;

namespace {

class TSceneHighlightTest : public TSceneGameTest {
 protected:
  TSceneHighlightTest() : row(NewScene()) {
    NewObject(row, "a");
    NewObject(row, "b");
  }
  // RSnoop on every object, as a started highlight animation leaves it.
  void AddSnoops(TGScene& scene) {
    for (TObject* object : scene.GetObjects()) {
      registry.Emplace<RSnoop>(object->GetEntity(), RSnoop{0.0f, TPoint(1, 2), &m_animation});
    }
  }
  float SnoopOf(const TGScene& scene, size_t i) {
    return registry.Get<RSnoop>(scene.GetObjects()[i]->GetEntity()).value;
  }
  TCorObjRef row;

 private:
  TGAnimation m_animation;
};

TEST_F(TSceneHighlightTest, FadesInAndOutAndTheStateFollowsOneStepLater) {
  THScene& scene = EnterScene(row);
  AddSnoops(scene);
  scene.SetSnoop(true, 1000);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopFadingIn);
  scene.UpdateSnoopFade(250);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.25f);
  EXPECT_FLOAT_EQ(SnoopOf(scene, 0), 0.25f);
  EXPECT_FLOAT_EQ(SnoopOf(scene, 1), 0.25f);
  scene.UpdateSnoopFade(800);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 1.0f);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopFadingIn);
  scene.UpdateSnoopFade(16);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopShown);

  scene.SetSnoop(true, 1000);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopShown) << "a second show changes nothing";

  scene.SetSnoop(false, 500);
  scene.UpdateSnoopFade(500);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.0f);
  EXPECT_TRUE(registry.Has<RSnoop>(scene.GetObjects()[0]->GetEntity()));
  scene.UpdateSnoopFade(16);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopIdle);
  for (TObject* object : scene.GetObjects()) EXPECT_FALSE(registry.Has<RSnoop>(object->GetEntity()));

  scene.SetSnoop(false, 500);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopIdle) << "hiding while idle does nothing";
}

TEST_F(TSceneHighlightTest, AReversalStartsFromTheValueReached) {
  THScene& scene = EnterScene(row);
  scene.SetSnoop(true, 1000);
  scene.UpdateSnoopFade(400);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.4f);
  // Out from 0.4 over 400 of the new 1000 ms.
  scene.SetSnoop(false, 1000);
  scene.UpdateSnoopFade(0);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.4f);
  scene.UpdateSnoopFade(200);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.2f);
  scene.UpdateSnoopFade(200);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.0f);

  // In again from halfway out: from 0.5 over half the new duration.
  scene.UpdateSnoopFade(0);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopIdle);
  scene.SetSnoop(true, 800);
  scene.UpdateSnoopFade(800);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 1.0f);
  scene.UpdateSnoopFade(0);
  scene.SetSnoop(false, 800);
  scene.UpdateSnoopFade(400);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.5f);
  scene.SetSnoop(true, 600);
  scene.UpdateSnoopFade(150);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 0.75f);
}

TEST_F(TSceneHighlightTest, ADurationOfZeroJumpsAtTheNextStep) {
  THScene& scene = EnterScene(row);
  scene.SetSnoop(true, 0);
  scene.UpdateSnoopFade(0);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 1.0f);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopFadingIn);
  scene.UpdateSnoopFade(0);
  EXPECT_EQ(scene.GetSnoopState(), kSnoopShown);
  // A frame time below 0 does not turn a fade back.
  scene.SetSnoop(false, 100);
  scene.UpdateSnoopFade(-50);
  EXPECT_FLOAT_EQ(scene.GetSnoopValue(), 1.0f);
}

// A highlight animation that ends by itself takes its mark along: the
// object's RSnoop goes with it, so the drawing meets no deleted animation;
// the highlight's own state is left as it was.
TEST_F(TSceneHighlightTest, AHighlightAnimationThatEndsTakesItsMarkAlong) {
  TCorObjRef lamp = NewObject(row, "lamp");
  TCorObjRef mark = game.CreateObject(T::Animations, lamp, F::ObjectAnimations, true);
  TSprite picture(u"mark.png");
  picture.SetPause(100);
  mark.SetSprites(F::AnimationSprites, {picture});
  mark.SetInt(F::AnimationNumberOfLoops, 1);
  lamp.SetLink(F::ObjectSnoopAnimation, mark, false);
  THScene& scene = EnterScene(row);
  uint32_t entity = kNoEntity;
  for (TObject* object : scene.GetObjects()) {
    if (object->Equals(lamp)) entity = object->GetEntity();
  }
  ASSERT_NE(entity, kNoEntity);
  scene.SetSnoop(true, 0);
  ASSERT_TRUE(registry.Has<RSnoop>(entity));
  for (int frame = 0; frame < 10; ++frame) UpdateRunningAnimations(50);
  EXPECT_FALSE(registry.Has<RSnoop>(entity));
  DrawSnoopAnimations();
  EXPECT_EQ(scene.GetSnoopState(), kSnoopFadingIn);
}

}  // namespace
