// The analysis context (scopes, definitions, bindings, reporting) and the
// flow, call, conversion and reference rules on it.

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

// Drives the analysis context directly with hand-built nodes and types, without parsing a script,
// and compares the messages it collects and the state it leaves. A test sets up scopes, the node
// stack or classes, calls the rule under test, then reads Messages() or the diagnostics list. That
// list is shared by the calls of a test and drops a message already reported at the same place, so
// it is cleared wherever an earlier report could hide a later one. Scopes and expected types must
// be taken off again, which StacksEmpty() confirms at the end of the tests that push them.
class Context : public NemraTest {
 protected:
  // A resolved copy of a type.
  TypeDesc Bound(TypeDesc type) {
    type.Resolve(context, nullptr);
    return type;
  }
  bool Converts(const TypeDesc& expected, const TypeDesc& actual) {
    // The node only supplies the place of the report. Since it is the same for each call, two
    // conversions failing with the same text leave one diagnostic unless the list is cleared in
    // between.
    return context.CheckConversion(&expected, &actual, &at, false);
  }
  IntNode at{0, TokenRange{3, 4}};
};

}  // namespace

// Walks one stack of scopes from a function's outer scope to a nested scope and a closure's, then
// back out. The order matters: later lookups rely on the definitions made before, and the
// diagnostics add up without being cleared.
TEST_F(Context, DefinitionsAndParametersInScopes) {
  context.PushScope(true);
  bpParam first(Name("x"), TypeDesc(kNemraKindInt), TokenRange{1, 1});
  bpParam second(Name("x"), TypeDesc(kNemraKindString), TokenRange{5, 5});
  context.DefineParameter(&first, &first.type, 0, Name("x"));
  context.DefineParameter(&second, &second.type, 1, Name("x"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"x already defined"});
  // Token 5 belongs to the second parameter, so the error is placed on the redefinition and not on
  // the first definition.
  EXPECT_EQ(context.diagnostics[0].firstToken, 5);
  ParameterEntry* entry = context.FindParameter(Name("x"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->index, 0);  // the first keeps its place
  // The entry points at the parameter's own type instead of a copy, so the parameter has to
  // outlive the scope that names it.
  EXPECT_EQ(entry->type, &first.type);

  // A local of a parameter's name is no error, and the name stays the parameter.
  VarDefNode local(std::make_unique<TypeDesc>(kNemraKindBool), Name("x"), nullptr, TokenRange{7, 7}, kVariablePlain);
  context.DefineVariable(&local, Name("x"));
  EXPECT_EQ(context.diagnostics.size(), 1u);
  EXPECT_EQ(context.FindInScopes(Name("x")).parameter, entry);

  // A local defined twice; the same node again changes nothing.
  VarDefNode y(nullptr, Name("y"), nullptr, TokenRange{8, 8}, kVariablePlain);
  VarDefNode otherY(nullptr, Name("y"), nullptr, TokenRange{9, 9}, kVariablePlain);
  context.DefineVariable(&y, Name("y"));
  context.DefineVariable(&y, Name("y"));
  // Only this call reports: repeating &y is accepted because it is the same node, while otherY is
  // a different node with the same name. The lookup below still gives the first one.
  context.DefineVariable(&otherY, Name("y"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"x already defined", "y already defined"}));
  EXPECT_EQ(context.FindInScopes(Name("y")).variable, &y);

  // An inner scope hides the outer name; BindName keeps what is there.
  context.PushScope(false);
  VarDefNode innerY(nullptr, Name("y"), nullptr, TokenRange{10, 10}, kVariablePlain);
  context.DefineVariable(&innerY, Name("y"));
  EXPECT_EQ(context.FindInScopes(Name("y")).variable, &innerY);
  TypeDesc loopType(kNemraKindChar);
  ForeachNode loop;
  context.BindName(&loopType, &loop, Name("c"));
  // Binding a taken name is silent, unlike DefineVariable. The owner stays the loop and the type
  // stays char, and the count of diagnostics below is still 2.
  context.BindName(&first.type, nullptr, Name("c"));
  ASSERT_TRUE(context.FindParameter(Name("c")));
  EXPECT_EQ(context.FindParameter(Name("c"))->owner, &loop);
  EXPECT_EQ(context.FindParameter(Name("c"))->type, &loopType);
  EXPECT_EQ(context.diagnostics.size(), 2u);

  // A boundary stops the lookup: a closure does not see the function's names.
  context.PushScope(true);
  EXPECT_EQ(context.FindInScopes(Name("y")).variable, nullptr);
  EXPECT_EQ(context.FindParameter(Name("x")), nullptr);
  context.PopScope();
  // Two pops: the first removes the closure's boundary scope, the second the inner scope with
  // innerY and c, so that y means the function's variable again.
  context.PopScope();
  EXPECT_EQ(context.FindInScopes(Name("y")).variable, &y);
  // A new scope starts empty, though it takes a popped scope's tables.
  context.PushScope(false);
  EXPECT_EQ(context.FindInScopes(Name("y")).variable, &y);
  // c was bound in the inner scope popped above. Finding it here would mean that a reused table
  // had kept its old entries.
  EXPECT_EQ(context.FindParameter(Name("c")), nullptr);
  context.PopScope();
  context.PopScope();
  EXPECT_TRUE(context.StacksEmpty());
}

