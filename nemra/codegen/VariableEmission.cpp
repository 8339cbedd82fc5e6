// Names, members and elements as values, addresses and store targets:
// locals and loop variables in registers, parameters (by value or by
// reference), class values and native functions, fields at their offsets
// (statics in the class's static block), properties through their
// accessors, array lengths and elements (null check, unsigned range check,
// one move of the element's memory type), index functions, and the frame
// copies through which a register variable is passed by reference.
//
//   array   table | count | int64 length (16) | elements from 24

#include <algorithm>

#include "nemra/ast/ClassDef.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

namespace {

// [SECTION] Locals and parameters
int32_t LocalRegister(const INode* definition) {
  // An IsNode keeps its register in workRegister, any other definition in index, so the kind is
  // tested before the cast. A negative number means no register, which the callers check.
  if (definition->kind == TNodeKind::Is) return static_cast<const IsNode*>(definition)->workRegister;
  return static_cast<const VarDefNode*>(definition)->index;
}

ForeachNode* LoopOf(const VarNode& name) {
  // The result is null unless the slot holds a Foreach node, so callers can use the call itself as
  // the test for a loop variable.
  return name.localSlot && name.localSlot->kind == TNodeKind::Foreach ? static_cast<ForeachNode*>(name.localSlot)
                                                                       : nullptr;
}

// The value in a register given to its consumer: adjusted to the expected
// class on a copy, a block value copied to the destination.
void GiveRegister(CodeGenContext& context, int32_t reg, const TypeDesc& type, const TEmitRequest& request) {
  // The result is the variable's own register, not a copy. It is marked as not owned because the
  // variable keeps its reference; a consumer that released it would take away the variable's
  // count.
  context.result = context.RegOp(reg);
  context.resultOwned = 0;
  context.AdjustToClass(&type, request.expectedType, true);
  // A block value's register holds its address, so handing on the register would share the
  // storage. The bytes are copied when the consumer named another place, and the result then names
  // that place.
  if (type.IsBlockValue() && !type.isRef && request.destination >= 0 && reg != request.destination) {
    context.EmitStructCopy(context.RegOp(request.destination), context.RegOp(reg), type);
    context.result = context.RegOp(request.destination);
  }
}

// The cases are tried in a fixed order: a rewrite, a definition in a register, a loop variable, a
// class or enum name, a native address, a void name, and last a parameter. The parameter case
// looks only at the tag, so names of the earlier sorts must have left before it.
bool EmitVarNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& name = static_cast<VarNode&>(node);
  if (name.rewrite) return name.rewrite->EmitMir(context, request);
  const TypeDesc& type = TypeOfNode(&name);
  if (IsVariableDefinition(name.capture)) {
    const auto* definition = static_cast<const VarDefNode*>(name.capture);
    const int32_t reg = LocalRegister(definition);
    // With no register assigned, the name reads as the constant 0.
    if (reg < 0) {
      context.result = context.IntOp(0);
      return false;
    }
    // The register holds the value itself, so the reference mark is cleared before the type is
    // used to pick a size and a move.
    TypeDesc valueType = type;
    valueType.isRef = 0;
    GiveRegister(context, reg, valueType, request);
    if (name.wantsReference && !valueType.IsBlockValue()) {
      // A register variable passed by reference: a frame copy whose address
      // the call takes, loaded back into the variable after the call.
      const int32_t size = std::max(valueType.SizeOf(), 1);
      // The slot has statement scope because it is read once more after the call, when the
      // variable is loaded back. The size is at least 1, so a type of size 0 still gets an address
      // of its own.
      const int32_t offset = context.AllocStackSlot(size, NoOperand(), TValueScope::Statement);
      context.EmitStore(valueType.EffectiveKind(), context.frameBaseRegister, offset, context.RegOp(reg));
      const MIR_op_t address = context.NewTemp("stack");
      context.Emit(MIR_ADD, address, context.RegOp(context.frameBaseRegister), context.IntOp(offset));
      // The entry holds what the load back needs: the address register, the frame offset, the
      // variable's register and the kind to move. Without it, what the callee wrote would stay in
      // the frame copy and the variable would keep its old value.
      context.writeBacks.push_back(
          WriteBack{static_cast<int32_t>(address.u.reg), offset, reg, valueType.EffectiveKind()});
      context.result = address;
    } else if (definition->mode == kVariableWeak && !name.wantsReference && valueType.IsRefCounted()) {
      // A weak variable used as a value goes on as the operand the check returns, not as the raw
      // register. A reference to the variable skips this, since the callee then works on the place
      // itself.
      context.result = context.EmitWeakNullCheck(context.result);
    }
    return false;
  }
  // A loop variable has no definition node of its own here; the loop's codeSlot is its register.
  if (ForeachNode* loop = LoopOf(name)) {
    GiveRegister(context, loop->codeSlot, type, request);
    return false;
  }
  // A class or enum name used as a value becomes the address of its definition, written into the
  // code as a constant. The definition must therefore stay at that address as long as the code can
  // run. An enum definition takes precedence over a class.
  if (type.EffectiveKind() == kNemraKindClassOf) {
    const void* definition = name.enumDef ? static_cast<const void*>(name.enumDef) : name.classDef;
    context.result = context.IntOp(reinterpret_cast<int64_t>(definition));
    context.resultOwned = 0;
    return false;
  }
  if (name.nativeAddress) {
    context.result = context.IntOp(reinterpret_cast<int64_t>(name.nativeAddress));
    context.resultOwned = 0;
    return false;
  }
  // A void name has no value, so context.result is left as it was.
  if (type.EffectiveKind() == kNemraKindVoid) return false;
  // A negative tag reads as position 0, so a tag of -1 gives the first parameter register.
  // StoreVarNode differs: it accepts tags from 0 up.
  const size_t position = name.localTag < 0 ? 0 : static_cast<size_t>(name.localTag);
  if (position >= context.parameterRegisters.size()) return false;
  const int32_t reg = context.parameterRegisters[position];
  GiveRegister(context, reg, type, request);
  // GiveRegister has left the register as the result, and for such a parameter that is an address.
  // This is already right for a consumer that wants the reference and for a block value, which is
  // handled by address; other values need a load.
  if (name.isDereferenced && !name.wantsReference && !type.IsBlockValue()) {
    // A parameter passed by reference, used as a value: read through it.
    TypeDesc valueType = type;
    valueType.isRef = 0;
    // The loaded value is borrowed: the place behind the reference keeps its count, so the
    // temporary must not be released.
    const MIR_op_t place = context.AllocResult(&valueType, request.destination, "ref", TResultFlags::NoRelease);
    context.EmitLoad(valueType.EffectiveKind(), reg, 0, place);
    context.result = place;
  }
  return false;
}

