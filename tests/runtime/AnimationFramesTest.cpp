// Frame events (sounds and actions of marked frames, for pictures, a 3D
// model and a skeleton), drawing on the recording device (the frame's
// place and scale, the model's time, the skeleton's pose), loading ahead,
// and the lookups, the console text and the preview of running animations.

#include "CharacterTestSupport.h"
#include "runtime/AnimationLookups.h"
#include "runtime/PlaybackTestSupport.h"
#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace character_test {
namespace {

// Runs animations with fixed time steps or hand-set times and compares the sounds, actions, draws
// and texts that come out. The base fixture provides a shown scene with one object, rows for
// marked frames and a filter for the recorded load calls. The derived fixture adds real picture
// files and a recording renderer with an open frame, so that drawing can be checked by its
// vertices. Some tests go through the list of running animations, others build an animation
// directly on model or skeleton doubles and move its time themselves.
class AnimationFramesTest : public TCharacterGameTest {
 protected:
  AnimationFramesTest() {
    scene = NewScene();
    object = NewObject(scene);
    // The scene has to be the shown one for the object's frame sounds to be heard; the hero on
    // another scene below stays silent.
    Show(scene);
  }
  // The index counts from 0. A null sound leaves the path unset, for a frame that only starts an
  // action. Volume -6 and balance 30 are fixed, so they can be recognised as "vol=-6 bal=30" in
  // the recorded line.
  TCorObjRef AddFrame(TCorObjRef& animation, int index, const char* sound, TCorObjRef action = TCorObjRef()) {
    TCorObjRef frame = game.CreateObject(T::AnimationFrames, animation, F::AnimationPropertyFrames, true);
    frame.SetInt(F::AnimationFrameIndex, index);
    if (sound) frame.SetPath(F::AnimationFrameSound, Utf8StdStringToWString(sound));
    frame.SetInt(F::AnimationFrameSoundVolume, -6);
    frame.SetInt(F::AnimationFrameSoundBalance, 30);
    if (!action.IsEmpty()) frame.SetLink(F::AnimationFrameAction, action, false);
    return frame;
  }
  TCorObjRef NewAction() { return game.CreateObject(T::Actions, Game(), F::GameActions, true); }
  std::vector<std::string> Sounds() const {
    std::vector<std::string> played;
    for (const std::string& call : sound.calls) {
      // A match at position 0 means that the line starts with "Load ", so other recorded calls
      // such as "Update" do not disturb the comparison.
      if (call.rfind("Load ", 0) == 0) played.push_back(call);
    }
    return played;
  }
  TCorObjRef scene;
  TCorObjRef object;
};

TEST_F(AnimationFramesTest, MarkedFramesPlayTheirSoundsAndStartTheirActions) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Walk", 6);
  TCorObjRef step = NewAction();
  TCorObjRef other = NewAction();
  // The rows are deliberately not sorted by index: 4, 2, 4. This shows that frames are found by
  // their index, and that two rows of the same frame both fire.
  AddFrame(data, 4, "step.wav", step);
  AddFrame(data, 2, nullptr, other);
  AddFrame(data, 4, "creak.wav");
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  ASSERT_NE(a, nullptr);
  UpdateRunningAnimations(100);
  UpdateRunningAnimations(100);  // frame 2
  // The action is named after the animation and the frame counted from 1, so index 2 reads as #3
  // and index 4 below as #5.
  EXPECT_STREQ(other.GetNameBuffer().CStr(), "Walk: Frame #3");
  EXPECT_TRUE(IsActionRunning(other));
  EXPECT_TRUE(Sounds().empty());
  UpdateRunningAnimations(100);
  UpdateRunningAnimations(100);  // frame 4: both of its rows, in list order
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"Load step.wav owner=-1 vol=-6 bal=30 loop=0 keep=0 fade=0 kind=1",
                                               "Load creak.wav owner=-1 vol=-6 bal=30 loop=0 keep=0 fade=0 kind=1"}));
  EXPECT_STREQ(step.GetNameBuffer().CStr(), "Walk: Frame #5");

  // A character's animation on another scene: no sound, the action runs.
  sound.calls.clear();
  TCorObjRef hero = NewCharacterRow();
  // This scene is never shown, so the hero is away from what the player sees.
  hero.SetLink(F::CharacterScene, NewScene("elsewhere"), false);
  TCorObjRef outfit = NewOutfit(hero);
  TCorObjRef wave = NewAnimation(outfit, F::OutfitCharacterAnimations, "Wave", 3);
  TCorObjRef waved = NewAction();
  AddFrame(wave, 1, "wave.wav", waved);
  AddRunningAnimation(wave, kNoEntity, false, 100.0f, -1);
  // A single step of 100 ms reaches frame 1, the marked one.
  UpdateRunningAnimations(100);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(IsActionRunning(waved));
}

