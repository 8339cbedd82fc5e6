// The engine API's registration over the real game schema: what the tables
// hold after it, and snippets compiled against it.

#include "nemra/engine/EngineApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "data/hooks/ScriptHooks.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/mir/mir.h"
#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "support/LogCapture.h"

namespace {

// Each test gets a fresh registration over the real schema and then works in two ways: it looks
// into the engine's tables of classes, enums and natives, or it compiles source and checks the
// result, the method tables or the generated instructions. The tables and hooks are shared by the
// whole process, so the registration comes first and the destructor takes it down again. Most
// tests end by turning any line logged since the registration into a failure, so a warning with a
// correct result still shows.
class EngineApiTest : public testing::Test {
 protected:
  EngineApiTest() {
    RegisterEngineApi(&registry);
    // Taken right after the registration: LinesSince skips this many lines, and one test demands
    // that the number is 0.
    registrationLines = log.Lines().size();
  }
  ~EngineApiTest() override {
    // The destructor's body runs before the members are destroyed, so the runtime is released
    // while the registry and the log still exist. The null hooks then keep later tests from
    // calling into this registration.
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }

  // The lines logged at error level so far.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const std::string& line : log.Lines()) {
      if (line.find("rror") != std::string::npos || line.find("fail") != std::string::npos) errors.push_back(line);
    }
    return errors;
  }

  // The lines logged since the registration.
  std::vector<std::string> LinesSince() const {
    std::vector<std::string> lines = log.Lines();
    // The minimum keeps the end of the erased range inside the list if the log should hold fewer
    // lines than were counted.
    lines.erase(lines.begin(), lines.begin() + static_cast<ptrdiff_t>(std::min(registrationLines, lines.size())));
    return lines;
  }

  // Declared before the registry and so built first, which lets the log also catch what the
  // registry's construction and the registration write.
  TLogCapture log{LOG_INFO};
  TCorvantineGame registry;
  size_t registrationLines = 0;
};

int64_t Snippet(const std::string& source) { return static_cast<int64_t>(RunNemraSnippet(source)); }

TEST_F(EngineApiTest, SnippetsCompileAgainstTheRegisteredClasses) {
  struct TCase {
    const char* source;
    int64_t result;
  };
  // Several results pack more than one check into a number. In the copy case b[1] is 9 and the
  // cleared a[1] is 0, so 9 * 10 + 0 = 90 shows that the copy is not the same array. In the string
  // array case 3 * 10 + 2 + 0 = 32 shows that an element not assigned has length 0. Point results
  // use x * 1000 + y, so (31, 42) reads as 31042.
  const TCase cases[] = {
      {"return 1 + 2;", 3},
      {"string s = \"abc\"; return s.Len;", 3},
      {"string s = \"a fox\"; if (s.Contains(\"fox\")) { return 1; } return 0;", 1},
      {"int[] a = new int[](4); a[2] = 7; return a[2] + a.Len;", 11},
      {"object o = null; if (o == null) { return 5; } return 0;", 5},
      {"int[] a = new int[](3); int[] b = a; b = a; int s = 0; for x in b { s += x + 1; } return s;", 3},
      {"int[] a = new int[](3); a[1] = 9; int[] b = new int[](3); Array.Copy(a, 0, b, 0, 3);"
       " Array.Clear(a, 0, 3); return b[1] * 10 + a[1];",
       90},
      {"int v = 7; return Array.GetHashCode(v);", 7},
      // An int literal fits the newest overload, float's, and is passed as that float.
      {"float f = 7; return Array.GetHashCode(7) == Array.GetHashCode(f) ? 1 : 0;", 1},
      {"return Array.GetHashCode(\"a\");", -902917054},
      // The string elements start empty (the constructor without
      // arguments, not the one from a char[]).
      {"string[] a = new string[](3); a[1] = \"xy\"; return a.Len * 10 + a[1].Len + a[0].Len;", 32},
      {"wstring w = new wstring(); return w.Len;", 0},
      // An array seen as its Enumerable<T> base enumerates through its table.
      {"int[] a = new int[](3); a[0] = 1; a[1] = 2; a[2] = 3; Enumerable<int> e = a; int s = 0;"
       " for x in e { s = s * 10 + x; } return s;",
       123},
      // Struct values made in the call's own arguments, each in its own place.
      {"point a = point(1, 2) + point(30, 40); return a.x * 1000 + a.y;", 31042},
      {"point a = new point(1, 2) + new point(30, 40); return a.x * 1000 + a.y;", 31042},
      {"point a = point(1, 2); point b = a + point(30, 40) - point(1, 1); return b.x * 1000 + b.y;", 30041},
      {"if (point(5, 6) == point(5, 6)) { return 1; } return 0;", 1},
  };
  // The cases share one registration, so each snippet also runs with whatever the ones before it
  // left behind.
  for (const TCase& c : cases) EXPECT_EQ(Snippet(c.source), c.result) << c.source;
  // A snippet can return the right number and still log a complaint, so each line is reported as
  // its own failure.
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}


