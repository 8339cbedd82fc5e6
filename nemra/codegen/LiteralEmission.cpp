// Literals: scalars as immediates (an int where a float is expected is a
// float), null, strings built in a frame slot from pooled copies of their
// texts (plain and interpolated, narrow and wide), array literals allocated
// once and filled in place, map literals through "Newindex", and ranges.
//
//   range   int32 start | int32 end | int32 step 1 | int32 kind

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// [SECTION] Scalars
bool EmitBool(INode& node, CodeGenContext& context, const TEmitRequest&) {
  context.result = context.IntOp(static_cast<BoolNode&>(node).value ? 1 : 0);
  return false;
}

// With a float result, 3 becomes the immediate 3.0f and the request's destination is left
// unwritten, so context.result is the only place to read the value. An integer is also moved into
// the destination register when one is given.
bool EmitInt(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& literal = static_cast<IntNode&>(node);
  const bool asFloat =
      literal.asFloat || (request.expectedType && request.expectedType->EffectiveKind() == kNemraKindFloat);
  if (asFloat) {
    // The literal is rounded to single precision here, so 16777217 becomes 16777216.
    context.result = MIR_new_float_op(context.ctx, static_cast<float>(literal.value));
    return false;
  }
  context.result = context.IntOp(literal.value);
  // A negative destination means that no register was asked for. After the move the result names
  // the register, not the immediate.
  if (request.destination >= 0) {
    context.Emit(MIR_MOV, context.RegOp(request.destination), context.result);
    context.result = context.RegOp(request.destination);
  }
  return false;
}

bool EmitInt64(INode& node, CodeGenContext& context, const TEmitRequest&) {
  context.result = context.IntOp(static_cast<Int64Node&>(node).value);
  return false;
}

bool EmitChar(INode& node, CodeGenContext& context, const TEmitRequest&) {
  // Going through uint32_t keeps the immediate non-negative when it is widened, so no sign bits
  // reach its upper half.
  context.result = context.IntOp(static_cast<uint32_t>(static_cast<CharNode&>(node).value));
  return false;
}

bool EmitFloat(INode& node, CodeGenContext& context, const TEmitRequest&) {
  context.result = MIR_new_float_op(context.ctx, static_cast<FloatNode&>(node).value);
  return false;
}

bool EmitDouble(INode& node, CodeGenContext& context, const TEmitRequest&) {
  context.result = MIR_new_double_op(context.ctx, static_cast<DoubleNode&>(node).value);
  return false;
}

bool EmitNull(INode&, CodeGenContext& context, const TEmitRequest&) {
  context.result = context.IntOp(0);
  // Null counts as owned although nothing holds it: TakeReference then finds an owned value
  // without a pending release and emits no increment.
  context.resultOwned = 1;
  return false;
}

// [SECTION] Strings
void CallStringRoutine(CodeGenContext& context, const MIR_op_t& routine, const MIR_op_t& string,
                       const MIR_op_t* argument, TProtoMark mark) {
  // The string's address is the first argument in both shapes. The operand count covers the
  // prototype and the routine too, hence 4 with an argument and 3 without.
  if (argument) {
    MIR_op_t operands[4] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_P}, mark), routine, string, *argument};
    context.EmitCallRaw(operands[0], 4, operands);
  } else {
    MIR_op_t operands[3] = {context.Proto(MIR_T_UNDEF, {MIR_T_P}, mark), routine, string};
    context.EmitCallRaw(operands[0], 3, operands);
  }
}

MIR_op_t TextOperand(CodeGenContext& context, const std::string& text) {
  // The address itself becomes a 64-bit immediate, so the code using it is valid only in this
  // process and until ReleaseMirState empties the pool. No length goes with it; the terminating
  // zero marks the end.
  return context.IntOp(reinterpret_cast<int64_t>(PoolLiteralText(text)));
}

