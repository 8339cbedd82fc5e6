// Character walking and turning: speed and walk steps, the three kinds of
// walk, turns by turn animations, a rotation animation and a turning model,
// arrival at an object, following, action areas, the walking sound, and a
// walk around a hole of the way system sampled frame by frame.

#include "CharacterTestSupport.h"
#include "devtools/profiler/DevSwitches.h"
#include "runtime/ScriptHandlers.h"
#include "scene/ActionAreas.h"
#include "support/LogCapture.h"

namespace character_test {
namespace {

// Drives walking characters through writes to their data rows and checks what comes back from both
// sides, the row and the runtime character. A test usually builds an outfit, links it to the row
// and then calls NewCharacter, which applies the outfit and places the character; a write to a
// destination field starts the walk. Time passes through the milliseconds handed to Frame or
// Update, so positions and turn angles can be worked out by hand. Frame moves the running
// animations before the characters, so a walk step or a turn sees the picture of the same frame.
// Rect supplies the corner lists for the floors, holes and areas.
std::vector<TPoint> Rect(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

class CharacterWalkingTest : public TCharacterGameTest {
 protected:
  // Makes the room the current scene and the hero the current character, but no runtime character.
  // The tests create that themselves, because NewCharacter applies the outfit and so the outfit
  // has to be ready on the row first.
  CharacterWalkingTest() {
    room = NewScene("room");
    Show(room);
    hero = NewCharacterRow("hero");
    Game().SetLink(F::GameCurrentCharacter, hero, false);
  }

  // The room's way system: a border with optional holes.
  TCorObjRef GiveWaySystem(TCorObjRef& scene, const std::vector<std::vector<TPoint>>& polygons) {
    // The polygons share one flat point list, with kDividingPoint between two neighbours and none
    // before the first or after the last. Two rectangles thus give 4 + 1 + 4 = 9 points. The new
    // way system is also made the scene's current one.
    TCorObjRef w = game.CreateObject(T::WaySystems, scene, F::SceneWaySystems, true);
    std::vector<TPoint> points;
    for (size_t i = 0; i < polygons.size(); ++i) {
      if (i > 0) points.push_back(kDividingPoint);
      points.insert(points.end(), polygons[i].begin(), polygons[i].end());
    }
    w.SetPoints(F::WaySystemBorder, points);
    scene.SetLink(F::SceneCurrentWaySystem, w, false);
    return w;
  }
  // A size of -1 leaves the point out of the scaling: in the crate test the two points at y = 400
  // keep the default, and the expected size comes from the other two alone.
  TCorObjRef AddPoint(TCorObjRef& w, TPoint position, int size = -1) {
    TCorObjRef p = game.CreateObject(T::Points, w, F::WaySystemPoints, true);
    p.SetPoint(F::PointPosition, position);
    p.SetInt(F::PointSize, size);
    return p;
  }
  // A relation is stored on the point it starts from, so both directions are written. The stored
  // list is read and extended before it is set, which keeps earlier links: after Link(a, b) and
  // Link(a, e), a lists b and e. Linking the same pair twice would list it twice.
  static void Link(TCorObjRef& a, TCorObjRef& b) {
    for (auto [from, to] : {std::pair{&a, &b}, {&b, &a}}) {
      std::vector<TCorObjRef> list;
      from->GetLinks(F::PointRelations, TLinkOrder::Stored, list);
      list.push_back(*to);
      from->SetLinks(F::PointRelations, list, false);
    }
  }
  // Writes the row, not the runtime character; the character reacts to the change, so NewCharacter
  // must have run before.
  void WalkTo(const TPoint& target) { hero.SetPoint(F::CharacterDestination, target); }
  // Frames until the character stands (at most n), its positions.
  std::vector<TPoint> WalkFrames(TGCharacter* c, int n, int ms = 20) {
    // The state is tested before each frame, so a character that already stands gives an empty
    // list, and the last sample of a finished walk is the place where it came to stand. Frame
    // updates the other characters of the game control too.
    std::vector<TPoint> samples;
    for (int i = 0; i < n && c->GetState() != TCharacterState::Standing; ++i) {
      Frame(ms);
      samples.push_back(c->GetPosition());
    }
    return samples;
  }
  std::vector<std::string> SoundCalls(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& call : sound.calls) {
      // rfind with start position 0 can match only at the beginning of the call, which makes it a
      // prefix test.
      if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    }
    return calls;
  }

  TCorObjRef room;
  TCorObjRef hero;
};

TEST_F(CharacterWalkingTest, SpeedTimesSizeGivesPixelsASecond) {
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  hero.SetFloat(F::CharacterSize, 50.0f);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300));
  WalkTo(TPoint(700, 300));
  EXPECT_EQ(c->GetState(), TCharacterState::Walking);
  // Speed 100 at size 50% gives 50 pixels a second. Ten frames of 100 ms make one second, so x
  // goes from 100 to 150.
  for (int i = 0; i < 10; ++i) Frame(100);
  EXPECT_EQ(c->GetPosition(), TPoint(150, 300));
  EXPECT_EQ(hero.GetPoint(F::CharacterPosition), TPoint(150, 300));
  EXPECT_EQ(hero.GetIntAs<TCharacterState>(F::CharacterState), TCharacterState::Walking);

