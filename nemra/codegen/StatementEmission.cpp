// Statements: blocks, if/else (an is-test decided by the class hierarchy
// emits only its branch), while and do, for, the four for-in forms (ranges,
// enumerators, arrays, indexable objects), switch on int, enum and string,
// return, break and continue, and local variable definitions. Every level a
// statement raises is ended on every path; conditions, steps and loop
// variables own their own levels, so what they hold is released each time
// they run, and a break or continue releases what the blocks it leaves own.
//
// [SECTION] Blocks and branches   [SECTION] Loops   [SECTION] For-in
// [SECTION] Switch   [SECTION] Jumps   [SECTION] Variables

#include <algorithm>
#include <span>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// [SECTION] Blocks and branches
bool EmitBlockNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  const auto& statements = static_cast<BlockNode&>(node).statements;
  for (size_t i = 0; i < statements.size(); ++i) {
    INode* statement = statements[i].get();
    if (!statement) continue;
    if (auto* local = NodeAs<VarDefNode>(statement, TNodeKind::VarDef);
        local && LocalMayBorrow(context, *local, std::span(statements).subspan(i + 1))) {
      context.borrowingLocals.push_back(local);
    }
    context.BeginStatement();
    PrepareNode(statement, context);
    EmitValue(statement, context);
    context.EndStatement();
  }
  return false;
}

// A condition in a statement level of its own: its values are released
// before the jump; a condition that jumps itself ends the level.
void EmitJumpCondition(CodeGenContext& context, INode* condition, MIR_insn_t trueLabel, MIR_insn_t falseLabel,
                       MIR_insn_code_t jumpOnValue, MIR_insn_t valueTarget) {
  context.BeginStatement();
  if (EmitCondition(condition, context, nullptr, trueLabel, falseLabel, kConditionDestination)) return;
  context.EndStatement();
  context.Emit(jumpOnValue, context.LabelOp(valueTarget), context.result);
}

void EmitInBlock(CodeGenContext& context, INode* node) {
  context.BeginBlock();
  if (node) EmitValue(node, context);
  context.EndBlock();
}

bool EmitBranchNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& branch = static_cast<BranchNode&>(node);
  bool decision = false;
  auto* test = NodeAs<IsNode>(branch.condition.get(), TNodeKind::Is);
  // A test for a boxed value is never decided by the classes: a box of any
  // value is an object.
  if (test && !test->isUnbox && test->DecideStatically(decision)) {
    context.BeginBlock();
    if (decision && test->nameId != 0) {
      // The pattern variable still takes the value.
      context.BeginStatement();
      EmitValue(test, context);
      context.EndStatement();
    }
    INode* taken = decision ? static_cast<INode*>(branch.thenBlock.get()) : branch.elseBlock.get();
    if (taken) EmitValue(taken, context);
    context.EndBlock();
    return false;
  }
  MIR_insn_t thenLabel = context.NewLabel();
  MIR_insn_t end = context.NewLabel();
  MIR_insn_t elseLabel = branch.elseBlock ? context.NewLabel() : end;
  context.BeginBlock();
  EmitJumpCondition(context, branch.condition.get(), thenLabel, elseLabel, MIR_BF, elseLabel);
  context.PlaceLabel(thenLabel);
  EmitInBlock(context, branch.thenBlock.get());
  context.Jump(end);
  if (branch.elseBlock) {
    context.PlaceLabel(elseLabel);
    EmitInBlock(context, branch.elseBlock.get());
  }
  context.PlaceLabel(end);
  context.EndBlock();
  return false;
}

// [SECTION] Loops
// Registers the loop's labels and the levels that hold at them.
void PushTarget(CodeGenContext& context, const INode* node, MIR_insn_t breakLabel, TLevels breakLevels,
                MIR_insn_t continueLabel, TLevels continueLevels) {
  context.jumpTargets.push_back(TJumpTarget{node, breakLevels, continueLevels, breakLabel, continueLabel});
}

void PopTarget(CodeGenContext& context) { context.jumpTargets.pop_back(); }

