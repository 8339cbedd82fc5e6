// The demo game end to end: the real corplayer (a Debug build, so its test
// mode is there) plays the demo headless in a sandbox, driven by the test
// script tests/e2e/demo.script, and each check reads back what the run left:
// the results of the test mode (values of the game data and of Lua, error
// lines), the log and the screenshots, compared with reviewed goldens.
// Prints one line per check and "N passed, M failed"; fails when M > 0.
//
// With CORV_UPDATE_GOLDENS=1 a screenshot check writes its golden instead
// (review it by eye before committing it).
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/PlayerProcess.h"
#include "support/FileHelpers.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef DEMO_TEST_DIR
#error "DEMO_TEST_DIR must name tests/e2e"
#endif

namespace {

// How far each channel of a screenshot's pixel may lie from its golden's:
// room for the rounding of another Mesa version, none for a changed picture.
constexpr int kScreenshotTolerance = 8;

// [SECTION] Checks and their count
int g_passed = 0;
int g_failed = 0;

void Check(bool ok, const std::string& what, const std::string& detail = std::string()) {
  ++(ok ? g_passed : g_failed);
  std::printf("%s - %s%s%s\n", ok ? "ok" : "FAILED", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// [SECTION] Pictures
struct TPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
};

bool ReadPng(const std::string& path, TPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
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

// A screenshot against its golden: every channel of every pixel within
// tolerance. On a mismatch the actual picture and a difference picture
// (each channel's difference, scaled up 4 times, on opaque black) are
// written beside the test's output.
void CheckScreenshot(const std::string& name, const std::string& actualPath, int tolerance) {
  const std::string golden = std::string(DEMO_TEST_DIR) + "/goldens/" + name + ".png";
  TPicture actual;
  if (!ReadPng(actualPath, actual)) {
    Check(false, "screenshot " + name + " matches its golden", "no screenshot at " + actualPath);
    return;
  }
  const char* update = std::getenv("CORV_UPDATE_GOLDENS");
  if (update != nullptr && std::string(update) == "1") {
    Check(WritePng(golden, actual), "golden " + name + " written for review", golden);
    return;
  }
  TPicture expected;
  if (!ReadPng(golden, expected) || expected.width != actual.width || expected.height != actual.height) {
    WritePng(name + ".actual.png", actual);
    Check(false, "screenshot " + name + " matches its golden",
          "golden missing or of another size; actual written to " + name + ".actual.png");
    return;
  }
  TPicture difference = actual;
  int worst = 0;
  size_t off = 0;
  for (size_t i = 0; i < actual.rgba.size(); i += 4) {
    bool outside = false;
    for (size_t c = 0; c < 4; ++c) {
      const int delta = std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c]));
      worst = std::max(worst, delta);
      outside = outside || delta > tolerance;
      difference.rgba[i + c] = c == 3 ? 255 : static_cast<uint8_t>(std::min(255, delta * 4));
    }
    if (outside) ++off;
  }
  const bool match = off == 0;
  std::string detail = "largest channel difference " + std::to_string(worst) + ", tolerance " +
                       std::to_string(tolerance);
  if (!match) {
    WritePng(name + ".actual.png", actual);
    WritePng(name + ".difference.png", difference);
    detail += ", " + std::to_string(off) + " pixels outside; see " + name + ".actual.png and " + name +
              ".difference.png";
  }
  Check(match, "screenshot " + name + " matches its golden", detail);
}

// [SECTION] The walk
// The rug: the hole of the way system "Floor" (demo/DemoGame.cpp).
constexpr int kRug[][2] = {{500, 330}, {570, 338}, {594, 360}, {570, 382},
                           {500, 390}, {430, 382}, {406, 360}, {430, 338}};

struct TWalkSample {
  int frame;
  int x;
  int y;
};

