// Tests of the Lua globals kept in savegames: values surviving a savegame,
// strings of any bytes, keys a savegame cannot keep, savegames of the text
// form alone, self references, raising metatables, merges into existing
// tables.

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

// Lua strings are bytes: each comes back as it was, in the global table and
// in nested ones, under string and number keys. A string that is UTF-8
// without zero bytes is stored as its text alone, as before; another keeps
// its text form (what a player that knows only it reads) and its bytes.
TEST_F(LuaSavedVariablesTest, StringsOfAnyBytesComeBackByteForByte) {
  struct TCase {
    const char* what;
    const char* literal;  // a Lua string literal
    const char* text;     // the text form stored (UTF-8)
    bool plain;           // stored as its text alone
  };
  const TCase cases[] = {
      {"bytes that are no UTF-8", R"("x\255\254y")", "xy", false},
      {"a zero byte inside", R"("p\0q")", "p", false},
      {"a zero byte alone", R"("\0")", "", false},
      {"an encoded surrogate", R"("\237\160\128z")", "z", false},
      {"an overlong zero", R"("a\192\128b")", "ab", false},
      {"every byte value", R"((function() local t = {} for i = 0, 255 do t[#t + 1] = string.char(i) end
                                   return table.concat(t) end)())",
       nullptr, false},
      {"UTF-8 text", R"("Grüße, 東京 🙂")", "Grüße, 東京 🙂", true},
      {"control characters", R"("a\r\n\tb\1")", "a\r\n\tb\1", true},
      {"the empty string", R"("")", "", true},
      {"a text that looks like Base64", R"("Ynl0ZXM=")", "Ynl0ZXM=", true},
  };
  std::string set = "nested = {inner = {}} numbered = {} wanted = {}\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i + 1);
    set += "wanted[" + n + "] = " + cases[i].literal + "\n";
    set += "value" + n + " = wanted[" + n + "] nested.inner.value" + n + " = wanted[" + n + "] numbered[" + n +
           "] = wanted[" + n + "]\n";
  }
  Expect(set);
  SaveLuaVariables(game);
  // What is stored: the text form, and the bytes only where it loses some.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    TCorObjRef row;
    ASSERT_TRUE(game.FindObjectByName(T::ScriptVariables, Utf8StdStringToWString("value" + std::to_string(i + 1)), row));
    EXPECT_EQ(row.GetInt(F::ScriptVariableValueType), LUA_TSTRING);
    if (cases[i].text != nullptr) {
      EXPECT_EQ(WStringToUtf8(row.GetStringW(F::ScriptVariableValue)), cases[i].text);
    }
    std::vector<TCorObjRef> items;
    row.GetLinks(F::ScriptVariableItems, TLinkOrder::Stored, items);
    EXPECT_EQ(items.size(), cases[i].plain ? 0u : 1u);
  }
  game.ClearSavegameTable(T::ScriptVariables);
  // The wanted strings come back the same way, so they are made again
  // after the restore, in the restoring state.
  SaveAndRestore();
  std::string check = "local wanted = {}\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    check += "wanted[" + std::to_string(i + 1) + "] = " + cases[i].literal + "\n";
  }
  check += R"lua(
    for i, bytes in ipairs(wanted) do
      assert(_G["value" .. i] == bytes, "global " .. i)
      assert(nested.inner["value" .. i] == bytes, "nested " .. i)
      assert(numbered[i] == bytes, "under a number key " .. i)
    end
  )lua";
  Expect(check);
}

// A key that the savegame cannot keep (its name would lose a zero byte and
// meet another variable's, or its number is no 64-bit integer) leaves its
// variable out, with one warning that names it; the others are kept, and
// a name of other bytes is kept as it is.
TEST_F(LuaSavedVariablesTest, KeysASavegameCannotKeepAreLeftOutWithAWarning) {
  Expect(R"lua(
    k = "the real k"
    _G["k\0z"] = "would become k"
    notes = {["a\0b"] = 1, [1e300] = 2, [-math.huge] = 3, kept = 4, [7] = 5, inner = {["\0"] = {deep = 6}}}
    _G["k\255"] = "kept"
  )lua");
  TLogCapture log(LOG_WARNING);
  SaveAndRestore();
  const char* const lost[] = {
      "The Lua variable 'k\\0z' is not saved: its name holds a zero byte, which a savegame cannot keep",
      "The Lua variable 'notes.a\\0b' is not saved: its name holds a zero byte",
      "The Lua variable 'notes.[1e+300]' is not saved: its number key is no integer of 64 bits",
      "The Lua variable 'notes.[-inf]' is not saved: its number key is no integer of 64 bits",
      "The Lua variable 'notes.inner.\\0' is not saved: its name holds a zero byte",
  };
  for (const char* line : lost) EXPECT_EQ(log.Count(line), 1) << line << "\n" << log.Text();
  EXPECT_EQ(log.Lines().size(), std::size(lost)) << log.Text();
  Expect(R"lua(
    assert(k == "the real k")
    assert(notes.kept == 4 and notes[7] == 5 and notes["a\0b"] == nil and notes[1e300] == nil)
    assert(next(notes.inner) == nil)
    assert(_G["k\255"] == "kept")
  )lua");
}

