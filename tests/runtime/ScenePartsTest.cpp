// The scene, object, interface and animation parts: the fields they write,
// the tweens they make, the interface and command parts and the if-kinds
// about the command state.

#include "ActionTestSupport.h"
#include "RunningGame.h"
#include "runtime/Tweens.h"

namespace action_test {
namespace {

// Fixture for parts written as short lists: the kind, up to three Ints, a first link, a second
// link and a path, with whatever is left out staying at its default. Tests run such a list as an
// action and then read the fields it wrote in the game's rows.
class ScenePartsTest : public TActionTest {
 protected:
  ScenePartsTest() {
    scene = NewScene("room");
    hero = CurrentHero(scene);
    trace = NewValue(0, "trace");
  }
  // Kind 70 adds the bit to the trace value. A mark placed behind the part under test therefore
  // shows whether the action got that far.
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  TCorObjRef NewAnimation(TCorObjRef& owner) {
    return game.CreateObject(T::Animations, owner, F::ObjectAnimations, false);
  }
  TCorObjRef scene;
  TCorObjRef hero;
  TCorObjRef trace;
};

TEST_F(ScenePartsTest, FramesAndPositionsOfARunningAnimation) {
  TCorObjRef object = NewObject(scene);
  TCorObjRef animation = NewAnimation(object);
  // The parts write to this active copy and not to the animation's own row, so the checks below
  // read it.
  TCorObjRef active = game.CreateActiveObject(T::ActiveAnimations, animation);
  active.SetPoint(F::AnimationCurrentPosition, TPoint(10, 20));
  Run({{134, 3, 0, 0, animation}, {135, 9, 0, 0, animation}});
  EXPECT_EQ(active.GetInt(F::AnimationFirstFrame), 3);
  EXPECT_EQ(active.GetInt(F::AnimationLastFrame), 9);
  Removal();

  struct TCase {
    int mode;
    TPoint after;
  };
  // All cases start at (10, 20) with the part's (5, 6): mode 0 sets the position, 1 adds to give
  // (15, 26), 2 subtracts to give (5, 14), and the unknown mode 7 leaves it.
  const TCase cases[] = {{0, {5, 6}}, {1, {15, 26}}, {2, {5, 14}}, {7, {10, 20}}};
  TFieldRecorder recorder;
  active.AttachRuntimeObject(&recorder, false);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    active.SetPoint(F::AnimationCurrentPosition, TPoint(10, 20));
    // Cleared after the position is reset, so that the count below holds only what the part itself
    // wrote.
    recorder.fields.clear();
    Run({{152, 5, 6, c.mode, animation}});
    const TPoint position = active.GetPoint(F::AnimationCurrentPosition);
    EXPECT_EQ(position.x, c.after.x);
    EXPECT_EQ(position.y, c.after.y);
    // Another mode writes the position again and tells the listeners.
    EXPECT_EQ(recorder.Count(F::AnimationCurrentPosition), 1);
    Removal();
  }
  // The recorder is a local attached by address, so it is detached before it goes out of scope.
  active.DetachRuntimeObject(&recorder);
  active.SetPoint(F::AnimationCurrentPosition, TPoint(10, 20));

