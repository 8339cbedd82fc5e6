// Tests of the system table: its fields and functions on recording hooks,
// the pause switches, display modes, controllers, action-part hooks, files,
// the machine description and the frame figures.
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "devtools/profiler/FrameStatistics.h"
#include "lua/api/ActionPartHookMap.h"
#include "lua/api/LuaSystemTable.h"
#include "lua/api/SystemFlags.h"
#include "lua/api/platform/MachineInfo.h"
#include "lua/objects/LuaSpriteValue.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"

namespace lua_test {
namespace {

class SystemTable : public TSystemLuaTest {};

TEST_F(SystemTable, VersionFunctionsAndUnknownNames) {
  Expect(R"(
    assert(system.version == "5.2" and system.build == 1234)
    assert(type(system.__gc) == "function" and type(system.pauseAudio) == "function")
    assert(type(system.__index) == "function" and system.foo == nil and system[1] == nil)
    system.foo = 1
    assert(system.foo == nil and rawget(system, "foo") == nil)
    assert(getmetatable(system) == debug.getregistry()["Corvantine.TSystem"])
  )");
  EXPECT_EQ(GetSystemFunctionDirectory().Count(), 33);
}

TEST_F(SystemTable, PauseSwitchesAreWrittenNotRead) {
  TCorObjRef scene = Scene("Hall");
  TCorObjRef door = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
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
  Expect("system.pauseEngineUpdate = true; system.pauseMainLoops = 1");
  EXPECT_TRUE(g_pauseEngineUpdate);
  EXPECT_TRUE(g_pauseMainLoops);  // a number is no boolean
  g_pauseEngineUpdate = false;
  g_pauseMainLoops = false;
  g_pauseOnFocusLost = true;
  SetMoviePauseAllowed(true);
}

TEST_F(SystemTable, NumberFieldsAndWrongValueTypes) {
  hooks.savegameCount = 2;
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
  EXPECT_EQ(hooks.selectedSavegame, 99);
}

TEST_F(SystemTable, CursorTakesGameObjectsOnly) {
  TCorObjRef cursor = game.CreateObject(T::Cursors, game.GetGameObjectRef(), F::GameCursors, false);
  SetLuaGlobalObject("arrow", cursor);
  PushSpriteValue(L, TSprite(u"a.png"));
  lua_setglobal(L, "sprite");
  Expect("assert(system.cursor == emptyObject); system.cursor = arrow; assert(system.cursor == arrow)");
  EXPECT_TRUE(hooks.cursor.Equals(cursor));
  ExpectError("system.cursor = sprite", "Corvantine.TCorvantineObject expected");
  ExpectError("system.anything = sprite", "Corvantine.TCorvantineObject expected");
}

TEST_F(SystemTable, ScreenAndStatisticsFields) {
  ResetFrameTimeStatistics();
  for (uint64_t t : {1000u, 1016u, 1049u, 1249u, 1549u}) UpdateFrameTimeStatistics(t);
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
  EXPECT_EQ(GetLastFrameTime(), 0);
  for (int i = 1; i <= 25; ++i) UpdateFrameTimeStatistics(5000 + 20 * (uint64_t)i);
  EXPECT_EQ(GetLastFrameTime(), 20);
  // 500 ms is not above the window: no mean yet.
  EXPECT_FLOAT_EQ(GetMeanFrameTime(), 0.0f);
  UpdateFrameTimeStatistics(5000 + 20 * 25 + 10);
  EXPECT_FLOAT_EQ(GetMeanFrameTime(), 510.0f / 27.0f);
  ResetFrameTimeStatistics();
}

TEST(FrameStatistics, VideoMemoryEstimate) {
  EXPECT_EQ(EstimateVideoMemoryUsed({}), 18294400);
  EXPECT_EQ(EstimateVideoMemoryUsed({{1024, 1024, 4}, {0, 512, 4}, {10.5f, 2, 3}}),
            18294400 + 1024 * 1024 * 4 + 256 + 63 + 256);
  EXPECT_GT(GetProcessPrivateBytes(), 1 << 20);
}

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
  SetDisplayModeSource(nullptr);
}

TEST_F(SystemTable, ControllersByInstanceId) {
  hooks.controllers = {{0, "030000005e0400008e02000014010000", "Pad", "Xbox Controller"},
                       {3, "03000000de2800000112000011010000", "", "Steam Controller"}};
  Expect(R"(
    assert(system.controllerCount() == 4)
    assert(system.controllerGuid(3) == "03000000de2800000112000011010000")
    assert(select('#', system.controllerGuid(1)) == 0)
    local joystick, controller = system.controllerName(3)
    assert(joystick == "" and controller == "Steam Controller")
    assert(math.type(system.joystickCount()) == "integer")
    assert(system.joystickIsController(0) == false)
  )");
  ExpectError("system.controllerGuid('x')", "number expected");
  hooks.controllers.clear();
  Expect("assert(system.controllerCount() == 0)");
}

TEST_F(SystemTable, PausingAndSkippingReachTheGameAndTheSound) {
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
  const std::vector<std::string> gameCalls = {
      "actions paused", "actions resumed", "animations paused", "animations resumed", "skip text", "skip cutscene",
      "skip movie",     "pause movie",     "resume movie",      "dialog select"};
  EXPECT_EQ(hooks.calls, gameCalls);
  const std::vector<std::string> soundCalls = {
      "pause kind 0 true",  "resume kind 0 true", "pause kind 1 true",  "pause kind 2 true",  "pause kind 3 true",
      "pause kind 5 true",  "resume kind 1 true", "resume kind 2 true", "resume kind 3 true", "resume kind 5 true",
      "pause all true",     "resume all true",    "pause buses true",   "resume buses true",  "pause 12 true",
      "resume 12 true"};
  EXPECT_EQ(sound.calls, soundCalls);
}

TEST_F(SystemTable, SetPausedByTarget) {
  TCorObjRef action = game.CreateActiveObject(T::ActiveActions, TCorObjRef());
  TCorObjRef animation = game.CreateActiveObject(T::ActiveAnimations, TCorObjRef());
  TCorObjRef door = game.CreateObject(T::Objects, Scene("Hall"), F::SceneObjects, false);
  SetLuaGlobalObject("action", action);
  SetLuaGlobalObject("animation", animation);
  SetLuaGlobalObject("door", door);
  TLogCapture log;
  Expect("system.setPaused(action, true); system.setPaused(animation, false); system.setPaused(door, true)");
  Expect("system.setPaused('3', true); system.setPaused(nil)");
  const std::vector<std::string> calls = {"action " + std::to_string(action.GetKey().objectId) + " paused",
                                          "animation " + std::to_string(animation.GetKey().objectId) + " resumed"};
  EXPECT_EQ(hooks.calls, calls);
  int cantUse = 0;
  int unknown = 0;
  for (const std::string& line : log.Lines()) {
    cantUse += line.find("setPaused: can't use object") != std::string::npos;
    unknown += line.find("setPaused: unknown type") != std::string::npos;
  }
  EXPECT_EQ(cantUse, 1) << log.Text();
  EXPECT_EQ(unknown, 2) << log.Text();
}

TEST_F(SystemTable, ActionPartHooks) {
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
  Expect("system.registerActionPartHook(77, ''); system.registerActionPartHook(78, '')");
  EXPECT_EQ(FindLuaActionPartHook(77), nullptr);
  EXPECT_EQ(GetLuaActionPartHookMap().Count(), count - 1);
  Expect("system.registerActionPartHook(-1, '')");
  ExpectError("system.registerActionPartHook('x', 'f')", "number expected");
  ExpectError("system.registerActionPartHook(5)", "string expected");
}

TEST_F(SystemTable, ReadFileWholeAndBinarySafe) {
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("data/blob.bin", std::string("a\0b\nc", 5)));
  const std::string path = WStringToUtf8(folder.Engine("data/blob.bin"));
  lua_pushstring(L, path.c_str());
  lua_setglobal(L, "blobPath");
  lua_pushstring(L, folder.Native("data/blob.bin").c_str());
  lua_setglobal(L, "slashPath");
  TLogCapture log;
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
  TCorObjRef no = game.CreateObject(T::Conditions, TCorObjRef(), -1, true);
  TCorObjRef character = game.CreateObject(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, false);
  SetLuaGlobalObject("yes", yes);
  SetLuaGlobalObject("no", no);
  SetLuaGlobalObject("hero", character);
  PushSpriteValue(L, TSprite(u"a.png"));
  lua_setglobal(L, "sprite");
  Expect(R"(
    assert(system.getCondition(yes) == true and system.getCondition(no) == false)
    assert(system.getCondition(sprite) == false and system.getCondition(1) == false)
    system.showComment(hero); system.showComment(sprite); system.showComment()
  )");
  const std::string hero = std::to_string(character.GetKey().objectId);
  const std::vector<std::string> calls = {"comment " + hero + " -1", "comment -1 -1", "comment -1 -1"};
  EXPECT_EQ(hooks.calls, calls);
}

TEST_F(SystemTable, SystemInfoDescribesTheMachine) {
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
  ParseCpuInfo("processor\t: 0\nFeatures\t: fp asimd\n", "", none);
  EXPECT_FALSE(none.hasCpu);

  TMachineInfo memory;
  ParseMemInfo("MemTotal:       16384000 kB\nMemFree:  100 kB\nMemAvailable:    8192000 kB\n"
               "CommitLimit:    20480000 kB\nCommitted_AS:   25000000 kB\n",
               memory);
  EXPECT_EQ(memory.ramMiB, 16000);
  EXPECT_EQ(memory.ramFreeMiB, 8000);
  EXPECT_EQ(memory.pagefileMiB, 20000);
  EXPECT_EQ(memory.pagefileFreeMiB, 0);  // overcommitted: nothing left
}

TEST_F(SystemTable, TracebackOfTheEngineState) {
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
  EXPECT_EQ(lua_gettop(L), 0);
  // Without debug.traceback there is nothing to tell.
  Expect("debug = nil");
  EXPECT_EQ(GetLuaTraceback(), "");
  EXPECT_EQ(GetLuaTraceback(nullptr), "");
}

}  // namespace
}  // namespace lua_test