// The target register is found first, then the value is evaluated and moved into it. A parameter
// passed by reference leaves early with a store through its address instead, so that the caller's
// variable changes and not just the register.
void StoreVarNode(INode& node, CodeGenContext& context, INode* value) {
  auto& name = static_cast<VarNode&>(node);
  if (name.rewrite) {
    StoreIntoNode(name.rewrite.get(), context, value);
    return;
  }
  // The reference mark is remembered and then cleared, because the value must be evaluated as the
  // type behind the reference, not as an address.
  TypeDesc type = TypeOfNode(&name);
  const bool reference = type.isRef != 0;
  type.isRef = 0;
  int32_t reg = -1;
  if (IsVariableDefinition(name.capture)) {
    reg = LocalRegister(name.capture);
  } else if (ForeachNode* loop = LoopOf(name)) {
    reg = loop->codeSlot;
  } else if (name.localTag >= 0 && static_cast<size_t>(name.localTag) < context.parameterRegisters.size() &&
             type.EffectiveKind() != kNemraKindClassOf && !name.nativeAddress) {
    reg = context.parameterRegisters[static_cast<size_t>(name.localTag)];
    if (reference || name.isDereferenced) {
      EmitValue(value, context, &type);
      context.EmitStore(type.EffectiveKind(), reg, 0, context.result);
      return;
    }
  }
  // Without a register nothing is emitted, not even the evaluation of the value.
  if (reg < 0) return;
  EmitValue(value, context, &type);
  // The value may already be in the target register, as when a variable is assigned to itself; a
  // move would do nothing.
  if (IsRegister(context.result) && static_cast<int32_t>(context.result.u.reg) == reg) return;
  if (!IsEmpty(context.result)) context.Emit(MoveOf(type.EffectiveKind()), context.RegOp(reg), context.result);
}

// The node names a register directly, which lets a value that is already computed be passed where
// a tree is expected. WriteBackCopy builds one for that purpose. A negative number gives an empty
// operand.
bool EmitLocalNode(INode& node, CodeGenContext& context, const TEmitRequest&) {
  auto& local = static_cast<LocalNode&>(node);
  context.result = local.registerNumber >= 0 ? context.RegOp(local.registerNumber) : NoOperand();
  context.resultOwned = 0;
  return false;
}

// [SECTION] Members and elements
bool IsCheckedObject(const TypeDesc& type) {
  // Block values are absent because their address is computed, not read from a reference. A type
  // marked as a reference holds the address of a place and is not checked either.
  return (type.IsRefCounted() || type.EffectiveKind() == kNemraKindIntPtr) && !type.isRef;
}

// The object of an access in a register, null-checked when it can be null.
MIR_op_t EmitObject(CodeGenContext& context, INode* object, TBorrowedArguments* borrowed = nullptr) {
  // The hold sits directly after the evaluation, before the callers evaluate a key or a value
  // whose code could release the place the object was read from.
  EmitValue(object, context);
  if (borrowed) borrowed->Hold(object, TypeOfNode(object));
  // The callers take the register number out of the operand as a memory base or call receiver, so
  // a constant must be moved into a register first.
  const MIR_op_t value = context.InRegister(context.result, "object");
  if (IsCheckedObject(TypeOfNode(object))) context.EmitNullCheck(value);
  return value;
}

