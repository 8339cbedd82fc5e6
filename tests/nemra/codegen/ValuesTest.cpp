// Values in generated code: structs built in frame slots, copied through
// their Clone and released with their fields; strings plain, interpolated
// and wide; arrays of strings; boxes of every payload kind and the is-tests
// that unbox them into pattern variables; dynamic casts; the for-in loops
// over enumerators, indexable objects and arrays.

#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "nemra/codegen/CodegenNatives.h"

using namespace trees;

namespace {

// Each test builds script classes as trees, gives run a body, compiles every class the script uses
// and compares the text that run prints. Most then expect no live allocation, so a missed release
// fails a test even when its output is right.
class GeneratedValues : public TGeneratorTest {
 protected:
  void SetUp() override {
    api.wstring->boxDestroy = reinterpret_cast<void*>(&WStringCleanUpValue);
    api.wstring->boxCopy = reinterpret_cast<void*>(&WStringCloneValue);
    // Registers a native that takes one wide string and returns nothing, so that script code can
    // print wide text. It has to exist before a test builds a call to it through PrintWide.
    printWide = builder.Native("PrintWide", reinterpret_cast<void*>(&StandInPrintWide), Void(),
                               {SharedTypes().wstringType});
    cls = builder.NewClass("Values");
    run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  }
  // Moves a single node into a list, as an initializer list would have to copy it. Longer lists
  // are pushed together by hand in the tests.
  static TNodes List(TNode a) {
    TNodes list;
    list.push_back(std::move(a));
    return list;
  }
  TNode PrintWide(TNode value) { return CallNative(printWide, List(std::move(value))); }
  // Lists the imported functions that a compiled function calls directly, in code order and with
  // repeats. In a MIR call the first operand is the prototype and the second the callee, hence
  // ops[1]; calls through a register are passed over. It reads mirItem, so the function must have
  // been compiled.
  std::vector<std::string> Imports(FunctionDef* function) {
    std::vector<std::string> names;
    for (MIR_insn_t insn = static_cast<MIR_item_t>(function->mirItem)->u.func->insns.head; insn;
         insn = insn->insn_link.next) {
      // The order of the checks matters: operands are a union, so u.ref may be read only once the
      // mode says it is a reference, and u.import_id only for an import item.
      if (insn->code == MIR_CALL && insn->ops[1].mode == MIR_OP_REF &&
          insn->ops[1].u.ref->item_type == MIR_import_item) {
        names.push_back(insn->ops[1].u.ref->u.import_id);
      }
    }
    return names;
  }

