// The running-animation list: adding with owner counting, hiding, preloaded
// entries, instances, the update with the end action and the hooks, the
// list changed by a hook or an owner's handler, field changes of the active
// copy, menus, savegames and the trace messages.

#include "runtime/RunningAnimations.h"

#include "CharacterTestSupport.h"
#include "HookNameProbe.h"
#include "runtime/AnimationLookups.h"
#include "support/LogCapture.h"

namespace character_test {
namespace {

// Drives the list of running animations: a data row becomes an entry with its own active copy,
// updates advance it by milliseconds, and hiding, unloading or reaching the end takes it out.
// Entities can own an entry, and TOwner records what they are told about it. Lua hooks and owner
// handlers may change the list in the middle of an update, so entries then only end and are
// deleted later. Entry pointers are therefore good only until the entry is deleted, and texts or
// values needed afterwards are read beforehand. The scene and object made by the fixture are the
// usual parents of the animations.
class RunningAnimationsTest : public TCharacterGameTest {
 protected:
  RunningAnimationsTest() {
    scene = NewScene();
    object = NewObject(scene);
  }
  // Builds the id part of the trace messages from the live entry, so it has to be called before
  // the entry is deleted.
  std::string Ids(const TGAnimation* a) const {
    return "(active id: " + std::to_string(a->GetKey().objectId) +
           ", data id: " + std::to_string(a->DataObject().GetKey().objectId) + ")";
  }
  TCorObjRef scene;
  TCorObjRef object;
};

TEST_F(RunningAnimationsTest, OwnersShareOneEntryAndTheLastOneHidesIt) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations);
  TOwner four, nine;
  TLogCapture log;
  // After the owner come the reverse flag, the size and the start index; -1 names no start index,
  // and play begins at index 0.
  TGAnimation* a = AddRunningAnimation(data, four.GetEntity(), false, 100.0f, -1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(AddRunningAnimation(data, nine.GetEntity(), false, 100.0f, -1), a);
  EXPECT_EQ(a->GetOwners(), (std::vector<uint32_t>{four.GetEntity(), nine.GetEntity()}));
  EXPECT_EQ(CountMessage(log, "Animation added: \"Walk\" " + Ids(a)), 1);
  EXPECT_EQ(CountMessage(log, "Animation is already running: \"Walk\" " + Ids(a)), 1);
  EXPECT_TRUE(a->GetBool(F::AnimationActive));
  EXPECT_EQ(a->GetSpriteIndex(), 0);  // the first frame shows at once

  // This only takes the first owner off the entry. The animation goes on for the second one, and
  // the log says why it was not hidden.
  HideAnimation(a, four.GetEntity());
  EXPECT_EQ(CountMessage(log, "Animation \"Walk\" (id: " + std::to_string(data.GetKey().objectId) +
                                  ") not hidden because there are still other owners of this animation."),
            1);
  EXPECT_TRUE(IsAnimationActive(data));
  // Put together before the last owner lets go, because the entry and its ids are gone after that
  // call.
  const std::string removed = "Animation removed: \"Walk\" " + Ids(a);
  HideAnimation(a, nine.GetEntity());
  EXPECT_EQ(CountMessage(log, removed), 1);
  EXPECT_FALSE(IsAnimationActive(data));
  EXPECT_TRUE(GetRunningAnimationList().empty());
  // Owners that let go themselves are not told again.
  EXPECT_TRUE(four.events.empty());
  EXPECT_TRUE(nine.events.empty());
}

TEST_F(RunningAnimationsTest, RefusedAdditionsAndMessagesOnlyWithTheTraceBit) {
  TLogCapture log;
  EXPECT_EQ(AddRunningAnimation(TCorObjRef(), kNoEntity, false, 100.0f, -1), nullptr);
  // The 0 is the number of frames. Such a row is refused with a message, so no entry without a
  // picture to show gets into the list.
  TCorObjRef empty = NewAnimation(object, F::ObjectAnimations, "Empty", 0);
  EXPECT_EQ(AddRunningAnimation(empty, kNoEntity, false, 100.0f, -1), nullptr);
  EXPECT_EQ(CountMessage(log, "Animation has no frames: \"Empty\" (Id: " + std::to_string(empty.GetKey().objectId) +
                                  ")"),
            1);
  // An entry that ended in this frame is not handed out again.
  TCorObjRef once = NewAnimation(object, F::ObjectAnimations, "Once", 2, 100, 1);
  TGAnimation* a = AddRunningAnimation(once, kNoEntity, false, 100.0f, -1);
  ASSERT_NE(a, nullptr);
  {
    // The hold does what a walk over the list does: while it lives, hiding marks the entry as
    // ended but leaves it in place.
    TAnimationListHold hold;
    HideAnimationObject(once);
    EXPECT_EQ(GetRunningAnimationList().size(), 1u);  // ended, not deleted
    // The ended entry still stands for this row, so the add neither revives it nor puts a second
    // one beside it.
    EXPECT_EQ(AddRunningAnimation(once, kNoEntity, false, 100.0f, -1), nullptr);
  }
  // An update of 0 ms is enough to leave the list empty, without moving any animation on.
  UpdateRunningAnimations(0);
  EXPECT_TRUE(GetRunningAnimationList().empty());

  g_traceFlags = 0;
  TLogCapture quiet;
  TGAnimation* b = AddRunningAnimation(once, kNoEntity, false, 100.0f, -1);
  HideAnimationObject(once);
  // The second hide finds nothing running, which with the trace bit on would give the "Cannot
  // hide" message.
  HideAnimationObject(once);
  AddRunningAnimation(empty, kNoEntity, false, 100.0f, -1);
  PreloadAnimation(once);
  UnloadAnimation(once);
  StopAnimationsForMenu();
  ContinueAnimationsAfterMenu();
  // Shows that the add did start an animation, so the log is not empty merely because nothing
  // happened. Only the pointer value is looked at, as the entry has been hidden by now.
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(quiet.Text(), "");
}

TEST_F(RunningAnimationsTest, PreloadedEntriesShowHideAndStayUntilUnloaded) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Door", 6, 100, 1);
  TLogCapture log;
  PreloadAnimation(data);
  ASSERT_EQ(GetRunningAnimationList().size(), 1u);
  TGAnimation* a = GetRunningAnimationList()[0];
  // Preloading makes the entry ahead of time: it is in the list, but inactive and waiting for its
  // start.
  EXPECT_TRUE(a->IsPreloaded());
  EXPECT_FALSE(a->GetBool(F::AnimationActive));
  EXPECT_TRUE(a->IsAwaitingStart());
  UpdateRunningAnimations(100);  // hidden: kept, not advanced
  EXPECT_EQ(GetRunningAnimationList().size(), 1u);

