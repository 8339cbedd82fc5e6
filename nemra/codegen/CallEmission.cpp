// Calls: function values and closures (road A), the inline operators of
// the built-in types (road B: a MIR instruction, a compare-and-branch, the
// special forms 1001-1012), and function and method calls with their
// receivers, virtual dispatch and copy write-backs (road C); function
// literals and overload sets as values; the conversion of a class reference
// to the interface view a consumer expects.
//
// [SECTION] Conversions   [SECTION] Intrinsic operators   [SECTION] Calls
// [SECTION] Function values   [SECTION] Installation

#include <cmath>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

// Gives a function type as the rest of the call code reads it: the parameters in args, then the
// result as the last entry. ResultTypeOf takes args.back() and EmitDefinitionCall counts
// args.size() - 1 parameters, so a type without its result entry would lose its last parameter.
TypeDesc CallTypeOf(INode* definition) {
  if (auto* face = NodeAs<IFunctionDef>(definition, TNodeKind::IFunctionDef)) {
    // The engine's form holds the parameter types only; a declared script
    // interface function's ends with its return type already.
    TypeDesc type = face->signature;
    // Void parameters are not counted. With two real parameters, args of size 2 has no result yet
    // and gets one (2 <= 2), while args of size 3 already ends with it and stays as it is.
    size_t parameters = 0;
    for (const auto& param : face->params) {
      if (param && param->type.EffectiveKind() != kNemraKindVoid) ++parameters;
    }
    if (face->params.empty() || type.args.size() <= parameters) type.args.push_back(face->returnType);
    return type;
  }
  return TypeOfNode(definition);
}

// [SECTION] Conversions
void CodeGenContext::AdjustToClass(const TypeDesc* source, const TypeDesc* target, bool copy) {
  // Works on context.result: moves the pointer from the start of the object to the part that
  // serves the target interface. The same class, no offset, a constant or an empty result leaves
  // it untouched.
  if (!source || !target) return;
  if (source->EffectiveKind() != kNemraKindClass || target->EffectiveKind() != kNemraKindClass) return;
  if (source->nameId == target->nameId) return;
  const int32_t offset = ClassDef::InterfaceOffset(target->classDef, source->classDef);
  if (offset < 1 || IsIntConstant(result) || IsEmpty(result)) return;
  // The addition below writes into its register. When the register may still be read as the source
  // class (a local's own, say), the caller asks for a copy, and the addition then changes the copy
  // alone.
  if (copy || !IsRegister(result)) {
    const MIR_op_t view = NewTemp("itfoffset");
    Emit(MIR_MOV, view, result);
    result = view;
  }
  // Null must stay null: with an offset of 16 an unguarded addition would turn 0 into 16, which
  // later null checks would take for an object.
  MIR_insn_t isNull = NewLabel();
  Emit(MIR_BEQ, LabelOp(isNull), result, IntOp(0));
  Emit(MIR_ADD, result, result, IntOp(offset));
  PlaceLabel(isNull);
}

