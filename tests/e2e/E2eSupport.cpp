// The shared part of the demo's end-to-end run: check counting, runs of the
// player in its test mode, their results, and screenshot comparison.
#include "E2eSupport.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>

#include "entry/TestMode.h"
#include "support/FileHelpers.h"
#include "support/VirtualDisplay.h"

// [SECTION] Checks
namespace {
// Check is the one place that changes these two counters. They are plain ints without a lock, so
// checks must not be made from two threads at once.
int g_passed = 0;
int g_failed = 0;
}  // namespace

// A failed check is counted and printed but never stops the scenario. A caller that can't go on
// without the checked condition has to return by itself, as CheckScreenshot does when it has no
// picture.
void Check(bool ok, const std::string& what, const std::string& detail) {
  // The conditional yields the chosen counter itself, not a copy, so the increment lands in the
  // global.
  ++(ok ? g_passed : g_failed);
  std::printf("%s - %s%s%s\n", ok ? "ok" : "FAILED", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

int PassedChecks() { return g_passed; }
int FailedChecks() { return g_failed; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A newline at the end adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// [SECTION] Drivers
namespace {

// The X server of the X11 run, started at its first player, ended with the
// driver.
std::unique_ptr<TVirtualDisplay> g_runDisplay;
bool g_runDisplayTried = false;

}  // namespace

// Exactly "x11" selects the X server; an unset variable or any other spelling falls back to
// offscreen.
TDemoDriver DemoDriver() {
  const char* driver = std::getenv("CORV_E2E_DRIVER");
  return driver != nullptr && std::string(driver) == "x11" ? TDemoDriver::X11 : TDemoDriver::Offscreen;
}

const char* DemoDriverName() { return DemoDriver() == TDemoDriver::X11 ? "x11" : "offscreen"; }

bool DriverEnvironment(std::vector<std::string>& environment) {
  if (DemoDriver() != TDemoDriver::X11) return true;
  if (!g_runDisplayTried) {
    // Set before the attempt, so a server that failed to start is not tried again by each later
    // player, and its failed check is counted once.
    g_runDisplayTried = true;
    g_runDisplay = std::make_unique<TVirtualDisplay>("1280x720x24");
    Check(!g_runDisplay->display.empty(), "the X server of the X11 run starts (Xvfb)", g_runDisplay->display);
  }
  if (g_runDisplay->display.empty()) return false;
  environment.push_back("SDL_VIDEODRIVER=x11");
  environment.push_back("DISPLAY=" + g_runDisplay->display);
  return true;
}

// [SECTION] Runs
TDemoSandbox::TDemoSandbox() {
  // A failed copy is recorded as a failed check and nothing is thrown, so the scenario still runs
  // its players in this sandbox.
  const std::vector<uint8_t> demo = ReadBytes(DEMO_GAME_PATH);
  if (demo.empty() || !WriteBytes(BinDir() + "/game.ceb", demo)) {
    Check(false, "the demo game is copied into the sandbox", DEMO_GAME_PATH);
  }
}

// Compares whole lines, not parts: a line ending in "= 10" does not satisfy a search for "= 1".
// FirstFrame in the round trips relies on this.
bool TDemoRun::Has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Searches from the end, so the newest match wins. An empty result means either no such line or a
// line with nothing after the prefix. The prefix should run up to the value, since "frame 1" would
// also match "frame 10".
std::string TDemoRun::Last(const std::string& prefix) const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->compare(0, prefix.size(), prefix) == 0) return it->substr(prefix.size());
  }
  return std::string();
}

namespace {

// The results' lines that start with the prefix, without it, one a line.
std::string LinesOf(const std::vector<std::string>& lines, const std::string& prefix) {
  std::string found;
  for (const std::string& line : lines) {
    // Each entry starts with a newline, so the list begins below the check's own text; with no
    // match the result stays empty, which CheckRunEnded takes as no errors.
    if (line.compare(0, prefix.size(), prefix) == 0) found += "\n  " + line.substr(prefix.size());
  }
  return found;
}

}  // namespace

std::string TDemoRun::Errors() const { return LinesOf(lines, "error "); }

std::string TDemoRun::Warnings() const { return LinesOf(lines, "warning "); }

