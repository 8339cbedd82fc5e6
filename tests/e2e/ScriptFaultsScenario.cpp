// Game scripts that go wrong, played in the demo: each case's script is the
// "controller.lua" beside the game, which the player runs at start, before
// the game's own start-up script. A recursion that never ends, in every
// place where the engine calls Lua, is caught and reported with a bounded
// traceback (once while it repeats) while the game plays on; a quit signal ends a script
// that runs long and the player shuts down; a table whose metamethod raises
// hands its error to the script and changes nothing; openedVideos lists only
// the open movies; key texts whose numbers do not fit name nothing. Every
// run fails on a hang (a frame gap of 10 s), a crash or a sanitizer report.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

// The recursion every runaway case uses: not a tail call, so each level
// keeps its frame.
#define CORV_DOWN "local function down(n) return down(n + 1) + 1 end\n"

// Lua's traceback keeps 10 + 11 levels; with its header, the skip line and
// the message the report of one error has no more lines than this.
constexpr int kMostReportLines = 26;
// A frame that takes this long is a hang.
constexpr int kHangMs = 10000;
// More than the lines a run of the demo logs without a failing script.
constexpr int kQuietRunLines = 400;

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

int Number(const std::string& text) { return text.empty() ? -1 : std::atoi(text.c_str()); }

// The run ends by itself at the frame of its quit, through its shutdown, with
// no frame gap of a hang and no sanitizer report.
void CheckPlayedOn(const TDemoRun& run, const std::string& what, int lastFrame) {
  Check(run.run.exitCode == 0, what + ": corplayer ends with exit code 0",
        "exit code " + std::to_string(run.run.exitCode) + ", signal " + std::to_string(run.run.signal));
  const std::string ended = run.Last("ended after frame ");
  Check(lastFrame < 0 || ended == std::to_string(lastFrame), what + ": the game plays to its last frame",
        "ended after frame " + ended);
  const int gap = Number(run.Last("longest frame gap = "));
  Check(gap >= 0 && gap < kHangMs, what + ": every frame comes within 10 s of the one before",
        "longest gap " + std::to_string(gap) + " ms");
  const bool sanitizer = Contains(run.run.err, "Sanitizer");
  Check(!sanitizer, what + ": no sanitizer report", sanitizer ? run.run.err.substr(0, 2000) : std::string());
  if (run.run.exitCode != 0 || ended.empty()) {
    std::printf("--- results\n%s--- player output (end)\n%s%s", run.resultsText.c_str(),
                run.run.out.substr(run.run.out.size() > 4000 ? run.run.out.size() - 4000 : 0).c_str(),
                run.run.err.c_str());
  }
}

// Each failure of the place (failures: their log lines) logs the
// recursion's error; the first is reported in full with one traceback that
// skips the middle levels, and a repeat within a second by its text alone
// (the engine entries that fail every frame give at least twice as many
// failures as full reports, even on a loaded machine). There are at least
// least failures; returns their count.
int CheckRunawayReports(const TDemoRun& run, const std::string& what, const std::vector<std::string>& failures,
                        int least) {
  int failed = 0;
  for (const std::string& failure : failures) failed += Count(run.log, failure);
  Check(failed >= least, what + ": each call fails and is logged",
        std::to_string(failed) + " times, at least " + std::to_string(least));
  // The count of repeats, told now and then, names the error too.
  const int messages =
      Count(run.log, "stack overflow (more than 10000 nested calls)") - Count(run.log, "The same Lua error again, ");
  const int tracebacks = Count(run.log, "stack traceback:");
  const int skips = Count(run.log, "(skipping ");
  Check(messages == failed && tracebacks >= 1 && skips == tracebacks && tracebacks <= failed,
        what + ": every failure logs the overflow; a full report has one traceback that skips the middle levels",
        std::to_string(messages) + " messages, " + std::to_string(tracebacks) + " tracebacks, " +
            std::to_string(skips) + " skips for " + std::to_string(failed) + " failures");
  if (failed >= 10) {
    Check(tracebacks * 2 <= failed, what + ": a failure that repeats is logged by its text alone",
          std::to_string(tracebacks) + " full reports for " + std::to_string(failed) + " failures");
  }
  const int lines = Count(run.log, "\n");
  Check(lines <= kQuietRunLines + tracebacks * kMostReportLines + failed * 3, what + ": the reports are bounded",
        std::to_string(lines) + " log lines for " + std::to_string(failed) + " failures");
  return failed;
}

