// The main-loop pass: mouse buttons and the wheel as the kinds the dispatch
// gets, the mouse scaled into the game picture, the focus pausing the game,
// keys (Alt+Return), controllers, the frame pacing (the game's limit, the
// display's refresh where the swap does not wait) and the hidden window.
#include "entry/MainLoop.h"
#include "game/InputRouter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "game/FrameTestSupport.h"
#include "game/GameControl.h"
#include "game/GameControlTestSupport.h"
#include "game/PlayerState.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "lua/api/SystemFlags.h"
#include "render/TRenderer.h"
#include "runtime/TGameController.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScopedHooks.h"
#include "support/TempFolder.h"
#include "support/TestGame.h"

using namespace frame_test;
namespace F = SchemaId;

namespace {

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    StartMainLoop();
    g_holdTime = 1000;
    g_viewport = TRect(0, 0, 640, 480);
    g_gameSize[0] = 640;
    g_gameSize[1] = 480;
    g_mousePos = TPoint(10, 20);
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    g_pauseOnFocusLost = true;
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    g_running = false;
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    g_pauseOnFocusLost = true;
    g_holdTime = 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // One pass; the kinds it dispatched besides the move.
  std::vector<TMouseKind> Pass() {
    receiver.mouse.clear();
    RunMainLoopIteration();
    return receiver.Kinds();
  }

  TScopedClock time;
  TRecordingReceiver receiver;
};

using Kinds = std::vector<TMouseKind>;

TEST_F(MainLoopTest, LeftClicksBecomeSingleOrDoubleClicks) {
  struct TCase {
    const char* name;
    int gapMs;
    Uint8 secondClicks;
    TMouseKind secondKind;
  };
  const TCase cases[] = {
      {"a quick second click", 100, 2, TMouseKind::LeftButtonDoubleClick},
      {"a quick second click SDL counts as one", 100, 1, TMouseKind::LeftButtonDoubleClick},
      {"450 ms later, one click", 450, 1, TMouseKind::LeftButtonUp},
      {"450 ms later, SDL's second click", 450, 2, TMouseKind::LeftButtonDoubleClick},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartMainLoop();
    // A press and a release in one pass: only the release's kind.
    PushButton(SDL_BUTTON_LEFT, true, 1);
    PushButton(SDL_BUTTON_LEFT, false, 1);
    EXPECT_EQ(Pass(), Kinds{TMouseKind::LeftButtonUp});
    time.Advance(c.gapMs);
    PushButton(SDL_BUTTON_LEFT, true, c.secondClicks);
    PushButton(SDL_BUTTON_LEFT, false, c.secondClicks);
    EXPECT_EQ(Pass(), Kinds{c.secondKind});
  }
}

TEST_F(MainLoopTest, AHeldLeftButtonGivesHoldingOnceAndHoldAtTheRelease) {
  PushButton(SDL_BUTTON_LEFT, true, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::LeftButtonDown});
  time.Advance(999);
  EXPECT_EQ(Pass(), Kinds{});
  time.Advance(1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::LeftButtonHolding});
  time.Advance(2000);
  EXPECT_EQ(Pass(), Kinds{}) << "once";
  PushButton(SDL_BUTTON_LEFT, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::LeftButtonHold});
  // A hold is no click: a quick click after it is a single one.
  PushButton(SDL_BUTTON_LEFT, true, 1);
  PushButton(SDL_BUTTON_LEFT, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::LeftButtonUp});
}