// [SECTION] Intrinsic operators
namespace {

// An inline operator's code stands in FunctionDef::nativeAddress. A code that is a MIR instruction
// number is cast to that instruction; the values from here on need handling of their own and must
// not be cast.
constexpr int32_t kCodeMove = 1001;
constexpr int32_t kCodeComplement = 1002;
constexpr int32_t kCodeIncrement = 1003;
constexpr int32_t kCodeDecrement = 1004;
constexpr int32_t kCodeAnd = 1005;
constexpr int32_t kCodeOr = 1006;
constexpr int32_t kCodeNot = 1007;
constexpr int32_t kCodeLongIncrement = 1008;
constexpr int32_t kCodeLongDecrement = 1009;
constexpr int32_t kCodeFloatRemainder = 1010;
constexpr int32_t kCodeDoubleRemainder = 1011;
constexpr int32_t kCodeWiden = 1012;

// The typed pointers pick one overload each of the functions in cmath, whose address EmitRemainder
// then writes into the generated code as a constant.
float (*const g_fmodf)(float, float) = &fmodf;
double (*const g_fmod)(double, double) = &fmod;

// The reference points into callType unless args is empty, so the caller must keep that type alive
// as long as it uses the result. The callers here hold it in a local or a parameter.
const TypeDesc& ResultTypeOf(const TypeDesc& callType) {
  return callType.args.empty() ? SharedTypes().voidType : callType.args.back();
}

// EmitIntrinsic turns such a comparison into its branch by adding MIR_BEQ - MIR_EQ. That rests on
// MIR listing comparisons and branches in the same order, as MIR_LT and MIR_BLT.
bool IsBranchable(int32_t code) { return code >= MIR_EQ && code <= MIR_LDGE; }

// A fresh register, because an operand may be the register of a local, which the operator must not
// overwrite.
MIR_op_t ResultTemporary(CodeGenContext& context, const TypeDesc& type) {
  return context.RegOp(context.NewReg(RegisterTypeOf(type), "tmp"));
}

// && and || (short-circuit): the second operand runs only when the first
// does not decide; as a value, 0 or 1 in "tmpAND".
bool EmitShortCircuit(CodeGenContext& context, bool isAnd, INode* first, INode* second,
                      const TEmitRequest& request) {
  // Unless both labels are given, both are replaced by labels of this function's own and the
  // outcome is built as a value at the end.
  MIR_insn_t trueLabel = LabelOfRequest(request.trueLabel);
  MIR_insn_t falseLabel = LabelOfRequest(request.falseLabel);
  const bool materialise = !trueLabel || !falseLabel;
  if (materialise) {
    trueLabel = context.NewLabel();
    falseLabel = context.NewLabel();
  }
  MIR_insn_t middle = context.NewLabel();
  // Each operand gets a statement of its own, so what the second one holds is released on the path
  // that ran it.
  context.BeginStatement();
  // For && a true first operand goes on to middle and a false one leaves to falseLabel; for || it
  // is the other way round. When EmitCondition returns false it has emitted no jump and left a
  // value in context.result. For a && b with a = 0 the MIR_BF below leaves; with a = 1 control
  // falls through into middle.
  if (!EmitCondition(first, context, nullptr, isAnd ? middle : trueLabel, isAnd ? falseLabel : middle,
                     kConditionDestination)) {
    // The statement ends before the branch: releases emitted after it would run on one of the two
    // paths only. When EmitCondition returns true, the code that made the jumps has ended the
    // statement already.
    context.EndStatement();
    context.Emit(isAnd ? MIR_BF : MIR_BT, context.LabelOp(isAnd ? falseLabel : trueLabel), context.result);
  }
  context.PlaceLabel(middle);
  context.BeginStatement();
  if (!EmitCondition(second, context, nullptr, trueLabel, falseLabel, kConditionDestination)) {
    context.EndStatement();
    if (isAnd) {
      context.Emit(MIR_BT, context.LabelOp(trueLabel), context.result);
      context.Jump(falseLabel);
    } else {
      context.Emit(MIR_BF, context.LabelOp(falseLabel), context.result);
      context.Jump(trueLabel);
    }
  }
  if (materialise) {
    // Both paths write the same register, so it holds 1 or 0 at the end label whichever way
    // control came.
    const MIR_op_t value = context.RegOp(context.NewReg(MIR_T_I64, "tmpAND"));
    MIR_insn_t end = context.NewLabel();
    context.PlaceLabel(trueLabel);
    context.Emit(MIR_MOV, value, context.IntOp(1));
    context.Jump(end);
    context.PlaceLabel(falseLabel);
    context.Emit(MIR_MOV, value, context.IntOp(0));
    context.PlaceLabel(end);
    context.result = value;
  }
  // Closes the statement the caller opened around the whole condition; the two operands have
  // closed their own. A caller that gets true back does not close it again.
  if (request.destination == kConditionDestination) context.EndStatement();
  return true;
}

// Compound assignments, increments and decrements: in place on a local's
// register, else loaded from the place's address, changed and stored back.
// With an amount the instruction is the operator's own (the special forms
// step by it); without one it steps by 1.
MIR_insn_code_t UpdateInstruction(int32_t code, bool withAmount) {
  // The S forms work on 32 bits, the others on 64. MIR_INSN_BOUND is the answer for no
  // instruction, upon which EmitUpdate emits nothing.
  switch (code) {
    case kCodeIncrement: return MIR_ADDS;
    case kCodeDecrement: return MIR_SUBS;
    case kCodeLongIncrement: return MIR_ADD;
    case kCodeLongDecrement: return MIR_SUB;
    default: return withAmount && code >= 0 && code < MIR_INSN_BOUND ? static_cast<MIR_insn_code_t>(code)
                                                                    : MIR_INSN_BOUND;
  }
}

// The float or double remainder of a and b into place, through the C
// library by address.
void EmitRemainder(CodeGenContext& context, bool single, const MIR_op_t& place, const MIR_op_t& a, const MIR_op_t& b) {
  // The operands follow MIR's call layout: prototype, address, result, arguments. The place may be
  // the same register as a, as EmitUpdate passes it, since the arguments are read before the
  // result is written.
  const MIR_type_t type = single ? MIR_T_F : MIR_T_D;
  void* routine = single ? reinterpret_cast<void*>(g_fmodf) : reinterpret_cast<void*>(g_fmod);
  MIR_op_t call[5] = {context.Proto(type, {type, type}), context.IntOp(reinterpret_cast<int64_t>(routine)), place, a, b};
  context.EmitCallRaw(call[0], 5, call);
}

// Emits an operator whose result type is void. operands[0] is the place to change and operands[1],
// when there, the amount. A remainder has no default amount, so without one nothing is emitted.
void EmitUpdate(CodeGenContext& context, int32_t code, const std::vector<INode*>& operands) {
  const bool withAmount = operands.size() >= 2;
  const bool remainder = code == kCodeFloatRemainder || code == kCodeDoubleRemainder;
  const MIR_insn_code_t instruction = remainder ? MIR_INVALID_INSN : UpdateInstruction(code, withAmount);
  if ((!remainder && instruction == MIR_INSN_BOUND) || operands.empty() || (remainder && !withAmount)) return;
  // The amount's code is emitted where this is called, so the two paths below decide when it runs
  // relative to reading the place.
  auto amountOf = [&]() {
    if (!withAmount) return context.IntOp(1);
    EmitValue(operands[1], context);
    return context.result;
  };
  auto apply = [&](const MIR_op_t& value, const MIR_op_t& amount) {
    if (remainder) {
      EmitRemainder(context, code == kCodeFloatRemainder, value, value, amount);
    } else {
      context.Emit(instruction, value, value, amount);
    }
  };
  INode* target = operands.front();
  auto* name = NodeAs<VarNode>(target, TNodeKind::Var);
  const bool local = name && !name->rewrite && name->capture &&
                     (name->capture->kind == TNodeKind::VarDef || name->capture->kind == TNodeKind::Is ||
                      name->capture->kind == TNodeKind::As);
  if (local) {
    // With the flag cleared the name yields the register of the local itself, so the update lands
    // in the variable. The flag is put back because the tree must read the same afterwards.
    const uint8_t wanted = name->wantsReference;
    name->wantsReference = 0;
    EmitValue(name, context);
    name->wantsReference = wanted;
    const MIR_op_t reg = context.result;
    apply(reg, amountOf());
    context.result = NoOperand();
    return;
  }
  // The target is typed as a reference to the place; the width of the load and store has to follow
  // the value in it.
  TypeDesc valueType = TypeOfNode(target);
  valueType.isRef = 0;
  const TTypeKind kind = valueType.EffectiveKind();
  // Integers of every width are computed in a 64-bit register; MoveOf(kind) selects the load and
  // store that fit the place.
  const MIR_type_t registerType = kind == kNemraKindFloat ? MIR_T_F : kind == kNemraKindDouble ? MIR_T_D : MIR_T_I64;
  // A field or an element is changed in its memory; any other place
  // through its address.
  MIR_op_t memory;
  // The place is worked out once and serves both the load and the store, so a[Next()] += 2 calls
  // Next once.
  if (!EmitPlaceMemory(context, target, memory)) {
    EmitValue(target, context);
    const MIR_op_t address = context.InRegister(context.result, "address");
    memory = context.Mem(MemoryTypeOf(kind), 0, address);
  }
  const MIR_op_t value = context.RegOp(context.NewReg(registerType, "tmp"));
  // The amount is evaluated before the old value is loaded. If it changes the place itself, say
  // from 1 to 5 while returning 2, the sum is 7 and not 3.
  const MIR_op_t amount = amountOf();
  context.Emit(MoveOf(kind), value, memory);
  apply(value, amount);
  context.Emit(MoveOf(kind), memory, value);
  context.result = NoOperand();
}

}  // namespace

