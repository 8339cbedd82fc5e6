// The schema classes and the event classes as scripts see them, on the real
// registration for a game registry built in memory: renamed properties and
// their types, the collections, the list classes, CorField's values, and
// the handler lists (MainLoop's new lists, a function added twice).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/TFieldKind.h"
#include "data/TTableStructure.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/treecreator/NemraTreeCreator.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

namespace {

class EngineScriptsTest : public testing::Test {
 protected:
  EngineScriptsTest() : log(LOG_INFO) {
    for (const char* name : {"Hero", "Sidekick"}) {
      TCorObjRef character =
          game.CreateObject(SchemaTable::Characters, game.GetGameObjectRef(), SchemaId::GameCharacterLinks, false);
      character.SetName(TUtf8Buffer(name));
    }
    RegisterEngineApi(&game);
  }
  ~EngineScriptsTest() override {
    ReleaseNemraWrappers();
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }
  bool Compile(const std::string& source) {
    TNemraCompileContext context;
    m_parsed = ParseScript(source, context);
    return m_parsed.ok && CompileNemraModule(m_parsed, source);
  }
  // The code of a static function of the last module; null when none.
  void* Entry(const char* cls, const char* function) const {
    for (const auto& c : m_parsed.unit->classes) {
      if (!c || std::string_view(GetInternedName(c->nameId)) != cls) continue;
      for (const auto& f : c->functions) {
        if (f && std::string_view(GetInternedName(f->nameId)) == function) return f->entryPoint;
      }
    }
    return nullptr;
  }
  // The object such a function returns (the caller's reference), called
  // under a guard; empty when it failed.
  TScriptRef Make(const char* cls, const char* function) {
    void* entry = Entry(cls, function);
    void* made = nullptr;
    if (entry) RunScriptGuarded([&] { made = reinterpret_cast<void* (*)()>(entry)(); });
    return TScriptRef::Adopt(made);
  }
  void Run(const char* cls, const char* function) {
    void* entry = Entry(cls, function);
    ASSERT_NE(entry, nullptr) << cls << "." << function;
    RunScriptGuarded([&] { reinterpret_cast<void (*)()>(entry)(); });
  }
  // The lines the scripts printed (those of the list), in order.
  std::vector<std::string> Printed(const std::vector<std::string>& known) const {
    std::vector<std::string> printed;
    for (const std::string& line : LinesWithoutStamps(log)) {
      if (std::find(known.begin(), known.end(), line) != known.end()) printed.push_back(line);
    }
    return printed;
  }