// Covers what the list of diagnostics keeps and drops, and how expected types nest.
TEST_F(Context, ReportingAndExpectedTypes) {
  context.AddError(nullptr, "no place");
  // A report without a node gets the token range 0 to 0.
  EXPECT_EQ(context.diagnostics[0].firstToken, 0);
  EXPECT_EQ(context.diagnostics[0].lastToken, 0);
  EXPECT_EQ(context.diagnostics[0].severity, kSeverityError);
  // The same message at the same place once; elsewhere again.
  context.AddError(&at, "twice");
  context.AddError(&at, "twice");
  IntNode elsewhere(0, TokenRange{9, 9});
  context.AddError(&elsewhere, "twice");
  // Text and place equal those of the earlier error, yet the warning is kept. The list then holds
  // four entries: the one without a place, the error at token 3, the error at token 9 and this
  // warning at index 3.
  context.AddWarning(&at, "twice");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"no place", "twice", "twice", "twice"}));
  EXPECT_EQ(context.diagnostics[3].severity, kSeverityWarning);
  // Emptied from outside, the list takes the message again.
  context.diagnostics.clear();
  // Tests clear the list directly, so the check for repeats must follow what the list holds now; a
  // separate memory of past messages would swallow this one.
  context.AddError(&at, "twice");
  EXPECT_EQ(Messages(), std::vector<std::string>{"twice"});

  TypeDesc a(kNemraKindInt);
  context.PushExpectedType(&a);
  context.PopExpectedType();
  EXPECT_EQ(context.expectedType, nullptr);
  {
    TExpectedTypeGuard outer(context, &a);
    // Pushing null hides the outer int instead of letting it show through, so an inner expression
    // can be checked with no expectation. The guards end in reverse order and restore the stack.
    TExpectedTypeGuard inner(context, nullptr);
    EXPECT_EQ(context.expectedType, nullptr);
  }
  EXPECT_TRUE(context.StacksEmpty());
}

// Sets the node stack by hand, with the innermost construct last, since the flow rules search it
// from the inside outwards.
TEST_F(Context, BreakContinueAndReturnFindTheirConstructs) {
  WhileNode loop;
  SwitchNode choice;
  FunctionNode closure;
  BreakNode leave(TokenRange{2, 3});
  ContinueNode resume(TokenRange{4, 5});

  // A break inside a closure inside a loop has nothing to leave.
  context.nodeStack = {&loop, &closure};
  EXPECT_EQ(context.CheckBreak(&leave), nullptr);
  EXPECT_EQ(context.CheckContinue(&resume), nullptr);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't break anything", "Can't continue anything"}));
  // A continue in a switch in a while resumes the while; a break leaves the switch.
  context.nodeStack = {&loop, &choice};
  // The switch is innermost but cannot be continued, so the search goes on to the loop. The break
  // below stops at the switch.
  EXPECT_EQ(context.CheckContinue(&resume), &loop);
  EXPECT_EQ(context.CheckBreak(&leave), &choice);
  context.nodeStack.clear();
  EXPECT_EQ(context.CheckBreak(&leave), nullptr);

  // Returns: outside anything; a closure's first return fixes its type.
  context.diagnostics.clear();
  ReturnNode result(nullptr, false, TokenRange{6, 7});
  // The type is passed in separately, so the return node without a value only marks the place.
  // With an empty node stack this reports that there is nothing to return from.
  context.CheckReturn(&result, &SharedTypes().voidType);
  context.nodeStack = {&closure};
  context.CheckReturn(&result, &SharedTypes().intType);
  EXPECT_TRUE(closure.returnTypeKnown);
  EXPECT_EQ(closure.returnType.kind, kNemraKindInt);
  // The return above fixed the closure's type as int, so a string is now measured against int and
  // refused.
  context.CheckReturn(&result, &SharedTypes().stringType);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Can't return anything", "unexpected type string, expected int"}));

  // A Coroutine of int delivers ints; a function of kind 1 takes the first return.
  context.diagnostics.clear();
  FunctionDef coroutine(TokenRange{1, 9});
  coroutine.returnType = ClassType("Coroutine", {TypeDesc(kNemraKindInt)});
  // The loop lies above the function on the stack, so a return has to look past it to find the
  // function.
  context.nodeStack = {&coroutine, &loop};
  context.CheckReturn(&result, &SharedTypes().intType);
  // The closure's return gave this same text at this same node. It shows up again only because the
  // list was cleared before the coroutine part.
  context.CheckReturn(&result, &SharedTypes().stringType);
  FunctionDef open(TokenRange{1, 9});
  open.returnType = TypeDesc(kNemraKindGraphPoint);
  context.nodeStack = {&open};
  context.CheckReturn(&result, &SharedTypes().floatType);
  // The declared kind is replaced by float and nothing is reported, which is why the messages
  // below come only from the coroutine and the plain function.
  EXPECT_EQ(open.returnType.kind, kNemraKindFloat);
  FunctionDef plain(TokenRange{1, 9});
  plain.returnType = TypeDesc(kNemraKindInt);
  context.nodeStack = {&plain};
  context.CheckReturn(&result, &SharedTypes().voidType);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"unexpected type string, expected int",
                                                  "unexpected type void, expected int"}));
  // The stack holds pointers to locals of this test, and the context outlives them, so it must not
  // keep them.
  context.nodeStack.clear();
}