TDemoRun PlayDemo(const TDemoSandbox& sandbox, const std::string& script, const std::vector<std::string>& args,
                  const std::vector<std::string>& extraEnv, const TRunOptions& options) {
  const std::string results = sandbox.WorkDir() + "/results.txt";
  // One sandbox can play several runs, as the round trips do with three. Without this, a player
  // that ended before writing anything would be judged by the results of the run before it.
  std::remove(results.c_str());
  std::vector<std::string> arguments = {"-w"};
  arguments.insert(arguments.end(), args.begin(), args.end());
  // rfind with position 0 can only match at the start, so this tests for an absolute path. Such a
  // path is used as it is, which lets a scenario play a script it wrote into its sandbox; other
  // names are looked up in DEMO_TEST_DIR.
  const std::string scriptPath = script.rfind('/', 0) == 0 ? script : std::string(DEMO_TEST_DIR) + "/" + script;
  // The 16 ms per frame must agree with kFrameMs in the dialog scenario, which turns counted
  // frames into milliseconds.
  std::vector<std::string> environment = {"CORPLAYER_TEST_SCRIPT=" + scriptPath,
                                         "CORPLAYER_TEST_RESULTS=" + results, "CORPLAYER_TEST_FRAME_MS=16"};
  TDemoRun demo;
  // Without an X server no player is started. The returned run has no lines, so CheckRunEnded
  // reports it as failed.
  if (!DriverEnvironment(environment)) return demo;
  environment.insert(environment.end(), extraEnv.begin(), extraEnv.end());
  demo.run = sandbox.Run(arguments, environment, options);
  demo.resultsText = ReadText(results);
  demo.lines = Lines(demo.resultsText);
  demo.log = sandbox.ReadMessagesLog();
  return demo;
}

void CheckRunEnded(const TDemoRun& demo, const std::string& what) {
  const TPlayerRun& run = demo.run;
  Check(run.exitCode == 0, what + ": corplayer ends with exit code 0",
        "exit code " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal));
  const std::string errors = demo.Errors();
  // Empty results must fail here too, or a player that wrote nothing would count as one without
  // errors.
  Check(!demo.lines.empty() && errors.empty(), what + ": no error line in the log", errors);
  const bool ended = !demo.Last("ended after ").empty();
  Check(ended, what + ": the test mode wrote all its results");
  Check(run.exitCode != kTestModeHangExitCode, what + ": no frame came later than 10 s after the one before");
  Check(!Contains(demo.log, " not loaded: "), what + ": the start names no library it passed over");
  Check(!Contains(demo.log, "library module"), what + ": the player carries its Nemra library");
  if (run.exitCode != 0 || !errors.empty() || !ended) {
    std::printf("--- results\n%s--- player output\n%s%s", demo.resultsText.c_str(), run.out.c_str(), run.err.c_str());
  }
}

// [SECTION] The hall's floor
namespace {

// Within the rug, off its edge: on the inner side of every edge (the rug is
// convex).
bool WithinRug(int64_t x, int64_t y) {
  const int corners = static_cast<int>(std::size(kRug));
  int side = 0;
  // j trails i by one corner and starts at the last, so the first pass covers the edge that closes
  // the outline.
  for (int i = 0, j = corners - 1; i < corners; j = i++) {
    // The cross product's sign tells on which side of the edge the point lies. In a square (0,0),
    // (10,0), (10,10), (0,10), the point (5,5) gives 50 for each edge, while (15,5) gives 150, 50
    // and then -50, which ends the search. Only equal signs matter, so the corners may run either
    // way round.
    const int64_t cross = (kRug[i][0] - kRug[j][0]) * (y - kRug[j][1]) - (kRug[i][1] - kRug[j][1]) * (x - kRug[j][0]);
    if (cross == 0) return false;
    const int sign = cross > 0 ? 1 : -1;
    if (side != 0 && sign != side) return false;
    side = sign;
  }
  return true;
}

}  // namespace

// Tests the four corners of the pixel's square, not just its origin. As the rug is convex, the
// whole pixel then lies within it.
bool OnTheRug(int x, int y) {
  return WithinRug(x, y) && WithinRug(x + 1, y) && WithinRug(x, y + 1) && WithinRug(x + 1, y + 1);
}