// The table gives the address of its entry, or null if there is none, hence the two levels of
// pointer. Keys are name numbers cut to 16 bits, and a lookup has to use the same cast.
ClassDef* SharedClass(const char* name) {
  ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(InternName(name)));
  return found ? *found : nullptr;
}

// A primitive name is looked up in two places: the shared class table must not know it, while the
// table of primitive names must give a kind that has a class of its own.
TEST_F(EngineApiTest, PrimitiveNamesNameOnlyTheClassesOfTheirKinds) {
  for (const char* name : {"string", "int", "char", "bool", "float", "double", "long", "range", "byte", "IntPtr", "any"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SharedClass(name), nullptr);
    const TTypeKind* kind = PrimitiveTypeNames().Find(static_cast<int16_t>(InternName(name)));
    ASSERT_NE(kind, nullptr);
    EXPECT_NE(PrimitiveKindClass(*kind), nullptr);
  }
  // The built-in array class is the one shared class of a primitive name.
  EXPECT_EQ(SharedClass("Array"), BuiltinArrayClass());
  // The members of string are found through the class of its kind, since looking up the name in
  // the shared table gives nothing.
  EXPECT_NE(ClassDef::FindMember(PrimitiveKindClass(kNemraKindString), static_cast<int16_t>(InternName("Contains")), nullptr),
            nullptr);
  EXPECT_EQ(SharedClass("object")->nameId, kNameObject);
  EXPECT_EQ(SharedClass("pobject")->nameId, kNamePObject);
}

