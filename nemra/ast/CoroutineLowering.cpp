// The lowering of a coroutine body into the states of its machine
// (CoroutineLowering.h): statements move into state blocks; a suspension
// point (a suspending native call, a yielding return or break) ends a state
// and opens the next; loops, branches, switches and foreach loops that hold
// one are rebuilt from states and jumps ("__state = k; continue"); locals
// and parameters become the machine's "__" variables, and a renamer gives
// their uses the new names.
//
// [SECTION] Generated statements
// [SECTION] The renamer and the jump rewriter
// [SECTION] Statements
// [SECTION] Loops, branches, switches
// [SECTION] LowerCoroutine

#include <algorithm>
#include <unordered_set>

#include "base/Flags.h"
#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/CoroutineLowering.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

namespace {

bool IsSuspension(const INode* node) {
  const auto* call = NodeIf<FunctionCallNode>(node, TNodeKind::FunctionCall);
  const auto* callee = call ? NodeIf<VarNode>(call->callee.get(), TNodeKind::Var) : nullptr;
  return callee && callee->yieldsFlags != 0;
}

bool IsYield(const INode* node) {
  if (const auto* result = NodeIf<ReturnNode>(node, TNodeKind::Return)) return result->isYield != 0;
  if (const auto* leave = NodeIf<BreakNode>(node, TNodeKind::Break)) return leave->isYield != 0;
  return false;
}

// A statement as the block the lowering works on.
std::unique_ptr<BlockNode> AsBlock(std::unique_ptr<INode> statement) {
  if (statement && statement->kind == TNodeKind::Block) {
    return std::unique_ptr<BlockNode>(static_cast<BlockNode*>(statement.release()));
  }
  auto block = std::make_unique<BlockNode>();
  if (statement) {
    block->range = statement->range;
    block->statements.push_back(std::move(statement));
  }
  return block;
}

// The flags the renamer finds in a statement.
struct TStatementFlags {
  bool splits = false;       // holds a suspension point
  bool hasContinue = false;  // holds a continue
};

// The shape of a loop: its body holds a continue; its body runs before the
// first test (a do-while).
enum class TLoopShape : uint8_t { None = 0, HasContinue = 1, BodyFirst = 2 };
CORV_FLAGS(TLoopShape)

class TLowering {
 public:
  TLowering(FunctionDef& function, ScopeContext& context, StateMachineInfo& info)
      : m_function(function), m_context(context), m_info(info) {}
  ~TLowering() {
    for (const auto& node : m_removed) ForgetNameNodes(node.get());
  }
  TLowering(const TLowering&) = delete;
  TLowering& operator=(const TLowering&) = delete;

  void Lower(BlockNode& block, int32_t a, int32_t b, bool inLoop, int32_t d);

 private:
  // [SECTION] Generated statements
  std::unique_ptr<VarNode> Name(int16_t nameId) const {
    return std::make_unique<VarNode>(nameId, m_range, false);
  }
  std::unique_ptr<INode> Set(int32_t state) const {
    return std::make_unique<AssignNode>(Name(kNameState), std::make_unique<IntNode>(state, m_range), m_range);
  }
  std::unique_ptr<INode> ReturnBool(bool value) const {
    return std::make_unique<ReturnNode>(std::make_unique<BoolNode>(value, m_range), false, m_range);
  }
  // object.member() without arguments.
  std::unique_ptr<FunctionCallNode> CallMember(std::unique_ptr<INode> object, int16_t member) const {
    std::vector<std::unique_ptr<INode>> none;
    return std::make_unique<FunctionCallNode>(MemberAccess(std::move(object), member, m_range), none, m_range);
  }
  void Emit(std::unique_ptr<INode> statement) {
    m_info.stateBlocks[static_cast<size_t>(m_info.currentState)]->statements.push_back(std::move(statement));
  }
  void EmitJump(int32_t state) {
    Emit(Set(state));
    Emit(std::make_unique<ContinueNode>(m_range));
  }
  int32_t NewState() {
    m_info.ownedStates.push_back(std::make_unique<BlockNode>());
    m_info.stateBlocks.push_back(m_info.ownedStates.back().get());
    return static_cast<int32_t>(m_info.stateBlocks.size() - 1);
  }
  int32_t NextState() const { return static_cast<int32_t>(m_info.stateBlocks.size()); }
  // Lowers a nested block into `into`, which stands in for the state block
  // at `at` meanwhile (the statements before the nested block's first
  // suspension land in it).
  void LowerInto(BlockNode& into, BlockNode& nested, int32_t at, int32_t a, int32_t b, bool inLoop, int32_t d) {
    BlockNode* saved = m_info.stateBlocks[static_cast<size_t>(at)];
    m_info.stateBlocks[static_cast<size_t>(at)] = &into;
    Lower(nested, a, b, inLoop, d);
    m_info.stateBlocks[static_cast<size_t>(at)] = saved;
  }
  std::unique_ptr<INode> Take(BlockNode& block, size_t i) {
    std::unique_ptr<INode> statement = std::move(block.statements[i]);
    block.statements.erase(block.statements.begin() + static_cast<ptrdiff_t>(i));
    return statement;
  }
  // Keeps a lowered statement's remains until the lowering ends: breaks
  // and continues still name it as their target.
  void Remove(std::unique_ptr<INode> statement) { m_removed.push_back(std::move(statement)); }