  // Without a Link, an action of an animation frame moves its animation.
  TCorObjRef frame = game.CreateObject(T::AnimationFrames, animation, F::AnimationFrames, false);
  TCorObjRef frameAction = MakeAction({{152, 1, 1, 1}}, "frame action");
  // The parent key is what leads from the action to the frame and from there to the animation.
  // Mode 1 then adds 1 to the x of 10, which gives 11.
  frameAction.SetParentKey(frame.GetKey());
  AddRunningAction(frameAction);
  Frame();
  EXPECT_EQ(active.GetPoint(F::AnimationCurrentPosition).x, 11);
  // An animation without an active copy changes nothing.
  EXPECT_TRUE(Run({{152, 1, 1, 0, NewAnimation(object)}, {134, 1, 0, 0, NewAnimation(object)}})->IsFinished());
}

TEST_F(ScenePartsTest, ScrollingFields) {
  TCorObjRef object = NewObject(scene);
  object.SetPoint(F::ObjectPosition, TPoint(400, 300));
  TCorObjRef other = NewCharacter("friend");
  TFieldRecorder recorder;
  GameObject().AttachRuntimeObject(&recorder, false);
  // The same point is sent twice and must be told twice, since a second request to scroll there
  // counts even though the value is unchanged.
  Run({{49, 7, 8}, {49, 7, 8}});
  EXPECT_EQ(recorder.Count(F::GameScrollToPoint), 2);
  Removal();
  // Without a scene entity there is no view to centre on.
  Run({{48, 0, 0, 0, object}});
  EXPECT_EQ(GameObject().GetPoint(F::GameScrollToPoint).x, 400);
  EXPECT_EQ(GameObject().GetPoint(F::GameScrollToPoint).y, 300);
  Removal();
  GameObject().DetachRuntimeObject(&recorder);
  Run({{60, 0, 0, 0, other}});
  EXPECT_TRUE(GameObject().GetBool(F::GameScrollCenterCharacter));
  EXPECT_TRUE(GameObject().GetLink(F::GameScrollCharacter).Equals(other));
  Removal();
  // Int 1 turns the centring off. With no link in the part, the scroll character becomes the
  // current one, so the link to the friend does not stay behind.
  Run({{60, 1}});
  EXPECT_FALSE(GameObject().GetBool(F::GameScrollCenterCharacter));
  EXPECT_TRUE(GameObject().GetLink(F::GameScrollCharacter).Equals(hero));
}

TEST_F(ScenePartsTest, ScrollableAreaAndSceneFields) {
  TCorObjRef hall = NewScene("hall");
  scene.SetRect(F::SceneScrollableArea, TRect(1, 2, 3, 4));
  // Kinds 126 and 127 take the first and the last pixel of a side, both included: 109 - 10 + 1 =
  // 100 wide and 219 - 20 + 1 = 200 high. Parts without a link work on the current scene, the
  // others on the hall.
  Run({{126, 10, 109}, {127, 20, 219, 0, hall}, {115, 60}, {114, 500, 0, 0, hall, {}, u"light.png"}});
  TRect area = scene.GetRect(F::SceneScrollableArea);
  EXPECT_EQ(area.x, 10);
  EXPECT_EQ(area.width, 100);
  // The horizontal part leaves y alone, so it still has the 2 from the start.
  EXPECT_EQ(area.y, 2);
  EXPECT_EQ(hall.GetRect(F::SceneScrollableArea).height, 200);
  EXPECT_EQ(scene.GetInt(F::SceneBrightness), 60);
  EXPECT_EQ(hall.GetPath(F::SceneLightMap), u"light.png");
  Removal();
  // A right edge left of x gives a width of 0 or less, stored as it is.
  Run({{126, 50, 10}});
  // The same sum as above without a lower limit: 10 - 50 + 1 = -39.
  EXPECT_EQ(scene.GetRect(F::SceneScrollableArea).width, -39);
}

TEST_F(ScenePartsTest, WaySystemsAndObjectFades) {
  TCorObjRef waySystem = game.CreateObject(T::WaySystems, scene, F::SceneWaySystems, false);
  TCorObjRef object = NewObject(scene);
  TCorObjRef visibility = NewValue(30);
  // The way system part names no scene; the link is set on the scene that the way system belongs
  // to. The fade part stores 80 as the goal and 250 as the time to reach it.
  Run({{133, 0, 0, 0, waySystem}, {111, 80, 250, 0, object}});
  EXPECT_TRUE(scene.GetLink(F::SceneCurrentWaySystem).Equals(waySystem));
  EXPECT_EQ(object.GetInt(F::ObjectTimeToDestVisibility), 250);
  EXPECT_EQ(object.GetInt(F::ObjectDestVisibility), 80);
  Removal();
  Run({{111, 80, 100, 0, object, visibility}});
  // The value given as the second link goes before the part's Int, so the goal is 30 and not 80.
  EXPECT_EQ(object.GetInt(F::ObjectDestVisibility), 30);
}

TEST_F(ScenePartsTest, TweensAreLinearFromTheCurrentValue) {
  TCorObjRef object = NewObject(scene);
  object.SetPoint(F::ObjectPosition, TPoint(100, 200));
  object.SetPoint(F::ObjectOffset, TPoint(5, -5));
  TCorObjRef value = NewValue(2);
  TCorObjRef goal = NewValue(9);
  GameObject().SetInt(F::GameOverlayVisibility, 10);
  struct TCase {
    const char* name;
    TPart part;
    TCorObjRef target;
    int fieldId;
    double fromX, toX, fromY, toY, duration;
  };
  // The expected ends follow from the start values. Moving by (30, 40) from the offset (5, -5)
  // ends at (35, 35). Moving to (130, 250) is measured against the object's position (100, 200),
  // so the offset ends at (30, 50), and the duration of 0 becomes 1. For the overlay the first Int
  // is the duration and the second the goal. Fields with a single number leave y at 0.
  const TCase cases[] = {
      {"move by", {158, 30, 40, 500, object}, object, F::ObjectOffset, 5, 35, -5, 35, 500},
      // Each case starts where the one before left the field.
      {"move to", {159, 130, 250, 0, object}, object, F::ObjectOffset, 35, 30, 35, 50, 1},
      {"tween value to Int", {167, 7, 300, 0, value}, value, F::ValueFloat, 2, 7, 0, 0, 300},
      {"tween value to a value", {167, 7, 300, 0, value, goal}, value, F::ValueFloat, 7, 9, 0, 0, 300},
      {"fade overlay", {162, 800, 90, 0xff0000}, GameObject(), F::GameOverlayVisibility, 10, 90, 0, 0, 800},
  };
  // The tweens live in the game control, so one has to exist before the parts run; without it the
  // same kinds do nothing, as the last test of this file shows.
  TRunningGame control;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run({c.part});
    ASSERT_EQ(control.Tweens().GetObjectTweens().size(), 1u);
    // This refers into the control's own list, so all checks on the tween come before
    // UpdateTweens, which removes it once it is over.
    const TFieldTween& tween = control.Tweens().GetObjectTweens()[0];
    EXPECT_TRUE(tween.target.Equals(c.target));
    EXPECT_EQ(tween.fieldId, c.fieldId);
    EXPECT_EQ(tween.x.from, c.fromX);
    EXPECT_EQ(tween.x.to, c.toX);
    EXPECT_EQ(tween.y.from, c.fromY);
    EXPECT_EQ(tween.y.to, c.toY);
    EXPECT_EQ(tween.x.duration, c.duration);
    EXPECT_EQ(tween.x.easing, &Easing::LinearInOut);
    EXPECT_FALSE(tween.x.loop || tween.x.pingPong);
    // One frame of the game control's tweens moves the field.
    control.Tweens().UpdateTweens(static_cast<float>(c.duration));
    // One step as long as the whole duration finishes the tween. The list has to be empty again,
    // or the next case would not find exactly one entry.
    EXPECT_TRUE(control.Tweens().GetObjectTweens().empty());
    Removal();
  }
  EXPECT_EQ(object.GetPoint(F::ObjectOffset).x, 30);
  EXPECT_EQ(object.GetPoint(F::ObjectOffset).y, 50);
  EXPECT_EQ(ValueOfInt(value), 9);
  EXPECT_EQ(GameObject().GetInt(F::GameOverlayVisibility), 90);
  EXPECT_EQ(GameObject().GetInt(F::GameOverlayColor), 0xff0000);
  // Nothing to tween without an object or a value.
  Run({{158, 1, 1, 1}, {167, 1, 1}});
  EXPECT_TRUE(control.Tweens().GetObjectTweens().empty());
}