bool EmitWhileNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& loop = static_cast<WhileNode&>(node);
  MIR_insn_t body = context.NewLabel();
  MIR_insn_t end = context.NewLabel();
  MIR_insn_t condition = context.NewLabel();
  loop.breakLabel = end;
  loop.continueLabel = condition;
  PushTarget(context, &loop, end, context.Levels(), condition, context.Levels());
  if (loop.isDoWhile) {
    context.PlaceLabel(body);
    EmitInBlock(context, loop.body.get());
    context.PlaceLabel(condition);
    if (loop.condition) {
      EmitJumpCondition(context, loop.condition.get(), body, end, MIR_BT, body);
    }
  } else {
    context.PlaceLabel(condition);
    if (loop.condition) EmitJumpCondition(context, loop.condition.get(), body, end, MIR_BF, end);
    context.PlaceLabel(body);
    EmitInBlock(context, loop.body.get());
    context.Jump(condition);
  }
  context.PlaceLabel(end);
  PopTarget(context);
  return false;
}

void EmitStatement(CodeGenContext& context, INode* statement) {
  if (!statement) return;
  context.BeginStatement();
  PrepareNode(statement, context);
  EmitValue(statement, context);
  context.EndStatement();
}

bool EmitForNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& loop = static_cast<ForNode&>(node);
  MIR_insn_t breakLabel = context.NewLabel();
  MIR_insn_t continueLabel = context.NewLabel();
  MIR_insn_t body = context.NewLabel();
  MIR_insn_t top = context.NewLabel();
  loop.breakLabel = breakLabel;
  loop.continueLabel = continueLabel;
  context.BeginBlock();
  for (const auto& init : loop.init) EmitStatement(context, init.get());
  PushTarget(context, &loop, breakLabel, context.Levels(), continueLabel, context.Levels());
  context.PlaceLabel(top);
  if (loop.condition) EmitJumpCondition(context, loop.condition.get(), body, breakLabel, MIR_BF, breakLabel);
  context.PlaceLabel(body);
  EmitInBlock(context, loop.body.get());
  context.PlaceLabel(continueLabel);
  EmitStatement(context, loop.step.get());
  context.Jump(top);
  context.PlaceLabel(breakLabel);
  PopTarget(context);
  context.EndBlock();
  return false;
}

// [SECTION] For-in
FunctionDef* FunctionOf(INode* member) {
  if (auto* set = NodeAs<OverloadNode>(member, TNodeKind::Overload)) {
    return set->chosen ? set->chosen : set->functions.empty() ? nullptr : set->functions.front();
  }
  return NodeAs<FunctionDef>(member, TNodeKind::FunctionDef);
}

const TypeDesc& ResultOf(const TypeDesc& type) {
  return type.args.empty() ? SharedTypes().voidType : type.args.back();
}

void EmitRangeLoop(CodeGenContext& context, ForeachNode& loop, MIR_insn_t breakLabel, MIR_insn_t continueLabel) {
  MIR_insn_t body = context.NewLabel();
  context.BeginBlock();
  context.BeginStatement();
  const MIR_op_t index = context.RegOp(context.NewReg(MIR_T_I32, "index"));
  const MIR_op_t upper = context.RegOp(context.NewReg(MIR_T_I32, "upper"));
  loop.codeSlot = static_cast<int32_t>(index.u.reg);
  EmitValue(loop.collection.get(), context);
  const MIR_op_t range = context.InRegister(context.result, "range");
  const MIR_op_t action = context.RegOp(context.NewReg(MIR_T_I32, "action"));
  MIR_insn_t inclusive = context.NewLabel();
  context.Emit(MIR_MOV, upper, context.Mem(MIR_T_I32, kRangeEndOffset, range));
  context.Emit(MIR_MOV, action, context.Mem(MIR_T_I32, kRangeKindOffset, range));
  context.Emit(MIR_BF, context.LabelOp(inclusive), action);
  context.Emit(MIR_SUBS, upper, upper, context.IntOp(1));
  context.PlaceLabel(inclusive);
  context.Emit(MIR_MOV, index, context.Mem(MIR_T_I32, kRangeStartOffset, range));
  context.Emit(MIR_BGTS, context.LabelOp(breakLabel), index, upper);
  PushTarget(context, &loop, breakLabel, context.Levels(), continueLabel, context.Levels());
  context.PlaceLabel(body);
  EmitInBlock(context, loop.body.get());
  context.PlaceLabel(continueLabel);
  context.Emit(MIR_ADDS, index, index, context.IntOp(1));
  context.Emit(MIR_BLES, context.LabelOp(body), index, upper);
  context.PlaceLabel(breakLabel);
  PopTarget(context);
  context.EndStatement();
  context.EndBlock();
}

