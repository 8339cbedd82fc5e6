// The hall's effects (tests/e2e/effects.script): the fire's embers are a
// live particle system, a nudged box falls from the mantelpiece and rests on
// the floor, the light map darkens the hero in the corner beyond the door,
// and holding Space marks what the player can use until it is released.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "E2eSupport.h"

namespace {

// Both ends are exclusive, bottom like right, since the loops below stop before them: kFire covers
// columns 262 to 371 and rows 190 to 299, 110 by 110 pixels.
struct TRegion {
  int left;
  int top;
  int right;  // exclusive
  int bottom;
};

// The embers rise over the fire, inside the fireplace's opening.
constexpr TRegion kFire = {262, 190, 372, 300};
// The box's mark once the box lies on the floor: its centre (380, 158)
// moved by the box's resting offset, about (40, 145).
constexpr TRegion kBoxMark = {410, 293, 430, 313};

// The hero's shirt: a strip above his feet, at his start and in the corner.
TRegion ShirtAt(int x, int y) { return {x - 8, y - 80, x + 8, y - 60}; }

// Holds the channel sums while AverageOf walks the region, then the means on the 0 to 255 scale;
// alpha is left out.
struct TAverage {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// The region is clamped to the picture, so a part outside it is skipped rather than read past the
// pixels. When nothing is left the count stays 0, the division is skipped and the average is
// black.
TAverage AverageOf(const TScreenshot& picture, const TRegion& region) {
  TAverage average;
  int count = 0;
  for (int y = std::max(region.top, 0); y < std::min(region.bottom, picture.height); ++y) {
    for (int x = std::max(region.left, 0); x < std::min(region.right, picture.width); ++x) {
      // Four bytes per pixel, rows from the top: in a picture 640 wide, (262, 190) starts at byte
      // (190 * 640 + 262) * 4 = 487448.
      const uint8_t* pixel = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      average.red += pixel[0];
      average.green += pixel[1];
      average.blue += pixel[2];
      ++count;
    }
  }
  if (count > 0) {
    average.red /= count;
    average.green /= count;
    average.blue /= count;
  }
  return average;
}

// The pixels of the region where a channel differs by more than the
// screenshot tolerance.
int DifferingPixels(const TScreenshot& a, const TScreenshot& b, const TRegion& region) {
  // One index serves both pictures below, so their sizes must agree. The -1 meets none of the
  // callers' conditions (above 0, above 50, exactly 0), so a size mismatch fails their checks.
  if (a.width != b.width || a.height != b.height) return -1;
  int differing = 0;
  for (int y = std::max(region.top, 0); y < std::min(region.bottom, a.height); ++y) {
    for (int x = std::max(region.left, 0); x < std::min(region.right, a.width); ++x) {
      const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
      bool differs = false;
      // Red, green and blue only. A pixel counts once however many channels differ, and a
      // difference of exactly 8 still passes as equal while 9 does not.
      for (size_t c = 0; c < 3; ++c) {
        differs = differs || std::abs(int(a.rgba[at + c]) - int(b.rgba[at + c])) > kScreenshotTolerance;
      }
      if (differs) ++differing;
    }
  }
  return differing;
}

// Every call reads the file again and adds a check of its own; effects-dark.png is read by both
// CheckLight and CheckHighlight. After a failed read the picture is still returned and the caller
// goes on with it.
TScreenshot Shot(const TDemoSandbox& sandbox, const std::string& name) {
  TScreenshot picture;
  const std::string path = sandbox.WorkDir() + "/" + name;
  Check(ReadScreenshot(path, picture), "screenshot " + name + " is taken", path);
  return picture;
}

// Reads offsets written like "(40,145)". An empty text, which Last gives for a missing line,
// converts nothing and yields false, leaving x and y as they were.
bool ReadPoint(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "(%d,%d)", &x, &y) == 2; }

void CheckEmbers(const TDemoRun& run, const TDemoSandbox& sandbox) {
  // A missing line gives an empty text, which atoi turns into 0, so it fails the lower bound of
  // the checks below.
  const int atStart = std::atoi(run.Last("frame 0 particles Objects:Fireplace = ").c_str());
  const int later = std::atoi(run.Last("frame 21 particles Objects:Fireplace = ").c_str());
  Check(atStart > 10 && atStart <= 80, "the fire burns from the first frame: its embers were warmed up",
        std::to_string(atStart) + " embers");
  Check(later > 10 && later <= 80, "embers keep rising from the fire, no more than its maximum",
        std::to_string(later) + " embers at frame 21");
  const int moved =
      DifferingPixels(Shot(sandbox, "effects-embers-1.png"), Shot(sandbox, "effects-embers-2.png"), kFire);
  Check(moved > 0, "the embers move from one frame to the next",
        std::to_string(moved) + " pixels changed over the fire");
}

void CheckBox(const TDemoRun& run) {
  const std::string offset = "value Objects:Box ObjectOffset = ";
  // The comparison with "(0,0)" is needed beside the equality: two missing lines would be equal as
  // empty texts.
  Check(run.Last("frame 0 " + offset) == run.Last("frame 23 " + offset) && run.Last("frame 23 " + offset) == "(0,0)",
        "the box stands still on the mantelpiece until it is clicked",
        run.Last("frame 0 " + offset) + " at frame 0, " + run.Last("frame 23 " + offset) + " at frame 23");
  Check(run.Has("frame 24 click 380 158"), "the click on the box is sent");
  // The reads stop at the first that fails, leaving the later numbers at 0; therefore each check
  // below also asks for read.
  int x30 = 0, y30 = 0, x90 = 0, y90 = 0, x100 = 0, y100 = 0;
  const bool read = ReadPoint(run.Last("frame 30 " + offset), x30, y30) &&
                    ReadPoint(run.Last("frame 90 " + offset), x90, y90) &&
                    ReadPoint(run.Last("frame 100 " + offset), x100, y100);
  // Six frames after the click the box must have left its place but not yet reached its resting
  // offset of about 40, which shows it sliding rather than jumping there.
  Check(read && x30 > 0 && x30 < 40, "the click nudges the box along the mantelpiece", run.Last("frame 30 " + offset));
  // The box's bottom (172 on the mantelpiece) on the floor line (318).
  Check(read && x90 >= 39 && x90 <= 40 && y90 >= 143 && y90 <= 146, "the box has fallen onto the floor",
        run.Last("frame 90 " + offset));
  Check(read && x100 == x90 && y100 == y90, "the box rests on the floor", run.Last("frame 100 " + offset));
}

// Checks the shadow twice: as the light value the results report for the hero, and as the colour
// of his shirt in the pictures.
void CheckLight(const TDemoRun& run, const TDemoSandbox& sandbox) {
  Check(run.Has("frame 0 light Characters:Hero = #FFFFFF"), "at his start the hero stands in plain light",
        run.Last("frame 0 light Characters:Hero = "));
  Check(run.Has("frame 230 value Characters:Hero CharacterPosition = (620,400)"), "the hero walks into the corner",
        run.Last("frame 230 value Characters:Hero CharacterPosition = "));
  unsigned red = 255, green = 255, blue = 255;
  const std::string dark = run.Last("frame 230 light Characters:Hero = ");
  // Each %2x takes two hex digits, so "#FFFFFF" reads as 255, 255, 255. All three must convert
  // before the limits of 128, 128 and 144 count.
  const bool read = std::sscanf(dark.c_str(), "#%2x%2x%2x", &red, &green, &blue) == 3;
  Check(read && red < 0x80 && green < 0x80 && blue < 0x90, "the light map puts the corner in shadow", dark);

  // The sample is 16 by 20 pixels above the feet: (200, 400) gives columns 192 to 207 and rows 320
  // to 339. The second one relies on the hero standing at (620, 400), the position checked above,
  // so a changed walk must change both.
  const TAverage lit = AverageOf(Shot(sandbox, "effects-light.png"), ShirtAt(200, 400));
  const TAverage shaded = AverageOf(Shot(sandbox, "effects-dark.png"), ShirtAt(620, 400));
  char detail[96];
  std::snprintf(detail, sizeof(detail), "shirt (%.0f,%.0f,%.0f) in the light, (%.0f,%.0f,%.0f) in the shadow", lit.red,
                lit.green, lit.blue, shaded.red, shaded.green, shaded.blue);
  // The limit is relative to the lit shirt: a red of 150 in the light needs less than 90 in the
  // shadow. Green must merely not rise, and blue appears only in the detail text.
  Check(lit.red > 120 && shaded.red < lit.red * 0.6 && shaded.green <= lit.green,
        "the shadow darkens the hero as drawn", detail);
}

// The results show each fade one frame after its key event, 233 after 232 and 259 after 258, and
// its end state by frames 255 and 280. The pictures then confirm it against the one taken in the
// corner, so these frame numbers must stay in step with the script.
void CheckHighlight(const TDemoRun& run, const TDemoSandbox& sandbox) {
  Check(run.Has("frame 0 highlight = hidden"), "nothing is highlighted at the start");
  Check(run.Has("frame 232 keydown space") && run.Has("frame 258 keyup space"), "Space is held and released");
  Check(run.Has("frame 233 highlight = fading in") && run.Has("frame 255 highlight = shown"),
        "holding Space shows the highlight",
        run.Last("frame 233 highlight = ") + ", " + run.Last("frame 255 highlight = "));
  Check(run.Has("frame 259 highlight = fading out") && run.Has("frame 280 highlight = hidden"),
        "releasing Space hides it again",
        run.Last("frame 259 highlight = ") + ", " + run.Last("frame 280 highlight = "));
  const TScreenshot before = Shot(sandbox, "effects-dark.png");
  const TScreenshot held = Shot(sandbox, "effects-highlight.png");
  const TScreenshot after = Shot(sandbox, "effects-released.png");
  // kBoxMark holds 20 by 20 = 400 pixels, so more than an eighth of them must change. It lies
  // where the box comes to rest, so a different fall would move the mark out of it.
  const int marked = DifferingPixels(before, held, kBoxMark);
  const int left = DifferingPixels(before, after, kBoxMark);
  Check(marked > 50, "while Space is held the fallen box is marked", std::to_string(marked) + " pixels changed");
  // No pixel may stay changed beyond the tolerance, so the fade must have ended completely when
  // this picture is taken.
  Check(left == 0, "after the release the mark is gone", std::to_string(left) + " pixels still changed");
  CheckScreenshot("effects-highlight", sandbox.WorkDir() + "/effects-highlight.png", kScreenshotTolerance);
}

// One run serves all the checks: they read the same results and the pictures in the sandbox's
// working folder, so the run comes first and the sandbox stays alive to the end.
void PlayEffects() {
  TDemoSandbox sandbox;
  const TDemoRun run = PlayDemo(sandbox, "effects.script");
  CheckEmbers(run, sandbox);
  CheckBox(run);
  CheckLight(run, sandbox);
  CheckHighlight(run, sandbox);
  CheckRunEnded(run, "effects");
}

// Order 40 puts it after the key and door (20) and before the editor's link (90). Without a fourth
// argument it plays in the offscreen run only.
const bool g_registered = RegisterDemoScenario(40, "effects", &PlayEffects);

}  // namespace
