// Tests of the Lua environment: schema and table globals, folder globals,
// print to the log, the preloaded modules, no library loaded from disk.

#include "lua/host/LuaEnvironment.h"

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

// Runs Lua snippets and C API calls against a state that has been set up as the host's
// environment, and checks which globals, modules and log lines they meet. Most tests take the
// state L from the TLuaTest fixture; the folder test builds and closes its own, because it passes
// folders to SetupLuaEnvironment. Expect runs a chunk whose asserts carry the checks, while
// ExpectError wants the chunk to fail with the given text. Globals set by one Expect are still
// there for the next one in the same test.
class LuaEnvironmentTest : public TLuaTest {};

// The number subtypes are part of the check: a schema constant is a Lua float, a table constant an
// integer. math.type tells them apart where == would not.
TEST_F(LuaEnvironmentTest, SchemaAndTableGlobals) {
  Expect(R"lua(
    assert(CGameLimitFramerate == 928 and math.type(CGameLimitFramerate) == "float")
    assert(eCharacters == 0 and math.type(eCharacters) == "integer")
    assert(eGame == -1)
    assert(DIVIDING_POINT.x == -10000 and DIVIDING_POINT.y == -10000)
    assert(localAppDir == nil and localResourcesDir == nil)
    assert(type(debugfunc) == "function" and type(debugerror) == "function")
    assert(tostring(emptyObject) == "---Empty---")
    assert(game.tableId == -1)
  )lua");
  // No globals for the dictionary's root entry (100) and end marker (929).
  int names = 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // A nil key makes lua_next start at the first entry. Each round must leave just the table and
  // the current key on the stack.
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    // Tested before lua_tostring is used on the key: that call turns a number key into a string in
    // place, which would confuse the next lua_next.
    if (lua_type(L, -1) != LUA_TSTRING) continue;
    // Pushes the value again, which moves the key to index -2.
    lua_getglobal(L, lua_tostring(L, -1));
    // The value decides here, not the name: any string-named global equal to 100 fails the test
    // and is reported by its name.
    if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 100) ADD_FAILURE() << lua_tostring(L, -2);
    if (lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) == 929) ADD_FAILURE() << lua_tostring(L, -2);
    const std::string name = lua_tostring(L, -2);
    // Counts numeric globals with a leading C, such as CGameLimitFramerate.
    if (name.size() > 1 && name[0] == 'C' && lua_type(L, -1) == LUA_TNUMBER) ++names;
    lua_pop(L, 1);
  }
  // lua_next has popped the last key when it returns 0, so only the globals table is left.
  lua_pop(L, 1);
  EXPECT_GT(names, 700);
}

TEST(LuaEnvironmentFolders, FolderGlobalsWhenGiven) {
  // Declared before the state is set up and still alive when CloseLuaState runs, as the
  // environment is given its address.
  TCorvantineGame game;
  SetupLuaEnvironment(&game, u"/home/u/cfg/", u"/data/");
  lua_State* L = GetLuaState();
  EXPECT_EQ(luaL_dostring(L, "assert(localAppDir == '/home/u/cfg/' and localResourcesDir == '/data/')"), LUA_OK);
  CloseLuaState();
  EXPECT_EQ(GetLuaState(), nullptr);
}

TEST_F(LuaEnvironmentTest, PrintLogsTabSeparatedAtInfo) {
  {
    TLogCapture log;
    Expect(R"lua(print("a", 1, nil) print())lua");
    // The print() without arguments still gives a line of its own, hence two lines.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(": a\t1\tnil"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), ": ");
  }
  {
    // With the capture at warning level the same call leaves no trace, so print logs below that
    // level.
    TLogCapture log(LOG_WARNING);
    Expect(R"lua(print("quiet"))lua");
    EXPECT_FALSE(log.Contains("quiet"));
  }
  // print calls the global tostring, even one replaced by a script. The pcall lets the chunk put
  // the real function back before it raises the error again for ExpectError.
  ExpectError(R"lua(local t = tostring; tostring = function() return {} end; local ok, e = pcall(print, 1); tostring = t; error(e))lua",
              "'tostring' must return a string to 'print'");
}