struct TScriptCase {
  const char* name;
  const char* script;  // controller.lua
  const char* steps;   // the test script
  void (*check)(const TDemoRun& run, const TDemoSandbox& sandbox);
  // When set: SIGTERM half a second after the player's output shows it.
  const char* signalAfter = nullptr;
};

// [SECTION] A runaway recursion where the engine calls Lua

void CheckMainLoop(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "a main-loop handler", 40);
  // The handler is called again every frame (its failure stops nothing).
  CheckRunawayReports(run, "a main-loop handler", {"Failed to execute hook function 'runawayFrame': "}, 30);
}

void CheckDrawCode(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "draw code", 40);
  const int failures = CheckRunawayReports(run, "draw code", {"String content: runawayFrame()"}, 30);
  const int after = Number(run.Last("frame 39 lua drawnAfter = "));
  Check(after >= failures - 2 && after <= failures + 2, "draw code: the next draw code of the stage still runs",
        std::to_string(after) + " times after " + std::to_string(failures) + " failures");
}

void CheckEvents(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "key and mouse handlers", 40);
  const int key = Count(run.log, "Failed to execute hook function 'runawayKey': ");
  const int mouse = Count(run.log, "Failed to execute hook function 'runawayMouse': ");
  Check(key >= 2 && mouse >= 1, "key and mouse handlers: each is called for its events",
        std::to_string(key) + " key failures, " + std::to_string(mouse) + " mouse failures");
  CheckRunawayReports(run, "key and mouse handlers",
                      {"Failed to execute hook function 'runawayKey': ", "Failed to execute hook function 'runawayMouse': "},
                      3);
}

void CheckHook(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "the action-text hook", 40);
  CheckRunawayReports(run, "the action-text hook", {"Failed to execute hook function 'runawayText': "}, 1);
  Check(run.Has("frame 8 actiontext = Look at butler"), "the action-text hook: the game's own text stands",
        run.Last("frame 8 actiontext = "));
}

void CheckActionPart(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "an action's script part", 40);
  const int failures = CheckRunawayReports(run, "an action's script part", {"String content: runawayFrame()"}, 1);
  Check(failures == 1, "an action's script part runs once", std::to_string(failures));
  Check(run.Has("frame 30 lua actionWentOn = true"), "an action's script part: the action goes on",
        run.Last("frame 30 lua actionWentOn = "));
}

void CheckTimerAndTween(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "a timer and a tween", 60);
  const int failures = CheckRunawayReports(run, "a timer and a tween", {"Failed to run reference in Lua: "}, 2);
  const int timer = Number(run.Last("frame 50 lua timerCalls = "));
  const int tween = Number(run.Last("frame 50 lua tweenCalls = "));
  Check(timer == 1, "a timer: its function is called once and dropped", std::to_string(timer));
  // The game control drops a tween whose function fails, long before its
  // 320 ms (20 frames) are over.
  Check(tween == 1 && run.Has("frame 40 lua tweenCalls = 1"), "a tween: its function fails once and is dropped",
        std::to_string(tween) + " calls, at frame 40 " + run.Last("frame 40 lua tweenCalls = "));
  Check(failures == timer + tween, "a timer and a tween: one failure a call", std::to_string(failures));
}

void CheckStartup(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "the start-up script", 20);
  const int failures = CheckRunawayReports(run, "the start-up script", {"String content: controllerStarted = true"}, 1);
  Check(failures == 1, "the start-up script runs once", std::to_string(failures));
  Check(run.Has("frame 1 lua controllerStarted = true") && run.Has("frame 1 lua demoStartupRan = true"),
        "the start-up script: what it did before stays, and the game starts");
}

// [SECTION] A quit signal while a script runs long

