// The demo's start and its first walk (tests/e2e/walk.script): the hall is
// entered with the hero at his start, the start-up script has run, the
// game's files are there, the first frames look as reviewed, and a click
// beyond the rug walks the hero around it. Then "-doc" on the demo.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

struct TWalkSample {
  int frame;
  int x;
  int y;
};

std::string PointText(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

void CheckStart(const TDemoRun& run) {
  Check(Contains(run.log, "Time needed for loading game"), "the log shows the game file loading");
  // What the test mode read back at the start, and what each line shows.
  struct TExpectedLine {
    const char* line;
    const char* what;
  };
  const TExpectedLine started[] = {
      {"frame 0 value Game GameCurrentScene = Hall", "the first scene, the hall, is entered"},
      {"frame 0 value Game GameCurrentCharacter = Hero", "the hero is the current character"},
      {"frame 0 value Characters:Hero CharacterScene = Hall", "the hero is in the hall"},
      {"frame 0 value Characters:Hero CharacterPosition = (200,400)", "the hero stands where his start object is"},
      {"frame 0 value Characters:Hero CharacterDirection = 270", "the hero faces the player"},
      {"frame 0 lua demoStartupRan = true", "the start-up script ran"},
      {"frame 0 lua demo = (table)", "the start-up script left its table"},
      {"frame 0 value Interfaces:Verbs InterfaceVisible = true", "the verb bar is shown"},
      {"frame 0 value Interfaces:Verbs InterfaceActiveCommand = Look", "the verb bar starts with Look"},
  };
  for (const TExpectedLine& expected : started) Check(run.Has(expected.line), expected.what);
  // The width depends on the font's own metrics: any text width will do.
  const int titleWidth = std::atoi(run.Last("frame 0 lua demoTitleWidth = ").c_str());
  Check(titleWidth > 0 && titleWidth < 640, "the start-up script measured its title through the graphics table",
        "width " + std::to_string(titleWidth));
  for (const char* file : {"pictures\\hall.png", "pictures\\key.png", "pictures\\hero-stand-1.png",
                           "pictures\\verbs.png", "music\\hall.wav", "fonts\\DejaVuSans.ttf"}) {
    Check(run.Has("frame 0 file " + std::string(file) + " found"), std::string("the game's files hold ") + file);
  }
}

// The click of frame 12 lies on the floor beyond the rug, where the straight
// way would cross it; the hero walks around the rug and ends on the way
// system's nearest walkable point to the click, the clicked point itself
// (it lies inside a triangle of the floor).
void CheckWalk(const TDemoRun& run) {
  Check(run.Has("frame 12 click 620 320"), "the click on the floor beyond the rug is sent");
  const std::string positionLine = "value Characters:Hero CharacterPosition = ";
  std::vector<TWalkSample> walk;
  for (const std::string& line : run.lines) {
    int frame = 0;
    int x = 0;
    int y = 0;
    const size_t at = line.find(positionLine);
    if (at == std::string::npos || std::sscanf(line.c_str(), "frame %d", &frame) != 1) continue;
    if (frame <= 12) continue;
    if (std::sscanf(line.c_str() + at + positionLine.size(), "(%d,%d)", &x, &y) == 2) walk.push_back({frame, x, y});
  }
  std::string inRug;
  bool passedRug = false;
  for (const TWalkSample& sample : walk) {
    if (OnTheRug(sample.x, sample.y)) inRug += " frame " + std::to_string(sample.frame) + " " + PointText(sample.x, sample.y);
    passedRug = passedRug || (sample.x > kRug[6][0] && sample.x < kRug[2][0]);
  }
  // Frames 14 to 336, every 7th.
  Check(walk.size() == 47 && passedRug, "the click makes the hero walk past the rug",
        std::to_string(walk.size()) + " positions read");
  Check(inRug.empty(), "the hero's walk never enters the rug", inRug);
  const std::string finalPosition = walk.empty() ? std::string("none") : PointText(walk.back().x, walk.back().y);
  Check(finalPosition == "(620,320)", "the hero ends on the nearest walkable point to the click, (620,320)",
        finalPosition);
  Check(run.Has("frame 338 quit"), "the quit of frame 338 ends the game");
}

void PlayStartAndWalk() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "walk.script");
  CheckStart(run);

  // The frames: what the frame painter shows of the hall at frame 10.
  const std::string shot = sandbox.WorkDir() + "/hall-start.png";
  Check(run.Has("frame 10 screenshot " + EngineForm(shot)), "frame 10 is taken through the renderer's screenshot path");
  CheckScreenshot("hall-start", shot, kScreenshotTolerance);

  CheckWalk(run);
  CheckRunEnded(run, "start and walk");

  // "-doc" writes the loaded game's field list under the folder the player
  // started in, and ends.
  const TPlayerRun doc = sandbox.Run({"-w", "-doc"});
  const std::string fields = ReadText(sandbox.WorkDir() + "/docs/fields.lst");
  Check(doc.exitCode == 0 && Contains(fields, " GameCurrentScene CurrentScene\n"),
        "corplayer -doc writes the demo's field list", "exit code " + std::to_string(doc.exitCode));
}

const bool g_registered = RegisterDemoScenario(10, "start and walk", &PlayStartAndWalk);

}  // namespace
