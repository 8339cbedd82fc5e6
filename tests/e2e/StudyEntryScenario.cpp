// The study entered in the ways that once left it drawing no more frames,
// each played on in the study a while, its globe turning and its lamp
// swinging; a frame that does not come within 10 s of the one before ends
// the run (the test mode's watchdog), and so does a hang in the driver.
//   - from a script a moment into the game (tests/e2e/study-entry.script):
//     the editor's console runs, 300 ms after the game started, the Lua that
//     makes a game action of one change-scene part into the study and
//     starts it; in real time, so that each run meets the globe at other
//     moments of its turn. CORV_E2E_STUDY_RUNS repeats it (1 by default).
//   - from the command line, `corplayer -sc Study` (study-start.script): the
//     start's actions settle at once, so the study comes without the wait
//     and without the warning of actions that would not become idle.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "E2eSupport.h"
#include "support/EditorPeer.h"
#include "support/FileHelpers.h"

namespace {

constexpr int kWaitMs = 60000;
constexpr int kScriptAfterMs = 300;

// The script of the entry, typed into the console as one EXEC line.
constexpr const char* kEnterStudy =
    "EXEC local study = getObject(\"Scenes[Study]\") "
    "local a = game:create(CGameActions, \"ToStudy\") "
    "local p = a:create(CActionActionParts, \"\") "
    "p:setValue(CActionPartCommand, 46) p:setValue(CActionPartLink, study) p:setValue(CActionPartInt, 1) "
    "startAction(a)";

TDemoRun EnterFromAScript(int round) {
  TDemoSandbox sandbox;
  TEditorPeer editor;
  const std::string results = sandbox.WorkDir() + "/results.txt";
  const std::string what = std::string("the study from a script, run ") + std::to_string(round);
  TDemoRun demo;
  std::vector<std::string> environment = {"CORPLAYER_TEST_SCRIPT=" + std::string(DEMO_TEST_DIR) + "/study-entry.script",
                                          "CORPLAYER_TEST_RESULTS=" + results,
                                          "CORVANTINE_DEBUG_PORT=" + std::to_string(editor.Port())};
  if (!DriverEnvironment(environment)) return demo;
  std::thread player([&] {
    TRunOptions options;
    options.timeoutMs = 120000;
    demo.run = sandbox.Run({"-w", "-deb", "127.0.0.1:1"}, environment, options);
  });
  std::string code;
  std::string payload;
  const bool accepted = editor.Accept(kWaitMs);
  const bool init = accepted && editor.ReceiveNonLog(code, payload, kWaitMs) && code == "INIT";
  Check(init, what + ": the player dials the editor and says INIT", code);
  editor.Send("STRT");
  // The game starts on STRT; the script comes a moment later.
  const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScriptAfterMs);
  while (init && std::chrono::steady_clock::now() < at) editor.Receive(code, payload, 10);
  editor.Send("CONS", "Console;1");
  editor.Send("CONS", std::string("Char;") + kEnterStudy);
  editor.Send("CONS", "Down;13;0");
  // The log keeps flowing until the player ends its run.
  while (init && !editor.SeesClose(100)) {
  }
  player.join();
  demo.resultsText = ReadText(results);
  demo.lines = Lines(demo.resultsText);
  demo.log = sandbox.ReadMessagesLog();
  Check(demo.Has("frame 120 value Game GameCurrentScene = Study"), what + ": the script takes the game into the study",
        demo.Last("frame 120 value Game GameCurrentScene = "));
  Check(demo.Has("frame 290 value Game GameCurrentScene = Study"), what + ": the study plays on for 290 frames",
        demo.Last("ended after "));
  CheckRunEnded(demo, what);
  return demo;
}

void PlayStudyEntries() {
  const char* runs = std::getenv("CORV_E2E_STUDY_RUNS");
  const int count = runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 1;
  for (int round = 1; round <= count; ++round) EnterFromAScript(round);

  TDemoSandbox sandbox;
  const TDemoRun start = PlayDemo(sandbox, "study-start.script", {"-sc", "Study"});
  Check(start.Has("frame 30 value Game GameCurrentScene = Study"), "-sc Study: the game starts in the study",
        start.Last("frame 30 value Game GameCurrentScene = "));
  Check(start.Has("frame 30 value Characters:Hero CharacterScene = Study"), "-sc Study: the hero is there too");
  Check(!Contains(start.log, "failed to become idle"), "-sc Study: the start's actions settle at once");
  Check(!Contains(start.log, "Change to scene took longer"), "-sc Study: no wait before the first frame");
  CheckRunEnded(start, "-sc Study");
}

const bool g_registered =
    RegisterDemoScenario(25, "the study entered from a script and from the command line", &PlayStudyEntries,
                         TScenarioRuns::AlsoInX11);

}  // namespace
