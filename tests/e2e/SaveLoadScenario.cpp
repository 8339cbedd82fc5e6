// Saving and loading the demo (tests/e2e/save.script, load.script, one
// sandbox): the hero takes the key and walks, the hall's clock runs, F1 opens the menu and a
// save into slot 0 writes savegame00.dat; quit. Started again with "-s 0"
// the game is back as it was saved and goes on; Back returns to it, New
// game starts it over and Load on slot 0 brings the save back once more.
// Then "-dec" on the savegame (tests/e2e/decode.script).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "support/FileHelpers.h"

namespace {

// The menu's slots (demo/Menu.cpp): 160 x 120 each, side by side at y 80;
// an empty slot shows the menu picture's dark panel.
constexpr int kSlotWidth = 160;
constexpr int kSlotHeight = 120;
constexpr int kSlotLefts[] = {40, 240, 440};
constexpr int kSlotTop = 80;
constexpr uint32_t kEmptySlotColour = 0x16121C;

// Where the hero's walk of save.script ends: the click's point, which lies
// on the floor.
const std::string kWalkedTo = "(320,410)";

int IntAfter(const TDemoRun& run, const std::string& prefix) {
  const std::string text = run.Last(prefix);
  return text.empty() ? -1 : std::atoi(text.c_str());
}

// The width and height a WebP file's header gives (the lossy, lossless and
// extended forms); false for anything else.
bool WebPSize(const std::vector<uint8_t>& bytes, int& width, int& height) {
  if (bytes.size() < 30 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 12) != "WEBP") {
    return false;
  }
  const std::string chunk(bytes.begin() + 12, bytes.begin() + 16);
  const uint8_t* p = bytes.data() + 20;
  if (chunk == "VP8L") {
    const uint32_t bits = uint32_t(p[1]) | uint32_t(p[2]) << 8 | uint32_t(p[3]) << 16 | uint32_t(p[4]) << 24;
    width = int(bits & 0x3FFF) + 1;
    height = int((bits >> 14) & 0x3FFF) + 1;
    return true;
  }
  if (chunk == "VP8 ") {
    width = (p[6] | p[7] << 8) & 0x3FFF;
    height = (p[8] | p[9] << 8) & 0x3FFF;
    return true;
  }
  if (chunk == "VP8X") {
    width = int(p[4] | p[5] << 8 | p[6] << 16) + 1;
    height = int(p[7] | p[8] << 8 | p[9] << 16) + 1;
    return true;
  }
  return false;
}

// The savegame as a container: its magic, its two members (the saved game
// data, the snapshot) and the snapshot's size, the slot's.
void CheckSavegameFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  Check(bytes.size() > 4 && std::string(bytes.begin(), bytes.begin() + 4) == "COR5",
        "savegame00.dat is a COR5 container", std::to_string(bytes.size()) + " bytes");
  TComposedFile container;
  const bool opened = container.Open(MakeWideString(path.c_str()), GetSavegamePassword(), kUnnumberedContainer);
  const int members = opened ? container.GetEntryCount() : -1;
  Check(members == 2, "the savegame holds the game data and the snapshot", std::to_string(members) + " members");
  if (members != 2) return;
  TMemoryFile data;
  const bool dataRead = container.LoadEntry(data, WString(), 0) && data.GetSize() > 0;
  Check(dataRead, "the savegame's game data can be read", std::to_string(data.GetSize()) + " bytes");
  TMemoryFile snapshot;
  int width = 0;
  int height = 0;
  bool sized = false;
  if (container.LoadEntry(snapshot, WString(), 1) && snapshot.GetSize() > 0) {
    const uint8_t* at = snapshot.GetBuffer();
    sized = WebPSize(std::vector<uint8_t>(at, at + snapshot.GetSize()), width, height);
  }
  Check(sized && width == kSlotWidth && height == kSlotHeight,
        "the savegame's snapshot is a WebP picture of the slot's size",
        std::to_string(width) + " x " + std::to_string(height));
}

// How many pixels of a slot of the menu screenshot show the empty panel.
int EmptyPixels(const std::string& screenshot, int slot) {
  TScreenshot picture;
  if (!ReadScreenshot(screenshot, picture)) return -1;
  int empty = 0;
  for (int y = kSlotTop; y < kSlotTop + kSlotHeight && y < picture.height; ++y) {
    for (int x = kSlotLefts[slot]; x < kSlotLefts[slot] + kSlotWidth && x < picture.width; ++x) {
      const uint8_t* pixel = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
      const uint32_t colour = uint32_t(pixel[0]) << 16 | uint32_t(pixel[1]) << 8 | pixel[2];
      if (colour == kEmptySlotColour) ++empty;
    }
  }
  return empty;
}

