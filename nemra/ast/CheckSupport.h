// Small helpers the checks of nemra/ast share (not part of the library's
// interface): node kinds by class, member names, the making of references,
// the generated nodes the checks build.
#pragma once

#include <memory>
#include <string>

#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/ScopeContext.h"

// The node as its class when it has that kind, else null.
template <class T>
T* NodeIf(INode* node, TNodeKind kind) {
  return node && node->kind == kind ? static_cast<T*>(node) : nullptr;
}
template <class T>
const T* NodeIf(const INode* node, TNodeKind kind) {
  return node && node->kind == kind ? static_cast<const T*>(node) : nullptr;
}
inline FunctionDef* AsFunctionDef(INode* node) { return NodeIf<FunctionDef>(node, TNodeKind::FunctionDef); }
inline OverloadNode* AsOverload(INode* node) { return NodeIf<OverloadNode>(node, TNodeKind::Overload); }

inline TTypeKind KindOf(const TypeDesc* type) { return type ? type->EffectiveKind() : kNemraKindNone; }
// A class reference (kind 12) of that name.
inline bool IsClassNamed(const TypeDesc* type, int16_t nameId) {
  return type && type->EffectiveKind() == kNemraKindClass && type->nameId == nameId;
}
inline bool IsFunctionKind(TTypeKind kind) {
  return kind == kNemraKindFuncPtr || kind == kNemraKindMemFuncPtr || kind == kNemraKindFunc;
}

// Coroutine, CoroutineVoid and Enumerable: the return types whose
// coroutine functions hand out their machine.
inline bool IsCoroutineType(int16_t nameId) {
  return nameId == kNameCoroutineVoid || nameId == kNameCoroutine || nameId == kNameEnumerable;
}
// "__" + the name's text (+ suffix), interned: the machine's variables.
int16_t MachineName(int16_t nameId, const char* suffix = "");

// The name of a member access: the id of a StringVarNode, the interned text
// of a StringNode; 0 for anything else.
int16_t MemberNameOf(const INode* member);

// Asks an object expression for an assignable reference and checks it
// again: an IndexNode gets wantsReference and allowsWriteBack, a VarNode
// wantsReference. Any other node is checked again as it is.
bool RecheckAsReference(ScopeContext& context, INode* object);

// The type a template parameter stands for where a formal type meets an
// actual one: pairs of type arguments are matched by position, last in
// first out, until a formal of kind 12 named by the parameter; null when
// none binds it.
const TypeDesc* MatchTypeParameter(const TypeDesc& formal, const TypeDesc* actual, int16_t parameter);

// The array class named `name` ("T[]") that holds elements of the element
// type: the context's own first, then the process-wide one; a class of the
// same name over another class of the same name (a script's struct Point
// beside the engine's Point) is not it. Null when neither fits.
ClassDef* FindArrayClass(int16_t name, const TypeDesc& element, ScopeContext& context);

// The array class "T[]" of a resolved element type, made the first time
// the analysis asks for it (what TNemraAstHooks::EnsureArrayClass does):
// derived from Enumerable<T>, with the read-only property Len whose native
// getter lenGetter receives the array, then declared and checked. The class
// stays with the context (local) when its elements are script classes or
// structs outside a global instantiation, or when a process-wide class of
// the name holds other elements; else it goes to EngineClassTable. A class
// that FindArrayClass finds is not made again (its element type is bound
// now when it was not); nor is one for an unresolved element type: cls is
// null then.
struct TMadeArrayClass {
  ClassDef* cls = nullptr;
  bool local = false;
};
TMadeArrayClass MakeArrayClass(const TypeDesc& elementType, ScopeContext& context, uint64_t lenGetter);

// The type a value returned here is checked against (the innermost closure
// or function on nodeStack; a coroutine's element type before it is
// lowered); null when it is not known yet or there is no function.
const TypeDesc* ExpectedReturnType(const ScopeContext& context);

// A yielding return or break, or a call of a native that suspends its
// caller: the innermost function being checked becomes a coroutine.
// Closures, and the "Call" of a closure class that stands for one, are
// passed over, so a yield inside a closure marks the function around it.
void MarkEnclosingCoroutine(ScopeContext& context);

// A generated name (isGenerated set) at a range.
std::unique_ptr<VarNode> GeneratedName(int16_t nameId, TokenRange range);
// object.name as a member access at a range, the member without position
// unless memberRange is given.
std::unique_ptr<IndexNode> MemberAccess(std::unique_ptr<INode> object, int16_t nameId, TokenRange range,
                                        TokenRange memberRange = TokenRangeNone());