TEST_F(LuaEnvironmentTest, PreloadedModules) {
  // With both search paths empty no file can be found, so each require has to be served by a
  // module already in the state.
  Expect(R"lua(
    package.path = ""
    package.cpath = ""
    local http = require "socket.http"
    assert(type(http.request) == "function")
    assert(type(require("socket").tcp) == "function")
    assert(require("mime").b64("ab") == "YWI=")
    assert(require("mobdebug") == true)
    assert(require("socket.url").escape("a b") == "a%20b")
  )lua");
  // C modules are never searched for in the folder the player started in.
  Expect(R"lua(assert(package.cpath == ""))lua");
}

// Neither require nor package.loadlib loads a library from disk, also when a
// script points package.cpath at a module there (libm would load and
// answer true to "*").
TEST_F(LuaEnvironmentTest, NoLibraryIsLoadedFromDisk) {
  // Stock Lua 5.4 has four searchers; the two that look for C libraries are the ones missing from
  // the count. The pcall turns the failed require into a text to inspect.
  Expect(R"lua(
    local ok, message, where = package.loadlib("libm.so.6", "*")
    assert(ok == nil and where == "absent", message)
    assert(message == "this player loads no libraries from disk")
    assert(#package.searchers == 2)
    -- Debian's rex_pcre2.so lies there.
    package.cpath = "/usr/lib/x86_64-linux-gnu/lua/5.4/?.so"
    local loaded, failure = pcall(require, "rex_pcre2")
    assert(not loaded and failure:find("module 'rex_pcre2' not found"), failure)
  )lua");
  // io and os stay open, as game scripts expect.
  Expect(R"lua(assert(type(io.open) == "function" and type(os.time) == "function"))lua");
}

TEST_F(LuaEnvironmentTest, RegexFileSystemAndSqlInOneState) {
  // execute returns the number of affected rows for a statement without a result set: 0 for the
  // create, 1 for the insert. The cursor is closed before its connection and that before the
  // environment, since LuaSQL does not close an object that still has open dependents.
  Expect(R"lua(
    local rex = require "rex_pcre"
    local s, n = rex.gsub("hello world", "o", "0")
    assert(s == "hell0 w0rld" and n == 2)
    assert(rex.match("abc123", "[0-9]+") == "123")
    assert(type(lfs.currentdir()) == "string")
    local driver = require "luasql.sqlite3"
    local env = driver.sqlite3()
    local con = env:connect(":memory:")
    assert(con:execute("create table t(x)") == 0)
    assert(con:execute("insert into t values(42)") == 1)
    local cur = con:execute("select x from t")
    assert(tonumber(cur:fetch()) == 42)
    cur:close() con:close() env:close()
  )lua");
}

TEST_F(LuaEnvironmentTest, BuiltinGlobalNames) {
  EXPECT_TRUE(IsBuiltinGlobalName(u"print"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"game"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"emptyObject"));
  EXPECT_TRUE(IsBuiltinGlobalName(u"lfs"));
  // The record takes the globals present when it is made, so a script's global defined before the
  // call counts as built in afterwards.
  Expect("myScriptGlobal = 1");
  RecordBuiltinGlobalNames();  // only the engine calls it, before scripts run
  EXPECT_TRUE(IsBuiltinGlobalName(u"myScriptGlobal"));
  EXPECT_FALSE(IsBuiltinGlobalName(u"neverDefined"));
}

TEST_F(LuaEnvironmentTest, StackHelpersAndGlobalObjects) {
  lua_pushinteger(L, 1);
  lua_pushinteger(L, 2);
  EXPECT_EQ(LuaStackTop(), 2);
  SetLuaStackTop(0);
  EXPECT_EQ(LuaStackTop(), 0);
  TCorObjRef kitchen = Scene("Kitchen");
  SetLuaGlobalObject("currentScene", kitchen);
  Expect(R"lua(assert(currentScene.name == "Kitchen"))lua");
  // An empty reference clears the global; both nil and an empty object are accepted as the result.
  SetLuaGlobalObject("currentScene", TCorObjRef());
  Expect(R"lua(assert(currentScene == nil or currentScene:isEmpty()))lua");
}

}  // namespace
