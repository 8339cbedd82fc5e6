// Quits at moments of their own (tests/e2e/quit.script is what they land
// on): one SIGTERM, one SIGINT, the window's close and the menu's Quit, each
// at a random moment of the play. Every quit lets the frame's scripts
// finish, shuts the player down with exit code 0 and logs no error and no
// warning line: no script is interrupted, none reports a failure. The
// moments are printed with each check; CORV_E2E_QUIT_ROUNDS=N plays the
// four quits N times in a row (one round by default). The X11 run plays
// them too: there the window's close goes through the X server.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

// A quit signal comes this long after the first frame, at most. The script's
// own quit waits for 8 s of real time from the first frame (and for frame
// 900), so every signal lands while the game still runs, however fast the
// machine plays its frames.
constexpr int kLatestSignalMs = 3000;
// The frames a window's close or the menu's F1 may come at.
constexpr int kFirstQuitFrame = 10;
constexpr int kLastQuitFrame = 400;
// F1 shows the menu, whose Quit button (demo/Menu.cpp) a click this many
// frames later reaches.
constexpr int kMenuShownFrames = 50;

// The text of quit.script with a last step of its own at the frame, in place
// of its fallback quit.
std::string ScriptEndingWith(const std::string& last) {
  std::string text = ReadText(std::string(DEMO_TEST_DIR) + "/quit.script");
  const size_t fallback = text.find("900 quitafter");
  if (fallback != std::string::npos) text.erase(fallback);
  return text + last;
}

// Every quit: exit code 0 after the shutdown, all results written, no error
// or warning line, and no script interrupted or failed.
void CheckQuietQuit(const TDemoRun& run, const std::string& what) {
  Check(run.run.exitCode == 0, what + ": corplayer ends with exit code 0",
        "exit code " + std::to_string(run.run.exitCode) + ", signal " + std::to_string(run.run.signal));
  Check(!run.Last("ended after frame ").empty(), what + ": the test mode wrote all its results");
  const std::string errors = run.Errors();
  const std::string warnings = run.Warnings();
  Check(!run.lines.empty() && errors.empty(), what + ": no error line", errors);
  Check(!run.lines.empty() && warnings.empty(), what + ": no warning line", warnings);
  const bool interrupted = Contains(run.log, "execution interrupted");
  const bool failed = Contains(run.log, "Failed to ");
  Check(!interrupted && !failed, what + ": no script is interrupted and none fails",
        interrupted ? "execution interrupted" : failed ? "a failure" : "");
  const bool sanitizer = Contains(run.run.err, "Sanitizer");
  Check(!sanitizer, what + ": no sanitizer report", sanitizer ? run.run.err.substr(0, 2000) : std::string());
  if (run.run.exitCode != 0 || !errors.empty() || !warnings.empty() || interrupted || failed) {
    std::printf("--- results\n%s--- log\n%s", run.resultsText.c_str(), run.log.c_str());
  }
}

void QuitBySignal(std::mt19937& random, int signal, const char* name) {
  TDemoSandbox sandbox;
  TRunOptions options;
  options.signal = signal;
  options.fromText = "First frame of the game shown";
  options.signalAfterMs = std::uniform_int_distribution<int>(0, kLatestSignalMs)(random);
  const TDemoRun run = PlayDemo(sandbox, "quit.script", {}, {}, options);
  const std::string what = std::string("one ") + name + " " + std::to_string(options.signalAfterMs) +
                           " ms after the first frame";
  CheckQuietQuit(run, what);
  // The script's own quit comes only after the latest signal: a run it ended
  // is one that the signal did not end.
  std::string ownQuit;
  for (const std::string& line : run.lines) {
    if (line.compare(0, 6, "frame ") == 0 && Contains(line, " quitafter ")) ownQuit = line;
  }
  Check(!run.lines.empty() && ownQuit.empty(), what + ": the signal ends the game",
        "ended after frame " + run.Last("ended after frame ") + (ownQuit.empty() ? "" : ", by the script's " + ownQuit));
}

// The window's close (the test mode's quit: in an X11 window the close
// through the server) or, with the menu, F1 and a click on its Quit.
void QuitByStep(std::mt19937& random, bool menu) {
  const int frame = std::uniform_int_distribution<int>(kFirstQuitFrame, kLastQuitFrame)(random);
  TDemoSandbox sandbox;
  const std::string script = sandbox.WorkDir() + "/quit-at.script";
  const int last = menu ? frame + kMenuShownFrames : frame;
  const std::string step = menu ? std::to_string(frame) + " key F1\n" + std::to_string(last) + " click 420 364\n"
                                : std::to_string(frame) + " quit\n";
  WriteText(script, ScriptEndingWith(step));
  const TDemoRun run = PlayDemo(sandbox, script);
  const std::string what = menu ? "the menu's Quit at frame " + std::to_string(last)
                                : "the window's close at frame " + std::to_string(frame);
  CheckQuietQuit(run, what);
  Check(run.Last("ended after frame ") == std::to_string(last), what + ": the game ends at that frame",
        "ended after frame " + run.Last("ended after frame "));
}

void PlayQuits() {
  const char* given = std::getenv("CORV_E2E_QUIT_ROUNDS");
  const int rounds = given != nullptr && std::atoi(given) > 0 ? std::atoi(given) : 1;
  const unsigned seed = std::random_device()();
  std::printf("quit moments from seed %u\n", seed);
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    QuitBySignal(random, 15, "SIGTERM");
    QuitBySignal(random, 2, "SIGINT");
    QuitByStep(random, false);
    QuitByStep(random, true);
  }
}

const bool g_registered = RegisterDemoScenario(70, "quits at random moments", &PlayQuits, TScenarioRuns::AlsoInX11);

}  // namespace
