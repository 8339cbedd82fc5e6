// Reference counts in generated code: what a stored, returned or chosen
// reference counts, weak references that read null once the object is gone
// and give the memory back when they go, releases on every path out of a
// block (break and continue included) and of loop conditions each time
// they run, and strong counts past 65,536. Every script ends with no live
// object.

#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "nemra/ast/ScriptMemory.h"

using namespace trees;

namespace {

// Builds small script classes as syntax trees, compiles them, runs the methods and checks
// reference counts both in the printed output and by reading the objects' count words from C++.
// The destructor of `item` prints "bye", so the place of that word in the output shows when an
// object died. A test first adds its methods and statics, then calls Build, which compiles the
// classes and runs the static constructor, and ends with Finish, which drops the statics and
// expects no live object. This pointer lets the native print callback, which has no fixture at
// hand, reach the allocator.
TCountingScriptAllocator* g_allocator = nullptr;
extern "C" void PrintLive() { StandInPrintInt(static_cast<int32_t>(g_allocator ? g_allocator->Live() : -1)); }

// Strong and weak counts share one 64-bit word: the strong count is the masked part, and weak
// references are counted above it in steps of kWeakRefUnit.
uint64_t StrongCount(const void* object) { return CountWordOf(object) & kStrongRefMask; }
extern "C" void PrintStrong(const void* object) { StandInPrintLong(static_cast<int64_t>(StrongCount(object))); }
uint64_t WeakCount(const void* object) { return CountWordOf(object) / kWeakRefUnit; }

class GeneratedCounts : public TGeneratorTest {
 protected:
  void SetUp() override {
    g_allocator = &allocator;
    printLive = builder.Native("PrintLive", reinterpret_cast<void*>(&PrintLive), Void(), {});
    printStrong = builder.Native("PrintStrong", reinterpret_cast<void*>(&PrintStrong), Void(), {ObjectType()});
    item = builder.NewClass("Item");
    label = builder.AddField(item, "label", Str());
    holder = builder.NewClass("Holder");
    child = builder.AddField(holder, "child", Of(item));
    weakChild = builder.AddField(holder, "weakChild", Of(item), kVariableWeak);
    cls = builder.NewClass("Counts");
    // Statics outlive a method's run, so objects stored in them can be examined from C++
    // afterwards, until the static destructor releases them.
    kept = builder.AddStatic(cls, "kept", Of(item));
    home = builder.AddStatic(cls, "home", Of(holder));
  }
  // The allocator belongs to the fixture object, so the global must not keep pointing to it after
  // the test.
  void TearDown() override { g_allocator = nullptr; }

  // Seals the classes, runs Counts' static constructor.
  void Build() {
    builder.Seal(item);
    // The body has to be in place before Compile generates the destructor.
    item->destructor->body = Seq(PrintOf(S("bye")));
    ASSERT_TRUE(Compile({item, holder, cls}));
    ASSERT_TRUE(Run(cls->staticConstructor.get()));
  }
  // Returns a borrowed pointer: the count is not raised, so the checks see only the script's own
  // references.
  void* Static(VariableDef* variable) { return LoadAt<void*>(variable->staticAddress, 0); }
  // The static destructor; then nothing is left.
  void Finish() {
    ASSERT_TRUE(Run(cls->staticDestructor.get()));
    EXPECT_EQ(allocator.Live(), 0) << "every object is gone";
  }
  TNode Live() { return CallNative(printLive); }

  FunctionDef* printLive = nullptr;
  FunctionDef* printStrong = nullptr;
  ClassDef* item = nullptr;
  VariableDef* label = nullptr;
  ClassDef* holder = nullptr;
  VariableDef* child = nullptr;
  VariableDef* weakChild = nullptr;
  ClassDef* cls = nullptr;
  VariableDef* kept = nullptr;
  VariableDef* home = nullptr;
};

TEST_F(GeneratedCounts, StoredFieldsCountOnceAndAssigningTheirOwnValueKeepsThem) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  // Assigning the field its own value must count the new reference before dropping the old one.
  // Otherwise the count would pass through 0 and "bye" would appear before "kept".
  run->body = Seq(Assign(StaticRef(home), New(holder)), Assign(FieldRef(StaticOf(home), child), New(item)),
                  Assign(FieldRef(StaticOf(home), child), FieldOf(StaticOf(home), child)), PrintOf(S("kept")));
  Build();
  EXPECT_EQ(RunOutput(run), "kept\n");
  void* holderObject = Static(home);
  ASSERT_NE(holderObject, nullptr);
  EXPECT_EQ(StrongCount(holderObject), 1u);
  void* childObject = LoadAt<void*>(holderObject, child->staticOffset);
  ASSERT_NE(childObject, nullptr);
  EXPECT_EQ(StrongCount(childObject), 1u) << "a fresh object stored in a field has count 1";
  Finish();
  EXPECT_EQ(TakeOutput(), "bye\n") << "the holder's destructor released its field";
}