// Writes a one-operand operator into a place the caller has already allocated. A code that is
// neither a special form handled here nor a MIR instruction emits nothing.
void EmitIntrinsicUnary(CodeGenContext& context, int32_t code, const MIR_op_t& place, const MIR_op_t& value,
                        const TypeDesc& resultType) {
  if (code == kCodeMove || code == kCodeWiden) {
    context.Emit(MoveOf(resultType.EffectiveKind()), place, value);
  } else if (code == kCodeComplement) {
    // XOR with -1 flips all 32 bits: 5 becomes -6.
    context.Emit(MIR_XORS, place, value, context.IntOp(-1));
  } else if (code == kCodeNot) {
    // Flips the lowest bit alone, so the operand has to be 0 or 1.
    context.Emit(MIR_XOR, place, value, context.IntOp(1));
  } else if (code == MIR_XOR) {
    // XOR with one operand: the 64-bit complement (long's Bnot).
    context.Emit(MIR_XOR, place, value, context.IntOp(-1));
  } else if (code >= 0 && code < MIR_INSN_BOUND) {
    context.Emit(static_cast<MIR_insn_code_t>(code), place, value);
  }
}

namespace {

// Returns true when control has been sent to the request's labels, and false when a value, if
// there is one, is in context.result. A void result marks an operator that changes its first
// operand in place.
bool EmitIntrinsic(CodeGenContext& context, int32_t code, const TypeDesc& callType,
                   const std::vector<INode*>& operands, const TEmitRequest& request) {
  const TypeDesc& resultType = ResultTypeOf(callType);
  if (resultType.EffectiveKind() == kNemraKindVoid) {
    EmitUpdate(context, code, operands);
    return false;
  }
  if (code == kCodeAnd || code == kCodeOr) {
    if (operands.size() < 2) return false;
    return EmitShortCircuit(context, code == kCodeAnd, operands[0], operands[1], request);
  }
  if (code == kCodeNot) {
    if (operands.empty()) return false;
    // A negated condition needs no instruction: the operand is emitted with the labels exchanged,
    // so !a goes to the true label exactly when a is false.
    TEmitRequest flipped = request;
    std::swap(flipped.trueLabel, flipped.falseLabel);
    if (EmitCondition(operands[0], context, nullptr, LabelOfRequest(flipped.trueLabel),
                      LabelOfRequest(flipped.falseLabel), request.destination)) {
      return true;
    }
    // A constant is folded here: !1 becomes the constant 0 without a register.
    if (IsIntConstant(context.result)) {
      context.result = context.IntOp(context.result.u.i ^ 1);
      return false;
    }
    if (request.trueLabel && request.falseLabel) {
      // As a condition: the jumps on the operand's value, exchanged.
      const MIR_op_t value = context.result;
      if (request.destination == kConditionDestination) context.EndStatement();
      context.Emit(MIR_BT, context.LabelOp(LabelOfRequest(request.falseLabel)), value);
      context.Jump(LabelOfRequest(request.trueLabel));
      return true;
    }
    const MIR_op_t value = ResultTemporary(context, resultType);
    context.Emit(MIR_XOR, value, context.result, context.IntOp(1));
    context.result = value;
    return false;
  }
  std::vector<MIR_op_t> values;
  for (INode* operand : operands) {
    EmitValue(operand, context);
    values.push_back(context.result);
  }
  // The operand's register already serves as the wider value, so it is passed on without an
  // instruction. It may belong to a local, hence it is not marked as owned.
  if (code == kCodeWiden) {
    if (!values.empty()) context.result = values.front();
    context.resultOwned = 0;
    return false;
  }
  // A comparison used as a condition becomes one compare-and-branch instead of a 0 or 1 that is
  // tested again. For a < b on 64-bit integers MIR_LT turns into MIR_BLT to the true label,
  // followed by a jump to the false one.
  if (IsBranchable(code) && request.trueLabel && values.size() >= 2) {
    if (request.destination == kConditionDestination) context.EndStatement();
    context.Emit(static_cast<MIR_insn_code_t>(code + (MIR_BEQ - MIR_EQ)), context.LabelOp(LabelOfRequest(request.trueLabel)),
                 values[0], values[1]);
    context.Jump(LabelOfRequest(request.falseLabel));
    return true;
  }
  const MIR_op_t place = ResultTemporary(context, resultType);
  if ((code == kCodeFloatRemainder || code == kCodeDoubleRemainder) && values.size() >= 2) {
    // Codes from kCodeMove on are no MIR instructions, so the cast is kept to those below it.
    EmitRemainder(context, code == kCodeFloatRemainder, place, values[0], values[1]);
  } else if (values.size() >= 2 && code < kCodeMove) {
    context.Emit(static_cast<MIR_insn_code_t>(code), place, values[0], values[1]);
  } else if (!values.empty()) {
    EmitIntrinsicUnary(context, code, place, values[0], resultType);
  }
  context.result = place;
  context.resultOwned = 0;
  return false;
}

// [SECTION] Calls
// The natives that take a null receiver: the reference comparisons and the
// ToString of objects and native pointers.
bool AcceptsNullReceiver(INode* definition) {
  auto* function = NodeAs<FunctionDef>(definition, TNodeKind::FunctionDef);
  if (!function || function->nativeAddress == 0) return false;
  // The two comparison natives are known by their address, whatever class declares them. The test
  // below goes by owner and name instead, so a ToString declared by another class keeps its null
  // check.
  const auto address = reinterpret_cast<void*>(function->nativeAddress);
  if (address == reinterpret_cast<void*>(&EqualityTest) || address == reinterpret_cast<void*>(&ReferenceInequality)) {
    return true;
  }
  const ClassDef* owner = function->ownerClass;
  const bool rootClass = owner && (owner->nameId == kNameObject || owner->nameId == kNamePObject ||
                                   owner == PrimitiveKindClass(kNemraKindIntPtr));
  return rootClass && (function->nameId == kNameToString || function->nameId == kNameEq ||
                       function->nameId == InternName("Neq"));
}

// A value passed by reference is the address of a place and not the object in it, so a null test
// on it would say nothing about the object.
bool IsCheckedObject(const TypeDesc& type) {
  return (type.IsRefCounted() || type.EffectiveKind() == kNemraKindIntPtr) && !type.isRef;
}

// Road A: a function value, a closure or a literal called.
bool EmitValueCall(CodeGenContext& context, FunctionCallNode& call, const TEmitRequest& request) {
  // A callee without a type of its own takes the one stored on the call. The copy is kept to the
  // end of the function because resultType refers into it.
  const TypeDesc calleeType = TypeOfNode(call.callee.get()).EffectiveKind() != kNemraKindVoid
                                  ? TypeOfNode(call.callee.get())
                                  : call.type;
  const TypeDesc& resultType = ResultTypeOf(calleeType);
  const MIR_op_t place = context.AllocResult(&resultType, request.destination, nullptr);
  // The first slot is left for the prototype. After it come the target, the result place unless
  // the call is void, the closure object and the arguments.
  std::vector<MIR_op_t> operands{NoOperand()};
  EmitValue(call.callee.get(), context);
  const bool closure = calleeType.EffectiveKind() == kNemraKindFunc;
  MIR_op_t target = context.result;
  MIR_op_t closureObject = NoOperand();
  // What a function value or a closure runs is not known here; a native
  // named as a global is.
  auto* name = NodeAs<VarNode>(call.callee.get(), TNodeKind::Var);
  const bool native = name && !name->rewrite && name->nativeAddress;
  // With a null definition CallMayDropBorrowed answers yes at once without looking at the
  // expressions, so the list can stay empty and borrowed counted values get held.
  TBorrowedArguments borrowed(context, native ? call.callee.get() : nullptr,
                              native ? RawPointers(call.arguments) : std::vector<INode*>{}, AliasingOf(calleeType));
  // The closure is held like an argument: if it was read from a field that the call overwrites, it
  // would otherwise be released while its code runs.
  if (closure) {
    borrowed.Hold(call.callee.get(), calleeType);
    closureObject = context.InRegister(context.result, "closure");
    context.EmitNullCheck(closureObject);
    const MIR_op_t vptr = context.NewTemp("vptr");
    // The code address is the second entry (byte 8) of the table the object's header points to.
    // The closure object itself goes along as the first argument, through which the code reaches
    // its captures.
    context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, kHeaderTableOffset, closureObject));
    context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, 8, vptr));
    target = vptr;
  } else if (IsRegister(target)) {
    // An unset function variable fails as a null reference would.
    context.EmitNullCheck(target);
  } else if (IsIntConstant(target) && target.u.i == 0) {
    context.EmitNullCheck(target);
  }
  operands.push_back(target);
  if (!IsEmpty(place)) operands.push_back(place);
  if (closure) operands.push_back(closureObject);
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    // The last entry of args is the result. With three entries, arguments 0 and 1 have a parameter
    // type and a further one gets null.
    const TypeDesc* parameter = i + 1 < calleeType.args.size() ? &calleeType.args[i] : nullptr;
    EmitValue(call.arguments[i].get(), context, parameter);
    // Hold works on context.result and may replace it with a held value or a copy, so it has to
    // stand between EmitValue and the push.
    borrowed.Hold(call.arguments[i].get(), parameter ? *parameter : TypeOfNode(call.arguments[i].get()));
    operands.push_back(context.result);
  }
  context.EmitCall(calleeType, operands.size(), operands.data());
  context.result = place;
  context.resultOwned = 1;
  context.AdjustToClass(&TypeOfNode(&call), request.expectedType, false);
  return false;
}

