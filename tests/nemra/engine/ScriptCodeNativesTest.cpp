// Engine calls that run script code before they return (callbacks, event
// listeners, behaviours' hooks, listeners of data fields, script objects
// they release) are marked so where they are declared; compiled code then
// keeps alive what it passes them from a field, a static or an element,
// however the script code they run releases that place. A behaviour hook
// that a script class overrides is such a call too.

#include <string>
#include <string_view>
#include <vector>

#include "LibraryFixture.h"
#include "nemra/ast/ClassDef.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "nemra/ast/GlobalTables.h"

namespace {

class ScriptCodeNatives : public TLibraryTest {
 protected:
  static ClassDef* Class(std::string_view name) {
    ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(InternName(name)));
    return found ? *found : nullptr;
  }
  // The overload-th function of that name in the class; null when none.
  static FunctionDef* Method(std::string_view cls, std::string_view name, size_t overload) {
    ClassDef* owner = Class(cls);
    if (!owner) return nullptr;
    size_t seen = 0;
    for (const auto& function : owner->functions) {
      if (!function || GetInternedName(function->nameId) != name) continue;
      if (seen++ == overload) return function.get();
    }
    return nullptr;
  }
  static FieldDef* Property(std::string_view cls, std::string_view name) {
    ClassDef* owner = Class(cls);
    if (!owner) return nullptr;
    for (const auto& property : owner->properties) {
      if (property && GetInternedName(property->nameId) == name) return property.get();
    }
    return nullptr;
  }
};

TEST_F(ScriptCodeNatives, TheCallsThatRunScriptCodeAreMarked) {
  struct TMethodCase {
    const char* cls;
    const char* member;
    size_t overload;
    bool runsScriptCode;
  };
  const TMethodCase methods[] = {
      // Callbacks and closures called before the call returns.
      {"Regex", "MatchAll", 0, true},
      {"Regex", "Map", 0, true},
      {"b2World", "QueryAABB", 0, true},
      {"b2World", "RayCast", 0, true},
      {"ObjectBehaviour", "GetBehaviours", 0, true},
      {"ObjectBehaviour", "GetBehaviours", 1, true},
      // Event listeners, behaviours' Awake and Destroy, the game's commands.
      {"EventHandler", "Call", 0, true},
      {"IEventHandler", "Call", 0, true},
      {"IIEventHandler", "Call", 0, true},
      {"Object", "AttachBehaviour", 0, true},
      {"Scene", "RemoveBehaviour", 0, true},
      {"Dialog", "SelectOption", 0, true},
      {"Cor", "ExecuteObject", 0, true},
      {"Action", "Start", 0, true},
      // Changes of data objects, whose fields' listeners run.
      {"CorObj", "Create", 0, true},
      {"CorObj", "Remove", 0, true},
      {"CharacterList", "Add", 0, true},
      // Script objects kept by the engine and released.
      {"EventHandler", "SubAssign", 0, true},
      {"CorObj", "RemoveListener", 0, true},
      {"Graphics", "RemoveDrawFunc", 0, true},
      {"Graphics", "RemoveDrawFunc", 1, true},
      {"b2World", "SetContactFilter", 0, true},
      {"Player", "RegisterActionPart", 0, true},
      // A new movie of an object closes the one shown before, whose
      // callback goes with it.
      {"Object", "StartMovie", 0, true},
      // The game's animation hooks, run as an animation starts or stops.
      {"Animation", "Start", 0, true},
      {"Animation", "Start", 1, true},
      {"Animation", "Stop", 0, true},
      // A destroyed fixture's contacts end: the behaviours' OnContactEnd.
      {"b2Body", "DestroyFixture", 0, true},
      // The others run none.
      {"Regex", "Match", 0, false},
      {"Regex", "Replace", 0, false},
      {"b2World", "CreateBody", 0, false},
      {"Graphics", "ShaderUniform", 0, false},
      {"Movie", "Draw", 0, false},
      {"CorObj", "Eq", 0, false},
      {"CharacterList", "Len", 0, false},
      {"EventHandler", "AddAssign", 0, false},
      {"CorObj", "AddListener", 0, false},
      {"Math", "Max", 0, false},
      {"Object", "GetBody", 0, false},
      {"b2Body", "CreateFixture", 0, false},
      {"b2Body", "SetTransform", 0, false},
      {"b2Body", "ApplyForce", 0, false},
      {"b2World", "DestroyJoint", 0, false},
      {"Graphics", "AddDrawFunc", 0, false},
      {"Cor", "SetDelay", 0, false},
      {"Network", "DownloadMemory", 0, false},
  };
  for (const TMethodCase& c : methods) {
    const FunctionDef* function = Method(c.cls, c.member, c.overload);
    ASSERT_NE(function, nullptr) << c.cls << "." << c.member << "#" << c.overload;
    EXPECT_EQ(function->runsScriptCode != 0, c.runsScriptCode) << c.cls << "." << c.member << "#" << c.overload;
  }

  struct TPropertyCase {
    const char* cls;
    const char* property;
    bool setterRunsScripts;
  };
  const TPropertyCase properties[] = {
      {"Movie", "Callback", true},  // releases the callback it kept
      {"Movie", "Time", false},
      {"Dialog", "CurrentOption", false},
      // A body of a new type, or made inactive, ends its contacts.
      {"b2Body", "Type", true},
      {"b2Body", "Active", true},
      {"b2Body", "LinearVelocity", false},
      {"b2Body", "Awake", false},
      {"Graphics", "FontIndizes", false},
  };
  for (const TPropertyCase& c : properties) {
    const FieldDef* property = Property(c.cls, c.property);
    ASSERT_NE(property, nullptr) << c.cls << "." << c.property;
    EXPECT_EQ(property->setterRunsScripts != 0, c.setterRunsScripts) << c.cls << "." << c.property;
  }

  // A data object's field: every setter runs the field's listeners.
  ClassDef* character = Class("Character");
  ASSERT_NE(character, nullptr);
  int settable = 0;
  for (const auto& property : character->properties) {
    if (!property || property->extraArgument == -1) continue;
    EXPECT_EQ(property->setterRunsScripts != 0, property->nativeSetter != nullptr)
        << GetInternedName(property->nameId);
    settable += property->nativeSetter ? 1 : 0;
  }
  EXPECT_GT(settable, 0);
}

