// The Butler's dialog kept at any moment and played on in a new player: a
// table of moments (during the hero's line of "Where is the key?", inside
// the cutscene the answer leads to, with the dialog box shown, and while an
// action that a Lua script made runs). Each case plays three runs in one
// sandbox: the first keeps the game at its moment in bookmark00.dat and
// loads it again in the same player; a new player loads it and keeps the
// game again a few frames later; a third player loads that. Every load is
// followed to the end: what the same player's load shows, the new players
// show, at the same time after the load.
//
// The game's own F5 and F9 wait while a cutscene runs or the cursor is
// hidden; the runs' controller.lua keeps and loads on the keys "s" and "l"
// through actions it makes there, as a game's script can.
//
// [SECTION] The runs' controller.lua and scripts
// [SECTION] Reading the results
// [SECTION] The cases
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

// ---------------------------------------------------------------------------
// [SECTION] The runs' controller.lua and scripts

// "s" keeps the game in bookmark 0 and "l" loads it, each through an action
// made at that moment (LoadSaveBookmark, 145: Int 1 saves, 0 loads; AltInt
// the bookmark). "a" starts an action made here too: a step, a pause of a
// second and a second step.
const char* const kController = R"lua(
local function bookmark(save)
  local action = game:create(CGameActions, save and "KeepNow" or "LoadNow")
  local part = action:create(CActionActionParts, "")
  part:setValue(CActionPartCommand, 145)
  part:setValue(CActionPartInt, save and 1 or 0)
  part:setValue(CActionPartAltInt, 0)
  startAction(action)
end
local function steps()
  local action = game:create(CGameActions, "LuaSteps")
  local first = action:create(CActionActionParts, "")
  first:setValue(CActionPartCommand, 138)
  first:setValue(CActionPartString, "luaStep = 1")
  local pause = action:create(CActionActionParts, "")
  pause:setValue(CActionPartCommand, 30)
  pause:setValue(CActionPartInt, 1000)
  local second = action:create(CActionActionParts, "")
  second:setValue(CActionPartCommand, 138)
  second:setValue(CActionPartString, "luaStep = 2")
  startAction(action)
end
function roundTripKey(kind, text, code)
  if kind ~= eEvtKeyDown then return false end
  if code == string.byte("s") then bookmark(true) return true end
  if code == string.byte("l") then bookmark(false) return true end
  if code == string.byte("a") then steps() return true end
  return false
end
registerEventHandler("keyEvent", "roundTripKey")
)lua";

// What every run reads on each frame it follows: the cutscene, whether the
// cursor and the interfaces are hidden, the dialog, the lines of the
// choice, the Butler, and the Lua flags.
const char* const kWatched[] = {
    "value Game GameCutsceneAction",
    "value Game GameHideCursor",
    "value Game GameHideInterfaces",
    "value Game GameDialog",
    "value ActiveTexts:AskKey TextCurrentText",
    "value ActiveTexts:AskKeyAnswer TextCurrentText",
    "value ActiveTexts:Dropped TextCurrentText",
    "value Characters:Butler CharacterPosition",
    "lua demoButlerToldKey",
    "lua luaStep",
};

// Steps of a script, "<frame> <step>" a line.
struct TScript {
  std::string text;
  void Add(int frame, const std::string& step) { text += std::to_string(frame) + " " + step + "\n"; }
  void Watch(int from, int to) {
    for (int frame = from; frame <= to; ++frame) {
      for (const char* watched : kWatched) Add(frame, watched);
    }
  }
};

// ---------------------------------------------------------------------------
// [SECTION] Reading the results

const char* const kAskKey = "Where is the key to the study?";
const char* const kAnswer = "The key, sir? Let me think.";
const char* const kDropped = "I had it this morning, on my rounds.";
const char* const kButlerStart = "(90,372)";
const char* const kButlerAfterWalk = "(130,335)";

// The first frame from `from` to `to` whose result line ends in what is
// shown; -1 when none.
int FirstFrame(const TDemoRun& run, int from, int to, const std::string& watched, const std::string& shown) {
  for (int frame = from; frame <= to; ++frame) {
    if (run.Has("frame " + std::to_string(frame) + " " + watched + " = " + shown)) return frame;
  }
  return -1;
}

std::string At(const TDemoRun& run, int frame, const std::string& watched) {
  return run.Last("frame " + std::to_string(frame) + " " + watched + " = ");
}

// What a load gives, in frames after it: when each of the case's marks is
// first seen, and the state at the end of the run.
struct TFollowed {
  std::vector<int> marks;  // frames after the load, -1 for never
  std::string cutscene, hideCursor, hideInterfaces, dialog, butler, told, luaStep;
};

// One mark: the first frame at which the watched value shows.
struct TMark {
  const char* what;
  const char* watched;
  const char* shown;
};

