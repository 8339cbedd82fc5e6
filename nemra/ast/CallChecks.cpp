// The checks of calls and object creation: the order in which a call's
// callee and arguments are checked (so that overloads are chosen by the
// arguments and function literals get their parameter types from the
// callee), constructions by a value type's name, natives that suspend their
// caller, receivers made into references, overload sets used as values,
// new of a named type and new of a class declared in place.
//
// [SECTION] Type matching
// [SECTION] FunctionCallNode::Check
// [SECTION] Overload sets and creation

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Type matching

const TypeDesc* MatchTypeParameter(const TypeDesc& formal, const TypeDesc* actual, int16_t parameter) {
  if (!actual) return nullptr;
  std::vector<std::pair<const TypeDesc*, const TypeDesc*>> work{{&formal, actual}};
  while (!work.empty()) {
    const auto [f, a] = work.back();
    work.pop_back();
    if (f->EffectiveKind() == kNemraKindClass && f->nameId == parameter) return a;
    for (size_t i = 0; i < f->args.size() && i < a->args.size(); ++i) work.push_back({&f->args[i], &a->args[i]});
  }
  return nullptr;
}

// [SECTION] FunctionCallNode::Check

namespace {

bool IsUntypedLambda(const INode* node) {
  if (!node || node->kind != TNodeKind::Function) return false;
  const auto* lambda = static_cast<const FunctionNode*>(node);
  return lambda->params.size() == 1 && lambda->params[0] && lambda->params[0]->type.EffectiveKind() == kNemraKindVoid;
}

// The expected type of a function literal with one untyped parameter passed
// at position `at` of a generic function: the Func parameter's type with an
// open return type. A Func led by the function's first type parameter has
// it bound by matching the function's parameters against the call's list
// (receiver first): the first parameter that binds it decides.
bool LambdaExpectation(const FunctionDef& function, size_t at, const std::vector<INode*>& list, TypeDesc& expected) {
  if (at >= function.params.size() || !function.params[at]) return false;
  const TypeDesc& parameter = function.params[at]->type;
  if (parameter.EffectiveKind() != kNemraKindFunc || parameter.args.empty()) return false;
  expected = parameter;
  expected.args.back() = TypeDesc();
  const int16_t first = function.typeParameters.front();
  if (!IsClassNamed(&parameter.args[0], first)) return true;
  for (size_t j = 0; j < function.params.size() && j < list.size(); ++j) {
    if (!function.params[j] || !list[j] || j == at) continue;
    if (const TypeDesc* bound = MatchTypeParameter(function.params[j]->type, list[j]->TypeOf(), first)) {
      if (bound->EffectiveKind() == kNemraKindVoid) continue;
      expected.args[0] = *bound;
      return true;
    }
  }
  return false;
}

}  // namespace

