// The generic class ArrayEnumerator<T>, built from syntax trees and
// compiled like a script class: it walks an array from the position -1 up,
// one MoveNext per element.
//
//   class ArrayEnumerator<T> : Enumerator<T> {
//     T[] array; int index = -1;
//     override bool MoveNext() { index.Inc(); return index.Le(array.Len); }
//     override void Reset() { index = -1; }
//     override T Current { get { return this.array[index]; } }
//   }

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/ast/GlobalTables.h"

namespace {

// A member of this: this.name.
std::unique_ptr<IndexNode> Name(std::string_view name) {
  // Builds a new node at each call. The nodes are held by unique_ptr, so one tree cannot hang in
  // two places: a body that reads index twice must call this twice.
  return MemberAccess(GeneratedName(kNameThis, TokenRangeNone()), EngineName(name), TokenRangeNone());
}

// The argument vector is handed on as a named object. Its elements can only be moved, so the
// node's constructor has to bind it by reference.
std::unique_ptr<FunctionCallNode> CallOf(std::unique_ptr<INode> callee, std::vector<std::unique_ptr<INode>> arguments) {
  return std::make_unique<FunctionCallNode>(std::move(callee), arguments, TokenRangeNone());
}

// The step comes before the test: the first call takes index from -1 to 0 and hands 0 to the
// return expression. With the two statements swapped the test would see the old position.
std::unique_ptr<BlockNode> MoveNextBody() {
  auto body = std::make_unique<BlockNode>();
  body->statements.push_back(CallOf(MemberAccess(Name("index"), EngineName("Inc"), TokenRangeNone()), {}));
  // Filled with push_back because a braced list would have to copy its unique_ptr elements, which
  // cannot be done; the empty braces above hold nothing to copy.
  std::vector<std::unique_ptr<INode>> length;
  length.push_back(MemberAccess(Name("array"), kNameLen, TokenRangeNone()));
  body->statements.push_back(std::make_unique<ReturnNode>(
      CallOf(MemberAccess(Name("index"), EngineName("Le"), TokenRangeNone()), std::move(length)), false,
      TokenRangeNone()));
  return body;
}

// Only reads index, so asking for Current repeatedly between two MoveNext calls gives the same
// element.
std::unique_ptr<BlockNode> CurrentBody() {
  auto body = std::make_unique<BlockNode>();
  auto element = std::make_unique<IndexNode>(Name("array"), Name("index"), TokenRangeNone(), false);
  body->statements.push_back(std::make_unique<ReturnNode>(std::move(element), false, TokenRangeNone()));
  return body;
}

}  // namespace

// The registration runs this after RegisterEnumeratorInterfaces, which brings the base Enumerator,
// and before DeclareCheckAndCompile, so the trees must be complete when it returns.
void RegisterArrayEnumerator() {
  ClassDef* cls = NewEngineClass("ArrayEnumerator");
  // Checked and compiled like a script class.
  cls->isBuiltin = 0;
  cls->typeParameters.push_back(EngineName("T"));
  // One descriptor serves the base's argument, the array's element type and the type of Current,
  // so the three follow the same parameter: for int they are Enumerator<int>, int[] and int.
  const TypeDesc t = ClassNamed("T");
  const TypeDesc self = GenericNamed("ArrayEnumerator", {t});
  cls->bases.push_back(GenericNamed("Enumerator", {t}));

  AddDataMember(cls, "array", TypeDesc::WithArgument(kNemraKindArray, t), -1);
  VariableDef* index = AddDataMember(cls, "index", KindOf(kNemraKindInt), -1);
  // Must stay the value Reset writes. Starting at 0 would make the first MoveNext land on 1 and
  // skip the first element.
  index->initialiser = std::make_unique<IntNode>(-1);

  auto constructor = FunctionDef::FunctionDefForClass(cls, kFunctionConstructor);
  constructor->body = std::make_unique<BlockNode>();
  // This list holds raw pointers, so release hands the function over; without it the local
  // unique_ptr would delete the constructor on return.
  cls->constructors->functions.push_back(constructor.release());
  cls->destructor = FunctionDef::FunctionDefForClass(cls, kFunctionDestructor);
  cls->destructor->body = std::make_unique<BlockNode>();

  auto moveNext = std::make_unique<FunctionDef>(TokenRangeNone());
  moveNext->nameId = kNameMoveNext;
  moveNext->virtualMode = kVirtualOverride;
  moveNext->functionKind = kFunctionEngineSpecial;
  moveNext->returnType = KindOf(kNemraKindBool);
  moveNext->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  moveNext->body = MoveNextBody();
  // Set before the move below, which leaves moveNext null.
  moveNext->ownerClass = cls;
  cls->functions.push_back(std::move(moveNext));

  // Enumerator's Reset is abstract: back before the first element.
  auto reset = std::make_unique<FunctionDef>(TokenRangeNone());
  reset->nameId = kNameReset;
  reset->virtualMode = kVirtualOverride;
  reset->functionKind = kFunctionEngineSpecial;
  reset->returnType = VoidType();
  reset->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  reset->body = std::make_unique<BlockNode>();
  reset->body->statements.push_back(
      std::make_unique<AssignNode>(Name("index"), std::make_unique<IntNode>(-1), TokenRangeNone()));
  reset->ownerClass = cls;
  cls->functions.push_back(std::move(reset));

  // The override mark sits on the property, and the property owns its getter, which is not added
  // to cls->functions. No setter is made here.
  auto current = std::make_unique<FieldDef>();
  current->nameId = kNameCurrent;
  current->type = t;
  current->isOverride = 1;
  current->ownerClass = cls;
  current->getter = std::make_unique<FunctionDef>(TokenRangeNone());
  current->getter->nameId = EngineName("Current_get");
  current->getter->returnType = t;
  current->getter->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  current->getter->body = CurrentBody();
  current->getter->ownerClass = cls;
  cls->properties.push_back(std::move(current));
}
