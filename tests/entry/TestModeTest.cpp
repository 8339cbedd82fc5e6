// Tests of the test mode's script reader: the steps it takes and the lines
// it refuses; the real corplayer ending a run by the clock (the end-to-end
// run itself is tests/e2e/).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "entry/TestMode.h"
#ifdef CORPLAYER_TEST_HOOKS
#include "PlayerProcess.h"
#include "support/TestGame.h"
#endif

namespace {

TEST(TestScript, StepsWithTheirFramesAndArgumentsCommentsAndBlankLinesSkipped) {
  const std::string text =
      "# a comment\n"
      "\n"
      "0 value Game GameCurrentScene   # the first scene\n"
      "  3 click 320 -4\n"
      "12 key Space\n"
      "12 screenshot hall.png\n"
      "20 file pictures\\hall.png\n"
      "21 lua demoStartupRan\n"
      "22 keydown space\n"
      "23 particles Objects:Fireplace\n"
      "23 light Characters:Hero\n"
      "23 highlight\n"
      "24 keyup space\n"
      "25 animation Characters:Hero\n"
      "26 sound music\\hall.wav\n"
      "27 movie\n"
      "28 move 90 300\n"
      "29 actiontext\n"
      "30 audio\n"
      "30 wait 800\n"
      "31 text v\n"
      "40 quit\n"
      "41 quitafter 8000\n";
  std::vector<TTestStep> steps;
  std::string error;
  ASSERT_TRUE(ParseTestScript(text, steps, error)) << error;
  ASSERT_EQ(steps.size(), 21u);
  struct TExpected {
    int frame;
    const char* kind;
    std::vector<std::string> words;
  };
  const TExpected expected[] = {{0, "value", {"Game", "GameCurrentScene"}},
                                {3, "click", {"320", "-4"}},
                                {12, "key", {"Space"}},
                                {12, "screenshot", {"hall.png"}},
                                {20, "file", {"pictures\\hall.png"}},
                                {21, "lua", {"demoStartupRan"}},
                                {22, "keydown", {"space"}},
                                {23, "particles", {"Objects:Fireplace"}},
                                {23, "light", {"Characters:Hero"}},
                                {23, "highlight", {}},
                                {24, "keyup", {"space"}},
                                {25, "animation", {"Characters:Hero"}},
                                {26, "sound", {"music\\hall.wav"}},
                                {27, "movie", {}},
                                {28, "move", {"90", "300"}},
                                {29, "actiontext", {}},
                                {30, "audio", {}},
                                {30, "wait", {"800"}},
                                {31, "text", {"v"}},
                                {40, "quit", {}},
                                {41, "quitafter", {"8000"}}};
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].frame, expected[i].frame) << i;
    EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
    EXPECT_EQ(steps[i].words, expected[i].words) << i;
  }
}

TEST(TestScript, ALineThatIsNoStepMakesTheScriptBadAndIsNamed) {
  struct TCase {
    const char* line;
  };
  const TCase cases[] = {
      {"frame value Game GameCurrentScene"},  // no frame number
      {"-1 quit"},                             // a frame before the start
      {"99999999 quit"},                       // more frames than a run has
      {"5 jump"},                              // no such step
      {"5 value Game"},                        // too few arguments
      {"5 quit now"},                          // too many
      {"5 animation"},                         // which character's
      {"5 movie playing"},                     // the movie step reads, takes nothing
      {"5 sound"},                             // which sound?
      {"5 click 10 y"},                        // a click needs two numbers
      {"5 click 10 1234567"},                  // far outside any window
      {"5 keydown"},                           // a held key needs its name
      {"5 highlight Scenes:Hall"},             // the highlight is the current scene's
      {"5 move 10"},                           // a move needs two numbers
      {"5 move x 10"},
      {"5 actiontext Butler"},                 // the action text is the game's one
      {"5 audio now"},                         // the output's position takes nothing
      {"5 wait"},                              // how long?
      {"5 wait -5"},                           // no waiting back in time
      {"5 wait 10000"},                        // longer than a run should stand still
      {"5 wait soon"},
      {"5 quitafter"},                         // after how long?
      {"5 quitafter -1"},
      {"5 quitafter 120000"},                  // later than a run is given
      {"5 quitafter soon"},
      {"5 quitafter 10 20"},
      {"5"},                                   // a frame without a step
  };
  for (const TCase& c : cases) {
    std::vector<TTestStep> steps;
    std::string error;
    EXPECT_FALSE(ParseTestScript(std::string("0 quit\n") + c.line + "\n", steps, error)) << c.line;
    EXPECT_EQ(error, std::string("line 2: ") + c.line) << c.line;
  }
}

#ifdef CORPLAYER_TEST_HOOKS
// A "quitafter" step ends the run in the first pass from its frame on that
// begins its real time after the first frame was shown; the frames go on
// meanwhile. The frames run unpaced at a fixed frame time, as in the
// end-to-end runs.
TEST(TestModeRun, AQuitAfterWaitsForItsFrameAndForItsTime) {
  struct TCase {
    const char* name;
    const char* step;
    const char* quitLine;  // the results' line of the quit, before its frame
    int frame;             // the frame it names
    bool exactFrame;       // the frame is the quit's (no time to wait for)
    long earliestMs;       // real time from the first frame to the end, at the least
  };
  const TCase cases[] = {{"its frame decides", "300 quitafter 0", "quitafter 0", 300, true, 0},
                         {"its time decides", "2 quitafter 1500", "quitafter 1500", 2, false, 1500}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPlayerSandbox sandbox;
    TTestGame game;
    ASSERT_TRUE(game.SaveCor5(sandbox.WorkDir() + "/game.ceb"));
    const std::string script = sandbox.WorkDir() + "/run.script";
    const std::string results = sandbox.WorkDir() + "/results.txt";
    WriteText(script, std::string(c.step) + "\n");
    TRunOptions options;
    options.timeoutMs = 60000;
    const TPlayerRun run = sandbox.Run({"-w", "game.ceb"},
                                       {"CORPLAYER_TEST_SCRIPT=" + script, "CORPLAYER_TEST_RESULTS=" + results,
                                        "CORPLAYER_TEST_FRAME_MS=16"},
                                       options);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadText(results);
    int quitFrame = -1;
    int ended = -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      int frame = 0;
      char rest[32] = {};
      if (std::sscanf(line.c_str(), "frame %d %31[^\n]", &frame, rest) == 2 && c.quitLine == std::string(rest)) {
        quitFrame = frame;
      }
      std::sscanf(line.c_str(), "ended after frame %d", &ended);
    }
    ASSERT_GE(quitFrame, 0) << text;
    EXPECT_EQ(ended, quitFrame) << text;
    if (c.exactFrame) {
      EXPECT_EQ(quitFrame, c.frame) << text;
    } else {
      EXPECT_GE(quitFrame, c.frame) << text;
    }
    // "Shown N frames of the game in M msec": from the first frame to the end.
    const std::string log = ReadText(sandbox.Root() + "/data/Acme/Quest/messages.log");
    const size_t shown = log.find(" frames of the game in ");
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_GE(std::atol(log.c_str() + shown + std::strlen(" frames of the game in ")), c.earliestMs) << log;
  }
}
#endif

}  // namespace
