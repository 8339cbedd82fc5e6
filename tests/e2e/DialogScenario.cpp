// The Butler and the talk with him (tests/e2e/dialog.script): Look at him
// gives the hero's line, Use walks the hero up to him and opens the dialog
// with its two choices there, a click
// takes the first, its spoken line is shown for its time and then goes, the
// cutscene it leads to skips with Escape into its end state, and the second
// choice ends the dialog. Opened a third time on a panel of one line (the
// game's own keys), the second choice made active scrolls the list, and a
// click at (0, 0), where the arrows have no picture, runs that choice. A second run plays the cutscene to its end, where
// the Butler walks (tests/e2e/cutscene.script).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

constexpr int kFrameMs = 16;
constexpr const char* kAskKey = "Where is the key to the study?";

struct TExpectedLine {
  const char* line;
  const char* what;
};

void CheckLines(const TDemoRun& run, std::initializer_list<TExpectedLine> expected) {
  for (const TExpectedLine& entry : expected) Check(run.Has(entry.line), entry.what, entry.line);
}

// The hero's first choice is read every frame from its click (frame 247)
// on: it is shown from the choice's frame, for the pause its text holds
// (the length the builder gave its speech, TextTimeToWait), and then goes.
void CheckSubtitleTime(const TDemoRun& run) {
  const std::string shown = std::string(" value ActiveTexts:AskKey TextCurrentText = ") + kAskKey;
  const std::string gone = " value ActiveTexts:AskKey TextCurrentText unknown";
  int first = -1;
  int last = -1;
  int goneAfter = -1;
  for (int frame = 246; frame <= 352; ++frame) {
    const std::string prefix = "frame " + std::to_string(frame);
    if (run.Has(prefix + shown)) {
      if (first == -1) first = frame;
      last = frame;
    } else if (run.Has(prefix + gone) && last != -1 && goneAfter == -1) {
      goneAfter = frame;
    }
  }
  const int timeMs = std::atoi(run.Last("frame 253 value ActiveTexts:AskKey TextTimeToWait = ").c_str());
  Check(first >= 247 && first <= 249, "the choice's line is shown right after the click",
        "first shown at frame " + std::to_string(first));
  Check(timeMs >= 1000 && timeMs <= 3000, "the line's time is its speech's length", std::to_string(timeMs) + " ms");
  const int shownMs = (last - first + 1) * kFrameMs;
  Check(first != -1 && goneAfter == last + 1 && std::abs(shownMs - timeMs) <= 2 * kFrameMs,
        "the subtitle stays for its time and then goes",
        "shown frames " + std::to_string(first) + ".." + std::to_string(last) + " (" + std::to_string(shownMs) +
            " ms), gone at frame " + std::to_string(goneAfter));
}

// "Use" on the Butler walks first: the dialog opens only once the hero has
// walked up to him (from his start, (200,400)), facing him, and he stays
// there while it is open.
void CheckWalkUp(const TDemoRun& run) {
  int opened = -1;
  for (int frame = 196; frame <= 217 && opened < 0; ++frame) {
    if (run.Has("frame " + std::to_string(frame) + " value Game GameDialog = ButlerTalk")) opened = frame;
  }
  const std::string at = "frame " + std::to_string(opened) + " value Characters:Hero ";
  int x = -1;
  int y = -1;
  std::sscanf(run.Last(at + "CharacterPosition = ").c_str(), "(%d,%d)", &x, &y);
  const std::string direction = run.Last(at + "CharacterDirection = ");
  const int degrees = direction.empty() ? -1 : std::atoi(direction.c_str());
  Check(opened > 200, "the dialog opens after the hero has walked", "opened at frame " + std::to_string(opened));
  // The Butler stands at (90,372); the hero stops within reach, on his right.
  const double distance = std::hypot(x - 90, y - 372);
  Check(opened > 0 && x > 90 && x < 200 && distance <= 80, "the hero stands next to the Butler when it opens",
        run.Last(at + "CharacterPosition = ") + ", " + std::to_string(static_cast<int>(distance)) + " px away");
  // Facing left, towards him: within 45 degrees of 180.
  Check(opened > 0 && degrees >= 135 && degrees <= 225, "the hero faces the Butler when it opens",
        "direction " + direction);
  Check(run.Has("frame 217 value Characters:Hero CharacterPosition = " + run.Last(at + "CharacterPosition = ")),
        "the hero stays where he stopped while the dialog is open");
}

