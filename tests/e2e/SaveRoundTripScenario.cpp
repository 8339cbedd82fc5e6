// Savegame round trips through the player (tests/e2e/roundtrip-*.script,
// one sandbox, three runs): what a savegame keeps comes back in the run
// that loads it, in a new player started on it, and in a third player
// started on what the second kept right after its loads. A table of what
// must come back, checked after each load: where the hero, the Butler (on
// the same scene) and the Globe (in the study) stand, are walked to, sorted
// and drawn, the way the hero faces, the Lua strings of any bytes, and the
// menu's selected slot after its Save. Every load is of a bookmark (F5 and
// F9) or of the menu's slot 0 (Save and Load in the menu, "-s 0").
//
// [SECTION] The runs' controller.lua
// [SECTION] Reading the results
// [SECTION] The checks
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

// ---------------------------------------------------------------------------
// [SECTION] The runs' controller.lua

// The strings kept; a run's own strings before a load. The keys "m" and
// "n" (first run) put the Butler and the Globe where they are kept and
// elsewhere; "n" also changes the strings. A main-loop handler shows the
// strings as hex and the menu's selected slot in globals of their own.
const char* const kControllerCommon = R"lua(
local function place(name, x, y, direction)
  local character = getObject("Characters[" .. name .. "]")
  character:setValue(CCharacterPosition, {x = x, y = y})
  character:setValue(CCharacterDirection, direction)
end
local function hex(s)
  return (s:gsub(".", function(c) return string.format("%02x", c:byte()) end))
end
function roundTripFrame()
  bytesHex, zeroHex, innerHex, third = hex(bytes), hex(zero), hex(nested.inner), tostring(nested[3])
  selected = system.selectedSavegame
end
function roundTripKey(kind, text, code)
  if kind ~= eEvtKeyDown then return false end
  if code == string.byte("m") then
    place("Butler", 260, 350, 0)
    place("Globe", 300, 250, 90)
  elseif code == string.byte("n") then
    place("Butler", 90, 372, 270)
    place("Globe", 340, 238, 270)
    bytes, zero, nested.inner, nested[3] = "moved", "moved", "moved", "moved"
  end
  return false
end
registerEventHandler("mainLoop", "roundTripFrame")
registerEventHandler("keyEvent", "roundTripKey")
)lua";

const char* const kFirstStrings = R"lua(
bytes = "x\255\254y"
zero = "p\0q"
nested = {inner = "\0\1\2\255", [3] = "Grüße"}
)lua";

const char* const kFreshStrings = R"lua(
bytes, zero = "fresh", "fresh"
nested = {inner = "fresh"}
)lua";

// The kept strings as the handler shows them.
const char* const kBytesHex = "78fffe79";
const char* const kZeroHex = "700071";
const char* const kInnerHex = "000102ff";
const char* const kThird = "Grüße";

// ---------------------------------------------------------------------------
// [SECTION] Reading the results

struct TPoint2 {
  int x = -1;
  int y = -1;
  bool operator==(const TPoint2& other) const { return x == other.x && y == other.y; }
};