// Road C: a function or method of a definition.
bool EmitDefinitionCall(CodeGenContext& context, FunctionCallNode& call, IndexNode& callee,
                        const TEmitRequest& request) {
  INode* definition = callee.resolved;
  INode* object = callee.object.get();
  const TypeDesc objectType = TypeOfNode(object);
  // The object then names a class and has no value to pass as receiver.
  const bool throughClass = objectType.EffectiveKind() == kNemraKindClassOf;
  TypeDesc callType = CallTypeOf(definition);
  const std::vector<INode*> arguments = RawPointers(call.arguments);

  // Receiver and indexer copies: a value read through a getter or a read
  // function, changed by the call and written back after it.
  INode* subject = throughClass ? (arguments.empty() ? nullptr : arguments.front()) : object;
  INode* copied = nullptr;
  MIR_op_t copy = NoOperand();
  if (auto* access = NodeAs<IndexNode>(subject, TNodeKind::Index)) {
    const bool propertyByReference = access->isMemberAccess && access->resolved &&
                                     access->resolved->kind == TNodeKind::FieldDef && access->type.isRef;
    const bool indexer = !access->isMemberAccess && access->getter;
    if (propertyByReference || indexer) {
      EmitValue(access, context);
      copy = context.InRegister(context.result, "copy");
      // The receiver branch below takes the copy as it is, so its null check has to be made here.
      if (IsCheckedObject(TypeOfNode(access))) context.EmitNullCheck(copy);
      copied = access;
    }
  }

  const TypeDesc& resultType = ResultTypeOf(callType);
  const MIR_op_t place = context.AllocResult(&resultType, request.destination, nullptr);
  // Two slots are filled late: the prototype, and the callee, which for a virtual method can be
  // found only once the receiver is in a register.
  std::vector<MIR_op_t> operands{NoOperand(), NoOperand()};
  if (!IsEmpty(place)) operands.push_back(place);

  const size_t parameterCount = callType.args.empty() ? 0 : callType.args.size() - 1;
  // All that is evaluated for this call: code run by a later argument can release what an earlier
  // one borrowed, just as the callee can.
  std::vector<INode*> evaluated;
  if (object && !throughClass) evaluated.push_back(object);
  evaluated.insert(evaluated.end(), arguments.begin(), arguments.end());
  // A virtual method of a sealed class's object is called directly.
  auto* method = NodeAs<FunctionDef>(definition, TNodeKind::FunctionDef);
  FunctionDef* direct = method && object && !throughClass ? DirectTarget(method, objectType) : nullptr;
  TBorrowedArguments borrowed(context, direct ? direct : definition, std::move(evaluated), AliasingOf(callType),
                              direct ? TDispatch::Resolved : TDispatch::ByTable);
  int32_t receiverRegister = -1;
  bool receiverPassed = false;
  if (copied == object && copied) {
    operands.push_back(copy);
    receiverRegister = static_cast<int32_t>(copy.u.reg);
    receiverPassed = true;
  } else if (throughClass || arguments.size() + 1 != parameterCount) {
    // A function pointer in an instance field: the object is needed to read the pointer from, but
    // is not passed to the function.
    if (definition && definition->kind == TNodeKind::VariableDef && !static_cast<VariableDef*>(definition)->isStatic &&
        object && !throughClass) {
      EmitValue(object, context);
      const MIR_op_t value = context.InRegister(context.result, "object");
      if (IsCheckedObject(objectType)) context.EmitNullCheck(value);
      receiverRegister = static_cast<int32_t>(value.u.reg);
    }
  } else if (object) {
    EmitValue(object, context);
    // Hold comes before InRegister because it may put another operand into context.result; the
    // receiver pushed must be the one that is held.
    borrowed.Hold(object, objectType);
    const MIR_op_t value = context.InRegister(context.result, "receiver");
    if (IsCheckedObject(objectType) && !AcceptsNullReceiver(definition)) context.EmitNullCheck(value);
    operands.push_back(value);
    receiverRegister = static_cast<int32_t>(value.u.reg);
    receiverPassed = true;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    // The receiver takes parameter 0 when it is passed, so in list.Add(5) argument 0 is matched
    // with parameter 1.
    const size_t position = i + (receiverPassed ? 1 : 0);
    const TypeDesc* parameter = position < parameterCount ? &callType.args[position] : nullptr;
    // Evaluating it again would run the getter a second time, and the callee would change another
    // copy than the one written back.
    if (arguments[i] == copied && copied) {
      operands.push_back(copy);
      continue;
    }
    EmitValue(arguments[i], context, parameter);
    borrowed.Hold(arguments[i], parameter ? *parameter : TypeOfNode(arguments[i]));
    // A call through a member function pointer has its receiver as the first argument, which
    // therefore gets the null check a receiver gets.
    if (i == 0 && !receiverPassed && callType.EffectiveKind() == kNemraKindMemFuncPtr &&
        IsCheckedObject(TypeOfNode(arguments[i]))) {
      context.result = context.InRegister(context.result, "receiver");
      context.EmitNullCheck(context.result);
    }
    operands.push_back(context.result);
  }
  auto* function = NodeAs<FunctionDef>(definition, TNodeKind::FunctionDef);
  const bool bound = function && function->codeIndex != -1;
  // An extra operand needs an extra parameter in the emitted type. The two are added in the same
  // order below: code index, then enum definition.
  if (bound) operands.push_back(context.IntOp(function->codeIndex));
  // An enum's Index called by name (Level.Index("Mid")) gets the enum's
  // definition as Level["Mid"] does.
  const bool enumIndex = throughClass && objectType.enumDef && function && function->nameId == kNameIndex &&
                         function->nativeAddress != 0;
  if (enumIndex) operands.push_back(context.IntOp(reinterpret_cast<int64_t>(objectType.enumDef)));
  // DirectTarget also returns functions that are not virtual, and those take the ordinary path.
  // For a virtual one the register -1 means that no table is consulted and the override found is
  // called by itself.
  const bool devirtualised = direct && direct->virtualMode != kVirtualNone && receiverPassed;
  operands[1] = devirtualised ? context.CalleeOperand(direct, -1) : context.CalleeOperand(definition, receiverRegister);
  // The variable may hold no function. The check comes after the arguments, so their effects have
  // happened before the call fails.
  if (definition && definition->kind == TNodeKind::VariableDef) context.EmitNullCheck(operands[1]);
  TypeDesc emitted = CallTypeWithExtra(callType, bound);
  if (enumIndex) emitted = CallTypeWithEnumDefinition(emitted);
  context.EmitCall(emitted, operands.size(), operands.data());
  // The write-back may emit calls of its own and change context.result, so the call's result is
  // put there only afterwards.
  WriteBackCopy(context, copied, copy);
  context.result = place;
  context.resultOwned = 1;
  context.AdjustToClass(&TypeOfNode(&call), request.expectedType, false);
  return false;
}

