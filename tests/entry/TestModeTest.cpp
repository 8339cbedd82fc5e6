// Tests of the test mode's script reader: the steps it takes and the lines
// it refuses (the end-to-end run itself is tests/e2e/).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/TestMode.h"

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
      "40 quit\n";
  std::vector<TTestStep> steps;
  std::string error;
  ASSERT_TRUE(ParseTestScript(text, steps, error)) << error;
  ASSERT_EQ(steps.size(), 20u);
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
                                {40, "quit", {}}};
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
      {"5"},                                   // a frame without a step
  };
  for (const TCase& c : cases) {
    std::vector<TTestStep> steps;
    std::string error;
    EXPECT_FALSE(ParseTestScript(std::string("0 quit\n") + c.line + "\n", steps, error)) << c.line;
    EXPECT_EQ(error, std::string("line 2: ") + c.line) << c.line;
  }
}

}  // namespace
