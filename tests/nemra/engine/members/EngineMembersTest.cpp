// Every member of the engine-object classes, the event values and hooks,
// the editor and player registrations, the action-part configuration
// values and the behaviour base classes called from compiled code, in the
// game layer's fixture over a small game: a scene "Hall" with an object
// "Door" and a curve "Path", an action "Wait", an animation "Blink", a
// character "Hero", a font "Serif", a dialog "Talk" and an interface "Bar"
// with a button "Ok".

#include "data/TSprite.h"
#include "nemra/engine/members/MemberFixtures.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"

namespace member_walk {
namespace {

namespace F = SchemaId;
namespace T = SchemaTable;


// Runs small scripts against the engine and compares the lines they print with the text expected
// of them. A row names the members its script uses, so the same tables serve two checks: that a
// family's members have rows, and that the rows give the right output. Game marks the rows that
// look things up in the small game this fixture builds; the others run in the library fixture
// without it. The behaviour rows declare script subclasses and call their hooks directly, which
// tries the base classes from the script's side.
class TEngineMembers : public TGameMembers {
 protected:
  // A child takes the reference its parent's Add returned, so the parents come first: hall before
  // Door and Path, hero before Talk, bar before Ok. The scripts find these objects by name through
  // calls such as Actions.Index("Wait"), so a name changed here has to be changed in the rows as
  // well. Most objects are left bare on purpose of the rows, whose expected texts are the values
  // of an object with nothing set.
  TEngineMembers() {
    // The reference is kept because both the object and the curve below go under this scene. The
    // rows reach the scene by name, once for its active objects and once as the target of a scene
    // behaviour.
    const TCorObjRef hall = Scene("Hall");
    // Has a name and nothing else, so its row expects no body, no movie and an entity of -1. The
    // Scene.ActiveObjects row expects a length of 0 although Door is in the scene: being in the
    // scene's data does not make an object active.
    Add(T::Objects, hall, F::SceneObjects, "Door");
    // Not const, unlike the other references in this constructor that only serve as parents,
    // because its points are set afterwards.
    TCorObjRef curve = Add(T::Curves, hall, F::SceneCurves, "Path");
    // With y at 0 in all four points the curve is a straight line from left to right. That is what
    // its row relies on: the point at 0.5 has an x between 0 and 100 and a y of 0, the direction
    // is 0 to within 0.001, the derivative's x is positive, and the point at 0.25 lies left of the
    // one at 0.75. The row compares such relations and not exact x values; moving a point off the
    // line would break the tests for 0.
    curve.SetPoints(F::CurvePoints, {TPoint(0, 0), TPoint(0, 0), TPoint(100, 0), TPoint(100, 0)});
    // Has no parts, yet its row expects it to be running right after Start and to have an active
    // action. So starting an empty action does not end it on the spot; the row's own Stop does
    // that.
    Add(T::Actions, game.GetGameObjectRef(), F::GameActions, "Wait");
    // Added without a parent and with -1 for the field, as the font is below. Animations.Index
    // still finds it by name, so the lookup does not depend on a place under the game object.
    TCorObjRef blink = Add(T::Animations, TCorObjRef(), -1, "Blink");
    TSprite frame;
    // The path points into the fixture's own folder, so the test does not depend on the directory
    // it is started from.
    frame.SetPath(TUtf8Buffer(folder.Path("pic.png")));
    // The braces copy the frame, so its path has to be set before this line; a later change to the
    // local sprite would not reach the animation.
    blink.SetSprites(F::AnimationSprites, {frame});
    // No animation is set for the character, yet its row expects CurrentAnimation to be an object
    // and not null. That object is blank: both sizes are 0, and its current sprite prints as
    // kEmptySprite with a path of length 0.
    const TCorObjRef hero = Add(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, "Hero");
    // Only a name: with no font data behind it, the row expects "Hello" to measure (0,0) and the
    // line height to be 0. Drawing with it must still let the script go on to print the name.
    Add(T::Fonts, TCorObjRef(), -1, "Serif");
    // Has no options, so its row expects -1 as the current option and 0 as the count. The row then
    // sets the current option to 1 and selects it, which must do no harm on an empty dialog: the
    // script has to reach its last print. ScrollPosition is put back to 0 by the row itself, as
    // the destructor below does not touch it.
    Add(T::Dialogs, hero, F::CharacterDialogs, "Talk");
    // Kept to give the button its parent; the interface and button behaviour rows look up each of
    // the two by name.
    const TCorObjRef bar = Add(T::Interfaces, game.GetGameObjectRef(), F::GameInterfaces, "Bar");
    Add(T::Buttons, bar, F::InterfaceButtons, "Ok");
  }
  // This body runs before the base fixture's destructor, so the running lists are emptied before
  // the base takes down the game whose objects they refer to.
  ~TEngineMembers() override {
    // The Action row stops what it starts, but a script that ends early, between Start and Stop,
    // would leave the action in the list for whichever test comes next.
    ClearRunningActions();
    // The same holds for the animation, which its row starts and stops twice.
    ClearRunningAnimations();
  }
};

// Takes and returns the row by value, so it can be wrapped around a row written in place and
// combined with WaitsFor, IgnoringOtherLines and WithClasses in either order. A row that uses the
// objects of TEngineMembers needs this mark: without it the row would not be picked for the game
// run, and its lookups by name would have no such game behind them.
TMemberRow Game(TMemberRow row) {
  row.needs = TRowNeeds::Game;
  return row;
}

// How a sprite with nothing set prints; note that its pause is -1 and not 0. The row that uses it
// begins its expected text with a std::string, because + cannot join two plain character pointers.
const char* const kEmptySprite = "{path='',position={x=0,y=0},pause=-1}";

// A row holds member names, a script and the expected output, one line per P. A name ending in =
// is the setter, and #0 and #1 tell overloads apart, as with Start() and Start(true). The first
// row expects "false true" before Start, "true true" after it and the name at the end. The
// configuration rows assign a to b, clean up a and then print b, which shows that the copy
// outlives its source; an array in it is the same array, as b.Options == options is true.
const std::vector<TMemberRow> kEngineRows = {
    // [SECTION] Game objects
    Game({{"Action.Start", "Action.Stop", "Action.GetActiveAction", "Action.IsRunning"},
          "Action a = Actions.Index(\"Wait\"); bool running = a.IsRunning; ActiveAction none = a.GetActiveAction();\n"
          "P(running.ToString() + \" \" + (none == null).ToString()); a.Start(); ActiveAction r = a.GetActiveAction();\n"
          "running = a.IsRunning; P(running.ToString() + \" \" + (r != null).ToString()); a.Stop(); P(a.Name);",
          "false true\ntrue true\nWait"}),
    // An object result and another native's in one expression.
    WaitsFor(Game({{"Action.GetActiveAction", "Action.IsRunning"},
                   "Action a = Actions.Index(\"Wait\"); P(a.IsRunning.ToString() + \" \" + (a.GetActiveAction() == null).ToString());",
                   "false true"}),
             "two object-returning natives in one expression"),
    Game(IgnoringOtherLines({{"Animation.Start#0", "Animation.Start#1", "Animation.Stop"},
                             "Animation b = Animations.Index(\"Blink\"); b.Start(); b.Stop(); b.Start(true); b.Stop(); P(b.Name);",
                             "Blink"})),
    Game({{"Character.TextPosition", "Character.CurrentAnimation", "ActiveAnimation.GetSize",
           "ActiveAnimation.GetInnerSize", "ActiveAnimation.GetCurrentSprite"},
          "Character hero = Characters.Index(\"Hero\"); P(hero.TextPosition.ToString()); ActiveAnimation x = hero.CurrentAnimation;\n"
          "P((x != null).ToString()); P(x.GetSize().ToString() + \" \" + x.GetInnerSize().ToString());\n"
          "P(x.GetCurrentSprite().ToString()); sprite s = x.GetCurrentSprite(); P(s.GetPath().Len.ToString());",
          std::string("(0,0)\ntrue\n(0,0) (0,0,0,0)\n") + kEmptySprite + "\n0"}),
    Game(IgnoringOtherLines({{"Font.Dimension", "Font.Draw", "Font.Current", "Font.LineHeight"},
                             "Font f = Fonts.Index(\"Serif\"); P(f.Dimension(\"Hello\").ToString() + \" \" + f.LineHeight.ToString());\n"
                             "f.Draw(\"Hi\", new point(1, 2), 1.0); Font current = Font.Current; P(f.Name);",
                             "(0,0) 0\nSerif"})),
    Game(IgnoringOtherLines({{"Object.GetBody", "Object.GetEntity", "Object.Movie", "Object.StartMovie"},
                             "Object d = Objects.Index(\"Door\"); P((d.GetBody() == null).ToString() + \" \" + d.GetEntity().ToString());\n"
                             "P((d.Movie == null).ToString()); d.StartMovie(new path(\"@DIR@/none.mp4\"), false, 1.0, new point(), false);\n"
                             "P(d.Name);",
                             "true -1\ntrue\nDoor"})),
    Game({{"Scene.ActiveObjects"},
          "Scene s = Scenes.Index(\"Hall\"); CorObjList l = s.ActiveObjects; P(l.Len().ToString());",
          "0"}),
    Game({{"Curve.CurveAt", "Curve.CurveDirection", "Curve.CurveDerivate"},
          "Curve c = Curves.Index(\"Path\"); point p = c.CurveAt(0.5d); P((p.x > 0 && p.x < 100).ToString() + \" \" +\n"
          "p.y.ToString()); P((Math.Abs(c.CurveDirection(0.5d)) < 0.001d).ToString()); P((c.CurveDerivate(0.5d).x > 0.0).ToString());\n"
          "P((c.CurveAt(0.25d).x < c.CurveAt(0.75d).x).ToString());",
          "true 0\ntrue\ntrue\ntrue"}),
    Game({{"Dialog.SelectOption", "Dialog.CurrentOption", "Dialog.CurrentOption=", "Dialog.ScrollPosition",
           "Dialog.ScrollPosition=", "Dialog.OptionCount", "Cor.ExecuteObject"},
          "Dialog d = Dialogs.Index(\"Talk\"); P(d.CurrentOption.ToString() + \" \" + d.OptionCount.ToString());\n"
          "d.ScrollPosition = 3; P(d.ScrollPosition.ToString()); d.CurrentOption = 1; d.SelectOption(); Cor.ExecuteObject();\n"
          "d.ScrollPosition = 0; P(d.Name);",
          "-1 0\n3\nTalk"}),
    Game(IgnoringOtherLines(
        {{"Movie.Open", "Movie.Draw#0", "Movie.Draw#1", "Movie.Pause", "Movie.Resume", "Movie.Finish", "Movie.Time",
          "Movie.Time=", "Movie.Duration", "Movie.Loop", "Movie.Loop=", "Movie.Blend", "Movie.Blend=", "Movie.Color",
          "Movie.Color=", "Movie.Callback", "Movie.Callback="},
         "Movie m = Movie.Open(\"@DIR@/none.mp4\"); P((m != null).ToString()); m.Pause(); m.Resume(); m.Time = 0.5;\n"
         "m.Loop = true; m.Blend = true; m.Color = new Color(1.0, 0.5, 0.0, 1.0); m.Callback = () { P(\"done\"); };\n"
         "bool loop = m.Loop; bool blend = m.Blend; Func<void> callback = m.Callback;\n"
         "P(loop.ToString() + \" \" + blend.ToString() + \" \" + (callback != null).ToString());\n"
         "Color c = m.Color; P(c.R.ToString() + \" \" + c.A.ToString()); float t = m.Time; float d = m.Duration;\n"
         "bool drawn = m.Draw(); bool at = m.Draw(0.0, 0.0, 10.0, 10.0); m.Finish(); P(\"finished\");",
         "true\ntrue true true\n1 1\nfinished"})),
    WaitsFor(Game({{"Movie.Callback", "Movie.Loop"},
                   "Movie m = Movie.Open(\"@DIR@/none.mp4\"); m.Callback = () { };\n"
                   "P(m.Loop.ToString() + \" \" + (m.Callback != null).ToString()); m.Finish();",
                   "false true"}),
             "two object-returning natives in one expression"),
    Game(IgnoringOtherLines(
        {{"System.RegisterActionPartHook", "System.CursorPos", "System.CursorPos="},
         "System.RegisterActionPartHook(ActionCommand.ShowText, (ActionPart p) { return true; });\n"
         "System.RegisterActionPartHook(ActionCommand.ShowText, null); point at = System.CursorPos;\n"
         "System.CursorPos = new point(7, 9); P(\"moved\");",
         "moved"})),

    // [SECTION] Events, hooks and listeners
    {{"MouseEvent.Capture", "MouseEvent.Skip"},
     "MouseEvent e = new MouseEvent(); e.Button = 2; e.Capture(); e.Skip(); P(e.Button.ToString() + \" \" +\n"
     "e.Position.ToString());",
     "2 (0,0)"},
    Game(WithClasses({{"TextRenderHook.TextRender", "TextTextHook.TextText", "CorvantineListener.OnEvent"},
                 "R@ROW@ r = new R@ROW@(); string[] strs = [\"a\", \"b\"]; int[] widths = [1, 2];\n"
                 "P(r.TextRender(null, strs, widths, new point(3, 4), TextAlignment.Center, 0.5).ToString());\n"
                 "T@ROW@ t = new T@ROW@(); t.TextText(null); L@ROW@ l = new L@ROW@();\n"
                 "l.OnEvent(CorField.CharacterName, default(CorObjPtr)); Characters.Index(\"Hero\").AddListener(l);\n"
                 "Characters.Index(\"Hero\").RemoveListener(l);",
                 "render 2 b (3,4) true 0.5\ntrue\ntext\nevent"},
                "class R@ROW@ : TextRenderHook { bool TextRender(ActiveText text, string[] strs, int[] widths, point p,\n"
                "  TextAlignment a, float alpha) { P(\"render \" + strs.Len.ToString() + \" \" + strs[1] + \" \" + p.ToString() +\n"
                "  \" \" + (a == TextAlignment.Center).ToString() + \" \" + alpha.ToString()); return true; }\n"
                "  static void P(string s) { Debug.Print(\"#> \" + s); } }\n"
                "class T@ROW@ : TextTextHook { void TextText(ActiveText text) { Debug.Print(\"#> text\"); } }\n"
                "class L@ROW@ : CorvantineListener { void OnEvent(CorField field, CorObjPtr ptr) { Debug.Print(\"#> event\"); } }\n")),

    // [SECTION] The editor and the player
    {{"Editor.Message", "Editor.RegisterActionPart", "Editor.Translation"},
     "Editor.Message(\"Door\", \"locked\"); Editor.RegisterActionPart(\"Open\", null); Editor.Translation(1, \"a\", \"b\");\n"
     "P(\"after\");",
     "Door: locked\nafter"},
    Game(IgnoringOtherLines({{"Player.RegisterActionPart"},
                             "Player.RegisterActionPart(\"Knock\", (ActiveAction a, ActionPart p) { return true; }); P(\"registered\");",
                             "registered"})),

    // [SECTION] Action-part configuration values
    {{"APConfigLink.Init", "APConfigLink.Assign", "APConfigLink.CleanUp"},
     "APConfigLink a = new APConfigLink(); P(\"[\" + a.Text + \"] \" + a.Use.ToString() + \" \" + a.Control.ToString());\n"
     "a.Text = \"Door\"; a.Use = true; a.Control = 3; APConfigLink b = new APConfigLink(); APConfigLink.Assign(b, a);\n"
     "APConfigLink.Assign(b, b); P(b.Text + \" \" + b.Use.ToString() + \" \" + b.Control.ToString());\n"
     "APConfigLink.CleanUp(a); P(\"[\" + a.Text + \"] \" + b.Text);",
     "[] false 0\nDoor true 3\n[] Door"},
    {{"APConfigIntegers.Init", "APConfigIntegers.Assign", "APConfigIntegers.CleanUp"},
     "APConfigIntegers a = new APConfigIntegers(); P(a.Use.ToString() + \" \" + a.UseInt3.ToString() + \" [\" +\n"
     "a.PointLabel + \"] \" + a.PointDialog.ToString()); a.Use = 2; a.UseInt3 = true; a.PointLabel = \"x\"; a.PointDialog = 4;\n"
     "APConfigIntegers b = new APConfigIntegers(); APConfigIntegers.Assign(b, a); APConfigIntegers.CleanUp(a);\n"
     "P(b.Use.ToString() + \" \" + b.UseInt3.ToString() + \" \" + b.PointLabel + \" \" + b.PointDialog.ToString() + \" [\" +\n"
     "a.PointLabel + \"]\");",
     "0 false [] 0\n2 true x 4 []"},
    {{"APConfigInteger.Init", "APConfigInteger.Assign", "APConfigInteger.CleanUp"},
     "APConfigInteger a = new APConfigInteger(); P((a.Options == null).ToString() + \" \" + a.Min.ToString() + \" \" +\n"
     "a.Val.ToString()); string[] options = [\"one\", \"two\"]; a.Options = options; a.Text = \"t\"; a.Max = 9;\n"
     "APConfigInteger b = new APConfigInteger(); APConfigInteger.Assign(b, a); APConfigInteger.CleanUp(a);\n"
     "P(b.Options[1] + \" \" + b.Text + \" \" + b.Max.ToString() + \" \" + options[0] + \" \" + (b.Options == options).ToString());",
     "true 0 0\ntwo t 9 one true"},
    {{"APConfigLinkP.Init", "APConfigLinkP.Assign", "APConfigLinkP.CleanUp"},
     "APConfigLinkP a = new APConfigLinkP(); a.Text = \"p\"; a.Use = true; a.Filter = 5; APConfigLinkP b = new APConfigLinkP();\n"
     "APConfigLinkP.Assign(b, a); APConfigLinkP.CleanUp(a); P(b.Text + \" \" + b.Use.ToString() + \" \" +\n"
     "b.Filter.ToString() + \" [\" + a.Text + \"]\");",
     "p true 5 []"},
    {{"APConfigLinkS.Init", "APConfigLinkS.Assign", "APConfigLinkS.CleanUp"},
     "APConfigLinkS a = new APConfigLinkS(); P((a.Options == null).ToString() + \" \" + a.Use.ToString());\n"
     "string[] options = [\"x\"]; a.Options = options; a.Text = \"s\"; a.Use = 2; APConfigLinkS b = new APConfigLinkS();\n"
     "APConfigLinkS.Assign(b, a); APConfigLinkS.CleanUp(a); P(b.Text + \" \" + b.Use.ToString() + \" \" + b.Options[0] +\n"
     "\" \" + options.Len.ToString());",
     "true 0\ns 2 x 1"},
    // A new configuration: every text empty, every number and flag 0, every
    // array null; what a script sets stays set.
    {{"ActionPartConfig.Init"},
     "ActionPartConfig c = new ActionPartConfig(); P(c.IsIf.ToString() + \" [\" + c.Group + \"] \" +\n"
     "(c.Link1Filter == null).ToString() + \" \" + c.Link1.Control.ToString() + \" \" + (c.Integer1.Options == null).ToString() +\n"
     "\" [\" + c.String.Text + \"] \" + c.Path.Filter.ToString() + \" \" + c.Integers.PointDialog.ToString());\n"
     "c.Group = \"g\"; c.IsIf = true; string[] filter = [\"Doors\"]; c.Link1Filter = filter;\n"
     "P(c.Group + \" \" + c.IsIf.ToString() + \" \" + c.Link1Filter[0]); Editor.RegisterActionPart(\"Open\", c);",
     "false [] true 0 true [] 0 0\ng true Doors"},
};

// Each base's hooks called on a script subclass that overrides one of them:
// the others are the empty defaults.
const std::vector<TMemberRow> kBehaviourRows = {
    Game(WithClasses({{"GameBehaviour.Awake", "GameBehaviour.OnDestroy", "GameBehaviour.FixedUpdate",
                       "GameBehaviour.Update", "GameBehaviour.Render", "GameBehaviour.MouseEvent",
                       "GameBehaviour.KeyboardEvent", "GameBehaviour.ControllerEvent", "GameBehaviour.SceneChanged"},
                      "G@ROW@ b = new G@ROW@(game); b.Awake(); b.OnDestroy(); b.FixedUpdate(); b.Update(0.5); b.Render();\n"
                      "b.MouseEvent(new MouseEvent()); b.KeyboardEvent(new KeyEvent());\n"
                      "b.ControllerEvent(new ControllerEvent()); b.SceneChanged(); P(\"called\");",
                      "update 0.5\ncalled"},
                     "class G@ROW@ : GameBehaviour { G@ROW@(Game g) : GameBehaviour(g) { }\n"
                     "  override void Update(float delta) { Debug.Print(\"#> update \" + delta.ToString()); } }\n")),
    Game(WithClasses({{"ObjectBehaviour.Awake", "ObjectBehaviour.OnDestroy", "ObjectBehaviour.FixedUpdate",
                       "ObjectBehaviour.Update", "ObjectBehaviour.Render", "ObjectBehaviour.MouseEvent",
                       "ObjectBehaviour.OnContact", "ObjectBehaviour.OnContactEnd", "ObjectBehaviour.Body",
                       "ObjectBehaviour.GetBehaviours#0", "ObjectBehaviour.GetBehaviours#1"},
                      "O@ROW@ b = new O@ROW@(Objects.Index(\"Door\"), 7); b.Awake(); b.OnDestroy(); b.FixedUpdate();\n"
                      "b.Update(0.25); b.Render(); b.MouseEvent(new MouseEvent()); b.OnContact(null); b.OnContactEnd(null);\n"
                      "P((b.Body == null).ToString() + \" \" + b.ID.ToString());\n"
                      "ObjectBehaviour.GetBehaviours((ObjectBehaviour x) { P(\"seen\"); });\n"
                      "ObjectBehaviour.GetBehaviours(7, (ObjectBehaviour x) { P(\"seen\"); }); P(\"walked\");",
                      "update 0.25\ntrue 7\nwalked"},
                     "class O@ROW@ : ObjectBehaviour { O@ROW@(Object o, int id) : ObjectBehaviour(o, id) { }\n"
                     "  override void Update(float delta) { Debug.Print(\"#> update \" + delta.ToString()); } }\n")),
    Game(WithClasses({{"CharacterBehaviour.Awake", "CharacterBehaviour.OnDestroy", "CharacterBehaviour.OnStateChange",
                       "CharacterBehaviour.MouseEvent", "CharacterBehaviour.Render", "CharacterBehaviour.Update",
                       "CharacterBehaviour.FixedUpdate"},
                      "C@ROW@ b = new C@ROW@(Characters.Index(\"Hero\"), 1); b.Awake(); b.OnDestroy(); b.OnStateChange();\n"
                      "b.MouseEvent(new MouseEvent()); b.Render(); b.Update(1.5); b.FixedUpdate(); P(\"called\");",
                      "state\ncalled"},
                     "class C@ROW@ : CharacterBehaviour { C@ROW@(Character c, int id) : CharacterBehaviour(c, id) { }\n"
                     "  override void OnStateChange() { Debug.Print(\"#> state\"); } }\n")),
    Game(WithClasses({{"SceneBehaviour.BeginScene", "SceneBehaviour.EndScene", "SceneBehaviour.MouseEvent",
                       "SceneBehaviour.Render", "SceneBehaviour.Update", "SceneBehaviour.FixedUpdate"},
                      "S@ROW@ b = new S@ROW@(Scenes.Index(\"Hall\"), 1); b.BeginScene(); b.EndScene();\n"
                      "b.MouseEvent(new MouseEvent()); b.Render(); b.Update(1.0); b.FixedUpdate(); P(\"called\");",
                      "begin\ncalled"},
                     "class S@ROW@ : SceneBehaviour { S@ROW@(Scene s, int id) : SceneBehaviour(s, id) { }\n"
                     "  override void BeginScene() { Debug.Print(\"#> begin\"); } }\n")),
    Game(WithClasses({{"ButtonBehaviour.Awake", "ButtonBehaviour.OnDestroy", "ButtonBehaviour.MouseEvent",
                       "ButtonBehaviour.Render", "ButtonBehaviour.Update", "ButtonBehaviour.FixedUpdate"},
                      "B@ROW@ b = new B@ROW@(Buttons.Index(\"Ok\"), 1); b.Awake(); b.OnDestroy(); b.MouseEvent(new MouseEvent());\n"
                      "b.Render(); b.Update(1.0); b.FixedUpdate(); P(\"called\");",
                      "render\ncalled"},
                     "class B@ROW@ : ButtonBehaviour { B@ROW@(Button o, int id) : ButtonBehaviour(o, id) { }\n"
                     "  override void Render() { Debug.Print(\"#> render\"); } }\n")),
    Game(WithClasses({{"InterfaceBehaviour.Awake", "InterfaceBehaviour.OnDestroy", "InterfaceBehaviour.MouseEvent",
                       "InterfaceBehaviour.Render", "InterfaceBehaviour.Update", "InterfaceBehaviour.FixedUpdate"},
                      "I@ROW@ b = new I@ROW@(Interfaces.Index(\"Bar\"), 1); b.Awake(); b.OnDestroy();\n"
                      "b.MouseEvent(new MouseEvent()); b.Render(); b.Update(1.0); b.FixedUpdate(); P(\"called\");",
                      "fixed\ncalled"},
                     "class I@ROW@ : InterfaceBehaviour { I@ROW@(Interface o, int id) : InterfaceBehaviour(o, id) { }\n"
                     "  override void FixedUpdate() { Debug.Print(\"#> fixed\"); } }\n")),
    Game(WithClasses({{"AudioSource.FillBuffer", "EditorPlugin.Load", "EditorPlugin.Update"},
                      "A@ROW@ a = new A@ROW@(); float[] buffer = new float[](4); a.FillBuffer(buffer, 4);\n"
                      "P(buffer[3].ToString()); E@ROW@ e = new E@ROW@(); P(e.Load().ToString()); e.Update();\n"
                      "AudioSource quiet = new AudioSource(); quiet.FillBuffer(buffer, 4); P(buffer[0].ToString());",
                      "0.25\nfalse\nplugin update\n0.25"},
                     "class A@ROW@ : AudioSource { override void FillBuffer(float[] buffer, int count) {\n"
                     "  for (int i = 0; i < count; i++) { buffer[i] = 0.25; } } }\n"
                     "class E@ROW@ : EditorPlugin { override void Update() { Debug.Print(\"#> plugin update\"); } }\n")),
};

TEST(EngineMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Engine, kEngineRows); }
// Runs the rows without the Game mark: the mouse event, the editor calls and the configuration
// values. Their scripts make what they need with new and look up nothing by name, so they work
// without a game. A new row that uses Index does not belong in this set.
TEST_F(TLibraryMembers, Engine) { RunRows(kEngineRows, TRowNeeds::Library, log, words); }
// Runs the marked rows of the same table. googletest builds one fixture for the whole test, so
// these rows share one game and have to clean up after themselves: the action is stopped, the
// ShowText hook is unregistered with null, the listener is removed from the character and the
// dialog is scrolled back to 0. A row that skips this can change what another one prints.
TEST_F(TEngineMembers, Engine) { RunRows(kEngineRows, TRowNeeds::Game, log, words); }

// Works on names alone, like the check for the engine family. GetBehaviours counts as two members,
// #0 with only a callback and #1 with an id before it. Its row calls both and expects no "seen"
// line, although a behaviour with id 7 exists by then: making one with new does not list it.
TEST(BehaviourMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Behaviours, kBehaviourRows); }
// There is no library run beside this one because all rows of the table are marked Game. In the
// first six rows the override's line shows that the call reached the subclass, and the closing
// line that the empty defaults returned: Update(0.5) gives "update 0.5" and then "called". The
// last row fills four floats with 0.25 and passes them to a plain AudioSource; buffer[0] is still
// 0.25 afterwards, so the default leaves the buffer as it was. Load, not overridden there, gives
// false.
TEST_F(TEngineMembers, Behaviours) { RunRows(kBehaviourRows, TRowNeeds::Game, log, words); }

}  // namespace
}  // namespace member_walk