bool IsArrayAccess(const IndexNode& access) {
  const TypeDesc& objectType = TypeOfNode(access.object.get());
  const ClassDef* cls = objectType.classDef;
  const bool arrayObject = objectType.EffectiveKind() == kNemraKindArray || (cls && cls->isArrayClass);
  // Both halves are needed: an array object whose access resolved to a function, for example, is
  // not an array access and goes through the index call.
  return arrayObject && access.resolved && access.resolved->kind == TNodeKind::ClassDef;
}

ClassDef* ArrayClassOf(const IndexNode& access) {
  // The class found for the access wins over the class of the object's type. The result can be
  // null, which the callers test before using the element type.
  if (access.resolved && access.resolved->kind == TNodeKind::ClassDef) return static_cast<ClassDef*>(access.resolved);
  return TypeOfNode(access.object.get()).classDef;
}

// The element's index in a register after the range check.
MIR_op_t EmitCheckedIndex(CodeGenContext& context, INode* indexNode, const MIR_op_t& array) {
  EmitValue(indexNode, context, &SharedTypes().intType);
  const MIR_op_t index = context.InRegister(context.result, "idx");
  // As the comparison is unsigned, one test covers both ends: an index of -1 turns into a huge
  // number and fails just like one past the last element. The check reads the array's count, so
  // the array must have been null-checked before.
  context.EmitRangeCheck(index, array);
  return index;
}

MIR_op_t ElementAddress(CodeGenContext& context, const MIR_op_t& array, const MIR_op_t& index, int32_t size,
                        const char* purpose) {
  // The address is built in a register of its own, leaving array and index unchanged. With
  // elements of 12 bytes, index 2 gives 2 * 12 + 24 = 48 bytes from the start of the array.
  const MIR_op_t address = context.NewTemp(purpose);
  context.Emit(MIR_MUL, address, index, context.IntOp(size));
  context.Emit(MIR_ADD, address, address, context.IntOp(kArrayElementsOffset));
  context.Emit(MIR_ADD, address, address, array);
  return address;
}

MIR_op_t ElementMemory(CodeGenContext& context, const TypeDesc& element, const MIR_op_t& array,
                       const MIR_op_t& index, int32_t size) {
  // One operand holds the whole address: base, plus index times scale, plus 24. With elements of 4
  // bytes, index 3 is at 3 * 4 + 24 = 36. MIR takes only the scales 1, 2, 4 and 8, so elements of
  // other sizes need ElementAddress.
  return MIR_new_mem_op(context.ctx, MemoryTypeOf(element.EffectiveKind()), kArrayElementsOffset, array.u.reg,
                        index.u.reg, static_cast<MIR_scale_t>(size));
}

bool EmitArrayAccess(CodeGenContext& context, IndexNode& access, const TEmitRequest& request) {
  ClassDef* cls = ArrayClassOf(access);
  const TypeDesc& nodeType = access.type;
  // A member of an array is one of two things, told apart by the node's type: a pointer to the
  // first element for IntPtr, otherwise the length.
  if (access.isMemberAccess) {
    const MIR_op_t array = EmitObject(context, access.object.get());
    if (nodeType.EffectiveKind() == kNemraKindIntPtr) {
      const MIR_op_t place = context.AllocResult(&nodeType, request.destination, "arridx", TResultFlags::NoRelease);
      // This points into the array and takes no reference, so it is good only while something else
      // keeps the array alive.
      context.Emit(MIR_ADD, place, array, context.IntOp(kArrayElementsOffset));
      context.result = place;
    } else {
      const MIR_op_t place =
          context.AllocResult(&SharedTypes().longType, request.destination, "arridx", TResultFlags::NoRelease);
      context.Emit(MIR_MOV, place, context.ArrayCount(array));
      context.result = place;
    }
    context.resultOwned = 1;
    return false;
  }
  if (TypeOfNode(access.member.get()).EffectiveKind() == kNemraKindRange) {
    TypeDesc sliceType = nodeType;
    sliceType.isRef = 0;
    const MIR_op_t place = context.AllocResult(&sliceType, request.destination, "range");
    const MIR_op_t array = EmitObject(context, access.object.get());
    EmitValue(access.member.get(), context);
    const MIR_op_t range = context.result;
    // A MIR call lists the prototype, the callee, the results and then the arguments. Here that
    // makes five: one result, the slice, and two arguments, the array and the range.
    MIR_op_t operands[5] = {context.Proto(MIR_T_P, {MIR_T_P, MIR_T_P}), context.ImportOwned("ArrayRange"), place,
                            array, range};
    context.EmitCallRaw(operands[0], 5, operands);
    context.result = place;
    // The slice comes with a reference of its own, unlike an element read, which is borrowed from
    // the array.
    context.resultOwned = 1;
    return false;
  }
  if (!cls) return false;
  const TypeDesc& element = cls->elementType;
  // A positive elementSize on the class overrides the size of the element type.
  const int32_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
  // The order matters: the object is evaluated and null-checked before the index, because the
  // range check reads the count out of the array.
  const MIR_op_t array = EmitObject(context, access.object.get());
  const MIR_op_t index = EmitCheckedIndex(context, access.member.get(), array);
  if (element.IsBlockValue()) {
    const MIR_op_t address = ElementAddress(context, array, index, size, "stp");
    // Without a destination the result is the element's address inside the array, so the consumer
    // sees the element itself and not a copy.
    context.result = address;
    if (!access.wantsReference && request.destination >= 0) {
      // The copy is the value: a consumer that copied the element again
      // would overwrite the first copy's references.
      context.EmitStructCopy(context.RegOp(request.destination), address, element);
      context.result = context.RegOp(request.destination);
    }
  } else if (access.wantsReference) {
    // A consumer that wants the reference gets the element's address, so that its writes land in
    // the array.
    context.result = ElementAddress(context, array, index, size, "arridx");
  } else {
    // The array keeps its own reference to the element. The loaded one is borrowed, hence
    // NoRelease here and a result that is not owned.
    const MIR_op_t place = context.AllocResult(&element, request.destination, "arridx", TResultFlags::NoRelease);
    context.Emit(MoveOf(element.EffectiveKind()), place, ElementMemory(context, element, array, index, size));
    context.result = place;
  }
  context.resultOwned = 0;
  return false;
}