// Returns the clock's ticks when the game was saved.
int CheckSave(const TDemoSandbox& sandbox, const TDemoRun& run) {
  Check(run.Has("frame 120 value Characters:Hero CharacterItems = Key"), "Take on the key puts it into the hero's items",
        run.Last("frame 120 value Characters:Hero CharacterItems = "));
  Check(run.Has("frame 190 value Characters:Hero CharacterPosition = " + kWalkedTo),
        "the hero walks to the clicked point", run.Last("frame 190 value Characters:Hero CharacterPosition = "));
  Check(run.Has("frame 190 value Conditions:ClockWound ConditionValue = true") &&
            !run.Last("frame 190 value ActiveActions:Clock ActionActionPartIndex = ").empty() &&
            run.Has("frame 190 value ActiveAnimations:Pendulum AnimationActive = true"),
        "the hall's clock runs: its action, and its pendulum's animation");
  Check(run.Has("frame 200 key Escape") && run.Has("frame 240 value Game GameCurrentScene = Menu"),
        "Escape opens the menu");
  Check(run.Has("frame 244 key Escape") && run.Has("frame 280 value Game GameCurrentScene = Hall") &&
            run.Has("frame 280 value Characters:Hero CharacterPosition = " + kWalkedTo) &&
            run.Has("frame 280 value ActiveAnimations:Pendulum AnimationActive = true"),
        "Escape in the menu goes back to the hall as it was");
  Check(run.Has("frame 350 key F1") && run.Has("frame 390 value Game GameCurrentScene = Menu"), "F1 opens the menu");
  const std::string menuShot = sandbox.WorkDir() + "/menu.png";
  CheckScreenshot("menu", menuShot, kScreenshotTolerance);
  Check(run.Has("frame 392 value Characters:Hero CharacterPosition = " + kWalkedTo) &&
            run.Has("frame 392 value Characters:Hero CharacterItems = Key"),
        "the hero keeps his place and the key while the menu is shown");
  const int ticks = IntAfter(run, "frame 392 value Values:ClockTicks ValueInt = ");
  Check(ticks >= 1 && IntAfter(run, "frame 500 value Values:ClockTicks ValueInt = ") == ticks,
        "the clock has ticked, and waits while the menu is shown", std::to_string(ticks) + " ticks");

  const std::vector<std::string> saves = sandbox.FindFiles("savegame00.dat");
  Check(saves.size() == 1, "Save into slot 0 writes savegame00.dat", std::to_string(saves.size()) + " found");
  if (saves.size() == 1) CheckSavegameFile(saves.front());
  const std::string savedShot = sandbox.WorkDir() + "/menu-saved.png";
  const int emptyBefore = EmptyPixels(menuShot, 0);
  const int emptyAfter = EmptyPixels(savedShot, 0);
  Check(emptyBefore > kSlotWidth * kSlotHeight / 2 && emptyAfter >= 0 && emptyAfter < kSlotWidth * kSlotHeight / 20 &&
            EmptyPixels(savedShot, 1) == emptyBefore,
        "slot 0 shows the saved game's snapshot, slot 1 stays empty",
        std::to_string(emptyBefore) + " empty pixels before, " + std::to_string(emptyAfter) + " after");
  Check(run.Has("frame 510 click 420 364") && run.Last("ended after frame ") == "510", "Quit ends the game",
        run.Last("ended after frame "));
  return ticks;
}