// A savegame that holds strings as their text alone, as savegames did
// before they kept bytes, gives every string as its text, also one named
// like the item that holds bytes.
TEST_F(LuaSavedVariablesTest, ASavegameOfTextsAloneLoadsAsBefore) {
  struct TRow {
    const char* name;
    const char16_t* text;
  };
  const TRow rows[] = {{"greeting", u"Grüße"}, {"cut", u"xy"}, {"bytes", u"Ynl0ZXM="}, {"empty", u""}};
  for (const TRow& row : rows) {
    TCorObjRef variable = game.CreateObject(T::ScriptVariables, TCorObjRef(), -1, false);
    variable.SetName(TUtf8Buffer(row.name));
    variable.SetInt(F::ScriptVariableKeyType, LUA_TSTRING);
    variable.SetInt(F::ScriptVariableValueType, LUA_TSTRING);
    variable.SetBool(F::ScriptVariableIsGlobalVar, true);
    variable.SetString(F::ScriptVariableValue, row.text);
  }
  // A table whose entry is named like the item of bytes.
  TCorObjRef table = game.CreateObject(T::ScriptVariables, TCorObjRef(), -1, false);
  table.SetName(TUtf8Buffer("box"));
  table.SetInt(F::ScriptVariableKeyType, LUA_TSTRING);
  table.SetInt(F::ScriptVariableValueType, LUA_TTABLE);
  table.SetBool(F::ScriptVariableIsGlobalVar, true);
  TCorObjRef entry = game.CreateObject(T::ScriptVariables, table, F::ScriptVariableItems, false);
  entry.SetName(TUtf8Buffer("bytes"));
  entry.SetInt(F::ScriptVariableKeyType, LUA_TSTRING);
  entry.SetInt(F::ScriptVariableValueType, LUA_TSTRING);
  entry.SetString(F::ScriptVariableValue, u"Ynl0ZXM=");
  WString key;
  const WString path = MakeWideString((folder.Native() + "/text-alone.sav").c_str());
  ASSERT_TRUE(WriteSavegameFile(game, path, key));
  ASSERT_TRUE(OpenSavegameContainer(path, GetSavegamePassword()));
  ASSERT_TRUE(LoadAndUpgrade(loaded, key));
  TLogCapture log(LOG_WARNING);
  RestoreLuaVariables(loaded);
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
  Expect(R"lua(
    assert(greeting == "Grüße" and cut == "xy" and bytes == "Ynl0ZXM=" and empty == "")
    assert(box.bytes == "Ynl0ZXM=")
  )lua");
}

// Bytes that no longer decode (an edited savegame) give the text form and
// a warning naming the variable.
TEST_F(LuaSavedVariablesTest, DamagedBytesComeBackAsTheTextWithAWarning) {
  Expect(R"lua(blob = "x\255y")lua");
  SaveLuaVariables(game);
  TCorObjRef row;
  ASSERT_TRUE(game.FindObjectByName(T::ScriptVariables, u"blob", row));
  std::vector<TCorObjRef> items;
  row.GetLinks(F::ScriptVariableItems, TLinkOrder::Stored, items);
  ASSERT_EQ(items.size(), 1u);
  items[0].SetString(F::ScriptVariableValue, u"eP95!");
  Expect("blob = nil");
  TLogCapture log(LOG_WARNING);
  RestoreLuaVariables(game);
  EXPECT_EQ(log.Count("The saved bytes of the Lua variable 'blob' are damaged: it comes back as its text"), 1)
      << log.Text();
  Expect(R"lua(assert(blob == "xy"))lua");
}

}  // namespace