// The type a call passes at that position (the argument's own past the
// parameters).
const TypeDesc& ParameterType(const TypeDesc& callType, size_t position, INode* argument) {
  // The last entry of args is the result type, so a position counts as a parameter only if another
  // entry follows it. With object, key and result in args, positions 0 and 1 are parameters, and
  // position 2 falls back to the argument's own type.
  return position + 1 < callType.args.size() ? callType.args[position] : TypeOfNode(argument);
}

// What an index function's call borrows: the object, the key and, for a
// store, the value; held where the function (the override a sealed
// class's object runs) may release their places.
TBorrowedArguments IndexFunctionArguments(CodeGenContext& context, IndexNode& access, INode* function,
                                          const TypeDesc& callType, INode* value) {
  // An overload set is replaced by the function chosen from it, as the decision on what to hold
  // depends on the one that runs.
  if (auto* overloads = NodeAs<OverloadNode>(function, TNodeKind::Overload)) function = overloads->chosen;
  const TypeDesc objectType = TypeOfNode(access.object.get());
  const bool throughClass = objectType.EffectiveKind() == kNemraKindClassOf;
  std::vector<INode*> evaluated;
  // The list follows the order in which the callers evaluate: object, key, value. An access
  // through a class has no object to pass, so the key comes first.
  if (!throughClass) evaluated.push_back(access.object.get());
  evaluated.push_back(access.member.get());
  if (value) evaluated.push_back(value);
  auto* method = NodeAs<FunctionDef>(function, TNodeKind::FunctionDef);
  // If the target can be settled from the object's type, that function is examined and the
  // dispatch counts as resolved; otherwise the call is treated as going through the table.
  FunctionDef* direct = method && !throughClass ? DirectTarget(method, objectType) : nullptr;
  return TBorrowedArguments(context, direct ? direct : function, std::move(evaluated), AliasingOf(callType),
                            direct ? TDispatch::Resolved : TDispatch::ByTable);
}

// An accessor's decision: the compiled getter or setter, null (unknown)
// for a virtual one or a native one that may run script code; the other
// natives release nothing.
bool AccessorBorrows(const FieldDef& field, bool setter, INode*& decided) {
  FunctionDef* accessor = setter ? field.setter.get() : field.getter.get();
  const bool raw = setter ? field.nativeSetter != nullptr : field.nativeGetter != 0;
  decided = nullptr;
  // The return value says whether operands must be held, and decided says whose code to examine.
  // True with a null function means that the code to run is not known.
  if (field.isVirtual || field.isOverride) return true;
  // A missing accessor is treated like a native one. For these a getter gives false, and a setter
  // gives true only if it runs scripts.
  if (raw || !accessor) return setter && field.setterRunsScripts;
  decided = accessor;
  return true;
}

