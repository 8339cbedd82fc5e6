// What a call may do to the references its caller passes without counting
// them. A caller passes what it reads from a field, a static, an array
// element or through a ref parameter as it is (the callee borrows it; a
// string or struct by its address); that is safe only while nothing before
// the callee returns can release or change the place. Its locals, parameters and owned temporaries stay
// alive through any call (nothing but the caller can change them).
//
// A function drops nothing when its body stores no counted or block value
// anywhere but in its own locals, makes no object (a destructor may run
// script code when the object goes), calls no code unknown here (virtual
// and interface methods, whose overrides may come with later scripts;
// function values and closures; virtual accessors) and calls only script
// functions that drop nothing. The natives are the engine's own code,
// which counts what it keeps: they drop nothing unless they take a counted
// or block value by reference (they may store into the caller's place),
// run script code before they return (marked where they are declared:
// callbacks, events, listeners, released script objects) or are hooks
// that a script class may override.
// Recursion is decided together: the largest set of functions that
// depends on nothing else that drops.
//
// [SECTION] One body   [SECTION] Functions   [SECTION] Arguments

#include <unordered_map>

#include "nemra/ast/ClassDef.h"
#include "nemra/codegen/EmitSupport.h"

namespace {

// [SECTION] One body
// The functions a body reaches beyond the walk: at most this many are
// followed from one call before the answer is "may drop".
constexpr size_t kMostFollowed = 256;

bool IsStoredByCount(const TypeDesc& type) { return !type.isRef && (type.IsRefCounted() || type.IsBlockValue()); }

// What one body (or one expression) does by itself, and the script
// functions it calls.
struct TBodyFacts {
  bool drops = false;
  std::vector<FunctionDef*> callees;
};

class TBodyScan {
 public:
  TBodyFacts facts;
  // Set while deciding whether a local may go without a count of its own:
  // then a store into a local drops as well (it releases what the local
  // held), and so does a use of that local by reference.
  const VarDefNode* borrowingLocal = nullptr;

  void Scan(INode* node) {
    if (!node || facts.drops) return;
    node->Walk(nullptr, [this](INode*, INode* visited) { Visit(visited); });
  }

  // A function the code calls (resolved: the one that runs, its dispatch
  // decided).
  void Calls(FunctionDef* function, bool resolved = false) {
    if (!function) {
      facts.drops = true;
      return;
    }
    if (function->nativeAddress >= 1 && function->nativeAddress <= 1999) return;  // an inline operator
    if (function->nativeAddress != 0) {
      // A hook that a script class may override, or a native that runs
      // script code before it returns.
      if (function->runsScriptCode || (function->virtualMode != kVirtualNone && !resolved)) {
        facts.drops = true;
        return;
      }
      Native(function->signature);
      return;
    }
    const bool generic = !function->typeParameters.empty() ||
                         (function->ownerClass && !function->ownerClass->typeParameters.empty());
    if ((function->virtualMode != kVirtualNone && !resolved) || function->functionKind != kFunctionPlain || generic ||
        function->isCoroutine || !function->body) {
      facts.drops = true;
      return;
    }
    facts.callees.push_back(function);
  }

  // A native of that function type (its parameters, then its result).
  void Native(const TypeDesc& type) {
    for (size_t i = 0; i + 1 < type.args.size(); ++i) {
      const TypeDesc& parameter = type.args[i];
      if (parameter.isRef && (parameter.IsRefCounted() || parameter.IsBlockValue())) facts.drops = true;
    }
  }

 private:
  void Accessor(FunctionDef* accessor, bool isVirtual) {
    if (isVirtual) {
      facts.drops = true;
    } else if (accessor) {
      Calls(accessor);
    }
  }

  void Member(IndexNode& access) {
    if (access.rewrite) {
      facts.drops = true;  // a bound method made into a closure
      return;
    }
    INode* resolved = access.resolved;
    if (access.getter) {
      auto* getter = NodeAs<FunctionDef>(access.getter, TNodeKind::FunctionDef);
      Accessor(getter, !getter || getter->virtualMode != kVirtualNone);
      // Its store goes through a companion the tree does not name.
      if (access.wantsReference) facts.drops = true;
    }
    if (!resolved) return;
    switch (resolved->kind) {
      case TNodeKind::FieldDef: {
        auto& field = static_cast<FieldDef&>(*resolved);
        Accessor(field.getter.get(), field.isVirtual || field.isOverride);
        Accessor(field.setter.get(), field.isVirtual || field.isOverride);
        break;
      }
      case TNodeKind::IFieldDef:
      case TNodeKind::IFunctionDef: facts.drops = true; break;
      case TNodeKind::FunctionDef: {
        auto* function = static_cast<FunctionDef*>(resolved);
        FunctionDef* target = access.object ? DirectTarget(function, TypeOfNode(access.object.get())) : nullptr;
        Calls(target ? target : function, target != nullptr);
        break;
      }
      default: break;
    }
  }