TEST_F(AnimationFramesTest, ModelAndSkeletonFramesAndTimes) {
  TModelDouble model;
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Spin", 0);
  data.SetInt(F::AnimationReplay, kReplayBackwards);
  TCorObjRef marked = NewAction();
  AddFrame(data, 3, "spin.wav", marked);
  TCorObjRef active = game.CreateActiveObject(T::ActiveAnimations, data);
  // Built directly on its active copy instead of through AddRunningAnimation, so time moves only
  // when the test says so.
  THAnimation a(active, data);
  a.SetModel(&model);
  a.Start(false, 100.0f);
  // Backwards: 250 ms into a 1000 ms model renders the frame at 750 ms.
  a.SetElapsed(250);
  TMatrix3 identity;
  a.Draw(identity, 1.0f, 0xFFFFFF, 90, nullptr);
  EXPECT_EQ(model.lastTime, 750);
  EXPECT_EQ(model.direction, 90);
  EXPECT_EQ(a.GetModelFrame(), 7);
  // Every draw applies the outfit's settings, also without a direction.
  a.Draw(identity, 1.0f, 0xFFFFFF, -1, nullptr);
  EXPECT_EQ(model.direction, -1);
  // A model frame fires when it has just changed.
  model.SetFrames(2, 3);
  // The marked frame is 3. The pair (2, 3) is a change and (3, 3) is not, so the two calls leave
  // one sound.
  a.OnFrameChanged();
  model.SetFrames(3, 3);
  a.OnFrameChanged();
  EXPECT_EQ(Sounds().size(), 1u);
  // The double is a local of the test, so the animation lets go of it before its own destructor
  // runs.
  a.SetModel(nullptr);

  // A skeleton at 0.5 s fires frame 15 on every advance within its 1/30 s.
  TSkeletonDouble skeleton;
  TCorObjRef pose = NewAnimation(object, F::ObjectAnimations, "Pose", 0);
  AddFrame(pose, 15, "pose.wav");
  TCorObjRef poseCopy = game.CreateActiveObject(T::ActiveAnimations, pose);
  THAnimation s(poseCopy, pose);
  s.SetSkeleton(&skeleton, 0);
  s.Start(false, 50.0f);
  // Drops the model's spin.wav, so that the counts below are those of the skeleton alone.
  sound.calls.clear();
  // At 30 frames a second, 0.5 s is frame 15. Its span ends at 16 / 30, about 0.533 s, so the 0.54
  // s set further down lies past it and adds no sound.
  skeleton.SetTime(0.5f);
  s.AddElapsed(16);
  s.Update(false);
  s.AddElapsed(16);
  s.Update(false);
  EXPECT_EQ(Sounds().size(), 2u);
  skeleton.SetTime(0.54f);
  s.Update(false);
  EXPECT_EQ(Sounds().size(), 2u);

  // Drawing the pose: time, place, and a mirror animation's negative scale.
  pose.SetPoint(F::AnimationCenter, TPoint(20, 40));
  poseCopy.SetPoint(F::AnimationCurrentPosition, TPoint(300, 200), kSetQuiet);
  // Having a mirror link is enough to flip the pose: the horizontal scale turns negative, while
  // the place stays the same.
  pose.SetLink(F::AnimationMirror, data, false);
  s.SetElapsed(1000);
  s.Draw(identity, 0.5f, 0x0000FF, 0, nullptr);
  EXPECT_FLOAT_EQ(skeleton.Time(), 1.0f);
  EXPECT_FLOAT_EQ(skeleton.x, 290.0f);
  EXPECT_FLOAT_EQ(skeleton.y, 180.0f);
  EXPECT_FLOAT_EQ(skeleton.scaleX, -0.5f);
  EXPECT_FLOAT_EQ(skeleton.scaleY, 0.5f);
  // The colour 0x0000FF is red here, as the lowest byte holds the red part.
  EXPECT_FLOAT_EQ(skeleton.red, 1.0f);
  EXPECT_FLOAT_EQ(skeleton.blue, 0.0f);
  EXPECT_FLOAT_EQ(skeleton.alpha, 0.5f);
  // Backwards the pose runs from the track's end.
  pose.SetInt(F::AnimationReplay, kReplayBackwards);
  // The double's track lasts 2 s, so 500 ms backwards is 2.0 - 0.5 = 1.5 s.
  s.SetElapsed(500);
  s.Draw(identity, 1.0f, 0xFFFFFF, 0, nullptr);
  EXPECT_FLOAT_EQ(skeleton.Time(), 1.5f);
  EXPECT_TRUE(s.HasDrawable());
  skeleton.bounds = TRect(1, 2, 3, 4);
  EXPECT_EQ(s.GetSkeletonBounds(), TRect(1, 2, 3, 4));
  s.SetSkeleton(nullptr, -1);
}

