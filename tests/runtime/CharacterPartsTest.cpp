// The character parts: the fields they write on the character's row (the
// Link's character or the current one), walking and turning with their
// waits and skip mode, interfaces, items and the if-kinds about characters.

#include <cmath>

#include "ActionTestSupport.h"
#include "data/PolygonGeometry.h"
#include "data/schema/CharacterItems.h"

namespace action_test {
namespace {

// Runs action parts on a small world, with a current character and a friend on the same scene, and
// checks what they write on data rows. A test builds parts as kind, numbers and links, runs them
// in an action, compares fields and calls Removal before the next run. There are no runtime
// characters here, so walking shows up as a written destination or position and not as movement.
// Parts that branch or go on are observed through the shared trace value, which marker parts add
// to.
class CharacterPartsTest : public TActionTest {
 protected:
  CharacterPartsTest() {
    scene = NewScene("room");
    hero = CurrentHero(scene);
    other = NewCharacter("friend");
    other.SetLink(F::CharacterScene, scene, false);
    trace = NewValue(0, "trace");
  }
  // A marker part that adds its bit to the trace value. As it adds and does not overwrite, the
  // trace tells which markers ran and how often: 1 and 2 for two branches, 3 if both ran.
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  TCorObjRef Row(int table) { return game.CreateObject(table, TCorObjRef(), -1, true); }
  // Runs the parts in one frame; true when the action finished in it.
  bool RunsThrough(const std::vector<TPart>& parts) {
    // The result is read before Removal, so the entry is not touched after the finished actions
    // have been cleared.
    TGAction* entry = Run(parts);
    const bool finished = entry->IsFinished();
    Removal();
    return finished;
  }

