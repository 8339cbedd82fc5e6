// Checked syntax trees made by hand, for the code generator's tests and
// benchmark: what the declaration and the checks leave in the nodes (types,
// resolved members, locals' definitions, parameter positions, field
// offsets, virtual slots) for the shapes written here, so that code can be
// generated without the analysis. Classes belong to the engine-API fixture;
// the nodes to the trees they are put in.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "nemra/support/TestEngineApi.h"

namespace trees {

using TNode = std::unique_ptr<INode>;
using TNodes = std::vector<TNode>;

// [SECTION] Types (resolved to the fixture's classes)
TypeDesc Void();
TypeDesc Int();
TypeDesc Long();
TypeDesc Float();
TypeDesc Double();
TypeDesc Bool();
TypeDesc Byte();
TypeDesc Char();
TypeDesc Str();
TypeDesc RangeType();
TypeDesc ObjectType();
TypeDesc Of(ClassDef* cls);  // class or struct type
TypeDesc RefTo(TypeDesc type);
TypeDesc FuncPtrOf(std::vector<TypeDesc> parametersThenResult);

// [SECTION] Declarations
enum class TMethod : uint8_t { Plain, Static, Virtual, Override };
struct TParam {
  const char* name;
  TypeDesc type;
};

// The layout the class check gives a class (its base's first): the header
// or, with a base, the base's size; the interface table pointers, the
// base's first; then the fields in order, without padding; the statics in a
// block of their own; a struct's size.
void LayOut(ClassDef* cls);

class TTreeBuilder {
 public:
  explicit TTreeBuilder(TTestEngineApi& api);

  ClassDef* NewClass(const char* name, ClassDef* base = nullptr);
  ClassDef* NewStruct(const char* name);
  // An array class of the element type (the fixture's maker) and its type.
  TypeDesc ArrayOf(const TypeDesc& element);
  VariableDef* AddField(ClassDef* cls, const char* name, const TypeDesc& type, int32_t mode = kVariablePlain,
                        TNode initialiser = nullptr);
  VariableDef* AddStatic(ClassDef* cls, const char* name, const TypeDesc& type, TNode initialiser = nullptr);
  // Instance methods get "this" first; the body is the caller's to set.
  FunctionDef* AddMethod(ClassDef* cls, const char* name, std::vector<TParam> params, const TypeDesc& result,
                         TMethod kind = TMethod::Plain);
  FunctionDef* AddConstructor(ClassDef* cls, std::vector<TParam> params);
  // A struct's member-wise copy "Clone" (target, source), as the
  // declaration makes it.
  FunctionDef* AddStructCopy(ClassDef* value);
  FieldDef* AddProperty(ClassDef* cls, const char* name, const TypeDesc& type, FunctionDef* getter,
                        FunctionDef* setter, bool isVirtual = false);
  // An interface, its functions (numbered in its table from slot 0) and a
  // class that implements it (its table pointer after the fields).
  ClassDef* NewInterface(const char* name);
  IFunctionDef* AddInterfaceFunction(ClassDef* face, const char* name, std::vector<TParam> params,
                                     const TypeDesc& result);
  void Implement(ClassDef* cls, ClassDef* face);
  // A plain function literal registered with the class (compiled with it);
  // the caller puts it in the tree where it is used as a value.
  std::unique_ptr<FunctionNode> AddLambda(ClassDef* cls, std::vector<TParam> params, const TypeDesc& result);
  // A free native function (Print and the like) reached by name.
  FunctionDef* Native(const char* name, void* address, const TypeDesc& result, std::vector<TypeDesc> params);
  // The declaration's work: field offsets and sizes, the default
  // constructor and the destructor, the static constructor and destructor,
  // virtual slots, the type records.
  void Seal(ClassDef* cls);

