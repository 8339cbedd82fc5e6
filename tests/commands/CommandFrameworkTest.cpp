// Tests of the script-command framework: the Lua state it opens, start and
// shutdown, the versions of the commands, results and errors of a call.

#include "commands/framework/CommandFramework.h"

#include <vector>

#include "CommandTestSupport.h"
#include "commands/framework/TCommandQueue.h"
#include "lua/host/LuaLibraries.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/TGameController.h"
#include "runtime/Tweens.h"

using namespace command_test;

namespace {

// A command for the framework's own paths: probe([value [, accept]])
// returns value unless it is 0 and fails when accept is false.
int g_liveProbes = 0;

// Run takes the arguments from m_parser and hands over to Execute, which pushes the result. The
// constructor and destructor keep g_liveProbes equal to the number of living instances, so a test
// can see whether a call left one behind, even a call that failed.
class CmdProbe : public TCommand {
 public:
  static constexpr char16_t kName[] = u"probe";
  static void BuildSyntax(TArgSyntax& syntax) {
    syntax.AddArgument(kArgInt, false);
    syntax.AddArgument(kArgBool, false);
  }
  CmdProbe() { ++g_liveProbes; }
  ~CmdProbe() override { --g_liveProbes; }
  bool Run() override {
    // A missing value ends up as 0, so probe() and probe(0) behave alike and return nothing.
    m_value = m_parser.GetArgumentOrNone(0).GetInt();
    // GetArgument gives null for an argument that was not passed. A missing accept therefore
    // counts as consent, and only an explicit false refuses.
    const TArgValue* accept = m_parser.GetArgument(1);
    if (accept != nullptr && !accept->GetBool()) {
      LOG_WARN(u"probe refused");
      // Returning false is what becomes the Lua error "Failed to execute command probe"; the
      // reason appears only in the log.
      return false;
    }
    return Execute();
  }
  bool Execute() override {
    if (m_value != 0) {
      // The value goes into the shared g_commandResult first and is pushed from there. Without a
      // push the script gets no result at all, not nil, which select('#', ...) can tell apart.
      g_commandResult.SetInt(m_value);
      g_commandResult.PushToLua();
    }
    return true;
  }

