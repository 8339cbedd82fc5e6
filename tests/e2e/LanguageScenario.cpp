// A second language, switched in the menu (tests/e2e/language.script,
// language-load.script, one sandbox): the demo's texts come in English and
// German, each entry keyed by its language row; the menu's switch changes
// the game's language, and the action text (a verb's label, an object's
// name), a spoken line and the labels of the verb bar and of the menu
// (pictured, tests/e2e/goldens/*-german.png) follow it. A save made in German brings German
// back when it is loaded, and the switch goes back to English.
#include <string>

#include "E2eSupport.h"

namespace {

constexpr const char* kLookEnglish = "The butler. He knows every key in the house.";
constexpr const char* kLookGerman = "Der Butler. Er kennt jeden Schlüssel im Haus.";

struct TExpectedLine {
  std::string line;
  const char* what;
};

void CheckLines(const TDemoRun& run, std::initializer_list<TExpectedLine> expected) {
  for (const TExpectedLine& entry : expected) Check(run.Has(entry.line), entry.what, entry.line);
}

void PlayLanguages() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "language.script");
  CheckLines(run, {
      {"frame 0 value Game GameStandardLanguage = English", "the game starts in English"},
      {"frame 8 actiontext = Look at butler", "English: the action text over the Butler"},
      {std::string("frame 20 value ActiveTexts:LookButler TextCurrentText = ") + kLookEnglish,
       "English: the hero's line on the Butler"},
      {"frame 163 actiontext = Look at key", "English: the action text over the key"},
      {"frame 210 value Game GameCurrentScene = Menu", "F1 opens the menu"},
      {"frame 220 value Game GameStandardLanguage = Deutsch", "the menu's language switch chooses German"},
      {"frame 270 value Game GameCurrentScene = Hall", "F1 goes back to the hall"},
      {"frame 278 actiontext = Betrachte Butler", "German: the verb's label and the Butler's name"},
      {std::string("frame 290 value ActiveTexts:LookButler TextCurrentText = ") + kLookGerman,
       "German: the hero's line on the Butler"},
      {"frame 448 actiontext = Benutze Schlüssel", "German: another verb's label and the key's name"},
      {"frame 456 actiontext = Betrachte Schlüssel", "German: back to the standard verb"},
      {"frame 500 value Game GameCurrentScene = Menu", "F1 opens the menu again"},
      {"frame 600 value Game GameStandardLanguage = Deutsch", "the game is still in German when it is saved"},
  });
  // The labels follow the language: the menu's buttons and hint, then the
  // verb bar, drawn from the game's texts in German.
  for (const char* shot : {"menu-german", "hall-german"}) {
    const std::string path = sandbox.WorkDir() + "/" + shot + ".png";
    CheckScreenshot(shot, path, kScreenshotTolerance);
  }
  Check(sandbox.FindFiles("savegame00.dat").size() == 1, "Save into slot 0 writes savegame00.dat");
  CheckRunEnded(run, "languages");

  const TDemoRun load = PlayDemo(sandbox, "language-load.script", {"-s", "0"});
  CheckLines(load, {
      {"frame 0 value Game GameStandardLanguage = Deutsch", "the savegame brings German back"},
      {"frame 53 actiontext = Betrachte Butler", "the loaded game's action text is German"},
      {std::string("frame 65 value ActiveTexts:LookButler TextCurrentText = ") + kLookGerman,
       "the loaded game's spoken line is German"},
      {"frame 250 value Game GameStandardLanguage = English", "the switch goes back to English"},
      {"frame 308 actiontext = Look at butler", "English again: the action text"},
      {std::string("frame 320 value ActiveTexts:LookButler TextCurrentText = ") + kLookEnglish,
       "English again: the spoken line"},
  });
  CheckRunEnded(load, "languages, loaded");
}

const bool g_registered = RegisterDemoScenario(55, "languages", &PlayLanguages, TScenarioRuns::AlsoInX11);

}  // namespace