// [SECTION] Pictures
namespace {

using TPicture = TScreenshot;

bool ReadPng(const std::string& path, TPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  // Must come after the begin call, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. Asking for RGBA makes libpng convert other kinds of PNG
  // to four bytes a pixel.
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

bool WritePng(const std::string& path, const TPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

}  // namespace

// Leaves rgb untouched when it returns false. Every call decodes the whole file, so ReadScreenshot
// suits many pixels of one picture better.
bool ReadPixel(const std::string& path, int x, int y, uint32_t& rgb) {
  TPicture picture;
  if (!ReadPng(path, picture) || x < 0 || y < 0 || x >= picture.width || y >= picture.height) return false;
  // Rows are packed without padding, four bytes a pixel: in a picture 640 wide, (3,2) starts at
  // byte (2 * 640 + 3) * 4 = 5132.
  const size_t at = (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
  rgb = uint32_t(picture.rgba[at]) << 16 | uint32_t(picture.rgba[at + 1]) << 8 | picture.rgba[at + 2];
  return true;
}

bool ReadScreenshot(const std::string& path, TScreenshot& picture) { return ReadPng(path, picture); }

// The difference picture holds each channel's difference, scaled up 4
// times, on opaque black.
void CheckScreenshot(const std::string& name, const std::string& actualPath, int tolerance, int skipTopRows) {
  const bool x11 = DemoDriver() == TDemoDriver::X11;
  const std::string goldens = std::string(DEMO_TEST_DIR) + "/goldens/";
  std::string golden = goldens + name + ".png";
  // The X11 run prefers a golden of its own and falls back to the common one when that file is
  // absent or empty.
  if (x11 && ReadBytes(goldens + "x11/" + name + ".png").size() > 0) golden = goldens + "x11/" + name + ".png";
  const std::string written = x11 ? name + ".x11" : name;
  TPicture actual;
  if (!ReadPng(actualPath, actual)) {
    Check(false, "screenshot " + name + " matches its golden", "no screenshot at " + actualPath);
    return;
  }
  const char* update = std::getenv("CORV_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    // An update under X11 goes to its own golden even if the common one was chosen above, so the
    // offscreen run's picture is not overwritten.
    if (x11) golden = goldens + "x11/" + name + ".png";
    Check(WritePng(golden, actual), "golden " + name + " written for review", golden);
    return;
  }
  TPicture expected;
  // The sizes must be equal because the loop below uses one index for both pictures.
  if (!ReadPng(golden, expected) || expected.width != actual.width || expected.height != actual.height) {
    WritePng(written + ".actual.png", actual);
    Check(false, "screenshot " + name + " matches its golden",
          "golden missing or of another size; actual written to " + written + ".actual.png");
    return;
  }
  // Starting from a copy gives the right size, and leaves skipped top rows showing the actual
  // picture.
  TPicture difference = actual;
  int worst = 0;
  size_t off = 0;
  const size_t skipped = size_t(std::max(skipTopRows, 0)) * size_t(actual.width) * 4;
  for (size_t i = skipped; i < actual.rgba.size(); i += 4) {
    bool outside = false;
    for (size_t c = 0; c < 4; ++c) {
      const int delta = std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c]));
      worst = std::max(worst, delta);
      // A pixel counts once however many of its channels are outside. With tolerance 2,
      // differences of 2 and 3 make one pixel off, drawn as 8 and 12. Alpha is compared as well,
      // but drawn as 255, so a difference in alpha alone looks black.
      outside = outside || delta > tolerance;
      difference.rgba[i + c] = c == 3 ? 255 : static_cast<uint8_t>(std::min(255, delta * 4));
    }
    if (outside) ++off;
  }
  const bool match = off == 0;
  std::string detail = "largest channel difference " + std::to_string(worst) + ", tolerance " +
                       std::to_string(tolerance);
  if (!match) {
    WritePng(written + ".actual.png", actual);
    WritePng(written + ".difference.png", difference);
    detail += ", " + std::to_string(off) + " pixels outside; see " + written + ".actual.png and " + written +
              ".difference.png";
  }
  Check(match, "screenshot " + name + " matches its golden" + (golden.find("/x11/") != std::string::npos ? " (GLX's)" : ""),
        detail);
}

// [SECTION] Scenarios
namespace {

struct TScenarioEntry {
  int order;
  const char* name;
  TDemoScenario play;
  TScenarioRuns runs;
};

// Scenarios register while globals are being initialised, in no fixed order between source files.
// A static inside the function is built at its first use, so the list exists whichever file
// registers first.
std::vector<TScenarioEntry>& Scenarios() {
  static std::vector<TScenarioEntry> scenarios;
  return scenarios;
}

}  // namespace

// The constant result lets a scenario file register through the initialiser of a global. The
// name's pointer is stored, not its text, so it must stay valid until the scenarios have run, as a
// string literal does.
bool RegisterDemoScenario(int order, const char* name, TDemoScenario play, TScenarioRuns runs) {
  Scenarios().push_back({order, name, play, runs});
  return true;
}

// Runs every scenario by ascending order; a scenario's checks print under
// its name. CORV_E2E_ONLY (a part of a name) keeps only the scenarios whose
// name holds it, CORV_E2E_SKIP leaves out those whose name holds it.
void RunDemoScenarios() {
  std::vector<TScenarioEntry> scenarios = Scenarios();
  // The stable sort keeps registration order for scenarios that share a number; it works on a
  // copy, so the registered list is unchanged.
  std::stable_sort(scenarios.begin(), scenarios.end(),
                   [](const TScenarioEntry& a, const TScenarioEntry& b) { return a.order < b.order; });
  const bool x11 = DemoDriver() == TDemoDriver::X11;
  const char* only = std::getenv("CORV_E2E_ONLY");
  const char* skip = std::getenv("CORV_E2E_SKIP");
  for (const TScenarioEntry& scenario : scenarios) {
    if (x11 && scenario.runs != TScenarioRuns::AlsoInX11) continue;
    // An empty variable counts as unset. When both filters match a name, the skip below wins.
    if (only != nullptr && *only != '\0' && !Contains(scenario.name, only)) continue;
    if (skip != nullptr && *skip != '\0' && Contains(scenario.name, skip)) continue;
    std::printf("# %s (%s)\n", scenario.name, DemoDriverName());
    // Flushed before playing, so the heading is already out if the scenario brings the driver
    // down.
    std::fflush(stdout);
    scenario.play();
  }
}