  TOwner owner;
  // Showing reuses the preloaded entry and applies the arguments to it: true plays it backwards,
  // 50 is the size and 3 the start index.
  EXPECT_EQ(AddRunningAnimation(data, owner.GetEntity(), true, 50.0f, 3), a);
  EXPECT_EQ(CountMessage(log, "Showing preloaded animation: \"Door\" " + Ids(a)), 1);
  EXPECT_TRUE(a->GetBool(F::PlayOppositeDirection));
  EXPECT_EQ(a->GetFloat(F::AnimationSize), 50.0f);
  EXPECT_EQ(a->GetSpriteIndex(), 3);
  // Once it is shown, a further add only hands back the same entry, with a message of its own.
  EXPECT_EQ(AddRunningAnimation(data, kNoEntity, false, 100.0f, -1), a);
  EXPECT_EQ(CountMessage(log, "Preloaded animation is already running: \"Door\" " + Ids(a)), 1);

  // It ends (reversed from frame 3): hidden again, owners released, kept.
  for (int i = 0; i < 6; ++i) UpdateRunningAnimations(100);
  // Backwards from index 3 there are four frames to show, 3, 2, 1 and 0, so six updates of 100 ms
  // are more than enough to reach the end.
  EXPECT_FALSE(a->GetBool(F::AnimationActive));
  EXPECT_EQ(GetRunningAnimationList().size(), 1u);
  EXPECT_EQ(owner.Released(a), 1);
  EXPECT_TRUE(a->GetOwners().empty());