  TLogCapture log;
  TCorvantineGame game;
  TNemraParseResult m_parsed;
};

TEST_F(EngineScriptsTest, RenamedPropertiesHaveTheirTypes) {
  // NameLink is a Text; CorObj's Name and Remove stay reachable beside
  // NameField, GameId and PartRemoved; field 179 is an ActionCommand.
  ASSERT_TRUE(Compile(
      "class Probe { static void Use(Character hero, InterfaceClass cls, DialogPart part, ActionPart action) { "
      "Text t = hero.NameLink; string n = hero.Name; string f = cls.NameField; string g = game.GameId; "
      "bool r = part.PartRemoved; part.Remove(); ActionCommand c = action.Command; } }"))
      << log.Text();
  EXPECT_FALSE(Compile("class Wrong { static void Use(Character hero) { Character c = hero.NameLink; } }"));
  EXPECT_FALSE(Compile("class Wrong2 { static void Use(ActionPart action) { Character c = action.Command; } }"));
}

TEST_F(EngineScriptsTest, CollectionsListsAndCorField) {
  ASSERT_TRUE(Compile(
      "class Probe { static { "
      "Character hero = Characters.Index(\"Sidekick\"); Debug.Print(\"by name \" + hero.Name); "
      "Debug.Print(\"count \" + Characters.Len().ToString()); "
      "Debug.Print(\"first \" + Characters.Index(0).Name); "
      "int walked = 0; Enumerator<Character> e = Characters.GetEnumerator(); "
      "while (e.MoveNext()) { walked += 1; } Debug.Print(\"walked \" + walked.ToString()); "
      "Character[] both = [Characters.Index(1), Characters.Index(0)]; "
      "CharacterList list = new CharacterList(both); "
      "Debug.Print(\"list \" + list.Len().ToString() + \" \" + list.Index(0).Name); "
      "CorField id = CorField.CharacterName; Debug.Print(\"field \" + id.ToString()); "
      "CharacterList links = game.CharacterLinks; Debug.Print(\"links \" + links.Len().ToString() + \" \" + "
      "links.Index(\"Hero\").Name); } }"))
      << log.Text();
  const std::vector<std::string> expected = {"by name Sidekick", "count 2",  "first Hero",
                                             "walked 2",         "list 2 Sidekick",
                                             "field " + std::to_string(SchemaId::CharacterName), "links 2 Hero"};
  EXPECT_EQ(Printed(expected), expected)
      << log.Text();
}

TEST_F(EngineScriptsTest, HandlerListsFromMainLoop) {
  ASSERT_TRUE(Compile(
      "class Probe { static int ticks; static { "
      "var tick = () { ticks += 1; Debug.Print(\"tick \" + ticks.ToString()); }; "
      "EventHandler a = Cor.MainLoop; EventHandler b = Cor.MainLoop; "
      "a += tick; b.Call(); Debug.Print(\"b called\"); "
      "a += tick; a.Call(); a -= tick; a.Call(); Debug.Print(\"done\"); } }"))
      << log.Text();
  EXPECT_EQ(Printed({"tick 1", "tick 2", "tick 3", "b called", "done"}),
            (std::vector<std::string>{"b called", "tick 1", "tick 2", "done"}))
      << log.Text();
}

// The runtime's calls into plug-ins and callables reach compiled objects:
// an EditorPlugin's Load and per-frame operation, a function literal with
// no argument and with a tween's value.
TEST_F(EngineScriptsTest, PluginsAndCallablesRunCompiledCode) {
  ASSERT_TRUE(Compile(
      "class Plugin : EditorPlugin { int frames; "
      "override bool Load() { Debug.Print(\"load\"); return true; } "
      "override void Update() { frames += 1; Debug.Print(\"frame \" + frames.ToString()); } } "
      "class Quiet : EditorPlugin { } "
      "class Make { static EditorPlugin Loud() { return new Plugin(); } "
      "static EditorPlugin Silent() { return new Quiet(); } "
      "static Func<void> Call() { return () { Debug.Print(\"called\"); }; } "
      "static Func<float,void> Value() { return (float v) { Debug.Print(\"value \" + v.ToString()); }; } }"))
      << log.Text();
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  const TScriptRef plugin = Make("Make", "Loud");
  const TScriptRef quiet = Make("Make", "Silent");
  const TScriptRef call = Make("Make", "Call");
  const TScriptRef value = Make("Make", "Value");
  ASSERT_TRUE(plugin && quiet && call && value) << log.Text();
  bool loaded = false;
  bool quietLoaded = true;
  RunInNemraFailureGuard([&] {
    loaded = hooks.CallPluginLoad(plugin);
    quietLoaded = hooks.CallPluginLoad(quiet);
    hooks.CallPluginFrame(plugin);
    hooks.CallPluginFrame(plugin);
    hooks.CallPluginFrame(quiet);
    hooks.InvokeCallable(call);
    hooks.InvokeCallable(value, 0.5f);
  });
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(quietLoaded) << "the base's Load refuses";
  EXPECT_EQ(Printed({"load", "frame 1", "frame 2", "called", "value 0.5"}),
            (std::vector<std::string>{"load", "frame 1", "frame 2", "called", "value 0.5"}))
      << log.Text();
}

// A script listener attached with AddListener hears the object's field
// changes (the field and the object) until RemoveListener.
TEST_F(EngineScriptsTest, ListenersHearFieldChangesUntilRemoved) {
  ASSERT_TRUE(Compile(
      "class Watch : CorvantineListener { "
      "void OnEvent(CorField field, CorObjPtr ptr) { Debug.Print(\"changed \" + field.ToString() + \" of \" + "
      "ptr.GetObj().Name); } } "
      "class Setup { static Watch watch; "
      "static void Listen() { watch = new Watch(); Characters.Index(\"Hero\").AddListener(watch); } "
      "static void Stop() { Characters.Index(\"Hero\").RemoveListener(watch); } }"))
      << log.Text();
  TCorObjRef hero;
  ASSERT_TRUE(game.FindObjectByName(SchemaTable::Characters, u"Hero", hero));
  // The first int field of the characters table.
  const TTableStructure* structure = game.GetTableStructure(SchemaTable::Characters);
  int field = -1;
  for (int i = 0; i < structure->FieldCount() && field < 0; ++i) {
    if (structure->FieldAt(i).kind == FK_INT) field = structure->FieldAt(i).id;
  }
  ASSERT_GE(field, 0);
  Run("Setup", "Listen");
  hero.SetInt(field, 4);
  Run("Setup", "Stop");
  hero.SetInt(field, 5);
  const std::string heard = "changed " + std::to_string(field) + " of Hero";
  EXPECT_EQ(Printed({heard}), std::vector<std::string>{heard}) << log.Text();
}

}  // namespace