// A call of a static native that one MIR instruction stands for (Math.Sqrt
// as MIR_DSQRT): the arguments as road C evaluates them, then the
// instruction in place of the call. Not where the machine lacks the
// instruction: the native is called.
bool IsInstructionCall(const CodeGenContext& context, FunctionDef* function, const FunctionCallNode& call,
                       const IndexNode& callee) {
  // An inlineCode of 0 or less stands for no instruction, and the upper bound keeps the cast to a
  // MIR code valid.
  if (!function || function->inlineCode <= 0 || function->inlineCode >= MIR_INSN_BOUND || !function->isStatic) {
    return false;
  }
  const bool throughClass =
      !callee.object || TypeOfNode(callee.object.get()).EffectiveKind() == kNemraKindClassOf;
  const TypeDesc callType = CallTypeOf(function);
  // The result entry is left out of the count: a function from double to double has two entries
  // and takes one argument.
  return throughClass && !callType.args.empty() && call.arguments.size() == callType.args.size() - 1 &&
         (call.arguments.size() == 1 || call.arguments.size() == 2) &&
         MIR_insn_available_p(context.ctx, static_cast<MIR_insn_code_t>(function->inlineCode));
}

// Relies on IsInstructionCall having accepted the call: the argument count matches the parameters
// and is 1 or 2. No borrowed argument is held, since no callee runs that could release one.
bool EmitInstructionCall(CodeGenContext& context, FunctionCallNode& call, FunctionDef& function) {
  const TypeDesc callType = CallTypeOf(&function);
  std::vector<MIR_op_t> values;
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    EmitValue(call.arguments[i].get(), context, &callType.args[i]);
    values.push_back(context.result);
  }
  const MIR_op_t place = ResultTemporary(context, ResultTypeOf(callType));
  const auto code = static_cast<MIR_insn_code_t>(function.inlineCode);
  if (values.size() == 2) {
    context.Emit(code, place, values[0], values[1]);
  } else {
    context.Emit(code, place, values[0]);
  }
  context.result = place;
  context.resultOwned = 0;
  return false;
}