// The collection in a kept register of its own reference.
MIR_op_t EmitCollection(CodeGenContext& context, INode* collection, const char* name) {
  const TypeDesc type = TypeOfNode(collection);
  const MIR_op_t place = context.AllocResult(&type, kNoDestination, name, TResultFlags::Kept);
  EmitValue(collection, context, nullptr, static_cast<int32_t>(place.u.reg));
  context.TakeOverInto(static_cast<int32_t>(place.u.reg), type);
  return place;
}

void EmitEnumeratorLoop(CodeGenContext& context, ForeachNode& loop, MIR_insn_t breakLabel,
                        MIR_insn_t continueLabel) {
  FunctionDef* getEnumerator = FunctionOf(loop.getEnumerator);
  auto* current = NodeAs<FieldDef>(loop.current, TNodeKind::FieldDef);
  if (!getEnumerator || !loop.moveNext || !current) return;
  const TypeDesc getType = CallTypeOf(getEnumerator);
  const TypeDesc& enumeratorType = ResultOf(getType);
  context.BeginBlock();
  context.BeginStatement();
  MIR_op_t enumerable = NoOperand();
  if (!getEnumerator->isStatic) {
    enumerable = EmitCollection(context, loop.collection.get(), "Enumerable");
    context.EmitNullCheck(enumerable);
  }
  const MIR_op_t enumerator = context.AllocResult(&enumeratorType, kNoDestination, "Enumerator", TResultFlags::Kept);
  const bool bound = getEnumerator->codeIndex != -1;
  std::vector<MIR_op_t> operands{NoOperand(), NoOperand(), enumerator};
  if (!IsEmpty(enumerable)) operands.push_back(enumerable);
  if (bound) operands.push_back(context.IntOp(getEnumerator->codeIndex));
  operands[1] =
      context.CalleeOperand(getEnumerator, IsEmpty(enumerable) ? -1 : static_cast<int32_t>(enumerable.u.reg));
  context.EmitCall(CallTypeWithExtra(getType, bound), operands.size(), operands.data());
  context.EndStatement();
  PushTarget(context, &loop, breakLabel, context.Levels(), continueLabel, context.Levels());

  context.PlaceLabel(continueLabel);
  const TypeDesc moveType = CallTypeOf(FunctionOf(loop.moveNext) ? FunctionOf(loop.moveNext) : loop.moveNext);
  const MIR_op_t more = context.AllocResult(&ResultOf(moveType), kNoDestination, "more");
  MIR_op_t move[4] = {NoOperand(), NoOperand(), more, enumerator};
  move[1] = context.CalleeOperand(FunctionOf(loop.moveNext) ? FunctionOf(loop.moveNext) : loop.moveNext,
                                  static_cast<int32_t>(enumerator.u.reg));
  context.EmitCall(moveType, 4, move);
  context.Emit(MIR_BF, context.LabelOp(breakLabel), more);

  context.BeginBlock();
  const MIR_op_t value = context.AllocResult(&current->type, kNoDestination, "current", TResultFlags::Kept);
  TypeDesc getterType(current->isStatic ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
  getterType.args = {enumeratorType, current->type};
  MIR_op_t read[4] = {NoOperand(),
                      PropertyAccessorOperand(context, *current, static_cast<int32_t>(enumerator.u.reg), false),
                      value, enumerator};
  context.EmitCall(getterType, 4, read);
  loop.codeSlot = static_cast<int32_t>(value.u.reg);
  if (loop.body) EmitValue(loop.body.get(), context);
  context.EndBlock();
  context.Jump(continueLabel);
  context.PlaceLabel(breakLabel);
  PopTarget(context);
  context.EndBlock();
}

// A loop over positions 0 to upper - 1: none when upper is 0 or less; the
// loop's targets, its block and the element's place, kept for the body.
MIR_op_t OpenCountedLoop(CodeGenContext& context, ForeachNode& loop, const MIR_op_t& counter, const MIR_op_t& upper,
                         MIR_insn_t top, MIR_insn_t breakLabel, MIR_insn_t continueLabel, const TypeDesc& element) {
  context.Emit(MIR_BGES, context.LabelOp(breakLabel), counter, upper);
  PushTarget(context, &loop, breakLabel, context.Levels(), continueLabel, context.Levels());
  context.PlaceLabel(top);
  context.BeginBlock();
  const MIR_op_t value = context.AllocResult(&element, kNoDestination, "lobj", TResultFlags::Kept);
  loop.codeSlot = static_cast<int32_t>(value.u.reg);
  return value;
}

// The body in its block, then the next position (where continue goes) and
// the jump back while it is below upper.
void CloseCountedLoop(CodeGenContext& context, ForeachNode& loop, const MIR_op_t& counter, const MIR_op_t& upper,
                      MIR_insn_t top, MIR_insn_t breakLabel, MIR_insn_t continueLabel) {
  EmitInBlock(context, loop.body.get());
  context.EndBlock();
  context.PlaceLabel(continueLabel);
  context.Emit(MIR_ADD, counter, counter, context.IntOp(1));
  context.Emit(MIR_BLTS, context.LabelOp(top), counter, upper);
  context.PlaceLabel(breakLabel);
  PopTarget(context);
  context.EndBlock();
}

void EmitArrayLoop(CodeGenContext& context, ForeachNode& loop, MIR_insn_t breakLabel, MIR_insn_t continueLabel) {
  const TypeDesc collectionType = TypeOfNode(loop.collection.get());
  ClassDef* cls = collectionType.classDef;
  if (!cls) return;
  const TypeDesc& element = cls->elementType;
  const int32_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
  MIR_insn_t top = context.NewLabel();
  context.BeginBlock();
  const MIR_op_t index = context.NewTemp("index");
  const MIR_op_t upper = context.NewTemp("upper");
  const MIR_op_t address = context.NewTemp("idx");
  context.Emit(MIR_MOV, index, context.IntOp(0));
  const MIR_op_t array = EmitCollection(context, loop.collection.get(), "feobj");
  if (collectionType.IsRefCounted()) context.EmitNullCheck(array);
  context.Emit(MIR_MOV, upper, context.ArrayCount(array));
  const MIR_op_t value = OpenCountedLoop(context, loop, index, upper, top, breakLabel, continueLabel, element);
  context.Emit(MIR_MUL, address, index, context.IntOp(size));
  context.Emit(MIR_ADD, address, address, context.IntOp(kArrayElementsOffset));
  context.Emit(MIR_ADD, address, address, array);
  if (element.IsBlockValue()) {
    context.EmitStructCopy(value, address, element);
  } else {
    context.EmitLoad(element.EffectiveKind(), static_cast<int32_t>(address.u.reg), 0, value);
    if (element.IsRefCounted()) context.EmitCountIncrement(value, TRefKind::Strong, &element);
  }
  CloseCountedLoop(context, loop, index, upper, top, breakLabel, continueLabel);
}

void EmitIndexedLoop(CodeGenContext& context, ForeachNode& loop, MIR_insn_t breakLabel, MIR_insn_t continueLabel) {
  FunctionDef* index = FunctionOf(loop.indexMember);
  if (!index || !loop.lenMember) return;
  const bool isStatic = index->isStatic != 0;
  const TypeDesc collectionType = TypeOfNode(loop.collection.get());
  const TypeDesc indexType = CallTypeOf(index);
  const TypeDesc& element = ResultOf(indexType);
  MIR_insn_t top = context.NewLabel();
  context.BeginBlock();
  const MIR_op_t position = context.NewTemp("index");
  const MIR_op_t upper = context.NewTemp("upper");
  context.Emit(MIR_MOV, position, context.IntOp(0));
  const MIR_op_t collection = isStatic ? NoOperand() : EmitCollection(context, loop.collection.get(), "feobj");

  // The count through Len: a property's getter, or a function.
  std::vector<MIR_op_t> operands{NoOperand(), NoOperand(), upper};
  if (!isStatic) operands.push_back(collection);
  TypeDesc lenType;
  if (auto* property = NodeAs<FieldDef>(loop.lenMember, TNodeKind::FieldDef)) {
    if (property->getter && property->getter->nativeAddress == 0) {
      operands[1] = context.CalleeOperand(property->getter.get(), -1);
      lenType = property->getter->signature;
    } else {
      const uint64_t native = property->nativeGetter ? property->nativeGetter
                              : property->getter      ? property->getter->nativeAddress
                                                      : 0;
      operands[1] = context.IntOp(static_cast<int64_t>(native));
      lenType = TypeDesc(property->isStatic ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
      if (!property->isStatic) lenType.args.push_back(collectionType);
      lenType.args.push_back(property->type);
    }
  } else if (FunctionDef* len = FunctionOf(loop.lenMember)) {
    const bool bound = len->codeIndex != -1;
    if (bound) operands.push_back(context.IntOp(len->codeIndex));
    operands[1] = context.CalleeOperand(len, -1);
    lenType = CallTypeWithExtra(CallTypeOf(len), bound);
  } else {
    return;
  }
  context.EmitCall(lenType, operands.size(), operands.data());
  const MIR_op_t value = OpenCountedLoop(context, loop, position, upper, top, breakLabel, continueLabel, element);
  const bool bound = index->codeIndex != -1;
  std::vector<MIR_op_t> call{NoOperand(), context.CalleeOperand(index, -1), value};
  if (!isStatic) call.push_back(collection);
  if (bound) call.push_back(context.IntOp(index->codeIndex));
  call.push_back(position);
  context.EmitCall(CallTypeWithExtra(indexType, bound), call.size(), call.data());
  CloseCountedLoop(context, loop, position, upper, top, breakLabel, continueLabel);
}

bool EmitForeachNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& loop = static_cast<ForeachNode&>(node);
  if (!loop.collection) return false;
  MIR_insn_t breakLabel = context.NewLabel();
  MIR_insn_t continueLabel = context.NewLabel();
  loop.breakLabel = breakLabel;
  loop.continueLabel = continueLabel;
  const TTypeKind kind = TypeOfNode(loop.collection.get()).EffectiveKind();
  if (kind == kNemraKindRange) {
    EmitRangeLoop(context, loop, breakLabel, continueLabel);
  } else if (loop.getEnumerator) {
    EmitEnumeratorLoop(context, loop, breakLabel, continueLabel);
  } else if (kind == kNemraKindArray) {
    EmitArrayLoop(context, loop, breakLabel, continueLabel);
  } else {
    EmitIndexedLoop(context, loop, breakLabel, continueLabel);
  }
  return false;
}

// [SECTION] Switch
// The constant of a case value: an int or char literal, or an enum member.
bool CaseConstant(INode* value, int64_t& constant) {
  if (auto* literal = NodeAs<IntNode>(value, TNodeKind::Int)) {
    constant = literal->value;
    return true;
  }
  if (auto* character = NodeAs<CharNode>(value, TNodeKind::Char)) {
    constant = character->value;
    return true;
  }
  if (auto* member = NodeAs<IndexNode>(value, TNodeKind::Index)) {
    if (auto* literal = NodeAs<IntNode>(member->resolved, TNodeKind::Int)) {
      constant = literal->value;
      return true;
    }
  }
  return false;
}

bool EmitSwitchNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& choice = static_cast<SwitchNode&>(node);
  const TypeDesc subjectType = choice.subjectType ? *choice.subjectType : TypeOfNode(choice.subject.get());
  const TTypeKind kind = subjectType.EffectiveKind();
  if (!choice.subject || (kind != kNemraKindInt && kind != kNemraKindEnum && kind != kNemraKindString)) return false;
  const bool isString = kind == kNemraKindString;
  context.BeginBlock();
  const MIR_op_t subject = context.AllocResult(&subjectType, kNoDestination, "switch", TResultFlags::Kept);
  EmitValue(choice.subject.get(), context, nullptr, static_cast<int32_t>(subject.u.reg));
  if (IsRegister(context.result) && context.result.u.reg != subject.u.reg) {
    if (isString) {
      context.EmitStructCopy(subject, context.result, subjectType);
    } else {
      context.Emit(MIR_MOV, subject, context.result);
    }
  } else if (!IsRegister(context.result) && !isString && !IsEmpty(context.result)) {
    context.Emit(MIR_MOV, subject, context.result);
  }
  const MIR_op_t matched = isString ? context.NewTemp("bool") : NoOperand();
  MIR_insn_t end = context.NewLabel();
  choice.endLabel = end;
  PushTarget(context, &choice, end, context.Levels(), nullptr, context.Levels());
  const size_t count = choice.caseValues.size();
  const bool hasDefault = choice.defaultBody != nullptr;
  MIR_insn_t next = nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (next) context.PlaceLabel(next);
    next = (i + 1 == count && !hasDefault) ? end : context.NewLabel();
    const auto& values = choice.caseValues[i];
    MIR_insn_t match = values.size() >= 2 ? context.NewLabel() : nullptr;
    for (const auto& value : values) {
      int64_t constant = 0;
      if (!isString && CaseConstant(value.get(), constant)) {
        if (match) {
          context.Emit(MIR_BEQS, context.LabelOp(match), subject, context.IntOp(constant));
        } else {
          context.Emit(MIR_BNES, context.LabelOp(next), subject, context.IntOp(constant));
        }
      } else if (auto* text = isString ? NodeAs<StringNode>(value.get(), TNodeKind::String) : nullptr) {
        const char* pooled = PoolLiteralText(text->text);
        MIR_op_t operands[5] = {context.Proto(MIR_T_I8, {MIR_T_P, MIR_T_P}),
                                context.IntOp(reinterpret_cast<int64_t>(&StringEqualsText)), matched, subject,
                                context.IntOp(reinterpret_cast<int64_t>(pooled))};
        context.EmitCallRaw(operands[0], 5, operands);
        context.Emit(match ? MIR_BT : MIR_BF, context.LabelOp(match ? match : next), matched);
      } else if (!match) {
        // A value that is no constant of the subject's type never matches.
        context.Jump(next);
      }
    }
    if (match) {
      context.Jump(next);
      context.PlaceLabel(match);
    }
    EmitInBlock(context, i < choice.caseBodies.size() ? choice.caseBodies[i].get() : nullptr);
    context.Jump(end);
  }
  if (hasDefault) {
    if (next) context.PlaceLabel(next);
    EmitInBlock(context, choice.defaultBody.get());
  }
  context.PlaceLabel(end);
  PopTarget(context);
  context.EndBlock();
  return false;
}