  // A target at the position stops at once.
  hero.SetPoint(F::CharacterDestination, c->GetPosition());
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  EXPECT_EQ(hero.GetIntAs<TCharacterState>(F::CharacterState), TCharacterState::Standing);

  // Without an outfit the speed is negative: the character does not move.
  hero.ClearLink(F::CharacterCurrentOutfit, true);
  WalkTo(TPoint(700, 300));
  for (int i = 0; i < 5; ++i) Frame(100);
  EXPECT_EQ(c->GetPosition(), TPoint(150, 300));
}

TEST_F(CharacterWalkingTest, WalkStepsMoveOncePerNewFrame) {
  TCorObjRef outfit = NewOutfit(hero);
  // Its direction of 0 matches the walk to the right, so this is the animation whose steps count.
  TCorObjRef walk = NewAnimation(outfit, F::OutfitWalkAnimations, "right", 4, 100);
  walk.SetInt(F::AnimationDirection, 0);
  walk.SetFloats(F::AnimationWalkSteps, {4, 6, 0, 6});
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  WalkTo(TPoint(700, 300));
  ASSERT_NE(c->GetCurrentAnimation(), nullptr);
  std::vector<int> xs;
  // The elapsed times 50, 100, 200, 300 and 400 ms fall on frames 0, 1, 2, 3 and 0. The step added
  // is that of the frame being left, so the 0 stored for frame 2 keeps x at 110 on the change to
  // frame 3.
  for (int ms : {50, 50, 100, 100, 100}) {
    Frame(ms);
    xs.push_back(c->GetPosition().x);
  }
  // Frame 0 twice (no step), 0 -> 1 (4), 1 -> 2 (6), 2 -> 3 (0), 3 -> 0 (6).
  EXPECT_EQ(xs, (std::vector<int>{100, 104, 110, 110, 116}));

  // Sliding takes the step of the current frame as pixels a second.
  outfit.SetBool(F::OutfitSlideWalkAnimation, true);
  Frame(1000);  // frame 1: 6 pixels a second for one second
  // The slide continues from 116: 6 pixels a second for one second give 122.
  EXPECT_EQ(c->GetPosition().x, 122);
}

