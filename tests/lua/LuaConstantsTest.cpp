// Tests of the constants the Lua host registers: their values, float subtypes
// and names.

#include "lua/host/LuaConstants.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "LuaTestSupport.h"
#include "data/schema/SchemaValues.h"

using namespace lua_test;

namespace {

class LuaConstantsTest : public TLuaTest {
 protected:
  // Every named value of the vocabulary has the Lua constant prefix + name
  // (or the other prefix when that one is not there) with its number;
  // names in skipped are not published to Lua.
  template <class E>
  void ExpectPublished(const char* prefix, const char* otherPrefix, std::initializer_list<const char*> skipped = {}) {
    for (const TSchemaValueName& row : TSchemaValues<E>::kNames) {
      if (std::find_if(skipped.begin(), skipped.end(), [&](const char* s) { return std::string(s) == row.name; }) !=
          skipped.end()) {
        continue;
      }
      std::string name = std::string(prefix) + row.name;
      lua_getglobal(L, name.c_str());
      if (lua_isnil(L, -1) && otherPrefix != nullptr) {
        lua_pop(L, 1);
        name = std::string(otherPrefix) + row.name;
        lua_getglobal(L, name.c_str());
      }
      ASSERT_TRUE(lua_isnumber(L, -1)) << name;
      EXPECT_EQ(lua_tonumber(L, -1), row.value) << name;
      lua_pop(L, 1);
    }
  }
};

TEST_F(LuaConstantsTest, ValuesAndFloatSubtype) {
  Expect(R"lua(
    assert(eFadeShader == 8 and eShiftDown == 10 and eShiftUp == 9)
    assert(eKeyModCtrl == 192 and eKeyModCtrl == eKeyModLCtrl + eKeyModRCtrl and eKeyModShift == 3)
    assert(easeLinearIn == 15 and easeSineInOut == 32 and easeBackIn == 0)
    assert(eEvtKeyDown == 1 and eEvtKeyUp == 2)
    assert(eButtonGive == 2 and eButtonCommandInGroup == 6)
    assert(math.type(eAlignLeft) == "float" and eMusicVolume == 0)
  )lua");
}

// Scripts compare the stored numbers under the names of the vocabularies.
TEST_F(LuaConstantsTest, TheVocabulariesUnderTheirNames) {
  ExpectPublished<TExecutionType>("eExecutionType", "e",
                                  {"CommandMouseClick", "CombinedCommandMouseClick", "AreaEntered", "AreaLeft",
                                   "MiddleMouseClick", "MiddleMouseClickIm", "MouseWheelUp", "MouseWheelDown"});
  ExpectPublished<TMouseKind>("eEvtMouse", "eEvt");
  ExpectPublished<TKeyKind>("eEvt", "eMsg");
  ExpectPublished<TButtonType>("eButton", nullptr);
  ExpectPublished<TInterfaceDisplacement>("eInterfaceDisplacement", nullptr);
}

TEST_F(LuaConstantsTest, NamesOfTheRegistration) {
  // Count the names on a fresh state that holds nothing else.
  lua_State* state = luaL_newstate();
  lua_pushglobaltable(state);
  lua_newtable(state);
  lua_setmetatable(state, -2);
  RegisterLuaConstants(state);
  int count = 0;
  lua_pushnil(state);
  while (lua_next(state, -2) != 0) {
    EXPECT_EQ(lua_type(state, -1), LUA_TNUMBER);
    EXPECT_FALSE(lua_isinteger(state, -1));
    ++count;
    lua_pop(state, 1);
  }
  EXPECT_EQ(count, 190);
  lua_close(state);
  // No names for the execution types 4, 8..11, 29 and 30.
  Expect(R"lua(
    for name, value in pairs(_G) do
      if type(name) == "string" and name:match("^eExecutionType") then
        assert(value ~= 4 and not (value >= 8 and value <= 11) and value ~= 29 and value ~= 30, name)
      end
    end
  )lua");
}

}  // namespace
