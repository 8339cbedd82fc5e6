// The checks of statements: blocks, if (with the static type test that
// checks one branch only), while, for, foreach with its three ways through
// a collection (an enumerator, Len and Index, an array or range), switch
// with its constant rule, break, continue and return. A statement opens the
// scopes its blocks need (plain scopes: the function's names stay
// visible), records the loop or switch a break or continue leaves, and
// marks the function a coroutine at a yield.
//
// [SECTION] Blocks, branches, loops
// [SECTION] foreach
// [SECTION] switch
// [SECTION] break, continue, return

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Blocks, branches, loops

namespace {

// Checks a statement's block in a scope of its own; the result is not used.
void CheckInScope(ScopeContext& context, INode* block) {
  if (!block) return;
  TScopeGuard scope(context, false);
  block->Check(context);
}

}  // namespace

bool BlockNode::Check(ScopeContext& context) {
  for (size_t i = 0; i < statements.size(); ++i) {
    INode* statement = statements[i].get();
    if (!statement) continue;
    if (!statement->Check(context)) return false;
    if (!statement->isStatement) context.AddError(statement, "statement is not executable");
  }
  return true;
}

bool BranchNode::Check(ScopeContext& context) {
  if (!condition) return false;
  condition->Check(context);
  if (condition->kind == TNodeKind::Is) {
    // A type test the class hierarchy decides: only the branch that can run
    // is checked (the code generator emits only that one), and the
    // condition is no bool to convert.
    bool outcome = false;
    if (static_cast<IsNode*>(condition.get())->DecideStatically(outcome)) {
      CheckInScope(context, outcome ? static_cast<INode*>(thenBlock.get()) : elseBlock.get());
      return true;
    }
  }
  CheckInScope(context, thenBlock.get());
  CheckInScope(context, elseBlock.get());
  context.CheckConversion(&SharedTypes().boolType, condition->TypeOf(), condition.get(), false);
  return true;
}

bool WhileNode::Check(ScopeContext& context) {
  if (!condition) return false;
  TStackGuard onStack(context.nodeStack, static_cast<INode*>(this));
  // The condition is not converted to bool: scripts rely on a while over
  // other values.
  condition->Check(context);
  CheckInScope(context, body.get());
  return true;
}

bool ForNode::Check(ScopeContext& context) {
  TStackGuard onStack(context.nodeStack, static_cast<INode*>(this));
  // The initialisers, condition, step and body share one scope: a variable
  // of the initialiser is seen by the other three and not after the loop.
  TScopeGuard scope(context, false);
  for (const auto& statement : init) {
    if (statement && !statement->Check(context)) return false;
  }
  if (condition && !condition->Check(context)) return false;
  if (step && !step->Check(context)) return false;
  if (condition) context.CheckConversion(&SharedTypes().boolType, condition->TypeOf(), condition.get(), false);
  if (body) body->Check(context);
  return true;
}

// [SECTION] foreach

namespace {

// The loop variable, bound in the scope around the loop for the loop's
// time. A binding of the same name in that scope (a parameter, an earlier
// loop's variable) is covered for the loop and comes back afterwards.
class TLoopVariable {
 public:
  TLoopVariable(ScopeContext& context, int16_t nameId) : m_context(context), m_nameId(nameId) {}
  ~TLoopVariable() {
    if (!m_bound || m_context.parameterScopes.size() != m_level) return;
    IdHashMap<ParameterEntry>& table = m_context.parameterScopes.back();
    if (m_covered) {
      table.GetOrAdd(m_nameId) = m_previous;
    } else {
      table.Erase(m_nameId);
    }
  }
  TLoopVariable(const TLoopVariable&) = delete;
  TLoopVariable& operator=(const TLoopVariable&) = delete;

  void Bind(const TypeDesc* type, INode* owner) {
    if (m_bound || m_context.parameterScopes.empty()) return;
    IdHashMap<ParameterEntry>& table = m_context.parameterScopes.back();
    if (ParameterEntry* existing = table.Find(m_nameId)) {
      m_previous = *existing;
      m_covered = true;
    }
    table.GetOrAdd(m_nameId) = ParameterEntry{type, owner, 0};
    m_bound = true;
    m_level = m_context.parameterScopes.size();
  }

 private:
  ScopeContext& m_context;
  int16_t m_nameId;
  bool m_bound = false;
  bool m_covered = false;
  size_t m_level = 0;
  ParameterEntry m_previous;
};

// The function type's last type argument (its return type), null when none.
const TypeDesc* ReturnTypeOf(const INode* member) {
  const TypeDesc* type = member ? member->TypeOf() : nullptr;
  return type && !type->args.empty() ? &type->args.back() : nullptr;
}

}  // namespace