TEST_F(CharacterWalkingTest, TurnsPickTheBestFittingTurnAnimation) {
  TCorObjRef outfit = NewOutfit(hero);
  TCorObjRef quarter = NewAnimation(outfit, F::OutfitTurnAnimations, "quarter", 3);
  quarter.SetInt(F::AnimationDirection, 0);
  quarter.SetInt(F::AnimationEndDirection, 90);
  TCorObjRef shifted = NewAnimation(outfit, F::OutfitTurnAnimations, "shifted", 3);
  shifted.SetInt(F::AnimationDirection, 10);
  shifted.SetInt(F::AnimationEndDirection, 100);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  ASSERT_EQ(c->GetTurnPairs().size(), 2u);
  // NewAnimation wrote a loop count of 0; by now it is 1, so the turn animation plays through once
  // and can end.
  EXPECT_EQ(quarter.GetInt(F::AnimationNumberOfLoops), 1);

  struct TCase {
    int from;
    int to;
    const char* played;
  };
  // For 0 to 100, quarter misses the end by 10 and shifted misses the start by 10; the one with
  // the exact end is expected. For 5 to 95 both miss start and end by 5, and the one created first
  // is expected. For 0 to 170 the ends are 80 and 70 degrees off, too far for either.
  for (const TCase& t : {TCase{0, 100, "shifted"}, {5, 95, "quarter"}, {0, 170, nullptr}}) {
    SCOPED_TRACE(t.to);
    hero.SetInt(F::CharacterDirection, t.from, kSetQuiet);
    c->StopAnimationKind(kAnimationKindNone);
    c->TurnTo(t.to, false);
    // The row holds the target direction as soon as TurnTo returns, while the turn animation still
    // has to play.
    EXPECT_EQ(hero.GetInt(F::CharacterDirection), t.to);
    const TCorObjRef shown = c->GetCurrentAnimationObject();
    if (t.played) {
      EXPECT_STREQ(shown.GetNameBuffer().CStr(), t.played);
      EXPECT_EQ(c->GetState(), TCharacterState::Turning);
    } else {
      EXPECT_TRUE(shown.IsEmpty());
    }
    // The turn ends with the animation; the character stands again.
    for (int i = 0; i < 6; ++i) Frame(100);
    EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  }

  // Walking: a change below GameMinimumWalkTurnAngle plays no turn.
  Game().SetInt(F::GameMinimumWalkTurnAngle, 30);
  hero.SetInt(F::CharacterDirection, 0, kSetQuiet);
  c->StopAnimationKind(kAnimationKindNone);
  // The change of 20 degrees is below the minimum of 30. The direction is still written, just
  // without an animation.
  c->TurnTo(20, true);
  EXPECT_TRUE(c->GetCurrentAnimationObject().IsEmpty());
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 20);
}

TEST_F(CharacterWalkingTest, ARotationAnimationTurnsByFrames) {
  TCorObjRef outfit = NewOutfit(hero);
  TCorObjRef rotation = NewAnimation(outfit, F::OutfitTurnAnimations, "rotate", 8, 100);
  // Equal start and end directions make this a full rotation rather than a turn between two
  // angles. Its 8 pictures stand 45 degrees apart, so direction 270 is picture 6.
  rotation.SetInt(F::AnimationDirection, 0);
  rotation.SetInt(F::AnimationEndDirection, 0);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  // A rotation gets 2 loops where a plain turn animation gets 1.
  EXPECT_EQ(rotation.GetInt(F::AnimationNumberOfLoops), 2);
  Game().SetInt(F::GameMinimumTurnAngle, 10);
  c->TurnTo(270, false);
  ASSERT_NE(c->GetCurrentAnimation(), nullptr);
  TGAnimation* turning = c->GetCurrentAnimation();
  EXPECT_TRUE(turning->GetBool(F::PlayOppositeDirection));  // 0 -> 6 of 8 is shorter backwards
  EXPECT_EQ(turning->GetSpriteIndex(), 0);
  EXPECT_EQ(c->GetState(), TCharacterState::Turning);
  std::vector<int> frames;
  // Forwards the way to picture 6 takes six steps, backwards two: 7 and then 6. Reaching 6 ends
  // the turn, so the loop stops after two frames although it allows four.
  for (int i = 0; i < 4 && c->GetState() == TCharacterState::Turning; ++i) {
    Frame(100);
    frames.push_back(turning->GetSpriteIndex());
  }
  EXPECT_EQ(frames, (std::vector<int>{7, 6}));
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);

  // Without pictures a rotation animation does not turn by frames.
  rotation.SetSprites(F::AnimationSprites, {});
  c->StopAnimationKind(kAnimationKindNone);
  c->TurnTo(90, false);
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
}

