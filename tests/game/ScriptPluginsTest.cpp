// Tests of the game's code at start: "controller.lua", plug-ins on disk and
// in composed data (claims of action parts, their kinds, the failures), the
// Lua definition scripts, and the construction of a Nemra plug-in.
#include "game/ScriptPlugins.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/LuaState.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/RuntimeFixture.h"
#include "runtime/PluginActionParts.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

class ScriptPluginsTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    InitLuaState(m_control->GetGameRegistry(), m_temp.Path("config"), m_temp.Path(""));
    g_pluginActionPartKinds.clear();
  }

  // A plug-in row of the game, active unless said.
  TCorObjRef AddPlugin(TTestGame& game, const char* dir, bool active = true) {
    TCorObjRef plugin = game.Add(T::Plugins, game.Game(), F::GamePlugins, dir);
    plugin.SetBool(F::PluginActive, active);
    plugin.SetString(F::PluginDirectory, Utf8StdStringToWString(dir));
    return plugin;
  }
  // A plug-in folder with its "config.ini" (the action parts given) and a
  // "player.lua" that sets the global <name>Ran.
  void WritePluginFolder(const std::string& name, const std::string& actionParts, bool withPlayer = true) {
    m_temp.WriteFile("plugins/" + name + "/config.ini", ConfigText(name, actionParts));
    if (withPlayer) m_temp.WriteFile("plugins/" + name + "/player.lua", name + "Ran = 1\n");
  }
  static std::string ConfigText(const std::string& name, const std::string& actionParts) {
    return "Name=" + name + "\nDescription=test\nDate=2023\nVersion=1\nAuthor=me\nActionParts=" + actionParts + "\n";
  }
  // The Lua global as an integer, -1 when it is nil.
  static long long Global(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const long long value = lua_isnil(L, -1) ? -1 : lua_tointeger(L, -1);
    lua_pop(L, 1);
    return value;
  }
};

TEST(PluginFolders, OnlyFoldersInsideThePluginsFolderAreSafe) {
  for (const WString& dir : {WString(u"alpha"), WString(u"tools/alpha"), WString(u"a..b"), WString(u"...")}) {
    EXPECT_TRUE(IsSafePluginDirectory(dir)) << WStringToUtf8(dir);
  }
  for (const WString& dir : {WString(u".."), WString(u"../escape"), WString(u"a\\..\\..\\b"), WString(u"/etc"),
                             WString(u"\\\\server\\share"), WString(u"C:\\games"), WString(u"c:x"), WString()}) {
    EXPECT_FALSE(IsSafePluginDirectory(dir)) << WStringToUtf8(dir);
  }
}

TEST(PluginFolders, ActionPartsSplitAtCommas) {
  struct TCase {
    WString value;
    std::vector<WString> names;
  };
  const TCase cases[] = {
      {u"", {}},
      {u"walk", {u"walk"}},
      {u"walk,run", {u"walk", u"run"}},
      {u"walk, run", {u"walk", u" run"}},
      {u"walk,,run", {u"walk", u"", u"run"}},
      {u"walk,", {u"walk"}},
      {u",", {u""}},
  };
  for (const TCase& c : cases) EXPECT_EQ(SplitActionParts(c.value), c.names) << WStringToUtf8(c.value);
}

// The first plug-in of a name claims it; an inactive one claims nothing;
// while a plug-in loads its names map to 1000 + their place in the game's
// list, and a name the game does not list gets no kind.
TEST_F(ScriptPluginsTest, DiskPluginsClaimTheirActionParts) {
  TTestGame game;
  std::vector<TUtf8Buffer> custom = {TUtf8Buffer("q"), TUtf8Buffer("p")};
  game.Game().SetStrings(F::GameCustomActionParts, custom);
  AddPlugin(game, "gamma", false);
  AddPlugin(game, "alpha");
  AddPlugin(game, "beta");
  WritePluginFolder("gamma", "p");
  WritePluginFolder("alpha", "p,q,unlisted");
  WritePluginFolder("beta", "q,z");
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  TLogCapture log;
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  EXPECT_EQ(Global("gammaRan"), -1);
  EXPECT_EQ(Global("alphaRan"), 1);
  EXPECT_EQ(Global("betaRan"), -1);
  EXPECT_EQ(log.Count("tried to register a claimed action part"), 1) << log.Text();
  const std::map<std::string, int> kinds = {{"p", 1001}, {"q", 1000}};
  EXPECT_EQ(g_pluginActionPartKinds, kinds);
}