// [SECTION] Jumps
bool EmitReturnNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& statement = static_cast<ReturnNode&>(node);
  INode* value = statement.value.get();
  const size_t results = context.function && context.function->u.func ? context.function->u.func->nres : 0;
  MIR_op_t returned = NoOperand();
  MIR_op_t handedOver = NoOperand();
  bool withValue = false;
  if (value) {
    PrepareNode(value, context);
    EmitValue(value, context, &context.resultType, context.stackretRegister);
    const TypeDesc& type = TypeOfNode(value);
    if (type.IsRefCounted() && !type.isRef && !IsEmpty(context.result)) {
      // The caller receives one reference of its own.
      PendingRelease* pending = context.FindPendingRelease(context.result);
      if (context.resultOwned && pending && pending->isStatementScoped) {
        context.RemovePendingRelease(context.result);
      } else if (!context.resultOwned && pending && !pending->isStatementScoped && !pending->isWeak) {
        // A variable's own reference: the return would count it and the
        // release of the variable's block give the count back at once.
        handedOver = context.result;
      } else if (!context.resultOwned || pending) {
        context.EmitCountIncrement(context.result, TRefKind::Strong, &type);
      }
    }
    returned = context.result;
    withValue = type.EffectiveKind() != kNemraKindVoid && (!type.IsBlockValue() || type.isRef) && !IsEmpty(returned);
  }
  context.EmitReleaseAll(handedOver);
  if (results == 0) {
    context.Append(MIR_new_ret_insn(context.ctx, 0));
  } else if (withValue) {
    context.Append(MIR_new_ret_insn(context.ctx, 1, returned));
  } else if (context.returnRegister >= 0) {
    context.Append(MIR_new_ret_insn(context.ctx, 1, context.RegOp(context.returnRegister)));
  } else {
    const MIR_type_t type = context.function->u.func->res_types[0];
    const MIR_op_t zero = type == MIR_T_F   ? MIR_new_float_op(context.ctx, 0.0f)
                          : type == MIR_T_D ? MIR_new_double_op(context.ctx, 0.0)
                                            : context.IntOp(0);
    context.Append(MIR_new_ret_insn(context.ctx, 1, zero));
  }
  return false;
}