TEST_F(CharacterWalkingTest, ATurningModelEasesToItsDirection) {
  TCorObjRef outfit = NewOutfit(hero);
  outfit.SetPath(F::OutfitModel, u"figure.fbx");
  outfit.SetInt(F::OutfitModelTurnSpeed, 100);
  // A rotation with no pictures: here the outfit's model turns, by angle and time instead of by
  // picture.
  TCorObjRef rotation = NewAnimation(outfit, F::OutfitTurnAnimations, "rotate", 0);
  rotation.SetInt(F::AnimationDirection, 0);
  rotation.SetInt(F::AnimationEndDirection, 0);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  Game().SetInt(F::GameMinimumTurnAngle, 10);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300), 0);
  TModelDouble model;
  for (int speed : {100, 0}) {
    SCOPED_TRACE(speed);
    outfit.SetInt(F::OutfitModelTurnSpeed, speed);
    hero.SetInt(F::CharacterDirection, 0, kSetQuiet);
    c->TurnTo(180, false);
    ASSERT_NE(c->GetCurrentAnimation(), nullptr);
    // Unlike the rotation with pictures, this one keeps a loop count of 0. The angle ends the
    // turn, not a number of loops.
    EXPECT_EQ(rotation.GetInt(F::AnimationNumberOfLoops), 0);
    // The double can be set only now, because TurnTo creates the animation it belongs to. The
    // updates below go to the character directly, so the running animations do not advance.
    c->GetCurrentAnimation()->SetModel(&model);
    EXPECT_EQ(c->GetState(), TCharacterState::Turning);
    // 180 degrees at speed 100 take 900 ms; half way the eased angle is 90.
    c->Update(450);
    if (speed > 0) {
      EXPECT_EQ(c->GetState(), TCharacterState::Turning);
      EXPECT_EQ(c->GetDrawDirection(), 90);
      c->Update(450);
    }
    // A speed of 0 or below turns at once.
    EXPECT_EQ(c->GetState(), TCharacterState::Standing);
    EXPECT_EQ(c->GetDrawDirection(), 180);
    // The model is a local of this test, while the character and its animation live on in the
    // fixture. It has to be detached before it goes out of scope.
    c->GetCurrentAnimation()->SetModel(nullptr);
    c->StopAnimationKind(kAnimationKindNone);
  }
}

TEST_F(CharacterWalkingTest, ArrivingAtAnObjectFacesIt) {
  TCorObjRef door = NewObject(room, "door");
  door.SetPoint(F::ObjectPosition, TPoint(300, 300));
  door.SetPoint(F::ObjectOffset, TPoint(0, 20));
  door.SetInt(F::ObjectDirection, 90);
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 320), 0);
  hero.SetLink(F::CharacterDestinationObject, door, true);
  // The destination is the object's position plus its offset: (300, 300) + (0, 20). The hero
  // starts at y = 320 as well, so the walk runs straight to the right.
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), TPoint(300, 320));
  // 200 pixels at 100 pixels a second take about 100 frames of 20 ms; 400 is only a limit.
  WalkFrames(c, 400);
  EXPECT_EQ(c->GetPosition(), TPoint(300, 320));
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 90);
  EXPECT_TRUE(hero.GetLink(F::CharacterDestinationObject).IsEmpty());
  EXPECT_FALSE(c->IsArrivalPending());

  // A turn animation that the facing starts makes the arrival pending; the
  // end of the turn completes it.
  TCorObjRef turn = NewAnimation(outfit, F::OutfitTurnAnimations, "turn", 2);
  turn.SetInt(F::AnimationDirection, 0);
  turn.SetInt(F::AnimationEndDirection, 180);
  door.SetInt(F::ObjectDirection, 180);
  // The turn animation was added after the outfit had been applied. Taking the outfit off and
  // putting it on again lets the character pick it up.
  hero.ClearLink(F::CharacterCurrentOutfit, true);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, true);
  hero.SetPoint(F::CharacterPosition, TPoint(100, 320));
  hero.SetLink(F::CharacterDestinationObject, door, true);
  // The walk heads in direction 0 and the door now asks for 180, which the turn animation fits
  // exactly. Facing the door therefore starts a turn instead of completing the arrival at once.
  for (int i = 0; i < 400 && !c->IsArrivalPending(); ++i) Frame(20);
  EXPECT_TRUE(c->IsArrivalPending());
  EXPECT_EQ(c->GetState(), TCharacterState::Turning);
  // The destination object stays linked while the arrival is pending and is cleared when the turn
  // ends.
  EXPECT_FALSE(hero.GetLink(F::CharacterDestinationObject).IsEmpty());
  for (int i = 0; i < 10 && c->IsArrivalPending(); ++i) Frame(100);
  EXPECT_FALSE(c->IsArrivalPending());
  EXPECT_TRUE(hero.GetLink(F::CharacterDestinationObject).IsEmpty());
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
}

