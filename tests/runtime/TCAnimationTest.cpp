// TCAnimation: loops, frame pauses, the replay modes, the wait of
// loop-random animations, the quiet writes to the active copy, placing the
// current frame, queueing the frame pictures and the skeleton time
// conversions.

#include "runtime/TCAnimation.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/schema/EngineRandom.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "runtime/PlaybackTestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace playback_test;

class TCAnimationTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    EngineRandomSeed(12345);
    owner = New(T::Objects);
  }

  // An animation of `frames` pictures, each shown `pause` ms.
  TCorObjRef MakeAnimation(int frames, int pause = 100, int loops = 0, int replay = kReplayForwards) {
    TCorObjRef data = NewNamed(T::Animations, "Walk", owner, F::ObjectAnimations);
    std::vector<TSprite> sprites(static_cast<size_t>(frames));
    data.SetSprites(F::AnimationSprites, sprites);
    data.SetInt(F::AnimationPause, pause);
    data.SetInt(F::AnimationNumberOfLoops, loops);
    data.SetInt(F::AnimationReplay, replay);
    return data;
  }
  TCorObjRef ActiveCopy(const TCorObjRef& data) { return game.CreateActiveObject(T::ActiveAnimations, data); }

  // The frame index after each of `steps` updates of one frame pause.
  static std::vector<int> Play(TCAnimation& animation, int steps, int pause = 100) {
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
      animation.AddElapsed(static_cast<float>(pause));
      animation.Update(false);
      shown.push_back(animation.GetSpriteIndex());
    }
    return shown;
  }

  TCorObjRef owner;
};

TEST_F(TCAnimationTest, TheActiveCopyTakesTheNameAndStartSetsItUp) {
  TCorObjRef data = MakeAnimation(4);
  data.SetPoint(F::AnimationPosition, TPoint(5, 6));
  TCorObjRef active = ActiveCopy(data);
  TCAnimation animation(active, data);
  EXPECT_STREQ(active.GetNameBuffer().CStr(), "Walk");
  EXPECT_TRUE(animation.IsAwaitingStart());
  EXPECT_EQ(animation.GetFramePictures().size(), 4u);

  animation.Start(false, 80.0f);
  EXPECT_FALSE(animation.IsAwaitingStart());
  EXPECT_TRUE(active.GetBool(F::AnimationActive));
  EXPECT_EQ(active.GetInt(F::AnimationCurrentSpriteIndex), -1);
  EXPECT_EQ(active.GetPoint(F::AnimationCurrentPosition), TPoint(5, 6));
  EXPECT_EQ(active.GetFloat(F::AnimationSize), 80.0f);
  EXPECT_EQ(active.GetInt(F::AnimationFirstFrame), 1);
  EXPECT_EQ(active.GetInt(F::AnimationLastFrame), 4);
  EXPECT_FALSE(active.GetBool(F::AnimationWaiting));
  EXPECT_EQ(animation.GetCurrentSprite(), nullptr);
}

// The loop count goes down at each cycle's end; the last cycle clears
// AnimationActive and leaves nothing to draw.
TEST_F(TCAnimationTest, LoopsCountDownAndEnd) {
  struct TCase {
    int loops;
    std::vector<int> loopsAtCycleStarts;  // AnimationLoops when frame 0 shows
    bool finished;
  };
  const TCase cases[] = {{0, {0, 0, 0, 0}, false}, {1, {1}, true}, {3, {3, 2, 1}, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.loops);
    TCorObjRef data = MakeAnimation(3, 100, c.loops);
    TCorObjRef active = ActiveCopy(data);
    TCAnimation animation(active, data);
    animation.Start(false, 100.0f);
    std::vector<int> starts;
    for (int i = 0; i < 12 && active.GetBool(F::AnimationActive); ++i) {
      animation.AddElapsed(100);
      animation.Update(false);
      if (animation.GetSpriteIndex() == 0 && active.GetBool(F::AnimationActive)) {
        starts.push_back(active.GetInt(F::AnimationLoops));
      }
    }
    if (c.finished) {
      EXPECT_EQ(starts, c.loopsAtCycleStarts);
      EXPECT_FALSE(active.GetBool(F::AnimationActive));
      EXPECT_EQ(animation.GetCurrentSprite(), nullptr);
    } else {
      EXPECT_EQ(starts, c.loopsAtCycleStarts);
      EXPECT_TRUE(active.GetBool(F::AnimationActive));
    }
  }
}