class AnimationDrawingTest : public AnimationFramesTest {
 protected:
  AnimationDrawingTest() {
    // EXPECT is used because the fatal ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(playback_test::WritePng(folder.Path("frame.png"), 40, 20));
    EXPECT_TRUE(playback_test::WritePng(folder.Path("tall.png"), 100, 400));
    // The frame stays open for the whole test and is ended by Present in the destructor, so test
    // bodies can draw at once.
    r->BeginFrame(false, 0);
  }
  ~AnimationDrawingTest() override {
    // The renderer and the folder belong to this class and are gone before the base fixture is
    // torn down, so the animations that use their pictures must be cleared here.
    ClearRunningAnimations();
    r->Present();
  }
  TSprite Sprite(const char* name, const TPoint& position) {
    TSprite sprite(folder.Path(name));
    sprite.SetPosition(position);
    return sprite;
  }
  template <class F>
  std::vector<TRecordedDraw> Drawn(F&& call) {
    // Remembers how many draws exist already, so only those made by the call are returned and
    // several checks can share one frame.
    const size_t from = r.Device().Draws().size();
    call();
    return DrawsSince(r.Device(), from);
  }
  static std::vector<float> Corners(const TRecordedDraw& draw) {
    const std::vector<float> v = VertexFloats(draw);
    // The first vertex and the one opposite to it, which give left, top, right and bottom of an
    // upright picture.
    return {v[0], v[1], v[8], v[9]};
  }
  // Declared before the renderer and therefore destroyed after it, so the picture files outlive
  // their user.
  TTempFolder folder{"corv-animation-drawing"};
  TRecordingRenderer r;
};

TEST_F(AnimationDrawingTest, TheFrameIsDrawnAtItsPlaceAndScale) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Lamp", 0);
  data.SetSprites(F::AnimationSprites, {Sprite("frame.png", TPoint(10, 4))});
  data.SetPoint(F::AnimationCenter, TPoint(0, 0));
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 50.0f, -1);
  ASSERT_NE(a, nullptr);
  a->SetPosition(TPoint(100, 60), 50.0f);
  TMatrix3 identity;
  std::vector<TRecordedDraw> d = Drawn([&] { a->Draw(identity, 1.0f, 0xFFFFFF, 0, nullptr); });
  ASSERT_EQ(d.size(), 1u);
  // Half size: the offset (10, 4) becomes (5, 2), the picture 20 x 10.
  EXPECT_EQ(Corners(d[0]), (std::vector<float>{105, 62, 125, 72}));
  // Its own position is kept.
  EXPECT_EQ(a->GetFramePicture()->GetPosition(), TPoint(10, 4));

  // Nothing to draw: no current picture, no model, no skeleton.
  TCorObjRef none = NewAnimation(object, F::ObjectAnimations, "None", 1);
  TCorObjRef copy = game.CreateActiveObject(T::ActiveAnimations, none);
  // Never started, so it has no current picture even though its row was made with a picture count
  // of 1.
  TGAnimation idle(copy, none);
  EXPECT_FALSE(idle.HasDrawable());
  EXPECT_TRUE(Drawn([&] { idle.Draw(identity, 1.0f, 0xFFFFFF, 0, nullptr); }).empty());
}