TEST_F(EngineApiTest, EaseNumbersTheEasingTable) {
  EnumDef** ease = EnumTable().Find(kNameEase);
  ASSERT_NE(ease, nullptr);
  // The number of an ease is its position in this list. The checks at 0, 18 and 32 therefore catch
  // an entry inserted, removed or moved before them.
  ASSERT_EQ((*ease)->values.size(), 33u);
  EXPECT_EQ((*ease)->values[0].name, "BackIn");
  EXPECT_EQ((*ease)->values[18].name, "NoneIn");
  EXPECT_EQ((*ease)->values[32].name, "SineInOut");
  EXPECT_EQ((*ease)->values[32].value, 32);
  EXPECT_EQ(Snippet("Ease e = Ease.SineInOut; if (e == Ease.SineInOut) { return 1; } return 0;"), 1);
  EXPECT_EQ(Snippet("Ease e = Ease[\"NoneIn\"]; if (e == Ease.NoneIn) { return 1; } return 0;"), 1);
  // An unknown name gives -1 and no failure, and "-1" has two characters.
  EXPECT_EQ(Snippet("Ease e = Ease[\"NoSuchEase\"]; return e.ToString().Len;"), 2);  // "-1"
  // Called by name the enum is not passed: no value, and no wild read.
  EXPECT_EQ(Snippet("Ease e = Ease.Index(\"NoneIn\"); return e.ToString().Len;"), 2);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

// The script passes four values, while the record's function takes the storage r in front of them.
// If the storage were counted as a parameter, the values would shift by one and r.w would not be
// the third value, 30.
TEST_F(EngineApiTest, ValueConstructorsTakeTheRecordsParametersAfterTheStorage) {
  // rect's Init(r, x, y, w, h) is a constructor of four ints.
  EXPECT_EQ(Snippet("rect r = new rect(1, 2, 30, 4); return r.w;"), 30);
  EXPECT_EQ(Snippet("point p = new point(5, 6); return p.x + p.y;"), 11);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}


// The MIR instructions of a compiled function of the class.
std::vector<MIR_insn_code_t> CodesOf(ClassDef* cls, const char* function) {
  std::vector<MIR_insn_code_t> codes;
  for (const auto& member : cls->functions) {
    // A function without a MIR item has no instructions to read and is passed over. Overloads of
    // one name would have their codes joined in one list.
    if (!member || member->nameId != static_cast<int16_t>(InternName(function)) || !member->mirItem) continue;
    auto* item = static_cast<MIR_item_t>(member->mirItem);
    // MIR keeps a function's instructions in a linked list, and following it from the head gives
    // them in program order.
    for (MIR_insn_t insn = item->u.func->insns.head; insn; insn = insn->insn_link.next) codes.push_back(insn->code);
  }
  return codes;
}

bool Holds(const std::vector<MIR_insn_code_t>& codes, MIR_insn_code_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST_F(EngineApiTest, ComparisonsOfPointersBytesAndEnumsAreOneInstruction) {
  struct TCase {
    const char* type;
    MIR_insn_code_t eq;
    MIR_insn_code_t ne;
  };
  // Pointers are compared with the 64-bit MIR_EQ and MIR_NE, bytes and enums with the 32-bit forms
  // whose names end in S. A type put under the wrong width would fail here even if its results
  // were right.
  const TCase cases[] = {
      {"IntPtr", MIR_EQ, MIR_NE}, {"object", MIR_EQ, MIR_NE}, {"byte", MIR_EQS, MIR_NES}, {"Ease", MIR_EQS, MIR_NES}};
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.type);
    // Each case compiles into the same class tables, so the counter gives each class its own name,
    // from Compare1 to Compare4.
    const std::string name = "Compare" + std::to_string(++n);
    const std::string t = c.type;
    const std::vector<ClassDef*> classes = CompileNemraSource("class " + name + " { static bool E(" + t + " a, " + t +
                                                              " b) { return a == b; } static bool N(" + t + " a, " +
                                                              t + " b) { return a != b; } }");
    ASSERT_EQ(classes.size(), 1u);
    const std::vector<MIR_insn_code_t> eq = CodesOf(classes[0], "E");
    const std::vector<MIR_insn_code_t> ne = CodesOf(classes[0], "N");
    EXPECT_TRUE(Holds(eq, c.eq));
    EXPECT_TRUE(Holds(ne, c.ne));
    // Without a call in the function, the comparison cannot have gone through an operator
    // function. Finding the compare instruction alone would not rule that out.
    EXPECT_FALSE(Holds(eq, MIR_CALL));
    EXPECT_FALSE(Holds(ne, MIR_CALL));
  }
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

TEST_F(EngineApiTest, ArrayEnumeratorYieldsEachElementOnce) {
  // The loop's text is appended to a snippet that has already declared a. The count goes in front
  // of the digits: three elements 1, 2, 3 give 3 * 1000 + 123 = 3123, so a skipped or repeated
  // element changes both parts.
  const std::string walk =
      "ArrayEnumerator<int> e = new ArrayEnumerator<int>(); e.array = a; int n = 0; int s = 0;"
      " while (e.MoveNext()) { n += 1; s = s * 10 + e.Current; } return n * 1000 + s;";
  EXPECT_EQ(Snippet("int[] a = new int[](3); a[0] = 1; a[1] = 2; a[2] = 3; " + walk), 3123);
  // With no elements the first MoveNext must already be false, which leaves both the count and the
  // sum at 0.
  EXPECT_EQ(Snippet("int[] a = new int[](0); " + walk), 0);
  // Two steps bring the enumerator to the 5. After Reset one step must reach the first element
  // again, so Current is 4.
  EXPECT_EQ(Snippet("int[] a = new int[](2); a[0] = 4; a[1] = 5; ArrayEnumerator<int> e = new ArrayEnumerator<int>();"
                    " e.array = a; e.MoveNext(); e.MoveNext(); e.Reset(); e.MoveNext(); return e.Current;"),
            4);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

TEST_F(EngineApiTest, DebugBreakWithoutADebuggerOnlyLogs) {
  EXPECT_EQ(Snippet("Debug.Break(); Debug.Print(\"after\"); return 1;"), 1);
  const std::vector<std::string> lines = LinesSince();
  // Exactly two lines, in this order, show that the snippet went on after the break and that
  // nothing else was reported.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(": Debug.Break"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find(": after"), std::string::npos) << lines[1];
}

TEST_F(EngineApiTest, GetTimeCountsSecondsFromItsFirstCall) {
  EXPECT_EQ(Snippet("float t = GetTime(); if (t >= 0.0) { return 1; } return 0;"), 1);
  const float first = NemraGetTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const float later = NemraGetTime();
  // The bound is 5 ms below the sleep, which leaves room for the rounding of clock and float.
  EXPECT_GE(later - first, 0.025f);
  // The wide upper bound lets a slow machine pass, yet a result in milliseconds would be about 30
  // and fail.
  EXPECT_LT(later - first, 5.0f);
}


// Slot k of the primary method table of a compiled class.
void* SlotOf(ClassDef* cls, size_t k) { return static_cast<void**>(cls->MethodTable(0))[k]; }

// This finds the first function of that name and gives null if there is none. It looks through
// functions alone, not through interfaceFunctions, and the contact filter test depends on that
// difference.
FunctionDef* FunctionNamed(ClassDef* cls, const char* name) {
  for (const auto& function : cls->functions) {
    if (function && function->nameId == static_cast<int16_t>(InternName(name))) return function.get();
  }
  return nullptr;
}

// Overriding one hook must change one slot. The others have to hold the very addresses of the
// prototype's defaults, since an equal address is how a hook is recognised as not overridden.
TEST_F(EngineApiTest, ABehaviourOverridingOnlyUpdateKeepsTheDefaultHooks) {
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Mover : ObjectBehaviour {\n"
      "  int steps;\n"
      "  Mover(Object o, int id) : ObjectBehaviour(o, id) {}\n"
      "  override void Update(float d) { steps += 1; }\n"
      "  static Mover Make(Object o) { return new Mover(o, 3); }\n"
      "}\n");
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  ClassDef* mover = classes[0];
  // Awake, OnDestroy, FixedUpdate, Update, Render, MouseEvent, OnContact, OnContactEnd.
  for (size_t k : {1u, 2u, 3u, 5u, 6u, 7u, 8u}) EXPECT_EQ(SlotOf(mover, k), kObjectBehaviourPrototype.table[k]) << k;
  FunctionDef* update = FunctionNamed(mover, "Update");
  ASSERT_NE(update, nullptr);
  // Slot 4 is the one the loop leaves out. It must hold the compiled function's entry point,
  // because a call through the table goes straight to that address.
  EXPECT_EQ(SlotOf(mover, 4), update->entryPoint);

  // The construction copies the wrapper's engine reference and stores the id.
  void* wrapper = GetCorObjWrapper(registry.GetGameObjectRef());
  // The object is made through a static function of the class, as the test calls compiled code by
  // class and static name. The id 3 is written in Make, not passed in.
  void* made = CallStaticByName2(mover, "Make", wrapper, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(WrapperReference(made).Get(), registry.GetGameObjectRef().Get());
  // The id is read at its fixed place, byte 24 of the object. A field added in front of it would
  // move it and break this line.
  EXPECT_EQ(*reinterpret_cast<int32_t*>(static_cast<char*>(made) + 24), 3);
  // The object and the wrapper each came with a reference that belongs to the test, so both are
  // given back.
  ReleaseStrongRef(made);
  ReleaseStrongRef(wrapper);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

TEST_F(EngineApiTest, ContactFilterHasNoNativeBody) {
  ClassDef* filter = SharedClass("b2ContactFilter");
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->isInterface);
  // The function must be listed as an interface function and not among those with a body. The
  // class compiled below then has to supply the body itself.
  EXPECT_EQ(FunctionNamed(filter, "ShouldCollide"), nullptr);
  ASSERT_EQ(filter->interfaceFunctions.size(), 1u);
  EXPECT_EQ(filter->interfaceFunctions[0]->nameId, static_cast<int16_t>(InternName("ShouldCollide")));
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class Never : b2ContactFilter { bool ShouldCollide(b2Fixture a, b2Fixture b) { return false; } }");
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}


TEST(EngineApiRegistration, RecordsMayHaveUpToSevenParametersOrSixteen) {
  // The loop goes one past 16 to show that 16 is a single exception and not the start of a range:
  // 8 to 15 and 17 are refused. With the flag set, 16 is refused as well.
  for (size_t count = 0; count <= 17; ++count) {
    SCOPED_TRACE(count);
    EXPECT_EQ(IsAllowedParameterCount(count, false), count <= 7 || count == 16);
    EXPECT_EQ(IsAllowedParameterCount(count, true), count <= 7);
  }
}

// This test registers twice with its own options, so it does without the fixture and has to
// release the runtime and clear the hooks itself.
TEST(EngineApiRegistration, AnInternalErrorIsLoggedAndTheNextRegistrationStartsAfresh) {
  TLogCapture log(LOG_ERROR);
  TCorvantineGame registry;
  RegisterEngineApi(&registry, TEngineApiOptions{.checkOnly = true});
  EXPECT_FALSE(RegistrationStopped());
  // The failed lookup returns null and also marks the registration as stopped. The name of the
  // step is passed along just for the message.
  EXPECT_EQ(RequireEngineClass("NoSuchClass", "step 8"), nullptr);
  EXPECT_TRUE(RegistrationStopped());
  EXPECT_TRUE(log.Contains("engine API registration: internal error: step 8: no class NoSuchClass")) << log.Text();
  RegisterEngineApi(&registry, TEngineApiOptions{.checkOnly = true});
  // The mark from the failed lookup must not outlast the next registration, which has to clear it
  // when it starts.
  EXPECT_FALSE(RegistrationStopped());
  ReleaseNemraRuntime();
  InstallScriptHooks(nullptr);
  InstallNemraRuntimeHooks(nullptr);
}

TEST(EngineApiRegistration, CheckOnlyDeclaresAndChecks) {
  // Without a registry there are no per-table classes (their messages are
  // logged), and nothing fails.
  RegisterEngineApi(nullptr, TEngineApiOptions{.checkOnly = true});
  // The capture begins after the registration without a registry, whose messages are expected. The
  // empty log checked below therefore speaks for the second registration alone.
  TLogCapture log(LOG_ERROR);
  TCorvantineGame registry;
  RegisterEngineApi(&registry, TEngineApiOptions{.checkOnly = true});
  EXPECT_EQ(log.Text(), "");
  ClassDef* string = PrimitiveKindClass(kNemraKindString);
  ASSERT_NE(string, nullptr);
  EXPECT_TRUE(string->isDeclared);
  EXPECT_TRUE(string->isChecked);
  // The array class of object is made (step 16); "game" has the wrapper.
  EXPECT_NE(EngineClassTable().Find(static_cast<int16_t>(InternName("object[]"))), nullptr);
  const NativeFunctionEntry* game = NativeFunctionMap().Find(static_cast<int16_t>(InternName("game")));
  ASSERT_NE(game, nullptr);
  EXPECT_NE(game->address, nullptr);
  for (const char* name : {"GetTime", "rangecheck_fail", "Delay", "NextFrame"}) {
    EXPECT_NE(NativeFunctionMap().Find(static_cast<int16_t>(InternName(name))), nullptr) << name;
  }
  // The flags are compared as a whole, so Delay must carry this flag and no other.
  EXPECT_EQ(NativeFunctionMap().Find(static_cast<int16_t>(InternName("Delay")))->flags, kNativeSuspendsCaller);
  ReleaseNemraRuntime();
  InstallScriptHooks(nullptr);
  InstallNemraRuntimeHooks(nullptr);
}

TEST_F(EngineApiTest, RegistrationEndsWithNoMessage) {
  // The log captures from info level upwards, so even a harmless notice during the registration
  // fails this test.
  EXPECT_EQ(registrationLines, 0u) << log.Text();
}

TEST_F(EngineApiTest, EveryTableDispatchesAsTheClassOfItsSingularName) {
  ClassDef* game = FindEngineClass("Game");
  ASSERT_NE(game, nullptr);
  // The game has an index of its own, kGameTableIndex, and is checked apart from the numbered
  // tables in the loop.
  EXPECT_EQ(TableDispatchTable(kGameTableIndex), game->MethodTable(0));
  // The count is fixed on purpose of the check: a table added to or removed from the schema fails
  // here first, and the number has to be changed along with it.
  ASSERT_EQ(registry.GetTableCount(), 44);
  for (int i = 0; i < registry.GetTableCount(); ++i) {
    const std::string singular = registry.GetTableSingularName(i, false);
    SCOPED_TRACE(singular);
    ClassDef* cls = FindEngineClass(singular);
    ClassDef* arrayClass = FindEngineClass(singular + "[]");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(arrayClass, nullptr);
    EXPECT_NE(TableDispatchTable(i), nullptr);
    // The addresses must be equal, so objects of the table use the class's own method table and
    // not a copy. A later change of a slot is then seen by them too.
    EXPECT_EQ(TableDispatchTable(i), cls->MethodTable(0));
    EXPECT_EQ(TableArrayTable(i), arrayClass->MethodTable(0));
  }
}

TEST_F(EngineApiTest, GameIsTheWrapperTakenAtTheRegistration) {
  void* wrapper = GetCorObjWrapper(registry.GetGameObjectRef());
  const std::vector<ClassDef*> classes = CompileNemraSource(
      "class G { static Game Get(object a, object b) { return game; } }\n"
      "class Hello : GameBehaviour { Hello(Game g) : GameBehaviour(g) {}\n"
      "  static Hello Make(object a, object b) { return new Hello(game); } }\n");
  ASSERT_EQ(classes.size(), 2u) << log.Text();
  void* got = CallStaticByName2(classes[0], "Get", nullptr, nullptr);
  // The same address is required, so the script variable game gives out the one wrapper that
  // GetCorObjWrapper returns for the game object, not a new one for each use.
  EXPECT_EQ(got, wrapper);
  // The check above does not end the test when it fails, so got may be null here. Otherwise the
  // returned reference belongs to the test and has to be released.
  if (got) ReleaseStrongRef(got);
  // A GameBehaviour made from the game wrapper holds the game object.
  void* hello = CallStaticByName2(classes[1], "Make", nullptr, nullptr);
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(WrapperReference(hello).Get(), registry.GetGameObjectRef().Get());
  ReleaseStrongRef(hello);
  ReleaseStrongRef(wrapper);
  for (const std::string& line : LinesSince()) ADD_FAILURE() << line;
}

}  // namespace