TEST_F(MainLoopTest, OtherButtonsCtrlTheWheelAndTouches) {
  PushButton(SDL_BUTTON_RIGHT, true, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonDown});
  PushButton(SDL_BUTTON_RIGHT, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonUp});
  PushButton(SDL_BUTTON_MIDDLE, true, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::MiddleButtonDown});
  PushButton(SDL_BUTTON_MIDDLE, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::MiddleButtonUp});
  PushButton(SDL_BUTTON_X1, true, 1);
  EXPECT_EQ(Pass(), Kinds{});

  // Ctrl turns the left button into the right one.
  SDL_SetModState(KMOD_LCTRL);
  PushButton(SDL_BUTTON_LEFT, true, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonDown});
  PushButton(SDL_BUTTON_LEFT, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonUp});
  SDL_SetModState(KMOD_NONE);

  PushWheel(2);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::WheelUp});
  PushWheel(-1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::WheelDown});
  PushWheel(0);
  EXPECT_EQ(Pass(), Kinds{});
  // The last button event of a pass wins.
  PushWheel(1);
  PushButton(SDL_BUTTON_RIGHT, true, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonDown});

  // Touches come as mouse events of the touch id: none counts.
  PushButton(SDL_BUTTON_LEFT, true, 1, SDL_TOUCH_MOUSEID);
  PushButton(SDL_BUTTON_LEFT, false, 1, SDL_TOUCH_MOUSEID);
  PushWheel(1, SDL_TOUCH_MOUSEID);
  EXPECT_EQ(Pass(), Kinds{});

  // Without the focus the wheel turns nothing.
  g_pauseOnFocusLost = true;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWheel(1);
  EXPECT_EQ(Pass(), Kinds{});
}

TEST_F(MainLoopTest, EveryPassDispatchesTheMouseFirst) {
  PushButton(SDL_BUTTON_RIGHT, true, 1);
  Pass();
  ASSERT_EQ(receiver.mouse.size(), 2u);
  EXPECT_EQ(receiver.mouse[0].kind, TMouseKind::Move);
  EXPECT_EQ(receiver.mouse[0].position, TPoint(10, 20));
  EXPECT_EQ(receiver.mouse[1].position, TPoint(10, 20));
  // The controllers' virtual mouse moves it, inside the game.
  g_virtualMouseDelta = TPoint(700, -5);
  Pass();
  EXPECT_EQ(g_mousePos, TPoint(640, 15));
  g_virtualMouseDelta = TPoint();
}

TEST(MousePosition, WindowPixelsBecomeGamePixelsInsideTheViewport) {
  struct TCase {
    TPoint window;
    TPoint game;
    bool warp;
    TPoint warpTo;
  };
  // A 1024 x 768 game letterboxed into 1920 x 1080.
  const TRect viewport(240, 0, 1440, 1080);
  const TPoint gameSize(1024, 768);
  const TCase cases[] = {
      {{1000, 540}, {540, 384}, false, {}},
      {{100, 540}, {0, 384}, true, {240, 540}},
      {{1800, 540}, {1023, 384}, true, {1679, 540}},
      {{1000, -3}, {540, 0}, true, {1000, 0}},
      {{1000, 1080}, {540, 767}, true, {1000, 1079}},
      {{240, 0}, {0, 0}, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window.x << "," << c.window.y);
    TPoint game;
    bool warp = false;
    TPoint warpTo;
    ASSERT_TRUE(WindowToGamePosition(c.window.x, c.window.y, viewport, gameSize, game, warp, warpTo));
    EXPECT_EQ(game, c.game);
    EXPECT_EQ(warp, c.warp);
    if (c.warp) {
      EXPECT_EQ(warpTo, c.warpTo);
    }
  }
  // A viewport without width or height scales nothing.
  for (const TRect& empty : {TRect(0, 0, 0, 480), TRect(0, 0, 640, 0)}) {
    TPoint game(7, 7);
    bool warp = true;
    TPoint warpTo;
    EXPECT_FALSE(WindowToGamePosition(10, 10, empty, gameSize, game, warp, warpTo));
    EXPECT_EQ(game, TPoint(7, 7));
    EXPECT_FALSE(warp);
  }
}

TEST_F(MainLoopTest, MotionMovesTheGameMouseUnlessTheViewportIsEmpty) {
  g_viewport = TRect(240, 0, 1440, 1080);
  g_gameSize[0] = 1024;
  g_gameSize[1] = 768;
  PushMotion(1000, 540);
  Pass();
  EXPECT_EQ(g_mousePos, TPoint(540, 384));
  EXPECT_EQ(receiver.mouse.at(0).position, TPoint(540, 384));
  g_viewport = TRect(0, 0, 0, 0);
  PushMotion(10, 10);
  Pass();
  EXPECT_EQ(g_mousePos, TPoint(540, 384));
}