TEST_F(ScriptPluginsTest, IncompleteOrUnsafePluginsAreSkipped) {
  TTestGame game;
  for (const char* dir : {"noscript", "noinfo", "editoronly", "../escape", "/tmp/abs", "C:\\games", "good"}) {
    AddPlugin(game, dir);
  }
  WritePluginFolder("noscript", "", false);
  m_temp.WriteFile("plugins/noinfo/config.ini", "Name=x\nDescription=x\nDate=x\nVersion=x\nActionParts=\n");
  m_temp.WriteFile("plugins/noinfo/player.lua", "noinfoRan = 1\n");
  WritePluginFolder("editoronly", "", false);
  m_temp.WriteFile("plugins/editoronly/editor.lua", "editoronlyRan = 1\n");
  // What "../escape" would name.
  m_temp.WriteFile("escape/config.ini", ConfigText("escape", ""));
  m_temp.WriteFile("escape/player.lua", "escapeRan = 1\n");
  WritePluginFolder("good", "");
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  TLogCapture log;
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  for (const char* dir : {"noscript", "../escape", "/tmp/abs", "C:\\games"}) {
    EXPECT_TRUE(log.Contains(std::string("plugin directory '") + dir + "' or files missing")) << dir << log.Text();
  }
  EXPECT_TRUE(log.Contains("plugin info 'noinfo' missing")) << log.Text();
  EXPECT_EQ(Global("noinfoRan"), -1);
  EXPECT_EQ(Global("escapeRan"), -1);
  // Complete with "editor.lua", but it is "player.lua" that the player runs.
  EXPECT_TRUE(log.Contains("Failed to load and run file '" + m_temp.Native("plugins/editoronly/player.lua")))
      << log.Text();
  EXPECT_EQ(Global("editoronlyRan"), -1);
  EXPECT_EQ(Global("goodRan"), 1);
}

// In a composed game the configuration is an entry of the containers and the
// script the row's PluginData.
TEST_F(ScriptPluginsTest, ComposedPluginsComeFromTheGameData) {
  TTestGame game;
  TCorObjRef plugin = AddPlugin(game, "plugins/inside.ini");
  plugin.SetString(F::PluginData, u"insideRan = 7");
  TCorObjRef missing = AddPlugin(game, "plugins/missing.ini");
  missing.SetString(F::PluginData, u"missingRan = 1");
  ASSERT_TRUE(game.SaveCor5(m_temp.Native("game.cor"), {{"plugins/inside.ini", ConfigText("inside", "")}}));
  TLogCapture log;
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.cor")));
  EXPECT_EQ(Global("insideRan"), 7);
  EXPECT_EQ(Global("missingRan"), -1);
  EXPECT_TRUE(log.Contains("plugin info 'plugins/missing.ini' missing")) << log.Text();
}