// An index access through the class's index function ("Index", or the
// read function of an Index/Newindex pair).
bool EmitIndexCall(CodeGenContext& context, IndexNode& access, const TEmitRequest& request) {
  // Where the access has a getter, that is the function to call for a read; resolved serves when
  // there is none.
  INode* read = access.getter ? access.getter : access.resolved;
  auto* function = NodeAs<FunctionDef>(read, TNodeKind::FunctionDef);
  const TypeDesc objectType = TypeOfNode(access.object.get());
  const bool throughClass = objectType.EffectiveKind() == kNemraKindClassOf;
  const bool bound = function && function->codeIndex != -1;
  const bool enumIndex = throughClass && objectType.enumDef && function && function->nativeAddress != 0;
  // Each extra argument must be added twice, to the type here and to the operands below, in the
  // same order: the code index first, then the enum definition. If the two drift apart, the call
  // no longer fits its prototype.
  TypeDesc callType = CallTypeWithExtra(TypeOfNode(read), bound);
  if (enumIndex) callType = CallTypeWithEnumDefinition(callType);
  const TypeDesc& resultType = callType.args.empty() ? SharedTypes().voidType : callType.args.back();
  const MIR_op_t place = context.AllocResult(&resultType, request.destination, "fret");
  // The first two slots are kept for the prototype and the callee, as a MIR call expects them. The
  // callee is filled in late because choosing it needs the receiver's register.
  std::vector<MIR_op_t> operands{NoOperand(), NoOperand()};
  // A function without a result gets no place, and an empty operand must not take up a position in
  // the call.
  if (!IsEmpty(place)) operands.push_back(place);
  TBorrowedArguments borrowed = IndexFunctionArguments(context, access, read, callType, nullptr);
  int32_t receiver = -1;
  if (!throughClass) {
    const MIR_op_t object = EmitObject(context, access.object.get(), &borrowed);
    operands.push_back(object);
    receiver = static_cast<int32_t>(object.u.reg);
  }
  EmitValue(access.member.get(), context);
  borrowed.Hold(access.member.get(), ParameterType(callType, throughClass ? 0 : 1, access.member.get()));
  operands.push_back(context.result);
  if (bound) operands.push_back(context.IntOp(function->codeIndex));
  if (enumIndex) operands.push_back(context.IntOp(reinterpret_cast<int64_t>(objectType.enumDef)));
  operands[1] = context.CalleeOperand(read, receiver);
  context.EmitCall(callType, operands.size(), operands.data());
  context.result = place;
  // The function returns a reference of its own, so the consumer takes over the duty to release
  // it.
  context.resultOwned = 1;
  context.AdjustToClass(&resultType, request.expectedType, false);
  return false;
}

bool EmitFieldAccess(CodeGenContext& context, IndexNode& access, VariableDef& field, const TEmitRequest& request) {
  const TypeDesc& type = *field.type;
  TypeDesc placeType = type;
  // When the address is wanted, the place must be made for a reference, not for the field's value.
  if (access.wantsReference) placeType.isRef = 1;
  MIR_op_t place;
  if (field.isStatic) {
    const MIR_op_t address = context.StaticAddress(field);
    if (type.IsBlockValue() && !access.wantsReference && request.destination >= 0) {
      context.EmitStructCopy(context.RegOp(request.destination), address, type);
      place = context.RegOp(request.destination);
    } else if (type.IsBlockValue() || access.wantsReference) {
      place = context.AllocResult(&placeType, request.destination, "objvar", TResultFlags::NoRelease);
      context.Emit(MIR_MOV, place, address);
    } else {
      // A borrowed reference, as an instance field's: the static keeps its own.
      place = context.AllocResult(&type, request.destination, "objvar", TResultFlags::NoRelease);
      context.EmitLoad(type.EffectiveKind(), static_cast<int32_t>(address.u.reg), 0, place);
    }
  } else {
    // The null check comes before the offset is added. Afterwards a null object would give a small
    // address that is not zero, which a null test would no longer catch.
    const MIR_op_t object = EmitObject(context, access.object.get());
    if (type.IsBlockValue() && !type.isRef) {
      if (request.destination < 0 || access.wantsReference) {
        // The address gets a fresh place even if the consumer named a destination, because a
        // destination for a block value receives its contents, not an address.
        place = context.AllocResult(&placeType, kNoDestination, "objvar", TResultFlags::NoRelease);
        context.Emit(MIR_ADD, place, object, context.IntOp(field.staticOffset));
      } else {
        const MIR_op_t address = context.NewTemp("tmp");
        context.Emit(MIR_ADD, address, object, context.IntOp(field.staticOffset));
        place = context.RegOp(request.destination);
        context.EmitStructCopy(place, address, type);
      }
    } else if (access.wantsReference) {
      place = context.AllocResult(&placeType, request.destination, "objvar", TResultFlags::NoRelease);
      context.Emit(MIR_ADD, place, object, context.IntOp(field.staticOffset));
    } else {
      place = context.AllocResult(&type, request.destination, "objvar", TResultFlags::NoRelease);
      context.EmitLoad(type.EffectiveKind(), static_cast<int32_t>(object.u.reg), field.staticOffset, place);
    }
  }
  context.result = place;
  // The field keeps its reference in all these cases, so the value is only borrowed.
  context.resultOwned = 0;
  if (!access.wantsReference && field.mode == kVariableWeak && type.IsRefCounted()) {
    context.result = context.EmitWeakNullCheck(context.result);
  }
  context.AdjustToClass(&type, request.expectedType, false);
  return false;
}