TEST_F(TCAnimationTest, ANegativeLoopCountIsReportedAndPlaysForever) {
  TCorObjRef data = MakeAnimation(2, 100, -1);
  TCorObjRef active = ActiveCopy(data);
  TCAnimation animation(active, data);
  TLogCapture log;
  animation.Start(false, 100.0f);
  const std::string expected = "Animation \"Walk\" (data id: " + std::to_string(data.GetKey().objectId) +
                               ") has an invalid number of loops (-1).";
  EXPECT_TRUE(log.Contains(expected)) << log.Text();
  EXPECT_EQ(active.GetInt(F::AnimationLoops), 0);
  Play(animation, 20);
  EXPECT_TRUE(active.GetBool(F::AnimationActive));
}

TEST_F(TCAnimationTest, FramePauses) {
  // A pause of 0 advances on every update, even without time.
  {
    TCorObjRef data = MakeAnimation(3, 0);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(false, 100.0f);
    EXPECT_EQ(Play(animation, 4, 0), (std::vector<int>{0, 1, 2, 0}));
  }
  // A negative pause only advances when forced.
  {
    TCorObjRef data = MakeAnimation(3, -1);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(false, 100.0f);
    EXPECT_EQ(Play(animation, 3, 100000), (std::vector<int>{0, 0, 0}));
    animation.Update(true);
    EXPECT_EQ(animation.GetSpriteIndex(), 1);
  }
  // Individual pauses: a frame's own pause, or AnimationPause for -1.
  {
    TCorObjRef data = MakeAnimation(0, 100);
    std::vector<TSprite> sprites(2);
    sprites[0].SetPause(-1);
    sprites[1].SetPause(250);
    data.SetSprites(F::AnimationSprites, sprites);
    data.SetBool(F::AnimationUseIndividualPause, true);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(false, 100.0f);
    animation.Update(false);
    EXPECT_EQ(animation.GetFramePause(), 100);
    animation.AddElapsed(100);
    animation.Update(false);
    ASSERT_EQ(animation.GetSpriteIndex(), 1);
    EXPECT_EQ(animation.GetFramePause(), 250);
    animation.AddElapsed(249);
    animation.Update(false);
    EXPECT_EQ(animation.GetSpriteIndex(), 1);
    EXPECT_FLOAT_EQ(animation.GetFrameProgress(), 249.0f / 250.0f);
  }
}