 private:
  int m_value = 0;
};

// A command whose syntax was never defined.
class CmdLostProbe : public CmdProbe {
 public:
  // Hides the inherited name, so that RunCommandFromLua looks for a syntax under "lostProbe" and
  // finds none, although BuildSyntax is inherited as well.
  static constexpr char16_t kName[] = u"lostProbe";
};

// Registered under the same name with another syntax.
void OtherProbeSyntax(TArgSyntax& syntax) { syntax.AddArgument(kArgString, true); }

const TCommandDefinition kProbe{CmdProbe::kName, RunCommandFromLua<CmdProbe>, CmdProbe::BuildSyntax};

class CommandFrameworkTest : public TCommandTest {
 protected:
  // The base class is constructed first, so probe joins the commands of the state that it provides
  // as L.
  CommandFrameworkTest() { RegisterCommand(L, kProbe); }
};

TEST(CommandFrameworkStartTest, InitLuaStateOpensTheLibrariesAndRecordsTheGlobals) {
  TCorvantineGame game;
  // The first path reaches scripts as localAppDir; the empty second one leaves localResourcesDir
  // nil.
  InitLuaState(&game, u"/cfg/", WString());
  lua_State* L = GetLuaState();
  ASSERT_NE(L, nullptr);
  // Start-up has to leave the Lua stack balanced, whatever it pushed while opening libraries and
  // registering commands.
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(IsBuiltinGlobalName(u"lfs"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"Scenes"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"getObject"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"startTween"));
  EXPECT_EQ(luaL_dostring(L, R"lua(
    assert(type(lfs.attributes) == "function")
    assert(require("rex_pcre").gsub("aa", "a", "b") == "bb")
    assert(utf8.sub("äöü", 2, 2) == "ö")
    game:to(100, {GameLimitFramerate = 30})  -- without a game control nothing starts
    assert(localAppDir == "/cfg/" and localResourcesDir == nil)
  )lua"),
            LUA_OK)
      << lua_tostring(L, -1);
  // There is no fixture here to clean up, so the test itself ends the state that it opened.
  ShutdownCommands();
}

TEST(CommandFrameworkStartTest, InitAndShutdown) {
  // Every command, in the order of registration.
  const char* const names[] = {
      "getObject", "getTime", "startAction", "stopAction", "startAnimation", "stopAnimation", "getVolume",
      "setVolume", "getCursorPos", "setCursorPos", "createScreenshot", "registerEventHandler",
      "unregisterEventHandler", "registerHookFunction", "initGameClient", "getGameClientStat", "setGameClientStat",
      "resetGameClientStats", "getGameClientAchievement", "setGameClientAchievement", "startDefaultBrowser",
      "getProperty", "startSound", "stopSound", "getSoundId", "getSoundProperty", "setSoundProperty",
      "toggleSoundPause", "setWindowTitle", "getWindowBrightness", "setWindowBrightness", "replaceGame",
      "startObjectTween", "startTween", "shaderCompile", "shaderUniform", "shaderSetOptions", "isPointInsidePolygon",
      "toggleWindowMode", "getWindowMode", "setWindowSize", "startHapticRumble", "stopHapticRumble",
      "startHapticEffect", "stopHapticEffect", "createHapticEffectConstant", "createHapticEffectPeriodic",
      "createHapticEffectCondition", "createHapticEffectRamp", "createHapticEffectLeftRight", "createEvent"};
  static_assert(std::size(names) == 51);
  TCorvantineGame game;
  InitLuaState(&game, WString(), WString());
  lua_State* L = GetLuaState();
  // The equal count, together with a hit for each name below, shows that the registry holds no
  // command that the list lacks.
  EXPECT_EQ(g_commandRegistry.Count(), (int)std::size(names));
  for (const char* name : names) {
    EXPECT_NE(FindCommandSyntax(Utf8StdStringToWString(name)), nullptr) << name;
    EXPECT_EQ(lua_getglobal(L, name), LUA_TFUNCTION) << name;
    lua_pop(L, 1);
  }
  ASSERT_NE(g_commandQueue, nullptr);
  EXPECT_EQ(g_commandQueue->Count(), 0);
  // An empty queue stands at position -1, before index 0.
  EXPECT_EQ(g_commandQueue->GetCurrentPosition(), -1);

  // A second start-up begins from nothing: no "already defined".
  {
    TLogCapture log;
    // Started again without a shutdown in between: the registry has to be emptied first, or each
    // command would be reported as a duplicate.
    InitLuaState(&game, WString(), WString());
    EXPECT_FALSE(log.Contains("already defined"));
    EXPECT_EQ(g_commandRegistry.Count(), (int)std::size(names));
  }
  // The state is asked for again because L comes from the first start. The call leaves an object
  // in g_commandResult, so the shutdown below has something to clear.
  ASSERT_EQ(luaL_dostring(GetLuaState(), "return getObject('(-1,-1)')"), LUA_OK);
  EXPECT_EQ(g_commandResult.GetType(), kArgObject);

  ShutdownCommands();
  EXPECT_EQ(g_commandResult.GetType(), kArgNone);
  EXPECT_EQ(g_commandQueue, nullptr);
  EXPECT_EQ(g_commandRegistry.Count(), 0);
  EXPECT_EQ(FindCommandSyntax(u"getObject"), nullptr);
  EXPECT_EQ(GetLuaState(), nullptr);
  ShutdownCommands();  // nothing left to end
}

TEST(CommandFrameworkStartTest, SinceVersionsOfTheCommands) {
  const struct {
    const char* version;
    std::vector<const char*> commands;
  } table[] = {
      {"3.3", {"getCursorPos", "setCursorPos"}},
      {"3.6", {"registerEventHandler"}},
      {"3.7", {"createScreenshot"}},
      {"4.0", {"getSoundId", "getSoundProperty", "getWindowBrightness", "replaceGame", "setSoundProperty",
               "setWindowBrightness", "setWindowTitle", "shaderCompile", "shaderUniform", "startObjectTween",
               "startSound", "startTween", "stopSound", "toggleSoundPause", "unregisterEventHandler"}},
      {"4.0.2", {"shaderSetOptions"}},
      {"4.1", {"getGameClientAchievement", "getGameClientStat", "getWindowMode", "initGameClient",
               "resetGameClientStats", "setGameClientAchievement", "setGameClientStat", "setWindowSize",
               "toggleWindowMode"}},
      {"4.2", {"getProperty", "isPointInsidePolygon"}},
      {"4.3", {"createEvent", "createHapticEffectCondition", "createHapticEffectConstant",
               "createHapticEffectLeftRight", "createHapticEffectPeriodic", "createHapticEffectRamp",
               "startDefaultBrowser", "startHapticEffect", "startHapticRumble", "stopHapticEffect",
               "stopHapticRumble"}},
      {"", {"getVolume", "registerHookFunction", "setVolume", "startAction", "startAnimation", "stopAction",
            "stopAnimation", "getObject", "getTime"}},
  };
  TCorvantineGame game;
  InitLuaState(&game, WString(), WString());
  int count = 0;
  for (const auto& row : table) {
    for (const char* name : row.commands) {
      const TArgSyntax* syntax = FindCommandSyntax(Utf8StdStringToWString(name));
      ASSERT_NE(syntax, nullptr) << name;
      EXPECT_EQ(WStringToUtf8(syntax->GetSinceVersion()), row.version) << name;
      ++count;
    }
  }
  // The rows add up to 2 + 1 + 1 + 15 + 1 + 9 + 2 + 11 + 9 = 51. A newly registered command fails
  // here until it is entered in the table, with an empty version if it states none.
  EXPECT_EQ(count, g_commandRegistry.Count());
  ShutdownCommands();
}

TEST_F(CommandFrameworkTest, ResultsAndErrors) {
  TLogCapture log;
  // select('#', ...) counts the results and so separates "returns nothing" from "returns nil".
  // getObject("") has one result even though the text names no object.
  Expect(R"lua(
    assert(select('#', probe()) == 0)
    assert(select('#', probe(0)) == 0)
    local n, value = select('#', probe(5)), probe(5)
    assert(n == 1 and value == 5)
    assert(select('#', startTween("q", 0, 1, 10, 0)) == 0)
    assert(select('#', getObject("")) == 1)
  )lua");
  ExpectError("probe('x')", "test:1: Invalid syntax for command probe");
  EXPECT_TRUE(log.Contains("Wrong argument type for Argument #1 (expected int)"));
  // The leading line break moves the call to the second line, which shows that the position in the
  // message is that of the calling script and not a fixed text.
  ExpectError("\nprobe(1, false)", "test:2: Failed to execute command probe");
  EXPECT_TRUE(log.Contains("probe refused"));
  // Raising a Lua error must not skip the destructor: the probes of the refused calls are gone as
  // well.
  EXPECT_EQ(g_liveProbes, 0);
  EXPECT_EQ(g_commandQueue->Count(), 0);  // no engine command is undoable
}

TEST_F(CommandFrameworkTest, TooFewArgumentsLogsThenRaises) {
  TLogCapture log;
  ExpectError("getObject()", "test:1: Invalid syntax for command getObject");
  const auto lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  // The reason has to be the last line logged before the error is raised, after any syntax lines.
  EXPECT_NE(lines.back().find("Command has too few arguments."), std::string::npos);
  // The result is still empty, as getObject never got as far as setting one.
  EXPECT_EQ(g_commandResult.GetType(), kArgNone);
}

TEST_F(CommandFrameworkTest, NamesAreCaseSensitive) {
  EXPECT_EQ(FindCommandSyntax(u"getobject"), nullptr);
  EXPECT_EQ(FindCommandSyntax(u"GetObject"), nullptr);
  EXPECT_NE(FindCommandSyntax(u"getObject"), nullptr);
  ExpectError("GetObject('')", "test:1: attempt to call a nil value (global 'GetObject')");
}

TEST_F(CommandFrameworkTest, DefiningANameTwiceKeepsTheFirstSyntax) {
  const TArgSyntax* first = FindCommandSyntax(u"probe");
  TLogCapture log;
  // The second definition asks for a string where the first takes an optional int. It is logged
  // and dropped: the same syntax object stays in place, and probe(3) still works with its int.
  RegisterCommand(L, TCommandDefinition{CmdProbe::kName, RunCommandFromLua<CmdProbe>, OtherProbeSyntax});
  EXPECT_EQ(log.Count("Command \"probe\" already defined."), 1);
  EXPECT_EQ(FindCommandSyntax(u"probe"), first);
  EXPECT_EQ(first->GetArgumentTypes(), (std::vector<int32_t>{kArgInt, kArgBool}));
  Expect("assert(probe(3) == 3)");
  // A definition without a syntax is refused by the return value.
  EXPECT_FALSE(DefineCommand(u"other", nullptr));
}

TEST_F(CommandFrameworkTest, ACommandWithoutSyntaxDoesNothing) {
  // Set as a global directly, past RegisterCommand, so that Lua can call the function while the
  // registry knows no syntax for it.
  lua_pushcfunction(L, RunCommandFromLua<CmdLostProbe>);
  lua_setglobal(L, "lostProbe");
  TLogCapture log;
  // The script gets no error here, in contrast to a wrong argument: the call returns nothing and
  // leaves its reason in the log.
  Expect("assert(select('#', lostProbe(4)) == 0)");
  EXPECT_TRUE(log.Contains("No syntax defined for command lostProbe"));
  EXPECT_EQ(g_liveProbes, 0);
}

TEST_F(CommandFrameworkTest, CommandsRunInsideCoroutines) {
  const TCorObjRef kitchen = Scene("Kitchen");
  // A coroutine runs on a lua_State of its own. The commands have to read their arguments from
  // that stack and push their results there, or a and b would not reach the yield.
  Expect(R"lua(
    local co = coroutine.wrap(function(text)
      local a = getObject(text)
      local b = probe(9)
      coroutine.yield(a, b)
    end)
    local a, b = co("Scenes[Kitchen]")
    assert(a == Scenes.Kitchen and b == 9)
  )lua");
  // Once the coroutine has yielded, the framework must be back on the main state.
  EXPECT_EQ(GetLuaState(), L);
}

// Every command argument that is read from a Lua table into a value (a
// point, a list, a variant's table) reads it as a script would: a
// metamethod that raises gives the script its own error, not the command's
// syntax error, logs no syntax line, and the command does nothing.
TEST_F(CommandFrameworkTest, ATableArgumentWhoseMetamethodRaisesGivesTheScriptItsError) {
  TCorObjRef door = Object(Scene("Kitchen"), "Door");
  door.SetPoint(F::ObjectPosition, TPoint(7, 8));
  SetLuaGlobalObject("door", door);
  // __index is asked only for keys that the table lacks, so the error names the first missing key
  // that a command reads: raising({x = 1}) yields x and then fails with "no y". Level 0 keeps Lua
  // from putting a position in front, so the text arrives exactly as raised.
  Expect(R"lua(
    function raising(fields)
      return setmetatable(fields or {}, {__index = function(t, k) error('no ' .. tostring(k), 0) end})
    end
  )lua");
  // The controller's mouse speed as it is: createEvent's axis move would set it.
  const TPoint mouseSpeed = gameControl.GetGameController()->GetMouseSpeed();
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"startObjectTween(door, CObjectPosition, raising({x = 1, y = 2}), {x = 90, y = 90}, 100, 17)", "no path"},
      {"startObjectTween(door, CObjectPosition, {x = 1, y = 2}, raising({path = 9}), 100, 17)", "no x"},
      {"isPointInsidePolygon(raising({x = 1}), {{x = 0, y = 0}, {x = 9, y = 0}, {x = 0, y = 9}})", "no y"},
      {"isPointInsidePolygon({x = 1, y = 1}, {{x = 0, y = 0}, raising({x = 9})})", "no y"},
      {"isPointInsidePolygon({x = 1, y = 1}, raising())", "no 1"},
      {"setWindowSize(raising({x = 640}))", "no y"},
      {"setCursorPos(raising())", "no x"},
      {"createEvent('eEvtControllerAxisMouseMove', raising({x = 100}), 19, 9)", "no y"},
      {"registerEventHandler('mouseEvent', 'onMouse', raising())", "no 1"},
      {"registerEventHandler('mouseEvent', 'onMouse', setmetatable({12}, {__index = function() error('at 2', 0) end}))",
       "at 2"},
      {"shaderUniform(1, 'tint', raising())", "no path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // A fresh capture for each call keeps the log of one case out of the check of the next.
    TLogCapture log;
    ExpectError(c.call, c.error);
    EXPECT_FALSE(log.Contains("Wrong argument type")) << log.Text();
  }
  // From here on the test checks that the failed calls left no trace: no tween, the door where it
  // was, no mouse handler and the old mouse speed.
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(7, 8));
  EXPECT_TRUE(gameControl.HandlerLists().GetMouseEventHandlers().empty());
  EXPECT_EQ(gameControl.GetGameController()->GetMouseSpeed(), mouseSpeed);
}

TEST_F(CommandFrameworkTest, LongErrorTextsAreCutAtACharacter) {
  char buffer[kLuaErrorCapacity];
  // The buffer holds capacity - 1 bytes of text and the closing zero. After capacity - 2 letters
  // one byte is free, but the next character needs two, so it is dropped whole and the text ends
  // with the last a.
  WString text(kLuaErrorCapacity - 2, u'a');
  text += u"\u00e4\u00e4";  // two bytes each: the first would be cut in half
  CopyErrorText(text, buffer);
  EXPECT_EQ(std::string(buffer), std::string(kLuaErrorCapacity - 2, 'a'));
  // A text that fits is copied completely, its final two-byte character included.
  CopyErrorText(u"kurz \u00e4", buffer);
  EXPECT_EQ(std::string(buffer), "kurz \xc3\xa4");
}

}  // namespace