 private:
  TTestEngineApi& m_api;
  std::vector<std::unique_ptr<FunctionDef>> m_natives;
};

// [SECTION] Expressions
TNode I(int32_t value);
TNode L(int64_t value);
TNode F(float value);
TNode D(double value);
TNode B(bool value);
TNode Ch(int32_t code);
TNode Null();
TNode S(const char* text, bool wide = false);
// A string with interpolated parts (literal pieces as strings, values
// already converted to string).
TNode Interpolated(const char* head, TNodes parts);
TNode Use(VarDefNode* local);
TNode UseRef(VarDefNode* local);
TNode Arg(FunctionDef* function, int32_t position);
TNode ArgRef(FunctionDef* function, int32_t position);
TNode Loop(ForeachNode* loop);
TNode LambdaArg(FunctionNode* literal, int32_t position);
// An initialiser list entry of a constructor: name(arguments).
void AddInitialiser(FunctionDef* constructor, int16_t nameId, TNodes arguments);
TNode ClassValue(ClassDef* cls);
// a.name(b) with the operator of a's kind (one operand for Neg, Not ...).
TNode Op(const char* name, TNode a, TNode b);
TNode Op(const char* name, TNode a);
// a == b and a != b of references (the natives of "object").
TNode RefEq(TNode a, TNode b);
TNode RefNeq(TNode a, TNode b);
// The kind's conversion (Init, Init2) of a value: int(x), long(x) ...
TNode Convert(TTypeKind to, TNode value, const char* name = "Init");
TNode CallStatic(FunctionDef* function, TNodes arguments = {});
TNode CallMethod(TNode object, FunctionDef* function, TNodes arguments = {});
TNode CallInterface(TNode object, IFunctionDef* function, TNodes arguments = {});
TNode CallNative(FunctionDef* native, TNodes arguments = {});
// A call of a function value (a variable of a function type).
TNode CallValue(TNode callee, TNodes arguments = {});
TNode FieldOf(TNode object, VariableDef* field);
TNode FieldRef(TNode object, VariableDef* field);
TNode StaticOf(VariableDef* field);
TNode StaticRef(VariableDef* field);
TNode PropertyOf(TNode object, FieldDef* property);
TNode Elem(TNode array, TNode index);
TNode ElemRef(TNode array, TNode index);
TNode LenOf(TNode array);
TNode New(ClassDef* cls, TNodes arguments = {});
TNode NewArray(const TypeDesc& arrayType, TNode length);
TNode ArrayLit(const TypeDesc& arrayType, TNodes elements);
TNode RangeOf(TNode start, TNode end, int32_t op = kRangeInclusive);
TNode Assign(TNode target, TNode value);
TNode Ternary(TNode condition, TNode thenValue, TNode elseValue);
TNode Opt(TNode value, TNode fallback);
TNode Box(TNode value);
TNode Unbox(TNode value, const TypeDesc& target);
TNode CastTo(TNode value, const TypeDesc& target);
std::unique_ptr<IsNode> IsA(TNode value, const TypeDesc& target, const char* variable = nullptr);
std::unique_ptr<IsNode> IsBoxOf(TNode value, const TypeDesc& target, const char* variable = nullptr);
TNode UsePattern(IsNode* test);

// [SECTION] Statements
std::unique_ptr<VarDefNode> Var(const char* name, const TypeDesc& type, TNode initialiser = nullptr,
                                int32_t mode = kVariablePlain);
TNode Return(TNode value = nullptr);
std::unique_ptr<BlockNode> Block(TNodes statements);
template <class... T>
std::unique_ptr<BlockNode> Seq(T&&... statements) {
  TNodes list;
  (list.push_back(std::forward<T>(statements)), ...);
  return Block(std::move(list));
}
TNode If(TNode condition, std::unique_ptr<BlockNode> thenBlock, TNode elseBlock = nullptr);
std::unique_ptr<WhileNode> While(TNode condition, bool doWhile = false);
std::unique_ptr<ForNode> For(TNodes init, TNode condition, TNode step);
std::unique_ptr<ForeachNode> ForIn(const char* name, TNode collection);
std::unique_ptr<SwitchNode> Switch(TNode subject);
void AddCase(SwitchNode& node, TNodes values, std::unique_ptr<BlockNode> body);
TNode Break(INode* target);
TNode Continue(INode* target);

// Moves any node into the list form.
template <class T>
TNode N(std::unique_ptr<T> node) {
  return TNode(node.release());
}

}  // namespace trees