TEST_F(TCAnimationTest, ReplayModesOverFourFrames) {
  struct TCase {
    int replay;
    bool reverse;
    std::vector<int> shown;
  };
  const TCase cases[] = {
      {kReplayForwards, false, {0, 1, 2, 3, 0, 1}},
      {kReplayForwards, true, {3, 2, 1, 0, 3, 2}},
      {kReplayBackwards, false, {3, 2, 1, 0, 3, 2}},
      {kReplayBackAndForth, false, {1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
      {kReplayBackAndForth, true, {2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "replay " << c.replay << " reverse " << c.reverse);
    TCorObjRef data = MakeAnimation(4, 100, 0, c.replay);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(c.reverse, 100.0f);
    EXPECT_EQ(Play(animation, static_cast<int>(c.shown.size())), c.shown);
  }
}

// With fewer than three frames a back-and-forth animation stays in range:
// two frames alternate, one frame stays.
TEST_F(TCAnimationTest, BackAndForthOverTwoFramesAndOneFrameStaysInRange) {
  {
    TCorObjRef data = MakeAnimation(2, 100, 0, kReplayBackAndForth);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(false, 100.0f);
    EXPECT_EQ(Play(animation, 6), (std::vector<int>{1, 0, 1, 0, 1, 0}));
  }
  {
    TCorObjRef data = MakeAnimation(1, 100, 0, kReplayBackAndForth);
    TCAnimation animation(ActiveCopy(data), data);
    animation.Start(false, 100.0f);
    EXPECT_EQ(Play(animation, 4), (std::vector<int>{0, 0, 0, 0}));
  }
}

// The only write that tells the active copy's listeners is the direction
// flip of a back-and-forth turn.
TEST_F(TCAnimationTest, ActiveCopyWritesAreQuietExceptTheBackAndForthFlip) {
  for (int replay : {kReplayForwards, kReplayBackwards, kReplayRandom, kReplayBackAndForth}) {
    SCOPED_TRACE(replay);
    TCorObjRef data = MakeAnimation(4, 100, 3, replay);
    data.SetBool(F::AnimationLoopRandom, replay == kReplayForwards);
    TCorObjRef active = ActiveCopy(data);
    TCAnimation animation(active, data);
    TFieldRecorder recorder(active);
    animation.Start(false, 50.0f);
    animation.SetPosition(TPoint(3, 4), 20.0f);
    for (int i = 0; i < 200 && active.GetBool(F::AnimationActive); ++i) {
      animation.AddElapsed(100000);
      animation.Update(false);
    }
    EXPECT_FALSE(active.GetBool(F::AnimationActive));
    if (replay == kReplayBackAndForth) {
      // Three cycles, each begun by a turn.
      EXPECT_EQ(recorder.Count(F::PlayOppositeDirection), 3);
      EXPECT_EQ(recorder.fields.size(), 3u);
    } else {
      EXPECT_TRUE(recorder.fields.empty());
    }
  }
}

TEST_F(TCAnimationTest, RandomOrderNeverRepeatsAFrameAndShowsTheRangeEachCycle) {
  TCorObjRef data = MakeAnimation(5, 100, 0, kReplayRandom);
  TCorObjRef active = ActiveCopy(data);
  TCAnimation animation(active, data);
  animation.Start(false, 100.0f);
  std::vector<int> cycle;
  int previous = -1;
  int cycles = 0;
  for (int i = 0; i < 500; ++i) {
    animation.AddElapsed(100);
    animation.Update(false);
    const int index = animation.GetSpriteIndex();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 5);
    if (active.GetInt(F::FrameCount) == 0) {
      if (!cycle.empty()) {
        EXPECT_EQ(cycle.size(), 5u);
        ++cycles;
      }
      cycle.clear();
    } else {
      EXPECT_NE(index, previous);
    }
    cycle.push_back(index);
    previous = index;
  }
  EXPECT_GT(cycles, 50);
}

// Before every cycle, the first too, a loop-random animation is hidden for
// 5000 to 19999 ms.
TEST_F(TCAnimationTest, LoopRandomWaitsHiddenBeforeEveryCycle) {
  TCorObjRef data = MakeAnimation(2, 100);
  data.SetBool(F::AnimationLoopRandom, true);
  TCorObjRef active = ActiveCopy(data);
  TCAnimation animation(active, data);
  animation.Start(false, 100.0f);
  std::vector<int> waits;
  int hidden = 0;
  int shownInCycle = 0;
  for (int ms = 0; ms < 2000000 && waits.size() < 40; ms += 10) {
    animation.AddElapsed(10);
    animation.Update(false);
    if (animation.GetCurrentSprite() == nullptr) {
      if (shownInCycle > 0) { EXPECT_EQ(shownInCycle, 200); }  // two frames of 100 ms
      shownInCycle = 0;
      hidden += 10;
    } else {
      if (hidden > 0) waits.push_back(hidden);
      hidden = 0;
      shownInCycle += 10;
    }
  }
  ASSERT_EQ(waits.size(), 40u);
  std::set<int> distinct(waits.begin(), waits.end());
  EXPECT_GT(distinct.size(), 10u);
  for (int wait : waits) {
    EXPECT_GE(wait, 4990);  // the first wait ends on the step that reaches it
    EXPECT_LE(wait, 20000);  // the wait ends within the 10 ms step after it
  }
}

TEST_F(TCAnimationTest, PlacingTheCurrentFrame) {
  TCorObjRef data = MakeAnimation(0);
  std::vector<TSprite> sprites(1);
  sprites[0].SetPosition(TPoint(-3, 3));
  data.SetSprites(F::AnimationSprites, sprites);
  TCorObjRef active = ActiveCopy(data);
  TCAnimation animation(active, data);
  EXPECT_EQ(animation.GetFrameTopLeft(), TPoint());
  animation.Start(false, 50.0f);
  animation.Update(false);
  ASSERT_NE(animation.GetCurrentSprite(), nullptr);
  animation.SetPosition(TPoint(10, 20), -1.0f);
  EXPECT_EQ(active.GetFloat(F::AnimationSize), 50.0f);
  // Half of -3 and 3 rounded away from zero.
  EXPECT_EQ(animation.GetFrameTopLeft(), TPoint(8, 22));
  animation.SetPosition(TPoint(10, 20), 100.0f);
  data.SetPoint(F::AnimationCenter, TPoint(1, 1));
  EXPECT_EQ(animation.GetFrameTopLeft(), TPoint(6, 22));
}

TEST_F(TCAnimationTest, FramePicturesQueueByIndexOrInBulkAndLeaveTheQueueWithTheAnimation) {
  TRendererOptions options;
  auto renderer = std::make_unique<TRenderer>(options);
  TRenderer* previous = g_renderer;
  g_renderer = renderer.get();
  g_renderer->GetLoadQueue().Pause();
  {
    TCorObjRef data = MakeAnimation(3);
    TCorObjRef active = ActiveCopy(data);
    const TObjectKey key = active.GetKey();
    {
      TCAnimation animation(active, data);
      active.Reset();
      animation.QueueFramePictures(false);
      std::vector<int> priorities;
      for (const TPictureIO* picture : animation.GetFramePictures()) priorities.push_back(picture->GetPriority());
      EXPECT_EQ(priorities, (std::vector<int>{0, 1, 2}));
      animation.QueueFramePictures(true);
      for (const TPictureIO* picture : animation.GetFramePictures()) EXPECT_EQ(picture->GetPriority(), 999);
    }
    // The active copy left its table with the animation.
    EXPECT_EQ(game.FindObject(key), nullptr);
  }
  g_renderer = previous;
}

TEST_F(TCAnimationTest, SkeletonTimeConversions) {
  TCorObjRef data = MakeAnimation(0);
  TCAnimation animation(ActiveCopy(data), data);
  // Without pauses both conversions give their argument.
  EXPECT_FLOAT_EQ(animation.SkeletonToPlayTime(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(animation.PlayToSkeletonTime(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(animation.SkeletonToPlayTime(0.0f), 0.01f);

  data.SetInts(F::AnimationPauses, {100, -1, 200});
  EXPECT_FLOAT_EQ(animation.SkeletonToPlayTime(0.0f), 0.01f);
  // Two whole steps of 0.03334 s: 100 ms and one step.
  EXPECT_NEAR(animation.SkeletonToPlayTime(0.07f), 0.13334f, 1e-5);
  // 0.35 s of play: 100 ms, a step and 200 ms (0.33334 s), then no whole
  // step more: three frames.
  EXPECT_NEAR(animation.PlayToSkeletonTime(0.35f), 3 * 0.03334f, 1e-5);
  // Frames beyond the list are one step each: the long track converts in
  // one go and both directions agree.
  const float hours = 36000.0f;
  const float play = animation.SkeletonToPlayTime(hours);
  EXPECT_NEAR(play, hours + (0.3 - 3 * 0.03334), 0.1);
  EXPECT_NEAR(animation.PlayToSkeletonTime(play), hours, 0.1);
  EXPECT_EQ(animation.SkeletonToPlayTime(-1.0f), 0.0f);
}

}  // namespace