  // Hiding it releases its owners but keeps it.
  AddRunningAnimation(data, owner.GetEntity(), false, 100.0f, -1);
  HideAnimationObject(data);
  EXPECT_EQ(CountMessage(log, "Preloaded animation hidden: \"Door\" (Id: " + std::to_string(data.GetKey().objectId) +
                                  ")"),
            1);
  // One release came from the animation ending and one from hiding it by its data row. Here the
  // owner did not let go itself, so it has to be told.
  EXPECT_EQ(owner.Released(a), 2);
  EXPECT_EQ(GetRunningAnimationList().size(), 1u);
  // No second entry is made for a row that is already preloaded; the call only reports it.
  PreloadAnimation(data);
  EXPECT_EQ(CountMessage(log, "Already existing animation preloaded: \"Door\" (Id: " +
                                  std::to_string(data.GetKey().objectId) + ")"),
            1);

  // Unloading is what finally deletes a preloaded entry. After it both a second unload and a hide
  // find nothing, and each reports that in its own words.
  UnloadAnimation(data);
  EXPECT_TRUE(GetRunningAnimationList().empty());
  EXPECT_EQ(CountMessage(log, "Animation unloaded: \"Door\" (id: " + std::to_string(data.GetKey().objectId) + ")"), 1);
  UnloadAnimation(data);
  EXPECT_EQ(CountMessage(log, "Animation could not be unloaded because it is not preloaded: \"Door\" (id: " +
                                  std::to_string(data.GetKey().objectId) + ")"),
            1);
  HideAnimationObject(data);
  EXPECT_EQ(CountMessage(log, "Cannot hide animation \"Door\" (Id: " + std::to_string(data.GetKey().objectId) +
                                  ") because it is not running."),
            1);
}

TEST_F(RunningAnimationsTest, TheUpdateEndsAnimationsRunsTheirActionAndCallsTheHooks) {
  // Gives Lua the function currentHookName, which both handlers below call, so it has to be there
  // before the first hook runs.
  RegisterHookNameProbe();
  Lua("started = 0; stopped = 0; lastName = ''\n"
      "function onStart(a) started = started + 1; startHook = currentHookName() end\n"
      "function onStop(a) stopped = stopped + 1; lastName = a:getName(); stopHook = currentHookName() end");
  SetAnimationStartedHandler(u"onStart");
  SetAnimationStoppedHandler(u"onStop");
  EXPECT_EQ(GetAnimationStartedHandler(), u"onStart");
  // Two frames of 100 ms, played once: the first update of 100 ms reaches the second frame and the
  // next one ends the animation.
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Wave", 2, 100, 1);
  TCorObjRef action = game.CreateObject(T::Actions, Game(), F::GameActions, true);
  data.SetLink(F::AnimationAction, action, false);
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  ASSERT_NE(a, nullptr);
  // The started hook runs inside the add itself, before any update.
  EXPECT_EQ(LuaInt("started"), 1);
  EXPECT_EQ(LuaGlobalText("startHook"), "AnimationStartedHook");
  EXPECT_STREQ(GetCurrentHookName(), "");  // only while the hook runs
  UpdateRunningAnimations(100);
  EXPECT_TRUE(IsAnimationActive(data));
  UpdateRunningAnimations(100);  // past the last frame of the only loop
  EXPECT_TRUE(GetRunningAnimationList().empty());
  EXPECT_EQ(LuaInt("stopped"), 1);
  EXPECT_EQ(LuaGlobalText("stopHook"), "AnimationStoppedHook");
  // The action linked to the data row is started when the animation ends, and stands in the list
  // of running actions.
  EXPECT_TRUE(IsActionRunning(action));

  // Paused and menu-stopped entries are not advanced.
  TGAnimation* b = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  b->SetPaused(true);
  // 1000 ms is five times the animation's whole length of 200 ms, so an entry still at index 0
  // took none of it.
  UpdateRunningAnimations(1000);
  EXPECT_EQ(b->GetSpriteIndex(), 0);
  b->SetPaused(false);
  StopAnimationsForMenu();
  UpdateRunningAnimations(1000);
  EXPECT_EQ(b->GetSpriteIndex(), 0);
  ContinueAnimationsAfterMenu();
  UpdateRunningAnimations(100);
  // One step of 100 ms moves on by one frame only: the 2000 ms that passed while it was paused or
  // stopped are not made up for.
  EXPECT_EQ(b->GetSpriteIndex(), 1);
}