TEST_F(CharacterWalkingTest, FollowingStopsWithinReachAndAimsOnceASecond) {
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TCorObjRef leaderRow = NewCharacterRow("leader");
  TGCharacter* leader = NewCharacter(leaderRow, room, TPoint(500, 300));
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300));
  hero.SetInt(F::CharacterFollowReachDistance, 40);
  hero.SetFloat(F::CharacterSize, 50.0f);  // reach 40 x (50 + 100) / 200 = 30
  TCorObjRef action = game.CreateObject(T::Actions, Game(), F::GameActions, true);
  hero.SetLink(F::CharacterFollowAction, action, false);
  hero.SetLink(F::CharacterFollowCharacter, leaderRow, true);
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), TPoint(500, 300));
  // At size 50% the hero covers 50 pixels a second, 1 pixel in a frame of 20 ms. From x = 100 to
  // the reach around x = 470 that is some 370 frames, well below the limit.
  for (int i = 0; i < 1000 && c->GetState() == TCharacterState::Walking; ++i) Frame(20);
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  EXPECT_LE(500 - c->GetPosition().x, 30);
  // The lower bound shows that the follower stops at the edge of its reach and does not walk on to
  // the leader.
  EXPECT_GE(500 - c->GetPosition().x, 28);
  EXPECT_TRUE(IsActionRunning(action));

  // The leader moves away: the follower aims again only after a second.
  leaderRow.SetPoint(F::CharacterPosition, TPoint(700, 300));
  EXPECT_EQ(leader->GetPosition(), TPoint(700, 300));
  // 49 frames make 980 ms, just short of the second; the next frame completes it and starts the
  // new walk.
  for (int i = 0; i < 49; ++i) Frame(20);
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  Frame(20);
  EXPECT_EQ(c->GetState(), TCharacterState::Walking);
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), TPoint(700, 300));
}

TEST_F(CharacterWalkingTest, OverlappingActionAreasEnterAndLeaveOneByOne) {
  auto area = [&](const char* name, std::vector<TPoint> polygon, TCorObjRef& entered, TCorObjRef& left) {
    TCorObjRef a = game.CreateObject(T::ActionAreas, room, F::SceneActionAreas, true);
    a.SetName(TUtf8Buffer(name));
    a.SetPoints(F::ActionAreaPolygon, polygon);
    // The entered action gets execution type 29 and the left action type 30. Both are handed back
    // through the reference parameters, so the caller can ask for each by name.
    for (auto [kind, action] : {std::pair{29, &entered}, {30, &left}}) {
      *action = game.CreateObject(T::Actions, Game(), F::GameActions, true);
      action->SetInt(F::ActionExecutionType, kind);
      TCorObjRef row = game.CreateObject(T::AreaActions, a, F::ActionAreaActions, true);
      row.SetLink(F::AreaActionAction, *action, false);
    }
  };
  TCorObjRef inA, outA, inB, outB;
  area("A", Rect(0, 200, 300, 400), inA, outA);
  area("B", Rect(200, 200, 600, 400), inB, outB);
  // Build comes after both areas are created and before the character is placed, since the placing
  // itself already counts as entering them.
  control->ActionAreas().Build(game);
  // The script handlers hear of every area entered and left, with the area
  // and the character.
  Lua(R"(
    heard = ""
    function onArea(kind, area, who) if area ~= nil and who ~= nil then heard = heard .. kind .. " " end end
  )");
  control->HandlerLists().AddActionAreaHandler("onArea");
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  // A spans x 0 to 300 and B 200 to 600, so x = 250 lies in both and the later x = 450 in B alone.
  TGCharacter* c = NewCharacter(hero, room, TPoint(250, 300));
  EXPECT_EQ(c->GetActionAreasInside().size(), 2u);
  EXPECT_TRUE(IsActionRunning(inA));
  EXPECT_TRUE(IsActionRunning(inB));
  // Drops the actions started by the placing. Without this, inB would still be running and the
  // checks below could not tell what the move started.
  ClearRunningActions();
  RemoveFinishedActions();
  hero.SetPoint(F::CharacterPosition, TPoint(450, 300));
  EXPECT_EQ(c->GetActionAreasInside().size(), 1u);
  EXPECT_TRUE(IsActionRunning(outA));
  EXPECT_FALSE(IsActionRunning(outB));
  EXPECT_FALSE(IsActionRunning(inB));
  lua_State* L = GetLuaState();
  lua_getglobal(L, "heard");
  // The string was never reset, so it covers the whole test: two areas entered on placing, then
  // only A left.
  EXPECT_STREQ(lua_tostring(L, -1), "ENTER ENTER LEAVE ");
  lua_pop(L, 1);
}