TEST_F(GeneratedCounts, AWeakLocalGivenANewObjectReadsNull) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto weak = Var("w", Of(item), New(item), kVariableWeak);
  // The raw pointer is taken before the node is moved into the body. Moving the owner does not
  // move the node, so later uses can still refer to it.
  VarDefNode* pw = weak.get();
  run->body = Seq(N(std::move(weak)), PrintOf(RefEq(Use(pw), Null())), Live());
  Build();
  // No strong reference outlives the statement, so the destructor runs before the first print.
  // Live still reports 1 because the weak local holds the memory, and leaving the method gives
  // that back.
  EXPECT_EQ(RunOutput(run), "bye\ntrue\n1\n") << "destroyed at once; its memory stays for the weak local";
  Finish();
}

TEST_F(GeneratedCounts, AWeakReadAfterTheLastStrongReleaseIsNullAndTheMemoryGoesWithIt) {
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto strong = Var("strong", Of(item), New(item));
  VarDefNode* ps = strong.get();
  auto weak = Var("w", Of(item), Use(ps), kVariableWeak);
  VarDefNode* pw = weak.get();
  // Reads the label through the weak reference while the object lives. If that read left a strong
  // reference behind, "bye" would not come at the assignment of null below.
  auto inner = Seq(Assign(FieldRef(Use(ps), label), S("alive")), PrintOf(FieldOf(Use(pw), label)));
  run->body = Seq(N(std::move(strong)), N(std::move(weak)), N(std::move(inner)), PrintOf(RefEq(Use(pw), Null())),
                  Assign(UseRef(ps), Null()), PrintOf(RefEq(Use(pw), Null())), Live());
  Build();
  EXPECT_EQ(RunOutput(run), "alive\nfalse\nbye\ntrue\n1\n");
  EXPECT_EQ(allocator.Live(), 0) << "the weak local's release freed the memory";
  Finish();
}

TEST_F(GeneratedCounts, ArrayLiteralsReturnsAndChoicesOwnOneReference) {
  const TypeDesc items = builder.ArrayOf(Of(item));
  VariableDef* list = builder.AddStatic(cls, "list", items);
  FunctionDef* fill = builder.AddMethod(cls, "Fill", {}, Void(), TMethod::Static);
  TNodes elements;
  elements.push_back(New(item));
  elements.push_back(New(item));
  elements.push_back(StaticOf(kept));
  // `kept` is assigned after the element nodes are built but before the literal runs, so the third
  // element is the new object and not null.
  fill->body = Seq(Assign(StaticRef(kept), New(item)), Assign(StaticRef(list), ArrayLit(items, std::move(elements))));
  // return of a local, ?: and ?? on both of their paths.
  FunctionDef* make = builder.AddMethod(cls, "Make", {}, Of(item), TMethod::Static);
  auto local = Var("local", Of(item), New(item));
  VarDefNode* pl = local.get();
  make->body = Seq(N(std::move(local)), Return(Use(pl)));
  FunctionDef* pick = builder.AddMethod(cls, "Pick", {{"fresh", Bool()}}, Of(item), TMethod::Static);
  pick->body = Seq(Return(Ternary(Arg(pick, 0), New(item), StaticOf(kept))));
  FunctionDef* either = builder.AddMethod(cls, "Either", {{"maybe", Of(item)}}, Of(item), TMethod::Static);
  either->body = Seq(Return(Opt(Arg(either, 0), New(item))));
  Build();
  ASSERT_TRUE(Run(fill));
  void* array = Static(list);
  ASSERT_NE(array, nullptr);
  void* keptObject = Static(kept);
  // Elements start at offset 24 and lie 8 bytes apart, so the third one, the kept object, is at
  // 40.
  EXPECT_EQ(StrongCount(LoadAt<void*>(array, 24)), 1u);
  EXPECT_EQ(StrongCount(LoadAt<void*>(array, 32)), 1u);
  EXPECT_EQ(LoadAt<void*>(array, 40), keptObject);
  // One reference from the static and one from the array.
  EXPECT_EQ(StrongCount(keptObject), 2u);

  struct TCase {
    const char* what;
    std::function<void*()> call;
    // Includes the reference handed to the caller: a fresh object has 1, and the kept object has
    // 3, from the static, the array and the return.
    uint64_t count;
  } const cases[] = {
      {"a local returned", [&] { return reinterpret_cast<void* (*)()>(make->entryPoint)(); }, 1},
      {"?: of a new object", [&] { return reinterpret_cast<void* (*)(uint8_t)>(pick->entryPoint)(1); }, 1},
      {"?: of a kept one", [&] { return reinterpret_cast<void* (*)(uint8_t)>(pick->entryPoint)(0); }, 3},
      {"?? of a null value", [&] { return reinterpret_cast<void* (*)(void*)>(either->entryPoint)(nullptr); }, 1},
      {"?? of a kept one", [&] { return reinterpret_cast<void* (*)(void*)>(either->entryPoint)(keptObject); }, 3},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    void* returned = nullptr;
    ASSERT_TRUE(RunGuarded([&] { returned = test.call(); }));
    ASSERT_NE(returned, nullptr);
    EXPECT_EQ(StrongCount(returned), test.count);
    // The caller owns what was returned. Without this release the second case using the kept
    // object would find 4 instead of 3, and Finish would find live objects.
    ReleaseStrongRef(returned);
  }
  // Discards the "bye" lines of the fresh objects released above.
  TakeOutput();
  Finish();
}