// The leading text initialises the string and the parts are appended in order. A literal with text
// "n=" and the parts x and "!" gives InitChar("n="), AddAssign(x), AddAssignChar("!").
bool EmitString(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& literal = static_cast<StringNode&>(node);
  const bool wide = literal.isWide != 0;
  const TypeDesc& type = TypeOfNode(&literal);
  const MIR_op_t string = context.AllocResult(&type, request.destination, nullptr);
  // The slot must be initialised even for an empty text, because the appends below work on an
  // existing string. This way nothing is added to the pool.
  if (literal.text.empty()) {
    CallStringRoutine(context, context.ImportOwned(wide ? "wstring::Init" : "string::Init"), string, nullptr,
                      TProtoMark::StructReturn);
  } else {
    const MIR_op_t text = TextOperand(context, literal.text);
    const MIR_op_t routine = wide ? context.ImportNative("wstring::InitChar", reinterpret_cast<void*>(&WStringInitChar))
                                  : context.ImportNative("string::InitChar", reinterpret_cast<void*>(&StringInitChar));
    CallStringRoutine(context, routine, string, &text, TProtoMark::StructReturn);
  }
  for (const auto& part : literal.parts) {
    if (!part) continue;
    // Only a string part without parts of its own can be appended straight from its text; a nested
    // interpolated string is built as a value first. The outer literal's width picks the routine,
    // and the part's own width is not read.
    if (part->kind == TNodeKind::String && static_cast<StringNode&>(*part).parts.empty()) {
      const MIR_op_t text = TextOperand(context, static_cast<StringNode&>(*part).text);
      const MIR_op_t routine =
          wide ? context.ImportNative("wstring::AddAssignChar", reinterpret_cast<void*>(&WStringAddAssignChar))
               : context.ImportNative("string::AddAssignChar", reinterpret_cast<void*>(&StringAddAssignChar));
      CallStringRoutine(context, routine, string, &text, TProtoMark::None);
      continue;
    }
    // No expected type is passed, and the prototype takes two pointers, so the part must already
    // evaluate to a string.
    EmitValue(part.get(), context);
    const MIR_op_t value = context.result;
    CallStringRoutine(context, context.ImportOwned(wide ? "wstring::AddAssign" : "string::AddAssign"), string, &value,
                      TProtoMark::None);
  }
  // Emitting the parts has overwritten context.result, so it is set back to the whole string.
  context.result = string;
  context.resultOwned = 1;
  return false;
}

// [SECTION] Arrays and maps
bool EmitArrayLiteral(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& literal = static_cast<ArrayConstructor&>(node);
  ClassDef* cls = literal.type.classDef;
  if (!cls) return false;
  const TypeDesc& element = cls->elementType;
  // The class's own element size wins when it is positive; otherwise the element type supplies it.
  const int64_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
  const int64_t count = static_cast<int64_t>(literal.elements.size());
  const MIR_op_t array = context.AllocResult(&literal.type, request.destination, nullptr);
  // Header and elements share one allocation. Three elements of 4 bytes need 12 bytes beyond
  // kArrayElementsOffset and lie 0, 4 and 8 bytes after it; an empty literal gets just the header.
  MIR_op_t allocate[4] = {context.Proto(MIR_T_P, {MIR_T_I64}),
                          context.ImportNative("operator new", reinterpret_cast<void*>(&NrOperatorNew)), array,
                          context.IntOp(count * size + kArrayElementsOffset)};
  context.EmitCallRaw(allocate[0], 4, allocate);
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderTableOffset, array),
               context.IntOp(reinterpret_cast<int64_t>(ArrayClassTable(*cls))));
  // This single count is the reference that the literal hands over through resultOwned at the end.
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderCountOffset, array), context.IntOp(1));
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kArrayLengthOffset, array), context.IntOp(count));
  // Block values are built directly in the array through an address register, which is reused for
  // each element. Other values are computed first and then stored.
  const bool block = element.IsBlockValue();
  const MIR_op_t slot = block ? context.NewTemp("stp") : NoOperand();
  for (int64_t i = 0; i < count; ++i) {
    INode* value = literal.elements[static_cast<size_t>(i)].get();
    const int64_t offset = i * size + kArrayElementsOffset;
    if (block) {
      context.Emit(MIR_ADD, slot, array, context.IntOp(offset));
      if (value) {
        EmitValue(value, context, &element, static_cast<int32_t>(slot.u.reg));
      } else {
        context.EmitDefaultValue(element, static_cast<int32_t>(slot.u.reg));
      }
      continue;
    }
    // Without this reset, the flag left by a null element could make the next one, say a variable,
    // look owned, and it would be stored without a reference of its own.
    context.resultOwned = 0;
    if (value) {
      EmitValue(value, context, &element);
    } else {
      context.EmitDefaultValue(element, kNoDestination);
    }
    if (IsEmpty(context.result)) continue;
    // The array becomes a holder of the value: an owned temporary hands its reference over, any
    // other gets an increment, so [x, x] with a variable x raises its count by two. This must run
    // while resultOwned still describes this element.
    context.TakeReference(context.result, element);
    context.Emit(MoveOf(element.EffectiveKind()),
                 context.Mem(MemoryTypeOf(element.EffectiveKind()), offset, array), context.result);
  }
  context.result = array;
  context.resultOwned = 1;
  return false;
}