void CheckLoad(const TDemoRun& run, int savedTicks) {
  struct TExpectedLine {
    std::string line;
    const char* what;
  };
  const TExpectedLine loaded[] = {
      {"frame 0 value Game GameCurrentScene = Hall", "the savegame brings back the hall as the current scene"},
      {"frame 0 value Characters:Hero CharacterScene = Hall", "the hero is in the hall again"},
      {"frame 0 value Characters:Hero CharacterPosition = " + kWalkedTo, "the hero stands where he was saved"},
      {"frame 0 value Characters:Hero CharacterItems = Key", "the hero's items are back: the key"},
      {"frame 0 value Conditions:KeyOnFloor ConditionValue = false", "the key no longer lies on the floor"},
      {"frame 0 value Values:ClockTicks ValueInt = " + std::to_string(savedTicks), "the clock's ticks are back"},
      {"frame 0 value Conditions:ClockWound ConditionValue = true", "the clock is still wound"},
      {"frame 150 value Game GameCurrentScene = Hall", "the loaded game shows the hall"},
      {"frame 150 value Characters:Hero CharacterPosition = " + kWalkedTo, "the hero is still where he was saved"},
      {"frame 150 value ActiveAnimations:Pendulum AnimationActive = true", "the pendulum swings again"},
      {"frame 200 value Game GameCurrentScene = Menu", "F1 opens the menu of the loaded game"},
      {"frame 250 value Game GameCurrentScene = Hall", "Back goes back to the hall"},
      {"frame 250 value Characters:Hero CharacterPosition = " + kWalkedTo, "Back finds the hero where he was"},
      {"frame 300 value Game GameCurrentScene = Menu", "F1 opens the menu once more"},
      {"frame 370 value Game GameCurrentScene = Hall", "New game starts in the hall"},
      {"frame 370 value Characters:Hero CharacterPosition = (200,400)", "New game puts the hero at his start"},
      {"frame 370 value Characters:Hero CharacterItems = ", "New game starts with empty hands"},
      {"frame 420 value Game GameCurrentScene = Menu", "F1 opens the menu of the new game"},
      {"frame 500 value Game GameCurrentScene = Hall", "Load on slot 0 brings back the saved hall"},
      {"frame 500 value Characters:Hero CharacterPosition = " + kWalkedTo,
       "Load on slot 0 puts the hero where he was saved"},
      {"frame 500 value Characters:Hero CharacterItems = Key", "Load on slot 0 gives the hero the key again"},
  };
  for (const TExpectedLine& expected : loaded) Check(run.Has(expected.line), expected.what);
  // The runtime hero, not only his data: where he stands and is walked to.
  const std::string standing = "at " + kWalkedTo + " walk " + kWalkedTo + " ";
  Check(run.Last("frame 150 character Characters:Hero = ").rfind(standing, 0) == 0,
        "the hero stands and is walked to where he was saved", run.Last("frame 150 character Characters:Hero = "));
  Check(run.Last("frame 500 character Characters:Hero = ").rfind(standing, 0) == 0,
        "Load on slot 0 makes him stand there, not where the new game put him",
        run.Last("frame 500 character Characters:Hero = "));
  Check(!run.Last("frame 0 value ActiveActions:Clock ActionActionPartIndex = ").empty(),
        "the clock's action is running again");
  // Only the saved action can tick: one started anew finds the clock wound
  // and stops.
  const int ticks = IntAfter(run, "frame 150 value Values:ClockTicks ValueInt = ");
  Check(ticks > savedTicks, "the loaded clock goes on ticking",
        std::to_string(savedTicks) + " ticks saved, " + std::to_string(ticks) + " after 150 frames");
  const int beforeNewGame = IntAfter(run, "frame 250 value Values:ClockTicks ValueInt = ");
  const int newTicks = IntAfter(run, "frame 370 value Values:ClockTicks ValueInt = ");
  Check(newTicks >= 0 && newTicks < beforeNewGame, "the new game's clock starts from nothing",
        std::to_string(beforeNewGame) + " ticks before, " + std::to_string(newTicks) + " after");
  const int reloadedTicks = IntAfter(run, "frame 500 value Values:ClockTicks ValueInt = ");
  Check(reloadedTicks >= savedTicks && reloadedTicks <= savedTicks + 2, "Load on slot 0 brings back the saved clock",
        std::to_string(reloadedTicks) + " ticks");
}

// "-dec" writes the savegame's data beside it as text (and its conditions,
// values and script variables), then the player starts as usual.
void CheckDecode(const TDemoSandbox& sandbox, int savedTicks) {
  const std::vector<std::string> saves = sandbox.FindFiles("savegame00.dat");
  if (saves.size() != 1) return;
  const TDemoRun decode = PlayDemo(sandbox, "decode.script", {"-dec", saves.front()});
  const std::string xml = ReadText(saves.front() + ".xml");
  const std::string values = ReadText(saves.front() + ".cc.txt");
  // The savegame holds what changes while playing, not the names of the
  // game data: the value's line has no name.
  Check(Contains(xml, "<CharacterPosition x=\"320\" y=\"410\"/>") && Contains(xml, "<ActiveAction name=\"Clock\""),
        "corplayer -dec writes the savegame's data as XML: the hero's position, the clock's action",
        std::to_string(xml.size()) + " characters");
  Check(Contains(values, "Values\n\n=" + std::to_string(savedTicks) + "\n"),
        "corplayer -dec writes the savegame's values: the clock's ticks",
        std::to_string(values.size()) + " characters");
  CheckRunEnded(decode, "decode");
}

void PlaySaveAndLoad() {
  TDemoSandbox sandbox;
  const TDemoRun save = PlayDemo(sandbox, "save.script");
  const int ticks = CheckSave(sandbox, save);
  CheckRunEnded(save, "save");

  const TDemoRun load = PlayDemo(sandbox, "load.script", {"-s", "0"});
  CheckLoad(load, ticks);
  CheckRunEnded(load, "load");

  CheckDecode(sandbox, ticks);
}

const bool g_registered = RegisterDemoScenario(50, "save and load", &PlaySaveAndLoad, TScenarioRuns::AlsoInX11);

}  // namespace