std::string Text(const TPoint2& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// "(x,y)" at the start of text; (-1, -1) when it is none.
TPoint2 PointAt(const std::string& text, size_t at = 0) {
  TPoint2 p;
  if (at >= text.size() || text[at] != '(') return p;
  char* end = nullptr;
  p.x = int(std::strtol(text.c_str() + at + 1, &end, 10));
  if (end == nullptr || *end != ',') return TPoint2();
  p.y = int(std::strtol(end + 1, nullptr, 10));
  return p;
}

// What the test mode's "character" step tells of a runtime character.
struct TStanding {
  bool known = false;
  TPoint2 at;
  TPoint2 walk;
  int sort = -1;
  int shownX = 0, shownY = 0, shownWidth = 0, shownHeight = 0;
  int facing = -1;
  int state = -1;
  std::string line;
};

TStanding Standing(const TDemoRun& run, int frame, const std::string& name) {
  TStanding s;
  s.line = run.Last("frame " + std::to_string(frame) + " character Characters:" + name + " = ");
  if (s.line.empty()) return s;
  const auto after = [&](const std::string& word) {
    const size_t at = s.line.find(word + " ");
    return at == std::string::npos ? std::string::npos : at + word.size() + 1;
  };
  s.at = PointAt(s.line, after("at"));
  s.walk = PointAt(s.line, after("walk"));
  if (after("sort") != std::string::npos) s.sort = std::atoi(s.line.c_str() + after("sort"));
  if (after("shown") != std::string::npos) {
    std::sscanf(s.line.c_str() + after("shown"), "(%d,%d,%d,%d)", &s.shownX, &s.shownY, &s.shownWidth,
                &s.shownHeight);
  }
  if (after("facing") != std::string::npos) s.facing = std::atoi(s.line.c_str() + after("facing"));
  if (after("state") != std::string::npos) s.state = std::atoi(s.line.c_str() + after("state"));
  s.known = s.at.x >= 0;
  return s;
}

TPoint2 ValuePoint(const TDemoRun& run, int frame, const std::string& row, const std::string& field) {
  return PointAt(run.Last("frame " + std::to_string(frame) + " value " + row + " " + field + " = "));
}

// How many pixels of the hero's red coat a screenshot shows in the band of
// his body above a place on the floor (his feet), of all pixels there.
double CoatShare(const std::string& screenshot, const TPoint2& feet) {
  TScreenshot picture;
  if (!ReadScreenshot(screenshot, picture)) return -1.0;
  int red = 0;
  int all = 0;
  for (int y = feet.y - 85; y < feet.y - 55; ++y) {
    for (int x = feet.x - 8; x <= feet.x + 8; ++x) {
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const uint8_t* pixel = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
      ++all;
      if (std::abs(pixel[0] - 0xC0) < 40 && std::abs(pixel[1] - 0x39) < 40 && std::abs(pixel[2] - 0x2B) < 40) ++red;
    }
  }
  return all == 0 ? -1.0 : double(red) / all;
}

// ---------------------------------------------------------------------------
// [SECTION] The checks

// Where each character was kept: the hero at the point the first run
// clicked, the Butler and the Globe where its script put them; and where
// they were sent before each load.
const TPoint2 kHeroKept{330, 410};
const TPoint2 kButlerKept{260, 350};
const TPoint2 kGlobeKept{300, 250};
const TPoint2 kHeroAway{120, 415};
const TPoint2 kHeroStart{200, 400};  // where a new game puts him
const TPoint2 kButlerAway{90, 372};
const TPoint2 kGlobeAway{340, 238};
constexpr int kButlerKeptFacing = 0;
constexpr int kGlobeKeptFacing = 90;

struct TKept {
  const char* name;
  TPoint2 kept;
  int facing;  // -1: the one recorded when the game was kept
};

// Every character stands where it was kept, is walked to and sorted there,
// faces the way it did; the two on the hall are drawn there too.
void CheckEveryoneKept(const TDemoRun& run, int frame, const std::string& when, int heroFacing) {
  const TKept kept[] = {{"Hero", kHeroKept, heroFacing},
                        {"Butler", kButlerKept, kButlerKeptFacing},
                        {"Globe", kGlobeKept, kGlobeKeptFacing}};
  for (const TKept& k : kept) {
    const TStanding s = Standing(run, frame, k.name);
    const std::string what = when + ": " + k.name + " ";
    Check(s.known && s.at == k.kept && s.walk == k.kept && s.sort == k.kept.y,
          what + "stands, is walked to and sorted where he was kept " + Text(k.kept), s.line);
    Check(s.facing == k.facing, what + "faces the way he did, " + std::to_string(k.facing), s.line);
    if (std::string(k.name) != "Globe") {
      // The animation's picture stands on the place, its middle over it.
      const int middle = s.shownX + s.shownWidth / 2;
      Check(s.shownWidth > 0 && std::abs(middle - k.kept.x) <= 2 && std::abs(s.shownY + s.shownHeight - k.kept.y) <= 4,
            what + "is drawn there", s.line);
    }
  }
}

void CheckStrings(const TDemoRun& run, int frame, const std::string& when) {
  const std::string at = "frame " + std::to_string(frame) + " lua ";
  Check(run.Has(at + "bytesHex = " + kBytesHex), when + ": a Lua string of bytes that are no UTF-8 comes back whole",
        run.Last(at + "bytesHex = "));
  Check(run.Has(at + "zeroHex = " + kZeroHex), when + ": a Lua string with a zero byte comes back whole",
        run.Last(at + "zeroHex = "));
  Check(run.Has(at + "innerHex = " + kInnerHex), when + ": so does one in a table",
        run.Last(at + "innerHex = "));
  Check(run.Has(at + "third = " + kThird), when + ": a UTF-8 text stays as it was", run.Last(at + "third = "));
}

// The first frame drawn after a load shows the hero at his kept place and
// no more where he stood before it.
void CheckDrawnAfterLoad(const std::string& screenshot, const std::string& when) {
  const double kept = CoatShare(screenshot, kHeroKept);
  const double away = CoatShare(screenshot, kHeroAway);
  Check(kept > 0.5 && away >= 0.0 && away < 0.05,
        when + ": the first frame after the load shows the hero where he was kept, not where he stood",
        "his coat on " + std::to_string(int(kept * 100)) + " % there, " + std::to_string(int(away * 100)) +
            " % where he stood");
}

// Returns the way the hero faced when the first run kept the game.
int CheckFirstRun(const TDemoSandbox& sandbox, const TDemoRun& run) {
  Check(ValuePoint(run, 131, "Characters:Hero", "CharacterPosition") == kHeroKept &&
            ValuePoint(run, 120, "Characters:Butler", "CharacterPosition") == kButlerKept &&
            ValuePoint(run, 120, "Characters:Globe", "CharacterPosition") == kGlobeKept &&
            run.Has("frame 120 value Characters:Globe CharacterScene = Study"),
        "first run: the hero walks to his place, the script puts the Butler and the Globe (in the study) at theirs");
  const TStanding kept = Standing(run, 120, "Hero");
  const TStanding away = Standing(run, 300, "Hero");
  Check(away.at == kHeroAway && Standing(run, 300, "Butler").at == kButlerAway &&
            Standing(run, 300, "Globe").at == kGlobeAway && away.facing != kept.facing,
        "first run: then everyone stands elsewhere, the hero facing another way", away.line);
  Check(CoatShare(sandbox.WorkDir() + "/first-before-load.png", kHeroAway) > 0.5,
        "first run: before the load the hero is drawn where he stands then");
  CheckEveryoneKept(run, 310, "F9 in the same run", kept.facing);
  Check(run.Last("frame 310 animation Characters:Hero = ") == run.Last("frame 120 animation Characters:Hero = "),
        "F9 in the same run: the hero shows the animation he showed when kept",
        run.Last("frame 310 animation Characters:Hero = "));
  CheckDrawnAfterLoad(sandbox.WorkDir() + "/first-loaded.png", "F9 in the same run");
  CheckDrawnAfterLoad(sandbox.WorkDir() + "/first-loaded-next.png", "F9 in the same run, a frame later");

  // Looking at the Butler where he was kept: the hero speaks above himself.
  const TStanding speaking = Standing(run, 395, "Hero");
  const TPoint2 text = ValuePoint(run, 395, "ActiveTexts:LookButler", "TextPosition");
  Check(run.Has("frame 395 value ActiveTexts:LookButler TextCurrentText = The butler. He knows every key in the house."),
        "F9 in the same run: a click where the Butler was kept finds him", run.Last("frame 395 value ActiveTexts:"));
  Check(std::abs(text.x - kHeroKept.x) <= 1 && text.y >= 0 && text.y < speaking.shownY,
        "F9 in the same run: the hero speaks above the place he was kept", Text(text) + ", " + speaking.line);

  // The menu's Save keeps the slot selected, and its Load loads it.
  Check(run.Has("frame 690 value Game GameCurrentScene = Menu") && run.Has("frame 726 lua selected = 0"),
        "first run: F1 opens the menu, a click selects slot 0", run.Last("frame 726 lua selected = "));
  Check(run.Has("frame 770 lua selected = 0") && run.Has("frame 770 value Game GameCurrentScene = Menu"),
        "the menu's Save keeps slot 0 selected and the menu shown", run.Last("frame 770 lua selected = "));
  const std::vector<std::string> saves = sandbox.FindFiles("savegame00.dat");
  const std::vector<std::string> bookmarks = sandbox.FindFiles("bookmark00.dat");
  Check(saves.size() == 1 && bookmarks.size() == 1, "F5 writes bookmark00.dat and the menu's Save savegame00.dat",
        std::to_string(bookmarks.size()) + " bookmarks, " + std::to_string(saves.size()) + " savegames");
  Check(run.Has("frame 840 value Game GameCurrentScene = Hall"),
        "the menu's Load, with no slot chosen again, loads the selected slot", run.Last("frame 840 value Game "));
  CheckEveryoneKept(run, 840, "the menu's Load in the same run", Standing(run, 395, "Hero").facing);
  CheckRunEnded(run, "first run");
  return kept.facing;
}

void CheckSecondRun(const TDemoSandbox& sandbox, const TDemoRun& run, const TDemoRun& first, int keptFacing) {
  const int menuFacing = Standing(first, 840, "Hero").facing;
  CheckEveryoneKept(run, 1, "a new player on savegame00.dat", menuFacing);
  CheckStrings(run, 1, "a new player on savegame00.dat");
  // The hall fades in from black: no frame shows the hero at his start.
  for (const char* shot : {"second-start.png", "second-start-next.png", "second-shown.png"}) {
    const double start = CoatShare(sandbox.WorkDir() + "/" + shot, kHeroStart);
    Check(start >= 0.0 && start < 0.05, std::string("a new player on savegame00.dat: ") + shot +
                                            " does not show the hero at the place a new game gives him",
          std::to_string(int(start * 100)) + " %");
  }
  Check(CoatShare(sandbox.WorkDir() + "/second-shown.png", kHeroKept) > 0.5,
        "a new player on savegame00.dat: once the hall is shown, the hero stands where he was kept");
  Check(Standing(run, 230, "Hero").at == kHeroAway && run.Has("frame 230 lua bytesHex = 6d6f766564"),
        "second run: the hero walks away and the strings change", Standing(run, 230, "Hero").line);
  CheckEveryoneKept(run, 240, "F9 in a new player", keptFacing);
  CheckStrings(run, 240, "F9 in a new player");
  CheckDrawnAfterLoad(sandbox.WorkDir() + "/second-loaded.png", "F9 in a new player");
  Check(run.Has("frame 430 lua selected = 0"), "second run: the menu's Save right after the load keeps slot 0 selected",
        run.Last("frame 430 lua selected = "));
  CheckRunEnded(run, "second run");
}

void CheckThirdRun(const TDemoRun& run, int keptFacing) {
  // The second run kept the game right after F9: the bookmark's places and
  // facing, in both of its savegames.
  CheckEveryoneKept(run, 1, "a third player on what the second kept after its load", keptFacing);
  CheckStrings(run, 1, "a third player on what the second kept after its load");
  Check(Standing(run, 230, "Hero").at == kHeroAway, "third run: the hero walks away", Standing(run, 230, "Hero").line);
  CheckEveryoneKept(run, 240, "F9 in a third player, of what the second kept after its load", keptFacing);
  CheckStrings(run, 240, "F9 in a third player");

  // Kept while walking: loaded, he stands where he was kept, walking, and
  // walks on to where he was going.
  const TPoint2 keptWalking = ValuePoint(run, 330, "Characters:Hero", "CharacterPosition");
  const TPoint2 goal = ValuePoint(run, 330, "Characters:Hero", "CharacterDestination");
  const TStanding walking = Standing(run, 330, "Hero");
  Check(walking.state == 3 && keptWalking.x > kHeroKept.x && keptWalking.x < goal.x,
        "third run: F5 while the hero walks to the right", walking.line);
  const TStanding loaded = Standing(run, 400, "Hero");
  Check(loaded.at == keptWalking && loaded.walk == keptWalking && loaded.state == 3 &&
            ValuePoint(run, 400, "Characters:Hero", "CharacterDestination") == goal,
        "F9 of a walk: the hero stands where he was kept, walking to where he was going",
        Text(keptWalking) + " kept, " + loaded.line);
  const TStanding arrived = Standing(run, 600, "Hero");
  Check(arrived.at == goal && arrived.state == 2, "F9 of a walk: he walks on and arrives", arrived.line);
  CheckRunEnded(run, "third run");
}

void PlayRoundTrips() {
  TDemoSandbox sandbox;
  const std::string controller = sandbox.BinDir() + "/controller.lua";
  WriteText(controller, std::string(kFirstStrings) + kControllerCommon);
  const TDemoRun first = PlayDemo(sandbox, "roundtrip-first.script");
  const int keptFacing = CheckFirstRun(sandbox, first);

  WriteText(controller, std::string(kFreshStrings) + kControllerCommon);
  const TDemoRun second = PlayDemo(sandbox, "roundtrip-second.script", {"-s", "0"});
  CheckSecondRun(sandbox, second, first, keptFacing);

  const TDemoRun third = PlayDemo(sandbox, "roundtrip-third.script", {"-s", "0"});
  CheckThirdRun(third, keptFacing);
}

const bool g_registered = RegisterDemoScenario(52, "savegame round trips", &PlayRoundTrips);

}  // namespace