TEST_F(ScriptPluginsTest, ControllerScriptAndDefinitionScriptsRun) {
  TTestGame game;
  struct TScript {
    int type;
    const char* text;
  };
  for (const TScript& s : {TScript{1, "definitions = 1<br/>definitions = definitions + 1"}, TScript{2, "other = 1"},
                           TScript{0, "other = 2"}}) {
    TCorObjRef script = game.Add(T::Scripts, game.Game(), F::GameScriptLinks, nullptr);
    script.SetInt(F::ScriptType, s.type);
    script.SetString(F::ScriptScript, Utf8StdStringToWString(s.text));
  }
  m_temp.WriteFile("games/controller.lua", "controllerRan = 3\n");
  std::filesystem::create_directories(m_temp.Native("games"));
  ASSERT_TRUE(game.Save(m_temp.Native("games/game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("games/game.ceb")));
  EXPECT_EQ(Global("controllerRan"), 3);
  EXPECT_EQ(Global("definitions"), 2);
  EXPECT_EQ(Global("other"), -1);
}

// A Nemra plug-in on disk compiled and constructed at the game's load with
// the runtime's real hooks: its class gets the component's int and float
// members; a constructor that fails logs its failure and the load goes on;
// a plug-in whose source does not compile is skipped.
TEST_F(ScriptPluginsTest, NemraPluginsCompileAndAreConstructedAtTheLoad) {
  TTestScriptRuntime runtime;
  TTestGame game;
  struct TPlugin {
    const char* dir;
    const char* source;
  };
  const TPlugin plugins[] = {
      {"good", "class Good { Good(int speed, float scale) { Out.Int(speed); if (scale > 0.25) { Out.Text(\"scaled\"); } } }"},
      {"failing", "class Failing { Failing(int speed) { int[] list = [1]; Out.Int(list[speed]); } }"},
      {"broken", "class Broken { Broken(int speed) { Out.Int(missing); } }"},
  };
  for (const TPlugin& p : plugins) {
    TCorObjRef plugin = AddPlugin(game, p.dir);
    TCorObjRef component = game.Add(T::Components, game.Game(), F::GameBehaviours, nullptr);
    component.SetString(F::ComponentData, u"{'speed': 3, 'scale': 0.5}");
    plugin.SetLink(F::PluginComponent, component, false);
    std::string name = p.source + 6;
    name.resize(name.find(' '));
    m_temp.WriteFile(std::string("plugins/") + p.dir + "/config.ini", ConfigText(p.dir, "") + "Class=" + name + "\n");
    m_temp.WriteFile(std::string("plugins/") + p.dir + "/plugin.nr", p.source);
  }
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  TLogCapture log(LOG_INFO);
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb"))) << log.Text();
  EXPECT_EQ(TakeOutput(), "3\nscaled\n") << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "fail: rangecheck fail")) << log.Text();
  EXPECT_TRUE(log.Contains("Failing::Failing+0x")) << log.Text();
  EXPECT_TRUE(log.Contains("Can't resolve missing")) << log.Text();
  // The plug-ins' Load is not built yet: each constructed plug-in is refused
  // after its construction.
  EXPECT_EQ(log.Count("nr Load() failed"), 1) << log.Text();
  DeleteControl();
}

// The runtime side of a plug-in's construction: what it was given.
class TRecordingRuntime : public TNemraRuntimeHooks {
 public:
  TScriptRef GetCorObjWrapper(const TCorObjRef& object) override {
    wrapped.push_back(object.IsEmpty() ? u"(empty)" : object.GetName());
    return TScriptRef::Adopt(&wrapperStorage[wrapped.size() - 1]);
  }
  TScriptRef InvokeConstructor(const TNemraClassInfo&, int slotCount, uint64_t* slots) override {
    received.assign(slots, slots + slotCount);
    return TScriptRef::Adopt(&instance);
  }
  void* NewString(std::string_view utf8) override { return &(strings.emplace_back(utf8)); }
  void* NewWString(const WString& text) override { return &(wideStrings.emplace_back(text)); }
  void* NewPoint(const TPoint& point) override { return &(points.emplace_back(point)); }
  TScriptRef NewWStringArray(const std::vector<WString>& texts) override {
    return TScriptRef::Adopt(&(arrays.emplace_back(texts)));
  }
  void FreeValue(void* value) override { freed.push_back(value); }

  std::vector<WString> wrapped;
  int wrapperStorage[8] = {};
  std::vector<uint64_t> received;
  std::vector<std::string> strings;
  std::vector<WString> wideStrings;
  std::vector<TPoint> points;
  std::vector<std::vector<WString>> arrays;
  std::vector<void*> freed;
  int instance = 0;
};

template <class T>
T* SlotPointer(uint64_t slot) {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(slot));
}