TEST_F(MainLoopTest, KeysTextAndControllersReachTheKeyHandler) {
  PushKey(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT, true);
  PushKey(SDL_KEYUP, SDLK_a, KMOD_LSHIFT);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "\xC3\xA4", sizeof(text.text.text));
  SDL_PushEvent(&text);
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  added.cdevice.which = 2;
  SDL_PushEvent(&added);
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = 42;
  SDL_PushEvent(&removed);
  Pass();
  ASSERT_EQ(receiver.keys.size(), 5u);
  EXPECT_EQ(receiver.keys[0].kind, TKeyKind::KeyDown);
  EXPECT_EQ(receiver.keys[0].keyCode, SDLK_a);
  EXPECT_EQ(receiver.keys[0].modifiers, KMOD_LSHIFT);
  EXPECT_TRUE(receiver.keys[0].repeat);
  EXPECT_EQ(receiver.keys[1].kind, TKeyKind::KeyUp);
  EXPECT_FALSE(receiver.keys[1].repeat);
  EXPECT_EQ(receiver.keys[2].kind, TKeyKind::KeyTextInput);
  EXPECT_EQ(receiver.keys[2].text, u"\u00E4");
  EXPECT_EQ(receiver.addedDevices, std::vector<int>{2});
  EXPECT_EQ(receiver.keys[3].kind, TKeyKind::ControllerConnected);
  EXPECT_EQ(receiver.keys[3].modifiers, 42) << "the instance id of the opened controller";
  EXPECT_EQ(receiver.keys[4].kind, TKeyKind::ControllerDisconnected);
  EXPECT_EQ(receiver.keys[4].modifiers, 42);
  EXPECT_EQ(receiver.closed, std::vector<int>{42});
}

TEST_F(MainLoopTest, AltReturnTogglesFullScreenAndReachesTheKeyHandler) {
  SDL_Window* window = SDL_CreateWindow("corv-test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  g_window = window;
  TRendererOptions options;
  options.ownsDevice = false;
  options.windowSize = TPoint(64, 48);
  auto renderer = std::make_unique<TRenderer>(options);
  g_renderer = renderer.get();
  auto fullScreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; };
  EXPECT_FALSE(fullScreen());
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  Pass();
  EXPECT_TRUE(fullScreen());
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE);
  Pass();
  EXPECT_TRUE(fullScreen()) << "Return alone toggles nothing";
  PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT);
  Pass();
  EXPECT_FALSE(fullScreen());
  ASSERT_EQ(receiver.keys.size(), 3u);
  for (const TKeyCall& key : receiver.keys) {
    EXPECT_EQ(key.kind, TKeyKind::KeyDown);
    EXPECT_EQ(key.keyCode, SDLK_RETURN);
  }
  EXPECT_EQ(receiver.keys[0].modifiers, KMOD_LALT);
  g_renderer = nullptr;
  renderer.reset();
  g_window = nullptr;
  SDL_DestroyWindow(window);
}

// The focus with a game control: its sound and the pause flags. A quit
// writes the volumes into the per-user folder, here a temporary one.
class MainLoopFocusTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    TStandardPaths::ResetSettings();
    control = std::make_unique<TGameControl>();
    sound = new TPausingSound();
    control->AdoptSoundManager(sound);
  }
  void TearDown() override {
    std::unique_ptr<TCorvantineGame> registry = control->TakeGameRegistry();
    control.reset();
    registry.reset();
    MainLoopTest::TearDown();
    TStandardPaths::ResetSettings();
  }
  // The first config.ini below the per-user folder; empty when there is none.
  std::string ConfigIni() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Native("data"))) {
      if (entry.path().filename() == "config.ini") return ReadText(entry.path().string());
    }
    return std::string();
  }
  TTempFolder temp{"corv-mainloop"};
  TScopedEnv dataHome{"XDG_DATA_HOME", temp.Native("data")};
  std::unique_ptr<TGameControl> control;
  TPausingSound* sound = nullptr;  // the control's
};