TFollowed Follow(const TDemoRun& run, int load, int end, const std::vector<TMark>& marks) {
  TFollowed followed;
  for (const TMark& mark : marks) {
    const int frame = FirstFrame(run, load, end, mark.watched, mark.shown);
    followed.marks.push_back(frame < 0 ? -1 : frame - load);
  }
  followed.cutscene = At(run, end, "value Game GameCutsceneAction");
  followed.hideCursor = At(run, end, "value Game GameHideCursor");
  followed.hideInterfaces = At(run, end, "value Game GameHideInterfaces");
  followed.dialog = At(run, end, "value Game GameDialog");
  followed.butler = At(run, end, "value Characters:Butler CharacterPosition");
  followed.told = At(run, end, "lua demoButlerToldKey");
  followed.luaStep = At(run, end, "lua luaStep");
  return followed;
}

// ---------------------------------------------------------------------------
// [SECTION] The cases

struct TCase {
  const char* name;
  // The first run's steps up to its save; it saves on frame keep, when
  // atKeep shows.
  std::vector<std::pair<int, std::string>> before;
  int keep;
  TMark atKeep;
  // Whether the game moves on by itself after the load (else it waits for
  // the player): the second run's save a few frames after its load is then
  // that much further on.
  bool movesOn;
  // What happens after each load, in frames after it; and how long a load
  // is followed.
  std::vector<std::pair<int, std::string>> afterLoad;
  int follow;
  std::vector<TMark> marks;
  // The end state every load reaches.
  const char* butler;
  const char* told;
  const char* luaStep;
};

// Use on the Butler opens his dialog (the hero walks up to him first); a
// click on its first line chooses "Where is the key?" (dialog.script).
const std::vector<std::pair<int, std::string>> kOpenDialog = {{160, "click 320 452"}, {195, "click 90 300"}};
const std::pair<int, std::string> kChooseKey = {247, "click 100 418"};

const TMark kAnswerShown = {"the Butler's answer is shown", "value ActiveTexts:AskKeyAnswer TextCurrentText", kAnswer};
const TMark kCutsceneHides = {"the cutscene hides the interfaces", "value Game GameHideInterfaces", "true"};
const TMark kDroppedShown = {"the Butler's line of the cutscene is shown", "value ActiveTexts:Dropped TextCurrentText",
                             kDropped};
const TMark kButlerWalked = {"the Butler has walked to the rug", "value Characters:Butler CharacterPosition",
                             kButlerAfterWalk};
const TMark kToldKey = {"the cutscene's end has run", "lua demoButlerToldKey", "true"};
const TMark kCutsceneOver = {"the cursor is back", "value Game GameHideCursor", "false"};

std::vector<TCase> Cases() {
  const TMark lineShown = {"the hero's line is shown", "value ActiveTexts:AskKey TextCurrentText", kAskKey};
  std::vector<TCase> cases;
  {
    TCase c{"during the hero's line of the choice", kOpenDialog, 280, lineShown, true, {}, 420, {}, kButlerAfterWalk,
            "true", "nil"};
    c.before.push_back(kChooseKey);
    c.marks = {kAnswerShown, kCutsceneHides, kDroppedShown, kButlerWalked, kToldKey};
    cases.push_back(c);
  }
  {
    TCase c{"inside the cutscene", kOpenDialog, 460, kDroppedShown, true, {}, 240, {}, kButlerAfterWalk, "true",
            "nil"};
    c.before.push_back(kChooseKey);
    c.marks = {kDroppedShown, kButlerWalked, kToldKey, kCutsceneOver};
    cases.push_back(c);
  }
  {
    // After the load the scene fades in again; then the first choice.
    TCase c{"with the dialog box shown",
            kOpenDialog,
            230,
            {"the dialog is shown", "value Game GameDialog", "ButlerTalk"},
            false,
            {{60, "click 100 418"}},
            515,
            {},
            kButlerAfterWalk,
            "true",
            "nil"};
    c.marks = {lineShown, kAnswerShown, kCutsceneHides, kButlerWalked, kToldKey};
    cases.push_back(c);
  }
  {
    TCase c{"while an action made by a Lua script runs",
            {{10, "key a"}},
            40,
            {"the action has made its first step", "lua luaStep", "1"},
            true,
            {},
            60,
            {},
            kButlerStart,
            "nil",
            "2"};
    c.marks = {{"the action goes on to its second step", "lua luaStep", "2"}};
    cases.push_back(c);
  }
  return cases;
}

