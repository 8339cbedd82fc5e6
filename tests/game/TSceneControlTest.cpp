// The scene control: a change without fade finishes within the call with a
// quick sound fade, fade effects switch and finish in the fade steps (effect
// 3 at half the delay), queued changes run one after the other, the music
// rule of SceneContinueMusic, the wait cursor during a change and the click
// dropped after it, the pending scene and the scene kept during a
// transition, a character placed by the change, a long chain of queued
// changes, and painted frames that end a fade whatever GameShaderExclude
// holds.
#include "game/InputRouter.h"
#include "scene/TSceneControl.h"

#include "FrameTestSupport.h"
#include "InputTestSupport.h"
#include "entity/EntityComponents.h"
#include "runtime/TGAnimation.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"

using namespace input_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

class TFadeRecordingSound : public frame_test::TPausingSound {
 public:
  void FadeAllSounds(int32_t ms, int32_t percent) override {
    Record("FadeAll " + std::to_string(ms) + " " + std::to_string(percent));
  }
};

class TSceneControlTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    sound = new TFadeRecordingSound();
    m_control->AdoptSoundManager(sound);
    scenes = m_control->GetSceneControl();
    cellar = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  }
  void Fade(int effect, int delay) {
    game.Game().SetInt(F::GameFadeEffect, effect);
    game.Game().SetInt(F::GameFadeDelay, delay);
  }
  // One painted frame's fade step after ms.
  void Step(int ms) {
    time.Advance(uint64_t(ms));
    scenes->UpdateFade();
  }
  TCorObjRef Shown() {
    TGScene* scene = scenes->GetCurrentScene();
    return scene != nullptr ? scene->GetDataObject() : TCorObjRef();
  }

  TScopedClock time;
  TFadeRecordingSound* sound = nullptr;
  TSceneControl* scenes = nullptr;
  TCorObjRef cellar;
};

TEST_F(TSceneControlTest, AChangeWithoutFadeFinishesAtOnce) {
  Fade(2, 500);
  scenes->ChangeScene(game.hall, TSceneChange::None);
  EXPECT_FALSE(scenes->IsChanging());
  EXPECT_TRUE(Shown().Equals(game.hall));
  EXPECT_TRUE(game.Game().GetLink(F::GameCurrentScene).Equals(game.hall));
  EXPECT_EQ(sound->Count("FadeAll 20 0"), 1);
  EXPECT_TRUE(m_control->Input().TakeDiscardPendingMouseInput()) << "a click made during the change is dropped";
  EXPECT_TRUE(m_control->GetCursorControl()->IsInteractive());
  Fade(0, 500);
  scenes->ChangeScene(cellar, TSceneChange::Fade);
  EXPECT_TRUE(Shown().Equals(cellar)) << "effect 0 never fades";
  EXPECT_EQ(sound->Count("FadeAll 20 0"), 2);
}

TEST_F(TSceneControlTest, EffectThreeFadesOutAndInAtHalfTheDelay) {
  scenes->ChangeScene(game.hall, TSceneChange::None);
  Fade(3, 400);
  scenes->ChangeScene(cellar, TSceneChange::Fade);
  EXPECT_TRUE(scenes->IsChanging());
  EXPECT_EQ(sound->Count("FadeAll 200 0"), 1);
  EXPECT_FALSE(m_control->GetCursorControl()->IsInteractive()) << "the wait cursor shows";
  Step(0);
  Step(199);
  EXPECT_TRUE(Shown().Equals(game.hall)) << "still fading out";
  Step(1);
  EXPECT_TRUE(Shown().Equals(cellar));
  EXPECT_TRUE(scenes->IsChanging()) << "fading in";
  Step(0);
  Step(200);
  EXPECT_FALSE(scenes->IsChanging());
  EXPECT_TRUE(m_control->GetCursorControl()->IsInteractive());
}

TEST_F(TSceneControlTest, QueuedChangesRunOneAfterTheOther) {
  Fade(2, 100);
  scenes->ChangeScene(game.hall, TSceneChange::Fade);
  scenes->ChangeScene(cellar, TSceneChange::Fade);
  EXPECT_EQ(scenes->GetQueuedCount(), 2);
  Step(0);
  Step(100);  // the hall's fade-out ends: switch and finish (effect 2 has no fade-in)
  EXPECT_TRUE(Shown().Equals(game.hall));
  EXPECT_TRUE(scenes->IsChanging()) << "the cellar's change started";
  Step(0);
  Step(100);
  EXPECT_TRUE(Shown().Equals(cellar));
  EXPECT_FALSE(scenes->IsChanging());
  EXPECT_EQ(scenes->GetQueuedCount(), 0);
}

// A script (or a savegame) leaves GameShaderExclude outside 0 to 3: the
// painted frames take it as its nearest bound and step the fade, which ends
// in its delay, and the queued change follows; one warning per value.
TEST_F(TSceneControlTest, PaintedFramesEndAFadeWhateverGameShaderExcludeHolds) {
  TRecordingRenderer renderer;
  ASSERT_TRUE(renderer.Initialised());
  for (int stored : {9, -4}) {
    SCOPED_TRACE(stored);
    scenes->ChangeScene(cellar, TSceneChange::None);
    TLogCapture log;
    Lua("game:setValue(CGameShaderExclude, " + std::to_string(stored) + ")");
    ASSERT_EQ(game.Game().GetInt(F::GameShaderExclude), stored);
    Fade(2, 100);
    scenes->ChangeScene(game.hall, TSceneChange::Fade);
    scenes->ChangeScene(cellar, TSceneChange::Fade);
    const auto paint = [&](int ms) {
      time.Advance(uint64_t(ms));
      m_control->Paint(true);
    };
    paint(0);
    paint(100);
    EXPECT_TRUE(Shown().Equals(game.hall)) << "the first change ended in its delay";
    EXPECT_TRUE(scenes->IsChanging()) << "the queued change started";
    paint(0);
    paint(100);
    EXPECT_TRUE(Shown().Equals(cellar));
    EXPECT_FALSE(scenes->IsChanging());
    EXPECT_EQ(scenes->GetQueuedCount(), 0);
    EXPECT_EQ(log.Count("GameShaderExclude " + std::to_string(stored) + " lies outside 0 to 3"), 1) << log.Text();
  }
}