  void Call(FunctionCallNode& call) {
    if (call.rewrite) {
      facts.drops = true;  // an object made
      return;
    }
    auto* name = NodeAs<VarNode>(call.callee.get(), TNodeKind::Var);
    if (name && !name->rewrite && name->nativeAddress) {
      Native(TypeOfNode(name));  // a global native by its name
      return;
    }
    auto* access = NodeAs<IndexNode>(call.callee.get(), TNodeKind::Index);
    if (!access || access->rewrite || TypeOfNode(access).EffectiveKind() == kNemraKindFunc) {
      facts.drops = true;  // a function value or a closure
      return;
    }
    INode* resolved = access->resolved;
    if (!resolved || resolved->kind != TNodeKind::FunctionDef) {
      facts.drops = true;  // a function pointer in a variable, an interface method
      return;
    }
    auto* function = static_cast<FunctionDef*>(resolved);
    // An inline operation that changes its first operand in place.
    if (function->nativeAddress >= 1 && function->nativeAddress <= 1999 && !call.arguments.empty() &&
        IsStoredByCount(TypeOfNode(call.arguments.front().get()))) {
      const TypeDesc& callType = call.type.args.empty() ? function->signature : call.type;
      if (callType.args.empty() || callType.args.back().EffectiveKind() == kNemraKindVoid) facts.drops = true;
    }
  }

  // A store into something other than the body's own locals drops the
  // reference it replaces.
  void Store(INode* target) {
    if (auto* name = NodeAs<VarNode>(target, TNodeKind::Var)) {
      if (name->rewrite) {
        Store(name->rewrite.get());
        return;
      }
      if (IsVariableDefinition(name->capture)) {
        if (borrowingLocal) {
          TypeDesc type = TypeOfNode(target);
          type.isRef = 0;
          if (type.IsRefCounted() || type.EffectiveKind() == kNemraKindStruct) facts.drops = true;
        }
        return;
      }
    }
    if (auto* access = NodeAs<IndexNode>(target, TNodeKind::Index)) {
      // A property's store is its setter's (followed by Member; a native
      // setter that runs script code is not).
      if (access->isMemberAccess && access->resolved && access->resolved->kind == TNodeKind::FieldDef) {
        if (static_cast<FieldDef*>(access->resolved)->setterRunsScripts) facts.drops = true;
        return;
      }
    }
    // The place's type (a target is typed as a reference to it).
    TypeDesc type = TypeOfNode(target);
    type.isRef = 0;
    if (IsStoredByCount(type)) facts.drops = true;
  }