// The order of the tests matters: a rewritten call is emitted as its replacement, function values
// come before anything that needs a definition, and operator codes are sorted out before
// nativeAddress could be taken for a real address.
bool EmitCallNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& call = static_cast<FunctionCallNode&>(node);
  if (call.rewrite) return call.rewrite->EmitMir(context, request);
  INode* callee = call.callee.get();
  if (!callee) return false;
  auto* access = NodeAs<IndexNode>(callee, TNodeKind::Index);
  if (!access || TypeOfNode(callee).EffectiveKind() == kNemraKindFunc) return EmitValueCall(context, call, request);
  if (access->rewrite) return EmitValueCall(context, call, request);
  auto* function = NodeAs<FunctionDef>(access->resolved, TNodeKind::FunctionDef);
  if (function && function->nativeAddress >= 1 && function->nativeAddress <= 1999) {
    std::vector<INode*> operands;
    // The receiver becomes the first operand, so a.Add(b) gives {a, b}. Called through the class
    // name, the arguments already hold both.
    const bool object = access->isMemberAccess && access->object &&
                        TypeOfNode(access->object.get()).EffectiveKind() != kNemraKindClassOf;
    if (object) operands.push_back(access->object.get());
    for (const auto& argument : call.arguments) operands.push_back(argument.get());
    const TypeDesc callType = call.type.args.empty() ? function->signature : call.type;
    return EmitIntrinsic(context, static_cast<int32_t>(function->nativeAddress), callType, operands, request);
  }
  if (IsInstructionCall(context, function, call, *access)) return EmitInstructionCall(context, call, *function);
  return EmitDefinitionCall(context, call, *access, request);
}

