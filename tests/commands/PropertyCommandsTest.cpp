// The property and polygon commands: the platform name, the store flags
// from recording wrappers, the user's language from the environment, the
// game viewport as a rect, and points against polygons.
#include "commands/PropertyCommands.h"

#include "CommandTestSupport.h"
#include "StoreFakes.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "support/ScopedEnv.h"

using namespace command_test;

namespace {

class PropertyCommandsTest : public TCommandTest {
 protected:
  // Runs the expression through Lua's tostring, so bools and numbers are compared as text. A Lua
  // error comes back as "error: ..." and shows up in the failed comparison instead of ending the
  // test. The value is copied before the stack is cleared, since Lua may free a string that is no
  // longer on it.
  std::string Eval(const std::string& code) {
    lua_settop(L, 0);
    if (luaL_dostring(L, ("return tostring(" + code + ")").c_str()) != LUA_OK) {
      return std::string("error: ") + lua_tostring(L, -1);
    }
    std::string value = lua_tostring(L, -1);
    lua_settop(L, 0);
    return value;
  }
  TStoreLog log;
};

TEST_F(PropertyCommandsTest, PlatformAndUnknownNames) {
  EXPECT_EQ(Eval("getProperty('platform')"), "win");
  // A name must match exactly: a capital letter, a space in place of the underscore, or an empty
  // name is refused, and the warning quotes it as given.
  for (const char* name : {"Platform", "display resolution", ""}) {
    SCOPED_TRACE(name);
    TLogCapture capture;
    ExpectError(std::string("getProperty('") + name + "')", "test:1: Failed to execute command getProperty");
    EXPECT_TRUE(capture.Contains(std::string("Unsupported property '") + name + "'.")) << capture.Text();
  }
}

TEST_F(PropertyCommandsTest, StoreFlags) {
  // The two answer tables below are matched to these names by index, so the order must stay the
  // same in all three.
  const char* const names[] = {"steam_initialized", "galaxy_initialized", "galaxy_ready", "eos_initialized",
                               "eos_ready"};
  // Without a platform library every flag is false, not an error.
  for (const char* name : names) EXPECT_EQ(Eval(std::string("getProperty('") + name + "')"), "false") << name;

  TStoreAnswers loaded;  // initialised, not ready
  // With all three stores present but not ready, the "initialized" flags are true and the "ready"
  // flags false.
  InstallStores(*gameControl.GetGameClientSDK(), log, loaded, loaded, loaded);
  const char* const notReady[] = {"true", "true", "false", "true", "false"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Eval(std::string("getProperty('") + names[i] + "')"), notReady[i]) << names[i];

  TStoreAnswers ready;
  ready.ready = true;
  ready.initialized = false;  // the platform not created yet: EOS is not initialised
  InstallStores(*gameControl.GetGameClientSDK(), log, Absent(), ready, ready);
  // Steam is absent, so its flag is false. Galaxy and EOS get the same answers, yet
  // galaxy_initialized is true where eos_initialized is false: the two flags do not follow the
  // same rule.
  const char* const readyAnswers[] = {"false", "true", "true", "false", "true"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Eval(std::string("getProperty('") + names[i] + "')"), readyAnswers[i]) << names[i];
  }
  // Reading the flags must leave no entry in the stores' log.
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(PropertyCommandsTest, SystemLanguage) {
  // By the usual gettext order these three variables win over LANG, so they are set aside to let
  // LANG alone decide.
  TScopedEnv language("LANGUAGE", nullptr);
  TScopedEnv all("LC_ALL", nullptr);
  TScopedEnv messages("LC_MESSAGES", nullptr);
  TScopedEnv lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(Eval("getProperty('system_language')"), "German");
  // The encoding after the dot is dropped: "de_DE.UTF-8" gives "de_DE".
  EXPECT_EQ(Eval("getProperty('system_language_code')"), "de_DE");
  // "C" is a locale without a language, so both properties fall back to "unknown".
  lang.Set("C");
  EXPECT_EQ(Eval("getProperty('system_language')"), "unknown");
  EXPECT_EQ(Eval("getProperty('system_language_code')"), "unknown");
}

TEST_F(PropertyCommandsTest, DisplayResolutionIsTheGameViewport) {
  // The viewport is a global shared with other tests, so it is saved here and put back at the end.
  const TRect previous = g_viewport;
  g_viewport = TRect(160, 0, 1600, 900);
  Expect("r = getProperty('display_resolution') "
         "assert(r.x == 160 and r.y == 0 and r.width == 1600 and r.height == 900)");
  g_viewport = previous;
}

TEST_F(PropertyCommandsTest, PointsAgainstPolygons) {
  // The corners are listed once; the edge from the last back to the first is implied.
  const char* const square = "{{x=0,y=0},{x=10,y=0},{x=10,y=10},{x=0,y=10}}";
  // The base lies on y=0 and the apex at (10,10). At y=5 the sides stand at x=5 and x=15, so x=10
  // is inside.
  const char* const triangle = "{{x=0,y=0},{x=10,y=10},{x=20,y=0}}";
  const struct {
    const char* point;
    const char* polygon;
    const char* inside;
  } cases[] = {
      {"{x=5,y=5}", square, "true"},
      {"{x=0,y=5}", square, "false"},  // on the left edge: a crossing
      {"{x=11,y=5}", square, "false"},
      {"{x=5,y=5}", "{{x=0,y=0},{x=10,y=10}}", "false"},  // two points
      {"{x=5,y=5}", "{}", "false"},
      {"{x=10,y=5}", triangle, "true"},
      // The apex only touches the line through the point: two crossings.
      {"{x=5,y=10}", triangle, "false"},
      {"{x=15,y=10}", triangle, "false"},
  };
  for (const auto& c : cases) {
    const std::string call = std::string("isPointInsidePolygon(") + c.point + ", " + c.polygon + ")";
    EXPECT_EQ(Eval(call), c.inside) << call;
  }
  // Leaving the polygon out is a syntax error, unlike the empty polygon above, which is a plain
  // false.
  ExpectError("isPointInsidePolygon({x=1,y=1})", "test:1: Invalid syntax for command isPointInsidePolygon");
}

}  // namespace
