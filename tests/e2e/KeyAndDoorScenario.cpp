// The story of the key and the door (tests/e2e/key-and-door.script): Look
// at the key makes the hero say his line, Take puts the key from the floor
// into his items and his inventory, Use on the door alone finds it locked,
// and Use key on door opens it and takes him into the study, where the
// hanging lamp (a skeleton) swings and the globe on the desk (a 3D model)
// turns. The sandbox holds the fake Steam library (tests/platforms/fakes/)
// beside the player: the door's opening unlocks its achievement and stores
// the statistics.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

#ifndef FAKE_STEAM_LIBRARY
#error "FAKE_STEAM_LIBRARY must name the fake Steam library"
#endif

namespace {

// Colours of demo/art: the hall's floor, the key's gold, the open doorway.
constexpr uint32_t kFloor = 0xA0703C;
constexpr uint32_t kGold = 0xD8B640;
constexpr uint32_t kDoorway = 0x1E1712;

std::string Hex(uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The pixel of the screenshot at (x, y) is the colour, each channel within
// the screenshot tolerance.
void CheckPixel(const std::string& shot, int x, int y, uint32_t expected, const std::string& what) {
  uint32_t actual = 0;
  bool near = ReadPixel(shot, x, y, actual);
  for (int shift = 0; near && shift < 24; shift += 8) {
    const int delta = int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
    near = delta >= -kScreenshotTolerance && delta <= kScreenshotTolerance;
  }
  Check(near, what, "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " + Hex(actual) + ", expected " +
                        Hex(expected));
}

void CheckLook(const TDemoRun& run) {
  Check(run.Has("frame 0 value Characters:Hero CharacterItems = "), "the hero starts with empty pockets");
  Check(run.Has("frame 0 value Conditions:KeyOnFloor ConditionValue = true"), "the key starts on the floor");
  Check(run.Has("frame 20 value Game GameCurrentText = KeyLine"), "Look at the key: the hero says his line");
  Check(run.Has("frame 41 value Game GameCurrentText = -"), "a click ends the line");
}

void CheckTake(const TDemoRun& run, const std::string& shot) {
  Check(run.Has("frame 76 value Game GameActiveCommand = Take"), "the Take verb is chosen");
  Check(run.Has("frame 200 value Characters:Hero CharacterPosition = (380,380)"), "Take: the hero walks to the key");
  Check(run.Has("frame 200 value Characters:Hero CharacterItems = Key"), "Take: the key is in the hero's items");
  Check(run.Has("frame 200 value Conditions:KeyOnFloor ConditionValue = false"), "Take: the key has left the floor");
  // The key's shaft lay at (398..426, 389..395); the first slot of the
  // inventory shows the key centred on (530,68).
  CheckPixel(shot, 420, 391, kFloor, "the floor shows where the key lay");
  CheckPixel(shot, 540, 68, kGold, "the inventory shows the key");
}

void CheckDoor(const TDemoRun& run, const std::string& doorShot) {
  Check(run.Has("frame 0 value Conditions:DoorOpen ConditionValue = false"), "the door starts shut");
  Check(run.Has("frame 360 value Characters:Hero CharacterPosition = (530,322)"),
        "Use on the door: the hero walks behind the rug to the door");
  Check(run.Has("frame 360 value Game GameCurrentText = LockedLine"), "Use on the door alone: \"It is locked.\"");
  Check(run.Has("frame 381 value Game GameCurrentText = -"), "a click ends the line");
  Check(run.Has("frame 581 value Game GameUsedItem = Key"), "Use on the key in the inventory makes it the used item");
  Check(run.Has("frame 625 value Conditions:DoorOpen ConditionValue = true"), "Use key on door: the door opens");
  CheckPixel(doorShot, 540, 150, kDoorway, "the open door shows the dark doorway");
  Check(run.Has("frame 680 value Game GameCurrentScene = Study"), "the scene changes to the study");
  Check(run.Has("frame 680 value Characters:Hero CharacterScene = Study"), "the hero is in the study");
  Check(run.Has("frame 680 value Characters:Hero CharacterPosition = (480,330)"),
        "the hero stands where the study's entry point is");
  Check(run.Has("frame 680 value Characters:Hero CharacterItems = Key"), "the hero still carries the key");
}

// The fake library's calls, one a line, in the file CORV_FAKE_STORE_LOG
// named. The library is loaded before the log moves into the game's own
// folder, so its line is in the first "messages.log".
void CheckSteam(const TDemoSandbox& sandbox, const std::string& storeLog) {
  std::string logs;
  for (const std::string& log : sandbox.FindFiles("messages.log")) logs += ReadText(log);
  Check(Contains(logs, "Loaded steam library."), "the Steam library beside the player is loaded");
  const std::vector<std::string> calls = Lines(ReadText(storeLog));
  const auto at = [&calls](const std::string& call) {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == call) return int(i);
    }
    return -1;
  };
  Check(at("SteamAPI_Init") == 0, "Steam's API starts with the player", storeLog);
  const int unlock = at("UserStats.SetAchievement OPEN_THE_DOOR");
  Check(unlock > 0, "the door's opening unlocks OPEN_THE_DOOR");
  Check(unlock > 0 && unlock + 1 < int(calls.size()) && calls[unlock + 1] == "UserStats.StoreStats",
        "the statistics are stored after the unlock");
  Check(calls.back() == "SteamAPI_Shutdown", "Steam's API is shut down at the end",
        calls.empty() ? "no calls" : calls.back());
}

