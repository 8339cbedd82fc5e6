// The schema classes and the event classes as scripts see them, on the real
// registration for a game registry built in memory: renamed properties and
// their types, the collections, the list classes, CorField's values, and
// the handler lists (MainLoop's new lists, a function added twice).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/TFieldKind.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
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
#include "nemra/runtime/objects/HandlerLists.h"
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

// Sprite, sprite-list and text-list fields as a script uses them: read as
// values, printed, changed and written back through their properties.
TEST_F(EngineScriptsTest, SpriteAndTextFieldsReadAndWriteAsValues) {
  TCorObjRef hall = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  hall.SetName(TUtf8Buffer("Hall"));
  TSprite back(u"pictures\\hall.png");
  back.SetPosition(TPoint(5, 6));
  hall.SetSprite(SchemaId::SceneSprite, back);
  TCorObjRef walk = game.CreateObject(SchemaTable::Animations, game.GetGameObjectRef(), -1, false);
  walk.SetName(TUtf8Buffer("Walk"));
  TSprite one(u"walk\\1.png");
  TSprite two(u"walk\\2.png");
  two.SetPosition(TPoint(3, 4));
  two.SetPause(5);
  walk.SetSprites(SchemaId::AnimationSprites, {one, two});
  TCorObjRef greeting = game.CreateObject(SchemaTable::Texts, game.GetGameObjectRef(), -1, false);
  greeting.SetName(TUtf8Buffer("Greeting"));
  TTextEntry german;
  german.text.AssignCStr("Guten Tag");
  german.soundFile.AssignCStr("speech\\de\\1.ogg");
  german.languageId = 7;
  TTextEntry english;
  english.text.AssignCStr("Good day");
  english.languageId = 3;
  greeting.SetTexts(SchemaId::TextTextLanguages, {german, english});

  ASSERT_TRUE(Compile(
      "class Probe { static { "
      "Scene hall = Scenes.Index(\"Hall\"); sprite back = hall.Sprite; "
      "Debug.Print(\"back \" + back.ToString()); back.SetPath(\"pictures/night.png\"); hall.Sprite = back; "
      "Animation walk = Animations.Index(\"Walk\"); sprite[] frames = walk.Sprites; "
      "Debug.Print(\"frames \" + frames.Len.ToString() + \" \" + frames[1].ToString()); "
      "walk.Sprites = [frames[1], frames[0], frames[1]]; "
      "Text greeting = Texts.Index(\"Greeting\"); text[] lines = greeting.TextLanguages; "
      "Debug.Print(\"lines \" + lines.Len.ToString() + \" \" + lines[0].ToString() + \" \" + lines[1].ToString()); "
      "greeting.TextLanguages = [lines[1]]; } }"))
      << log.Text();
  const std::vector<std::string> expected = {
      "back {path='pictures/hall.png',position={x=5,y=6},pause=-1}",
      "frames 2 {path='walk/2.png',position={x=3,y=4},pause=5}",
      "lines 2 {text='Guten Tag',sound='speech/de/1.ogg',language=7} {text='Good day',sound='',language=3}"};
  EXPECT_EQ(Printed(expected), expected) << log.Text();

  const TSprite night = hall.GetSprite(SchemaId::SceneSprite);
  EXPECT_EQ(std::string(night.GetPathBuffer().CStr()), "pictures/night.png");
  EXPECT_EQ(night.GetPosition(), TPoint(5, 6));
  std::vector<TSprite> frames;
  walk.GetSprites(SchemaId::AnimationSprites, frames);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_TRUE(frames[0].Equals(two));
  EXPECT_TRUE(frames[1].Equals(one));
  EXPECT_TRUE(frames[2].Equals(two));
  std::vector<TTextEntry> lines;
  ASSERT_EQ(greeting.CopyTexts(SchemaId::TextTextLanguages, lines), 1);
  EXPECT_EQ(std::string(lines[0].text.CStr()), "Good day");
  EXPECT_EQ(lines[0].languageId, 3);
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

// A custom action part's configuration as an editor plug-in makes it: every
// text empty, every number and flag 0, every array null; what the script
// sets it keeps, and the object goes with its last reference (its texts and
// arrays with it).
TEST_F(EngineScriptsTest, ActionPartConfigStartsEmptyAndKeepsItsSettings) {
  ASSERT_TRUE(Compile(
      "class Probe { static { ActionPartConfig c = new ActionPartConfig(); "
      "Debug.Print(\"new '\" + c.Group + \"' \" + c.IsIf.ToString() + \" \" + c.Integer1.Max.ToString() + \" '\" + "
      "c.Link1.Text + \"' \" + c.Path.Filter.ToString() + \" \" + c.Integers.Use.ToString() + \" \" + "
      "(c.Link1Filter == null).ToString() + \" \" + (c.String.Options == null).ToString()); "
      "c.Group = \"Doors and keys of the hall\"; c.IsIf = true; c.Link1Filter = [\"Door\", \"Gate\"]; "
      "Debug.Print(\"set '\" + c.Group + \"' \" + c.IsIf.ToString() + \" \" + c.Link1Filter.Len.ToString() + \" \" + "
      "c.Link1Filter[1]); } }"))
      << log.Text();
  const std::vector<std::string> expected = {"new '' false 0 '' 0 0 true true",
                                             "set 'Doors and keys of the hall' true 2 Gate"};
  EXPECT_EQ(Printed(expected), expected) << log.Text();
}

// The Options arrays of a configuration's settings live as long as any
// place that holds them: a setting copied into a local outlives its
// configuration, a setting assigned into another configuration outlives
// either one, and a setting's old array goes when another replaces it. A
// copied setting's texts are its own.
TEST_F(EngineScriptsTest, ConfigurationOptionsLiveWithEveryPlaceThatHoldsThem) {
  ASSERT_TRUE(Compile(
      "class Probe { "
      "static APConfigInteger Kept() { ActionPartConfig c = new ActionPartConfig(); "
      "c.Integer1.Text = \"How many doors of the old hall\"; c.Integer1.Max = 4; "
      "c.Integer1.Options = [\"one door\", \"two doors\"]; APConfigInteger copy = c.Integer1; c = null; "
      "return copy; } "
      "static { "
      "APConfigInteger local = Kept(); "
      "Debug.Print(\"local \" + local.Text + \" \" + local.Max.ToString() + \" \" + local.Options[1]); "
      "ActionPartConfig a = new ActionPartConfig(); a.Integer1.Options = [\"first\", \"second\"]; "
      "ActionPartConfig b = new ActionPartConfig(); b.Integer1.Options = [\"replaced\"]; "
      "b.Integer1 = a.Integer1; a = null; "
      "Debug.Print(\"later \" + b.Integer1.Options[0] + \" \" + b.Integer1.Options.Len.ToString()); "
      "a = new ActionPartConfig(); a.String.Options = [\"kept by the first\"]; a.String.Use = 2; "
      "b = new ActionPartConfig(); b.String = a.String; b = null; "
      "Debug.Print(\"earlier \" + a.String.Options[0] + \" \" + a.String.Use.ToString()); "
      "APConfigLinkS s = new APConfigLinkS(); s.Options = [\"from a value\"]; a.String = s; a = null; "
      "Debug.Print(\"value \" + s.Options[0]); "
      "b = new ActionPartConfig(); b.String = s; APConfigLinkS.Assign(s, new APConfigLinkS()); "
      "Debug.Print(\"emptied \" + (s.Options == null).ToString() + \" \" + b.String.Options[0]); "
      "APConfigInteger.Assign(local, local); local.Options = [\"own\"]; "
      "Debug.Print(\"self \" + local.Text + \" \" + local.Options[0]); "
      "ActionPartConfig d = new ActionPartConfig(); d.Link1.Text = \"The door to the cellar stairs\"; "
      "d.Integers.PointLabel = \"Where the hero stands at the end\"; d.Path.Text = \"The path along the river\"; "
      "APConfigLink link = d.Link1; APConfigIntegers integers = d.Integers; APConfigLinkP path = d.Path; d = null; "
      "Debug.Print(\"texts \" + link.Text + \", \" + integers.PointLabel + \", \" + path.Text); } }"))
      << log.Text();
  const std::vector<std::string> expected = {"local How many doors of the old hall 4 two doors",
                                             "later first 2",
                                             "earlier kept by the first 2",
                                             "value from a value",
                                             "emptied true from a value",
                                             "self How many doors of the old hall own",
                                             "texts The door to the cellar stairs, Where the hero stands at the "
                                             "end, The path along the river"};
  EXPECT_EQ(Printed(expected), expected) << log.Text();
}

// Every read of MainLoop makes a list that ends with the last value that
// designates it: a hundred reads in a loop leave none behind; a copy shares
// the list; a static field keeps its list until the runtime is released.
TEST_F(EngineScriptsTest, MainLoopListsEndWithTheirValues) {
  const size_t before = LiveHandlerListCount();
  ASSERT_TRUE(Compile(
      "class Probe { static EventHandler kept; static int ticks; static { "
      "var tick = () { ticks += 1; }; int i = 0; "
      "while (i < 100) { EventHandler h = Cor.MainLoop; h += tick; h.Call(); i += 1; } "
      "Cor.MainLoop.Call(); EventHandler l = Cor.MainLoop; EventHandler m = l; m += tick; l.Call(); "
      "kept = Cor.MainLoop; kept = l; kept += tick; m.Call(); "
      "Debug.Print(\"ticks \" + ticks.ToString()); } }"))
      << log.Text();
  // 100 in the loop, 1 through the copy's list, 2 more once the static
  // field's store added the handler to the same list again.
  EXPECT_EQ(Printed({"ticks 103"}), std::vector<std::string>{"ticks 103"}) << log.Text();
  EXPECT_EQ(LiveHandlerListCount(), before + 1) << "only the static field's list is left";
  ReleaseNemraRuntime();
  EXPECT_EQ(LiveHandlerListCount(), 0u);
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
