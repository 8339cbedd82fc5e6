// Game behaviours written in Nemra, end to end: the engine API registered
// for the game's registry, a module parsed and compiled whose static
// initialiser attaches a behaviour to the game, then frames of the game
// control's main loop calling its Update; a failing Update ends only that
// frame's call.
#include <gtest/gtest.h>

#include <string>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/hooks/LuaState.h"
#include "lua/api/SystemFlags.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/LoggedLines.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/treecreator/NemraTreeCreator.h"
#include "scene/TSceneControl.h"
#include "support/LogCapture.h"

using namespace frame_test;

namespace {

// The control borrows the registry of the fixture's own TTestGame, and m_parsed keeps the parsed
// unit whose entry points Call looks up. Each Compile replaces m_parsed, so Call reaches the
// functions of the latest module only.
class NemraBehavioursTest : public GameControlTest {
 protected:
  // The control must have its registry before the engine API is registered for that same registry.
  // The two pause flags are globals that outlive a test, so they are cleared for each one.
  // Frame(0) then runs one pass of the main loop with no time elapsed, before a test compiles its
  // module.
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    g_pauseEngineUpdate = false;
    g_pauseMainLoops = false;
    RegisterEngineApi(&game.registry);
    Frame(0);
  }
  // The order matters: the registry, a member of this fixture, is taken from the control first,
  // then the control goes, and after it the wrappers and the runtime.
  void TearDown() override {
    // The behaviours go while their compiled code exists.
    m_control->SetGameRegistry(nullptr);
    // A behaviour's destructor is compiled script code, as ~Watcher below shows, so what the
    // control holds has to be let go before ReleaseNemraRuntime.
    m_control.reset();
    ReleaseNemraWrappers();
    ReleaseNemraRuntime();
    // A Lua state exists only in a test that called InitLuaState and set m_lua.
    if (m_lua) CloseLuaState();
    GameControlTest::TearDown();
  }
  // The clock moves before the loop runs, so the pass sees the new time. The cast means a negative
  // argument would become a huge step forward.
  void Frame(int milliseconds) {
    time.Advance(static_cast<uint64_t>(milliseconds));
    m_control->MainLoop();
  }
  // Static initialisers run in here: a behaviour attached by a static block has already logged its
  // Awake when this returns. A source that does not parse is not passed to the compiler, and its
  // failed result stays in m_parsed.
  bool Compile(const std::string& source) {
    TNemraCompileContext context;
    m_parsed = ParseScript(source, context);
    return m_parsed.ok && CompileNemraModule(m_parsed, source);
  }
  // Calls a static function without parameters of the last module compiled,
  // under a guard.
  void Call(const char* cls, const char* function) {
    // Classes and functions are matched by their interned names and empty entries are skipped.
    // When no name matches, entry stays null and the assertion below leaves Call, but not the test
    // that called it.
    void* entry = nullptr;
    for (const auto& c : m_parsed.unit->classes) {
      if (!c || std::string_view(GetInternedName(c->nameId)) != cls) continue;
      for (const auto& f : c->functions) {
        if (f && std::string_view(GetInternedName(f->nameId)) == function) entry = f->entryPoint;
      }
    }
    ASSERT_NE(entry, nullptr) << cls << "." << function;
    // The cast passes neither an object nor arguments, so the entry has to belong to a static
    // function without parameters.
    RunScriptGuarded([&] { reinterpret_cast<void (*)()>(entry)(); });
  }
  // The lines of the list that were logged, in order.
  std::vector<std::string> Printed(const std::vector<std::string>& known) const {
    // Whole lines are compared and repeats are kept, so a hook that ran twice shows up twice.
    std::vector<std::string> printed;
    for (const std::string& line : Lines()) {
      if (std::find(known.begin(), known.end(), line) != known.end()) printed.push_back(line);
    }
    return printed;
  }
  // The logged lines that are none of the frame's own (the script's prints
  // and failures), without their stamps.
  std::vector<std::string> Lines() const { return LinesWithoutStamps(log); }

  TScopedClock time;
  TTestGame game;
  TLogCapture log{LOG_INFO};
  TNemraParseResult m_parsed;
  bool m_lua = false;
};

// The static block attaches the behaviour while the module is compiled. The field n counts the
// calls of Update, so the printed number tells which call it was.
const char* const kHello =
    "class Hello : GameBehaviour { int n; Hello(Game g) : GameBehaviour(g) {} "
    "override void Awake() { Debug.Print(\"awake\"); } "
    "override void Update(float d) { n += 1; Debug.Print(\"update \" + n.ToString()); } "
    "static { game.AttachBehaviour(new Hello(game)); } }";