// A Lua function the stopped hook calls: it hides the named animations.
TCorObjRef g_hiddenByScript[2];
// A Lua C function gets nothing but the state, so the rows to hide come through the global array,
// which must be filled before the hook runs. Returning 0 tells Lua that there are no results.
int HideFromScript(lua_State*) {
  for (const TCorObjRef& data : g_hiddenByScript) HideAnimationObject(data);
  return 0;
}

TEST_F(RunningAnimationsTest, HooksAndOwnersThatChangeTheListOnlyEndEntries) {
  // The stopped hook of one animation hides itself and another one while
  // the update walks the list: both end, nothing is deleted under the walk.
  lua_register(GetLuaState(), "hideBoth", HideFromScript);
  Lua("function onStop(a) hideBoth() end");
  SetAnimationStoppedHandler(u"onStop");
  // One frame of 100 ms played once, so the first update ends it and fires the hook, while the
  // other two still have frames left.
  TCorObjRef first = NewAnimation(object, F::ObjectAnimations, "First", 1, 100, 1);
  TCorObjRef second = NewAnimation(object, F::ObjectAnimations, "Second", 3);
  TCorObjRef third = NewAnimation(object, F::ObjectAnimations, "Third", 3);
  g_hiddenByScript[0] = first;
  g_hiddenByScript[1] = second;
  AddRunningAnimation(first, kNoEntity, false, 100.0f, -1);
  AddRunningAnimation(second, kNoEntity, false, 100.0f, -1);
  TGAnimation* kept = AddRunningAnimation(third, kNoEntity, false, 100.0f, -1);
  UpdateRunningAnimations(100);
  ASSERT_EQ(GetRunningAnimationList().size(), 1u);
  EXPECT_EQ(GetRunningAnimationList()[0], kept);
  // The third entry lies behind both that ended, so its step to index 1 shows that the walk went
  // on past them and reached it once.
  EXPECT_EQ(kept->GetSpriteIndex(), 1);

  // An owner that hides another animation when it is told of a release.
  TOwner owner;
  TCorObjRef fourth = NewAnimation(object, F::ObjectAnimations, "Fourth", 3);
  TGAnimation* other = AddRunningAnimation(fourth, owner.GetEntity(), false, 100.0f, -1);
  TGAnimation* released = AddRunningAnimation(first, owner.GetEntity(), false, 100.0f, -1);
  // The handler acts on one entry only, so any other release it is told of changes nothing.
  owner.onReleased = [&](TGAnimation* a) {
    if (a == released) HideAnimation(other, owner.GetEntity());
  };
  SetAnimationStoppedHandler(WString());
  UpdateRunningAnimations(100);  // "First" ends and is deleted, its owner hides "Fourth"
  EXPECT_EQ(owner.Released(released), 1);
  // The row counts as inactive as soon as its entry has ended. The list is checked only after one
  // more update, when ended entries are gone.
  EXPECT_FALSE(IsAnimationActive(fourth));
  UpdateRunningAnimations(0);
  ASSERT_EQ(GetRunningAnimationList().size(), 1u);
  EXPECT_EQ(GetRunningAnimationList()[0], kept);

  // A started hook that unloads the preloaded animation it shows: no entry
  // is handed out.
  PreloadAnimation(second);
  // The array outlives the test, so its references to rows of this game are dropped here.
  g_hiddenByScript[0] = g_hiddenByScript[1] = TCorObjRef();
  // Lua takes a plain function pointer, so the lambda may capture nothing and has to find the row
  // by its name instead of using the local variable.
  lua_register(GetLuaState(), "unloadSecond", [](lua_State*) -> int {
    for (TGAnimation* a : GetRunningAnimationList()) {
      if (a->DataObject().GetNameBuffer().EqualsCStr("Second")) UnloadAnimation(a->DataObject());
    }
    return 0;
  });
  Lua("function onStart(a) unloadSecond() end");
  SetAnimationStartedHandler(u"onStart");
  // The entry was unloaded while the add was still under way, so returning it would give the
  // caller an entry that has already ended.
  EXPECT_EQ(AddRunningAnimation(second, kNoEntity, false, 100.0f, -1), nullptr);
  UpdateRunningAnimations(0);
  EXPECT_EQ(GetRunningAnimationList().size(), 1u);
}