  TCorObjRef scene;
  TCorObjRef hero;
  TCorObjRef other;
  TCorObjRef trace;
};

// Which link names the character depends on the kind: 124 and 98 take the first one, 89 and 168
// the second. Without a character link the current character is written, except for kind 51, which
// changes the character that owns the outfit.
TEST_F(CharacterPartsTest, FieldsOfTheLinkedOrTheCurrentCharacter) {
  TCorObjRef outfit = game.CreateObject(T::Outfits, other, F::CharacterOutfits, false);
  TCorObjRef heroOutfit = game.CreateObject(T::Outfits, hero, F::CharacterOutfits, false);
  // Kind 82 writes the speed on the current character's outfit, so the hero needs one. That the
  // 250 lands on this outfit also shows that kind 51 left the hero's own outfit alone.
  hero.SetLink(F::CharacterCurrentOutfit, heroOutfit, false);
  TCorObjRef comments = Row(T::CommentSets);
  TCorObjRef font = Row(T::Fonts);
  TCorObjRef bus = Row(T::AudioBusses);
  TCorObjRef visibility = NewValue(40);

  Run({{51, 0, 0, 0, outfit},
       {82, 250},
       {124, 3, 0, 0, other},
       {52, 0, 0, 0, comments},
       {89, 0, 0, 0, font, other},
       {88, 0, 0, 0, {}, {}, u"steps.wav"},
       {98, 1, 0, 0, other},
       {168, 0, 0, 0, bus, other}});
  EXPECT_TRUE(other.GetLink(F::CharacterCurrentOutfit).Equals(outfit));
  EXPECT_EQ(heroOutfit.GetInt(F::OutfitCharacterSpeed), 250);
  EXPECT_EQ(other.GetInt(F::CharacterAnimIndex), 3);
  EXPECT_TRUE(hero.GetLink(F::CharacterCurrentCommentSet).Equals(comments));
  EXPECT_TRUE(other.GetLink(F::CharacterFont).Equals(font));
  EXPECT_EQ(hero.GetPath(F::CharacterWalkingSound), u"steps.wav");
  EXPECT_FALSE(other.GetBool(F::CharacterActive));
  EXPECT_TRUE(other.GetLink(F::CharacterAudioBus).Equals(bus));
  Removal();

  // An empty comment set or audio bus changes nothing; Int 0 activates.
  Run({{52}, {168, 0, 0, 0, {}, other}, {98, 0, 0, 0, other}});
  EXPECT_TRUE(hero.GetLink(F::CharacterCurrentCommentSet).Equals(comments));
  EXPECT_TRUE(other.GetLink(F::CharacterAudioBus).Equals(bus));
  EXPECT_TRUE(other.GetBool(F::CharacterActive));
  Removal();

  // Fading writes the time without telling the character, then the target.
  TFieldRecorder recorder;
  // Attached for both fades, so its counts cover the two runs together.
  other.AttachRuntimeObject(&recorder, false);
  Run({{116, 70, 500, 0, other}});
  EXPECT_EQ(other.GetInt(F::CharacterTimeToDestVisibility), 500);
  EXPECT_EQ(other.GetInt(F::CharacterDestVisibility), 70);
  Removal();
  // A linked value takes the place of the part's own number: the target becomes 40, not 70.
  Run({{116, 70, 300, 0, other, visibility}});
  // The recorder is a local object, so it is detached before it goes out of scope.
  other.DetachRuntimeObject(&recorder);
  EXPECT_EQ(other.GetInt(F::CharacterDestVisibility), 40);
  // The time was written twice, 500 and then 300, yet never reported; the target was reported once
  // per run.
  EXPECT_EQ(recorder.Count(F::CharacterTimeToDestVisibility), 0);
  EXPECT_EQ(recorder.Count(F::CharacterDestVisibility), 2);
}

TEST_F(CharacterPartsTest, FollowingSetsTheFollowersFields) {
  TCorObjRef onArrival = NewAction("arrived");
  // Int 1: the current character follows the Link's.
  Run({{85, 1, 60, 0, other, onArrival}});
  EXPECT_TRUE(hero.GetLink(F::CharacterFollowCharacter).Equals(other));
  EXPECT_TRUE(hero.GetLink(F::CharacterFollowAction).Equals(onArrival));
  EXPECT_EQ(hero.GetInt(F::CharacterFollowReachDistance), 60);
  // Following is one-sided: the followed character's row gets no link back.
  EXPECT_TRUE(other.GetLink(F::CharacterFollowCharacter).IsEmpty());
  Removal();
  // Another Int: the Link's character follows the current one.
  Run({{85, 0, 20, 0, other}});
  EXPECT_TRUE(other.GetLink(F::CharacterFollowCharacter).Equals(hero));
  EXPECT_EQ(other.GetInt(F::CharacterFollowReachDistance), 20);
  Removal();
  // At this point each character follows the other, so both the linked and the current form of
  // kind 86 have something to clear.
  Run({{86, 0, 0, 0, other}, {86}});
  EXPECT_TRUE(other.GetLink(F::CharacterFollowCharacter).IsEmpty());
  EXPECT_TRUE(hero.GetLink(F::CharacterFollowCharacter).IsEmpty());
}

// Each kind runs twice, once in a normal frame and once in skip mode. The target of an object is
// its position plus its offset: (300, 200) + (-20, 10) = (280, 210).
TEST_F(CharacterPartsTest, WalkingSetsTheDestinationOrPlacesInSkipMode) {
  TCorObjRef door = NewObject(scene, "door");
  door.SetPoint(F::ObjectPosition, TPoint(300, 200));
  door.SetPoint(F::ObjectOffset, TPoint(-20, 10));
  hero.SetPoint(F::CharacterPosition, TPoint(10, 10));
  struct TCase {
    const char* name;
    TPart part;
    // Points at the fixture's reference of the character the part should move; the other one is
    // not looked at.
    TCorObjRef* character;
    TPoint target;
  };
  const TCase cases[] = {
      {"walk to object (31)", {31, 0, 0, 0, {}, door}, &hero, {280, 210}},
      {"walk to object and wait (97)", {97, 1, 0, 0, other, door}, &other, {280, 210}},
      {"walk to point (47)", {47, 50, 60}, &hero, {50, 60}},
      {"walk to point and wait (96)", {96, 70, 80, 1, other}, &other, {70, 80}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool skip : {false, true}) {
      TCorObjRef character = *c.character;
      // Both fields are cleared first, so a point left by the previous pass cannot pass for the
      // one this pass should write.
      character.SetPoint(F::CharacterDestination, TPoint());
      character.SetPoint(F::CharacterPosition, TPoint());
      TGAction* entry = AddRunningAction(MakeAction({c.part}));
      if (skip) {
        // Skip mode runs the parts right here, without a frame.
        ExecuteActionParts(entry, 0, true, nullptr);
      } else {
        Frame();
      }
      // No runtime character walks here, so a waiting part is over at once.
      EXPECT_TRUE(entry->IsFinished());
      EXPECT_FALSE(Started(entry));
      // Skip mode places the character at the target at once; otherwise the target is just its
      // destination.
      const TPoint written = character.GetPoint(skip ? F::CharacterPosition : F::CharacterDestination);
      EXPECT_EQ(written.x, c.target.x);
      EXPECT_EQ(written.y, c.target.y);
      Removal();
    }
  }
}

// The state decides whether kind 58 writes: 2 and 4 let the character turn, 3 and 5 leave its
// direction as it was. The part finishes at once in either case.
TEST_F(CharacterPartsTest, TurningWritesTheDirectionOfAStandingOrTalkingCharacter) {
  TCorObjRef door = NewObject(scene, "door");
  door.SetPoint(F::ObjectPosition, TPoint(100, 0));
  hero.SetPoint(F::CharacterPosition, TPoint(100, 100));
  struct TCase {
    // Given to the hero before each case; the friend stays in state 5 throughout.
    int state;
    TPart part;
    int direction;
  };
  const TCase cases[] = {
      {2, {58, 45}, 45},
      {4, {58, 200}, 200},
      {3, {58, 45}, 7},                          // walking: unchanged
      {2, {58, 0, 0, 0, {}, door}, 90},          // up to the object
      {2, {58, 30, 0, 0, other}, 7},             // the friend is turning already
  };
  other.SetInt(F::CharacterState, 5);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.part.i);
    // 7 is a direction no case asks for, so finding it afterwards means nothing was written.
    hero.SetInt(F::CharacterDirection, 7);
    other.SetInt(F::CharacterDirection, 7);
    hero.SetInt(F::CharacterState, c.state);
    EXPECT_TRUE(RunsThrough({c.part}));
    // The first link names the character and the second the object to face, so the case with the
    // door still turns the hero.
    const TCorObjRef& turned = c.part.link.IsEmpty() ? hero : other;
    EXPECT_EQ(turned.GetInt(F::CharacterDirection), c.direction);
  }
  // Screen y grows downwards, so the step from (100, 100) to the door at (100, 0) is (0, -100),
  // which is up and gives 90.
  EXPECT_EQ(DirectionToAngle(0.0f, -100.0f), 90);
}

