// The rules that depend on where a node stands or on two types meeting:
// the targets of break and continue, what a return must deliver, whether a
// call's arguments fit a function type, whether a value converts to an
// expected type, and whether an expression can be assigned to
// (INode::MakeReference). Also the helpers the checks share.
//
// [SECTION] Break, continue, return
// [SECTION] Call arguments and conversions
// [SECTION] References
// [SECTION] Shared helpers

#include <algorithm>

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Break, continue, return

namespace {

// The innermost enclosing construct of one of the kinds, walking out; a
// closure stops the walk.
INode* FindTarget(const std::vector<INode*>& nodeStack, std::initializer_list<TNodeKind> targets) {
  for (auto it = nodeStack.rbegin(); it != nodeStack.rend(); ++it) {
    INode* node = *it;
    if (!node) continue;
    if (node->kind == TNodeKind::Function) return nullptr;
    if (std::find(targets.begin(), targets.end(), node->kind) != targets.end()) return node;
  }
  return nullptr;
}

}  // namespace

INode* ScopeContext::CheckBreak(INode* node) {
  INode* target = FindTarget(nodeStack, {TNodeKind::Switch, TNodeKind::While, TNodeKind::Foreach, TNodeKind::For});
  if (!target) AddError(node, "Can't break anything");
  return target;
}

INode* ScopeContext::CheckContinue(INode* node) {
  INode* target = FindTarget(nodeStack, {TNodeKind::While, TNodeKind::Foreach, TNodeKind::For});
  if (!target) AddError(node, "Can't continue anything");
  return target;
}

namespace {

// What a return in the current function delivers to: the innermost closure
// or function on nodeStack (null without one).
INode* ReturnOwner(const std::vector<INode*>& nodeStack) {
  for (auto it = nodeStack.rbegin(); it != nodeStack.rend(); ++it) {
    INode* entry = *it;
    if (entry && (entry->kind == TNodeKind::Function || entry->kind == TNodeKind::FunctionDef)) return entry;
  }
  return nullptr;
}

// The type a function's returns are converted to: a coroutine delivers its
// element type (CoroutineVoid nothing) until it is lowered, then its
// declared type.
const TypeDesc* DeliveredType(const FunctionDef& function) {
  const TypeDesc& declared = function.returnType;
  if (!function.preLoweringBody) {
    if ((declared.nameId == kNameCoroutine || declared.nameId == kNameEnumerable) && declared.args.size() == 1) {
      return &declared.args[0];
    }
    if (declared.nameId == kNameCoroutineVoid) return &SharedTypes().voidType;
  }
  return &declared;
}

}  // namespace

void ScopeContext::CheckReturn(INode* node, const TypeDesc* returned) {
  INode* owner = ReturnOwner(nodeStack);
  if (!owner) {
    AddError(node, "Can't return anything");
    return;
  }
  if (owner->kind == TNodeKind::Function) {
    auto* closure = static_cast<FunctionNode*>(owner);
    if (closure->returnTypeKnown) {
      CheckConversion(&closure->returnType, returned, node, false);
    } else if (returned) {
      closure->returnType = *returned;
      closure->returnTypeKnown = 1;
    }
    return;
  }
  auto* function = static_cast<FunctionDef*>(owner);
  if (function->returnType.kind == kNemraKindGraphPoint) {
    // A return type left open (kind 1) is taken over from the first return.
    if (returned) function->returnType = *returned;
    return;
  }
  CheckConversion(DeliveredType(*function), returned, node, false);
}

const TypeDesc* ExpectedReturnType(const ScopeContext& context) {
  INode* owner = ReturnOwner(context.nodeStack);
  if (!owner) return nullptr;
  if (owner->kind == TNodeKind::Function) {
    const auto* closure = static_cast<const FunctionNode*>(owner);
    return closure->returnTypeKnown ? &closure->returnType : nullptr;
  }
  const auto* function = static_cast<const FunctionDef*>(owner);
  return function->returnType.kind == kNemraKindGraphPoint ? nullptr : DeliveredType(*function);
}

void MarkEnclosingCoroutine(ScopeContext& context) {
  for (auto it = context.nodeStack.rbegin(); it != context.nodeStack.rend(); ++it) {
    FunctionDef* function = AsFunctionDef(*it);
    // The "Call" of a closure class stands for the literal, which is passed over.
    if (!function || (function->ownerClass && function->ownerClass->isClosureClass)) continue;
    function->isCoroutine = 1;
    return;
  }
}

// [SECTION] Call arguments and conversions