TEST_F(ScenePartsTest, GameFieldsOfFadesCursorInterfacesAndQuakes) {
  TFieldRecorder recorder;
  GameObject().AttachRuntimeObject(&recorder, false);
  // For kind 143 the second Int is the force and the third the speed. The part stands here twice
  // so that the repeated write can be counted.
  Run({{110, 3, 700}, {141, 1}, {142, 1}, {143, 0, 5, 9}, {143, 0, 5, 9}});
  // From here on this local hides the fixture's member of the same name, so calls on it go to the
  // game's row.
  TCorObjRef game = GameObject();
  EXPECT_EQ(game.GetInt(F::GameFadeEffect), 3);
  EXPECT_EQ(game.GetInt(F::GameFadeDelay), 700);
  EXPECT_TRUE(game.GetBool(F::GameHideCursor));
  EXPECT_TRUE(game.GetBool(F::GameHideInterfaces));
  EXPECT_EQ(game.GetInt(F::GameQuakeForce), 5);
  EXPECT_EQ(game.GetInt(F::GameQuakeSpeed), 9);
  EXPECT_TRUE(game.GetBool(F::GameQuake));
  // Written and told even when unchanged.
  EXPECT_EQ(recorder.Count(F::GameQuake), 2);
  Removal();
  // A force below 1 does nothing; another Int ends the quake.
  Run({{143, 0, 0, 1}, {141, 2}, {142, 0}});
  EXPECT_EQ(game.GetInt(F::GameQuakeSpeed), 9);
  EXPECT_TRUE(game.GetBool(F::GameQuake));
  EXPECT_FALSE(game.GetBool(F::GameHideCursor));
  EXPECT_FALSE(game.GetBool(F::GameHideInterfaces));
  Removal();
  Run({{143, 1}, {143, 1}});
  EXPECT_FALSE(game.GetBool(F::GameQuake));
  // Two writes from the starts and two from the ends. The part with the force of 0 added none.
  EXPECT_EQ(recorder.Count(F::GameQuake), 4);
  game.DetachRuntimeObject(&recorder);
}

