// Character animations: the choice for state and direction, talking with
// and without a talk animation, tracks layered on skeletons, the lip sync,
// random animations and their delays, script animations across an outfit
// change, harmonized walk animations, releases during a restore and the
// animation's rectangle.

#include "CharacterTestSupport.h"

#include "support/ScopedHooks.h"

namespace character_test {
namespace {

// A sound manager whose speech plays at a position the test sets.
class TSpeechSound : public TRecordingSound {
 public:
  int position = -1;
  int32_t GetSoundOffset(int32_t) override { return position; }
};

class CharacterAnimationsTest : public TCharacterGameTest {
 protected:
  CharacterAnimationsTest() {
    room = NewScene("room");
    Show(room);
    hero = NewCharacterRow("hero");
    Game().SetLink(F::GameCurrentCharacter, hero, false);
    outfit = NewOutfit(hero);
    FourDirections(outfit, F::OutfitStandingAnimations, "stand", 2);
    FourDirections(outfit, F::OutfitWalkAnimations, "walk", 4);
    FourDirections(outfit, F::OutfitTalkAnimations, "talk", 8);
    hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  }
  std::string Shown(const TGCharacter* c) const { return c->GetCurrentAnimationObject().GetNameBuffer().CStr(); }
  TCorObjRef room;
  TCorObjRef hero;
  TCorObjRef outfit;
};

TEST_F(CharacterAnimationsTest, StateAndDirectionChooseTheAnimation) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 90);
  EXPECT_EQ(Shown(c), "stand90");
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), kAnimationKindStanding);
  EXPECT_TRUE(GetEntityRegistry().Has<RAnimation>(c->GetEntity()));
  EXPECT_EQ(GetEntityRegistry().Get<RAnimation>(c->GetEntity()).animation, c->GetCurrentAnimation());
  // The animation stands at the character's place and size.
  EXPECT_EQ(c->GetCurrentAnimation()->GetPoint(F::AnimationCurrentPosition), TPoint(100, 300));

  hero.SetPoint(F::CharacterDestination, TPoint(400, 300));
  EXPECT_EQ(Shown(c), "walk0");
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), kAnimationKindWalk);
  hero.SetPoint(F::CharacterDestination, c->GetPosition());
  Frame(20);
  EXPECT_EQ(Shown(c), "stand0");

  // Talking, then standing when the speech ends.
  c->StartTalking({}, -1);
  EXPECT_EQ(Shown(c), "talk0");
  EXPECT_EQ(c->GetState(), TCharacterState::Talking);
  c->SetStanding();
  EXPECT_EQ(Shown(c), "stand0");

  // No talk animation for the direction: the character stands.
  std::vector<TCorObjRef> talks;
  outfit.GetLinks(F::OutfitTalkAnimations, TLinkOrder::Stored, talks);
  for (TCorObjRef& talk : talks) talk.RemoveObject();
  hero.ClearLink(F::CharacterCurrentOutfit, true);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, true);
  c->StartTalking({}, -1);
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  Frame(20);
  EXPECT_EQ(Shown(c), "stand0");

  // Hidden with the scene: nothing shown, no component left.
  c->HideAnimations();
  EXPECT_EQ(c->GetCurrentAnimation(), nullptr);
  EXPECT_FALSE(GetEntityRegistry().Has<RAnimation>(c->GetEntity()));
}

TEST_F(CharacterAnimationsTest, TalkingWhileWalkingStopsTheWalk) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  hero.SetPoint(F::CharacterDestination, TPoint(400, 300));
  Frame(100);
  ASSERT_EQ(c->GetState(), TCharacterState::Walking);
  c->StartTalking({}, -1);
  EXPECT_EQ(c->GetState(), TCharacterState::Talking);
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), c->GetPosition());
  EXPECT_EQ(Shown(c), "talk0");
  EXPECT_TRUE(c->GetLayeredAnimations().empty());
}

