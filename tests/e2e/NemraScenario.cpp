// The hall's Nemra behaviour (tests/e2e/nemra.script): demo/scripts/hall.nr,
// compiled by the build into a block container's code and made by the
// game's behaviour component, is updated every frame and counts them; the
// typed "z" makes it tell the count, read the hall's picture through the
// scene's sprite field and write it back, and draw a line across the hall.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "E2eSupport.h"

namespace {

// The line: from (40, 250) to (600, 250) in magenta.
constexpr int kLineY = 250;
constexpr int kLineLeft = 40;
constexpr int kLineRight = 600;
constexpr uint32_t kLineColor = 0xFF00FF;

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kScreenshotTolerance) return false;
  }
  return true;
}

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "%06X", rgb);
  return text;
}

// The count the behaviour told when the "z" came (frame 30): one update a
// frame since the game started.
void CheckCount(const TDemoRun& run) {
  const std::string prefix = "hall frames ";
  const size_t at = run.log.find(prefix);
  const int frames = at == std::string::npos ? -1 : std::atoi(run.log.c_str() + at + prefix.size());
  Check(frames >= 29 && frames <= 31, "the behaviour's Update counted one frame a frame until frame 30",
        at == std::string::npos ? std::string("no \"hall frames\" line") : std::to_string(frames) + " frames");
  Check(run.log.find(prefix, at == std::string::npos ? 0 : at + 1) == std::string::npos,
        "the count is told once, for the first \"z\"");
}

// The hall's picture as the behaviour read it: the demo's background, at
// (0, 0), no pause; told once.
void CheckSprite(const TDemoRun& run) {
  const std::string line = "hall sprite {path='pictures/hall.png',position={x=0,y=0},pause=-1}";
  const size_t at = run.log.find(line);
  Check(at != std::string::npos, "the behaviour read the hall's picture from its sprite field",
        at == std::string::npos ? std::string("no such line") : std::string());
  Check(at == std::string::npos || run.log.find("hall sprite ", at + 1) == std::string::npos,
        "the picture is read once, for the first \"z\"");
}

// The picture written back as it was leaves the hall as it was: away from
// the line, the screenshot after the "z" matches the one before (the fire
// and the clock move a little of it).
void CheckHallKept(const TDemoSandbox& sandbox) {
  const std::string before = sandbox.WorkDir() + "/nemra-before.png";
  const std::string after = sandbox.WorkDir() + "/nemra-line.png";
  int points = 0;
  int kept = 0;
  for (int y = 10; y < 480; y += 20) {
    if (y > kLineY - 4 && y < kLineY + 4) continue;
    for (int x = 10; x < 640; x += 20) {
      uint32_t rgbBefore = 0;
      uint32_t rgbAfter = 0;
      if (!ReadPixel(before, x, y, rgbBefore) || !ReadPixel(after, x, y, rgbAfter)) continue;
      ++points;
      if (Near(rgbBefore, rgbAfter)) ++kept;
    }
  }
  Check(points > 0 && kept * 10 >= points * 9, "the hall's picture written back leaves the hall as it was",
        std::to_string(kept) + " of " + std::to_string(points) + " points unchanged");
}

void CheckLine(const TDemoSandbox& sandbox) {
  const std::string before = sandbox.WorkDir() + "/nemra-before.png";
  const std::string after = sandbox.WorkDir() + "/nemra-line.png";
  int drawn = 0;
  int magentaBefore = 0;
  int points = 0;
  std::string detail;
  for (int x = kLineLeft + 10; x < kLineRight - 10; x += 40) {
    uint32_t rgbBefore = 0;
    uint32_t rgbAfter = 0;
    if (!ReadPixel(before, x, kLineY, rgbBefore) || !ReadPixel(after, x, kLineY, rgbAfter)) continue;
    ++points;
    if (Near(rgbAfter, kLineColor)) ++drawn;
    if (Near(rgbBefore, kLineColor)) ++magentaBefore;
    if (!Near(rgbAfter, kLineColor)) detail += " (" + std::to_string(x) + "): " + Hex(rgbAfter);
  }
  Check(points == 14, "both screenshots are taken", std::to_string(points) + " points read");
  Check(points > 0 && drawn == points, "the draw function's line lies across the hall", detail);
  Check(magentaBefore == 0, "before the \"z\" the hall shows no line", std::to_string(magentaBefore) + " points magenta");
  uint32_t above = 0;
  uint32_t aboveBefore = 0;
  const bool read = ReadPixel(after, 320, kLineY - 3, above) && ReadPixel(before, 320, kLineY - 3, aboveBefore);
  Check(read && Near(above, aboveBefore) && !Near(above, kLineColor), "the line is thin: the hall above it is unchanged",
        Hex(aboveBefore) + " -> " + Hex(above));
}

void PlayNemra() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "nemra.script");
  CheckCount(run);
  CheckSprite(run);
  CheckLine(sandbox);
  CheckHallKept(sandbox);
  const size_t failure = run.log.find("fail:");
  Check(failure == std::string::npos, "no script failed",
        failure == std::string::npos ? std::string() : run.log.substr(failure, 200));
  CheckRunEnded(run, "the hall's Nemra behaviour");
}

const bool g_registered = RegisterDemoScenario(47, "the hall's Nemra behaviour", &PlayNemra);

}  // namespace