TEST_F(ScenePartsTest, ShowingAndHidingTheCurrentCharactersInterfacesOfAClass) {
  TCorObjRef cls = game.CreateObject(T::InterfaceClasses, TCorObjRef(), -1, true);
  cls.SetName(TUtf8Buffer("verbs"));
  // This class has no interface at all, which is what the log checks below need.
  TCorObjRef missing = game.CreateObject(T::InterfaceClasses, TCorObjRef(), -1, true);
  missing.SetName(TUtf8Buffer("maps"));
  auto make = [&](bool visible) {
    TCorObjRef i = game.CreateObject(T::Interfaces, game.GetGameObjectRef(), F::GameInterfaces, false);
    i.SetLink(F::InterfaceInterfaceClass, cls, false);
    i.SetBool(F::InterfaceVisible, visible);
    return i;
  };
  TCorObjRef a = make(true);
  TCorObjRef b = make(false);
  // The part looks for the class among the interfaces of the current character, so both have to be
  // linked to the hero.
  hero.SetLinks(F::CharacterInterfaces, {a, b}, false);
  // Int 2 turns each interface over by its own state and not all to one state: the visible one is
  // hidden and the hidden one shown.
  Run({{56, 2, 0, 0, cls}});
  // Toggled one by one.
  EXPECT_FALSE(a.GetBool(F::InterfaceVisible));
  EXPECT_TRUE(b.GetBool(F::InterfaceVisible));
  Removal();
  Run({{56, 0, 0, 0, cls}});
  EXPECT_TRUE(a.GetBool(F::InterfaceVisible));
  Removal();
  // Int 1 hides both. The unknown 5 behind it must neither show them nor turn them over again.
  Run({{56, 1, 0, 0, cls}, {56, 5, 0, 0, cls}});
  EXPECT_FALSE(a.GetBool(F::InterfaceVisible));
  EXPECT_FALSE(b.GetBool(F::InterfaceVisible));
  Removal();

  TLogCapture log;
  TGAction* entry = Run({{56, 0, 0, 0, missing}, {112, 50, 100}});
  // The text begins inside the quotes: the action is itself named "action", and the messages below
  // supply the opening quote.
  const std::string action = "action' (data id: " + std::to_string(entry->GetDataObject().GetKey().objectId) + ")";
  EXPECT_EQ(CountMessage(log, "Could not find interface with class 'maps' for action part SHOW_HIDE_INTERFACE in "
                              "action '" + action + ". Current character is 'hero' (id: " +
                              std::to_string(hero.GetKey().objectId) + ")."),
            1);
  // The fade part has no class link, so the message gives the name of an empty reference, which is
  // 'Empty'.
  EXPECT_EQ(CountMessage(log, "Could not find interface with class 'Empty' for action part FADE_INTERFACE in action '" +
                                  action + ". "),
            1);
  Removal();
  // Captured at the info level the message must not appear, so it is meant for more detailed
  // logging only.
  TLogCapture quiet(LOG_INFO);
  Run({{56, 0, 0, 0, missing}});
  EXPECT_FALSE(quiet.Contains("Could not find interface"));
}