TEST_F(RunningAnimationsTest, InstancesAndOwnersAttachingAgain) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Fire", 3);
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  // An instance is a second entry for the same data row, with an active copy of its own.
  TGAnimation* copy = AddRunningAnimationInstance(data, false, 100.0f);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, a);
  EXPECT_TRUE(copy->IsInstance());
  // The lookup by data row passes over instances; an instance is found only through its active
  // copy. For the same reason hiding by data row leaves it playing.
  EXPECT_EQ(FindRunningAnimationByData(data), a);
  EXPECT_EQ(FindRunningAnimation(copy->GetActiveCopy()), copy);
  HideAnimationObject(data);  // never the instance
  EXPECT_EQ(GetRunningAnimationList(), std::vector<TGAnimation*>{copy});

  // An entity showing the object's data object becomes the owner of its
  // playing animations and is told so, once.
  TGAnimation* b = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  TOwner owner;
  // This component ties the entity to the data object it shows, and attaching goes by it, so it
  // has to be set first.
  GetEntityRegistry().Emplace<TCorvantineObject*>(owner.GetEntity(), object.Get());
  AttachAnimationOwner(owner.GetEntity());
  AttachAnimationOwner(owner.GetEntity());
  EXPECT_EQ(b->GetOwners(), std::vector<uint32_t>{owner.GetEntity()});
  EXPECT_EQ(copy->GetOwners(), std::vector<uint32_t>{owner.GetEntity()});
  // Two entries, one event each: the second attach finds the entity already an owner and tells it
  // nothing.
  ASSERT_EQ(owner.events.size(), 2u);
  EXPECT_TRUE(owner.events[0].attached);
  // Deleting an entry tells its owners.
  ClearRunningAnimations();
  EXPECT_EQ(owner.Released(b), 1);
  EXPECT_EQ(owner.Released(copy), 1);
}