TEST_F(MainLoopFocusTest, LosingTheFocusPausesTheGameAndRegainingResumesIt) {
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pass();
  EXPECT_FALSE(g_hasFocus);
  EXPECT_TRUE(g_pauseEngineUpdate);
  EXPECT_TRUE(g_pauseMainLoops);
  EXPECT_EQ(sound->Count("PauseAll"), 1);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pass();
  EXPECT_TRUE(g_hasFocus);
  EXPECT_FALSE(g_pauseEngineUpdate);
  EXPECT_FALSE(g_pauseMainLoops);
  EXPECT_EQ(sound->Count("ResumeAll"), 1);
}

TEST_F(MainLoopFocusTest, APauseOfTheGamesOwnOutlivesTheFocusLoss) {
  g_pauseEngineUpdate = true;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pass();
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pass();
  EXPECT_TRUE(g_pauseEngineUpdate);
  EXPECT_EQ(sound->Count("ResumeAll"), 1);
}

TEST_F(MainLoopFocusTest, WithoutPauseOnFocusLostNothingPauses) {
  g_pauseOnFocusLost = false;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Pass();
  EXPECT_TRUE(g_hasFocus);
  EXPECT_FALSE(g_pauseEngineUpdate);
  EXPECT_FALSE(g_pauseMainLoops);
  EXPECT_EQ(sound->Count("PauseAll"), 0);
  // A pause the script set meanwhile is the script's: regaining the focus
  // resumes the sound and keeps the pause.
  g_pauseEngineUpdate = true;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  Pass();
  EXPECT_TRUE(g_pauseEngineUpdate);
  EXPECT_EQ(sound->Count("ResumeAll"), 1);
}

TEST_F(MainLoopFocusTest, AFinishedSceneChangeDropsThePendingKind) {
  control->Input().DiscardPendingMouseInput();
  PushButton(SDL_BUTTON_RIGHT, true, 1);
  EXPECT_EQ(Pass(), Kinds{});
  EXPECT_EQ(receiver.mouse.size(), 1u) << "the move still goes";
  PushButton(SDL_BUTTON_RIGHT, false, 1);
  EXPECT_EQ(Pass(), Kinds{TMouseKind::RightButtonUp}) << "only once";
}

TEST_F(MainLoopFocusTest, EachPassServicesTheAudioBusesAfterTheFrame) {
  sound->calls.clear();
  Pass();
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"Update", "UpdateAudioBusses", "RetireFinishedBusPlayers"}));
}

