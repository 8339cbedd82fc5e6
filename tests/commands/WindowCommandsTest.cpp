// The window, cursor and screenshot commands without a window: the cursor
// mapped from game to window pixels and queued as a mouse motion, the
// brightness checks and its percent conversion, and the screenshot
// arguments. (The window and the frame itself: tests/commands/video.)
#include "commands/WindowCommands.h"

#include <SDL.h>

#include <cstring>

#include "CommandTestSupport.h"
#include "graphicslib/GraphicsSubSystem.h"

using namespace command_test;

namespace {

class WindowCommandsTest : public TCommandTest {
 protected:
  WindowCommandsTest() {
    m_events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_viewport = g_viewport;
    gameControl.SetGameRegistry(&game);
  }
  ~WindowCommandsTest() override {
    g_viewport = m_viewport;
    if (m_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  void SetUp() override { ASSERT_TRUE(m_events) << SDL_GetError(); }

  std::vector<SDL_Event> TakeEvents() {
    std::vector<SDL_Event> events(16);
    const int n = SDL_PeepEvents(events.data(), int(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    events.resize(size_t(n < 0 ? 0 : n));
    return events;
  }
  void Resolution(int width, int height) {
    game.GetGameObjectRef().SetPoint(F::GameWindowResolution, TPoint(width, height));
  }

 private:
  bool m_events = false;
  TRect m_viewport;
};

TEST_F(WindowCommandsTest, SetCursorPosQueuesAMotionInWindowPixels) {
  Resolution(1280, 720);
  g_viewport = TRect(160, 0, 1600, 900);
  Expect("setCursorPos({x=640, y=360})");
  const std::vector<SDL_Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  SDL_Event want;
  std::memset(&want, 0, sizeof(want));
  want.type = SDL_MOUSEMOTION;
  want.motion.x = 960;
  want.motion.y = 450;
  SDL_Event got = events[0];
  got.common.timestamp = 0;
  EXPECT_EQ(std::memcmp(&got, &want, sizeof(SDL_Event)), 0)
      << "at " << events[0].motion.x << ", " << events[0].motion.y;
  EXPECT_EQ(SDL_MOUSEMOTION, 0x400u);

  // Truncated before the offset is added.
  Expect("setCursorPos({x=1, y=719})");
  const std::vector<SDL_Event> edge = TakeEvents();
  ASSERT_EQ(edge.size(), 1u);
  EXPECT_EQ(edge[0].motion.x, 161);  // 1.25 + 160
  EXPECT_EQ(edge[0].motion.y, 898);  // 898.75
}

// A point whose metamethod raises: the script gets that error (not the
// command's syntax error, and no syntax line in the log), and the cursor
// does not move; afterwards a syntax error is one again.
TEST_F(WindowCommandsTest, APointWhoseMetamethodRaisesGivesItsError) {
  Resolution(1280, 720);
  g_viewport = TRect(0, 0, 1280, 720);
  TLogCapture log;
  ExpectError("setCursorPos(setmetatable({x = 5}, {__index = function(t, k) error('no ' .. k, 0) end}))", "no y");
  EXPECT_FALSE(log.Contains("Wrong argument type")) << log.Text();
  EXPECT_TRUE(TakeEvents().empty());
  ExpectError("setCursorPos('x')", "test:1: Invalid syntax for command setCursorPos");
  EXPECT_TRUE(log.Contains("Wrong argument type")) << log.Text();
}

TEST_F(WindowCommandsTest, SetCursorPosWithoutAResolutionDoesNothing) {
  g_viewport = TRect(0, 0, 800, 600);
  for (const TPoint& resolution : {TPoint(0, 720), TPoint(1280, 0), TPoint(-5, -5)}) {
    Resolution(resolution.x, resolution.y);
    Expect("setCursorPos({x=10, y=10})");
    EXPECT_TRUE(TakeEvents().empty()) << resolution.x << " x " << resolution.y;
  }
}

TEST_F(WindowCommandsTest, GetCursorPosIsTheGameControls) {
  gameControl.SetCursorPosition(TPoint(12, 34));
  Resolution(1280, 720);
  Expect("setCursorPos({x=100, y=100}) p = getCursorPos() assert(p.x == 12 and p.y == 34, p.x .. ',' .. p.y)");
}

TEST(BrightnessToPercentTest, SinglePrecisionTruncates) {
  const struct {
    float brightness;
    int32_t percent;
  } cases[] = {{1.0f, 100}, {0.995f, 99}, {0.57f, 57}, {0.53f, 52}, {0.59f, 58}, {0.0f, 0}, {2.0f, 200}};
  for (const auto& c : cases) EXPECT_EQ(BrightnessToPercent(c.brightness), c.percent) << c.brightness;
  // What setWindowBrightness(53) stores is read back the same way.
  EXPECT_EQ(BrightnessToPercent(53 / 100.0f), 52);
}

TEST_F(WindowCommandsTest, BrightnessOutOfRange) {
  for (const char* value : {"201", "-1"}) {
    SCOPED_TRACE(value);
    TLogCapture log;
    ExpectError(std::string("setWindowBrightness(") + value + ")",
                "test:1: Failed to execute command setWindowBrightness");
    EXPECT_TRUE(log.Contains("Window brightness is out of range.")) << log.Text();
  }
}

TEST_F(WindowCommandsTest, ScreenshotArguments) {
  const struct {
    const char* code;
    const char* error;
  } refused[] = {
      {"createScreenshot('shots/a.jpg')", "Screenshot can only be saved to a file with .png file extension."},
      {"createScreenshot('shots/png')", "Screenshot can only be saved to a file with .png file extension."},
      {"createScreenshot('')", "'' is not a valid path."},
      {"createScreenshot('shots/a.png', {flags=1, clear=false})",
       "When the flag 'clear' is specified the 'saveTo' Parameter is not allowed."},
      {"createScreenshot('shots/a.png', {flags=1, clr=true})",
       "When the flag 'clear' is specified the 'saveTo' Parameter is not allowed."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.code);
    TLogCapture log;
    ExpectError(r.code, "test:1: Failed to execute command createScreenshot");
    EXPECT_TRUE(log.Contains(r.error)) << log.Text();
  }
  // Accepted, in any case of the extension; without a frame to read the
  // failure is only logged.
  TLogCapture log;
  Expect("createScreenshot('shots/a.PNG') createScreenshot() createScreenshot({flags=1, clear=true})");
  EXPECT_TRUE(log.Contains("Creating screenshot failed.")) << log.Text();
}

TEST_F(WindowCommandsTest, WithoutAWindowOrRenderer) {
  Expect("assert(getWindowMode() == false) toggleWindowMode() setWindowSize({x=640, y=480}) setWindowTitle('')"
         " setWindowTitle('t')");
  Expect("assert(getWindowBrightness() == 100)");
}

}  // namespace