  FunctionDef* printWide = nullptr;
  ClassDef* cls = nullptr;
  // The static entry method without parameters; each test sets its body before Compile.
  FunctionDef* run = nullptr;
};

TEST_F(GeneratedValues, StructsAreBuiltCopiedAndReleasedWithTheirFields) {
  ClassDef* part = builder.NewClass("Part");
  ClassDef* named = builder.NewStruct("Named");
  VariableDef* name = builder.AddField(named, "name", Str());
  VariableDef* number = builder.AddField(named, "number", Int());
  VariableDef* owner = builder.AddField(named, "owner", Of(part));
  builder.AddStructCopy(named);
  FunctionDef* make = builder.AddConstructor(named, {{"text", Str()}, {"n", Int()}});
  // Argument 0 is the struct under construction, so the script's own parameters text and n are
  // arguments 1 and 2.
  make->body = Seq(Assign(FieldRef(Arg(make, 0), name), Arg(make, 1)), Assign(FieldRef(Arg(make, 0), number), Arg(make, 2)),
                   Assign(FieldRef(Arg(make, 0), owner), New(part)));
  TNodes arguments;
  arguments.push_back(S("a name that is not inline"));
  arguments.push_back(I(3));
  auto first = Var("first", Of(named), New(named, std::move(arguments)));
  // Taken before first is moved into the body. Moving a node's owner leaves the node at its
  // address, so the Use nodes built from this pointer stay valid. The other tests take their raw
  // pointers in the same way.
  VarDefNode* pf = first.get();
  auto second = Var("second", Of(named), Use(pf));
  VarDefNode* ps = second.get();
  // The second struct is copied before the first one changes, so it must still print the old name
  // and 3 while the first prints "changed". The owner is an object reference, so both structs hold
  // the same part and the comparison prints true.
  run->body = Seq(N(std::move(first)), N(std::move(second)), Assign(FieldRef(Use(pf), number), I(4)),
                  Assign(FieldRef(Use(pf), name), S("changed")), PrintOf(FieldOf(Use(ps), name)),
                  PrintOf(FieldOf(Use(ps), number)), PrintOf(FieldOf(Use(pf), name)),
                  PrintOf(RefEq(FieldOf(Use(pf), owner), FieldOf(Use(ps), owner))));
  builder.Seal(part);
  // Makes the release visible in the output: "part gone" must come exactly once, after the last of
  // the two structs has let go. A missing release would print nothing, and an early one would put
  // the line before the others.
  part->destructor->body = Seq(PrintOf(S("part gone")));
  ASSERT_TRUE(Compile({part, named, cls}));
  EXPECT_EQ(RunOutput(run), "a name that is not inline\n3\nchanged\ntrue\npart gone\n")
      << "the copy shares the part, released once by each struct";
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedValues, StringsPlainInterpolatedAndWide) {
  auto text = Var("text", Str(), S("middle"));
  VarDefNode* pt = text.get();
  auto empty = Var("empty", Str(), S(""));
  VarDefNode* pe = empty.get();
  TNodes parts;
  parts.push_back(Use(pt));
  parts.push_back(S(" and "));
  parts.push_back(Use(pe));
  parts.push_back(S("end"));
  TNodes wideParts;
  wideParts.push_back(S(" €", true));
  auto wide = Interpolated("größer", std::move(wideParts));
  // Interpolated hands back a general node, so the flag is reached through a cast. It has to be
  // set before the node is moved into the body.
  static_cast<StringNode*>(wide.get())->isWide = 1;
  run->body = Seq(N(std::move(text)), N(std::move(empty)), PrintOf(Interpolated("start ", std::move(parts))),
                  PrintOf(Use(pe)), PrintWide(std::move(wide)), PrintWide(S("", true)));
  ASSERT_TRUE(Compile({cls}));
  // The first line joins "start ", "middle", " and " and "end". The wide line holds characters
  // outside ASCII, which would come out wrong if the text were widened byte by byte.
  EXPECT_EQ(RunOutput(run), "start middle and end\n\ngrößer €\n\n");
  // The output cannot show which runtime functions built the strings, so the calls in the compiled
  // code are looked up too. Only their presence is tested, not their order or number.
  const std::vector<std::string> imports = Imports(run);
  EXPECT_NE(std::find(imports.begin(), imports.end(), "string::Init"), imports.end()) << "the empty literal";
  EXPECT_NE(std::find(imports.begin(), imports.end(), "wstring::InitChar"), imports.end());
  EXPECT_NE(std::find(imports.begin(), imports.end(), "wstring::AddAssignChar"), imports.end());
  EXPECT_NE(std::find(imports.begin(), imports.end(), "string::AddAssign"), imports.end());
}

TEST_F(GeneratedValues, ArraysOfStringsAreBuiltAndReleasedElementByElement) {
  const TypeDesc strings = builder.ArrayOf(Str());
  // Of the three elements only the one at index 1 is assigned. The one at 0 is read and the one at
  // 2 is never touched, yet the array must be released whole.
  auto words = Var("words", strings, NewArray(strings, I(3)));
  VarDefNode* pw = words.get();
  TNodes elements;
  elements.push_back(S("first literal element"));
  elements.push_back(S("second"));
  auto literal = Var("literal", strings, ArrayLit(strings, std::move(elements)));
  VarDefNode* pl = literal.get();
  auto loop = ForIn("w", Use(pl));
  ForeachNode* each = loop.get();
  // The body is set after the loop is made, because Loop needs the pointer to the loop whose
  // variable it reads.
  loop->body = Seq(PrintOf(Loop(each)));
  run->body = Seq(N(std::move(words)), Assign(ElemRef(Use(pw), I(1)), S("a long enough element text")),
                  PrintOf(Elem(Use(pw), I(0))), PrintOf(Elem(Use(pw), I(1))), N(std::move(literal)),
                  N(std::move(loop)), PrintOf(LenOf(Use(pl))));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(RunOutput(run), "\na long enough element text\nfirst literal element\nsecond\n2\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedValues, BoxesHoldEveryPayloadKindAndUnboxBack) {
  ClassDef* holder = builder.NewClass("Holder");
  VariableDef* small = builder.AddField(holder, "small", Byte());
  auto object = Var("object", Of(holder), New(holder));
  VarDefNode* po = object.get();
  auto text = Var("text", ObjectType(), Box(S("boxed text that is long")));
  VarDefNode* pt = text.get();
  auto boxedByte = Var("boxedByte", ObjectType(), Box(FieldOf(Use(po), small)));
  VarDefNode* pb = boxedByte.get();
  // The first six values are boxed and unboxed within one expression, so their boxes are
  // temporaries; the byte and the text are unboxed from variables. The char prints as its code,
  // 120 for 'x', and the long is 2 to the power of 40, which does not fit in 32 bits.
  run->body = Seq(PrintOf(Unbox(Box(I(-5)), Int())), PrintOf(Unbox(Box(B(true)), Bool())),
                  PrintOf(Unbox(Box(Ch('x')), Char())), PrintOf(Unbox(Box(D(2.25)), Double())),
                  PrintOf(Unbox(Box(L(int64_t{1} << 40)), Long())), PrintOf(Unbox(Box(F(0.5f)), Float())),
                  N(std::move(object)), Assign(FieldRef(Use(po), small), I(100)), N(std::move(boxedByte)),
                  PrintOf(Unbox(Use(pb), Byte())),
                  N(std::move(text)), PrintOf(Unbox(Use(pt), Str())));
  ASSERT_TRUE(Compile({holder, cls}));
  EXPECT_EQ(RunOutput(run), "-5\ntrue\n120\n2.25\n1099511627776\n0.5\n100\nboxed text that is long\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedValues, IsTestsUnboxIntoTheirPatternVariables) {
  FunctionDef* test = builder.AddMethod(cls, "Test", {{"value", ObjectType()}}, Void(), TMethod::Static);
  auto isInt = IsBoxOf(Arg(test, 0), Int(), "n");
  IsNode* pn = isInt.get();
  auto isText = IsBoxOf(Arg(test, 0), Str(), "s");
  IsNode* ps = isText.get();
  // Three separate tests and no else, so a value that matched two types would print an extra line.
  // The third names no pattern variable and only tests.
  test->body = Seq(If(N(std::move(isInt)), Seq(PrintOf(Op("Add", UsePattern(pn), I(1))))),
                   If(N(std::move(isText)), Seq(PrintOf(UsePattern(ps)))),
                   If(N(IsBoxOf(Arg(test, 0), Double())), Seq(PrintOf(S("a double")))));
  auto boxedInt = Var("boxedInt", ObjectType(), Box(I(41)));
  VarDefNode* pi = boxedInt.get();
  auto boxedText = Var("boxedText", ObjectType(), Box(S("text in a box")));
  VarDefNode* pt = boxedText.get();
  // The four calls pass 41, which prints 42 after the addition, then the text, a double and null.
  // Null matches none of the tests and prints nothing, hence three lines for four calls.
  run->body = Seq(N(std::move(boxedInt)), N(std::move(boxedText)), CallStatic(test, List(Use(pi))),
                  CallStatic(test, List(Use(pt))), CallStatic(test, List(Box(D(1.0)))), CallStatic(test, List(Null())));
  ASSERT_TRUE(Compile({cls}));
  EXPECT_EQ(RunOutput(run), "42\ntext in a box\na double\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedValues, DynamicCastsFindTheTargetOrNull) {
  ClassDef* base = builder.NewClass("Base");
  ClassDef* derived = builder.NewClass("Derived", base);
  // The field's initialiser gives 99 to each new object, so no constructor is needed.
  VariableDef* extra = builder.AddField(derived, "extra", Int(), kVariablePlain, I(99));
  ClassDef* other = builder.NewClass("Other", base);
  FunctionDef* test = builder.AddMethod(cls, "Test", {{"value", Of(base)}}, Void(), TMethod::Static);
  auto isDerived = IsA(Arg(test, 0), Of(derived), "d");
  IsNode* pd = isDerived.get();
  auto cast = Var("cast", Of(derived), CastTo(Arg(test, 0), Of(derived)));
  VarDefNode* pc = cast.get();
  // Each call prints two lines, one for the is-test and one telling whether the cast gave null.
  // Derived prints 99 and false; Other, which shares only the base class, prints no and true, and
  // null does the same.
  test->body = Seq(If(N(std::move(isDerived)), Seq(PrintOf(FieldOf(UsePattern(pd), extra))), N(Seq(PrintOf(S("no"))))),
                   N(std::move(cast)), PrintOf(RefEq(Use(pc), Null())));
  run->body = Seq(CallStatic(test, List(New(derived))), CallStatic(test, List(New(other))),
                  CallStatic(test, List(Null())));
  ASSERT_TRUE(Compile({base, derived, other, cls}));
  EXPECT_EQ(RunOutput(run), "99\nfalse\nno\ntrue\nno\ntrue\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedValues, ForInOverEnumeratorsAndIndexableObjects) {
  // An enumerable of the numbers below a limit, whose Current is a new
  // object each time.
  ClassDef* item = builder.NewClass("Item");
  VariableDef* value = builder.AddField(item, "value", Int());
  ClassDef* enumerator = builder.NewClass("Below");
  VariableDef* at = builder.AddField(enumerator, "at", Int(), kVariablePlain, I(-1));
  VariableDef* limit = builder.AddField(enumerator, "limit", Int());
  FunctionDef* moveNext = builder.AddMethod(enumerator, "MoveNext", {}, Bool());
  // Steps first and compares afterwards, so at has to start at -1 for the first item to be 0. The
  // limit itself is included: with 3 the loop sees 0, 1, 2 and 3 and stops when at reaches 4.
  moveNext->body = Seq(Op("Inc", FieldRef(Arg(moveNext, 0), at)),
                       Return(Op("Leq", FieldOf(Arg(moveNext, 0), at), FieldOf(Arg(moveNext, 0), limit))));
  FunctionDef* currentGet = builder.AddMethod(enumerator, "Current_get", {}, Of(item));
  auto made = Var("made", Of(item), New(item));
  VarDefNode* pm = made.get();
  // Every read of Current makes a new Item, so the loop has to release one object per round.
  currentGet->body = Seq(N(std::move(made)), Assign(FieldRef(Use(pm), value), FieldOf(Arg(currentGet, 0), at)),
                         Return(Use(pm)));
  FieldDef* current = builder.AddProperty(enumerator, "Current", Of(item), currentGet, nullptr);
  ClassDef* numbers = builder.NewClass("Numbers");
  FunctionDef* getEnumerator = builder.AddMethod(numbers, "GetEnumerator", {}, Of(enumerator));
  auto made2 = Var("e", Of(enumerator), New(enumerator));
  VarDefNode* pe = made2.get();
  // The limit has no initialiser and there is no constructor to pass it to, so it is set on the
  // new enumerator before that is returned.
  getEnumerator->body =
      Seq(N(std::move(made2)), Assign(FieldRef(Use(pe), limit), I(3)), Return(Use(pe)));
  // An indexable list: Len() and Index(i) = i * i.
  ClassDef* squares = builder.NewClass("Squares");
  FunctionDef* len = builder.AddMethod(squares, "Len", {}, Int());
  len->body = Seq(Return(I(4)));
  FunctionDef* index = builder.AddMethod(squares, "Index", {{"i", Int()}}, Int());
  index->body = Seq(Return(Op("Mul", Arg(index, 1), Arg(index, 1))));

  auto overEnumerator = ForIn("n", New(numbers));
  // The test links the loop to its members by hand. This loop gets the enumerator's three, the one
  // over Squares gets lenMember and indexMember, and the array loop in the test above sets none of
  // them.
  overEnumerator->elementType = Of(item);
  overEnumerator->getEnumerator = getEnumerator;
  overEnumerator->moveNext = moveNext;
  overEnumerator->current = current;
  ForeachNode* first = overEnumerator.get();
  overEnumerator->body = Seq(PrintOf(FieldOf(Loop(first), value)));
  auto overIndexes = ForIn("s", New(squares));
  overIndexes->elementType = Int();
  overIndexes->lenMember = len;
  overIndexes->indexMember = index;
  ForeachNode* second = overIndexes.get();
  // The squares are 0, 1, 4 and 9, and 4 is skipped. The continue must still move on to the next
  // index, or the loop would stay at index 2 and never reach 9.
  overIndexes->body = Seq(If(Op("Eq", Loop(second), I(4)), Seq(Continue(second))), PrintOf(Loop(second)));
  run->body = Seq(N(std::move(overEnumerator)), N(std::move(overIndexes)));
  ASSERT_TRUE(Compile({item, enumerator, numbers, squares, cls}));
  EXPECT_EQ(RunOutput(run), "0\n1\n2\n3\n0\n1\n9\n");
  EXPECT_EQ(allocator.Live(), 0) << "each Current, the enumerator and the collections released";
}

}  // namespace