TEST_F(Context, CallArgumentsCountAndConvert) {
  IntNode one(1), two(2);
  CharNode letter('a');
  // The last type argument is the return type, here void, so this type takes exactly one
  // parameter.
  const TypeDesc takesInt = FuncType(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt), TypeDesc()});
  EXPECT_TRUE(context.CheckCallArguments(&takesInt, {&one}, &at, false));
  // A char argument is accepted for an int parameter; the takesChar call below shows that the
  // opposite direction fails.
  EXPECT_TRUE(context.CheckCallArguments(&takesInt, {&letter}, &at, false));
  EXPECT_FALSE(context.CheckCallArguments(&takesInt, {&one, &two}, &at, false));
  EXPECT_FALSE(context.CheckCallArguments(&SharedTypes().intType, {}, &at, false));
  const TypeDesc takesChar = FuncType(kNemraKindFuncPtr, {TypeDesc(kNemraKindChar), TypeDesc()});
  EXPECT_FALSE(context.CheckCallArguments(&takesChar, {&one}, &at, false));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"parameter count mismatch, expected 1, got 2",
                                                  "tried call on non-function type",
                                                  "unexpected type int, expected char"}));
  // Silent probes report nothing.
  context.diagnostics.clear();
  // The two probes fail for different reasons, the first on the count (0 for 1) and the second on
  // the conversion of int to char, so both reporting paths are shown to be silent.
  EXPECT_FALSE(context.CheckCallArguments(&takesInt, {}, &at, true));
  EXPECT_FALSE(context.CheckCallArguments(&takesChar, {&one}, &at, true));
  EXPECT_TRUE(context.diagnostics.empty());
}