std::string PointText(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Strictly inside the rug: a point on its edge is walkable (the edge is the
// floor's border), one within it is not.
bool InsideRug(int x, int y) {
  const int corners = static_cast<int>(std::size(kRug));
  bool inside = false;
  for (int i = 0, j = corners - 1; i < corners; j = i++) {
    const int64_t ax = kRug[j][0], ay = kRug[j][1], bx = kRug[i][0], by = kRug[i][1];
    const int64_t cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    const bool withinEdge = x >= std::min(ax, bx) && x <= std::max(ax, bx) && y >= std::min(ay, by) &&
                            y <= std::max(ay, by);
    if (cross == 0 && withinEdge) return false;
    if ((ay > y) != (by > y) && x < ax + double(bx - ax) * double(y - ay) / double(by - ay)) inside = !inside;
  }
  return inside;
}

}  // namespace

int main() {
  TPlayerSandbox sandbox;
  // The demo goes beside the player as game.ceb, which corplayer opens when
  // no game is named, as it does for `make run`.
  const std::vector<uint8_t> demo = ReadBytes(DEMO_GAME_PATH);
  Check(!demo.empty() && WriteBytes(sandbox.BinDir() + "/game.ceb", demo), "the demo game is built",
        DEMO_GAME_PATH);

  const std::string results = sandbox.WorkDir() + "/results.txt";
  // Every pass is 16 ms of game time; a run that does not end by itself
  // within two minutes is killed.
  TRunOptions options;
  options.timeoutMs = 120000;
  const TPlayerRun run = sandbox.Run({"-w"},
                                     {"CORPLAYER_TEST_SCRIPT=" + std::string(DEMO_TEST_DIR) + "/demo.script",
                                      "CORPLAYER_TEST_RESULTS=" + results, "CORPLAYER_TEST_FRAME_MS=16"},
                                     options);
  Check(run.exitCode == 0, "corplayer plays the demo and ends with exit code 0",
        "exit code " + std::to_string(run.exitCode) + ", signal " + std::to_string(run.signal));

  const std::string log = sandbox.ReadMessagesLog();
  Check(Contains(log, "Time needed for loading game"), "the log shows the game file loading");

  const std::string text = ReadText(results);
  const std::vector<std::string> lines = Lines(text);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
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
  for (const TExpectedLine& expected : started) Check(has(expected.line), expected.what);
  // The width depends on the font's own metrics: any text width will do.
  const std::string widthLine = "frame 0 lua demoTitleWidth = ";
  int titleWidth = 0;
  for (const std::string& line : lines) {
    if (line.compare(0, widthLine.size(), widthLine) == 0) titleWidth = std::atoi(line.c_str() + widthLine.size());
  }
  Check(titleWidth > 0 && titleWidth < 640, "the start-up script measured its title through the graphics table",
        "width " + std::to_string(titleWidth));
  for (const char* file : {"pictures\\hall.png", "pictures\\key.png", "pictures\\hero-stand-1.png",
                           "pictures\\verbs.png", "music\\hall.wav", "fonts\\DejaVuSans.ttf"}) {
    Check(has("frame 0 file " + std::string(file) + " found"), std::string("the game's files hold ") + file);
  }

  // The frames: what the frame painter shows of the hall at frame 10.
  const std::string shot = sandbox.WorkDir() + "/hall-start.png";
  Check(has("frame 10 screenshot " + EngineForm(shot)), "frame 10 is taken through the renderer's screenshot path");
  CheckScreenshot("hall-start", shot, kScreenshotTolerance);

  // The walk: the click of frame 12 lies on the floor beyond the rug, where
  // the straight way would cross it; the hero walks around the rug and ends
  // on the way system's nearest walkable point to the click, the clicked
  // point itself (it lies inside a triangle of the floor).
  Check(has("frame 12 click 620 320"), "the click on the floor beyond the rug is sent");
  const std::string positionLine = "value Characters:Hero CharacterPosition = ";
  std::vector<TWalkSample> walk;
  for (const std::string& line : lines) {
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
    if (InsideRug(sample.x, sample.y)) inRug += " frame " + std::to_string(sample.frame) + " " + PointText(sample.x, sample.y);
    passedRug = passedRug || (sample.x > kRug[6][0] && sample.x < kRug[2][0]);
  }
  // Frames 14 to 198, every 4th.
  Check(walk.size() == 47 && passedRug, "the click makes the hero walk past the rug",
        std::to_string(walk.size()) + " positions read");
  Check(inRug.empty(), "the hero's walk never enters the rug", inRug);
  const std::string finalPosition = walk.empty() ? std::string("none") : PointText(walk.back().x, walk.back().y);
  Check(finalPosition == "(620,320)", "the hero ends on the nearest walkable point to the click, (620,320)",
        finalPosition);
  Check(has("frame 200 quit"), "the quit of frame 200 ends the game");

  std::string errors;
  for (const std::string& line : lines) {
    if (line.compare(0, 6, "error ") == 0) errors += "\n  " + line.substr(6);
  }
  Check(!lines.empty() && errors.empty(), "no error line in the log", errors);
  const bool ended =
      std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.compare(0, 12, "ended after ") == 0; });
  Check(ended, "the test mode wrote all its results");

  // "-doc" writes the loaded game's field list under the folder the player
  // started in, and ends.
  const TPlayerRun doc = sandbox.Run({"-w", "-doc"});
  const std::string fields = ReadText(sandbox.WorkDir() + "/docs/fields.lst");
  Check(doc.exitCode == 0 && Contains(fields, " GameCurrentScene CurrentScene\n"),
        "corplayer -doc writes the demo's field list", "exit code " + std::to_string(doc.exitCode));

  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  if (g_failed > 0) {
    std::printf("--- results\n%s--- player output\n%s%s", text.c_str(), run.out.c_str(), run.err.c_str());
  }
  return g_failed > 0 ? 1 : 0;
}