// How many channel values of the region (x, y, width, height) differ by
// more than the screenshot tolerance between the two pictures; -1 when
// they cannot be read or do not hold the region.
int ChangedValues(const std::string& first, const std::string& second, int x0, int y0, int width, int height) {
  TScreenshot a, b;
  if (!ReadScreenshot(first, a) || !ReadScreenshot(second, b) || a.width != b.width || a.height != b.height ||
      a.width < x0 + width || a.height < y0 + height) {
    return -1;
  }
  int changed = 0;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c) changed += std::abs(int(a.rgba[at + c]) - int(b.rgba[at + c])) > kScreenshotTolerance;
    }
  }
  return changed;
}

// The lamp under the study's ceiling lies elsewhere in the two pictures.
void CheckLamp(const std::string& first, const std::string& second) {
  const int moved = ChangedValues(first, second, 250, 24, 160, 136);
  Check(moved > 100, "the study's lamp swings", std::to_string(moved) + " channel values changed");
}

// The globe on the desk shows another side of its map in the two pictures.
void CheckGlobe(const std::string& first, const std::string& second) {
  const int turned = ChangedValues(first, second, 300, 180, 80, 58);
  Check(turned > 100, "the study's globe turns", std::to_string(turned) + " channel values changed");
}

void PlayKeyAndDoor() {
  TDemoSandbox sandbox;
  const std::string storeLog = sandbox.WorkDir() + "/store-calls.txt";
  Check(WriteBytes(sandbox.BinDir() + "/libsteam_api.so", ReadBytes(FAKE_STEAM_LIBRARY)),
        "the fake Steam library lies beside the player", FAKE_STEAM_LIBRARY);
  const TDemoRun run = PlayDemo(sandbox, "key-and-door.script", {}, {"CORV_FAKE_STORE_LOG=" + storeLog});
  CheckLook(run);
  CheckTake(run, sandbox.WorkDir() + "/key-taken.png");
  CheckDoor(run, sandbox.WorkDir() + "/door-open.png");
  CheckScreenshot("study-arrival", sandbox.WorkDir() + "/study-arrival.png", kScreenshotTolerance);
  CheckLamp(sandbox.WorkDir() + "/study-lamp-1.png", sandbox.WorkDir() + "/study-lamp-2.png");
  CheckScreenshot("study-lamp-1", sandbox.WorkDir() + "/study-lamp-1.png", kScreenshotTolerance);
  CheckScreenshot("study-lamp-2", sandbox.WorkDir() + "/study-lamp-2.png", kScreenshotTolerance);
  CheckGlobe(sandbox.WorkDir() + "/study-globe-1.png", sandbox.WorkDir() + "/study-globe-2.png");
  CheckScreenshot("study-globe-1", sandbox.WorkDir() + "/study-globe-1.png", kScreenshotTolerance);
  CheckSteam(sandbox, storeLog);
  CheckRunEnded(run, "key and door");
}

const bool g_registered = RegisterDemoScenario(20, "key and door", &PlayKeyAndDoor, TScenarioRuns::AlsoInX11);

}  // namespace
