// The hero's animations (tests/e2e/animation.script): walking right, away,
// left and towards the player, his current animation is the walk animation
// of that direction, and once he arrives the stand animation facing the
// same way; saying a line he shows his talk animation. A picture of him
// mid-stride walking right matches its golden.
#include <string>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

// Plays one script through the demo and then checks the lines the run left for chosen frames. Each
// table row pairs an exact line with the statement it proves, and that statement names the check.
// After the table, a screenshot from the same run is compared with its golden and the run's ending
// is checked. The scenario is entered through its registration at the bottom, not by a direct
// call.
struct TExpectedLine {
  const char* line;
  const char* what;
};

void PlayHeroAnimations() {
  // Must outlive the checks, since the screenshot is read from its work folder after the run.
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "animation.script");

  // The last number of an animation line is the direction in degrees: 0 right, 90 away, 180 left,
  // 270 towards the player. The frame numbers depend on the script's timing and must change with
  // it. The outfit lists order their directions differently, front first for walking but last for
  // talking, so frames 300 and 385 also show that the choice follows the direction and not the
  // place in the list.
  const TExpectedLine lines[] = {
      {"frame 0 animation Characters:Hero = StandFront stand 270", "the hero begins standing, facing the player"},
      {"frame 0 value Outfits:Everyday OutfitStandingAnimations = StandFront,StandBack,StandLeft,StandRight",
       "his outfit stands in four directions"},
      {"frame 0 value Outfits:Everyday OutfitWalkAnimations = WalkFront,WalkBack,WalkLeft,WalkRight",
       "his outfit walks in four directions"},
      {"frame 0 value Outfits:Everyday OutfitTalkAnimations = TalkRight,TalkBack,TalkLeft,TalkFront",
       "his outfit talks in four directions"},
      {"frame 30 animation Characters:Hero = WalkRight walk 0", "walking right he shows the walk facing right"},
      {"frame 30 value Characters:Hero CharacterDirection = 0", "walking right he faces right"},
      {"frame 100 animation Characters:Hero = StandRight stand 0", "arrived, he stands facing right"},
      {"frame 100 value Characters:Hero CharacterPosition = (360,400)", "he arrives where the floor was clicked"},
      {"frame 120 animation Characters:Hero = WalkBack walk 90", "walking away he shows the walk facing away"},
      {"frame 180 animation Characters:Hero = StandBack stand 90", "arrived, he stands facing away"},
      {"frame 180 value Characters:Hero CharacterPosition = (360,330)", "he arrives at the back of the floor"},
      {"frame 200 animation Characters:Hero = WalkLeft walk 180", "walking left he shows the walk facing left"},
      {"frame 280 animation Characters:Hero = StandLeft stand 180", "arrived, he stands facing left"},
      {"frame 280 value Characters:Hero CharacterPosition = (200,330)", "he arrives at the back left"},
      {"frame 300 animation Characters:Hero = WalkFront walk 270",
       "walking towards the player he shows the walk facing the player"},
      {"frame 370 animation Characters:Hero = StandFront stand 270", "arrived, he stands facing the player again"},
      {"frame 370 value Characters:Hero CharacterPosition = (200,400)", "he is back where he began"},
      {"frame 385 animation Characters:Hero = TalkFront talk 270",
       "saying his line about the key he shows the talk facing the player"},
      {"frame 385 value Game GameCurrentText = KeyLine", "the line he says is his line about the key"},
      {"frame 404 animation Characters:Hero = StandFront stand 270", "his line ended, he stands again"},
  };
  // Each line is looked up on its own, so one missing line does not hide the results of the
  // others.
  for (const TExpectedLine& expected : lines) Check(run.Has(expected.line), expected.what);

  // Frame 36: mid-stride, a third of the way along.
  const std::string shot = sandbox.WorkDir() + "/hero-walk.png";
  // The run's line carries the path as EngineForm writes it, while the comparison below opens the
  // file by its plain path.
  Check(run.Has("frame 36 screenshot " + EngineForm(shot)), "frame 36 is taken mid-walk");
  CheckScreenshot("hero-walk", shot, kScreenshotTolerance);
  CheckRunEnded(run, "the hero's animations");
}

// The constant exists for its initialiser, which registers the scenario during static
// initialisation, before main calls RunDemoScenarios.
const bool g_registered = RegisterDemoScenario(15, "the hero's animations", &PlayHeroAnimations);

}  // namespace
