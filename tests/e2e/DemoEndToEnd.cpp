// The demo game end to end: the real corplayer (a Debug build, so its test
// mode is there) plays the demo headless in sandboxes, driven by the test
// scripts of tests/e2e/, and each scenario (a *Scenario.cpp file here)
// checks what its runs left: the values of the game data and of Lua that
// the test mode read back, error lines, the log, savegames and screenshots
// compared with reviewed goldens. Prints one line per check and
// "N passed, M failed"; fails when M > 0.
#include <cstdio>

#include "E2eSupport.h"
#include "base/Log.h"

int main() {
  // The checks read savegames with the engine's own file code; its
  // information lines would break up the check lines.
  gLogLevel = LOG_WARNING;
  RunDemoScenarios();
  std::printf("%d passed, %d failed\n", PassedChecks(), FailedChecks());
  return FailedChecks() > 0 || PassedChecks() == 0 ? 1 : 0;
}