TEST_F(ScenePartsTest, ActiveCommands) {
  TCorObjRef verbs = game.CreateObject(T::Interfaces, game.GetGameObjectRef(), F::GameInterfaces, false);
  auto command = [&](const char* name) {
    TCorObjRef b = game.CreateObject(T::Buttons, verbs, F::InterfaceButtons, false);
    b.SetName(TUtf8Buffer(name));
    b.SetInt(F::ButtonType, 3);
    return b;
  };
  TCorObjRef walk = command("walk");
  TCorObjRef use = command("use");
  // The standard and the active command differ on purpose, so that each of the switches below
  // leaves a visible change.
  verbs.SetLink(F::InterfaceStandardCommand, walk, false);
  verbs.SetLink(F::InterfaceActiveCommand, use, false);
  Run({{45, 0, 0, 0, use}});
  EXPECT_TRUE(GameObject().GetLink(F::GameActiveCommand).Equals(use));
  Removal();
  // Int 1 puts the standard command into the interface's active command, and Int 2 further down
  // brings "use" back.
  Run({{45, 1}});
  EXPECT_TRUE(verbs.GetLink(F::InterfaceActiveCommand).Equals(walk));
  Removal();
  Run({{45, 2}});
  EXPECT_TRUE(verbs.GetLink(F::InterfaceActiveCommand).Equals(use));
  Removal();
  // An unknown Int writes nothing, even though the part names a command that could be set.
  Run({{45, 9, 0, 0, walk}});
  EXPECT_TRUE(GameObject().GetLink(F::GameActiveCommand).Equals(use));
  Removal();
  for (const TCorObjRef& asked : {use, walk, TCorObjRef()}) {
    trace.SetInt(F::ValueInt, 0);
    // Kind 95 opens a block that kind 6 closes, and the mark inside runs only if the condition
    // holds. The active command is still "use", so asking for "walk" or for no command leaves the
    // trace at 0.
    Run({{95, 0, 0, 0, asked}, Mark(1), {6}});
    EXPECT_EQ(ValueOfInt(trace), asked.Equals(use) ? 1 : 0);
    Removal();
  }
}

TEST_F(ScenePartsTest, TheCommandStatesCurrentAndSavedObject) {
  TCorObjRef item = NewObject(scene, "key");
  item.SetBool(F::ObjectIsItem, true);
  TCorObjRef door = NewObject(scene, "door");
  struct TCase {
    TCorObjRef current;
    // Indexed by the kind of question, 0 to 4: there is a current object, there is none, it is a
    // plain object, it is an item, it is a character.
    bool holds[5];
  };
  const TCase cases[] = {
      {TCorObjRef(), {false, true, false, false, false}},
      {door, {true, false, true, false, false}},
      {item, {true, false, false, true, false}},
      {hero, {true, false, false, false, true}},
  };
  for (const TCase& c : cases) {
    if (c.current.IsEmpty()) {
      GameObject().ClearLink(F::GameCurrentObject, false);
    } else {
      GameObject().SetLink(F::GameCurrentObject, c.current, false);
    }
    for (int kind = 0; kind <= 5; ++kind) {
      SCOPED_TRACE(testing::Message() << WStringToUtf8(c.current.GetName()) << " " << kind);
      trace.SetInt(F::ValueInt, 0);
      Run({{103, kind}, Mark(1), {6}});
      // The condition groups as (kind == 5 || holds[kind]) ? 1 : 0. Testing for 5 first also keeps
      // the index inside the five entries; that unknown question is expected to hold.
      EXPECT_EQ(ValueOfInt(trace), kind == 5 || c.holds[kind] ? 1 : 0);
      Removal();
    }
  }
  GameObject().SetLink(F::GameSavedObject, door, false);
  Run({{106}});
  EXPECT_TRUE(GameObject().GetLink(F::GameSavedObject).IsEmpty());
}

// Without a game control there is no scene, cursor, button or running
// animation to reach: these kinds do nothing and never wait.
TEST_F(ScenePartsTest, KindsOfTheGameControlGoOnWithoutOne) {
  TCorObjRef object = NewObject(scene);
  TCorObjRef animation = NewAnimation(object);
  const TPart parts[] = {
      {19, 0, 0, 1, animation}, {19, 1, 0, 0, animation}, {19, 1, 0, 0, hero}, {149, 0, 0, 0, animation},
      {149, 1, 0, 0, animation}, {46, 0, 0, 0, scene},    {151, 1},           {153, 0, 100},
      {94},                      {105, 1, 0, 0, object},  {99},                {100},
      {117, 1, 0, 0, object},    {158, 1, 1, 1, object},  {167, 1, 1, 0, trace},
  };
  for (const TPart& part : parts) {
    SCOPED_TRACE(part.kind);
    // The mark shows that the action went past the part within the same run, without a further
    // frame.
    TGAction* entry = Run({part, Mark(1)});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_FALSE(entry->IsChangingScene());
    EXPECT_FALSE(Started(entry));
    Removal();
  }
  // Each of the 15 parts adds 1 through its mark. The last part aims at the trace value itself
  // with a goal of 1, so the sum also shows that it wrote nothing there.
  EXPECT_EQ(ValueOfInt(trace), static_cast<int>(std::size(parts)));
}

}  // namespace
}  // namespace action_test