bool ForeachNode::Check(ScopeContext& context) {
  if (!collection || !collection->Check(context)) return false;
  TStackGuard onStack(context.nodeStack, static_cast<INode*>(this));
  TLoopVariable variable(context, nameId);
  const TypeDesc* collectionType = collection->TypeOf();
  elementType = collectionType ? *collectionType : TypeDesc();
  ClassDef* cls = elementType.classDef;
  lenMember = indexMember = getEnumerator = moveNext = current = nullptr;

  switch (elementType.EffectiveKind()) {
    case kNemraKindArray: {
      const TypeDesc* element = cls && cls->isArrayClass ? &cls->elementType
                                : !elementType.args.empty() ? &elementType.args[0]
                                                            : nullptr;
      variable.Bind(element, this);
      break;
    }
    case kNemraKindString:
    case kNemraKindClass:
    case kNemraKindClassOf: {
      // The enumerator protocol: GetEnumerator, then MoveNext and Current
      // of the enumerator it returns.
      getEnumerator = ClassDef::FindMember(cls, kNameGetEnumerator, &context);
      if (const TypeDesc* enumerator = ReturnTypeOf(getEnumerator)) {
        moveNext = ClassDef::FindMember(enumerator->classDef, kNameMoveNext, &context);
        current = ClassDef::FindMember(enumerator->classDef, kNameCurrent, &context);
        // A Current that is no property binds nothing (scripts rely on it).
        if (moveNext && current && current->kind == TNodeKind::FieldDef) {
          elementType = static_cast<FieldDef*>(current)->type;
          variable.Bind(&static_cast<FieldDef*>(current)->type, this);
        }
      }
      if (moveNext && current) break;
      // The index protocol: Len, and Index for an int.
      lenMember = ClassDef::FindMember(cls, kNameLen, &context);
      indexMember = ClassDef::FindMember(cls, kNameIndex, &context);
      if (OverloadNode* set = AsOverload(indexMember)) {
        IntNode anInt;
        std::vector<INode*> arguments;
        const bool isStatic = !set->functions.empty() && set->functions.front() && set->functions.front()->isStatic;
        if (!isStatic) arguments.push_back(collection.get());
        arguments.push_back(&anInt);
        indexMember = set->ChooseExact(arguments);
      }
      if (lenMember && indexMember) {
        const TypeDesc* element = ReturnTypeOf(indexMember);
        elementType = element ? *element : TypeDesc();
        variable.Bind(element, this);
      } else {
        context.AddError(collection.get(), "can't enumerate: no Len or no IndexInt member");
      }
      break;
    }
    case kNemraKindRange:
      elementType = SharedTypes().intType;
      variable.Bind(&SharedTypes().intType, this);
      break;
    default: context.AddError(collection.get(), "can't enumerate"); break;
  }
  CheckInScope(context, body.get());
  return true;
}

// [SECTION] switch

namespace {

// Whether a case value is a constant of the subject's kind: a number or
// character for int, a string literal for string, an enum member by name
// for an enum. Other kinds have no rule.
bool IsConstantCase(const INode& value, TTypeKind subject) {
  switch (subject) {
    case kNemraKindInt: return value.kind == TNodeKind::Int || value.kind == TNodeKind::Char;
    case kNemraKindString: return value.kind == TNodeKind::String;
    case kNemraKindEnum: {
      const auto* access = NodeIf<IndexNode>(&value, TNodeKind::Index);
      return access && access->resolved && access->resolved->kind == TNodeKind::Int;
    }
    default: return true;
  }
}

}  // namespace

bool SwitchNode::Check(ScopeContext& context) {
  TStackGuard onStack(context.nodeStack, static_cast<INode*>(this));
  if (!subject) {
    context.AddError(this, "requires a value");
    return false;
  }
  if (!subject->Check(context)) return false;
  subjectType = subject->TypeOf();
  const TTypeKind kind = KindOf(subjectType);
  if (kind != kNemraKindInt && kind != kNemraKindEnum && kind != kNemraKindString) {
    FormatDiagnostic(context, subject.get(), "can't switch on type %s", PrintedType(subjectType));
  }
  // Case values are not compared with each other: equal ones pass.
  for (auto& values : caseValues) {
    for (auto& value : values) {
      if (!value) {
        context.AddError(this, "case requires a value");
        continue;
      }
      if (!value->Check(context)) return false;
      context.CheckConversion(subjectType, value->TypeOf(), value.get(), false);
      if (!IsConstantCase(*value, kind)) context.AddError(value.get(), "switch value must not be calculated");
    }
  }
  for (auto& body : caseBodies) CheckInScope(context, body.get());
  CheckInScope(context, defaultBody.get());
  return true;
}

// [SECTION] break, continue, return

bool BreakNode::Check(ScopeContext& context) {
  if (isYield) {
    MarkEnclosingCoroutine(context);
    return true;
  }
  target = context.CheckBreak(this);
  return true;
}

bool ContinueNode::Check(ScopeContext& context) {
  target = context.CheckContinue(this);
  return true;
}

bool ReturnNode::Check(ScopeContext& context) {
  if (value && !CheckExpecting(context, value.get(), ExpectedReturnType(context))) return false;
  if (isYield) MarkEnclosingCoroutine(context);
  context.CheckReturn(this, value ? value->TypeOf() : &SharedTypes().voidType);
  return true;
}
