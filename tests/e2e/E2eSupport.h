// What the scenarios of the demo's end-to-end run share: the count of
// checks, runs of corplayer on the demo in its test mode, the results they
// leave, and screenshots compared with their reviewed goldens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlayerProcess.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef DEMO_TEST_DIR
#error "DEMO_TEST_DIR must name tests/e2e"
#endif

// [SECTION] Checks
// One line per check, "ok - what" or "FAILED - what: detail".
void Check(bool ok, const std::string& what, const std::string& detail = std::string());
int PassedChecks();
int FailedChecks();

bool Contains(const std::string& text, const std::string& part);
std::vector<std::string> Lines(const std::string& text);

// [SECTION] Drivers
// The run's video driver, from CORV_E2E_DRIVER: the offscreen one (EGL)
// unless it says "x11", which plays in real windows of an X server the
// driver starts for the run (Xvfb, GLX), their input coming through the
// server (entry/platform/X11TestInput.h).
enum class TDemoDriver { Offscreen, X11 };
TDemoDriver DemoDriver();
const char* DemoDriverName();
// The players' environment entries for the driver ("SDL_VIDEODRIVER=x11",
// "DISPLAY=:N"); false when the X server could not start (checked once).
bool DriverEnvironment(std::vector<std::string>& environment);

// [SECTION] Runs
// A sandbox with the demo beside the player as game.ceb, which corplayer
// opens when no game is named, as it does for `make run`.
class TDemoSandbox : public TPlayerSandbox {
 public:
  TDemoSandbox();
};

// What one run of the test mode left.
struct TDemoRun {
  TPlayerRun run;
  std::string resultsText;
  std::vector<std::string> lines;  // of the results
  std::string log;                 // messages.log
  bool Has(const std::string& line) const;
  // The text after "<prefix>" of the last results line that starts with it
  // ("" when none).
  std::string Last(const std::string& prefix) const;
  // The results' "error ..." lines, one per line of the text.
  std::string Errors() const;
  // The results' "warning ..." lines, the same way.
  std::string Warnings() const;
};

// Plays the demo in the sandbox (the player's -w and args) driven by the
// test script tests/e2e/<script> (or the script at an absolute path), 16 ms
// a frame, killed after two minutes unless options say otherwise (their
// signal goes as they say); extraEnv entries ("NAME=value") join its
// environment.
TDemoRun PlayDemo(const TDemoSandbox& sandbox, const std::string& script, const std::vector<std::string>& args = {},
                  const std::vector<std::string>& extraEnv = {}, const TRunOptions& options = TRunOptions());

// The checks every run ends with: exit code 0 (not the test mode's hang,
// nor a sanitizer's report), no error line, all results written, and a
// start that named no library it passed over and carried its Nemra
// library. what names the run in the check lines.
void CheckRunEnded(const TDemoRun& run, const std::string& what);

// [SECTION] The hall's floor
// The rug in front of the hall's door: the hole of its way system "Floor"
// (demo/DemoGame.cpp), whose edge is walkable.
inline constexpr int kRug[][2] = {{500, 330}, {570, 338}, {594, 360}, {570, 382},
                                  {500, 390}, {430, 382}, {406, 360}, {430, 338}};
// A character position read from the game data lies on the rug: the
// position truncates the one he walks at, so the whole pixel from (x, y) to
// (x + 1, y + 1) lies within the rug, off its edge. A walk that passes a
// corner of the rug closely stays off it.
bool OnTheRug(int x, int y);

// [SECTION] Pictures
// A screenshot's pixels, RGBA, rows from the top.
struct TScreenshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// False when the file is no PNG that reads.
bool ReadScreenshot(const std::string& path, TScreenshot& picture);

// A screenshot (a PNG file) against tests/e2e/goldens/<name>.png: every
// channel of every pixel within tolerance. The X11 run takes
// goldens/x11/<name>.png instead where GLX draws a picture otherwise and a
// reviewed golden of its own lies there. On a mismatch the actual picture
// and a difference picture are written into the working folder (with the
// driver's name in the X11 run). With CORV_UPDATE_GOLDENS=1 the golden is
// written instead (review it by eye before committing it; the X11 run writes
// only goldens/x11/). The rows above skipTopRows are not compared (the
// developer window's live readouts).
void CheckScreenshot(const std::string& name, const std::string& actualPath, int tolerance, int skipTopRows = 0);

// The colour (0xRRGGBB) of the pixel at (x, y) of a PNG file, for checks of
// what a frame shows at one point; false when the file cannot be read or
// the point lies outside it.
bool ReadPixel(const std::string& path, int x, int y, uint32_t& rgb);

// How far each channel of a screenshot's pixel may lie from its golden's:
// room for the rounding of another Mesa version, none for a changed picture.
inline constexpr int kScreenshotTolerance = 8;

// [SECTION] Scenarios
// A scenario plays part of the demo and checks what it left; the driver
// runs them by ascending order. A scenario registers itself from its own
// file: static const bool registered = RegisterDemoScenario(20, "walk", &Play);
// The X11 run plays only the scenarios registered for it: the hall, the
// study, the menu and the quits (the window's close through the server).
using TDemoScenario = void (*)();
enum class TScenarioRuns { OffscreenOnly, AlsoInX11 };
bool RegisterDemoScenario(int order, const char* name, TDemoScenario play,
                          TScenarioRuns runs = TScenarioRuns::OffscreenOnly);
// Runs every registered scenario (the driver's main).
void RunDemoScenarios();