// The order built here is object, value, extra int, result, and the operand lists in
// EmitPropertyRead and StoreIndexNode must follow it. An instance setter with an extra argument
// has four entries, a static getter without one just the result.
TypeDesc AccessorType(const FieldDef& field, const TypeDesc* objectType, const TypeDesc& valueType, bool setter) {
  TypeDesc type(field.isStatic || !objectType ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
  if (!field.isStatic && objectType) type.args.push_back(*objectType);
  if (setter) type.args.push_back(valueType);
  if (field.extraArgument != -1) type.args.push_back(TypeDesc(kNemraKindInt));
  type.args.push_back(setter ? TypeDesc() : valueType);
  return type;
}

bool EmitPropertyRead(CodeGenContext& context, IndexNode& access, FieldDef& field, const TEmitRequest& request) {
  TypeDesc valueType = access.type;
  valueType.isRef = 0;
  const MIR_op_t place = context.AllocResult(&valueType, request.destination, "ret");
  const TypeDesc objectType = TypeOfNode(access.object.get());
  // For a static property, or one reached through a class, the expression before the dot is not
  // evaluated and no receiver is passed.
  const bool hasObject = !field.isStatic && objectType.EffectiveKind() != kNemraKindClassOf;
  std::vector<MIR_op_t> operands{NoOperand(), NoOperand()};
  if (!IsEmpty(place)) operands.push_back(place);
  int32_t receiver = -1;
  if (hasObject) {
    INode* decided = nullptr;
    const bool borrows = AccessorBorrows(field, false, decided);
    TBorrowedArguments borrowed(context, decided, {access.object.get()}, TArgumentAliasing::None);
    const MIR_op_t object = EmitObject(context, access.object.get(), borrows ? &borrowed : nullptr);
    operands.push_back(object);
    receiver = static_cast<int32_t>(object.u.reg);
  }
  if (field.extraArgument != -1) operands.push_back(context.IntOp(field.extraArgument));
  operands[1] = PropertyAccessorOperand(context, field, receiver, false);
  context.EmitCall(AccessorType(field, hasObject ? &objectType : nullptr, valueType, false), operands.size(),
                   operands.data());
  context.result = place;
  // The getter hands over a reference, unlike a plain field read, which borrows the field's.
  context.resultOwned = 1;
  context.AdjustToClass(&field.type, request.expectedType, false);
  return false;
}

bool EmitIndexNode(INode& node, CodeGenContext& context, const TEmitRequest& request) {
  auto& access = static_cast<IndexNode&>(node);
  if (access.rewrite) return access.rewrite->EmitMir(context, request);
  // Array accesses must be taken out first: they resolve to a class definition, which the switch
  // below would send to its default and turn into 0.
  if (IsArrayAccess(access)) return EmitArrayAccess(context, access, request);
  INode* definition = access.resolved;
  if (!definition) {
    context.result = context.IntOp(0);
    return false;
  }
  switch (definition->kind) {
    case TNodeKind::FunctionDef:
    case TNodeKind::IFunctionDef:
    case TNodeKind::Overload:
      // A function named as a member is not an index call; nothing is emitted for it here and the
      // result stays untouched.
      if (access.isMemberAccess) return false;
      return EmitIndexCall(context, access, request);
    case TNodeKind::VariableDef:
      return EmitFieldAccess(context, access, static_cast<VariableDef&>(*definition), request);
    case TNodeKind::FieldDef:
      return EmitPropertyRead(context, access, static_cast<FieldDef&>(*definition), request);
    case TNodeKind::Int:
      // A member that resolved to an Int node is a constant, so the object it was reached through
      // is not evaluated.
      return definition->EmitMir(context, request);
    default:
      context.result = context.IntOp(0);
      return false;
  }
}

void PrepareIndexNode(INode& node, CodeGenContext& context) {
  auto& access = static_cast<IndexNode&>(node);
  PrepareNode(access.object.get(), context);
  PrepareNode(access.member.get(), context);
}

// [SECTION] Stores
// Stores a counted reference into memory: the new one counted (an owned
// temporary handing its reference over), the old one released.
void StoreCountedReference(CodeGenContext& context, const MIR_op_t& memory, const MIR_op_t& value, TRefKind kind,
                           const TypeDesc& type) {
  // The new reference is counted before the old one is released. If both are the same object with
  // a count of 1, as in storing a field into itself, releasing first would drop the count to 0 and
  // destroy the object being stored.
  context.EmitIncRef(value, kind, &type);
  const MIR_op_t old = context.NewTemp("old");
  // The old reference has to be saved before the place is overwritten. It is released last, so any
  // code that the release runs finds the new value in the place.
  context.Emit(MIR_MOV, old, memory);
  context.Emit(MIR_MOV, memory, value);
  context.EmitReleaseCall(context.ImportCountRelease(kind), old, &type);
}

// The base must already be in a register, since the value is evaluated after it. A counted field
// goes through the count and release steps, weak or strong by the field's mode; other types are
// stored directly.
void StoreField(CodeGenContext& context, VariableDef& field, const MIR_op_t& base, int64_t offset, INode* value) {
  const TypeDesc& type = *field.type;
  EmitValue(value, context, &type);
  const MIR_op_t memory = context.Mem(MemoryTypeOf(type.EffectiveKind()), offset, base);
  if (type.IsRefCounted() && !type.isRef) {
    StoreCountedReference(context, memory, context.result,
                          field.mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong, type);
    return;
  }
  context.EmitStore(type.EffectiveKind(), static_cast<int32_t>(base.u.reg), static_cast<int32_t>(offset),
                    context.result);
}

// The object of a store: a property read into a copy when it is one (the
// copy is written back through the property afterwards).
MIR_op_t StoreObject(CodeGenContext& context, INode* object, INode*& copied,
                     TBorrowedArguments* borrowed = nullptr) {
  // Null tells WriteBackCopy that there is nothing to write back, so callers can call it in either
  // case.
  copied = nullptr;
  auto* inner = NodeAs<IndexNode>(object, TNodeKind::Index);
  // A property yields a value, not a place, so a store into part of it would be lost. Only a
  // direct member access that resolved to a property takes this path; other objects are emitted
  // and changed in place.
  if (inner && inner->isMemberAccess && inner->resolved && inner->resolved->kind == TNodeKind::FieldDef) {
    EmitValue(inner, context);
    copied = inner;
    return context.InRegister(context.result, "copy");
  }
  return EmitObject(context, object, borrowed);
}

// Four targets are told apart: an array element, a property through its setter, an index function,
// and a field. An access that matches none of them emits nothing.
void StoreIndexNode(INode& node, CodeGenContext& context, INode* value) {
  auto& access = static_cast<IndexNode&>(node);
  if (IsArrayAccess(access) && !access.isMemberAccess) {
    ClassDef* cls = ArrayClassOf(access);
    if (!cls) return;
    const TypeDesc& element = cls->elementType;
    if (element.IsBlockValue()) return;
    const int32_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
    const MIR_op_t array = EmitObject(context, access.object.get());
    // The index is checked before the value is evaluated, so a store out of range stops before the
    // value's side effects happen.
    const MIR_op_t index = EmitCheckedIndex(context, access.member.get(), array);
    EmitValue(value, context, &element);
    const MIR_op_t memory = ElementMemory(context, element, array, index, size);
    if (element.IsRefCounted()) {
      // Array elements hold strong references; the weak mode exists for fields and variables.
      StoreCountedReference(context, memory, context.result, TRefKind::Strong, element);
    } else {
      context.Emit(MoveOf(element.EffectiveKind()), memory, context.result);
    }
    return;
  }
  INode* definition = access.resolved;
  if (!definition) return;
  const TypeDesc objectType = TypeOfNode(access.object.get());
  const bool throughClass = objectType.EffectiveKind() == kNemraKindClassOf;
  if (access.isMemberAccess && definition->kind == TNodeKind::FieldDef) {
    auto& field = static_cast<FieldDef&>(*definition);
    std::vector<MIR_op_t> operands{NoOperand(), NoOperand()};
    int32_t receiver = -1;
    const bool hasObject = !field.isStatic && !throughClass;
    // A compiled setter may release the place the object or the value was
    // read from; a virtual one is not known here; the natives count what
    // they keep, unless they run script code.
    INode* decided = nullptr;
    const bool borrows = AccessorBorrows(field, true, decided);
    std::vector<INode*> evaluated{value};
    // The object goes in front of the value because that is the order in which they are evaluated
    // below.
    if (hasObject) evaluated.insert(evaluated.begin(), access.object.get());
    TBorrowedArguments borrowed(context, decided, std::move(evaluated), TArgumentAliasing::None);
    if (hasObject) {
      const MIR_op_t object = EmitObject(context, access.object.get(), borrows ? &borrowed : nullptr);
      operands.push_back(object);
      receiver = static_cast<int32_t>(object.u.reg);
    }
    EmitValue(value, context, &field.type);
    if (borrows) borrowed.Hold(value, field.type);
    operands.push_back(context.result);
    if (field.extraArgument != -1) operands.push_back(context.IntOp(field.extraArgument));
    // The callee is chosen after the object has been emitted, as a virtual setter is loaded
    // through the receiver's register.
    operands[1] = PropertyAccessorOperand(context, field, receiver, true);
    context.EmitCall(AccessorType(field, hasObject ? &objectType : nullptr, field.type, true), operands.size(),
                     operands.data());
    return;
  }
  if (!access.isMemberAccess && definition->kind == TNodeKind::FunctionDef) {
    INode* copied = nullptr;
    std::vector<MIR_op_t> operands{NoOperand(), NoOperand()};
    int32_t receiver = -1;
    MIR_op_t object = NoOperand();
    const TypeDesc callType = TypeOfNode(definition);
    TBorrowedArguments borrowed = IndexFunctionArguments(context, access, definition, callType, value);
    if (!throughClass) {
      object = StoreObject(context, access.object.get(), copied, &borrowed);
      operands.push_back(object);
      receiver = static_cast<int32_t>(object.u.reg);
    }
    // With an object, position 0 is the object, 1 the key and 2 the value. Through a class there
    // is no object, and key and value move down to 0 and 1.
    const size_t keyPosition = throughClass ? 0 : 1;
    EmitValue(access.member.get(), context);
    borrowed.Hold(access.member.get(), ParameterType(callType, keyPosition, access.member.get()));
    operands.push_back(context.result);
    EmitValue(value, context);
    borrowed.Hold(value, ParameterType(callType, keyPosition + 1, value));
    operands.push_back(context.result);
    operands[1] = context.CalleeOperand(definition, receiver);
    context.EmitCall(TypeOfNode(definition), operands.size(), operands.data());
    // This must follow the call, because the call is what changes the copy. Earlier, the property
    // would get its old value back.
    WriteBackCopy(context, copied, object);
    return;
  }
  if (access.isMemberAccess && definition->kind == TNodeKind::VariableDef) {
    auto& field = static_cast<VariableDef&>(*definition);
    if (!field.type) return;
    // The address of a static is already complete, so the store uses offset 0 and no object is
    // evaluated.
    if (field.isStatic) {
      const MIR_op_t address = context.StaticAddress(field);
      StoreField(context, field, address, 0, value);
      return;
    }
    INode* copied = nullptr;
    const MIR_op_t object = StoreObject(context, access.object.get(), copied);
    StoreField(context, field, object, field.staticOffset, value);
    WriteBackCopy(context, copied, object);
  }
}

}  // namespace