TEST_F(CharacterAnimationsTest, SkeletonsLayerTalkAndWalkTracks) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  c->StartTalking({}, -1);
  TSkeletonDouble skeleton;
  ASSERT_NE(c->GetCurrentAnimation(), nullptr);
  c->GetCurrentAnimation()->SetSkeleton(&skeleton, 0);
  ASSERT_TRUE(c->HasSkeletonAnimation());
  hero.SetPoint(F::CharacterDestination, TPoint(400, 300));
  EXPECT_EQ(c->GetState(), TCharacterState::Walking);
  EXPECT_EQ(Shown(c), "talk0");
  ASSERT_EQ(c->GetLayeredAnimations().size(), 1u);
  EXPECT_STREQ(c->GetLayeredAnimations()[0]->DataObject().GetNameBuffer().CStr(), "walk0");
  // Stopping the walk kind removes only the walk track.
  const TCorObjRef walk = c->GetLayeredAnimations()[0]->DataObject();
  c->StopAnimationKind(kAnimationKindWalk);
  EXPECT_TRUE(c->GetLayeredAnimations().empty());
  EXPECT_EQ(Shown(c), "talk0");
  EXPECT_FALSE(IsAnimationActive(walk));
  // A new direction layers its walk again; stopping the talk kind with a
  // track below moves the track up.
  hero.SetInt(F::CharacterDirection, 90, kSetQuiet);
  c->RefreshAnimation();
  ASSERT_EQ(c->GetLayeredAnimations().size(), 1u);
  EXPECT_EQ(Shown(c), "talk0");
  c->StopAnimationKind(kAnimationKindTalk);
  EXPECT_EQ(Shown(c), "walk90");
  EXPECT_TRUE(c->GetLayeredAnimations().empty());
  EXPECT_EQ(GetEntityRegistry().Get<RAnimation>(c->GetEntity()).animation, c->GetCurrentAnimation());
  // The skeleton double goes before the list does.
  ClearRunningAnimations();
}

TEST_F(CharacterAnimationsTest, TheLipSyncDrivesTheTalkFrames) {
  TSpeechSound speech;
  const TScopedHooks installed(&SetSoundInterface, &speech);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  c->StartTalking({{0.0f, 2}, {0.5f, 5}}, 3);
  TGAnimation* talk = c->GetCurrentAnimation();
  ASSERT_NE(talk, nullptr);
  struct TCase {
    int position;
    int frame;
  };
  for (const TCase& t : {TCase{400, 3}, {500, 6}, {900, 6}, {-1, 6}}) {
    speech.position = t.position;
    c->RefreshAnimation();
    EXPECT_EQ(talk->GetInt(F::AnimationFirstFrame), t.frame) << t.position;
    EXPECT_EQ(talk->GetInt(F::AnimationLastFrame), t.frame) << t.position;
    EXPECT_EQ(talk->GetSpriteIndex(), t.frame - 1);
  }
  // The end of the speech drops the track.
  c->SetStanding();
  EXPECT_TRUE(c->GetLipSync().empty());
}

TEST_F(CharacterAnimationsTest, RandomAnimationsAndTheirDelays) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  struct TCase {
    int min;
    int max;
    int lowest;
    int highest;
  };
  for (const TCase& t : {TCase{0, 0, 10000, 29999}, {5000, 5000, 5000, 5000}, {1000, 2000, 1000, 1999}}) {
    outfit.SetInt(F::OutfitRandomMinTime, t.min);
    outfit.SetInt(F::OutfitRandomMaxTime, t.max);
    int lowest = 1 << 30, highest = -1;
    for (int i = 0; i < 400; ++i) {
      c->ResetRandomAnimationTimer();
      lowest = std::min(lowest, c->GetRandomDelay());
      highest = std::max(highest, c->GetRandomDelay());
    }
    EXPECT_GE(lowest, t.lowest);
    EXPECT_LE(highest, t.highest);
    EXPECT_LT(lowest, t.lowest + (t.highest - t.lowest) / 4 + 1);
  }
  // After the delay a random animation of the direction (or of none) plays.
  TCorObjRef yawn = NewAnimation(outfit, F::OutfitRandomAnimations, "yawn", 2, 100, 1);
  yawn.SetInt(F::AnimationDirection, 0);
  NewAnimation(outfit, F::OutfitRandomAnimations, "back", 2, 100, 1).SetInt(F::AnimationDirection, 90);
  outfit.SetInt(F::OutfitRandomMinTime, 1000);
  outfit.SetInt(F::OutfitRandomMaxTime, 1000);
  c->ResetRandomAnimationTimer();
  for (int i = 0; i < 10; ++i) Frame(100);
  EXPECT_EQ(Shown(c), "stand0");
  Frame(100);
  EXPECT_EQ(Shown(c), "yawn");
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), kAnimationKindRandom);
  // It ends: the character stands again.
  for (int i = 0; i < 3; ++i) Frame(100);
  EXPECT_EQ(Shown(c), "stand0");
}