// A scene's worth of animations: hiding every third one outside a walk
// leaves the others in the order they were added, a lookup by data row
// finds exactly the entries that remain, one started again comes last, and
// an owner attaching to an object is told of its playing entries in list
// order.
TEST_F(RunningAnimationsTest, ManyEntriesKeepTheirOrderThroughHidingAndLookups) {
  constexpr int kCount = 60;
  const TCorObjRef shelf = NewObject(scene, "shelf");
  std::vector<TCorObjRef> data;
  std::vector<TGAnimation*> added;
  // Every fifth animation hangs on the shelf, 12 of the 60, and the others each get an object of
  // their own. All share one name, so only the row can tell them apart.
  for (int i = 0; i < kCount; ++i) {
    const TCorObjRef parent = i % 5 == 0 ? shelf : NewObject(scene);
    data.push_back(NewAnimation(parent, F::ObjectAnimations, "Flicker", 2));
    added.push_back(AddRunningAnimation(data.back(), kNoEntity, false, 100.0f, -1));
    ASSERT_NE(added.back(), nullptr);
  }
  std::vector<TGAnimation*> kept;
  for (int i = 0; i < kCount; ++i) {
    // Hides 1, 4, 7 and so on, 20 of 60. On the shelf these are 10, 25, 40 and 55, which leaves 8
    // of its 12.
    if (i % 3 == 1) {
      HideAnimationObject(data[size_t(i)]);
    } else {
      kept.push_back(added[size_t(i)]);
    }
  }
  // Comparing whole vectors checks the order too: filling a gap with the last entry would keep the
  // right members but fail here.
  EXPECT_EQ(GetRunningAnimationList(), kept);
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(IsAnimationActive(data[size_t(i)]), i % 3 != 1) << "animation " << i;
    // The pointer has to be the very entry made for this row, which a lookup gone wrong after the
    // removals would not give.
    EXPECT_EQ(FindRunningAnimationByData(data[size_t(i)]), i % 3 == 1 ? nullptr : added[size_t(i)]) << i;
  }
  // The shelf's animation 10 (hidden) is started again: the last entry.
  TGAnimation* again = AddRunningAnimation(data[10], kNoEntity, false, 100.0f, -1);
  ASSERT_NE(again, nullptr);
  kept.push_back(again);
  EXPECT_EQ(GetRunningAnimationList(), kept);

  std::vector<TGAnimation*> shelfEntries;
  for (TGAnimation* entry : kept) {
    if (entry->GetOwnerObject().Equals(shelf)) shelfEntries.push_back(entry);
  }
  // 0, 5, 15, 20, 30, 35, 45, 50 and then 10 again.
  ASSERT_EQ(shelfEntries.size(), 9u);
  EXPECT_EQ(shelfEntries.back(), again);
  TOwner owner;
  GetEntityRegistry().Emplace<TCorvantineObject*>(owner.GetEntity(), shelf.Get());
  AttachAnimationOwner(owner.GetEntity());
  std::vector<TGAnimation*> told;
  for (const TOwner::TEvent& event : owner.events) {
    if (event.attached) told.push_back(event.animation);
  }
  // The order in which the owner is told must be that of the list, with the restarted animation 10
  // last and not back in its old place.
  EXPECT_EQ(told, shelfEntries);
  for (TGAnimation* entry : kept) {
    // Checks the other side as well: entries of the other objects must not have gained the owner.
    EXPECT_EQ(entry->HasOwner(owner.GetEntity()), entry->GetOwnerObject().Equals(shelf));
  }
  ClearRunningAnimations();
  EXPECT_TRUE(GetRunningAnimationList().empty());
  for (const TCorObjRef& row : data) EXPECT_FALSE(IsAnimationActive(row));
}

TEST_F(RunningAnimationsTest, FieldChangesOfTheActiveCopy) {
  TCorObjRef data = NewAnimation(object, F::ObjectAnimations, "Clock", 12);
  TGAnimation* a = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  TCorObjRef active = a->GetActiveCopy();
  // Frames count from 1 in these fields. With 12 frames, 0 is raised to 1, and 20 and 30 are
  // lowered to 12.
  active.SetInt(F::AnimationFirstFrame, 0);
  EXPECT_EQ(active.GetInt(F::AnimationFirstFrame), 1);
  active.SetInt(F::AnimationFirstFrame, 20);
  EXPECT_EQ(active.GetInt(F::AnimationFirstFrame), 12);
  active.SetInt(F::AnimationLastFrame, 30);
  EXPECT_EQ(active.GetInt(F::AnimationLastFrame), 12);

  TLogCapture log;
  // The quiet write switches the field off without the entry reacting, so the plain write after it
  // is a real change from false to true and starts the animation again.
  active.SetBool(F::AnimationActive, false, kSetQuiet);
  active.SetBool(F::AnimationActive, true);
  EXPECT_EQ(CountMessage(log, "Activating preloaded animation: \"Clock\" (Id: " +
                                  std::to_string(data.GetKey().objectId) + ")"),
            1);
  // The first frame stood at 12 from the write above, and starting again puts it back to 1.
  EXPECT_EQ(active.GetInt(F::AnimationFirstFrame), 1);  // started again
  EXPECT_EQ(a->GetSpriteIndex(), 0);

  // The final loop: not while preloaded, random or endless.
  EXPECT_FALSE(a->IsInFinalLoop());
  // One loop left makes it the final one. The write is quiet, so only the value changes and the
  // entry does not react.
  active.SetInt(F::AnimationLoops, 1, kSetQuiet);
  EXPECT_TRUE(a->IsInFinalLoop());
  // The random setting is read from the data row, while the loops and the preloaded flag are read
  // from the active copy, so each has to be set on the right row.
  data.SetBool(F::AnimationLoopRandom, true);
  EXPECT_FALSE(a->IsInFinalLoop());
  data.SetBool(F::AnimationLoopRandom, false);
  active.SetBool(F::AnimationPreloaded, true, kSetQuiet);
  EXPECT_FALSE(a->IsInFinalLoop());
}