TEST_F(AnimationFramesTest, AnEntityShowingNothingHasTheZeroAnimationRectangle) {
  TEntityRegistry& registry = GetEntityRegistry();
  const uint32_t e = registry.CreateEntity();
  // First without an animation component, then with one whose animation has nothing to show; both
  // must give the zero rectangle.
  EXPECT_EQ(GetEntityAnimationRect(e), TRect());
  TGAnimation animation;  // shows no frame, model or skeleton
  registry.Emplace<RAnimation>(e, {&animation});
  EXPECT_EQ(GetEntityAnimationRect(e), TRect());
  // The component holds a pointer to a local animation, and the registry outlives this test, so
  // the entity has to go before the function returns.
  registry.DestroyEntity(e);
}

TEST_F(AnimationDrawingTest, ThePreviewShrinksItsBoxToThePicture) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Tall", 0);
  data.SetSprites(F::AnimationSprites, {Sprite("tall.png", TPoint(0, 0))});
  ASSERT_NE(AddRunningAnimation(data, kNoEntity, false, 100.0f, -1), nullptr);
  std::vector<WString> lines;
  std::vector<TRecordedDraw> d =
      Drawn([&] { DrawRunningAnimationPreview(0, TPoint(10, 20), 0x202020, 0.5f, lines, false); });
  ASSERT_EQ(d.size(), 2u);  // the frame, then the picture stretched into 100 x 256
  // The picture is 100 x 400. The width stays 100 and the height is held to 256, so the box runs
  // from (10, 20) to (110, 276).
  EXPECT_EQ(Corners(d[1]), (std::vector<float>{10, 20, 110, 276}));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4], u"Animation type: object animation");

  lines.clear();
  // Only index 0 exists. An index past the end gives a single line of text instead of the six
  // above.
  DrawRunningAnimationPreview(1, TPoint(10, 20), 0x202020, 0.5f, lines, false);
  EXPECT_EQ(lines, std::vector<WString>{u"Invalid Animation"});
}

TEST_F(AnimationDrawingTest, TheNextTwoPicturesLoadFirst) {
  InstallPictureHandlers();
  TPictureLoadQueue& queue = r->GetLoadQueue();
  // Paused before the threads start, so no picture is loaded meanwhile and the priorities set
  // below are not overtaken by the loader.
  queue.Pause();
  queue.StartThreads(1, 1 << 20);
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Run", 0);
  std::vector<TSprite> sprites;
  for (int i = 0; i < 5; ++i) sprites.push_back(Sprite("frame.png", TPoint(0, 0)));
  data.SetSprites(F::AnimationSprites, sprites);
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  ASSERT_NE(a, nullptr);
  const std::vector<TPictureIO*>& frames = a->GetFramePictures();
  // Object animations queue frame by frame.
  EXPECT_EQ(frames[3]->GetPriority(), 3);
  EXPECT_EQ(frames[3]->GetLoadState(), 1);
  // Values that the draw would not give by itself. With picture 0 current, the draw must move
  // pictures 1 and 2 to priorities 0 and 1, which shows that it really set them.
  frames[1]->SetPriority(7);
  frames[2]->SetPriority(8);
  TMatrix3 identity;
  a->Draw(identity, 1.0f, 0xFFFFFF, 0, nullptr);
  EXPECT_EQ(frames[1]->GetPriority(), 0);
  EXPECT_EQ(frames[2]->GetPriority(), 1);
  ClearRunningAnimations();
}