TEST_F(NemraBehavioursTest, AGameBehaviourIsAwakenedAndUpdatedEveryFrame) {
  ASSERT_TRUE(Compile(kHello)) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "awake")) << log.Text();
  for (int frame = 1; frame <= 3; ++frame) Frame(16);
  // The exact list also shows that Awake ran once and that each of the three frames gave one
  // Update.
  const std::vector<std::string> lines = Lines();
  std::vector<std::string> printed;
  for (const std::string& line : lines) {
    if (line == "awake" || line.rfind("update ", 0) == 0) printed.push_back(line);
  }
  EXPECT_EQ(printed, (std::vector<std::string>{"awake", "update 1", "update 2", "update 3"})) << log.Text();
  EXPECT_FALSE(log.Contains("fail:")) << log.Text();
}

TEST_F(NemraBehavioursTest, AFailingUpdateEndsOnlyThatFrame) {
  // The count is raised before the failure: frame 1 prints "update 1", frame 2 sets n to 2 and
  // stops at the write through null before its print, and frame 3 prints "update 3". That last
  // line shows that the behaviour is still attached and kept its field.
  const std::string source =
      "class Hello : GameBehaviour { int n; Hello(Game g) : GameBehaviour(g) {} "
      "override void Update(float d) { n += 1; if (n == 2) { Hello none = null; none.n = 5; } "
      "Debug.Print(\"update \" + n.ToString()); } "
      "static { game.AttachBehaviour(new Hello(game)); } }";
  ASSERT_TRUE(Compile(source)) << log.Text();
  for (int frame = 1; frame <= 3; ++frame) Frame(16);
  EXPECT_TRUE(HasLoggedLine(log, "update 1")) << log.Text();
  EXPECT_FALSE(HasLoggedLine(log, "update 2")) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "fail: nullcheck fail")) << log.Text();
  // The failure names the function with an offset into its code; only the part before the offset's
  // digits is compared.
  EXPECT_TRUE(log.Contains("Hello::Update+0x")) << log.Text();
  EXPECT_TRUE(HasLoggedLine(log, "update 3")) << log.Text();
}

// No class here has a static block, so compiling attaches nothing and each test starts one Setup
// function through Call. The closing print of each function shows that it ran to its end.
const char* const kBehaviours =
    "class Watcher : ObjectBehaviour { Watcher(Object o) : ObjectBehaviour(o, 3) {} "
    "override void Awake() { Debug.Print(\"watcher awake\"); } ~Watcher { Debug.Print(\"watcher gone\"); } } "
    "class Host : SceneBehaviour { Host(Scene s) : SceneBehaviour(s, 0) {} "
    "override void BeginScene() { Debug.Print(\"host begins\"); } "
    "override void Update(float d) { Debug.Print(\"host update\"); } } "
    "class Twice : GameBehaviour { Twice(Game g) : GameBehaviour(g) {} "
    "override void Awake() { Debug.Print(\"twice awake\"); } "
    "override void Update(float d) { Debug.Print(\"twice update\"); } } "
    "class Setup { "
    "static void AtTheDoor() { Object door = Objects.Index(\"Door\"); door.AttachBehaviour(new Watcher(door)); "
    "Debug.Print(\"attached\"); } "
    "static void AtTheHall() { Scene hall = Scenes.Index(\"Hall\"); hall.AttachBehaviour(new Host(hall)); "
    "Debug.Print(\"hosted\"); } "
    "static void GameTwice() { Twice t = new Twice(game); game.AttachBehaviour(t); game.AttachBehaviour(t); "
    "game.RemoveBehaviour(t); Debug.Print(\"removed\"); } }";
// Every line the module above can print is listed, so a hook that should have stayed silent also
// breaks the comparisons.
const std::vector<std::string> kBehaviourLines = {"watcher awake", "watcher gone", "attached", "host begins",
                                                  "host update", "hosted", "twice awake", "twice update", "removed"};

TEST_F(NemraBehavioursTest, AnObjectWithoutAnEntityTakesNoBehaviour) {
  ASSERT_TRUE(Compile(kBehaviours)) << log.Text();
  // No scene is shown: the door has no entity, so no Awake and no reference.
  Call("Setup", "AtTheDoor");
  // "watcher gone" comes before "attached" because nothing took a reference: the Watcher ends with
  // the attaching statement, ahead of the next print.
  EXPECT_EQ(Printed(kBehaviourLines), (std::vector<std::string>{"watcher gone", "attached"})) << log.Text();
}