// The copy's register is wrapped in a local node and stored like any other value, which for a
// property ends in its setter. For a.b.c = 1 with b a property: b is read into the copy, c is set
// there, and b is set from the copy. The object a is evaluated twice, once for the read and once
// for the write.
void WriteBackCopy(CodeGenContext& context, INode* copied, const MIR_op_t& copy) {
  if (!copied) return;
  LocalNode local;
  local.registerNumber = static_cast<int32_t>(copy.u.reg);
  TypeDesc type = TypeOfNode(copied);
  // The register holds the value itself, so the node standing for it must not carry the property's
  // reference mark.
  type.isRef = 0;
  local.type = std::make_unique<TypeDesc>(type);
  StoreIntoNode(copied, context, &local);
}

// Gives one memory operand that can be both read and written, so object and index are evaluated
// once. Every refusal comes before any code is emitted and leaves memory untouched, so after false
// the caller can still take another way.
bool EmitPlaceMemory(CodeGenContext& context, INode* target, MIR_op_t& memory) {
  auto* access = NodeAs<IndexNode>(target, TNodeKind::Index);
  if (!access || access->rewrite || !access->object) return false;
  if (IsArrayAccess(*access)) {
    ClassDef* cls = ArrayClassOf(*access);
    if (access->isMemberAccess || !cls || cls->elementType.IsBlockValue() ||
        TypeOfNode(access->member.get()).EffectiveKind() == kNemraKindRange) {
      return false;
    }
    const int32_t size = cls->elementSize > 0 ? cls->elementSize : cls->elementType.SizeOf();
    const MIR_op_t array = EmitObject(context, access->object.get());
    const MIR_op_t index = EmitCheckedIndex(context, access->member.get(), array);
    memory = ElementMemory(context, cls->elementType, array, index, size);
    return true;
  }
  auto* field = NodeAs<VariableDef>(access->resolved, TNodeKind::VariableDef);
  // A static, a block value or a member that is not a plain field is refused; an array's length, a
  // slice and a block element were refused above.
  if (!access->isMemberAccess || !field || field->isStatic || !field->type || field->type->IsBlockValue()) {
    return false;
  }
  const MIR_op_t object = EmitObject(context, access->object.get());
  // This is the bare place: no reference is counted and no weak check is made, even if the type is
  // counted. That is left to the caller.
  memory = context.Mem(MemoryTypeOf(field->type->EffectiveKind()), field->staticOffset, object);
  return true;
}