void CheckQuitDuringScript(const TDemoRun& run, const TDemoSandbox& sandbox, const std::string& what) {
  CheckPlayedOn(run, what, -1);
  const int ended = Number(run.Last("ended after frame "));
  Check(ended >= 10 && ended < 600, what + ": the quit ends the game soon after the script began",
        "ended after frame " + std::to_string(ended));
  Check(Contains(run.log, "execution interrupted"), what + ": the script is interrupted");
  // A second after the signal: the quit's own line, once, and no error.
  const std::string warnings = run.Warnings();
  Check(Count(warnings, "The quit ends Lua script ") == 1 && Count(warnings, "\n") == 1 && run.Errors().empty(),
        what + ": one warning says the quit ended the script; no error line", warnings + run.Errors());
  const std::vector<std::string> configs = sandbox.FindFiles("config.ini");
  const std::string config = configs.empty() ? std::string() : ReadText(configs[0]);
  const bool written = Contains(config, "MusicVolume = ");
  Check(written, what + ": the shutdown writes config.ini", written ? std::string() : configs.empty() ? "none" : config);
}

void CheckQuitDuringLoop(const TDemoRun& run, const TDemoSandbox& sandbox) {
  CheckQuitDuringScript(run, sandbox, "a quit during an endless loop");
}

void CheckQuitDuringRecursions(const TDemoRun& run, const TDemoSandbox& sandbox) {
  CheckQuitDuringScript(run, sandbox, "a quit during endless recursions");
}

// [SECTION] Values a script hands the engine

void CheckValues(const TDemoRun& run, const TDemoSandbox&) {
  CheckPlayedOn(run, "a script's values", 5);
  struct TValue {
    const char* global;
    const char* expected;
    const char* what;
  };
  const TValue values[] = {
      {"readerSetValue", "no y; kept", "setValue with a point whose metamethod raises: its error, no change"},
      {"readerField", "no x; kept", "a point field set by name: the metamethod's error, no change"},
      {"readerPointList", "no x; kept", "a point list with a raising element: its error, no change"},
      {"readerRect", "no width; kept", "a rectangle field: the metamethod's error, no change"},
      {"readerSprite", "no y; 5,6", "the sprite type's setPosition: the metamethod's error, no change"},
      {"readerMatrix", "no length; 2.0,3.0,4.0,5.0", "the graphics table's matrix: the metamethod's error, no change"},
      {"readerPane", "no width", "a text scroll pane's rect: the metamethod's error"},
      {"readerCommand", "no x", "a command's point argument: the metamethod's error"},
      {"readerTween", "no path; kept", "startObjectTween's from table: the metamethod's error, no tween"},
      {"videos", "0 1 0 movies\\painting.mp4", "openedVideos: none, the one opened, none after it finished"},
      {"keyWrapped", "true", "a key text whose table index wraps names nothing"},
      {"keySaturated", "true", "a key text whose table index saturates names nothing"},
      {"keyOrdinary", "Hall", "an ordinary key text names its object"},
  };
  for (const TValue& value : values) {
    const std::string got = run.Last("frame 1 lua " + std::string(value.global) + " = ");
    Check(got == value.expected, value.what, got);
  }
  const std::string before = "(" + run.Last("frame 1 lua keyStart = ") + ")";
  Check(before != "()" && run.Last("frame 4 value Objects:Key ObjectPosition = ") == before,
        "the tween whose from table raised never writes the key's position",
        before + " -> " + run.Last("frame 4 value Objects:Key ObjectPosition = "));
  Check(Contains(run.log, "Can't find object (4294967300,") && Contains(run.log, "Can't find object (99999999999999999999,1)"),
        "the key texts that name nothing are logged as objects not found");
  Check(run.Errors().empty(), "a script's values: no error line", run.Errors());
}