  void Visit(INode* node) {
    if (facts.drops) return;
    switch (node->kind) {
      case TNodeKind::Var: {
        auto& name = static_cast<VarNode&>(*node);
        if (name.rewrite) Scan(name.rewrite.get());
        if (borrowingLocal && name.capture == borrowingLocal && name.wantsReference) facts.drops = true;
        break;
      }
      case TNodeKind::Index: Member(static_cast<IndexNode&>(*node)); break;
      case TNodeKind::FunctionCall: Call(static_cast<FunctionCallNode&>(*node)); break;
      case TNodeKind::Assign: Store(static_cast<AssignNode&>(*node).target.get()); break;
      case TNodeKind::Foreach: {
        // Arrays and ranges are walked in place; other collections make an
        // enumerator or call their own members.
        const TTypeKind kind = TypeOfNode(static_cast<ForeachNode&>(*node).collection.get()).EffectiveKind();
        if (kind != kNemraKindArray && kind != kNemraKindRange) facts.drops = true;
        break;
      }
      case TNodeKind::Return:
        if (static_cast<ReturnNode&>(*node).isYield) facts.drops = true;
        break;
      case TNodeKind::New:
      case TNodeKind::NewClass:
      case TNodeKind::ArrayConstructor:
      case TNodeKind::MapConstructor:
      case TNodeKind::Function:
      case TNodeKind::Is:
      case TNodeKind::As: facts.drops = true; break;
      default: break;
    }
  }
};

TBodyFacts ScanBody(INode* node) {
  TBodyScan scan;
  scan.Scan(node);
  return std::move(scan.facts);
}

using TDropCache = std::unordered_map<const INode*, bool>;

TDropCache& CacheOf(CodeGenContext& context, TDropCache& local) {
  return context.batch ? context.batch->callDrops : local;
}

// [SECTION] Functions
// Decides the function and every script function it reaches that the cache
// does not know yet.
bool Decide(TDropCache& cache, FunctionDef* start) {
  if (const auto known = cache.find(start); known != cache.end()) return known->second;
  std::vector<FunctionDef*> order{start};
  std::unordered_map<FunctionDef*, size_t> position{{start, 0}};
  std::vector<TBodyFacts> facts;
  for (size_t i = 0; i < order.size(); ++i) {
    facts.push_back(ScanBody(order[i]->body.get()));
    if (facts.back().drops) continue;
    for (FunctionDef* callee : facts.back().callees) {
      if (cache.count(callee) || position.count(callee)) continue;
      if (order.size() >= kMostFollowed) {
        cache[start] = true;
        return true;
      }
      position.emplace(callee, order.size());
      order.push_back(callee);
    }
  }
  std::vector<bool> drops(order.size());
  for (size_t i = 0; i < order.size(); ++i) drops[i] = facts[i].drops;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < order.size(); ++i) {
      if (drops[i]) continue;
      for (FunctionDef* callee : facts[i].callees) {
        const auto known = cache.find(callee);
        const bool calleeDrops = known != cache.end() ? known->second : drops[position.at(callee)];
        if (!calleeDrops) continue;
        drops[i] = true;
        changed = true;
        break;
      }
    }
  }
  for (size_t i = 0; i < order.size(); ++i) cache[order[i]] = drops[i];
  return drops[0];
}

}  // namespace

bool CallMayDropBorrowed(CodeGenContext& context, INode* definition, std::span<INode* const> expressions,
                         TDispatch dispatch) {
  TBodyScan scan;
  auto* name = NodeAs<VarNode>(definition, TNodeKind::Var);
  if (auto* function = NodeAs<FunctionDef>(definition, TNodeKind::FunctionDef)) {
    scan.Calls(function, dispatch == TDispatch::Resolved);
  } else if (name && !name->rewrite && name->nativeAddress) {
    scan.Native(TypeOfNode(name));
  } else {
    scan.facts.drops = true;
  }
  for (INode* expression : expressions) scan.Scan(expression);
  if (scan.facts.drops) return true;
  TDropCache local;
  TDropCache& cache = CacheOf(context, local);
  for (FunctionDef* callee : scan.facts.callees) {
    if (Decide(cache, callee)) return true;
  }
  return false;
}

namespace {

// The place a local's first value is read from when the local may borrow
// its reference: an array's element or an object's plain field, the array
// or object held by the caller through anything (IsHeldByCaller).
bool IsBorrowablePlace(INode* initialiser) {
  if (auto* name = NodeAs<VarNode>(initialiser, TNodeKind::Var)) initialiser = name->rewrite.get();
  auto* access = NodeAs<IndexNode>(initialiser, TNodeKind::Index);
  if (!access || access->rewrite || access->getter || !access->object || !access->resolved) return false;
  if (!IsHeldByCaller(access->object.get(), TArgumentAliasing::None)) return false;
  if (access->isMemberAccess) {
    auto* field = NodeAs<VariableDef>(access->resolved, TNodeKind::VariableDef);
    return field && !field->isStatic && field->mode == kVariablePlain && field->type && field->type->IsRefCounted() &&
           !field->type->isRef;
  }
  const TypeDesc& objectType = TypeOfNode(access->object.get());
  const ClassDef* cls = objectType.classDef;
  const bool array = objectType.EffectiveKind() == kNemraKindArray || (cls && cls->isArrayClass);
  return array && access->resolved->kind == TNodeKind::ClassDef && access->member &&
         TypeOfNode(access->member.get()).EffectiveKind() != kNemraKindRange;
}

}  // namespace

