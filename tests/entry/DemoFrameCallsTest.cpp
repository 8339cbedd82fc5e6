// One frame of the demo's hall on the recording device, call by call: the
// demo game loaded in the test process as corplayer loads it (LoadGame,
// SDL offscreen, a fixed frame time of 16 ms), its passes run by the main
// loop's own iteration, and the device's calls of the 90th pass written as
// text, each draw with a digest of the vertices it reads and of its
// uniforms. The text must equal the reviewed one in tests/game/goldens/:
// what the hall shows, and in which order its sprites are drawn, does not
// change behind the runtime's back. CORV_UPDATE_GOLDENS=1 writes the file
// instead (review the difference before committing it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/CmdLineParser.h"
#include "data/TCorvantine.h"
#include "entity/EntityTestSupport.h"
#include "entry/CommandLine.h"
#include "entry/GameLoad.h"
#include "entry/MainLoop.h"
#include "entry/Shutdown.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "game/GameControl.h"
#include "game/PlayerState.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "support/FileHelpers.h"
#include "support/RecordingBackEnd.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

// Built where the build makes the demo game (DEMO_GAME_PATH, DEMO_GOLDENS_DIR).
#ifdef DEMO_GAME_PATH

namespace {

constexpr int kFrameMs = 16;
constexpr int kRecordedPass = 90;

// FNV-1a over bytes.
class TDigest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
  }
  void Add(const std::vector<float>& values) { Add(values.data(), values.size() * sizeof(float)); }
  void Add(const std::string& text) { Add(text.data(), text.size() + 1); }
  uint64_t Value() const { return m_hash; }

 private:
  uint64_t m_hash = 1469598103934665603ull;
};

bool IsDraw(TGraphicsCall call) {
  return call == TGraphicsCall::DrawTriangles || call == TGraphicsCall::DrawLines ||
         call == TGraphicsCall::DrawLineLoop || call == TGraphicsCall::DrawIndexedTriangles ||
         call == TGraphicsCall::DrawIndexedLines;
}

// The calls one a line: the name, the object (numbered by its first
// appearance in the frame, 0 the device), the numbers and the text; a draw
// also with its vertex count and the digests of its attributes and uniforms.
std::string DescribeFrame(const TGraphicsSubSystemRecording& device) {
  std::map<const void*, int> objects;
  std::ostringstream text;
  size_t draw = 0;
  for (const TRecordedCall& call : device.Calls()) {
    int object = 0;
    if (call.object != nullptr) object = objects.emplace(call.object, int(objects.size()) + 1).first->second;
    text << GraphicsCallName(call.call) << " o" << object;
    for (int i : call.ints) text << ' ' << i;
    for (float f : call.floats) {
      char number[32];
      std::snprintf(number, sizeof number, " %.6g", f);
      text << number;
    }
    if (!call.text.empty()) text << " \"" << call.text << '"';
    if (IsDraw(call.call) && draw < device.Draws().size()) {
      const TRecordedDraw& d = device.Draws()[draw++];
      TDigest vertices;
      for (int location = 0; location < kRecordedArrays; ++location) vertices.Add(d.Attribute(location));
      TDigest uniforms;
      for (const auto& [name, values] : d.uniforms) {
        uniforms.Add(name);
        uniforms.Add(values);
      }
      char digests[96];
      std::snprintf(digests, sizeof digests, " | %zu vertices %016llx uniforms %016llx", d.Vertices().size(),
                    static_cast<unsigned long long>(vertices.Value()), static_cast<unsigned long long>(uniforms.Value()));
      text << digests;
    }
    text << '\n';
  }
  return text.str();
}

class DemoFrameCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TStandardPaths::ResetSettings();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER), 0) << SDL_GetError();
    std::error_code ec;
    std::filesystem::copy_file(DEMO_GAME_PATH, m_temp.Native("game.ceb"), ec);
    ASSERT_FALSE(ec) << ec.message();
    m_previousClock = InstallClock(&m_clock);
  }
  void TearDown() override {
    Shutdown(false);
    InstallClock(m_previousClock);
    UnmountAllContainers();
    ResetPasswordsToDefaults();
    g_gamePassword = kDefaultGamePassword;
    TCorvantine::SetBackLinksOff(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER);
    TStandardPaths::ResetSettings();
  }
  bool Load() {
    std::vector<std::string> args = {"corplayer", "-lf", m_temp.Native("test.log"), "-w", m_temp.Native("game.ceb")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    TCmdLineParser parser;
    if (!ParseCommandLine(int(argv.size()), argv.data(), parser)) return false;
    int windowSize[2] = {1280, 720};
    int gameSize[2] = {0, 0};
    return LoadGame(windowSize, gameSize, int(argv.size()), argv.data(), parser);
  }

  entity_test::TEntitySweep m_sweep;
  TTempFolder m_temp{"corplayer-demo-frame"};
  TScopedEnv m_video{"SDL_VIDEODRIVER", "offscreen"};
  TScopedEnv m_audio{"SDL_AUDIODRIVER", "dummy"};
  TScopedEnv m_dataHome{"XDG_DATA_HOME", m_temp.Native()};
  TScopedEnv m_configHome{"XDG_CONFIG_HOME", m_temp.Native("config")};
  TCurrentFolder m_folder{m_temp.Native()};
  TFixedFrameClock m_clock{kFrameMs};
  TClock* m_previousClock = nullptr;
};

TEST_F(DemoFrameCallsTest, AFrameOfTheHallMakesTheReviewedCalls) {
  TScopedGraphicsBackEnds list({RecordingOpenGL()});
  ASSERT_TRUE(Load()) << ReadText(m_temp.Native("test.log"));
  auto* device = dynamic_cast<TGraphicsSubSystemRecording*>(gGraphicsSubSystem);
  ASSERT_NE(device, nullptr);
  StartMainLoop();
  for (int pass = 1; pass < kRecordedPass; ++pass) RunMainLoopIteration();
  ASSERT_TRUE(g_running);
  device->ClearRecord();
  RunMainLoopIteration();
  const std::string frame = DescribeFrame(*device);
  ASSERT_FALSE(frame.empty());
  const std::string golden = std::string(DEMO_GOLDENS_DIR) + "/demo-hall-frame-calls.txt";
  const char* update = std::getenv("CORV_UPDATE_GOLDENS");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    ASSERT_TRUE(WriteText(golden, frame));
    return;
  }
  const std::string expected = ReadText(golden);
  ASSERT_FALSE(expected.empty()) << "no reviewed frame in " << golden;
  EXPECT_EQ(frame, expected);
}

}  // namespace

#endif  // DEMO_GAME_PATH