// The callback releases the object holding the text (and the regex) that
// the walk goes on matching: every word is still found.
TEST_F(ScriptCodeNatives, ACallbackReleasesWhatTheCallWasGiven) {
  const char* source =
      "class Doc {\n"
      "  string text = \"one two three four five six seven eight nine ten\";\n"
      "  Regex words = new Regex(\"[a-z]+\", \"\");\n"
      "}\n"
      "class Matching {\n"
      "  static Doc doc;\n"
      "  static int count;\n"
      "  static int TextOfAReleasedObject() {\n"
      "    doc = new Doc();\n"
      "    count = 0;\n"
      "    Regex words = new Regex(\"[a-z]+\", \"\");\n"
      "    Func<Regex, void> each = (Regex m) { Matching.doc = null; Matching.count += 1; };\n"
      "    words.MatchAll(doc.text, each);\n"
      "    return count;\n"
      "  }\n"
      "  static int RegexOfAReleasedObject() {\n"
      "    doc = new Doc();\n"
      "    count = 0;\n"
      "    Func<Regex, void> each = (Regex m) { Matching.doc = null; Matching.count += 1; };\n"
      "    doc.words.MatchAll(\"a b c\", each);\n"
      "    return count;\n"
      "  }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  EXPECT_EQ(CallStatic(*classes[1], "TextOfAReleasedObject"), 10) << log.Text();
  EXPECT_EQ(CallStatic(*classes[1], "RegexOfAReleasedObject"), 3) << log.Text();
  EXPECT_FALSE(AnyFailure()) << log.Text();
}

// A script behaviour's override of a hook, called through the base class
// on an object read from a static, releases that static: the object stays
// until the call's statement ends.
TEST_F(ScriptCodeNatives, AnOverriddenHookReleasesItsObject) {
  const char* source =
      "class Mover : GameBehaviour {\n"
      "  string name = \"a mover whose name is long enough to live apart\";\n"
      "  override void Update(float delta) {\n"
      "    Hooks.held = null;\n"
      "    Debug.Print(name);\n"
      "  }\n"
      "}\n"
      "class Hooks {\n"
      "  static GameBehaviour held;\n"
      "  static int OverrideReleasesItsObject() {\n"
      "    held = new Mover(Cor.GetGame());\n"
      "    held.Update(0.5);\n"
      "    if held == null { return 1; }\n"
      "    return 0;\n"
      "  }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  EXPECT_EQ(CallStatic(*classes[1], "OverrideReleasesItsObject"), 1) << log.Text();
  EXPECT_TRUE(LoggedLine("a mover whose name is long enough to live apart")) << log.Text();
}