TEST_F(GeneratedCounts, BreakContinueAndConditionsReleaseWhatTheyOwn) {
  FunctionDef* make = builder.AddMethod(cls, "Make", {}, Of(item), TMethod::Static);
  make->body = Seq(Return(New(item)));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  // while (Make() != null && n < 3): each condition's object goes at once.
  auto n = Var("n", Int(), I(0));
  VarDefNode* pn = n.get();
  auto loop = While(Op("And", RefNeq(CallStatic(make), Null()), Op("Le", Use(pn), I(3))));
  WhileNode* pl = loop.get();
  auto inLoop = Var("inLoop", Of(item), New(item));
  // The first pass raises n to 1 and continues, the second raises it to 2 and breaks. Both jumps
  // leave the block early and must still release inLoop.
  loop->body = Seq(N(std::move(inLoop)), Op("Inc", UseRef(pn)), If(Op("Eq", Use(pn), I(1)), Seq(Continue(pl))),
                   If(Op("Eq", Use(pn), I(2)), Seq(Break(pl))));
  // for-in with a local of its body left by break.
  auto each = ForIn("i", RangeOf(I(1), I(5)));
  ForeachNode* pe = each.get();
  auto inEach = Var("inEach", Of(item), New(item));
  each->body = Seq(N(std::move(inEach)), If(Op("Eq", Loop(pe), I(2)), Seq(Break(pe))));
  // while (Tick(Make()) < 3): a comparison that jumps itself.
  VariableDef* ticks = builder.AddStatic(cls, "ticks", Int());
  FunctionDef* tick = builder.AddMethod(cls, "Tick", {{"item", Of(item)}}, Int(), TMethod::Static);
  tick->body = Seq(Op("Inc", StaticRef(ticks)), Return(StaticOf(ticks)));
  TNodes made;
  made.push_back(CallStatic(make));
  // "Le" compares strictly: ticks of 1 and 2 enter the body, and 3 ends the loop.
  auto ticking = While(Op("Le", CallStatic(tick, std::move(made)), I(3)));
  ticking->body = Seq(PrintOf(S("tick")));
  run->body = Seq(N(std::move(n)), N(std::move(loop)), Live(), N(std::move(each)), Live(), N(std::move(ticking)),
                  Live());
  Build();
  // The while loop gives four "bye", two from conditions and two from inLoop, and then 0 live. The
  // for-in gives one for each of i = 1 and i = 2. The last loop evaluates its condition three
  // times, so a final "bye" follows the second "tick".
  EXPECT_EQ(RunOutput(run), "bye\nbye\nbye\nbye\n0\nbye\nbye\n0\nbye\ntick\nbye\ntick\nbye\n0\n");
  Finish();
}

TEST_F(GeneratedCounts, StrongCountsPast65536DoNotReachTheWeakPart) {
  const TypeDesc items = builder.ArrayOf(Of(item));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto many = Var("many", items, NewArray(items, I(70000)));
  VarDefNode* pm = many.get();
  // The exclusive range runs from 0 to 69,999, one pass for each element.
  auto loop = ForIn("i", RangeOf(I(0), I(70000), kRangeExclusiveUp));
  ForeachNode* pl = loop.get();
  // A store through the element's own slot: the inline increment.
  auto store = std::make_unique<AssignNode>(ElemRef(Use(pm), Loop(pl)), StaticOf(kept), TokenRangeNone());
  loop->body = Seq(N(std::move(store)));
  TNodes counted;
  counted.push_back(StaticOf(kept));
  run->body = Seq(Assign(StaticRef(kept), New(item)), N(std::move(many)), N(std::move(loop)),
                  CallNative(printStrong, std::move(counted)));
  Build();
  // 70,000 elements and the static make 70,001; passing the object to the print function adds no
  // count.
  EXPECT_EQ(RunOutput(run), "70001\n");
  void* keptObject = Static(kept);
  EXPECT_EQ(StrongCount(keptObject), 1u) << "the array gave its 70,000 references back";
  // A carry out of the strong part would show up here as a weak reference that nobody took.
  EXPECT_EQ(WeakCount(keptObject), 0u);
  Finish();
  EXPECT_EQ(TakeOutput(), "bye\n");
}

}  // namespace