// The game's own keys for its dialogs, as a game's controller.lua would
// have them: "1" makes the hero's dialog panel one line high (the dialogs
// opened after it scroll), "2" makes the second choice the active one.
constexpr const char* kChoiceKeys =
    "function chooseByKey(kind, character)\n"
    "  if kind ~= eEvtKeyDown then return false end\n"
    "  if character == '1' then\n"
    "    getObject('Characters[Hero]'):setValue(CCharacterDialogArea, {x = 40, y = 408, width = 560, height = 30})\n"
    "    return true\n"
    "  end\n"
    "  if character ~= '2' or game:getLink(CGameDialog):isEmpty() then return false end\n"
    "  system.dialogActiveOption = 1\n"
    "  dialogChoiceByKey = system.dialogActiveOption .. ' at ' .. system.dialogScrollPosition\n"
    "  return true\n"
    "end\n"
    "registerEventHandler('keyEvent', 'chooseByKey')\n";

void PlayDialog() {
  TDemoSandbox sandbox;
  WriteText(sandbox.BinDir() + "/controller.lua", kChoiceKeys);
  const TDemoRun run = PlayDemo(sandbox, "dialog.script");

  CheckLines(run, {
      {"frame 0 value Characters:Butler CharacterScene = Hall", "the Butler is in the hall"},
      {"frame 0 value Characters:Butler CharacterPosition = (90,372)", "the Butler stands at his start"},
      {"frame 0 file speech\\ask-key.wav found", "the game's files hold the speech of the lines"},
      {"frame 15 value ActiveTexts:LookButler TextCurrentText = The butler. He knows every key in the house.",
       "Look at the Butler: the hero says his line"},
      {"frame 15 value ActiveTexts:LookButler TextOwner = Hero", "the look's line is the hero's"},
      {"frame 150 value ActiveTexts:LookButler TextCurrentText unknown", "the look's line has gone"},
      {"frame 162 value Interfaces:Verbs InterfaceActiveCommand = Use", "a click on Use chooses the verb"},
      {"frame 217 value Game GameDialog = ButlerTalk", "Use on the Butler opens his dialog"},
  });
  CheckWalkUp(run);
  const std::string shot = sandbox.WorkDir() + "/dialog-open.png";
  Check(run.Has("frame 217 screenshot " + EngineForm(shot)), "the open dialog is taken through the screenshot path");
  CheckScreenshot("dialog-open", shot, kScreenshotTolerance);

  CheckLines(run, {
      {"frame 253 value Game GameDialog = -", "the clicked choice closes the dialog while it is answered"},
      {"frame 253 value ActiveTexts:AskKey TextOwner = Hero", "the hero says the choice"},
      {"frame 357 value ActiveTexts:AskKeyAnswer TextCurrentText = The key, sir? Let me think.",
       "then the Butler answers"},
      {"frame 357 value ActiveTexts:AskKeyAnswer TextOwner = Butler", "the answer is the Butler's"},
  });
  CheckSubtitleTime(run);

  // The cutscene runs: the interfaces are hidden, the Butler's first line
  // is shown and he has not walked yet. Escape at frame 449 skips it.
  CheckLines(run, {
      {"frame 447 value Game GameHideInterfaces = true", "the cutscene runs after the answer"},
      {"frame 447 value ActiveTexts:Dropped TextCurrentText = I had it this morning, on my rounds.",
       "the Butler's first line of the cutscene is shown"},
      {"frame 447 value Characters:Butler CharacterPosition = (90,372)", "the Butler has not walked yet"},
      {"frame 447 lua demoButlerToldKey = nil", "the cutscene's end has not run yet"},
      {"frame 449 key Escape", "Escape is pressed during the cutscene"},
      {"frame 450 value Game GameCutsceneAction = -", "no cutscene runs after the skip"},
      {"frame 450 value Game GameHideInterfaces = false", "the interfaces are back"},
      {"frame 450 value Game GameCurrentText = -", "no line is shown after the skip"},
      {"frame 450 value ActiveTexts:Dropped TextCurrentText unknown", "the skip ends the Butler's line at once"},
      {"frame 450 value ActiveTexts:ByTheRug TextCurrentText unknown", "the skipped line is never shown"},
      {"frame 450 value Characters:Butler CharacterPosition = (130,335)", "the Butler stands where his walk ends"},
      {"frame 450 lua demoButlerToldKey = true", "the cutscene's end state is set (its Lua flag)"},
  });
  Check(run.Has("frame 447 value Game GameCutsceneAction = ") && !run.Has("frame 447 value Game GameCutsceneAction = -"),
        "the cutscene is the running one before the skip");

  CheckLines(run, {
      {"frame 497 value Game GameDialog = ButlerTalk", "Use on the Butler where he stands now opens the dialog again"},
      {"frame 537 value ActiveTexts:NoThanks TextCurrentText = Nothing, thank you.", "the second choice is said"},
      {"frame 657 value Game GameDialog = -", "the second choice ends the dialog"},
      {"frame 657 value Game GameCurrentText = -", "and leaves no line shown"},
      {"frame 706 value Game GameDialog = ButlerTalk", "Use on the Butler opens the dialog a third time"},
      {"frame 710 lua dialogChoiceByKey = 1 at 1",
       "the game's key makes the second choice the active one, scrolled into the one-line panel"},
      {"frame 712 click 0 0", "a click with the pointer at (0, 0)"},
      {"frame 718 value Game GameDialog = -", "the click at (0, 0) runs the active choice, which ends the dialog"},
      {"frame 722 value ActiveTexts:NoThanks TextCurrentText = Nothing, thank you.",
       "the active choice is said: the arrows without a picture took no click"},
  });
  CheckRunEnded(run, "dialog");
}