// An element stored through an index function that takes its object by
// reference (a string's or a vector's Newindex: a call that may change
// that place) changes the field, the static or the element itself, not a
// copy held for the statement.
TEST_F(ScriptCodeNatives, StoresThroughAReferenceReachThePlace) {
  const char* source =
      "class Box {\n"
      "  string text = \"abc\";\n"
      "  vec2 v;\n"
      "  static string kept = \"abc\";\n"
      "}\n"
      "class Stores {\n"
      "  static int Field() {\n"
      "    Box b = new Box();\n"
      "    b.text[0] = 'x';\n"
      "    if b.text == \"xbc\" { return 1; }\n"
      "    return 0;\n"
      "  }\n"
      "  static int Vector() {\n"
      "    Box b = new Box();\n"
      "    b.v[1] = 2.5;\n"
      "    if b.v.y == 2.5 { return 1; }\n"
      "    return 0;\n"
      "  }\n"
      "  static int Static() {\n"
      "    Box.kept[1] = 'y';\n"
      "    if Box.kept == \"ayc\" { return 1; }\n"
      "    return 0;\n"
      "  }\n"
      "  static int Element() {\n"
      "    string[] a = [\"abc\"];\n"
      "    a[0][2] = 'z';\n"
      "    if a[0] == \"abz\" { return 1; }\n"
      "    return 0;\n"
      "  }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  for (const char* function : {"Field", "Vector", "Static", "Element"}) {
    EXPECT_EQ(CallStatic(*classes[1], function), 1) << function << "\n" << log.Text();
  }
}

// A local read from a field goes without a count of its own only where
// nothing after it may run script code: across the engine calls that run
// the game's animation hooks or release a movie's callback it holds its
// object itself (the field and the local: 2), across one that runs none it
// may go on the field's count alone (1).
TEST_F(ScriptCodeNatives, FieldLocalsKeepACountAcrossEngineCallsThatRunScriptCode) {
  TCorObjRef scene =
      registry.CreateObject(SchemaTable::Scenes, registry.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  TCorObjRef door = registry.CreateObject(SchemaTable::Objects, scene, SchemaId::SceneObjects, false);
  door.SetName(TUtf8Buffer("Door"));
  TCorObjRef walk = registry.CreateObject(SchemaTable::Animations, door, SchemaId::ObjectAnimations, false);
  walk.SetName(TUtf8Buffer("Walk"));
  const char* source =
      "class Item {\n"
      "  int id;\n"
      "  Item(int n) { id = n; }\n"
      "}\n"
      "class Box { Item item; }\n"
      "class Calls {\n"
      "  static Box Filled() {\n"
      "    Box box = new Box();\n"
      "    box.item = new Item(7);\n"
      "    return box;\n"
      "  }\n"
      "  static int Started(Box box, Animation walk) {\n"
      "    Item held = box.item;\n"
      "    walk.Start();\n"
      "    return held.id * 10 + held.Refcount;\n"
      "  }\n"
      "  static int StartedReversed(Box box, Animation walk) {\n"
      "    Item held = box.item;\n"
      "    walk.Start(true);\n"
      "    return held.id * 10 + held.Refcount;\n"
      "  }\n"
      "  static int Stopped(Box box, Animation walk) {\n"
      "    Item held = box.item;\n"
      "    walk.Stop();\n"
      "    return held.id * 10 + held.Refcount;\n"
      "  }\n"
      "  static int MovieStarted(Box box, Object door, path file, point at) {\n"
      "    Item held = box.item;\n"
      "    door.StartMovie(file, false, 1.0, at, false);\n"
      "    return held.id * 10 + held.Refcount;\n"
      "  }\n"
      "  static int BodyAsked(Box box, Object door) {\n"
      "    Item held = box.item;\n"
      "    door.GetBody();\n"
      "    return held.id * 10 + held.Refcount;\n"
      "  }\n"
      "  static int AnimationStart() { return Started(Filled(), Animations.Index(\"Walk\")); }\n"
      "  static int AnimationStartReversed() { return StartedReversed(Filled(), Animations.Index(\"Walk\")); }\n"
      "  static int AnimationStop() { return Stopped(Filled(), Animations.Index(\"Walk\")); }\n"
      "  static int ObjectStartMovie() {\n"
      "    path file = new path(\"door.ogv\");\n"
      "    point at = new point(1, 2);\n"
      "    return MovieStarted(Filled(), Objects.Index(\"Door\"), file, at);\n"
      "  }\n"
      "  static int ObjectGetBody() { return BodyAsked(Filled(), Objects.Index(\"Door\")); }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  ASSERT_EQ(classes.size(), 3u) << log.Text();
  const struct {
    const char* function;
    int32_t idAndCount;
  } cases[] = {
      {"AnimationStart", 72}, {"AnimationStartReversed", 72}, {"AnimationStop", 72},
      {"ObjectStartMovie", 72}, {"ObjectGetBody", 71},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallStatic(*classes[2], c.function), c.idAndCount) << c.function << "\n" << log.Text();
  }
  EXPECT_FALSE(AnyFailure()) << log.Text();
}

}  // namespace