bool FunctionCallNode::Check(ScopeContext& context) {
  if (!callee) return false;

  if (callee->kind == TNodeKind::Var) {
    auto* name = static_cast<VarNode*>(callee.get());
    name->deferRewriteCheck = 1;
    if (!name->Check(context)) {
      name->deferRewriteCheck = 0;
      return false;
    }
    if (name->rewrite) {
      // The member access the name stands for becomes the callee; it is
      // checked below as one.
      std::unique_ptr<INode> access = std::move(name->rewrite);
      calleeName.reset(static_cast<VarNode*>(callee.release()));
      callee = std::move(access);
    } else {
      name->deferRewriteCheck = 0;
      if (name->yieldsFlags == kNativeSuspendsCaller) {
        // The native gets the coroutine's state as its first argument.
        if (!hasStatePlaceholder) {
          arguments.insert(arguments.begin(), std::make_unique<NullNode>());
          hasStatePlaceholder = 1;
        }
        MarkEnclosingCoroutine(context);
      }
      if (KindOf(name->TypeOf()) == kNemraKindClassOf) {
        // A value type called by name is constructed.
        if (rewrite) return true;
        const TTypeKind* builtin = PrimitiveTypeNames().Find(name->nameId);
        TypeDesc made = builtin ? TypeDesc(*builtin) : TypeDesc::Named(kNemraKindClass, name->nameId);
        if (!made.Resolve(context, this)) return false;
        if (made.EffectiveKind() != kNemraKindStruct) {
          context.AddError(this, "refcount type must be instantiated with new");
          return false;
        }
        rewrite = std::make_unique<NewNode>(range);
        rewrite->type = std::move(made);
        // The creation borrows the call's arguments (the call frees them).
        for (const auto& argument : arguments) rewrite->arguments.emplace_back(argument.get());
        return rewrite->Check(context);
      }
    }
  }

  auto* access = callee->kind == TNodeKind::Index ? static_cast<IndexNode*>(callee.get()) : nullptr;
  FunctionDef* chosen = nullptr;
  const bool argumentsFirst = !access || PreResolveMember(*access, context, chosen);
  auto receiverOffset = [&]() -> size_t {
    if (!access || !access->object) return 0;
    return KindOf(access->object->TypeOf()) == kNemraKindClassOf ? 0 : 1;
  };

  if (!argumentsFirst) {
    if (!CheckExpecting(context, callee.get(), nullptr)) return false;
    const TypeDesc* calleeType = callee->TypeOf();
    const size_t s = receiverOffset();
    for (size_t k = 0; k < arguments.size(); ++k) {
      if (!arguments[k]) return false;
      const size_t at = k + s;
      CheckExpecting(context, arguments[k].get(), calleeType && at < calleeType->args.size() ? &calleeType->args[at]
                                                                                         : nullptr);
    }
  } else {
    const size_t s = receiverOffset();
    std::vector<INode*> list;
    if (s == 1) list.push_back(access->object.get());
    for (const auto& argument : arguments) list.push_back(argument.get());
    for (size_t k = 0; k < arguments.size(); ++k) {
      if (!arguments[k]) return false;
      TypeDesc expected;
      const bool expects = chosen && !chosen->typeParameters.empty() && IsUntypedLambda(arguments[k].get()) &&
                           LambdaExpectation(*chosen, k + s, list, expected);
      CheckExpecting(context, arguments[k].get(), expects ? &expected : nullptr);
    }
    {
      TExpectedTypeGuard noExpectation(context, nullptr);
      TStackGuard onCall(context.argumentLists, std::move(list));
      if (!callee->Check(context)) return false;
    }
    // The overload choice lets an int literal fit a float parameter: a
    // literal chosen for one is checked again expecting that float.
    if (const TypeDesc* chosenType = callee->TypeOf()) {
      for (size_t k = 0; k < arguments.size(); ++k) {
        const size_t at = k + s;
        if (arguments[k]->kind == TNodeKind::Int && at + 1 < chosenType->args.size() &&
            chosenType->args[at].EffectiveKind() == kNemraKindFloat) {
          CheckExpecting(context, arguments[k].get(), &chosenType->args[at]);
        }
      }
    }
  }

  // The call itself.
  const TypeDesc* calleeType = callee->TypeOf();
  if (!calleeType || !IsFunctionKind(calleeType->EffectiveKind()) || calleeType->args.empty()) {
    context.AddError(this, "can't call on left node");
    return false;
  }
  std::vector<INode*> list;
  if (INode* base = callee->BaseObject()) {
    const TypeDesc* baseType = base->TypeOf();
    if (KindOf(baseType) != kNemraKindClassOf && calleeType->EffectiveKind() != kNemraKindFunc &&
        calleeType->args.size() == arguments.size() + 2) {
      if (calleeType->args[0].isRef && !(baseType && baseType->isRef)) {
        if (!RecheckAsReference(context, base)) return false;
        calleeType = callee->TypeOf();
        if (!calleeType) return false;
      }
      list.push_back(base);
    }
  }
  for (const auto& argument : arguments) list.push_back(argument.get());
  context.CheckCallArguments(calleeType, list, this, false);
  type = *calleeType;
  type.Resolve(context, this);
  return true;
}