bool EmitMapLiteral(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& literal = static_cast<MapConstructor&>(node);
  ClassDef* cls = literal.type.classDef;
  if (!cls) return false;
  const MIR_op_t map = context.AllocResult(&literal.type, request.destination, nullptr);
  // The map is constructed in place, before any pair is evaluated, since every store below takes
  // it as its receiver.
  EmitConstruct(context, *cls, {}, nullptr, static_cast<int32_t>(map.u.reg), false, nullptr);
  INode* store = ClassDef::FindMember(cls, kNameNewindex, nullptr);
  // For an overload set the first function is taken, without matching the key and value types.
  if (auto* set = NodeAs<OverloadNode>(store, TNodeKind::Overload)) {
    store = set->functions.empty() ? nullptr : set->functions.front();
  }
  if (store) {
    const TypeDesc storeType = CallTypeOf(store);
    // Pairs are stored in source order, one call each, so a repeated key is simply passed to
    // "Newindex" again.
    for (size_t i = 0; i < literal.keys.size() && i < literal.values.size(); ++i) {
      MIR_op_t operands[5] = {NoOperand(), context.CalleeOperand(store, -1), map, NoOperand(), NoOperand()};
      EmitValue(literal.keys[i].get(), context, &literal.keyType);
      // The key is saved at once because emitting the value replaces context.result.
      operands[3] = context.result;
      EmitValue(literal.values[i].get(), context, &literal.valueType);
      operands[4] = context.result;
      context.EmitCall(storeType, 5, operands);
    }
  }
  context.result = map;
  context.resultOwned = 1;
  return false;
}

// [SECTION] Ranges
bool EmitRange(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& range = static_cast<RangeNode&>(node);
  TypeDesc type = range.type;
  // A node without a range type still needs a slot laid out as a range.
  if (type.EffectiveKind() != kNemraKindRange) type = TypeDesc(kNemraKindRange);
  const MIR_op_t place = context.AllocResult(&type, request.destination, "range");
  auto bound = [&](INode* value, int32_t offset) {
    // A missing bound is stored as kRangeOpen, so a range with just the upper bound 5 holds
    // kRangeOpen, 5, step 1 and its operator.
    MIR_op_t operand = context.IntOp(kRangeOpen);
    if (value) {
      EmitValue(value, context, &SharedTypes().intType);
      operand = context.result;
    }
    context.Emit(MIR_MOV, context.Mem(MIR_T_I32, offset, place), operand);
  };
  bound(range.lower.get(), kRangeStartOffset);
  bound(range.upper.get(), kRangeEndOffset);
  context.Emit(MIR_MOV, context.Mem(MIR_T_I32, kRangeStepOffset, place), context.IntOp(1));
  // The bounds are stored as written, and the operator beside them is kept unchanged; the end is
  // not adjusted for it here.
  context.Emit(MIR_MOV, context.Mem(MIR_T_I32, kRangeKindOffset, place), context.IntOp(range.rangeOperator));
  context.result = place;
  return false;
}

}  // namespace

// The emitters are local to this file, so this table is the only way to reach them: a new literal
// kind needs its line here, and the call must come before any literal is emitted.
void InstallLiteralEmission() {
  InstallEmitSlots(TNodeKind::Bool, &EmitBool);
  InstallEmitSlots(TNodeKind::Int, &EmitInt);
  InstallEmitSlots(TNodeKind::Int64, &EmitInt64);
  InstallEmitSlots(TNodeKind::Char, &EmitChar);
  InstallEmitSlots(TNodeKind::Float, &EmitFloat);
  InstallEmitSlots(TNodeKind::Double, &EmitDouble);
  InstallEmitSlots(TNodeKind::Null, &EmitNull);
  InstallEmitSlots(TNodeKind::String, &EmitString);
  InstallEmitSlots(TNodeKind::ArrayConstructor, &EmitArrayLiteral);
  InstallEmitSlots(TNodeKind::MapConstructor, &EmitMapLiteral);
  InstallEmitSlots(TNodeKind::Range, &EmitRange);
}
