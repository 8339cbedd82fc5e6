// The Butler and the talk with him (tests/e2e/dialog.script): Look at him
// gives the hero's line, Use opens the dialog with its two choices, a click
// takes the first, its spoken line is shown for its time and then goes, the
// cutscene it leads to skips with Escape into its end state, and the second
// choice ends the dialog.
#include <cstdio>
#include <cstdlib>
#include <string>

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

// The hero's first choice is read every frame from its click (frame 230)
// on: it is shown from the choice's frame, for the pause its text holds
// (the length the builder gave its speech, TextTimeToWait), and then goes.
void CheckSubtitleTime(const TDemoRun& run) {
  const std::string shown = std::string(" value ActiveTexts:AskKey TextCurrentText = ") + kAskKey;
  const std::string gone = " value ActiveTexts:AskKey TextCurrentText unknown";
  int first = -1;
  int last = -1;
  int goneAfter = -1;
  for (int frame = 229; frame <= 335; ++frame) {
    const std::string prefix = "frame " + std::to_string(frame);
    if (run.Has(prefix + shown)) {
      if (first == -1) first = frame;
      last = frame;
    } else if (run.Has(prefix + gone) && last != -1 && goneAfter == -1) {
      goneAfter = frame;
    }
  }
  const int timeMs = std::atoi(run.Last("frame 236 value ActiveTexts:AskKey TextTimeToWait = ").c_str());
  Check(first >= 230 && first <= 232, "the choice's line is shown right after the click",
        "first shown at frame " + std::to_string(first));
  Check(timeMs >= 1000 && timeMs <= 3000, "the line's time is its speech's length", std::to_string(timeMs) + " ms");
  const int shownMs = (last - first + 1) * kFrameMs;
  Check(first != -1 && goneAfter == last + 1 && std::abs(shownMs - timeMs) <= 2 * kFrameMs,
        "the subtitle stays for its time and then goes",
        "shown frames " + std::to_string(first) + ".." + std::to_string(last) + " (" + std::to_string(shownMs) +
            " ms), gone at frame " + std::to_string(goneAfter));
}

void PlayDialog() {
  TDemoSandbox sandbox;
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
      {"frame 200 value Game GameDialog = ButlerTalk", "Use on the Butler opens his dialog"},
  });
  const std::string shot = sandbox.WorkDir() + "/dialog-open.png";
  Check(run.Has("frame 200 screenshot " + EngineForm(shot)), "the open dialog is taken through the screenshot path");
  CheckScreenshot("dialog-open", shot, kScreenshotTolerance);

  CheckLines(run, {
      {"frame 236 value Game GameDialog = -", "the clicked choice closes the dialog while it is answered"},
      {"frame 236 value ActiveTexts:AskKey TextOwner = Hero", "the hero says the choice"},
      {"frame 340 value ActiveTexts:AskKeyAnswer TextCurrentText = The key, sir? Let me think.",
       "then the Butler answers"},
      {"frame 340 value ActiveTexts:AskKeyAnswer TextOwner = Butler", "the answer is the Butler's"},
  });
  CheckSubtitleTime(run);

  // The cutscene runs: the interfaces are hidden, the Butler's first line
  // is shown and he has not walked yet. Escape at frame 432 skips it.
  CheckLines(run, {
      {"frame 430 value Game GameHideInterfaces = true", "the cutscene runs after the answer"},
      {"frame 430 value ActiveTexts:Dropped TextCurrentText = I had it this morning, on my rounds.",
       "the Butler's first line of the cutscene is shown"},
      {"frame 430 value Characters:Butler CharacterPosition = (90,372)", "the Butler has not walked yet"},
      {"frame 430 lua demoButlerToldKey = nil", "the cutscene's end has not run yet"},
      {"frame 432 key Escape", "Escape is pressed during the cutscene"},
      {"frame 433 value Game GameCutsceneAction = -", "no cutscene runs after the skip"},
      {"frame 433 value Game GameHideInterfaces = false", "the interfaces are back"},
      {"frame 433 value Game GameCurrentText = -", "no line is shown after the skip"},
      {"frame 433 value ActiveTexts:Dropped TextCurrentText unknown", "the skip ends the Butler's line at once"},
      {"frame 433 value ActiveTexts:ByTheRug TextCurrentText unknown", "the skipped line is never shown"},
      {"frame 433 value Characters:Butler CharacterPosition = (130,335)", "the Butler stands where his walk ends"},
      {"frame 433 lua demoButlerToldKey = true", "the cutscene's end state is set (its Lua flag)"},
  });
  Check(run.Has("frame 430 value Game GameCutsceneAction = ") && !run.Has("frame 430 value Game GameCutsceneAction = -"),
        "the cutscene is the running one before the skip");

  CheckLines(run, {
      {"frame 480 value Game GameDialog = ButlerTalk", "Use on the Butler where he stands now opens the dialog again"},
      {"frame 520 value ActiveTexts:NoThanks TextCurrentText = Nothing, thank you.", "the second choice is said"},
      {"frame 640 value Game GameDialog = -", "the second choice ends the dialog"},
      {"frame 640 value Game GameCurrentText = -", "and leaves no line shown"},
  });
  CheckRunEnded(run, "dialog");
}

const bool g_registered = RegisterDemoScenario(30, "dialog", &PlayDialog);

}  // namespace