// A property's getter (flag 0) or setter (1): through the table for a
// virtual one, the native accessor imported by name, else the compiled one.
MIR_op_t PropertyAccessorOperand(CodeGenContext& context, FieldDef& field, int32_t receiver, bool setter) {
  // Dispatch through the table needs both a slot and a receiver to read the table from; lacking
  // either, the accessor is bound directly.
  if ((field.isVirtual || field.isOverride) && field.vtableSlot >= 0 && receiver >= 0) {
    const MIR_op_t vptr = context.NewTemp("vptr");
    context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, kHeaderTableOffset, context.RegOp(receiver)));
    // Getter and setter take neighbouring slots of 8 bytes each. For slot 5 the getter is at byte
    // 40 and the setter at byte 48.
    context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, 8 * (field.vtableSlot + (setter ? 1 : 0)), vptr));
    return vptr;
  }
  void* native = setter ? field.nativeSetter : reinterpret_cast<void*>(field.nativeGetter);
  if (native) return context.ImportNative(FieldAccessorName(field, setter, context).c_str(), native);
  FunctionDef* accessor = setter ? field.setter.get() : field.getter.get();
  // A receiver of -1 means that there is no register to dispatch on, so the accessor is called as
  // it stands.
  return context.CalleeOperand(accessor, -1);
}

// The functions above are reached through these slots, so this must run before trees with such
// nodes are emitted. Local gets no store function: it can be read as a value but is no target.
void InstallVariableEmission() {
  InstallEmitSlots(TNodeKind::Var, &EmitVarNode, nullptr, &StoreVarNode);
  InstallEmitSlots(TNodeKind::Local, &EmitLocalNode);
  InstallEmitSlots(TNodeKind::Index, &EmitIndexNode, &PrepareIndexNode, &StoreIndexNode);
}