TEST_F(AnimationFramesTest, DescriptionsAndLookups) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Clock", 12, 100, 3);
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  // Sixteen steps over 12 pictures make one full loop and 4 more steps, so the index is 4 and the
  // second of 3 loops is running. The text counts from 1 and shows 5/12.
  for (int i = 0; i < 16; ++i) UpdateRunningAnimations(100);  // picture 4 of the second loop
  ASSERT_EQ(a->GetSpriteIndex(), 4);
  ASSERT_EQ(a->GetInt(F::AnimationLoops), 2);
  a->SetPosition(TPoint(7, 8), -1.0f);
  std::vector<WString> lines;
  DescribeRunningAnimation(*a, lines);
  const std::vector<WString> expected = {
      FormatWString(u"Animation \"Clock\" (active id: %d, data id: %d)", a->GetKey().objectId, data.GetKey().objectId),
      u"Sprite-index: 5/12, loop: 2/3",
      u"active: true, stopped: false, preloaded: false",
      u"Animation size in graphics memory: 0 bytes",
      u"Animation type: object animation",
      u"7 8"};
  EXPECT_EQ(lines, expected);
  // Below 10000 the size is given in bytes. Larger sizes are divided by 1024 or 1024 * 1024 and
  // cut off, not rounded: 10000 / 1024 is 9.77 and shows as 9 KB.
  EXPECT_EQ(FormatAnimationMemory(9999), u"9999 bytes");
  EXPECT_EQ(FormatAnimationMemory(10000), u"9 KB");
  EXPECT_EQ(FormatAnimationMemory(10000000), u"9 MB");

  // The kinds of animation by their parents and outfit lists.
  TCorObjRef hero = NewCharacterRow();
  TCorObjRef outfit = NewOutfit(hero);
  TCorObjRef walk = NewAnimation(outfit, F::OutfitWalkAnimations, "Stroll", 2);
  TCorObjRef idle = NewAnimation(outfit, F::OutfitRandomAnimations, "Yawn", 2);
  TCorObjRef item = NewObject(scene, "key");
  // Being an item is a flag of the object; its animation sits in the same list as that of a plain
  // object.
  item.SetBool(F::ObjectIsItem, true);
  TCorObjRef shine = NewAnimation(item, F::ObjectAnimations, "Shine", 2);
  const std::pair<TCorObjRef, const char16_t*> kinds[] = {
      {walk, u"walk animation"}, {idle, u"random animation"}, {shine, u"item animation"}};
  for (auto [row, text] : kinds) {
    TGAnimation* entry = AddRunningAnimation(row, kNoEntity, false, 100.0f, -1);
    lines.clear();
    DescribeRunningAnimation(*entry, lines);
    EXPECT_EQ(lines[4], WString(u"Animation type: ") + text);
  }
  lines.clear();
  DumpRunningAnimations(lines, false);
  // One heading and seven lines for each of Clock, Stroll, Yawn and Shine, 29 in all.
  EXPECT_EQ(lines.size(), 1u + 4u * 7u);
  EXPECT_EQ(lines[0], u"Running Animations:");
  lines.clear();
  DumpRunningAnimations(lines, true);
  // With true none of the four is listed, but the heading remains; the text for an empty list
  // comes only when nothing runs.
  EXPECT_EQ(lines, std::vector<WString>{u"Running Animations:"});

  EXPECT_EQ(GetRunningAnimationCount(), 4);
  const TCorObjRef walking = FindRunningAnimationByData(walk)->GetActiveCopy();
  // The search uses the id of the data row, yet the result is the active copy, so it is compared
  // with the copy and not with walk.
  EXPECT_TRUE(FindActiveAnimationByDataId(walk.GetKey().objectId).Equals(walking));
  EXPECT_TRUE(FindActiveAnimationByName("Yawn").Equals(FindRunningAnimationByData(idle)->GetActiveCopy()));
  EXPECT_TRUE(FindActiveAnimationByName("yawn").IsEmpty());  // case matters
  std::vector<TCorObjRef> copies;
  ListRunningAnimationObjects(copies);
  EXPECT_EQ(copies.size(), 4u);

  // By name in the game data.
  NewAnimation(outfit, F::OutfitStandingAnimations, "Yawn", 1);
  EXPECT_TRUE(FindCharacterAnimationByName(hero, u"Yawn").Equals(idle));  // random before standing
  EXPECT_TRUE(FindCharacterAnimationByName(hero, u"Stroll").Equals(walk));
  EXPECT_TRUE(FindCharacterAnimationByName(TCorObjRef(), u"Stroll").IsEmpty());
  // A second object with the same name but no animations must not hide the Shine of the first.
  NewObject(scene, "key");
  EXPECT_TRUE(FindSceneObjectAnimationByName(scene, u"key", u"Shine").Equals(shine));
  EXPECT_TRUE(FindSceneObjectAnimationByName(scene, u"key", u"Glow").IsEmpty());

  ClearRunningAnimations();
  lines.clear();
  DumpRunningAnimations(lines, false);
  EXPECT_EQ(lines, std::vector<WString>{u"No Animations Running"});
}

}  // namespace
}  // namespace character_test