const TScriptCase kCases[] = {
    {"main-loop handler",
     CORV_DOWN "function runawayFrame() down(1) end\n"
               "registerEventHandler('mainLoop', 'runawayFrame')\n",
     "40 quit\n", CheckMainLoop},
    {"draw code",
     CORV_DOWN "function runawayFrame() down(1) end\n"
               "drawnAfter = 0\n"
               "function countDraw() drawnAfter = drawnAfter + 1 end\n"
               "graphics.addDrawFunc('runawayFrame()', 0)\n"
               "graphics.addDrawFunc('countDraw()', 0)\n",
     "39 lua drawnAfter\n40 quit\n", CheckDrawCode},
    {"key and mouse handlers",
     CORV_DOWN "function runawayKey() down(1) end\n"
               "function runawayMouse() down(1) end\n"
               "registerEventHandler('keyEvent', 'runawayKey')\n"
               "registerEventHandler('mouseEvent', 'runawayMouse')\n",
     "10 key a\n20 key b\n30 click 320 200\n40 quit\n", CheckEvents},
    {"action-text hook",
     CORV_DOWN "function runawayText(position, text) return down(1) end\n"
               "registerHookFunction('getActionText', 'runawayText')\n",
     "5 move 90 300\n8 actiontext\n40 quit\n", CheckHook},
    {"action script part",
     CORV_DOWN "function runawayFrame() down(1) end\n"
               "local action = game:create(CGameActions, 'Runaway')\n"
               "local first = action:create(CActionActionParts, '')\n"
               "first:setValue(CActionPartCommand, 138)\n"
               "first:setValue(CActionPartString, 'runawayFrame()')\n"
               "local second = action:create(CActionActionParts, '')\n"
               "second:setValue(CActionPartCommand, 138)\n"
               "second:setValue(CActionPartString, 'actionWentOn = true')\n"
               "local frames = 0\n"
               "function startRunaway()\n"
               "  frames = frames + 1\n"
               "  if frames == 10 then unregisterEventHandler('mainLoop', 'startRunaway') startAction(action) end\n"
               "end\n"
               "registerEventHandler('mainLoop', 'startRunaway')\n",
     "30 lua actionWentOn\n40 quit\n", CheckActionPart},
    {"timer and tween",
     CORV_DOWN "timerCalls = 0\n"
               "setDelay(100, function() timerCalls = timerCalls + 1 down(1) end)\n"
               "tweenCalls = 0\n"
               "startCallbackTween(320, function(value) tweenCalls = tweenCalls + 1 down(1) end)\n",
     "40 lua tweenCalls\n50 lua timerCalls\n50 lua tweenCalls\n60 quit\n", CheckTimerAndTween},
    {"start-up script",
     "controllerStarted = true\n" CORV_DOWN "down(1)\n",
     "1 lua controllerStarted\n1 lua demoStartupRan\n20 quit\n", CheckStartup},
    {"quit during an endless loop",
     "local frames = 0\n"
     "function spin()\n"
     "  frames = frames + 1\n"
     "  if frames == 10 then print('the script spins from here') while true do end end\n"
     "end\n"
     "registerEventHandler('mainLoop', 'spin')\n",
     "600 quit\n", CheckQuitDuringLoop, "the script spins from here"},
    {"quit during endless recursions",
     CORV_DOWN "local frames = 0\n"
               "function spin()\n"
               "  frames = frames + 1\n"
               "  if frames == 10 then print('the recursions spin from here') while true do pcall(down, 1) end end\n"
               "end\n"
               "registerEventHandler('mainLoop', 'spin')\n",
     "600 quit\n", CheckQuitDuringRecursions, "the recursions spin from here"},
    {"a script's values",
     "local function raising(fields)\n"
     "  return setmetatable(fields or {}, {__index = function(_, k) error('no ' .. tostring(k), 0) end})\n"
     "end\n"
     "local function attempt(f)\n"
     "  local ok, e = pcall(f)\n"
     "  return ok and 'no error' or tostring(e)\n"
     "end\n"
     "local function text(p) return p.x .. ',' .. p.y end\n"
     "local key = getObject('Objects[Key]')\n"
     "local position = text(key:getPoint(CObjectPosition))\n"
     "local function kept() return text(key:getPoint(CObjectPosition)) == position and 'kept' or 'changed' end\n"
     "readerSetValue = attempt(function() key:setValue(CObjectPosition, raising({x = 1})) end) .. '; ' .. kept()\n"
     "readerField = attempt(function() key.ObjectPosition = raising() end) .. '; ' .. kept()\n"
     "local corners = #key:getPoints(CObjectPolygon)\n"
     "readerPointList = attempt(function() key:setValue(CObjectPolygon, {{x = 1, y = 2}, raising()}) end)\n"
     "  .. '; ' .. (#key:getPoints(CObjectPolygon) == corners and 'kept' or 'changed')\n"
     "local area = game:getRect(CGameActionTextRect)\n"
     "readerRect = attempt(function() game:setValue(CGameActionTextRect, raising({x = 1, y = 2})) end) .. '; '\n"
     "  .. (game:getRect(CGameActionTextRect).width == area.width and 'kept' or 'changed')\n"
     "local sprite = createSprite('pictures/hall.png')\n"
     "sprite:setPosition({x = 5, y = 6})\n"
     "readerSprite = attempt(function() sprite:setPosition(raising({x = 7})) end) .. '; ' .. text(sprite:getPosition())\n"
     "graphics.matrix1 = {2, 0, 0, 0, 3, 0, 4, 5, 1}\n"
     "readerMatrix = attempt(function()\n"
     "  graphics.matrix1 = setmetatable({}, {__len = function() error('no length', 0) end})\n"
     "end) .. '; ' .. table.concat({graphics.getMatrix1Properties()}, ',')\n"
     "local pane = graphics.createTextScrollPane()\n"
     "readerPane = attempt(function() pane.rect = raising({x = 1, y = 2}) end)\n"
     "readerCommand = attempt(function() setCursorPos(raising()) end)\n"
     "readerTween = attempt(function()\n"
     "  startObjectTween(key, CObjectPosition, raising(), {x = 90, y = 90}, 100, 17)\n"
     "end) .. '; ' .. kept()\n"
     "keyStart = position\n"
     "local before = #graphics.openedVideos()\n"
     "local movie = graphics.movieOpen('movies/painting.mp4')\n"
     "local open = graphics.openedVideos()\n"
     "movie:finish()\n"
     "videos = before .. ' ' .. #open .. ' ' .. #graphics.openedVideos() .. ' ' .. tostring(open[1] and open[1].video)\n"
     "local hall = getObject('Scenes[Hall]')\n"
     "keyWrapped = tostring(getObject('(4294967300,' .. hall.id .. ')'):isEmpty())\n"
     "keySaturated = tostring(getObject('(99999999999999999999,1)'):isEmpty())\n"
     "keyOrdinary = getObject('(4,' .. hall.id .. ')'):getName()\n",
     "1 lua readerSetValue\n1 lua readerField\n1 lua readerPointList\n1 lua readerRect\n1 lua readerSprite\n"
     "1 lua readerMatrix\n1 lua readerPane\n1 lua readerCommand\n1 lua readerTween\n"
     "1 lua keyStart\n4 value Objects:Key ObjectPosition\n1 lua videos\n1 lua keyWrapped\n"
     "1 lua keySaturated\n1 lua keyOrdinary\n5 quit\n",
     CheckValues},
};

void PlayScriptFaults() {
  const char* only = std::getenv("CORV_SCRIPT_CASE");
  for (const TScriptCase& c : kCases) {
    if (only != nullptr && *only != '\0' && !Contains(c.name, only)) continue;
    std::printf("## %s\n", c.name);
    std::fflush(stdout);
    TDemoSandbox sandbox;
    WriteText(sandbox.BinDir() + "/controller.lua", c.script);
    const std::string steps = sandbox.WorkDir() + "/steps.script";
    WriteText(steps, c.steps);
    TRunOptions options;
    options.timeoutMs = 90000;
    if (c.signalAfter != nullptr) {
      options.fromText = c.signalAfter;
      options.signalAfterMs = 500;
    }
    const TDemoRun run = PlayDemo(sandbox, steps, {}, {}, options);
    c.check(run, sandbox);
  }
}

const bool g_registered = RegisterDemoScenario(60, "game scripts that go wrong", &PlayScriptFaults);

}  // namespace