TEST_F(NemraBehavioursTest, ASceneBehaviourRunsNoHookWhenAttached) {
  InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
  // Set directly after the state is made, so that TearDown closes it even when a later assertion
  // ends the test.
  m_lua = true;
  m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
  ASSERT_TRUE(Compile(kBehaviours)) << log.Text();
  Call("Setup", "AtTheHall");
  // The hall is already the current scene here, and attaching to it does not make up for the
  // BeginScene that has passed.
  EXPECT_EQ(Printed(kBehaviourLines), std::vector<std::string>{"hosted"}) << log.Text();
  Frame(16);
  EXPECT_EQ(Printed(kBehaviourLines), (std::vector<std::string>{"hosted", "host update"})) << log.Text();
  // The door is on the shown scene now: its behaviour wakes and stays.
  Call("Setup", "AtTheDoor");
  // The log is not cleared between the steps, so each expected list repeats the earlier lines.
  // "watcher gone" is absent because the door now holds a reference.
  EXPECT_EQ(Printed(kBehaviourLines), (std::vector<std::string>{"hosted", "host update", "watcher awake", "attached"}))
      << log.Text();
}

TEST_F(NemraBehavioursTest, RemovingAGameBehaviourAttachedTwiceRemovesBoth) {
  ASSERT_TRUE(Compile(kBehaviours)) << log.Text();
  // The script attaches one object twice and removes it once. Awake runs for each attachment, and
  // the single removal takes out both entries, so the frame that follows prints no "twice update".
  Call("Setup", "GameTwice");
  Frame(16);
  EXPECT_EQ(Printed(kBehaviourLines), (std::vector<std::string>{"twice awake", "twice awake", "removed"}))
      << log.Text();
  EXPECT_TRUE(m_control->GetGameBehaviours().empty());
}

// The runtime's calls with event records reach a compiled behaviour's
// overrides, which read the records' fields; BehaviourOverrides tells its
// own hooks from the base's.
TEST_F(NemraBehavioursTest, EventRecordsReachCompiledHooks) {
  ASSERT_TRUE(Compile(
      "class Events : GameBehaviour { Events(Game g) : GameBehaviour(g) {} "
      "override void MouseEvent(MouseEvent evt) { Debug.Print(\"mouse \" + evt.Position.x.ToString() + \",\" + "
      "evt.Position.y.ToString() + \" button \" + evt.Button.ToString()); } "
      "override void KeyboardEvent(KeyEvent evt) { Debug.Print(\"key \" + evt.Char + \" \" + evt.KeyCode.ToString() + "
      "\" mod \" + evt.Mod.ToString()); } "
      "override void ControllerEvent(ControllerEvent evt) { Debug.Print(\"axis \" + evt.Axis.ToString() + \" device \" + "
      "evt.Device.ToString() + \" button \" + evt.Button.ToString()); } "
      "static { game.AttachBehaviour(new Events(game)); } }"))
      << log.Text();
  ASSERT_EQ(m_control->GetGameBehaviours().size(), 1u);
  const TScriptRef behaviour = m_control->GetGameBehaviours()[0];
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // The numbers differ within each record, so a hook that read the wrong field would print a
  // different line.
  TBehaviourMouseEvent mouse;
  mouse.kind = static_cast<int32_t>(TBehaviourEventType::MouseUp);
  mouse.position = TPoint(321, 45);
  mouse.button = kMouseButtonMiddle;
  TBehaviourKeyEvent key;
  key.type = static_cast<int32_t>(TBehaviourEventType::KeyChar);
  key.keyCode = 120;
  // A text of many characters shows that the whole string reaches the script, not just its first
  // character.
  key.character = "x marks the spot on the map";
  key.modifiers = 64;
  TBehaviourControllerEvent controller;
  controller.axis = 3;
  controller.device = 7;
  controller.button = 2;
  // The hooks are called directly, not from a frame of the main loop, so the test supplies the
  // failure guard itself.
  RunInNemraFailureGuard([&] {
    hooks.CallBehaviourMouseEvent(behaviour, kGameBehaviourMouseEvent, mouse);
    hooks.CallBehaviourKeyEvent(behaviour, kGameBehaviourKeyboardEvent, key);
    hooks.CallBehaviourControllerEvent(behaviour, kGameBehaviourControllerEvent, controller);
  });
  EXPECT_EQ(Printed({"mouse 321,45 button 2", "key x marks the spot on the map 120 mod 64", "axis 3 device 7 button 2"}),
            (std::vector<std::string>{"mouse 321,45 button 2", "key x marks the spot on the map 120 mod 64",
                                      "axis 3 device 7 button 2"}))
      << log.Text();
  // Events declares MouseEvent itself, while Render and Update are not among its overrides and
  // count as the base's.
  EXPECT_TRUE(hooks.BehaviourOverrides(behaviour, "GameBehaviour", "MouseEvent"));
  EXPECT_FALSE(hooks.BehaviourOverrides(behaviour, "GameBehaviour", "Render"));
  EXPECT_FALSE(hooks.BehaviourOverrides(behaviour, "GameBehaviour", "Update"));
}

}  // namespace