// The cutscene played to its end (tests/e2e/cutscene.script): the Butler
// walks from his start to (130,335) with his own walk, moved by its steps
// (his feet keep their place: he moves a whole step at a time, never glides
// in between), and stands once he has arrived.
void PlayButlerWalk() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "cutscene.script");
  struct TSample {
    int frame;
    int x;
    int y;
    std::string animation;
  };
  std::vector<TSample> samples;
  for (int frame = 500; frame <= 720; frame += 2) {
    const std::string at = "frame " + std::to_string(frame) + " ";
    TSample sample{frame, -1, -1, run.Last(at + "animation Characters:Butler = ")};
    std::sscanf(run.Last(at + "value Characters:Butler CharacterPosition = ").c_str(), "(%d,%d)", &sample.x, &sample.y);
    samples.push_back(sample);
  }
  int moves = 0;
  int arrived = -1;
  std::string notWalking;
  std::string notSteps;
  for (size_t i = 1; i < samples.size(); ++i) {
    const TSample& before = samples[i - 1];
    const TSample& now = samples[i];
    if (arrived < 0 && now.x == 130 && now.y == 335) arrived = now.frame;
    if (now.x == before.x && now.y == before.y) continue;
    ++moves;
    // On the frame he arrives the cutscene goes on with his next line.
    const bool arriving = now.frame == arrived;
    if (!arriving && now.animation.compare(0, 14, "WalkRight walk") != 0) {
      notWalking += " frame " + std::to_string(now.frame) + ": " + now.animation;
    }
    // A step of 8 pixels at his full size, drawn smaller at the back of the
    // hall: one step moves him 5 to 8 pixels.
    const double step = std::hypot(now.x - before.x, now.y - before.y);
    if (step < 5.0 || step > 8.5) notSteps += " frame " + std::to_string(now.frame) + ": " + std::to_string(step);
  }
  Check(samples.front().x == 90 && samples.front().y == 372 && arrived > 0,
        "the cutscene walks the Butler from his start to (130,335)", "arrived at frame " + std::to_string(arrived));
  Check(moves >= 4 && notWalking.empty(), "the Butler plays his walk to the right while he moves",
        std::to_string(moves) + " moves;" + notWalking);
  Check(moves >= 4 && notSteps.empty(), "his walk moves him by its steps, one step at a time", notSteps);
  const std::string last = samples.back().animation;
  Check(last.compare(0, 16, "StandRight stand") == 0, "after the walk and his line the Butler stands", last);
  Check(run.Has("frame 720 lua demoButlerToldKey = true") && run.Has("frame 720 value Game GameCutsceneAction = -"),
        "the cutscene has ended of itself");
  CheckRunEnded(run, "the Butler's walk");
}

const bool g_registered = RegisterDemoScenario(30, "dialog", &PlayDialog);
const bool g_registeredWalk = RegisterDemoScenario(31, "the Butler's walk", &PlayButlerWalk);

}  // namespace