  void AddMachineVariable(int16_t nameId, const TypeDesc& type, const INode* at, int16_t sourceName);
  void Start(BlockNode& body);
  void Hoist(std::unique_ptr<VarDefNode> local);

  // [SECTION] The renamer and the jump rewriter
  bool IsRenamed(int16_t nameId) const;
  TStatementFlags Rename(INode* statement);
  void RedoClosure(FunctionNode& closure);
  void RewriteJumps(INode* statement, int32_t a, int32_t b);

  // [SECTION] Loops, branches, switches
  void LowerWhile(std::unique_ptr<INode> statement, bool hasContinue);
  void LowerFor(std::unique_ptr<INode> statement);
  void LowerBranch(std::unique_ptr<INode> statement, int32_t a, int32_t b, bool inLoop);
  void LowerSwitch(std::unique_ptr<INode> statement, int32_t a);
  void LowerForeach(BlockNode& block, size_t i);
  // The loop shape shared by while and for: head, exit, the body, the step.
  void LowerLoop(std::unique_ptr<INode> condition, std::unique_ptr<BlockNode> body, std::unique_ptr<INode> step,
                 TLoopShape shape);

  FunctionDef& m_function;
  ScopeContext& m_context;
  StateMachineInfo& m_info;
  TokenRange m_range = TokenRangeNone();  // of the block being lowered
  std::vector<std::unique_ptr<INode>> m_removed;
};

// Two of one name share the variable when their types are equal.
void TLowering::AddMachineVariable(int16_t nameId, const TypeDesc& type, const INode* at, int16_t sourceName) {
  ClassDef& machine = *m_info.machineClass;
  for (const auto& variable : machine.variables) {
    if (!variable || variable->nameId != nameId) continue;
    if (!variable->type || !variable->type->Equals(type)) {
      FormatDiagnostic(m_context, at, "%s already defined", GetInternedName(sourceName));
    }
    return;
  }
  machine.variables.push_back(std::make_unique<VariableDef>(nameId, std::make_unique<TypeDesc>(type), -1));
}

// The start: the machine (or the enumerable object) is made from the
// parameters and returned, or made and run up to its first suspension.
void TLowering::Start(BlockNode& body) {
  const ClassDef* made = m_info.enumerableClass ? m_info.enumerableClass : m_info.machineClass;
  auto creation = std::make_unique<NewNode>();
  creation->type = TypeDesc::Named(kNemraKindClass, made->nameId);
  for (const auto& param : m_function.params) {
    if (!param) continue;
    const int16_t name = MachineName(param->nameId);
    AddMachineVariable(name, param->type, param.get(), param->nameId);
    creation->initialisers.push_back(
        NewInitialiser{name, std::make_unique<VarNode>(param->nameId, TokenRangeNone(), false)});
    m_info.capturedParameters.push_back(param.get());
  }
  std::unique_ptr<INode> start;
  if (IsCoroutineType(m_function.returnType.nameId)) {
    start = std::make_unique<ReturnNode>(std::move(creation), false, m_range);
  } else {
    start = CallMember(std::move(creation), kNameResume);
  }
  body.statements.insert(body.statements.begin(), std::move(start));
  m_info.currentState = NewState();
}

void TLowering::Hoist(std::unique_ptr<VarDefNode> local) {
  const int16_t name = MachineName(local->nameId);
  AddMachineVariable(name, local->declaredType ? *local->declaredType : TypeDesc(), local.get(), local->nameId);
  std::unique_ptr<INode> value = std::move(local->initialiser);
  m_info.hoistedLocals.push_back(std::move(local));
  if (value) Emit(std::make_unique<AssignNode>(Name(name), std::move(value), m_range));
}

// [SECTION] The renamer and the jump rewriter

bool TLowering::IsRenamed(int16_t nameId) const {
  for (const auto& local : m_info.hoistedLocals) {
    if (local && local->nameId == nameId) return true;
  }
  for (const bpParam* param : m_info.capturedParameters) {
    if (param && param->nameId == nameId) return true;
  }
  return false;
}

TStatementFlags TLowering::Rename(INode* statement) {
  TStatementFlags flags;
  if (!statement) return flags;
  statement->Walk(nullptr, [&](INode*, INode* node) {
    switch (node->kind) {
      case TNodeKind::Var: {
        // A hoisted local or a parameter is read from the machine, as a member of this.
        auto* name = static_cast<VarNode*>(node);
        if (IsRenamed(name->nameId)) {
          name->nameId = MachineName(name->nameId);
          name->isGenerated = 0;
        }
        break;
      }
      case TNodeKind::FunctionCall: flags.splits = flags.splits || IsSuspension(node); break;
      case TNodeKind::Return:
      case TNodeKind::Break: flags.splits = flags.splits || IsYield(node); break;
      case TNodeKind::Continue: flags.hasContinue = true; break;
      case TNodeKind::Function: RedoClosure(*static_cast<FunctionNode*>(node)); break;
      default: break;
    }
  });
  return flags;
}

// A closure inside the machine is checked afresh there: its closure class
// goes, and what it captured of the function (hoisted locals, parameters,
// the object) it now reaches through the machine, captured once as this.
void TLowering::RedoClosure(FunctionNode& closure) {
  if (closure.innerLiteral && !closure.isMethodReference && !closure.isPlain) {
    closure.body = std::move(closure.innerLiteral->body);
    closure.innerLiteral = nullptr;
    if (ClassDef* cls = closure.closureClass) {
      ForgetNameNodes(cls);
      m_context.DropMadeClass(cls);
    }
    closure.closureClass = nullptr;
    ForgetNameNodes(closure.creation.get());
    closure.creation.reset();
    closure.type = TypeDesc();
  }
  bool capturesMachine = false;
  for (size_t i = 0; i < closure.captures.size();) {
    bpCapture* capture = closure.captures[i].get();
    if (!capture || !IsRenamed(capture->nameId)) {
      ++i;
      continue;
    }
    if (capturesMachine) {
      closure.captures.erase(closure.captures.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    capture->nameId = kNameThis;
    capturesMachine = true;
    ++i;
  }
}

// In a branch or switch left whole inside a lowered loop or case, a break
// or continue that leaves the statement becomes a jump.
void TLowering::RewriteJumps(INode* statement, int32_t a, int32_t b) {
  struct TJump {
    BlockNode* parent;
    INode* node;
    int32_t state;
  };
  std::unordered_set<const INode*> inside;
  std::vector<TJump> jumps;
  statement->Walk(nullptr, [&](INode* parent, INode* node) {
    inside.insert(node);
    const INode* target = nullptr;
    int32_t state = -1;
    if (node->kind == TNodeKind::Break) {
      target = static_cast<BreakNode*>(node)->target;
      state = b;
    } else if (node->kind == TNodeKind::Continue) {
      target = static_cast<ContinueNode*>(node)->target;
      state = a;
    } else {
      return;
    }
    // A jump without target was reported by its check; it stays.
    if (!target || inside.count(target) || !parent || parent->kind != TNodeKind::Block) return;
    jumps.push_back(TJump{static_cast<BlockNode*>(parent), node, state});
  });
  for (const TJump& jump : jumps) {
    auto& list = jump.parent->statements;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.get() == jump.node; });
    if (at == list.end()) continue;
    Remove(std::move(*at));
    at = list.erase(at);
    at = list.insert(at, Set(jump.state));
    list.insert(at + 1, std::make_unique<ContinueNode>(m_range));
  }
}

// [SECTION] Loops, branches, switches

void TLowering::LowerLoop(std::unique_ptr<INode> condition, std::unique_ptr<BlockNode> body,
                          std::unique_ptr<INode> step, TLoopShape shape) {
  const bool hasContinue = HasFlag(shape, TLoopShape::HasContinue), bodyFirst = HasFlag(shape, TLoopShape::BodyFirst);
  m_info.needsLoop = 1;
  const int32_t from = m_info.currentState;
  const int32_t head = NewState();
  const int32_t exit = NewState();
  // A do-while's body runs before the first test: it has a state of its
  // own, entered first and from the head.
  const int32_t first = bodyFirst ? NewState() : head;
  m_info.currentState = from;
  EmitJump(first);
  m_info.currentState = head;
  if (condition) {
    auto leave = std::make_unique<BlockNode>();
    leave->statements.push_back(Set(exit));
    leave->statements.push_back(std::make_unique<ContinueNode>(m_range));
    Emit(std::make_unique<BranchNode>(CallMember(std::move(condition), static_cast<int16_t>(InternName("Not"))),
                                      std::move(leave), nullptr, TokenRangeNone()));
  }
  if (bodyFirst) {
    EmitJump(first);
    m_info.currentState = first;
  }
  const int32_t continueState = hasContinue ? NewState() : -1;
  Lower(*body, continueState, exit, true, exit);
  if (hasContinue) {
    EmitJump(continueState);
    m_info.currentState = continueState;
  }
  if (step) Emit(std::move(step));
  EmitJump(head);
  m_info.currentState = exit;
}

void TLowering::LowerWhile(std::unique_ptr<INode> statement, bool hasContinue) {
  auto& loop = static_cast<WhileNode&>(*statement);
  std::unique_ptr<BlockNode> body = AsBlock(std::move(loop.body));
  LowerLoop(std::move(loop.condition), std::move(body), nullptr,
            FlagIf(hasContinue, TLoopShape::HasContinue) | FlagIf(loop.isDoWhile != 0, TLoopShape::BodyFirst));
  Remove(std::move(statement));
}

void TLowering::LowerFor(std::unique_ptr<INode> statement) {
  auto& loop = static_cast<ForNode&>(*statement);
  for (auto& init : loop.init) {
    if (!init) continue;
    if (init->kind == TNodeKind::VarDef) {
      Hoist(std::unique_ptr<VarDefNode>(static_cast<VarDefNode*>(init.release())));
    } else {
      Emit(std::move(init));
    }
  }
  loop.init.clear();
  // The loop variables are the machine's now.
  const TStatementFlags flags = Rename(statement.get());
  std::unique_ptr<BlockNode> body = loop.body ? std::move(loop.body) : std::make_unique<BlockNode>();
  LowerLoop(std::move(loop.condition), std::move(body), std::move(loop.step),
            FlagIf(flags.hasContinue, TLoopShape::HasContinue));
  Remove(std::move(statement));
}

void TLowering::LowerBranch(std::unique_ptr<INode> statement, int32_t a, int32_t b, bool inLoop) {
  m_info.needsLoop = 1;
  auto& branch = static_cast<BranchNode&>(*statement);
  auto thenPart = std::make_unique<BlockNode>();
  std::unique_ptr<BlockNode> elsePart = branch.elseBlock ? std::make_unique<BlockNode>() : nullptr;
  BlockNode& thenBlock = *thenPart;
  BlockNode* elseBlock = elsePart.get();
  Emit(std::make_unique<BranchNode>(std::move(branch.condition), std::move(thenPart), std::move(elsePart), m_range));
  const int32_t before = m_info.currentState;
  const int32_t after = NewState();
  std::unique_ptr<BlockNode> thenSource = branch.thenBlock ? std::move(branch.thenBlock) : std::make_unique<BlockNode>();
  LowerInto(thenBlock, *thenSource, before, a, b, inLoop, after);
  EmitJump(after);
  m_info.currentState = before;
  if (elseBlock) {
    std::unique_ptr<BlockNode> elseSource = AsBlock(std::move(branch.elseBlock));
    LowerInto(*elseBlock, *elseSource, before, a, b, inLoop, after);
  }
  EmitJump(after);
  m_info.currentState = after;
  Remove(std::move(statement));
}

void TLowering::LowerSwitch(std::unique_ptr<INode> statement, int32_t a) {
  m_info.needsLoop = 1;
  auto& source = static_cast<SwitchNode&>(*statement);
  const int32_t after = NewState();
  const int32_t before = m_info.currentState;
  auto made = std::make_unique<SwitchNode>();
  made->range = m_range;
  made->subject = std::move(source.subject);
  SwitchNode& lowered = *made;
  Emit(std::move(made));
  // A case body's statements up to its first suspension stay in the case;
  // inside it a break leaves the switch, a continue goes to the loop's.
  auto lowerCase = [&](std::unique_ptr<INode> body, BlockNode& into) {
    std::unique_ptr<BlockNode> block = AsBlock(std::move(body));
    LowerInto(into, *block, m_info.currentState, a, after, true, after);
    EmitJump(after);
  };
  for (size_t k = 0; k < source.caseBodies.size(); ++k) {
    lowered.caseValues.push_back(k < source.caseValues.size() ? std::move(source.caseValues[k])
                                                              : std::vector<std::unique_ptr<INode>>());
    auto body = std::make_unique<BlockNode>();
    BlockNode& into = *body;
    lowered.caseBodies.push_back(std::move(body));
    lowerCase(std::move(source.caseBodies[k]), into);
  }
  if (source.defaultBody) {
    lowered.defaultBody = std::make_unique<BlockNode>();
    lowerCase(std::move(source.defaultBody), *lowered.defaultBody);
  }
  m_info.currentState = before;
  EmitJump(after);
  m_info.currentState = after;
  Remove(std::move(statement));
}

// A foreach through an enumerator becomes a while over MoveNext with the
// enumerator and the element in the machine; other foreach loops cannot be.
void TLowering::LowerForeach(BlockNode& block, size_t i) {
  std::unique_ptr<INode> statement = Take(block, i);
  auto& loop = static_cast<ForeachNode&>(*statement);
  const TypeDesc* enumeratorType = loop.getEnumerator && loop.getEnumerator->TypeOf() &&
                                           !loop.getEnumerator->TypeOf()->args.empty()
                                       ? &loop.getEnumerator->TypeOf()->args.back()
                                       : nullptr;
  const FieldDef* current = NodeIf<FieldDef>(loop.current, TNodeKind::FieldDef);
  if (!enumeratorType || !loop.moveNext || !current) {
    m_context.AddError(statement.get(), "foreach cannot be used with states inside");
    Emit(std::move(statement));
    return;
  }
  m_info.needsLoop = 1;
  const int16_t enumerator = MachineName(loop.nameId, "_enum");
  const int16_t element = MachineName(loop.nameId);
  AddMachineVariable(enumerator, *enumeratorType, statement.get(), enumerator);
  AddMachineVariable(element, current->type, statement.get(), loop.nameId);
  m_info.hoistedLocals.push_back(std::make_unique<VarDefNode>(std::make_unique<TypeDesc>(current->type), loop.nameId,
                                                              nullptr, TokenRangeNone(), kVariablePlain));
  Emit(std::make_unique<AssignNode>(Name(enumerator), CallMember(std::move(loop.collection), kNameGetEnumerator),
                                    m_range));
  std::unique_ptr<BlockNode> body = loop.body ? std::move(loop.body) : std::make_unique<BlockNode>();
  body->statements.insert(body->statements.begin(),
                          std::make_unique<AssignNode>(Name(element), MemberAccess(Name(enumerator), kNameCurrent, m_range),
                                                       m_range));
  auto walk = std::make_unique<WhileNode>(CallMember(Name(enumerator), kNameMoveNext), std::move(body), m_range, false);
  block.statements.insert(block.statements.begin() + static_cast<ptrdiff_t>(i), std::move(walk));
  block.statements.insert(block.statements.begin() + static_cast<ptrdiff_t>(i + 1),
                          std::make_unique<AssignNode>(Name(enumerator), std::make_unique<NullNode>(m_range), m_range));
  Remove(std::move(statement));
}

// [SECTION] Statements

void TLowering::Lower(BlockNode& block, int32_t a, int32_t b, bool inLoop, int32_t d) {
  const TokenRange outerRange = m_range;
  m_range = block.range;
  const bool top = d == -1;
  if (top) Start(block);
  const size_t i = top ? 1 : 0;
  const bool stateReturnsBool = IsCoroutineType(m_function.returnType.nameId);
  while (block.statements.size() > i) {
    INode* statement = block.statements[i].get();
    if (!statement) {
      Take(block, i);
      continue;
    }
    const TStatementFlags flags = Rename(statement);
    switch (statement->kind) {
      case TNodeKind::VarDef: {
        std::unique_ptr<INode> local = Take(block, i);
        Hoist(std::unique_ptr<VarDefNode>(static_cast<VarDefNode*>(local.release())));
        continue;
      }
      case TNodeKind::FunctionCall:
        if (IsSuspension(statement)) {
          std::unique_ptr<INode> taken = Take(block, i);
          auto& call = static_cast<FunctionCallNode&>(*taken);
          const int32_t next = NextState();
          Emit(Set(next));
          // The native gets the machine where the check put its placeholder.
          auto machine = GeneratedName(kNameThis, TokenRangeNone());
          if (call.hasStatePlaceholder && !call.arguments.empty()) {
            call.arguments.front() = std::move(machine);
          } else {
            call.arguments.insert(call.arguments.begin(), std::move(machine));
          }
          call.hasStatePlaceholder = 1;
          Emit(std::move(taken));
          // Inside a lowered construct the call leaves the dispatch loop;
          // the state function's result is then that of running off.
          if (!top) Emit(stateReturnsBool ? ReturnBool(false) : std::make_unique<ReturnNode>(nullptr, false, m_range));
          m_info.currentState = NewState();
          continue;
        }
        break;
      case TNodeKind::Return:
        if (IsYield(statement)) {
          std::unique_ptr<INode> taken = Take(block, i);
          auto& result = static_cast<ReturnNode&>(*taken);
          const int32_t next = NextState();
          Emit(Set(next));
          if (result.value) {
            const int16_t slot = m_function.returnType.nameId == kNameEnumerable ? kNameCurrentLower : kNameCurrent;
            Emit(std::make_unique<AssignNode>(Name(slot), std::move(result.value), m_range));
          }
          Emit(ReturnBool(true));
          Remove(std::move(taken));
          m_info.currentState = NewState();
          continue;
        }
        break;
      case TNodeKind::Break: {
        std::unique_ptr<INode> taken = Take(block, i);
        if (IsYield(taken.get())) {
          const int32_t next = NextState();
          Emit(Set(next));
          if (!top) Emit(ReturnBool(false));
          m_info.currentState = NewState();
        } else {
          EmitJump(b);
        }
        Remove(std::move(taken));
        continue;
      }
      case TNodeKind::Continue:
        Remove(Take(block, i));
        EmitJump(a);
        continue;
      case TNodeKind::While:
        if (flags.splits) {
          LowerWhile(Take(block, i), flags.hasContinue);
          continue;
        }
        break;
      case TNodeKind::For:
        if (flags.splits) {
          LowerFor(Take(block, i));
          continue;
        }
        break;
      case TNodeKind::Foreach:
        if (flags.splits) {
          LowerForeach(block, i);
          continue;
        }
        break;
      case TNodeKind::Branch:
      case TNodeKind::Switch:
        if (flags.splits) {
          if (statement->kind == TNodeKind::Branch) {
            LowerBranch(Take(block, i), a, b, inLoop);
          } else {
            LowerSwitch(Take(block, i), a);
          }
          continue;
        }
        if (inLoop) RewriteJumps(statement, a, b);
        break;
      default: break;
    }
    Emit(Take(block, i));
  }
  m_range = outerRange;
}

}  // namespace

// [SECTION] LowerCoroutine

int16_t MachineName(int16_t nameId, const char* suffix) {
  return static_cast<int16_t>(InternName(std::string("__") + GetInternedName(nameId) + suffix));
}

void LowerCoroutine(BlockNode& block, FunctionDef& function, ScopeContext& context, StateMachineInfo& info,
                    int32_t continueState, int32_t breakState, bool inLoop, int32_t exitState) {
  if (!info.machineClass) return;
  TLowering lowering(function, context, info);
  lowering.Lower(block, continueState, breakState, inLoop, exitState);
}