// A run: the steps before (first run only), a load at `load` followed for
// c.follow frames with the case's steps, a save `keepAfter` frames after
// the load (0: none), and the end.
std::string ScriptOf(const TCase& c, bool first, int load, int keepAfter) {
  TScript script;
  if (first) {
    for (const auto& [frame, step] : c.before) script.Add(frame, step);
    script.Watch(c.keep - 2, c.keep + 2);
    script.Add(c.keep, "key s");
  }
  script.Add(load, "key l");
  for (const auto& [after, step] : c.afterLoad) script.Add(load + after, step);
  if (keepAfter > 0) script.Add(load + keepAfter, "key s");
  script.Watch(load, load + c.follow);
  script.Add(load + c.follow + 1, "quit");
  return script.text;
}

constexpr int kSameRunLoadAfter = 10;  // the first run loads this long after its save
constexpr int kNewRunLoad = 5;         // a new player loads on this frame
constexpr int kKeepAgainAfter = 12;    // the second run keeps the game this long after its load
// A mark may come up to this many frames apart between two loads (the
// scene's fade-in starts with the frame that draws it).
constexpr int kMarkTolerance = 2;

void CheckCase(const TCase& c) {
  TDemoSandbox sandbox;
  WriteText(sandbox.BinDir() + "/controller.lua", kController);
  const std::string name = c.name;
  auto play = [&](const std::string& file, const std::string& text) {
    const std::string path = sandbox.WorkDir() + "/" + file;
    WriteText(path, text);
    return PlayDemo(sandbox, path);
  };

  const int sameLoad = c.keep + kSameRunLoadAfter;
  const TDemoRun first = play("first.script", ScriptOf(c, true, sameLoad, 0));
  Check(At(first, c.keep, c.atKeep.watched) == c.atKeep.shown, name + ": when the game is kept, " + c.atKeep.what,
        At(first, c.keep, c.atKeep.watched));
  Check(!sandbox.FindFiles("bookmark00.dat").empty(), name + ": \"s\" keeps the game in bookmark00.dat");
  const TFollowed same = Follow(first, sameLoad, sameLoad + c.follow, c.marks);
  CheckRunEnded(first, name + ", the first run");

  const TDemoRun second = play("second.script", ScriptOf(c, false, kNewRunLoad, kKeepAgainAfter));
  const TFollowed fresh = Follow(second, kNewRunLoad, kNewRunLoad + c.follow, c.marks);
  CheckRunEnded(second, name + ", a new player");

  const TDemoRun third = play("third.script", ScriptOf(c, false, kNewRunLoad, 0));
  const TFollowed again = Follow(third, kNewRunLoad, kNewRunLoad + c.follow, c.marks);
  CheckRunEnded(third, name + ", a third player on what the second kept after its load");

  struct TLoad {
    const char* who;
    const TFollowed& followed;
    int shift;  // the third run's load is that many frames later in the game
  };
  const TLoad loads[] = {{"the same player's load", same, 0},
                         {"a new player's load", fresh, 0},
                         {"a third player's load of the game kept after a load", again,
                          c.movesOn ? kKeepAgainAfter : 0}};
  for (const TLoad& load : loads) {
    const std::string what = name + ", " + load.who + ": ";
    for (size_t i = 0; i < c.marks.size(); ++i) {
      const int at = load.followed.marks[i];
      Check(at >= 0, what + c.marks[i].what, at < 0 ? "never" : std::to_string(at) + " frames after the load");
      // Against the same player's load: the new players are no slower.
      const int expected = same.marks[i] < 0 ? -1 : same.marks[i] - load.shift;
      if (&load.followed != &same && expected >= 0 && at >= 0) {
        Check(at >= expected - kMarkTolerance && at <= expected + kMarkTolerance,
              what + c.marks[i].what + " when it is after the same player's load",
              std::to_string(at) + " frames after the load, " + std::to_string(expected) + " there");
      }
    }
    const TFollowed& f = load.followed;
    Check(f.cutscene == "-" && f.hideCursor == "false" && f.hideInterfaces == "false",
          what + "no cutscene is left, the cursor and the interfaces are shown",
          "cutscene " + f.cutscene + ", cursor hidden " + f.hideCursor + ", interfaces hidden " + f.hideInterfaces);
    Check(f.dialog == "-", what + "no dialog is left open", f.dialog);
    Check(f.butler == c.butler, what + "the Butler stands at " + c.butler, f.butler);
    Check(f.told == c.told, what + std::string("demoButlerToldKey is ") + c.told, f.told);
    Check(f.luaStep == c.luaStep, what + std::string("luaStep is ") + c.luaStep, f.luaStep);
  }
}

void PlayDialogRoundTrips() {
  const char* only = std::getenv("CORV_ROUNDTRIP_CASE");
  for (const TCase& c : Cases()) {
    if (only != nullptr && std::string(c.name).find(only) == std::string::npos) continue;
    CheckCase(c);
  }
}

const bool g_registered = RegisterDemoScenario(53, "the Butler's dialog kept at any moment", &PlayDialogRoundTrips);

}  // namespace