TEST_F(CharacterAnimationsTest, AScriptAnimationSurvivesAnOutfitChange) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  TCorObjRef dance = NewAnimation(outfit, F::OutfitCharacterAnimations, "dance", 3);
  TGAnimation* played = c->PlayAnimation(dance, kAnimationKindScript, false, -1);
  ASSERT_NE(played, nullptr);
  EXPECT_TRUE(c->IsPlayingScriptAnimation());
  TCorObjRef coat = NewOutfit(hero, "coat");
  FourDirections(coat, F::OutfitStandingAnimations, "coat", 1);
  hero.SetLink(F::CharacterCurrentOutfit, coat, true);
  EXPECT_EQ(c->GetCurrentAnimation(), played);
  EXPECT_EQ(Shown(c), "dance");
  // Without it, a new outfit shows its own standing animation.
  c->StopAnimationKind(kAnimationKindNone);
  c->RefreshAnimation();
  EXPECT_EQ(Shown(c), "coat0");
}

TEST_F(CharacterAnimationsTest, HarmonizedWalksContinueAtTheFrame) {
  hero.SetBool(F::CharacterHarmonizeWalkAnimations, true);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  hero.SetPoint(F::CharacterDestination, TPoint(700, 300));
  for (int i = 0; i < 2; ++i) Frame(100);
  ASSERT_EQ(c->GetCurrentAnimation()->GetSpriteIndex(), 2);
  hero.SetInt(F::CharacterDirection, 90, kSetQuiet);
  c->RefreshAnimation();
  EXPECT_EQ(Shown(c), "walk90");
  EXPECT_EQ(c->GetCurrentAnimation()->GetSpriteIndex(), 2);
  // Without harmonizing the new walk starts at its first frame.
  hero.SetBool(F::CharacterHarmonizeWalkAnimations, false);
  Frame(100);
  hero.SetInt(F::CharacterDirection, 180, kSetQuiet);
  c->RefreshAnimation();
  EXPECT_EQ(Shown(c), "walk180");
  EXPECT_EQ(c->GetCurrentAnimation()->GetSpriteIndex(), 0);
}

TEST_F(CharacterAnimationsTest, ReleasesAndTheRectangle) {
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  TGAnimation* shown = c->GetCurrentAnimation();
  ASSERT_NE(shown, nullptr);
  // An animation attached by its running entry becomes the shown one.
  GetEntityRegistry().SendEvent(c->GetEntity(), AnimationAttachedEvent{shown});
  EXPECT_EQ(c->GetCurrentAnimation(), shown);
  EXPECT_TRUE(GetEntityRegistry().Has<ERenderable>(c->GetEntity()));
  GetEntityRegistry().SendEvent(c->GetEntity(), AnimationReleasedEvent{shown});
  EXPECT_EQ(c->GetCurrentAnimation(), nullptr);
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), kAnimationKindNone);
  EXPECT_EQ(c->GetAnimationRect(), TRect());
  EXPECT_EQ(c->GetDrawDirection(), 0);
}

}  // namespace
}  // namespace character_test