bool ScopeContext::CheckCallArguments(const TypeDesc* functionType, const std::vector<INode*>& arguments, INode* node,
                                      bool silent) {
  if (!functionType || !IsFunctionKind(functionType->EffectiveKind())) {
    if (!silent) AddError(node, "tried call on non-function type");
    return false;
  }
  const int parameters = static_cast<int>(functionType->args.size()) - 1;
  const int given = static_cast<int>(arguments.size());
  if (given != parameters) {
    if (!silent) FormatDiagnostic(*this, node, "parameter count mismatch, expected %d, got %d", parameters, given);
    return false;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    INode* argument = arguments[i];
    if (!CheckConversion(&functionType->args[i], argument ? argument->TypeOf() : nullptr, argument, silent)) {
      return false;
    }
  }
  return true;
}

namespace {

bool IsNullType(const TypeDesc& type) { return type.EffectiveKind() == kNemraKindClass && type.nameId == kNameNull; }

bool ListsInterface(const ClassDef* cls, const ClassDef* face) {
  return std::find(cls->interfaces.begin(), cls->interfaces.end(), face) != cls->interfaces.end();
}

void ReportTypes(ScopeContext& context, INode* node, bool silent, const char* format, const TypeDesc& actual,
                 const TypeDesc& expected) {
  if (!silent) FormatDiagnostic(context, node, format, PrintedType(&actual), PrintedType(&expected));
}

}  // namespace

bool ScopeContext::CheckConversion(const TypeDesc* expectedPointer, const TypeDesc* actualPointer, INode* node,
                                   bool silent) {
  if (!expectedPointer || !actualPointer) return false;
  const TypeDesc& e = *expectedPointer;
  const TypeDesc& a = *actualPointer;
  const TTypeKind ek = e.EffectiveKind();
  const TTypeKind ak = a.EffectiveKind();

  // Arrays, closures and native pointers stand for an object.
  if (ek == kNemraKindClass && (e.nameId == kNameObject || e.nameId == kNamePObject) &&
      (ak == kNemraKindArray || ak == kNemraKindFunc || ak == kNemraKindIntPtr)) {
    return true;
  }
  if (IsNullType(a)) {
    if (ek == kNemraKindClass || ek == kNemraKindArray || ek == kNemraKindFunc || ek == kNemraKindIntPtr) return true;
  } else if (ek == kNemraKindClass && ak == kNemraKindArray && e.classDef) {
    if (e.classDef == BuiltinArrayClass() || (a.classDef && e.classDef == a.classDef->baseClass)) return true;
  }
  if (ek == kNemraKindIntPtr && (ak == kNemraKindFuncPtr || ak == kNemraKindMemFuncPtr)) return true;

  // Kinds and references: char widens to int, nothing else changes kind,
  // and a reference never becomes a value or back.
  if (!((ek == ak || (ek == kNemraKindInt && ak == kNemraKindChar)) && e.isRef == a.isRef)) {
    ReportTypes(*this, node, silent, "unexpected type %s, expected %s", a, e);
    return false;
  }

  switch (ek) {
    case kNemraKindArray: {
      // Only the element kinds are compared; "Array" (no element) takes any array.
      if (e.args.empty() || a.args.empty() || e.args[0].EffectiveKind() == a.args[0].EffectiveKind()) return true;
      ReportTypes(*this, node, silent, "unexpected array type %s, expected %s", a, e);
      return false;
    }
    case kNemraKindClass: {
      const ClassDef* ec = e.classDef;
      const ClassDef* ac = a.classDef;
      bool verdict = e.nameId == a.nameId || IsNullType(a) ||
                     (ec && ac && (ac == ec || ListsInterface(ac, ec) ||
                                   (ac->baseClass && ClassDef::IsDerivedFrom(ec, ac->baseClass))));
      const bool sameCount = e.args.size() == a.args.size();
      const bool argumentsCompared = e.nameId == kNameObject || sameCount || (ec && ac && ec == ac->baseClass);
      if (argumentsCompared && sameCount) {
        for (size_t i = 0; i < e.args.size(); ++i) {
          if (!CheckConversion(&e.args[i], &a.args[i], node, silent)) verdict = false;
        }
      }
      if (argumentsCompared && verdict) return true;
      ReportTypes(*this, node, silent, "can't convert object %s to expected %s", a, e);
      return false;
    }
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc: {
      if (e.args.size() != a.args.size()) {
        ReportTypes(*this, node, silent, "unexpected type %s, expected %s", a, e);
        return false;
      }
      for (size_t i = 0; i < e.args.size(); ++i) {
        if (!CheckConversion(&e.args[i], &a.args[i], node, silent)) return false;
      }
      return true;
    }
    default: return true;
  }
}

// [SECTION] References

bool TernaryNode::MakeReference(ScopeContext& context, bool silent) {
  if (!thenValue || !thenValue->MakeReference(context, silent)) return false;
  return elseValue && elseValue->MakeReference(context, silent);
}

bool VarNode::MakeReference(ScopeContext& context, bool silent) {
  if (rewrite) return rewrite->MakeReference(context, silent);
  if (capture) return true;
  if (type.EffectiveKind() != kNemraKindVoid && (type.isRef || isDereferenced)) return true;
  if (!silent) context.AddError(this, "value is not changable");
  return false;
}