TEST_F(GameControlTest, ANemraPluginIsConstructedFromItsComponentsJson) {
  TTestGame game;
  TCorObjRef component = game.Add(T::Components, game.Game(), F::GameBehaviours, nullptr);
  TCorObjRef first = game.Add(T::Objects, game.hall, F::SceneObjects, "First");
  TCorObjRef second = game.Add(T::Objects, game.hall, F::SceneObjects, "Second");
  component.SetLinks(F::ComponentLinks, {first, second}, false);
  component.SetString(F::ComponentData,
                      u"{'speed': 3, 'target': 1, 'start': {'x': 5, 'y': 7}, 'far': 9, 'flag': true, "
                      u"'scale': 0.5, 'title': 'hi', 'file': 'a/b.png', 'files': ['x/y.png', 'z.png']}");

  TNemraClassInfo cls;
  cls.constructorCompiled = true;
  auto param = [](const char* name, int kind, const char* structName = "") {
    TNemraParameter p;
    p.name = name;
    p.kind = kind;
    p.structName = structName;
    return p;
  };
  cls.constructorParameters = {param("self", kNemraKindClass), param("speed", kNemraKindInt),
                               param("target", kNemraKindClass), param("start", kNemraKindStruct, "point"),
                               param("far", kNemraKindClass), param("flag", kNemraKindBool),
                               param("scale", kNemraKindFloat), param("title", kNemraKindString),
                               param("file", kNemraKindStruct, "path"), param("files", kNemraKindArray),
                               param("absent", kNemraKindInt), param("other", kNemraKindClass)};
  cls.constructorParameters[2].gameTableClass = true;
  cls.constructorParameters[4].gameTableClass = true;
  cls.constructorParameters[9].elementStructName = "path";

  TRecordingRuntime runtime;
  TScriptRef instance;
  {
    const TScopedHooks installed(&InstallNemraRuntimeHooks, &runtime);
    instance = CreatePluginInstance(cls, component);
  }

  EXPECT_EQ(instance.Get(), &runtime.instance);
  ASSERT_EQ(runtime.received.size(), 11u);
  EXPECT_EQ(runtime.received[0], 3u);
  // The second linked object, and for an index outside the list the wrapper
  // of the empty reference.
  EXPECT_EQ(runtime.wrapped, (std::vector<WString>{u"Second", u"(empty)"}));
  EXPECT_EQ(SlotPointer<TPoint>(runtime.received[2])->x, 5);
  EXPECT_EQ(SlotPointer<TPoint>(runtime.received[2])->y, 7);
  EXPECT_EQ(runtime.received[4], 1u);
  float scale = 0;
  const uint32_t scaleBits = static_cast<uint32_t>(runtime.received[5]);
  std::memcpy(&scale, &scaleBits, sizeof scale);
  EXPECT_FLOAT_EQ(scale, 0.5f);
  EXPECT_EQ(*SlotPointer<std::string>(runtime.received[6]), "hi");
  EXPECT_EQ(*SlotPointer<WString>(runtime.received[7]), MakeCanonicalPath(u"a/b.png"));
  EXPECT_EQ(*SlotPointer<std::vector<WString>>(runtime.received[8]),
            (std::vector<WString>{MakeCanonicalPath(u"x/y.png"), MakeCanonicalPath(u"z.png")}));
  EXPECT_EQ(runtime.received[9], 0u);   // an absent member reads as null
  EXPECT_EQ(runtime.received[10], 0u);  // not an engine object class
  // The point, the string and the path are given back after the call.
  EXPECT_EQ(runtime.freed.size(), 3u);

  // Without a compiled constructor there is no plug-in.
  cls.constructorCompiled = false;
  EXPECT_FALSE(CreatePluginInstance(cls, component));
}

}  // namespace