TEST_F(MainLoopFocusTest, AQuitRequestEndsTheLoop) {
  control->RequestQuit();
  // The pass that ends the loop shuts the player down: it takes the game
  // control with it.
  TGameControl* owned = control.release();
  (void)owned;
  Pass();
  EXPECT_FALSE(g_running);
  EXPECT_EQ(g_gameControl, nullptr);
  control = std::make_unique<TGameControl>();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

// A closed window or a SIGTERM arrives as SDL's quit event: the pass ends
// the loop, shuts the player down and writes the volumes back.
TEST_F(MainLoopFocusTest, AQuitEventEndsTheLoopAndWritesTheVolumesBack) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  TGameControl* owned = control.release();
  (void)owned;  // the shutdown deletes it
  Pass();
  EXPECT_FALSE(g_running);
  EXPECT_EQ(g_gameControl, nullptr);
  const std::string config = ConfigIni();
  for (const char* key : {"MusicVolume = ", "SoundVolume = ", "SpeechVolume = ", "MovieVolume = ", "GlobalVolume = "}) {
    EXPECT_NE(config.find(key), std::string::npos) << key << "\n" << config;
  }
  // A pass after the quit does nothing.
  Pass();
  EXPECT_TRUE(receiver.mouse.empty());
  control = std::make_unique<TGameControl>();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

// The fixed frame time of end-to-end runs: each pass is one step of game
// time, and sleeping takes none.
TEST_F(MainLoopTest, AFixedFrameTimeAdvancesEachPassByItsStep) {
  TFixedFrameClock fixed(20);
  {
    const TScopedHooks installed(&InstallClock, &fixed);
    const uint64_t start = FrameMs();
    Pass();
    EXPECT_EQ(FrameMs() - start, 20u);
    FrameSleep(500);
    EXPECT_EQ(FrameMs() - start, 20u);
    PaceFrame(30, false);
    Pass();
    EXPECT_EQ(FrameMs() - start, 40u);
  }
  EXPECT_EQ(FrameMs(), time.NowMs()) << "the test's own clock is back";
}

TEST(FramePacing, ALimitSleepsWhatIsLeftOfTheFrame) {
  struct TCase {
    const char* name;
    int limit;
    int elapsed;
    bool minimised;
    std::vector<int> sleeps;
  };
  const TCase cases[] = {
      {"30 fps, 10 ms spent", 30, 10, false, {23}},
      {"30 fps, 40 ms spent", 30, 40, false, {}},
      {"no limit", 0, 10, false, {}},
      {"minimised without a limit", 0, 10, true, {kMinimisedSleepMs}},
      {"minimised with a limit", 60, 6, true, {10, kMinimisedSleepMs}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TScopedClock time;
    g_lastFrameTicks = time.NowMs();
    time.Advance(c.elapsed);
    PaceFrame(c.limit, c.minimised);
    EXPECT_EQ(time.Sleeps(), c.sleeps);
    if (c.limit > 0) {
      EXPECT_EQ(g_lastFrameTicks, time.NowMs() - (c.minimised ? kMinimisedSleepMs : 0));
    }
  }
}

TEST_F(MainLoopFocusTest, AGamesFrameRateLimitPacesThePass) {
  TTestGame game;
  game.Game().SetInt(F::GameLimitFramerate, 30);
  control->SetGameRegistry(&game.registry);
  StartMainLoop();
  Pass();
  EXPECT_EQ(time.Sleeps(), std::vector<int>{33}) << "a pass lasts at least 1000 / 30 ms";
  time.ClearSleeps();
  game.Game().SetInt(F::GameLimitFramerate, 0);
  Pass();
  EXPECT_TRUE(time.Sleeps().empty());
  control->SetGameRegistry(nullptr);
}

// Hidden, a pass sleeps as a minimised one does and neither updates nor
// paints; the first pass after the window is shown again runs at full pace.
TEST_F(MainLoopTest, AHiddenWindowsPassSleepsAndNeitherUpdatesNorPaints) {
  PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  EXPECT_TRUE(Pass().empty());
  EXPECT_FALSE(g_windowShown);
  EXPECT_TRUE(receiver.mouse.empty());
  PushButton(SDL_BUTTON_RIGHT, true, 1);
  Pass();
  EXPECT_TRUE(receiver.mouse.empty());
  EXPECT_EQ(time.Sleeps(), (std::vector<int>{kMinimisedSleepMs, kMinimisedSleepMs}));
  time.ClearSleeps();
  PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
  Pass();
  EXPECT_TRUE(g_windowShown);
  EXPECT_FALSE(receiver.mouse.empty());
  EXPECT_TRUE(time.Sleeps().empty());
}

// A stand-in device that answers whether its swap waits.
class TSwapAnswerDevice : public TGraphicsSubSystemRecording {
 public:
  TSwapWait GetSwapWait() override { return answer; }
  TSwapWait answer = TSwapWait::Unknown;
};

// The device in place of gGraphicsSubSystem for the guard's scope.
class TScopedDevice {
 public:
  explicit TScopedDevice(TGraphicsSubSystem* device) : m_previous(gGraphicsSubSystem) { gGraphicsSubSystem = device; }
  ~TScopedDevice() { gGraphicsSubSystem = m_previous; }

 private:
  TGraphicsSubSystem* m_previous;
};

TEST_F(MainLoopFocusTest, WithoutALimitPassesArePacedToTheRefreshWhereTheSwapDoesNotWait) {
  TTestGame game;
  game.Game().SetInt(F::GameLimitFramerate, 0);
  control->SetGameRegistry(&game.registry);
  TSwapAnswerDevice device;
  const TScopedDevice installed(&device);
  TLogCapture log(LOG_INFO);
  StartMainLoop();
  // Until the device knows, as where the swap waits.
  Pass();
  time.Advance(4);
  Pass();
  EXPECT_TRUE(time.Sleeps().empty());
  EXPECT_FALSE(log.Contains("Frame pacing")) << log.Text();

  device.answer = TSwapWait::ReturnsEarly;
  Pass();
  time.Advance(4);
  Pass();
  EXPECT_EQ(time.Sleeps(), std::vector<int>{13}) << "60 Hz without a display mode: 16.7 ms from frame to frame";
  EXPECT_EQ(log.Count("Frame pacing: to 60 Hz"), 1) << log.Text();

  // Hidden and shown again: the first pass does not wait for a frame that
  // was never shown.
  time.ClearSleeps();
  PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  Pass();
  PushWindowEvent(SDL_WINDOWEVENT_SHOWN);
  Pass();
  EXPECT_EQ(time.Sleeps(), std::vector<int>{kMinimisedSleepMs});
  time.ClearSleeps();
  device.answer = TSwapWait::Waits;
  time.Advance(4);
  Pass();
  EXPECT_TRUE(time.Sleeps().empty());
  EXPECT_EQ(log.Count("Frame pacing: by the buffer swap"), 1) << log.Text();
  control->SetGameRegistry(nullptr);
}

// The run's end tells the frames shown since the pacing was chosen apart
// from those before, which ran while the device measured its swap.
TEST_F(MainLoopFocusTest, TheRunsEndTellsTheRateSinceThePacingWasChosen) {
  TTestGame game;
  game.Game().SetInt(F::GameLimitFramerate, 0);
  control->SetGameRegistry(&game.registry);
  // The shutdown deletes the device.
  auto device = std::make_unique<TSwapAnswerDevice>();
  const TScopedDevice installed(device.get());
  TLogCapture log(LOG_INFO);
  StartMainLoop();
  const uint32_t shownBefore = g_gameFramesShown;
  g_gameFramesShown = 40;  // the frames while the swap was measured
  Pass();
  device->answer = TSwapWait::ReturnsEarly;
  Pass();
  // Each pass below counts a frame; its paint counts one too once an
  // earlier test has shown the first frame of the game.
  const uint32_t chosenAt = g_gameFramesShown;
  for (int frame = 0; frame < 5; ++frame) {
    time.Advance(4);
    ++g_gameFramesShown;
    Pass();
  }
  // The quit's pass is the sixth frame.
  ++g_gameFramesShown;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  control->SetGameRegistry(nullptr);
  TGameControl* owned = control.release();
  (void)owned;  // the shutdown deletes it
  (void)device.release();
  Pass();
  ASSERT_FALSE(g_running);
  unsigned frames = 0;
  unsigned ms = 0;
  const std::string text = log.Text();
  const size_t at = text.find("Shown ", text.find("Shown ") + 1);
  ASSERT_NE(at, std::string::npos) << text;
  ASSERT_EQ(std::sscanf(text.c_str() + at, "Shown %u frames of the game in %u msec since the frame pacing was chosen",
                        &frames, &ms),
            2)
      << text;
  EXPECT_NE(text.find("msec since the frame pacing was chosen", at), std::string::npos) << text;
  EXPECT_EQ(frames, g_gameFramesShown - chosenAt);
  EXPECT_GE(frames, 6u);
  // Six passes paced to 60 Hz.
  EXPECT_NEAR(ms, 100, 2) << text;
  g_gameFramesShown = shownBefore;
  control = std::make_unique<TGameControl>();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

}  // namespace
