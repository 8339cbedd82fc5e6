// Tests of the system table: its fields and functions on the services of a
// game control over a game built in memory (and without one), the pause
// switches, display modes, controllers, action-part hooks, files,
// the machine description and the frame figures.
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "devtools/profiler/FrameStatistics.h"
#include "lua/api/LuaSystemTable.h"
#include "lua/api/SystemFlags.h"
#include "lua/api/platform/MachineInfo.h"
#include "lua/objects/LuaSpriteValue.h"
#include "runtime/ActionPartHookMap.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/TGAction.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGameController.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"

namespace lua_test {
namespace {

// Runs short Lua scripts against the system table and then checks the C++ side: the globals, the
// game control, the running actions and animations, and the sound manager. Values go to the
// scripts as Lua globals set beforehand, and Lua's own asserts check what the scripts read back.
// The fixture brings a game, a Lua state and a live control, so a test that wants the fields
// without a service has to delete the control first. Pause switches, frame statistics, display
// mode source and hook map live outside the fixture, so the tests that change them put them back
// before they end. Plain TEST cases check the frame figures and the parsers of the machine texts
// without Lua.
class SystemTable : public TSystemLuaTest {
 protected:
  // The base destructor clears the running animations too, but only while the control still
  // exists: DeleteControl returns at once when it is already gone. Clearing here covers both
  // cases, and happens before the game that the animation rows belong to is torn down.
  ~SystemTable() override { ClearRunningAnimations(); }
  // A running animation of the door (three frames, no entity).
  TGAnimation* RunningAnimation() {
    InstallEntityCallbacks();
    TCorObjRef data = game.CreateObject(T::Animations, world.door, F::ObjectAnimations, true);
    data.SetSprites(F::AnimationSprites, std::vector<TSprite>(3));
    return AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  }
};

TEST_F(SystemTable, VersionFunctionsAndUnknownNames) {
  // Writing an unknown name is silently dropped: it raises no error and leaves no raw entry in the
  // table, so a script cannot keep values of its own in system.
  Expect(R"(
    assert(system.version == "5.2" and system.build == 1234)
    assert(type(system.__gc) == "function" and type(system.pauseAudio) == "function")
    assert(type(system.__index) == "function" and system.foo == nil and system[1] == nil)
    system.foo = 1
    assert(system.foo == nil and rawget(system, "foo") == nil)
    assert(getmetatable(system) == debug.getregistry()["Corvantine.TSystem"])
  )");
  // An exact count, so adding or removing a system function means changing this number as well.
  EXPECT_EQ(GetSystemFunctionDirectory().Count(), 33);
}

TEST_F(SystemTable, PauseSwitchesAreWrittenNotRead) {
  TCorObjRef scene = Scene("Hall");
  TCorObjRef door = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
  // The link is filled first so that the check after the script shows that writing the switches
  // empties it, and not that it was empty all along.
  game.GetGameObjectRef().SetLink(F::GameCurrentObject, door, false);
  Expect(R"(
    assert(system.pauseEngineUpdate == nil and system.pauseMainLoops == nil)
    system.pauseEngineUpdate = false
    system.pauseMainLoops = true
    system.pauseOnFocusLost = false
    system.moviePauseAllowed = false
  )");
  EXPECT_TRUE(game.GetGameObjectRef().GetLink(F::GameCurrentObject).IsEmpty());
  EXPECT_FALSE(g_pauseEngineUpdate);
  EXPECT_TRUE(g_pauseMainLoops);
  EXPECT_FALSE(g_pauseOnFocusLost);
  EXPECT_FALSE(IsMoviePauseAllowed());
  // Both switches hold the opposite of what a default could explain: pauseEngineUpdate was false
  // from the first script and has to turn true, while pauseMainLoops was true and has to survive
  // the number.
  Expect("system.pauseEngineUpdate = true; system.pauseMainLoops = 1");
  EXPECT_TRUE(g_pauseEngineUpdate);
  EXPECT_TRUE(g_pauseMainLoops);  // a number is no boolean
  // These are process-wide globals, not members of the fixture, so values left here would reach
  // the tests that run later.
  g_pauseEngineUpdate = false;
  g_pauseMainLoops = false;
  g_pauseOnFocusLost = true;
  SetMoviePauseAllowed(true);
}

TEST_F(SystemTable, NumberFieldsAndWrongValueTypes) {
  // The current scene with two savegame slots.
  control->GetSceneControl()->ChangeScene(world.hall, TSceneChange::None);
  TGScene* scene = control->GetCurrentScene();
  ASSERT_NE(scene, nullptr);
  // Selecting an index and asking for its savegame with true gives the scene the two slots that
  // savegamesCount reports below.
  for (int index : {0, 1}) {
    scene->SetSelectedSavegame(index);
    ASSERT_NE(scene->GetSelectedSavegame(true), nullptr);
  }
  // Back to no selection, so that the 99 read later can only come from the script.
  scene->SetSelectedSavegame(-1);
  // Number fields take numbers only, and only whole ones: the string "2" is ignored although Lua
  // could convert it, 7.0 is stored as 7, and 2.5 leaves that 7 in place. No range is checked
  // either: 99 is kept as the selected savegame although there are two slots.
  Expect(R"(
    assert(system.dialogActiveOption == -1)
    system.dialogActiveOption = "2"
    assert(system.dialogActiveOption == -1)
    system.dialogActiveOption = 3
    system.dialogScrollPosition = 7.0
    system.selectedSavegame = 99
    system.dialogScrollPosition = 2.5
    assert(system.dialogActiveOption == 3 and system.dialogScrollPosition == 7)
    assert(system.selectedSavegame == 99 and system.savegamesCount == 2 and system.savegamesScrollPos == 0)
    assert(system.isVideoPlaying == false)
  )");
  EXPECT_EQ(scene->GetSelectedSavegameIndex(), 99);
  EXPECT_EQ(control->Texts().GetDialogBox().GetActiveOption(), 3);
  EXPECT_EQ(control->Texts().GetDialogBox().GetScrollPosition(), 7);
}

// Without a game control serving the scripts every field gives its empty
// value and nothing is stored.
TEST_F(SystemTable, WithoutGameControlFieldsAreEmpty) {
  TCorObjRef cursor = game.CreateObject(T::Cursors, game.GetGameObjectRef(), F::GameCursors, false);
  SetLuaGlobalObject("arrow", cursor);
  // Only the control goes; the game and the Lua state stay, so the global arrow still names a real
  // cursor. That system.cursor then reads as emptyObject is therefore due to the absent control,
  // not to a dead object.
  DeleteControl();
  // select('#', ...) counts returned values, so controllerGuid must return nothing at all here,
  // which differs from returning nil. The calls at the end only have to get through without an
  // error.
  Expect(R"(
    system.dialogActiveOption = 3
    system.dialogScrollPosition = 7
    system.selectedSavegame = 2
    system.cursor = arrow
    assert(system.dialogActiveOption == -1 and system.dialogScrollPosition == 0)
    assert(system.selectedSavegame == -1 and system.savegamesCount == 0 and system.savegamesScrollPos == 0)
    assert(system.isVideoPlaying == false and system.cursor == emptyObject)
    assert(system.controllerCount() == 0 and select('#', system.controllerGuid(0)) == 0)
    system.pauseCurrentActions(); system.resumeAllAnimations(); system.skipText(); system.skipCutscene()
    system.skipVideo(); system.pauseVideo(); system.resumeVideo(); system.dialogSelect(); system.showComment()
  )");
}

TEST_F(SystemTable, CursorTakesGameObjectsOnly) {
  TCorObjRef cursor = game.CreateObject(T::Cursors, game.GetGameObjectRef(), F::GameCursors, false);
  control->GetCursorControl()->AddCursor(cursor);
  SetLuaGlobalObject("arrow", cursor);
  PushSpriteValue(L, TSprite(u"a.png"));
  lua_setglobal(L, "sprite");
  Expect("assert(system.cursor == emptyObject); system.cursor = arrow; assert(system.cursor == arrow)");
  EXPECT_TRUE(control->GetCursorControl()->GetCurrentCursorRef().Equals(cursor));
  ExpectError("system.cursor = sprite", "Corvantine.TCorvantineObject expected");
  // The value is checked before the name: a sprite raises the type error even for a field that
  // does not exist, while a plain number written to an unknown name passes silently.
  ExpectError("system.anything = sprite", "Corvantine.TCorvantineObject expected");
}

TEST_F(SystemTable, ScreenAndStatisticsFields) {
  ResetFrameTimeStatistics();
  // The last step gives lastFrameTime: 1549 - 1249 = 300. The mean needs more than 500 ms, which
  // only the fifth update reaches: 549 ms over 5 updates is 109.8, and the script sees the whole
  // number 109.
  for (uint64_t t : {1000u, 1016u, 1049u, 1249u, 1549u}) UpdateFrameTimeStatistics(t);
  // Memory figures reach Lua as whole MiB: the base estimate of 18294400 bytes checked in
  // VideoMemoryEstimate is about 17.4 MiB, which fits the 17 here.
  Expect(R"(
    local s, w = system.screenResolution, system.windowResolution
    assert(s.x == 0 and s.y == 0 and w.x == 0 and w.y == 0)
    assert(system.lastFrameTime == 300 and system.frameTime == 109)
    assert(math.type(system.vramUsed) == "integer" and system.vramUsed == 17)
    assert(math.type(system.memoryUsed) == "integer" and system.memoryUsed > 0)
    assert(system.cacheContents == "")
  )");
  ResetFrameTimeStatistics();
}

TEST(FrameStatistics, MeanOverWindowsAboveHalfASecond) {
  ResetFrameTimeStatistics();
  UpdateFrameTimeStatistics(5000);
  // The first update has no earlier time to subtract, so it counts as a frame of 0 ms and not of
  // 5000.
  EXPECT_EQ(GetLastFrameTime(), 0);
  // Twenty-five steps of 20 ms end at 5500, exactly 500 ms after the first update, to hit the edge
  // of the window.
  for (int i = 1; i <= 25; ++i) UpdateFrameTimeStatistics(5000 + 20 * (uint64_t)i);
  EXPECT_EQ(GetLastFrameTime(), 20);
  // 500 ms is not above the window: no mean yet.
  EXPECT_FLOAT_EQ(GetMeanFrameTime(), 0.0f);
  // Ten more milliseconds make 510 and close the window. The divisor is the number of updates, 1 +
  // 25 + 1 = 27, not the 26 intervals between them, so the mean is about 18.9 and not 19.6.
  UpdateFrameTimeStatistics(5000 + 20 * 25 + 10);
  EXPECT_FLOAT_EQ(GetMeanFrameTime(), 510.0f / 27.0f);
  ResetFrameTimeStatistics();
}

TEST(FrameStatistics, VideoMemoryEstimate) {
  EXPECT_EQ(EstimateVideoMemoryUsed({}), 18294400);
  // The fractional width goes into the product unrounded: 10.5 * 2 * 3 = 63, where a width cut to
  // 10 would give 60. The fixed 256 bytes appear twice in the sum although the list has three
  // entries.
  EXPECT_EQ(EstimateVideoMemoryUsed({{1024, 1024, 4}, {0, 512, 4}, {10.5f, 2, 3}}),
            18294400 + 1024 * 1024 * 4 + 256 + 63 + 256);
  EXPECT_GT(GetProcessPrivateBytes(), 1 << 20);
}

// Serves a fixed list in place of the real displays. A mode of zero width stands for one that
// cannot be read: GetMode fills it in but returns false. The index is not checked, so it must stay
// below GetModeCount.
class TFixedDisplayModes : public TDisplayModeSource {
 public:
  std::vector<SDL_DisplayMode> modes;
  int GetModeCount() override { return (int)modes.size(); }
  bool GetMode(int index, SDL_DisplayMode& mode) override {
    mode = modes[(size_t)index];
    return mode.w > 0;
  }
};

TEST_F(SystemTable, DisplayModesOnceForEachSize) {
  TFixedDisplayModes source;
  // Repeats that follow a size directly give no new entry, whatever their format or refresh rate,
  // and the unreadable 0x0 mode gives none. The list is not unique as a whole, though: 1920x1080
  // comes back at the end because 1280x720 was listed in between.
  source.modes = {
      {SDL_PIXELFORMAT_XRGB8888, 1920, 1080, 60, nullptr}, {SDL_PIXELFORMAT_RGB565, 1920, 1080, 60, nullptr},
      {SDL_PIXELFORMAT_ARGB8888, 1920, 1080, 50, nullptr}, {SDL_PIXELFORMAT_RGB565, 1280, 720, 60, nullptr},
      {SDL_PIXELFORMAT_BGRA8888, 0, 0, 60, nullptr},        {SDL_PIXELFORMAT_RGBA8888, 1280, 720, 60, nullptr},
      {SDL_PIXELFORMAT_XBGR8888, 1920, 1080, 30, nullptr},
  };
  SetDisplayModeSource(&source);
  Expect(R"(
    local modes = system.getDisplayModes()
    assert(#modes == 3, #modes)
    assert(modes[1] == "1920x1080" and modes[2] == "1280x720" and modes[3] == "1920x1080")
  )");
  // The source is a local of this test, so the pointer to it must not stay installed after the
  // test returns.
  SetDisplayModeSource(nullptr);
}

// Two SDL virtual game controllers opened by the game control.
class SystemTableControllers : public SystemTable {
 protected:
  // SDL's controller subsystem is started once for the whole suite, before the first fixture is
  // built, and ends after the last one is destroyed.
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
  static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
  ~SystemTableControllers() override {
    // Closing must come before detaching, while the devices still exist. The base destructor calls
    // DeleteControl again, which then finds no control and does nothing.
    DeleteControl();  // closes the controllers
    for (int device : m_virtual) SDL_JoystickDetachVirtual(device);
  }
  // Attaches and opens a virtual controller; its instance id.
  int Open() {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    // A failed attach is only recorded, since a gtest ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_GE(device, 0) << SDL_GetError();
    // Newest first, because SDL detaches by device index and the indexes above a removed device
    // move down. With devices 0 and 1, detaching 0 first would turn the other into 0 and leave the
    // stored 1 pointing at nothing.
    m_virtual.insert(m_virtual.begin(), device);
    return control->GetGameController()->AddController(device);
  }
  // Device indexes, not the instance ids that Open returns.
  std::vector<int> m_virtual;
};

TEST_F(SystemTableControllers, ControllersByInstanceId) {
  // Must run before the first Open, while index 0 has no virtual controller yet; a real controller
  // plugged into the machine would take that index.
  Expect("assert(system.joystickIsController(0) == false)");
  const int first = Open();
  const int second = Open();
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  SDL_GameController* pad = SDL_GameControllerFromInstanceID(second);
  ASSERT_NE(pad, nullptr);
  // A GUID text is 32 hex digits, and the last char is for the terminating zero.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(pad)), guid, sizeof guid);
  const char* joystickName = SDL_JoystickName(SDL_GameControllerGetJoystick(pad));
  const char* controllerName = SDL_GameControllerName(pad);
  lua_pushinteger(L, second);
  lua_setglobal(L, "second");
  lua_pushstring(L, guid);
  lua_setglobal(L, "guid");
  // SDL may have no name for a device. The script then expects an empty string and not nil, which
  // is what a null pointer would become in Lua.
  lua_pushstring(L, joystickName != nullptr ? joystickName : "");
  lua_setglobal(L, "joystickName");
  lua_pushstring(L, controllerName != nullptr ? controllerName : "");
  lua_setglobal(L, "controllerName");
  // controllerCount is one more than the highest open instance id, not the number of open
  // controllers, so a script can loop over ids from 0 and skip those that return no GUID. With ids
  // 4 and 5 open it would be 6.
  Expect(R"(
    assert(system.controllerCount() == second + 1)
    assert(system.controllerGuid(second) == guid and #guid == 32)
    assert(select('#', system.controllerGuid(second + 1)) == 0)
    local joystick, controller = system.controllerName(second)
    assert(joystick == joystickName and controller == controllerName)
    assert(math.type(system.joystickCount()) == "integer")
  )");
  ExpectError("system.controllerGuid('x')", "number expected");
  control->GetGameController()->CloseController(first);
  control->GetGameController()->CloseController(second);
  Expect("assert(system.controllerCount() == 0)");
}

TEST_F(SystemTable, PausingAndSkippingReachTheGameAndTheSound) {
  TGAction* action = AddRunningAction(world.AddAction("Wait", 0));
  ASSERT_NE(action, nullptr);
  TGAnimation* animation = RunningAnimation();
  ASSERT_NE(animation, nullptr);
  std::vector<std::string> gameCalls;
  // Notes the pause state of both the action and the animation after each call, so the expected
  // list also shows that pausing one kind leaves the other running.
  auto record = [&](const char* what) {
    gameCalls.push_back(std::string(what) + (action->IsPaused() ? " paused" : " running") +
                        (animation->IsPaused() ? ", animation paused" : ""));
  };
  Expect("system.pauseCurrentActions()");
  record("actions");
  Expect("system.resumeAllActions()");
  record("actions");
  Expect("system.pauseCurrentAnimations()");
  record("animations");
  Expect("system.resumeAllAnimations()");
  record("animations");
  const std::vector<std::string> expected = {"actions paused", "actions running",
                                             "animations running, animation paused", "animations running"};
  EXPECT_EQ(gameCalls, expected);
  // Declared outside the block so that it outlives its installation and its list can still be read
  // afterwards.
  TPauseRecordingSound sound;
  {
    const TScopedHooks installed(&SetSoundInterface, &sound);
    Expect(R"(
      system.pauseCurrentActions(); system.resumeAllActions()
      system.pauseCurrentAnimations(); system.resumeAllAnimations()
      system.skipText(); system.skipCutscene(); system.skipVideo(); system.pauseVideo(); system.resumeVideo()
      system.dialogSelect()
      system.pauseBackgroundMusic(); system.resumeBackgroundMusic()
      system.pauseAllSounds(); system.resumeAllSounds()
      system.pauseAudio(); system.resumeAudio(); system.pauseAudiobusses(); system.resumeAudiobusses()
      system.setPaused(12, true); system.setPaused(12)
    )");
  }
  // Nothing shows, so skipping and the movie calls change nothing.
  EXPECT_FALSE(control->FullScreenMovie().IsMoviePlaying());
  EXPECT_EQ(control->Texts().GetDialogBox().GetActiveOption(), -1);
  // The calls in script order. Background music is kind 0; pausing all sounds goes kind by kind
  // through 1, 2, 3 and 5 and leaves out 4, whereas pauseAudio is a single call for everything.
  // The actions, animations, texts and movies add no sound calls. setPaused(12) without a second
  // argument resumes, so a missing flag counts as false.
  const std::vector<std::string> soundCalls = {
      "pause kind 0 true",  "resume kind 0 true", "pause kind 1 true",  "pause kind 2 true",  "pause kind 3 true",
      "pause kind 5 true",  "resume kind 1 true", "resume kind 2 true", "resume kind 3 true", "resume kind 5 true",
      "pause all true",     "resume all true",    "pause buses true",   "resume buses true",  "pause 12 true",
      "resume 12 true"};
  EXPECT_EQ(sound.calls, soundCalls);
}

TEST_F(SystemTable, SetPausedByTarget) {
  TGAction* runningAction = AddRunningAction(world.AddAction("Wait", 0));
  ASSERT_NE(runningAction, nullptr);
  TGAnimation* runningAnimation = RunningAnimation();
  ASSERT_NE(runningAnimation, nullptr);
  // Paused beforehand, so that setPaused(animation, false) has something to undo.
  runningAnimation->SetPaused(true);
  const TCorObjRef action = runningAction->GetActiveObject();
  const TCorObjRef animation = runningAnimation->GetActiveCopy();
  ASSERT_FALSE(action.IsEmpty());
  ASSERT_FALSE(animation.IsEmpty());
  // A scene object is a valid game object but neither a running action nor a running animation,
  // which leads to the "can't use object" message instead of an error.
  TCorObjRef door = game.CreateObject(T::Objects, Scene("Hall"), F::SceneObjects, false);
  SetLuaGlobalObject("action", action);
  SetLuaGlobalObject("animation", animation);
  SetLuaGlobalObject("door", door);
  TLogCapture log;
  Expect("system.setPaused(action, true); system.setPaused(animation, false); system.setPaused(door, true)");
  // The string '3' is not converted to a sound id. It and nil are both logged as an unknown type,
  // which makes the two lines counted below.
  Expect("system.setPaused('3', true); system.setPaused(nil)");
  EXPECT_TRUE(runningAction->IsPaused());
  EXPECT_FALSE(runningAnimation->IsPaused());
  int cantUse = 0;
  int unknown = 0;
  for (const std::string& line : log.Lines()) {
    // The comparison adds 1 for a line that contains the text, so these are numbers of log lines,
    // not of occurrences.
    cantUse += line.find("setPaused: can't use object") != std::string::npos;
    unknown += line.find("setPaused: unknown type") != std::string::npos;
  }
  EXPECT_EQ(cantUse, 1) << log.Text();
  EXPECT_EQ(unknown, 2) << log.Text();
}

// An animation pauses by its running row, not by its data row; all of them
// resume together.
TEST_F(SystemTable, AnAnimationPausesByItsRunningRow) {
  TGAnimation* running = RunningAnimation();
  ASSERT_NE(running, nullptr);
  SetLuaGlobalObject("data", running->GetDataObject());
  SetLuaGlobalObject("row", running->GetActiveCopy());
  TLogCapture log;
  Expect("system.setPaused(data, true)");
  EXPECT_FALSE(running->IsPaused());
  Expect("system.setPaused(row, true)");
  EXPECT_TRUE(running->IsPaused());
  Expect("system.resumeAllAnimations()");
  EXPECT_FALSE(running->IsPaused());
}

TEST_F(SystemTable, ActionPartHooks) {
  // A later name for the same id replaces the earlier one, and an empty name registers nothing.
  // The id is kept as an unsigned 32-bit number, so -1 is found again under 0xFFFFFFFF.
  Expect(R"(
    system.registerActionPartHook(77, "")
    system.registerActionPartHook(77, "first")
    system.registerActionPartHook(77, "second")
    system.registerActionPartHook(-1, "minus")
  )");
  ASSERT_NE(FindLuaActionPartHook(77), nullptr);
  EXPECT_EQ(*FindLuaActionPartHook(77), "second");
  ASSERT_NE(FindLuaActionPartHook(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(*FindLuaActionPartHook(0xFFFFFFFFu), "minus");
  const int count = GetLuaActionPartHookMap().Count();
  // An empty name removes an existing hook and adds no entry for an unknown id: 77 goes, 78 never
  // appears, and the count falls by exactly one.
  Expect("system.registerActionPartHook(77, ''); system.registerActionPartHook(78, '')");
  EXPECT_EQ(FindLuaActionPartHook(77), nullptr);
  EXPECT_EQ(GetLuaActionPartHookMap().Count(), count - 1);
  // The map is shared by the process, so the last hook made here is taken out again.
  Expect("system.registerActionPartHook(-1, '')");
  ExpectError("system.registerActionPartHook('x', 'f')", "number expected");
  ExpectError("system.registerActionPartHook(5)", "string expected");
}

TEST_F(SystemTable, ReadFileWholeAndBinarySafe) {
  TTempFolder folder;
  // The length of 5 is given explicitly, because a string built from the bare literal would end at
  // the zero byte after "a".
  ASSERT_TRUE(folder.WriteFile("data/blob.bin", std::string("a\0b\nc", 5)));
  const std::string path = WStringToUtf8(folder.Engine("data/blob.bin"));
  lua_pushstring(L, path.c_str());
  lua_setglobal(L, "blobPath");
  lua_pushstring(L, folder.Native("data/blob.bin").c_str());
  lua_setglobal(L, "slashPath");
  TLogCapture log;
  // The file comes back byte for byte, with its zero and its newline, both by plain path and
  // behind the "corpath:" prefix. A missing file gives no return value at all, so a script that
  // stores the result gets nil.
  Expect(R"(
    assert(system.readFile(blobPath) == "a\0b\nc")
    assert(system.readFile("corpath:" .. slashPath) == "a\0b\nc")
    assert(select('#', system.readFile(slashPath .. ".missing")) == 0)
  )");
  ExpectError("system.readFile()", "string expected");
}

TEST_F(SystemTable, ConditionsAndComments) {
  TCorObjRef yes = game.CreateObject(T::Conditions, TCorObjRef(), -1, true);
  yes.SetBool(F::ConditionValue, true);
  // Its value is never set, so this condition also covers the reading of an unset one as false.
  TCorObjRef no = game.CreateObject(T::Conditions, TCorObjRef(), -1, true);
  TCorObjRef character = game.CreateObject(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, false);
  SetLuaGlobalObject("yes", yes);
  SetLuaGlobalObject("no", no);
  SetLuaGlobalObject("hero", character);
  PushSpriteValue(L, TSprite(u"a.png"));
  lua_setglobal(L, "sprite");
  // Arguments of the wrong kind are tolerated: a sprite or a number counts as an unmet condition,
  // and showComment accepts a sprite or nothing without an error.
  Expect(R"(
    assert(system.getCondition(yes) == true and system.getCondition(no) == false)
    assert(system.getCondition(sprite) == false and system.getCondition(1) == false)
    system.showComment(hero); system.showComment(sprite); system.showComment()
  )");
  // The characters have no comments: nobody speaks.
  EXPECT_EQ(control->Texts().GetModalText(), nullptr);
}

TEST_F(SystemTable, SystemInfoDescribesTheMachine) {
  // cpuModel may be nil because not all machines name their processor model; when it is there,
  // cpuFreq must come with it as an integer.
  Expect(R"(
    local info = system.systemInfo()
    assert(type(info.os) == "string" and #info.os > 0)
    assert(info.gpu == "" and info.cpuCores >= 1)
    assert(info.ram > 0 and info.ramFree > 0 and info.ramFree <= info.ram)
    assert(info.pagefile >= 0 and info.pagefileFree <= info.pagefile)
    assert(info.cpuModel == nil or (type(info.cpuModel) == "string" and math.type(info.cpuFreq) == "integer"))
  )");
}

TEST(MachineInfo, ProcessorAndMemoryTexts) {
  // Two processors with different names show that the first model name wins, and the blanks around
  // it show that it is trimmed.
  const std::string cpuinfo =
      "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t:  Intel(R) Xeon(R) CPU @ 2.20GHz \n"
      "cpu MHz\t\t: 2199.998\n\nprocessor\t: 1\nmodel name\t: Other\n";
  struct TCase {
    const char* maxFreq;
    int64_t mhz;
  } cases[] = {{"3500000\n", 3500}, {"", 2199}};
  for (const TCase& c : cases) {
    TMachineInfo info;
    ParseCpuInfo(cpuinfo, c.maxFreq, info);
    EXPECT_TRUE(info.hasCpu);
    EXPECT_EQ(info.cpuModel, "Intel(R) Xeon(R) CPU @ 2.20GHz");
    EXPECT_EQ(info.cpuFreqMHz, c.mhz);
  }
  TMachineInfo none;
  // There is no "model name" line, as on many ARM machines, so no processor is reported.
  ParseCpuInfo("processor\t: 0\nFeatures\t: fp asimd\n", "", none);
  EXPECT_FALSE(none.hasCpu);

  TMachineInfo memory;
  // The figures are kB divided by 1024: 16384000 gives 16000 MiB. Free memory comes from
  // MemAvailable, 8192000 / 1024 = 8000, and not from the much smaller MemFree. The free page file
  // is CommitLimit less Committed_AS, which would be negative here and is held at 0.
  ParseMemInfo("MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    8192000 kB\n"
               "CommitLimit:    20480000 kB\nCommitted_AS:   25000000 kB\n",
               memory);
  EXPECT_EQ(memory.ramMiB, 16000);
  EXPECT_EQ(memory.ramFreeMiB, 8000);
  EXPECT_EQ(memory.pagefileMiB, 20000);
  EXPECT_EQ(memory.pagefileFreeMiB, 0);  // overcommitted: nothing left
}

TEST_F(SystemTable, TracebackOfTheEngineState) {
  // The lambda captures nothing, so it converts to a plain Lua C function. Lua copies the string
  // during the push, before the temporary std::string is destroyed.
  lua_pushcfunction(L, [](lua_State* state) {
    lua_pushstring(state, GetLuaTraceback().c_str());
    return 1;
  });
  lua_setglobal(L, "traceback");
  Expect(R"(
    local function inner() return traceback() end
    local text = inner()
    assert(text:find("^stack traceback:") and text:find("inner"), text)
  )");
  // Building the traceback must leave nothing behind on the engine's Lua stack.
  EXPECT_EQ(lua_gettop(L), 0);
  // Without debug.traceback there is nothing to tell.
  Expect("debug = nil");
  // Without an argument the engine's own state is used, whose debug table is now gone; a null
  // state gives the same empty text and not a crash.
  EXPECT_EQ(GetLuaTraceback(), "");
  EXPECT_EQ(GetLuaTraceback(nullptr), "");
}

}  // namespace
}  // namespace lua_test