TEST_F(CharacterWalkingTest, TheWalkingSoundFollowsSizeAndPlace) {
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  hero.SetPath(F::CharacterWalkingSound, u"steps.wav");
  TGCharacter* c = NewCharacter(hero, room, TPoint(0, 300));
  struct TCase {
    float size;
    int x;
    int volume;
    int balance;
  };
  // The volumes fit 20 x log10(size / 100): size 10 gives -20, and size 0, which has no logarithm,
  // gives the floor of -100. The balance runs over the window width of 800, from -100 at the left
  // edge through 0 in the middle to 100 at the right. At size 0 the speed is 0 too, yet the sound
  // still starts.
  for (const TCase& t : {TCase{100, 0, 0, -100}, {10, 400, -20, 0}, {100, 800, 0, 100}, {0, 400, -100, 0}}) {
    // Clears the record so that the comparisons below, which expect exactly one call, see this
    // case alone.
    sound.calls.clear();
    hero.SetFloat(F::CharacterSize, t.size);
    hero.SetPoint(F::CharacterPosition, TPoint(t.x, 300));
    WalkTo(TPoint(t.x + 100, 300));
    Frame(20);
    const std::string id = std::to_string(hero.GetKey().objectId);
    EXPECT_EQ(SoundCalls("Load"),
              std::vector<std::string>{"Load steps.wav owner=" + id + " vol=" + std::to_string(t.volume) +
                                       " bal=" + std::to_string(t.balance) + " loop=1 keep=1 fade=0 kind=3"});
    EXPECT_TRUE(c->IsWalkingSoundPlaying());
    c->StopWalk();
    Frame(20);
    EXPECT_EQ(SoundCalls("Stop"), std::vector<std::string>{"Stop steps.wav"});
    EXPECT_FALSE(c->IsWalkingSoundPlaying());
  }
}

// The demo's room: a floor with a crate in the middle, way points around
// it, scale points on two of them. A click on the floor beyond the crate
// walks the character around it to the click.
TEST_F(CharacterWalkingTest, AWalkAcrossTheRoomGoesAroundTheHole) {
  // The straight line from the start at (100, 400) to the click at (720, 430) passes the crate's
  // square at about y = 410 to 419, so a direct walk would cross the hole.
  TCorObjRef w = GiveWaySystem(room, {Rect(0, 200, 800, 600), Rect(300, 300, 500, 500)});
  TCorObjRef a = AddPoint(w, {150, 400});
  TCorObjRef b = AddPoint(w, {400, 240}, 60);
  TCorObjRef cPoint = AddPoint(w, {650, 400});
  TCorObjRef e = AddPoint(w, {400, 560}, 100);
  // Two routes of equal length result, a-b-cPoint above the crate and a-e-cPoint below it. The
  // test accepts either.
  Link(a, b);
  Link(b, cPoint);
  Link(a, e);
  Link(e, cPoint);
  TCorObjRef outfit = NewOutfit(hero);
  FourDirections(outfit, F::OutfitWalkAnimations, "walk");
  FourDirections(outfit, F::OutfitStandingAnimations, "stand", 1);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  hero.SetBool(F::CharacterScale, true);
  hero.SetInt(F::CharacterScaleFactor, 100);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 400), 0);
  ASSERT_TRUE(c->IsWaySystemValid());
  c->CollectScalePoints();
  EXPECT_EQ(c->GetCurrentAnimationObject().GetNameBuffer().EqualsCStr("stand0"), true);

  const TPoint click(720, 430);
  const TPoint target = c->GetWaySystem().NearestWalkablePoint(click);
  // The click lies on open floor, so the nearest walkable point must be the click itself.
  ASSERT_EQ(target, click);
  WalkTo(target);
  ASSERT_EQ(c->GetState(), TCharacterState::Walking);
  const std::vector<TPoint> samples = WalkFrames(c, 2000);
  ASSERT_FALSE(samples.empty());
  // The comparisons are strict: walking along the rim of the hole is allowed, its inside is not.
  for (const TPoint& p : samples) EXPECT_FALSE(p.x > 300 && p.x < 500 && p.y > 300 && p.y < 500) << p.x << "," << p.y;
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  EXPECT_EQ(hero.GetPoint(F::CharacterPosition), target);
  Frame(20);
  // The first letter alone tells "stand" from "walk", so the check does not depend on the
  // direction of the last stretch.
  EXPECT_EQ(c->GetCurrentAnimationObject().GetNameBuffer().CStr()[0], 's');  // standing again

  // The scale follows the way system's scale points (80% of it).
  hero.SetInt(F::CharacterScaleFactor, 80);
  // The scene is shown but not entered, so the test adds the tag itself before the entity update.
  // That update gets 0 ms and changes the size without moving time on.
  GetEntityRegistry().AddTag<ECharacterOnScene>(c->GetEntity());
  EntityFrameUpdate(0, nullptr);
  // The size runs linearly in y between the scale points, 60 at y = 240 and 100 at y = 560. At y =
  // 430 that is 60 + 190 / 320 x 40 = 83.75, and 80% of it is 67.
  const float expected = 0.8f * (60.0f + (430.0f - 240.0f) / (560.0f - 240.0f) * 40.0f);
  EXPECT_FLOAT_EQ(hero.GetFloat(F::CharacterSize), expected);

  // A target out of reach (across a closed wall) stops the character and
  // marks the target.
  TCorObjRef closed = NewScene("closed");
  // Two separate floors with a gap from x = 400 to 500, and no way points to join them.
  GiveWaySystem(closed, {Rect(0, 0, 400, 400), Rect(500, 0, 900, 400)});
  c->SetScenePosition(closed, TPoint(100, 100), 0);
  Show(closed);
  WalkTo(TPoint(700, 100));
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  // The destination falls back to the character's own position, while the marker keeps the point
  // that was asked for.
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), TPoint(100, 100));
  EXPECT_EQ(g_walkTargetMarker, TPoint(700, 100));
}

