// Whole Nemra scripts with what they must print or report, as a game
// author writes them against the library: each case's source is one
// module whose class Main has a static function Run, or, without a class
// Main, a snippet: statements run as a function body that returns 1 (as
// the developer console runs them). An output case lists
// the lines Debug.Print writes, in order, and no call may fail; a failure
// case lists the messages the compile or the call must log (each as often
// as it stands in the list) and the run prints nothing. The table is
// shared: ScriptCasesTest runs it, and a fuzz target may take its sources
// as seeds.
#pragma once

#include <cstdint>

enum class TScriptOutcome : uint8_t { Output, Failure };

struct TScriptCase {
  const char* name;
  const char* source;
  TScriptOutcome outcome;
  // Lines separated by "\n"; a trailing "\n" ends the last.
  const char* expected;
};

inline constexpr TScriptCase kScriptCases[] = {
    // [SECTION] Texts
    {"TrimmedInEveryPlace", R"(
class Main {
  static string Bracketed(string s) { return "[" + s + "]"; }
  static void Run() {
    string t = "  a b  ".Trimmed;
    Debug.Print(Bracketed(t));
    Debug.Print("[" + "\ta\n".Trimmed + "]");
    Debug.Print("[${"  x  ".Trimmed}]");
    Debug.Print(Bracketed("".Trimmed) + Bracketed("   ".Trimmed));
    string s = " q ";
    string u = s.Trimmed;
    Debug.Print(Bracketed(u) + Bracketed(s));
    Debug.Print(Bracketed(s.Trimmed.Trimmed));
  }
}
)",
     TScriptOutcome::Output, "[a b]\n[a]\n[x]\n[][]\n[q][ q ]\n[q]\n"},
    {"FloatTexts", R"(
class Main {
  static void Run() {
    Debug.Print("${2.5}");
    Debug.Print((123456789.0).ToString());
    Debug.Print("${default(float)}");
    float f = 0.1;
    Debug.Print("${f} ${f * 10.0}");
    Debug.Print("${1.5d}");
  }
}
)",
     TScriptOutcome::Output, "2.5\n1.23457e+08\n0\n0.1 1\n1.5\n"},

    // [SECTION] Structs and arrays
    {"AnArrayElementReadIntoALocalIsACopy", R"(
struct Point {
  int x;
  int y;
}
class Main {
  static void Run() {
    Point[] ps = [new Point(3, 4)];
    Point f = ps[0];
    f.x = 30;
    Debug.Print("${ps[0].x} ${f.x} ${ps[0].y}");
    Point g = ps[0];
    ps[0].y = 40;
    Debug.Print("${g.y} ${ps[0].y}");
  }
}
)",
     TScriptOutcome::Output, "3 30 4\n4 40\n"},
    {"AnArrayOfStructsReleasesItsElements", R"(
class Box { }
struct Holder {
  Box box;
  string name;
}
class Main {
  static void Fill(Box b) {
    Holder[] hs = [new Holder(b, "a name longer than the inline text"), new Holder(b, "short")];
    Holder h = hs[1];
    Debug.Print("${b.Refcount} ${h.name} ${hs[0].name}");
  }
  static void Run() {
    Box b = new Box();
    Fill(b);
    Debug.Print("${b.Refcount}");
  }
}
)",
     TScriptOutcome::Output, "4 short a name longer than the inline text\n1\n"},

    {"ExtensionsReturningBlockValues", R"(
struct Tag {
  int n;
}
extension Tag {
  string Name() { return "tag${n}"; }
  Tag Next() { return new Tag(n + 1); }
}
extension string {
  string Twice() { return this + this; }
}
class Main {
  static void Run() {
    Tag t = new Tag(4);
    Debug.Print(t.Name());
    string s = t.Next().Name() + "!";
    Debug.Print(s + " " + t.Name());
    Tag[] tags = [t, t.Next()];
    Debug.Print(tags[1].Name() + " " + "ab".Twice() + " " + s.Twice());
  }
}
)",
     TScriptOutcome::Output, "tag4\ntag5! tag4\ntag5 abab tag5!tag5!\n"},

    // Array.Clear and Array.Copy release the elements they clear or
    // overwrite: a local read from one of them keeps its object until the
    // local's block ends.
    {"ElementLocalsOutliveArrayClearAndCopy", R"(
class Item {
  int id;
  Item(int n) { id = n; }
  ~Item { Debug.Print("gone ${id}"); }
}
class Main {
  static void Cleared(Item[] list) {
    Item first = list[0];
    Array.Clear(list, 0, 1);
    Debug.Print("cleared ${first.id}");
  }
  static void Overwritten(Item[] list, Item[] empty) {
    Item second = list[1];
    Array.Copy(empty, 0, list, 0, 2);
    Debug.Print("overwritten ${second.id}");
  }
  static void Run() {
    Item[] list = new Item[](2);
    list[0] = new Item(1);
    list[1] = new Item(2);
    Cleared(list);
    Overwritten(list, new Item[](2));
    Debug.Print("end");
  }
}
)",
     TScriptOutcome::Output, "cleared 1\ngone 1\noverwritten 2\ngone 2\nend\n"},
    // A body made inactive, or given a new type, ends its contacts, whose
    // OnContactEnd hooks run before the setter returns: a local read from
    // a field keeps a count of its own across either setter (the field and
    // the local: 2). Waking a body runs nothing; there the local may go on
    // the field's count alone (1).
    {"FieldLocalsCountAcrossBodySettersThatEndContacts", R"(
class Item {
  int id;
  Item(int n) { id = n; }
}
class Box { Item item; }
class Main {
  static void MadeInactive(Box box, b2Body body) {
    Item held = box.item;
    body.Active = false;
    Debug.Print("inactive ${held.id} ${held.Refcount}");
  }
  static void Retyped(Box box, b2Body body) {
    Item held = box.item;
    body.Type = b2BodyType.DynamicBody;
    Debug.Print("retyped ${held.id} ${held.Refcount}");
  }
  static void Woken(Box box, b2Body body) {
    Item held = box.item;
    body.Awake = true;
    Debug.Print("woken ${held.id} ${held.Refcount}");
  }
  static void Run() {
    Box box = new Box();
    box.item = new Item(7);
    b2BodyDef def;
    b2Body body = b2World.Instance.CreateBody(def);
    MadeInactive(box, body);
    Retyped(box, body);
    Woken(box, body);
    b2World.Instance.DestroyBody(body);
  }
}
)",
     TScriptOutcome::Output, "inactive 7 2\nretyped 7 2\nwoken 7 1\n"},
    // [SECTION] Geometry
    {"NormalizedLeavesItsVector", R"(
class Main {
  static void Run() {
    vec2 v = vec2(3.0, 4.0);
    vec2 n = v.Normalized;
    Debug.Print("${n.x} ${n.y} ${v.x} ${v.y}");
    Debug.Print(v.Normalized.ToString());
    Debug.Print("${vec2(0.0, 5.0).Normalized.y}");
    vec2 z = vec2(0.0, 0.0).Normalized;
    Debug.Print("${z.x == z.x} ${z.y == z.y}");
  }
}
)",
     TScriptOutcome::Output, "0.6 0.8 3 4\n(0.6,0.8)\n1\nfalse false\n"},

    // [SECTION] Library objects
    {"RegexMapWithAFunctionLiteral", R"(
class Main {
  static void Run() {
    Regex r = new Regex("b", "");
    Debug.Print(r.Map("abcb", (Regex m) => "X"));
    string mapped = r.Map("xbyb", (Regex m) => "[" + m.GroupText(0) + "]");
    Debug.Print(mapped);
    Debug.Print("${r.Map("none", (Regex m) => "X")}");
  }
}
)",
     TScriptOutcome::Output, "aXcX\nx[b]y[b]\nnone\n"},
    {"TwoObjectResultsInOneExpression", R"(
class Main {
  static void Run() {
    Debug.Print("${Json.Deserialize("{}") == null} ${Json.Deserialize("{}") == null}");
    JsonDocument a = Json.Parse("{\"k\": \"one\"}");
    Debug.Print(Json.Parse("{\"k\": \"x\"}").GetString("k") + Json.Parse("{\"k\": \"y\"}").GetString("k"));
    Debug.Print(a.GetString("k"));
  }
}
)",
     TScriptOutcome::Output, "true true\nxy\none\n"},
    {"TwoObjectResultsInASnippet",
     R"(Debug.Print("${Json.Deserialize("{}") == null} ${Json.Deserialize("{}") == null}"); return 1;)",
     TScriptOutcome::Output, "true true\n"},
    {"EnumLookupByName", R"(
enum Level { Low, Mid, High }
class Main {
  static void Run() {
    Level m = Level["Mid"];
    Debug.Print("${m == Level.Mid} ${Level["High"] == Level.High} ${Level["Low"] == Level.Low}");
    Debug.Print(Level["Mid"].ToString() + " " + Level["Absent"].ToString() + " " + Level["mid"].ToString());
    Debug.Print("${Level.Index("High") == Level.High} ${Ease["SineInOut"] == Ease.SineInOut}");
  }
}
)",
     TScriptOutcome::Output, "true true true\n1 -1 -1\ntrue true\n"},
    {"WorldGravity", R"(
class Main {
  static void Run() {
    vec2 g = b2World.Instance.Gravity;
    Debug.Print("${g.x} ${g.y}");
    b2World.Instance.Gravity = vec2(1.0, -2.0);
    Debug.Print(b2World.Instance.Gravity.ToString());
    b2World.Instance.Gravity = g;
  }
}
)",
     TScriptOutcome::Output, "0 9.81\n(1,-2)\n"},

    // [SECTION] Syntax and checks
    {"ATernaryBeforeARange", R"(
class Main {
  static void Run() {
    for i in false ? 1 : 2 ... 4 {
      Debug.Print("${i}");
    }
  }
}
)",
     TScriptOutcome::Output, "2\n3\n4\n"},
    {"PatternVariables", R"(
class Animal { }
class Dog : Animal {
  string name = "Rex";
  void Fetch() { Debug.Print(name + " fetches"); }
}
class Main {
  static void Run() {
    Animal a = new Dog();
    if a is Dog dog { dog.Fetch(); }
    Animal b = new Animal();
    if b is Dog other { other.Fetch(); } else { Debug.Print("no dog"); }
    if a is Dog d && d.name == "Rex" { Debug.Print("Rex it is"); }
  }
}
)",
     TScriptOutcome::Output, "Rex fetches\nno dog\nRex it is\n"},
    {"ARepeatedInterface", R"(
interface I { }
class A : I, I, I { }
class Main {
  static void Run() { }
}
)",
     TScriptOutcome::Failure,
     "class already contains interface I\nclass already contains interface I\nclass already contains interface I\n"},
    {"ArraySlicesCountAsStringSlices", R"(
class Main {
  static string Joined(int[] a) {
    string s = "";
    for x in a { s += "${x},"; }
    return s;
  }
  static void Run() {
    int[] a = [0, 1, 2, 3, 4];
    Debug.Print(Joined(a[2...]) + " " + "01234"[2...]);
    Debug.Print(Joined(a[-2...-1]) + " " + "01234"[-2...-1]);
    Debug.Print(Joined(a[0...-1]) + " " + "01234"[0...-1]);
    Debug.Print(Joined(a[0..<-1]) + " " + "01234"[0..<-1]);
    Debug.Print(Joined(a[...1]) + " " + "01234"[...1]);
    Debug.Print(Joined(a[3...1]) + "|" + "01234"[3...1] + "|");
  }
}
)",
     TScriptOutcome::Output,
     "2,3,4, 234\n3,4, 34\n0,1,2,3,4, 01234\n0,1,2,3, 0123\n0,1, 01\n||\n"},
};
