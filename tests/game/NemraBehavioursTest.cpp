// Game behaviours written in Nemra, end to end: the engine API registered
// for the game's registry, a module parsed and compiled whose static
// initialiser attaches a behaviour to the game, then frames of the game
// control's main loop calling its Update; a failing Update ends only that
// frame's call.
#include <gtest/gtest.h>

#include <string>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "lua/api/SystemFlags.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

using namespace frame_test;

namespace {

class NemraBehavioursTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    RegisterEngineApi(&game.registry);
    Frame(0);
  }
  void TearDown() override {
    // The behaviours go while their compiled code exists.
    m_control->SetGameRegistry(nullptr);
    m_control.reset();
    ReleaseNemraWrappers();
    ReleaseNemraRuntime();
    GameControlTest::TearDown();
  }
  void Frame(int milliseconds) {
    time.Advance(static_cast<uint64_t>(milliseconds));
    m_control->MainLoop();
  }
  bool Compile(const std::string& source) {
    TNemraCompileContext context;
    const TNemraParseResult parsed = ParseScript(source, context);
    return parsed.ok && CompileNemraModule(parsed, source);
  }
  // The logged lines that are none of the frame's own (the script's prints
  // and failures), without their stamps.
  std::vector<std::string> Lines() const { return LinesWithoutStamps(log); }

  TScopedClock time;
  TTestGame game;
  TLogCapture log{LOG_INFO};
};

const char* const kHello =
    "class Hello : GameBehaviour { int n; Hello(Game g) : GameBehaviour(g) {} "
    "override void Awake() { Debug.Print(\"awake\"); } "
    "override void Update(float d) { n += 1; Debug.Print(\"update \" + n.ToString()); } "
    "static { game.AttachBehaviour(new Hello(game)); } }";

TEST_F(NemraBehavioursTest, DISABLED_AGameBehaviourIsAwakenedAndUpdatedEveryFrame) {
  ASSERT_TRUE(Compile(kHello)) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "awake")) << log.Text();
  for (int frame = 1; frame <= 3; ++frame) Frame(16);
  const std::vector<std::string> lines = Lines();
  std::vector<std::string> printed;
  for (const std::string& line : lines) {
    if (line == "awake" || line.rfind("update ", 0) == 0) printed.push_back(line);
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"awake", "update 1", "update 2", "update 3"})) << log.Text();
  EXPECT_FALSE(log.Contains("fail:")) << log.Text();
}

TEST_F(NemraBehavioursTest, DISABLED_AFailingUpdateEndsOnlyThatFrame) {
  const std::string source =
      "class Hello : GameBehaviour { int n; Hello(Game g) : GameBehaviour(g) {} "
      "override void Update(float d) { n += 1; if (n == 2) { Hello none = null; none.n = 5; } "
      "Debug.Print(\"update \" + n.ToString()); } "
      "static { game.AttachBehaviour(new Hello(game)); } }";
  ASSERT_TRUE(Compile(source)) << log.Text();
  for (int frame = 1; frame <= 3; ++frame) Frame(16);
  EXPECT_TRUE(HasLoggedLine(log, "update 1")) << log.Text();
  EXPECT_FALSE(HasLoggedLine(log, "update 2")) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "fail: nullcheck fail")) << log.Text();
  EXPECT_TRUE(log.Contains("Hello::Update+0x")) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "update 3")) << log.Text();
}

}  // namespace
