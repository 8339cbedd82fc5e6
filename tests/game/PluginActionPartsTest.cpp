// Registered action parts and the script natives that wait and log:
// "registerActionPart" with declared and undeclared names and the reference
// it replaces, RegisterActionPart's references, releasing both tables,
// Delay and NextFrame resuming on the next timer pass, and LogWString
// writing "%d" as it is.
#include "runtime/PluginActionParts.h"

#include "FrameTestSupport.h"
#include "InputTestSupport.h"
#include "runtime/Tweens.h"
#include "support/LogCapture.h"

using namespace input_test;

namespace {

class PluginActionPartsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    lua_register(GetLuaState(), "registerActionPart", LuaRegisterActionPart);
    g_pluginActionPartKinds["blink"] = 1000;
  }
  void TearDown() override {
    g_pluginActionPartKinds.clear();
    // The Lua state goes with the test: its references with it.
    if (int* reference = g_luaActionPartFunctions.Find(1000)) *reference = 0;
    if (TScriptRef* stored = g_nemraActionPartFunctions.Find(1000)) stored->Reset();
    InputTest::TearDown();
  }
};

TEST_F(PluginActionPartsTest, RegisterActionPartTakesDeclaredNamesAndReleasesWhatItReplaces) {
  TLogCapture log;
  Lua("registerActionPart('wink', function() end)");
  Lua("registerActionPart('blink', 5)");
  EXPECT_NE(log.Text().find("wink id not found or wrong arg typ"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("blink id not found or wrong arg typ"), std::string::npos) << log.Text();
  Lua("registerActionPart('blink', function() return 1 end)");
  const int* first = g_luaActionPartFunctions.Find(1000);
  ASSERT_NE(first, nullptr);
  const int firstRef = *first;
  Lua("registerActionPart('blink', function() return 2 end)");
  lua_State* L = GetLuaState();
  lua_rawgeti(L, LUA_REGISTRYINDEX, firstRef);
  EXPECT_FALSE(lua_isfunction(L, -1)) << "the replaced function is released";
  lua_pop(L, 1);

  std::string a = "a";
  std::string b = "b";
  RegisterActionPart("blink", TScriptRef::Retain(&a));
  RegisterActionPart("blink", TScriptRef::Retain(&b));
  EXPECT_EQ(scripts.references[&a], 0);
  EXPECT_EQ(scripts.references[&b], 1);
  RegisterActionPart("wink", TScriptRef::Retain(&a));
  EXPECT_NE(log.Text().find("wink id not found"), std::string::npos);
}

// A game that goes takes its registered parts with it: the Lua function is
// released, the script callable's reference dropped, both tables empty.
TEST_F(PluginActionPartsTest, ReleasingEmptiesBothTablesAndDropsTheirReferences) {
  Lua("registerActionPart('blink', function() return 1 end)");
  const int* registered = g_luaActionPartFunctions.Find(1000);
  ASSERT_NE(registered, nullptr);
  const int reference = *registered;
  std::string callable = "c";
  RegisterActionPart("blink", TScriptRef::Retain(&callable));
  ASSERT_EQ(scripts.references[&callable], 1);

  ReleaseRegisteredActionParts();
  EXPECT_EQ(g_luaActionPartFunctions.Find(1000), nullptr);
  EXPECT_EQ(g_nemraActionPartFunctions.Find(1000), nullptr);
  EXPECT_EQ(scripts.references[&callable], 0);
  lua_State* L = GetLuaState();
  lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
  EXPECT_FALSE(lua_isfunction(L, -1)) << "the function is released";
  lua_pop(L, 1);
  // Once more is harmless.
  ReleaseRegisteredActionParts();
}

TEST_F(PluginActionPartsTest, DelayZeroAndNextFrameResumeOnTheNextTimerPass) {
  std::string first = "first";
  std::string second = "second";
  DelayCoroutine(TScriptRef::Retain(&first), 0);
  NextFrame(TScriptRef::Retain(&second));
  DelayCoroutine(TScriptRef::Retain(&first), 50);
  m_control->Tweens().UpdateTweens(16);
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"call:first", "call:second"}));
  m_control->Tweens().UpdateTweens(40);
  EXPECT_EQ(nemra.log.back(), "call:first") << "the 50 ms delay";
}

TEST(LogWString, WritesPercentSignsAsTheyAre) {
  TLogCapture log;
  LogWString(LOG_ERROR, u"%d of 100% done");
  EXPECT_NE(log.Text().find("%d of 100% done"), std::string::npos) << log.Text();
}

}  // namespace