bool FunctionCallNode::PreResolveMember(IndexNode& access, ScopeContext& context, FunctionDef*& chosen) {
  if (!access.object || !access.member || !access.isMemberAccess) return false;
  bool checked = false;
  {
    TExpectedTypeGuard noExpectation(context, nullptr);
    checked = access.object->Check(context) && access.member->Check(context);
  }
  // The callee's own check takes this outcome instead of checking again.
  access.pendingObjectCheck = checked ? 1 : 0;
  if (!checked) return false;
  const TypeDesc* objectType = access.object->TypeOf();
  if (!objectType || !objectType->classDef) return false;
  INode* member = ClassDef::FindMember(objectType->classDef, MemberNameOf(access.member.get()), &context);
  if (FunctionDef* function = AsFunctionDef(member)) {
    if (function->typeParameters.empty() || !access.templateArguments.empty()) return false;
    chosen = function;
    return true;
  }
  OverloadNode* set = AsOverload(member);
  if (!set) return false;
  // The list the set's functions are matched against: receiver, arguments.
  std::vector<INode*> list;
  if (objectType->EffectiveKind() != kNemraKindClassOf) list.push_back(access.object.get());
  for (const auto& argument : arguments) list.push_back(argument.get());
  auto parameterCount = [](const FunctionDef& function) {
    return function.signature.args.empty() ? size_t{0} : function.signature.args.size() - 1;
  };
  std::vector<FunctionDef*> qualifying;
  for (FunctionDef* function : set->functions) {
    if (function && parameterCount(*function) == list.size()) qualifying.push_back(function);
  }
  if (qualifying.size() > 1) {
    // One pair of a Func parameter and a literal of its arity decides.
    FunctionDef* decided = nullptr;
    int pairs = 0;
    for (FunctionDef* function : qualifying) {
      for (size_t i = 0; i < list.size(); ++i) {
        const TypeDesc& parameter = function->signature.args[i];
        const INode* argument = list[i];
        if (parameter.EffectiveKind() != kNemraKindFunc || !argument || argument->kind != TNodeKind::Function) continue;
        if (static_cast<const FunctionNode*>(argument)->params.size() + 1 == parameter.args.size()) {
          ++pairs;
          decided = function;
        }
      }
    }
    if (pairs == 1) chosen = decided;
  }
  return true;
}

// [SECTION] Overload sets and creation

bool OverloadNode::Check(ScopeContext& context) {
  if (context.argumentLists.empty()) {
    context.AddError(this, "could not decide overloaded function");
    return false;
  }
  FunctionDef* function = ChooseExact(context.argumentLists.back());
  if (!function) {
    context.AddError(this, "no overloaded function matches arguments");
    return false;
  }
  type = function->signature;
  type.Resolve(context, this);
  chosen = function;
  return true;
}

bool NewNode::Check(ScopeContext& context) {
  if (type.EffectiveKind() == kNemraKindAny && context.expectedType) type = *context.expectedType;
  if (!type.Resolve(context, this)) return false;
  for (NewInitialiser& entry : initialisers) {
    if (!entry.value || entry.value->kind == TNodeKind::Assign || !type.classDef) continue;
    auto* member = NodeIf<VariableDef>(ClassDef::FindMember(type.classDef, entry.nameId, &context),
                                       TNodeKind::VariableDef);
    if (member && !CheckExpecting(context, entry.value.get(), member->type.get())) return false;
  }
  for (const auto& argument : arguments) {
    if (argument && !argument->Check(context)) return false;
  }
  const TTypeKind kind = type.EffectiveKind();
  if (arguments.empty() && (kind == kNemraKindFuncPtr || kind == kNemraKindMemFuncPtr)) return true;
  if (type.classDef) {
    type.classDef->CheckConstruction(context, RawPointers(arguments), initialisers, this);
    return true;
  }
  context.AddError(this, "Type has no class and can't be newed");
  return false;
}

bool NewClassNode::Check(ScopeContext& context) {
  if (!classDef) return false;
  for (const auto& argument : arguments) {
    if (argument && !argument->Check(context)) return false;
  }
  if (type.EffectiveKind() == kNemraKindVoid) {
    // The batch takes the class over from the node (type kind 12 from here
    // on): entered by name unless a script class has that name.
    std::unique_ptr<ClassDef> owned(classDef);
    ClassDef** listed = ScriptClassTable().Find(classDef->nameId);
    if (listed && *listed == classDef) {
      (void)owned.release();  // whoever listed the class keeps it
    } else if (listed) {
      context.KeepClass(std::move(owned));
    } else {
      context.AddLocalClass(classDef->nameId, std::move(owned));
    }
    type = TypeDesc::Named(kNemraKindClass, classDef->nameId);
    type.classDef = classDef;
  }
  classDef->Declare(context);
  classDef->CheckStaticVariables(context);
  classDef->Check(context);
  if (classDef->constructors && !classDef->constructors->ChooseConstructor(RawPointers(arguments))) {
    context.AddError(this, "no overloaded constructor found");
  }
  type = TypeDesc::Named(kNemraKindClass, classDef->nameId);
  type.classDef = classDef;
  return true;
}