// The list starts as bag, verbs, plain. The chest shares the bag's class, so the bag leaves and
// the chest goes to the end: verbs, plain, chest.
TEST_F(CharacterPartsTest, SettingAnInterfaceReplacesTheOneOfItsClass) {
  TCorObjRef inventoryClass = Row(T::InterfaceClasses);
  TCorObjRef verbsClass = Row(T::InterfaceClasses);
  auto make = [&](const TCorObjRef& cls, int scroll) {
    TCorObjRef i = game.CreateObject(T::Interfaces, game.GetGameObjectRef(), F::GameInterfaces, false);
    // A new interface gets the game's first class.
    if (cls.IsEmpty()) {
      i.ClearLink(F::InterfaceInterfaceClass, false);
    } else {
      i.SetLink(F::InterfaceInterfaceClass, cls, false);
    }
    // Only the bag starts at 4, so a 4 on the chest later can only have come from the interface it
    // replaced.
    i.SetInt(F::InterfaceItemsScrollPosition, scroll);
    return i;
  };
  TCorObjRef verbs = make(verbsClass, 0);
  TCorObjRef bag = make(inventoryClass, 4);
  TCorObjRef plain = make(TCorObjRef(), 0);
  TCorObjRef chest = make(inventoryClass, 0);
  hero.SetLinks(F::CharacterInterfaces, {bag, verbs, plain}, false);

  Run({{90, 0, 0, 0, chest}});
  std::vector<TCorObjRef> shown;
  hero.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, shown);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].Equals(verbs));
  EXPECT_TRUE(shown[1].Equals(plain));
  EXPECT_TRUE(shown[2].Equals(chest));
  // The replaced interface's item scroll position is kept.
  EXPECT_EQ(chest.GetInt(F::InterfaceItemsScrollPosition), 4);
  Removal();

  // An empty Link drops the interfaces without a class.
  Run({{90}});
  hero.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, shown);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].Equals(verbs));
  EXPECT_TRUE(shown[1].Equals(chest));
}

// For kind 150, Int 0 adds the item and Int 1 removes it. The key is given to both characters, so
// taking it from the friend must leave the hero's.
TEST_F(CharacterPartsTest, ItemsAreAddedRemovedAndDropped) {
  TCorObjRef key = NewObject(scene, "key");
  TCorObjRef coin = NewObject(scene, "coin");
  Run({{150, 0, 0, 0, key}, {150, 0, 0, 0, coin, other}, {150, 0, 0, 0, key, other}});
  EXPECT_TRUE(CharacterHasItem(hero, key));
  EXPECT_TRUE(CharacterHasItem(other, coin));
  EXPECT_TRUE(CharacterHasItem(other, key));
  Removal();
  Run({{150, 1, 0, 0, key, other}});
  EXPECT_FALSE(CharacterHasItem(other, key));
  EXPECT_TRUE(CharacterHasItem(hero, key));
  Removal();
  // Kind 80 empties the whole list: the friend still holds the coin and the hero the key.
  Run({{80, 0, 0, 0, other}, {80}});
  EXPECT_EQ(other.GetListCount(F::CharacterItems), 0);
  EXPECT_EQ(hero.GetListCount(F::CharacterItems), 0);
}