void PrepareCallNode(INode& node, CodeGenContext& context) {
  auto& call = static_cast<FunctionCallNode&>(node);
  if (call.rewrite) return;
  PrepareNode(call.callee.get(), context);
  for (const auto& argument : call.arguments) PrepareNode(argument.get(), context);
}

// [SECTION] Function values
bool EmitFunctionNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& literal = static_cast<FunctionNode&>(node);
  // A literal with a creation expression, such as one that makes a closure object, yields the
  // value of that expression instead of a bare function address.
  if (literal.creation) return EmitValue(literal.creation.get(), context, request.expectedType, request.destination);
  if (literal.mirItem) {
    context.result = MIR_new_ref_op(context.ctx, static_cast<MIR_item_t>(literal.mirItem));
  } else {
    // The function has no MIR item yet, so it is referred to by name through a forward
    // declaration, which MIR ties to the definition of that name in the module. LambdaMirName must
    // therefore give the same name here and at the definition.
    context.result = MIR_new_ref_op(context.ctx, MIR_new_forward(context.ctx, LambdaMirName(literal).c_str()));
  }
  return false;
}

// The value is the address of the overload already chosen, without a receiver. With none chosen
// context.result stays as it was.
bool EmitOverloadNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& set = static_cast<OverloadNode&>(node);
  if (set.chosen) context.result = context.CalleeOperand(set.chosen, -1);
  return false;
}

}  // namespace

// [SECTION] Installation
void InstallCallEmission() {
  // Must run before nodes of these kinds are emitted. Calls also register a prepare step, which
  // passes on to the callee and the arguments.
  InstallEmitSlots(TNodeKind::FunctionCall, &EmitCallNode, &PrepareCallNode);
  InstallEmitSlots(TNodeKind::Function, &EmitFunctionNode);
  InstallEmitSlots(TNodeKind::Overload, &EmitOverloadNode);
}