TEST_F(RunningAnimationsTest, MenusStopEverythingButTheMenusOwnAnimations) {
  TCorObjRef menu = NewScene("menu");
  menu.SetBool(F::SceneIsMenu, true);
  TCorObjRef button = NewObject(menu, "slot");
  TGAnimation* room = AddRunningAnimation(NewAnimation(object, F::ObjectAnimations, "Room"), kNoEntity, false, 100, -1);
  TGAnimation* own = AddRunningAnimation(NewAnimation(button, F::ObjectAnimations, "Menu"), kNoEntity, false, 100, -1);
  // Begun after both adds, so the log holds only the messages of stopping and continuing, and can
  // be compared as a whole.
  TLogCapture log;
  StopAnimationsForMenu();
  // Stopping puts the entry back to waiting for its start, and continuing lifts that again. The
  // button's animation belongs to the menu scene and is left alone.
  EXPECT_TRUE(room->IsAwaitingStart());
  EXPECT_FALSE(own->IsAwaitingStart());
  ContinueAnimationsAfterMenu();
  EXPECT_FALSE(room->IsAwaitingStart());
  const std::vector<std::string> expected = {
      "The following animations are stopped because changing from scene to a menu:",
      "\"Room\" " + Ids(room),
      "---end of stopped animations---",
      "The following animations are continued because changing from menu to a scene:",
      "\"Room\" " + Ids(room),
      "---end of continued animations---"};
  EXPECT_EQ(Messages(log), expected);
}