TEST_F(TSceneControlTest, SceneContinueMusicKeepsTheOldMusicUnlessKeepMusicIsSet) {
  game.hall.SetPath(F::SceneBackgroundMusic, u"hall.ogg");
  cellar.SetPath(F::SceneBackgroundMusic, u"cellar.ogg");
  cellar.SetBool(F::SceneContinueMusic, true);
  scenes->ChangeScene(game.hall, TSceneChange::None);
  scenes->ChangeScene(cellar, TSceneChange::None);
  EXPECT_EQ(cellar.GetPath(F::SceneBackgroundMusic), u"hall.ogg");
  cellar.SetPath(F::SceneBackgroundMusic, u"cellar.ogg");
  scenes->ChangeScene(game.hall, TSceneChange::None);
  scenes->ChangeScene(cellar, TSceneChange::KeepMusic);
  EXPECT_EQ(cellar.GetPath(F::SceneBackgroundMusic), u"cellar.ogg");
}

TEST_F(TSceneControlTest, TheCharactersSeeThePendingSceneAndTheSceneKeptDuringATransition) {
  scenes->ChangeScene(game.hall, TSceneChange::None);
  EXPECT_TRUE(scenes->GetPendingScene().IsEmpty());
  EXPECT_FALSE(scenes->IsTransitionRunning());
  Fade(5, 100);
  scenes->ChangeScene(cellar, TSceneChange::Fade);
  EXPECT_TRUE(scenes->GetPendingScene().Equals(cellar));
  ASSERT_TRUE(scenes->IsTransitionRunning()) << "effect 5 draws the hall beside the cellar";
  ASSERT_NE(scenes->GetPreviousScene(), nullptr);
  EXPECT_TRUE(scenes->GetPreviousScene()->GetDataObject().Equals(game.hall));
  Step(0);
  Step(100);
  EXPECT_FALSE(scenes->IsChanging());
  EXPECT_FALSE(scenes->IsTransitionRunning());
  EXPECT_EQ(scenes->GetPreviousScene(), nullptr);
  EXPECT_TRUE(scenes->GetPendingScene().IsEmpty());
}

TEST_F(TSceneControlTest, ACharacterQueuedToAPositionIsPlacedInTheNewScene) {
  ASSERT_TRUE(m_control->BuildCharacters());
  game.Game().SetLink(F::GameCurrentCharacter, game.hero, false);
  scenes->ChangeScene(game.hall, TSceneChange::None);
  Fade(0, 0);
  scenes->QueueCharacterToPosition(TCorObjRef(), cellar, TPoint(40, 50), 90);
  EXPECT_TRUE(Shown().Equals(cellar));
  TGCharacter* hero = m_control->FindCharacter(game.hero);
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->GetLink(F::CharacterScene).Equals(cellar));
  EXPECT_EQ(hero->GetPosition(), TPoint(40, 50));
  EXPECT_EQ(hero->GetInt(F::CharacterDirection), 90);
}

TEST_F(TSceneControlTest, ALongChainOfChangesRunsWithoutNesting) {
  Fade(0, 0);
  for (int i = 0; i < 2000; ++i) scenes->ChangeScene(i % 2 == 0 ? game.hall : cellar, TSceneChange::None);
  EXPECT_EQ(scenes->GetQueuedCount(), 0);
  EXPECT_TRUE(Shown().Equals(cellar));
  TCorObjRef scene;
  TPoint scroll;
  ASSERT_TRUE(scenes->GetSaveState(scene, scroll));
  EXPECT_TRUE(scene.Equals(cellar));
}

// The object highlight is drawn right after the scene: each highlighted
// object's mark is placed at its highlight position as it is drawn.
TEST_F(TSceneControlTest, DrawingTheScenePlacesTheHighlightMarks) {
  TCorObjRef mark = game.Add(T::Animations, game.door, F::ObjectAnimations, "Mark");
  mark.SetSprites(F::AnimationSprites, {TSprite(u"mark.png")});
  game.door.SetLink(F::ObjectSnoopAnimation, mark, false);
  game.door.SetPoint(F::ObjectSnoopAnimationPos, TPoint(30, 40));
  scenes->ChangeScene(game.hall, TSceneChange::None);
  TGScene* scene = scenes->GetCurrentScene();
  ASSERT_NE(scene, nullptr);
  scene->SetSnoop(true, 0);
  scene->UpdateSnoopFade(16);
  TStorage<RSnoop>* snoops = GetEntityRegistry().FindStorage<RSnoop>();
  ASSERT_TRUE(snoops != nullptr && snoops->Size() == 1) << "the door is highlighted";
  TGAnimation* shown = snoops->Values()[0].animation;
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->GetPoint(F::AnimationCurrentPosition), TPoint(30, 40));
  scenes->DrawScenes();
  EXPECT_EQ(shown->GetPoint(F::AnimationCurrentPosition), TPoint(30, 40));
}

}  // namespace