// Checks conversions as a table of expected type, actual type, result and message. The classes get
// their bases and interfaces before the types naming them are resolved.
TEST_F(Context, Conversions) {
  ClassDef* animal = api.AddClass("Animal");
  ClassDef* dog = api.AddClass("Dog");
  ClassDef* walker = api.AddClass("IWalker");
  animal->baseClass = api.object;
  dog->baseClass = animal;
  walker->isInterface = 1;
  // Only Animal lists the interface. The row that converts Dog to IWalker therefore passes only if
  // the base class's interfaces are searched as well.
  animal->interfaces.push_back(walker);
  const TypeDesc object = Bound(ClassType("object"));
  const TypeDesc animals = Bound(ClassType("Animal"));
  const TypeDesc dogs = Bound(ClassType("Dog"));
  const TypeDesc walkers = Bound(ClassType("IWalker"));
  const TypeDesc ints = Bound(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindInt)));
  const TypeDesc strings = Bound(TypeDesc::WithArgument(kNemraKindArray, TypeDesc(kNemraKindString)));
  const TypeDesc closure = Bound(FuncType(kNemraKindFunc, {TypeDesc(kNemraKindInt), TypeDesc()}));
  const TypeDesc intPtr = Bound(TypeDesc(kNemraKindIntPtr));
  const TypeDesc funcPtr = Bound(FuncType(kNemraKindFuncPtr, {TypeDesc()}));
  const TypeDesc null = SharedTypes().nullType;
  const TypeDesc intType(kNemraKindInt), charType(kNemraKindChar), floatType(kNemraKindFloat);
  const TypeDesc refInt = RefOf(intType);
  const TypeDesc mapIntString = Bound(ClassType("Map", {intType, TypeDesc(kNemraKindString)}));
  const TypeDesc mapIntInt = Bound(ClassType("Map", {intType, intType}));
  const TypeDesc twoInts = Bound(FuncType(kNemraKindFunc, {intType, intType, TypeDesc()}));
  const TypeDesc takesChar = Bound(FuncType(kNemraKindFunc, {charType, TypeDesc()}));

  // Function types with different parameter counts are reported whole, as with Func<int,int,void>
  // for Func<int,void>. With equal counts the parameters are compared in pairs, so Func<int,void>
  // for Func<char,void> reports just int against char.
  const struct {
    const TypeDesc& expected;
    const TypeDesc& actual;
    bool converts;
    const char* message;  // "" for none
  } cases[] = {
      {intType, charType, true, ""},
      {charType, intType, false, "unexpected type int, expected char"},
      {floatType, intType, false, "unexpected type int, expected float"},
      {refInt, intType, false, "unexpected type int, expected ref int"},
      {object, ints, true, ""},
      {object, closure, true, ""},
      {object, intPtr, true, ""},
      {ints, null, true, ""},
      {closure, null, true, ""},
      {animals, null, true, ""},
      {intPtr, null, true, ""},
      {intType, null, false, "unexpected type object, expected int"},
      {intPtr, funcPtr, true, ""},
      {strings, ints, false, "unexpected array type int[], expected string[]"},
      {ints, ints, true, ""},
      {animals, dogs, true, ""},
      {walkers, dogs, true, ""},
      {object, dogs, true, ""},
      {dogs, animals, false, "can't convert object Animal to expected Dog"},
      {mapIntString, mapIntString, true, ""},
      {closure, twoInts, false, "unexpected type Func<int,int,void>, expected Func<int,void>"},
      {takesChar, closure, false, "unexpected type int, expected char"},
  };
  for (const auto& c : cases) {
    // Needed for each row: int for char occurs twice with the same text at the same node, and the
    // second report would otherwise be dropped as a repeat.
    context.diagnostics.clear();
    EXPECT_EQ(Converts(c.expected, c.actual), c.converts) << c.actual.ToString() << " as " << c.expected.ToString();
    const std::vector<std::string> expected = *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(Messages(), expected) << c.actual.ToString() << " as " << c.expected.ToString();
  }
  // Map<int,int> for Map<int,string>: the pair's message comes first.
  context.diagnostics.clear();
  // The keys agree (int and int), the values do not (int for string), so the failing pair is
  // reported first and then the classes as a whole.
  Converts(mapIntString, mapIntInt);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"unexpected type int, expected string",
                                                  "can't convert object Map<int,int> to expected Map<int,string>"}));
  // Missing types, and the silent probe.
  context.diagnostics.clear();
  // A missing type fails without a message even though this call is not silent.
  EXPECT_FALSE(context.CheckConversion(nullptr, &intType, &at, false));
  EXPECT_FALSE(context.CheckConversion(&charType, &intType, &at, true));
  EXPECT_TRUE(context.diagnostics.empty());
}

// Checks which nodes can be turned into references: names that are bound or already references
// can, while unbound names and null cannot.
TEST_F(Context, ReferencesOfNamesAndTernaries) {
  VarNode unchecked(Name("a"), TokenRange{1, 1}, false);
  EXPECT_FALSE(unchecked.MakeReference(context, false));
  // Both calls fail on a name with no type and no definition, but together they leave a single
  // message.
  EXPECT_FALSE(unchecked.MakeReference(context, true));
  VarNode local(Name("b"), TokenRange{2, 2}, false);
  VarDefNode definition(std::make_unique<TypeDesc>(kNemraKindInt), Name("b"), nullptr, TokenRange{0, 0}, 0);
  local.capture = &definition;
  // The definition alone is enough here; the name node has had no type set.
  EXPECT_TRUE(local.MakeReference(context, false));
  VarNode reference(Name("c"), TokenRange{3, 3}, false);
  reference.type = RefOf(TypeDesc(kNemraKindInt));
  EXPECT_TRUE(reference.MakeReference(context, false));
  NullNode none(TokenRange{4, 4});
  EXPECT_FALSE(none.MakeReference(context, false));
  TernaryNode choice(TokenRange{5, 9});
  choice.thenValue = std::make_unique<VarNode>(Name("a"), TokenRange{6, 6}, false);
  choice.elseValue = std::make_unique<NullNode>(TokenRange{8, 8});
  // The then value fails first and gives the third message; a failing null would have said that
  // the node is not a reference, so the else value is not reported. The text repeats the first
  // message but is kept, because this name stands at token 6 and not at token 1.
  EXPECT_FALSE(choice.MakeReference(context, false));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"value is not changable", "node is not a reference",
                                                  "value is not changable"}));
}
