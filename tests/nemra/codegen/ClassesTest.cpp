// Classes in generated code: constructors (base construction, delegation,
// initialiser lists, field defaults and initialisers, the table and count
// set-up), destructors that release fields and run the base's, virtual
// dispatch and overrides, interface calls through their adjusting stubs,
// properties through accessors, statics with their static constructor and
// destructor, function literals and closures as values.

#include <gtest/gtest.h>

#include "GeneratorFixture.h"
#include "nemra/ast/ScriptMemory.h"

using namespace trees;

namespace {

class GeneratedClasses : public TGeneratorTest {
 protected:
  // The nodes are moved in one at a time, because a braced list would copy its elements.
  TNodes List(TNode a) {
    TNodes list;
    list.push_back(std::move(a));
    return list;
  }
  TNodes List(TNode a, TNode b) {
    TNodes list = List(std::move(a));
    list.push_back(std::move(b));
    return list;
  }
};

TEST_F(GeneratedClasses, ConstructorsBuildBasesFieldsAndTablesInOrder) {
  ClassDef* base = builder.NewClass("Base");
  // Argument 0 of a constructor or method is the object itself; declared parameters start at 1.
  VariableDef* id = builder.AddField(base, "id", Int(), kVariablePlain, I(7));
  FunctionDef* baseConstructor = builder.AddConstructor(base, {});
  baseConstructor->body = Seq(PrintOf(S("base")), PrintOf(FieldOf(Arg(baseConstructor, 0), id)));
  ClassDef* derived = builder.NewClass("Derived", base);
  VariableDef* name = builder.AddField(derived, "name", Str(), kVariablePlain, S("unnamed"));
  // Neither ratio nor size has an initialiser. The 0 printed for ratio shows that such fields are
  // cleared.
  VariableDef* ratio = builder.AddField(derived, "ratio", Float());
  VariableDef* size = builder.AddField(derived, "size", Int());
  // Derived(n): size(n) { print name } and Derived(): this(3).
  FunctionDef* sized = builder.AddConstructor(derived, {{"n", Int()}});
  // An initialiser is filed under the name id of its field and holds the assignment to run before
  // the body.
  AddInitialiser(sized, size->nameId, List(Assign(FieldRef(Arg(sized, 0), size), Arg(sized, 1))));
  sized->body = Seq(PrintOf(FieldOf(Arg(sized, 0), name)), PrintOf(FieldOf(Arg(sized, 0), ratio)),
                    PrintOf(FieldOf(Arg(sized, 0), size)));
  FunctionDef* plain = builder.AddConstructor(derived, {});
  // The name kNameThis turns the entry into a call of another constructor, here with the argument
  // 3.
  AddInitialiser(plain, kNameThis, List(I(3)));
  plain->body = Seq(PrintOf(S("delegated")));
  ClassDef* cls = builder.NewClass("Classes");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto first = Var("first", Of(derived), New(derived, List(I(5))));
  auto second = Var("second", Of(derived), New(derived));
  run->body = Seq(N(std::move(first)), N(std::move(second)));
  ASSERT_TRUE(Compile({base, derived, cls}));
  // Base's constructor runs first and already sees id as 7, then Derived's fields are set, then
  // the body prints. The second object gets all of this from this(3), so "base" appears once for
  // it, and its own body adds "delegated" last.
  EXPECT_EQ(RunOutput(run), "base\n7\nunnamed\n0\n5\nbase\n7\nunnamed\n0\n3\ndelegated\n");
  EXPECT_EQ(allocator.Live(), 0);

  // The allocating entry: count 1, the table at 0, the fields set.
  void* object = reinterpret_cast<void* (*)(int32_t)>(sized->allocatingEntry)(11);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(LoadAt<uint64_t>(object, 8), 1u);
  // Base's constructor ran on this object too, yet the table left in it must be Derived's.
  EXPECT_EQ(LoadAt<void*>(object, 0), derived->MethodTable(0));
  // For an instance field staticOffset is the byte offset within the object.
  EXPECT_EQ(LoadAt<int32_t>(object, size->staticOffset), 11);
  TakeOutput();
  ReleaseStrongRef(object);
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, DestructorsReleaseFieldsAndRunTheBase) {
  ClassDef* part = builder.NewClass("Part");
  ClassDef* base = builder.NewClass("Base");
  VariableDef* basePart = builder.AddField(base, "basePart", Of(part));
  ClassDef* derived = builder.NewClass("Derived", base);
  VariableDef* own = builder.AddField(derived, "own", Of(part));
  VariableDef* text = builder.AddField(derived, "text", Str());
  ClassDef* cls = builder.NewClass("Classes");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto object = Var("object", Of(derived), New(derived));
  // The plain pointer is taken before the node is moved into the tree, which then owns it. The
  // later uses of the variable need that pointer.
  VarDefNode* po = object.get();
  run->body = Seq(N(std::move(object)), Assign(FieldRef(Use(po), basePart), New(part)),
                  Assign(FieldRef(Use(po), own), New(part)), Assign(FieldRef(Use(po), text), S("a text longer than inline")));
  // The classes are sealed before their destructors get bodies, and Base before Derived.
  builder.Seal(part);
  builder.Seal(base);
  builder.Seal(derived);
  part->destructor->body = Seq(PrintOf(S("part gone")));
  base->destructor->body = Seq(PrintOf(S("base gone")));
  derived->destructor->body = Seq(PrintOf(S("derived gone")));
  ASSERT_TRUE(Compile({part, base, derived, cls}));
  // Derived's body runs first, then its field own is released, and only then do Base's body and
  // the release of basePart follow. Releasing Base's fields earlier would let a body see a part
  // that is gone.
  EXPECT_EQ(RunOutput(run), "derived gone\npart gone\nbase gone\npart gone\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, VirtualCallsTakeTheObjectsOverride) {
  ClassDef* shape = builder.NewClass("Shape");
  FunctionDef* area = builder.AddMethod(shape, "Area", {}, Int(), TMethod::Virtual);
  area->body = Seq(Return(I(0)));
  // Describe is not virtual, but the call of Area inside it is, so it must still find the override
  // of the object it was called on.
  FunctionDef* describe = builder.AddMethod(shape, "Describe", {}, Int());
  describe->body = Seq(Return(Op("Add", CallMethod(Arg(describe, 0), area), I(1000))));
  ClassDef* square = builder.NewClass("Square", shape);
  VariableDef* side = builder.AddField(square, "side", Int(), kVariablePlain, I(4));
  FunctionDef* squareArea = builder.AddMethod(square, "Area", {}, Int(), TMethod::Override);
  squareArea->body = Seq(Return(Op("Mul", FieldOf(Arg(squareArea, 0), side), FieldOf(Arg(squareArea, 0), side))));
  ClassDef* cls = builder.NewClass("Classes");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto plain = Var("plain", Of(shape), New(shape));
  VarDefNode* pp = plain.get();
  // The variable has the type Shape and holds a Square, so the result depends on the object's
  // table and not on the declared type.
  auto sq = Var("sq", Of(shape), New(square));
  VarDefNode* ps = sq.get();
  run->body = Seq(N(std::move(plain)), N(std::move(sq)), PrintOf(CallMethod(Use(pp), area)),
                  PrintOf(CallMethod(Use(ps), area)), PrintOf(CallMethod(Use(ps), describe)));
  ASSERT_TRUE(Compile({shape, square, cls}));
  // The plain shape gives 0, the square 4 * 4 = 16, and Describe on the square 16 + 1000 = 1016.
  EXPECT_EQ(RunOutput(run), "0\n16\n1016\n");
  EXPECT_EQ(squareArea->vtableSlot, area->vtableSlot);
  // Slots are 8 bytes wide, so slot n lies at byte 8 * n of the table. The override must stand in
  // the slot that the base method was given.
  EXPECT_EQ(LoadAt<void*>(square->MethodTable(0), 8 * area->vtableSlot), squareArea->entryPoint);
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, InterfaceCallsArriveOnTheCompleteObject) {
  ClassDef* named = builder.NewInterface("INamed");
  IFunctionDef* nameOf = builder.AddInterfaceFunction(named, "Name", {}, Int());
  ClassDef* counted = builder.NewInterface("ICounted");
  IFunctionDef* countOf = builder.AddInterfaceFunction(counted, "Count", {{"plus", Int()}}, Int());
  ClassDef* thing = builder.NewClass("Thing");
  VariableDef* value = builder.AddField(thing, "value", Int(), kVariablePlain, I(40));
  builder.Implement(thing, named);
  builder.Implement(thing, counted);
  // The methods are matched to the interface functions by name and signature, with no further link
  // made here.
  FunctionDef* name = builder.AddMethod(thing, "Name", {}, Int());
  name->body = Seq(Return(FieldOf(Arg(name, 0), value)));
  FunctionDef* count = builder.AddMethod(thing, "Count", {{"plus", Int()}}, Int());
  count->body = Seq(Return(Op("Add", FieldOf(Arg(count, 0), value), Arg(count, 1))));
  ClassDef* cls = builder.NewClass("Classes");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto object = Var("object", Of(thing), New(thing));
  VarDefNode* po = object.get();
  // Storing the object in an interface variable makes a view of it, which holds a reference of its
  // own.
  auto viewA = Var("a", Of(named), Use(po));
  VarDefNode* pa = viewA.get();
  auto viewB = Var("b", Of(counted), Use(po));
  VarDefNode* pb = viewB.get();
  // The object variable is set to null between the second and third call, so from then on only the
  // two views hold the Thing. The last call still reads value: 40 + 3 = 43.
  run->body = Seq(N(std::move(object)), N(std::move(viewA)), N(std::move(viewB)), PrintOf(CallInterface(Use(pa), nameOf)),
                  PrintOf(CallInterface(Use(pb), countOf, List(I(2)))), Assign(UseRef(po), Null()),
                  PrintOf(CallInterface(Use(pb), countOf, List(I(3)))));
  builder.Seal(thing);
  ASSERT_TRUE(Compile({thing, cls}));
  EXPECT_EQ(RunOutput(run), "40\n42\n43\n") << "the views keep the object alive";
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, PropertiesGoThroughTheirAccessors) {
  ClassDef* box = builder.NewClass("Box");
  VariableDef* backing = builder.AddField(box, "backing", Int());
  FunctionDef* getter = builder.AddMethod(box, "Size_get", {}, Int());
  getter->body = Seq(PrintOf(S("get")), Return(FieldOf(Arg(getter, 0), backing)));
  // The setter stores twice the value it is given, so the output shows whether the assignment went
  // through it: 21 becomes 42, where a direct store would print 21.
  FunctionDef* setter = builder.AddMethod(box, "Size_set", {{"newValue", Int()}}, Void());
  setter->body = Seq(PrintOf(S("set")), Assign(FieldRef(Arg(setter, 0), backing), Op("Mul", Arg(setter, 1), I(2))));
  FieldDef* sizeProperty = builder.AddProperty(box, "Size", Int(), getter, setter);
  ClassDef* cls = builder.NewClass("Classes");
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  auto object = Var("object", Of(box), New(box));
  VarDefNode* po = object.get();
  run->body = Seq(N(std::move(object)), Assign(PropertyOf(Use(po), sizeProperty), I(21)),
                  PrintOf(PropertyOf(Use(po), sizeProperty)));
  ASSERT_TRUE(Compile({box, cls}));
  // The getter runs while the argument of the print is worked out, so "get" comes before 42.
  EXPECT_EQ(RunOutput(run), "set\nget\n42\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, StaticsLiveInTheStaticBlockUntilTheStaticDestructor) {
  ClassDef* part = builder.NewClass("Part");
  ClassDef* cls = builder.NewClass("Classes");
  VariableDef* counter = builder.AddStatic(cls, "counter", Int(), I(10));
  VariableDef* greeting = builder.AddStatic(cls, "greeting", Str(), S("a greeting of some length"));
  VariableDef* shared = builder.AddStatic(cls, "shared", Of(part), New(part));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  run->body = Seq(Op("Inc", StaticRef(counter)), PrintOf(StaticOf(counter)), PrintOf(StaticOf(greeting)),
                  PrintOf(RefNeq(StaticOf(shared), Null())));
  builder.Seal(part);
  part->destructor->body = Seq(PrintOf(S("part gone")));
  ASSERT_TRUE(Compile({part, cls}));
  // The static constructor must run before Run, as it gives the statics their first values; the
  // counter then goes from 10 to 11.
  ASSERT_TRUE(Run(cls->staticConstructor.get()));
  EXPECT_EQ(RunOutput(run), "11\na greeting of some length\ntrue\n");
  // Comparing shared with null in Run must not leave an extra reference behind, so the static is
  // still the only holder.
  EXPECT_EQ(CountWordOf(LoadAt<void*>(shared->staticAddress, 0)) & kStrongRefMask, 1u);
  // The Part survives the end of Run and goes only when the static destructor releases it.
  EXPECT_EQ(allocator.Live(), 1);
  EXPECT_EQ(RunOutput(cls->staticDestructor.get()), "part gone\n");
  EXPECT_EQ(allocator.Live(), 0);
}

TEST_F(GeneratedClasses, FunctionLiteralsAndClosuresAreCalledAsValues) {
  ClassDef* cls = builder.NewClass("Classes");
  std::unique_ptr<FunctionNode> twice = builder.AddLambda(cls, {{"x", Int()}}, Int());
  FunctionNode* pt = twice.get();
  // A function literal has no object in front, so its first parameter is argument 0, whereas Call
  // below finds x at 1.
  twice->body = Seq(Return(Op("Mul", LambdaArg(pt, 0), I(2))));
  // A closure: an object whose table's slot 1 is its call.
  ClassDef* scope = builder.NewClass("ScopeNode1");
  VariableDef* captured = builder.AddField(scope, "k", Int());
  FunctionDef* call = builder.AddMethod(scope, "Call", {{"x", Int()}}, Int(), TMethod::Virtual);
  call->body = Seq(Return(Op("Add", Arg(call, 1), FieldOf(Arg(call, 0), captured))));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Void(), TMethod::Static);
  // The type is copied out here because the next statement moves the literal away.
  const TypeDesc pointerType = twice->type;
  auto pointer = Var("pointer", pointerType, N(std::move(twice)));
  VarDefNode* pp = pointer.get();
  TypeDesc closureType(kNemraKindFunc);
  // One parameter and the return type, both int, as in the signature of Call.
  closureType.args = {Int(), Int()};
  auto made = Var("made", Of(scope), New(scope));
  VarDefNode* pm = made.get();
  // The scope object itself serves as the closure, so both variables hold the same object.
  auto closure = Var("closure", closureType, Use(pm));
  VarDefNode* pc = closure.get();
  run->body = Seq(N(std::move(pointer)), PrintOf(CallValue(Use(pp), List(I(21)))), N(std::move(made)),
                  Assign(FieldRef(Use(pm), captured), I(100)), N(std::move(closure)),
                  PrintOf(CallValue(Use(pc), List(I(5)))));
  builder.Seal(scope);
  // Calling a closure value goes through slot 1, so the test stops here if Call was placed
  // elsewhere.
  ASSERT_EQ(call->vtableSlot, 1);
  ASSERT_TRUE(Compile({scope, cls}));
  // The literal gives 21 * 2 = 42. The closure reads k from its object, where 100 was stored
  // beforehand, and gives 5 + 100 = 105.
  EXPECT_EQ(RunOutput(run), "42\n105\n");
  EXPECT_EQ(allocator.Live(), 0);
}

}  // namespace