bool LocalMayBorrow(CodeGenContext& context, const VarDefNode& local, std::span<const std::unique_ptr<INode>> following) {
  const TypeDesc* type = local.TypeOf();
  if (!type || type->EffectiveKind() == kNemraKindVoid) type = local.initialiser ? &TypeOfNode(local.initialiser.get()) : nullptr;
  if (!type || type->isRef || (type->EffectiveKind() != kNemraKindClass && type->EffectiveKind() != kNemraKindArray)) {
    return false;
  }
  if (local.kind != TNodeKind::VarDef || local.mode != kVariablePlain || !IsBorrowablePlace(local.initialiser.get())) {
    return false;
  }
  for (const VarNode* use : local.uses) {
    if (use && use->wantsReference) return false;
  }
  TBodyScan scan;
  scan.borrowingLocal = &local;
  for (const auto& statement : following) scan.Scan(statement.get());
  if (scan.facts.drops) return false;
  TDropCache own;
  TDropCache& cache = CacheOf(context, own);
  for (FunctionDef* callee : scan.facts.callees) {
    if (Decide(cache, callee)) return false;
  }
  return true;
}

FunctionDef* DirectTarget(FunctionDef* function, const TypeDesc& receiverType) {
  if (!function || function->virtualMode == kVirtualNone) return function;
  ClassDef* cls = receiverType.EffectiveKind() == kNemraKindClass && !receiverType.isRef ? receiverType.classDef : nullptr;
  if (!cls || !cls->isSealed || cls->isBuiltin || cls->isInterface || cls->isStruct || function->vtableSlot < 0) {
    return nullptr;
  }
  // The object is of that class itself: its slot holds its own override
  // or the nearest base's.
  for (ClassDef* owner = cls; owner; owner = owner->baseClass) {
    if (owner->isBuiltin) return nullptr;
    for (const auto& candidate : owner->functions) {
      if (candidate && candidate->vtableSlot == function->vtableSlot && candidate->virtualMode != kVirtualNone &&
          !candidate->isStatic) {
        return candidate->nativeAddress == 0 && candidate->nameId == function->nameId ? candidate.get() : nullptr;
      }
    }
  }
  return nullptr;
}

// [SECTION] Arguments
bool IsHeldByCaller(INode* argument, TArgumentAliasing aliasing) {
  if (auto* name = NodeAs<VarNode>(argument, TNodeKind::Var)) {
    if (name->rewrite) return IsHeldByCaller(name->rewrite.get(), aliasing);
    if (IsVariableDefinition(name->capture)) {
      // A weak local holds no count; a local passed by reference as well
      // may be replaced through the reference.
      if (name->capture->kind == TNodeKind::VarDef &&
          static_cast<const VarDefNode*>(name->capture)->mode == kVariableWeak) {
        return false;
      }
      return aliasing == TArgumentAliasing::None;
    }
    // The loop variable of a foreach, which counts its element.
    if (name->localSlot && name->localSlot->kind == TNodeKind::Foreach) return true;
    // A parameter (this included): its caller keeps it through this call.
    const TypeDesc& type = TypeOfNode(name);
    return name->localTag >= 0 && !name->isDereferenced && !type.isRef && !name->wantsReference;
  }
  // A capture of a closure: the closure's own field, set once when the
  // closure is made and counted by it.
  if (auto* access = NodeAs<IndexNode>(argument, TNodeKind::Index)) {
    auto* field = NodeAs<VariableDef>(access->resolved, TNodeKind::VariableDef);
    return access->isMemberAccess && field && !field->isStatic && field->mode == kVariablePlain && field->ownerClass &&
           field->ownerClass->isClosureClass && IsHeldByCaller(access->object.get(), aliasing);
  }
  return false;
}

TArgumentAliasing AliasingOf(const TypeDesc& callType) {
  for (size_t i = 0; i + 1 < callType.args.size(); ++i) {
    if (callType.args[i].isRef) return TArgumentAliasing::ByReference;
  }
  return TArgumentAliasing::None;
}

void TBorrowedArguments::Hold(INode* node, const TypeDesc& type) {
  const bool counted = type.IsRefCounted();
  if ((!counted && !type.IsBlockValue()) || type.isRef) return;
  if (!IsRegister(m_context.result) || m_context.resultOwned) return;
  if (IsHeldByCaller(node, m_aliasing)) return;
  if (m_mayDrop < 0) m_mayDrop = CallMayDropBorrowed(m_context, m_definition, m_expressions, m_dispatch) ? 1 : 0;
  if (!m_mayDrop) return;
  if (counted) {
    m_context.result = m_context.HoldForStatement(m_context.result);
    return;
  }
  // A block value is passed by its address: the callee gets a copy of its
  // own, which the statement releases, so that a change of the place (or
  // the release of the object holding it) leaves the parameter as it was.
  const MIR_op_t copy = m_context.AllocResult(&type, kNoDestination, "argcopy");
  m_context.EmitStructCopy(copy, m_context.result, type);
  m_context.result = copy;
}