TEST_F(RunningAnimationsTest, SavegamesKeepScriptStartedAndPreloadedAnimations) {
  TCorObjRef byScript = NewAnimation(object, F::ObjectAnimations, "Script", 5);
  TCorObjRef byEngine = NewAnimation(object, F::ObjectAnimations, "Engine", 5);
  TCorObjRef preloaded = NewAnimation(object, F::ObjectAnimations, "Later", 5);
  TCorObjRef cursor = game.CreateObject(T::Cursors, Game(), F::GameCursors, true);
  TCorObjRef pointer = NewAnimation(cursor, F::CursorActiveAnimation, "Pointer", 3);
  TGAnimation* a = AddRunningAnimation(byScript, kNoEntity, false, 100.0f, -1);
  // This mark is what makes a playing animation worth saving. The "Engine" one goes without it and
  // stays temporary, while the preloaded one is saved without it.
  a->SetStartedByUser(true);
  TGAnimation* b = AddRunningAnimation(byEngine, kNoEntity, false, 100.0f, -1);
  PreloadAnimation(preloaded);
  TGAnimation* c = AddRunningAnimation(pointer, kNoEntity, false, 100.0f, -1);
  c->SetStartedByUser(true);
  for (int i = 0; i < 2; ++i) UpdateRunningAnimations(100);
  // Puts 40 ms on the time counted in the entry, so that saving has a value to copy into the row.
  a->AddElapsed(40);
  PrepareRunningAnimationsForSave();
  EXPECT_EQ(a->GetActiveCopy().GetInt(F::AnimationCalledTime), 40);
  EXPECT_FALSE(a->GetActiveCopy().Get()->IsTemporary());
  EXPECT_TRUE(b->GetActiveCopy().Get()->IsTemporary());

  // The registry as a savegame leaves it: the saved rows without entries,
  // one row that lost its animation, one whose index is out of range.
  std::vector<TCorObjRef> rows;
  for (TGAnimation* e : GetRunningAnimationList()) {
    if (!e->GetActiveCopy().Get()->IsTemporary()) rows.push_back(e->GetActiveCopy());
  }
  // Read now, because the entry is deleted by the next call.
  const int scriptIndex = a->GetSpriteIndex();
  ClearRunningAnimations();  // the entries go; the active copies do too
  // The rows are made by hand in the state a load would leave them in: active copies with saved
  // values and no entries. Their order here is the order of the list after loading.
  TCorObjRef restored = game.CreateActiveObject(T::ActiveAnimations, byScript);
  restored.SetName(TUtf8Buffer("Script"));
  restored.SetInt(F::AnimationCalledTime, 40);
  restored.SetInt(F::AnimationCurrentSpriteIndex, scriptIndex);
  restored.SetBool(F::AnimationActive, true);
  TCorObjRef lost = game.CreateActiveObject(T::ActiveAnimations, byEngine);
  lost.SetName(TUtf8Buffer("Lost"));
  // The row is made with its animation and then loses the link, so loading finds a name and an id
  // to report but nothing to play.
  lost.ClearLink(F::AnimationSavedObject, false);
  TCorObjRef far = game.CreateActiveObject(T::ActiveAnimations, preloaded);
  // Index 9 lies beyond the five frames, whose last index is 4. Loading sets it to -1, and the
  // entry has no picture instead of reading past the end.
  far.SetInt(F::AnimationCurrentSpriteIndex, 9);
  TCorObjRef fresh = game.CreateActiveObject(T::ActiveAnimations, pointer);
  // An active row that has not shown a frame yet: loading brings -1 up to index 0.
  fresh.SetInt(F::AnimationCurrentSpriteIndex, -1);
  fresh.SetBool(F::AnimationActive, true);
  TLogCapture log;
  LoadRunningAnimations(game);
  // Four rows were made and the one without its animation is left out, which gives three entries.
  ASSERT_EQ(GetRunningAnimationList().size(), 3u);
  TGAnimation* back = GetRunningAnimationList()[0];
  EXPECT_EQ(back->GetElapsed(), 40);
  // The picture is not part of the row; it is looked up again from the saved index while loading.
  EXPECT_EQ(back->GetFramePicture(), back->GetFramePictures()[static_cast<size_t>(scriptIndex)]);
  EXPECT_FALSE(back->IsAwaitingStart());
  const std::string lostId = std::to_string(lost.GetKey().objectId);
  EXPECT_EQ(CountMessage(log, "Failed to load animation: \"Lost\" (active id: " + lostId +
                                  "). Could not find original animation."),
            1);
  EXPECT_EQ(far.GetInt(F::AnimationCurrentSpriteIndex), -1);
  EXPECT_EQ(GetRunningAnimationList()[1]->GetFramePicture(), nullptr);
  EXPECT_EQ(fresh.GetInt(F::AnimationCurrentSpriteIndex), 0);
  EXPECT_FALSE(fresh.GetBool(F::AnimationActive));  // a cursor's comes back inactive
  EXPECT_EQ(CountMessage(log, "Animation loaded: \"Script\" " + Ids(back)), 1);
  // The saved rows were those of "Script", "Later" and "Pointer"; "Engine" was temporary and did
  // not count.
  EXPECT_TRUE(rows.size() == 3u);
}

}  // namespace
}  // namespace character_test