TEST_F(CharacterWalkingTest, FinishingAWalkPutsTheCharacterAtItsEnd) {
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TGCharacter* c = NewCharacter(hero, room, TPoint(100, 300));
  TCorObjRef chair = NewObject(room, "chair");
  chair.SetPoint(F::ObjectPosition, TPoint(400, 300));
  chair.SetInt(F::ObjectDirection, 180);
  hero.SetLink(F::CharacterDestinationObject, chair, true);
  // One frame leaves the hero barely 2 pixels on his way, so FinishWalk has to make up the rest:
  // position, facing direction and the cleared destination object.
  Frame(20);
  c->FinishWalk();
  EXPECT_EQ(c->GetPosition(), TPoint(400, 300));
  EXPECT_EQ(hero.GetPoint(F::CharacterPosition), TPoint(400, 300));
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 180);
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  EXPECT_TRUE(hero.GetLink(F::CharacterDestinationObject).IsEmpty());
}

TEST_F(CharacterWalkingTest, ASkippedCutsceneFinishesEveryWalk) {
  TCorObjRef outfit = NewOutfit(hero);
  hero.SetLink(F::CharacterCurrentOutfit, outfit, false);
  TCorObjRef other = NewCharacterRow("other");
  TCorObjRef otherOutfit = NewOutfit(other);
  other.SetLink(F::CharacterCurrentOutfit, otherOutfit, false);
  TGCharacter* a = NewCharacter(hero, room, TPoint(100, 300));
  TGCharacter* b = NewCharacter(other, room, TPoint(500, 300));
  hero.SetPoint(F::CharacterDestination, TPoint(300, 300), true);
  other.SetPoint(F::CharacterDestination, TPoint(450, 310), true);
  Frame(20);
  // Both walks must still be running here, or the checks after FinishAllWalks would prove nothing.
  // In 20 ms each character covers about 2 pixels, of 200 and of roughly 51.
  ASSERT_EQ(a->GetState(), TCharacterState::Walking);
  ASSERT_EQ(b->GetState(), TCharacterState::Walking);
  control->FinishAllWalks();
  EXPECT_EQ(a->GetPosition(), TPoint(300, 300));
  EXPECT_EQ(b->GetPosition(), TPoint(450, 310));
  EXPECT_EQ(a->GetState(), TCharacterState::Standing);
  EXPECT_EQ(b->GetState(), TCharacterState::Standing);
}

}  // namespace
}  // namespace character_test
