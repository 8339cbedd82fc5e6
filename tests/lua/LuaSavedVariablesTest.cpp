// Tests of the Lua globals kept in savegames: values surviving a savegame,
// self references, raising metatables, merges into existing tables.

#include "lua/host/LuaSavedVariables.h"

#include "LuaTestSupport.h"
#include "data/schema/GameLoad.h"
#include "files/Digest.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "support/SavegameFile.h"
#include "support/TempFolder.h"

using namespace lua_test;

namespace {

class LuaSavedVariablesTest : public TLuaTest {
 protected:
  LuaSavedVariablesTest() : folder("lua-saved") {
    TStandardPaths::SetUserFolderOverride(MakeWideString((folder.Native() + "/").c_str()));
  }
  ~LuaSavedVariablesTest() override {
    UnmountAllContainers();
    TStandardPaths::ResetSettings();
  }

  // Dump, the savegame writer, a fresh game loading it and a fresh Lua
  // state restoring from it.
  void SaveAndRestore() {
    SaveLuaVariables(game);
    WString key;
    const WString path = MakeWideString((folder.Native() + "/save001.sav").c_str());
    ASSERT_TRUE(WriteSavegameFile(game, path, key));
    game.ClearSavegameTable(T::ScriptVariables);
    CloseLuaState();
    SetupLuaEnvironment(&loaded, WString(), WString());
    L = GetLuaState();
    ASSERT_TRUE(OpenSavegameContainer(path, GetSavegamePassword()));
    ASSERT_TRUE(LoadAndUpgrade(loaded, key));
    RestoreLuaVariables(loaded);
  }

  int VariableCount(TCorvantine& registry) { return registry.GetTableObjectCount(T::ScriptVariables); }

  TTempFolder folder;
  TCorvantineGame loaded;
};

TEST_F(LuaSavedVariablesTest, ValuesSurviveASavegame) {
  TCorObjRef kitchen = Scene("Kitchen");
  TCorObjRef cellar = Scene("Cellar");
  SetLuaGlobalObject("kitchen", kitchen);
  SetLuaGlobalObject("cellar", cellar);
  Expect(R"lua(
    flag = true
    count = (1 << 53) + 1
    sum = 0.1 + 0.2
    whole = 3.0
    name = "Tür"
    nested = {inner = {deep = "yes", [3] = 4}, list = {10, 20}}
    numbers = {}
    numbers[2.7] = "two"
    room = kitchen
    gone = cellar
    byObject = {here = kitchen}
    hidden = {_temporary_ = true, x = 1}
    function notSaved() end
    kept = {_savefunctions_ = false, f = function(a) return a * 2 end}
  )lua");
  cellar.RemoveObject();
  // The game file of the loading game has the kitchen under the same key
  // and no cellar.
  TCorObjRef sameKitchen = loaded.CreateObject(T::Scenes, loaded.GetGameObjectRef(), F::GameSceneLinks, false);
  sameKitchen.SetName(TUtf8Buffer("Kitchen"));
  ASSERT_EQ(sameKitchen.GetKey(), kitchen.GetKey());
  SaveAndRestore();
  // The loaded registry has its own kitchen with the same key.
  Expect(R"lua(
    assert(flag == true)
    assert(math.type(count) == "integer" and count == 9007199254740993)
    assert(sum == 0.1 + 0.2 and math.type(whole) == "float")
    assert(name == "Tür")
    assert(nested.inner.deep == "yes" and nested.inner[3] == 4 and nested.list[2] == 20)
    assert(numbers[2] == "two")
    assert(room.name == "Kitchen" and byObject.here == room)
    assert(gone == emptyObject)
    assert(hidden == nil and notSaved == nil)
    assert(kept.f(21) == 42)
  )lua");
}

TEST_F(LuaSavedVariablesTest, SelfReferenceIsCutAtTenLevels) {
  Expect("loop = {} loop.again = loop");
  TLogCapture log;
  SaveLuaVariables(game);
  EXPECT_EQ(log.Count("The whole lua table 'loop' was not saved because there are more than 10 nested levels."), 1);
  EXPECT_EQ(VariableCount(game), 10);
}

TEST_F(LuaSavedVariablesTest, RaisingGlobalsMetatable) {
  Expect(R"lua(
    value = 5
    setmetatable(_G, {__index = function() error("read") end, __newindex = function() error("write") end})
  )lua");
  SaveLuaVariables(game);
  EXPECT_EQ(VariableCount(game), 1);
  game.GetGameObjectRef();  // the dump left the state usable
  lua_getglobal(L, "value");
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_settop(L, 0);
  Expect("rawset(_G, 'value', nil)");
  RestoreLuaVariables(game);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_getfield(L, -1, "value");  // the raising __index is not consulted for a present key
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_settop(L, 0);
}

TEST_F(LuaSavedVariablesTest, RestoreMergesIntoExistingTables) {
  Expect("bag = {a = 1}");
  SaveLuaVariables(game);
  Expect("bag = {b = 2}");
  RestoreLuaVariables(game);
  Expect("assert(bag.a == 1 and bag.b == 2)");
}

TEST_F(LuaSavedVariablesTest, SealedChunks) {
  const std::string chunk = "\x1bLua binary";
  const std::string sealed = SealLuaChunk(chunk);
  std::string out;
  bool binary = false;
  EXPECT_TRUE(OpenLuaChunk(sealed, out, binary));
  EXPECT_TRUE(binary);
  EXPECT_EQ(out, chunk);
  std::string tampered = sealed;
  tampered.back() = tampered.back() == '0' ? '1' : '0';
  EXPECT_FALSE(OpenLuaChunk(tampered, out, binary));
  EXPECT_FALSE(OpenLuaChunk(sealed.substr(0, sealed.find('#')), out, binary));
  EXPECT_TRUE(OpenLuaChunk(Base64Encode("return 1", 8), out, binary));  // text needs no MAC
  EXPECT_FALSE(binary);
  // RFC 2202, case 2.
  const std::string key = "Jefe";
  const std::string data = "what do ya want for nothing?";
  EXPECT_EQ(HmacSha1Hex(reinterpret_cast<const uint8_t*>(key.data()), key.size(), data.data(), data.size()),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST_F(LuaSavedVariablesTest, BinaryChunkWithWrongMacComesBackNil) {
  Expect("box = {_savefunctions_ = true, f = function() return 1 end}");
  SaveLuaVariables(game);
  std::vector<TCorObjRef> variables;
  game.GetTableObjects(T::ScriptVariables, variables, false);
  for (TCorObjRef& v : variables) {
    if (v.GetInt(F::ScriptVariableValueType) != LUA_TFUNCTION) continue;
    WString text = v.GetStringW(F::ScriptVariableValue);
    text.back() = text.back() == u'0' ? u'1' : u'0';
    v.SetString(F::ScriptVariableValue, text);
  }
  Expect("box = nil");
  TLogCapture log;
  RestoreLuaVariables(game);
  Expect("assert(box ~= nil and box.f == nil)");
  EXPECT_TRUE(log.Contains("The saved Lua function 'f' is not restored"));
}

}  // namespace