bool IndexNode::MakeReference(ScopeContext& context, bool silent) {
  if (rewrite) return rewrite->MakeReference(context, silent);
  const TypeDesc* objectType = object ? object->TypeOf() : nullptr;
  if (objectType && objectType->classDef && objectType->classDef->isArrayClass) return true;

  if (AsFunctionDef(resolved) && isMemberAccess) {
    if (!silent) context.AddError(this, "can't change node");
    return false;
  }
  if (AsFunctionDef(resolved)) {
    // An element is written through the class's "Newindex": among the
    // candidates with the object's shape (four type arguments, three on a
    // class used as a value), the last whose index parameter is the index's type.
    const bool onClassValue = KindOf(objectType) == kNemraKindClassOf;
    INode* found = objectType ? ClassDef::FindMember(objectType->classDef, kNameNewindex, &context) : nullptr;
    FunctionDef* setter = AsFunctionDef(found);
    if (OverloadNode* set = AsOverload(found)) {
      setter = nullptr;
      const size_t arguments = onClassValue ? 3 : 4;
      const size_t indexAt = onClassValue ? 0 : 1;
      const TypeDesc* index = member ? member->TypeOf() : nullptr;
      for (FunctionDef* candidate : set->functions) {
        if (candidate && index && candidate->signature.args.size() == arguments &&
            candidate->signature.args[indexAt].Equals(*index)) {
          setter = candidate;
        }
      }
    }
    if (setter && setter->signature.args.size() >= 2) {
      const TypeDesc& f = setter->signature;
      if (f.args[0].isRef && objectType && !objectType->isRef && !silent) {
        if (!RecheckAsReference(context, object.get())) return false;
        objectType = object->TypeOf();
      }
      // The shape a call of Newindex has here: object (left out for a
      // class value), index, value, void.
      TypeDesc required(f.EffectiveKind() == kNemraKindMemFuncPtr ? kNemraKindMemFuncPtr : kNemraKindFuncPtr);
      if (!onClassValue && objectType) required.args.push_back(*objectType);
      if (const TypeDesc* index = member ? member->TypeOf() : nullptr) required.args.push_back(*index);
      required.args.push_back(f.args[f.args.size() - 2]);
      required.args.push_back(SharedTypes().voidType);
      if (!context.CheckConversion(&f, &required, this, silent)) return false;
      if (!silent) resolved = setter;
      return true;
    }
    if (!silent) {
      FormatDiagnostic(context, this, "type %s has no %s function", PrintedType(objectType),
                       GetInternedName(kNameNewindex));
    }
    return false;
  }

  if (NodeIf<VariableDef>(resolved, TNodeKind::VariableDef) && isMemberAccess) {
    if (!objectType || !objectType->IsBlockValue()) return true;
    // A member of a value in place: the value itself must be assignable.
    switch (object->kind) {
      case TNodeKind::Index: {
        auto* index = static_cast<IndexNode*>(object.get());
        index->wantsReference = 1;
        index->allowsWriteBack = 1;
        break;
      }
      case TNodeKind::Var: static_cast<VarNode*>(object.get())->wantsReference = 1; break;
      case TNodeKind::Local: break;
      default:
        if (!silent) context.AddError(this, "left is no l-value");
        return false;
    }
    return object->Check(context);
  }
  if (auto* property = NodeIf<FieldDef>(resolved, TNodeKind::FieldDef); property && isMemberAccess) {
    if (property->isReadOnly) {
      if (!silent) context.AddError(this, "field is readonly");
      return false;
    }
    return true;
  }
  if (!silent) context.AddError(this, "can't assign");
  return false;
}

// [SECTION] Shared helpers

int16_t MemberNameOf(const INode* member) {
  if (!member) return 0;
  if (member->kind == TNodeKind::StringVar) return static_cast<const StringVarNode*>(member)->nameId;
  if (member->kind == TNodeKind::String) {
    return static_cast<int16_t>(InternName(static_cast<const StringNode*>(member)->text));
  }
  return 0;
}

bool RecheckAsReference(ScopeContext& context, INode* object) {
  if (!object) return false;
  if (object->kind == TNodeKind::Index) {
    auto* index = static_cast<IndexNode*>(object);
    index->wantsReference = 1;
    index->allowsWriteBack = 1;
  } else if (object->kind == TNodeKind::Var) {
    static_cast<VarNode*>(object)->wantsReference = 1;
  }
  return object->Check(context);
}

std::unique_ptr<VarNode> GeneratedName(int16_t nameId, TokenRange range) {
  return std::make_unique<VarNode>(nameId, range, true);
}

std::unique_ptr<IndexNode> MemberAccess(std::unique_ptr<INode> object, int16_t nameId, TokenRange range,
                                        TokenRange memberRange) {
  return std::make_unique<IndexNode>(std::move(object), std::make_unique<StringVarNode>(nameId, memberRange), range,
                                     true);
}