// For kind 160 the numbers are the angle, the mode and the tolerance. The friend looks at 95,
// which is 5 from 90, so a tolerance of 5 holds and 4 does not. The hero's 355 is compared with 0
// as plain numbers, a difference of 355, so a tolerance of 10 fails.
TEST_F(CharacterPartsTest, IfKindsAboutCharacters) {
  TCorObjRef key = NewObject(scene, "key");
  TCorObjRef hall = NewScene("hall");
  CharacterAddItem(other, key, false);
  hero.SetInt(F::CharacterDirection, 355);
  other.SetInt(F::CharacterDirection, 95);
  struct TCase {
    const char* name;
    TPart part;
    bool holds;
  };
  const TCase cases[] = {
      {"79 the current character", {79, 0, 0, 0, hero}, true},
      {"79 another character", {79, 0, 0, 0, other}, false},
      {"79 no character", {79}, false},
      {"84 on the current scene", {84, 0, 0, 0, other}, true},
      {"84 on another scene", {84, 0, 0, 0, other, hall}, false},
      {"160 within the tolerance", {160, 90, 0, 5, other}, true},
      {"160 outside it", {160, 90, 0, 4, other}, false},
      {"160 one-sided", {160, 90, 1, 10, other}, true},
      {"160 one-sided below", {160, 100, 1, 10, other}, false},
      {"160 no wrap at 360", {160, 0, 0, 10}, false},
      {"160 another mode", {160, 0, 7, 0}, true},
      {"161 carries it", {161, 0, 0, 0, other, key}, true},
      {"161 does not", {161, 0, 0, 0, {}, key}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The markers add up, so the trace must start at 0 for each case.
    trace.SetInt(F::ValueInt, 0);
    // The first marker runs when the condition holds, the one after kind 5 when it does not, and
    // kind 6 closes the block. A trace of 3 or 0 would mean both branches ran or neither.
    Run({c.part, Mark(1), {5}, Mark(2), {6}});
    EXPECT_EQ(ValueOfInt(trace), c.holds ? 1 : 2);
    Removal();
  }
}

// Kind 22 waits while the animation state is 4 and looks again each frame, so the change to 3 ends
// it in the next one.
TEST_F(CharacterPartsTest, WaitingForAnObjectThatPlaysAScriptAnimation) {
  other.SetInt(F::CharacterAnimState, 4);
  TGAction* entry = Run({{22, 0, 0, 0, other}});
  EXPECT_FALSE(entry->IsFinished());
  other.SetInt(F::CharacterAnimState, 3);
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  Removal();
  // Back to the state that waits, so it is skip mode alone that lets the part finish.
  other.SetInt(F::CharacterAnimState, 4);
  TGAction* skipped = AddRunningAction(MakeAction({{22, 0, 0, 0, other}}));
  ExecuteActionParts(skipped, 0, true, nullptr);
  EXPECT_TRUE(skipped->IsFinished());
}

TEST_F(CharacterPartsTest, PreloadingACharacterOnTheCurrentSceneIsReported) {
  g_traceFlags = kTraceActions;
  TLogCapture log;
  TGAction* entry = Run({{154, 0, 0, 0, other}});
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(CountMessage(log, "'Preload/Unload character' action part of action 'action' (data id: " +
                                  std::to_string(entry->GetDataObject().GetKey().objectId) +
                                  ") was not executed because character 'friend' (id: " +
                                  std::to_string(other.GetKey().objectId) + ") is on current scene."),
            1);
  Removal();
  // The same part runs again with the friend on a different scene, where the refusal must not be
  // logged.
  other.SetLink(F::CharacterScene, NewScene("elsewhere"), false);
  TLogCapture quiet;
  Run({{154, 0, 0, 0, other}});
  // Searches for a short piece of the message, so a report with other names or ids would be
  // noticed too.
  EXPECT_FALSE(quiet.Contains("Preload/Unload"));
}

// Without a game control there is no scene change, runtime character or
// placement: these kinds do nothing and never wait.
TEST_F(CharacterPartsTest, KindsOfTheGameControlGoOnWithoutOne) {
  TCorObjRef door = NewObject(scene, "door");
  // All kinds get the same two links, and a marker follows each to show that the action went on
  // past it.
  for (int kind : {10, 12, 32, 50, 54, 81, 87, 132}) {
    SCOPED_TRACE(kind);
    TGAction* entry = Run({{kind, 0, 0, 0, other, door}, Mark(1)});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_FALSE(entry->IsChangingScene());
    Removal();
  }
  // The trace is not reset in the loop: eight kinds, each adding 1.
  EXPECT_EQ(ValueOfInt(trace), 8);
}

}  // namespace
}  // namespace action_test