void EmitJump(CodeGenContext& context, const INode* target, bool isBreak) {
  TJumpTarget* found = context.FindJumpTarget(target);
  if (!found) return;
  MIR_insn_t label = isBreak ? found->breakLabel : found->continueLabel;
  if (!label) return;
  context.EmitReleasesBelow(isBreak ? found->breakLevels : found->continueLevels);
  context.Jump(label);
}

bool EmitBreakNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  EmitJump(context, static_cast<BreakNode&>(node).target, true);
  return false;
}

bool EmitContinueNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  EmitJump(context, static_cast<ContinueNode&>(node).target, false);
  return false;
}

// [SECTION] Variables
bool EmitVarDefNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& definition = static_cast<VarDefNode&>(node);
  const TypeDesc* declared = definition.TypeOf();
  if (!declared || declared->EffectiveKind() == kNemraKindVoid) {
    declared = definition.initialiser ? &TypeOfNode(definition.initialiser.get()) : nullptr;
  }
  if (!declared) return false;
  const TypeDesc type = *declared;
  const bool weak = definition.mode == kVariableWeak && type.IsRefCounted();
  const std::string name = GetInternedName(definition.nameId);
  if (std::find(context.borrowingLocals.begin(), context.borrowingLocals.end(), &definition) !=
      context.borrowingLocals.end()) {
    // The place it is read from keeps the object for the local's whole life.
    const MIR_op_t place =
        context.AllocResult(&type, kNoDestination, name.c_str(), TResultFlags::Kept | TResultFlags::NoRelease);
    const int32_t reg = static_cast<int32_t>(place.u.reg);
    definition.index = reg;
    EmitValue(definition.initialiser.get(), context, &type, reg);
    if (!IsEmpty(context.result) && !(IsRegister(context.result) && static_cast<int32_t>(context.result.u.reg) == reg)) {
      context.Emit(MIR_MOV, place, context.result);
    }
    context.resultOwned = 0;
    return false;
  }
  const MIR_op_t place = context.AllocResult(&type, kNoDestination, name.c_str(),
                                             weak ? TResultFlags::Kept | TResultFlags::Weak : TResultFlags::Kept);
  if (IsEmpty(place)) return false;
  const int32_t reg = static_cast<int32_t>(place.u.reg);
  definition.index = reg;
  context.result = place;
  context.resultOwned = 0;
  if (definition.initialiser) {
    EmitValue(definition.initialiser.get(), context, &type, reg);
  } else {
    context.EmitDefaultValue(type, reg);
  }
  if (type.IsBlockValue() && !type.isRef) {
    if (IsRegister(context.result) && static_cast<int32_t>(context.result.u.reg) != reg) {
      context.EmitStructCopy(place, context.result, type);
    }
    return false;
  }
  if (weak) {
    const MIR_op_t value = context.result;
    context.EmitCountIncrement(value, TRefKind::Weak);
    if (context.resultOwned && IsRegister(value)) {
      // A new object held only weakly loses its only strong reference now;
      // one that a statement or block owns keeps it there.
      const bool own = static_cast<int32_t>(value.u.reg) == reg;
      const PendingRelease* pending = own ? nullptr : context.FindPendingRelease(value);
      if (pending && pending->isStatementScoped) context.RemovePendingRelease(value);
      if (own || !pending || pending->isStatementScoped) {
        context.EmitReleaseCall(context.ImportCountRelease(TRefKind::Strong), value);
      }
    }
    if (!(IsRegister(value) && static_cast<int32_t>(value.u.reg) == reg)) context.Emit(MIR_MOV, place, value);
    return false;
  }
  if (type.IsRefCounted() && !type.isRef) {
    context.TakeOverInto(reg, type);
    return false;
  }
  if (!IsEmpty(context.result) && !(IsRegister(context.result) && static_cast<int32_t>(context.result.u.reg) == reg)) {
    context.Emit(MoveOf(type.EffectiveKind()), place, context.result);
  }
  return false;
}

}  // namespace

void InstallStatementEmission() {
  InstallEmitSlots(TNodeKind::Block, &EmitBlockNode);
  InstallEmitSlots(TNodeKind::Branch, &EmitBranchNode);
  InstallEmitSlots(TNodeKind::While, &EmitWhileNode);
  InstallEmitSlots(TNodeKind::For, &EmitForNode);
  InstallEmitSlots(TNodeKind::Foreach, &EmitForeachNode);
  InstallEmitSlots(TNodeKind::Switch, &EmitSwitchNode);
  InstallEmitSlots(TNodeKind::Return, &EmitReturnNode);
  InstallEmitSlots(TNodeKind::Break, &EmitBreakNode);
  InstallEmitSlots(TNodeKind::Continue, &EmitContinueNode);
  InstallEmitSlots(TNodeKind::VarDef, &EmitVarDefNode);
}
