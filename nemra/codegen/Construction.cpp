// Where values live and how they are made: result places (registers, frame
// slots for strings, structs and ranges), the construction of class, struct,
// string and array instances, default values, struct copies, the array
// classes' method table, and the moves and memory types of the value kinds.
//
// [SECTION] Value kinds   [SECTION] Result places   [SECTION] Structs
// [SECTION] Arrays   [SECTION] Construction   [SECTION] Defaults and copies

#include <cstring>

#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

// [SECTION] Value kinds
MIR_insn_code_t MoveOf(TTypeKind kind) {
  // A kind outside the table is treated as no kind and ends in the default, the integer move that
  // also serves pointers and block addresses.
  switch (kind < kNemraKindCount ? kind : kNemraKindNone) {
    case kNemraKindFloat: return MIR_FMOV;
    case kNemraKindDouble: return MIR_DMOV;
    default: return MIR_MOV;
  }
}

MIR_type_t MemoryTypeOf(TTypeKind kind) {
  // Bool, char and enum take four bytes in memory like an int; only byte takes one. Whatever is
  // not listed is accessed as a 64-bit word, which covers long and pointers.
  switch (kind < kNemraKindCount ? kind : kNemraKindNone) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum: return MIR_T_I32;
    case kNemraKindFloat: return MIR_T_F;
    case kNemraKindDouble: return MIR_T_D;
    case kNemraKindByte: return MIR_T_I8;
    default: return MIR_T_I64;
  }
}

MIR_type_t RegisterTypeOf(const TypeDesc& type) {
  const MIR_type_t mirType = MirTypeOf(type.EffectiveKind(), type.isRef != 0);
  // Pointers are 64-bit integers; as I64 they are tracked temporaries.
  return mirType == MIR_T_P ? MIR_T_I64 : mirType;
}

const TypeDesc& TypeOfNode(const INode* node) {
  // A missing node or a node without a type reads as void, so callers can use the reference
  // without a test.
  const TypeDesc* type = node ? node->TypeOf() : nullptr;
  return type ? *type : SharedTypes().voidType;
}

TypeDesc CallTypeWithExtra(const TypeDesc& type, bool addInt) {
  TypeDesc call = type;
  if (addInt) {
    // The last entry of args is not a parameter (EmitConstruct counts size() - 1), so the int goes
    // in front of it: {A, B, last} becomes {A, B, int, last}. The caller's type stays as it was,
    // since a copy is changed.
    const auto at = call.args.empty() ? call.args.end() : call.args.end() - 1;
    call.args.insert(at, TypeDesc(kNemraKindInt));
  }
  return call;
}

TypeDesc CallTypeWithEnumDefinition(const TypeDesc& type) {
  TypeDesc call = type;
  // Same position as in CallTypeWithExtra, but pointer-sized and added unconditionally.
  const auto at = call.args.empty() ? call.args.end() : call.args.end() - 1;
  call.args.insert(at, TypeDesc(kNemraKindIntPtr));
  return call;
}

// [SECTION] Result places
MIR_op_t CodeGenContext::AllocResult(const TypeDesc* type, int32_t destination, const char* stem,
                                     TResultFlags flags) {
  // Void has no place: the caller gets an empty operand and must test for it before using it as a
  // register.
  if (!type || type->EffectiveKind() == kNemraKindVoid) return NoOperand();
  // A register given by the caller is used as it is. No frame slot and no release are recorded for
  // it here.
  if (destination >= 0) return RegOp(destination);
  const bool kept = HasFlag(flags, TResultFlags::Kept);
  const TValueScope scope = kept ? TValueScope::Block : TValueScope::Statement;
  if (!type->IsBlockValue() || type->isRef) {
    // A place kept for a block (a variable) is a register of its own: one
    // definition, which the optimiser's check and loop passes rely on.
    const MIR_type_t registerType = RegisterTypeOf(*type);
    const int32_t reg = kept ? NewRegister(registerType, stem ? stem : "funcret")
                             : NewReg(registerType, stem ? stem : "funcret", scope);
    // Only counted values held by value are released; a reference does not own what it points to.
    // The recorded level, block for a kept place and statement otherwise, goes with the scope
    // chosen above.
    if (!HasFlag(flags, TResultFlags::NoRelease) && type->IsRefCounted() && !type->isRef) {
      pendingReleases.push_back(PendingRelease{RegOp(reg), kept ? blockLevel : statementLevel,
                                               static_cast<uint8_t>(kept ? 0 : 1),
                                               static_cast<uint8_t>(HasFlag(flags, TResultFlags::Weak) ? 1 : 0),
                                               static_cast<uint8_t>(IsCompleteReference(*type) ? 1 : 0)});
    }
    return RegOp(reg);
  }
  // For a block value the register holds the address of the storage, not the value.
  const int32_t reg = kept ? NewRegister(MIR_T_I64, stem ? stem : "stackret")
                           : NewReg(MIR_T_I64, stem ? stem : "stackret", scope);
  // No slot is made and nothing is put in the register: the caller must emit the address into it
  // before it is used.
  if (HasFlag(flags, TResultFlags::NoRelease)) return RegOp(reg);
  const MIR_op_t release = GetReleaseFunction(*type);
  const int32_t offset = AllocStackSlot(type->SizeOf(), release, scope);
  // back() has to be the slot just allocated, so no other allocation may come between these two
  // lines. The register is noted only when the slot has something to release.
  if (!IsEmpty(release)) stackSlots.back().addressRegister = reg;
  // The slot is known as an offset from the frame base, so its address is computed when the code
  // runs.
  Emit(MIR_ADD, RegOp(reg), RegOp(frameBaseRegister), IntOp(offset));
  return RegOp(reg);
}

// [SECTION] Structs
namespace {

bool NeedsCleanUp(const ClassDef* cls, int depth);

bool TypeNeedsCleanUp(const TypeDesc& type, int depth) {
  switch (type.EffectiveKind()) {
    case kNemraKindString:
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFunc: return !type.isRef;
    // Only nesting through a struct held by value adds to the depth; the other owning kinds answer
    // at once without looking inside.
    case kNemraKindStruct: return !type.isRef && type.classDef && NeedsCleanUp(type.classDef, depth + 1);
    default: return false;
  }
}

// Whether a struct's values own anything: a destructor body, or a field
// with a release.
bool NeedsCleanUp(const ClassDef* cls, int depth) {
  // The two functions call each other, and the depth limit ends that for a struct type that
  // reaches itself; beyond 32 levels the answer is no.
  if (!cls || depth > 32) return false;
  // For a built-in class the destroy routine alone decides; its fields are not examined.
  if (cls->isBuiltin) return cls->boxDestroy != nullptr;
  // An empty destructor body does not count by itself, but the fields below can still require a
  // clean-up.
  if (cls->destructor && cls->destructor->body && !cls->destructor->body->statements.empty()) return true;
  for (const auto& variable : cls->variables) {
    // Static variables are not part of the value, so destroying one value must not touch them.
    if (!variable || variable->isStatic || !variable->type) continue;
    if (TypeNeedsCleanUp(*variable->type, depth)) return true;
  }
  return false;
}

}  // namespace

MIR_op_t StructCleanUp(CodeGenContext& context, const TypeDesc& type) {
  ClassDef* cls = type.classDef;
  // An empty operand tells the caller that there is nothing to release; AllocResult then notes no
  // address register for such a slot.
  if (!cls || !NeedsCleanUp(cls, 0)) return NoOperand();
  if (cls->isBuiltin || !cls->destructor) {
    if (!cls->boxDestroy) return NoOperand();
    return context.ImportNative((ClassNameText(cls) + "::CleanUp").c_str(), cls->boxDestroy);
  }
  // The destructor is called as a function of the module being generated, unlike the imported
  // helper above.
  return context.CalleeOperand(cls->destructor.get(), -1);
}

// [SECTION] Arrays
namespace {

// Entry 0 of an array class's table: releases what the elements own, then
// frees the block when asked to. The class comes from the table's locator.
void DestroyArrayValue(void* array, int32_t flag) {
  // Goes from the array to its table, from there to the locator and on to the class. If a link is
  // missing, the elements are not released, but the block can still be freed.
  const void* table = LoadAt<const void*>(array, kHeaderTableOffset);
  const void* locator = table ? LoadAt<const void*>(table, kTableLocatorOffset) : nullptr;
  const auto* cls = locator ? LoadAt<const ClassDef*>(locator, kLocatorClass) : nullptr;
  const int64_t length = LoadAt<int64_t>(array, kArrayLengthOffset);
  if (cls && length > 0) {
    const TypeDesc& element = cls->elementType;
    // This must be the same rule as in EmitArrayConstruct, which laid the elements out; a
    // different stride would release at wrong addresses. With size 8, element 2 starts 16 bytes
    // after the first.
    const int32_t size = cls->elementSize > 0 ? cls->elementSize : element.SizeOf();
    auto* at = static_cast<unsigned char*>(array) + kArrayElementsOffset;
    void* release = element.ReleaseFunction();
    const bool counted = element.IsRefCounted();
    // Without a release routine the loop ends before its first pass.
    for (int64_t i = 0; release && i < length; ++i, at += size) {
      // A counted element's slot holds a pointer, and the routine takes that pointer; a block
      // value lies in the slot itself, so its routine takes the slot's address. A reference slot
      // never assigned is still zero from construction, so release also gets null.
      if (counted) {
        reinterpret_cast<void (*)(void*)>(release)(LoadAt<void*>(at, 0));
      } else {
        reinterpret_cast<void (*)(void*)>(release)(at);
      }
    }
  }
  // Without the flag the block stays allocated, and freeing it is left to the caller.
  if (flag & kDestroyFreeMemory) FreeScriptMemory(array);
}

}  // namespace

void* ArrayClassTable(ClassDef& arrayClass) {
  // Built once and then reused. The address is written as a constant into generated code, so it
  // has to stay the same for as long as that code or its arrays exist.
  if (void* table = arrayClass.MethodTable(0)) return table;
  // Until the runtime gives array classes their tables: the locator word
  // and the destroy entry.
  arrayClass.BuildTypeInfo();
  // make_unique zeroes the words, so entries not filled below are null. The locator takes the
  // first word and entry 0 follows at byte 8.
  auto table = std::make_unique<uint64_t[]>(1 + kMethodTableExtraWords);
  // Read after BuildTypeInfo, since DestroyArrayValue later finds the class through this locator.
  StoreAt<void*>(table.get(), 0, arrayClass.locators.empty() ? nullptr : arrayClass.locators.front());
  StoreAt<TScriptDestroy>(table.get(), 8, &DestroyArrayValue);
  // The class owns the table from here on. Moving the pointer leaves the block where it is, also
  // when methodTables grows later.
  arrayClass.methodTables.push_back(std::move(table));
  return arrayClass.MethodTable(0);
}

namespace {

TypeDesc ArrayTypeOf(ClassDef& cls) {
  TypeDesc type = TypeDesc::WithArgument(kNemraKindArray, cls.elementType);
  type.nameId = cls.nameId;
  type.classDef = &cls;
  return type;
}

MIR_op_t CallOperatorNew(CodeGenContext& context, const MIR_op_t& place, const MIR_op_t& size) {
  // The order is prototype, callee, result, argument. NrOperatorNew does not return null, so no
  // test is emitted after the call.
  MIR_op_t operands[4] = {context.Proto(MIR_T_P, {MIR_T_I64}),
                          context.ImportNative("operator new", reinterpret_cast<void*>(&NrOperatorNew)), place,
                          size};
  context.EmitCallRaw(operands[0], 4, operands);
  return place;
}

void EmitArrayConstruct(CodeGenContext& context, ClassDef& cls, const std::vector<INode*>& arguments,
                        int32_t destination) {
  const TypeDesc arrayType = ArrayTypeOf(cls);
  const MIR_op_t block = context.AllocResult(&arrayType, destination, "arr");
  // Only the first argument is used, as the length; without one the array is empty.
  INode* lengthNode = arguments.empty() ? nullptr : arguments.front();
  if (lengthNode) {
    EmitValue(lengthNode, context, &SharedTypes().intType);
  } else {
    context.result = context.IntOp(0);
  }
  // The length is evaluated once and held in a register, because the check, the size, the element
  // loop and the header all use it.
  const MIR_op_t length = context.InRegister(context.result, "length");
  // A negative length would wrap the size: it fails as an index would.
  MIR_insn_t lengthOk = context.NewLabel();
  // BGES compares as 32-bit signed, the width of the int length, so -1 is seen as negative
  // whatever the upper half of the register holds.
  context.Emit(MIR_BGES, context.LabelOp(lengthOk), length, context.IntOp(0));
  // Declared as never returning, so no jump around the rest is emitted after the call.
  MIR_op_t fail[2] = {context.Proto(MIR_T_UNDEF, {}), context.ImportOwned("rangecheck_fail", TNativeReturn::Never)};
  context.EmitCallRaw(fail[0], 2, fail);
  context.PlaceLabel(lengthOk);

  const TypeDesc& element = cls.elementType;
  const int32_t elementSize = cls.elementSize > 0 ? cls.elementSize : element.SizeOf();
  const MIR_op_t size = context.NewTemp("size");
  // Length 3 with 8-byte elements gives 24, plus the offset of the first element for the header.
  context.Emit(MIR_MUL, size, length, context.IntOp(elementSize));
  context.Emit(MIR_ADD, size, size, context.IntOp(kArrayElementsOffset));
  CallOperatorNew(context, block, size);

  // Strings and structs have to be constructed one by one at their address; for the other kinds
  // zeroed memory already is the default value.
  if (element.IsBlockValue()) {
    const MIR_op_t index = context.NewTemp("index");
    const MIR_op_t address = context.NewTemp("adr");
    context.Emit(MIR_ADD, address, block, context.IntOp(kArrayElementsOffset));
    context.Emit(MIR_MOV, index, context.IntOp(0));
    MIR_insn_t head = context.NewLabel();
    MIR_insn_t end = context.NewLabel();
    context.PlaceLabel(head);
    // Tested at the head, so an array of length 0 constructs nothing.
    context.Emit(MIR_BGE, context.LabelOp(end), index, length);
    const MIR_op_t saved = context.result;
    // The address register is passed as the destination, so each element is built directly in the
    // array. The code is emitted once and runs for each index, which is why the address is
    // advanced by the loop.
    context.EmitDefaultValue(element, static_cast<int32_t>(address.u.reg));
    context.result = saved;
    context.Emit(MIR_ADD, index, index, context.IntOp(1));
    context.Emit(MIR_ADD, address, address, context.IntOp(elementSize));
    context.Jump(head);
    context.PlaceLabel(end);
  } else {
    // Clears the header along with the elements, so the header fields must be written after it.
    MIR_op_t operands[5] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_I32, MIR_T_I64}),
                            context.ImportNative("memset", reinterpret_cast<void*>(&std::memset)), block,
                            context.IntOp(0), size};
    context.EmitCallRaw(operands[0], 5, operands);
  }
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderTableOffset, block),
               context.IntOp(reinterpret_cast<int64_t>(ArrayClassTable(cls))));
  // The new array starts with one reference, the one that the expression's result owns.
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderCountOffset, block), context.IntOp(1));
  context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kArrayLengthOffset, block), length);
  context.result = block;
  // Tells the consumer that this reference comes with the result and need not be added.
  context.resultOwned = 1;
}

// A class without a constructor to call (a built-in value class, a class
// made by the runtime): zeroed storage, and for an object its header.
void EmitBareConstruct(CodeGenContext& context, ClassDef& cls, const TypeDesc& instance, int32_t destination) {
  const MIR_op_t place = context.AllocResult(&instance, destination, "obj");
  if (instance.EffectiveKind() == kNemraKindString) {
    // The place is passed as a struct-return pointer: the initialiser writes into storage that
    // already exists.
    MIR_op_t operands[3] = {context.Proto(MIR_T_UNDEF, {MIR_T_P}, TProtoMark::StructReturn),
                            context.ImportOwned("string::Init"), place};
    context.EmitCallRaw(operands[0], 3, operands);
  } else if (cls.nameId == kNameWString && instance.IsBlockValue()) {
    MIR_op_t operands[3] = {context.Proto(MIR_T_UNDEF, {MIR_T_P}, TProtoMark::StructReturn),
                            context.ImportOwned("wstring::Init"), place};
    context.EmitCallRaw(operands[0], 3, operands);
  } else {
    // A block value fills the place it was given; an object needs its full instance size from the
    // allocator.
    const int64_t size = instance.IsBlockValue() ? instance.SizeOf() : cls.ComputeSize(true);
    if (!instance.IsBlockValue()) CallOperatorNew(context, place, context.IntOp(size));
    MIR_op_t operands[5] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_I32, MIR_T_I64}),
                            context.ImportNative("memset", reinterpret_cast<void*>(&std::memset)), place,
                            context.IntOp(0), context.IntOp(size)};
    context.EmitCallRaw(operands[0], 5, operands);
    // Only objects carry a header. In a struct these bytes are its first fields and must stay
    // zero. The table's address is read while the code is emitted and embedded as a constant.
    if (!instance.IsBlockValue()) {
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderTableOffset, place),
                   context.IntOp(reinterpret_cast<int64_t>(cls.MethodTable(0))));
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderCountOffset, place), context.IntOp(1));
    }
  }
  context.result = place;
  context.resultOwned = 1;
}

}  // namespace

// [SECTION] Construction
void EmitConstruct(CodeGenContext& context, ClassDef& cls, const std::vector<INode*>& arguments,
                   std::vector<NewInitialiser>* initialisers, int32_t destination, bool inPlace,
                   const TypeDesc* expected) {
  if (cls.isArrayClass) {
    EmitArrayConstruct(context, cls, arguments, destination);
    return;
  }
  const TTypeKind expectedKind = expected ? expected->EffectiveKind() : kNemraKindVoid;
  // Where a function pointer is expected nothing is constructed: the value is the null constant.
  if (expectedKind == kNemraKindFuncPtr || expectedKind == kNemraKindMemFuncPtr) {
    context.result = context.IntOp(0);
    context.resultOwned = 1;
    return;
  }
  FunctionDef* constructor = cls.constructors ? cls.constructors->ChooseConstructor(arguments) : nullptr;
  // With no arguments and a single constructor, that one is taken even when the choice above found
  // no match; its unfilled parameters are dealt with by skip below.
  if (!constructor && cls.constructors && cls.constructors->functions.size() == 1 && arguments.empty()) {
    constructor = cls.constructors->functions.front();
  }
  TypeDesc instance = TypeDesc::Named(cls.isStruct ? kNemraKindStruct : kNemraKindClass, cls.nameId);
  instance.classDef = &cls;
  // A string has a kind of its own, and the later tests look at that kind rather than at the name.
  if (cls.nameId == kNameString) instance = TypeDesc(kNemraKindString);
  if (cls.nameId == kNameString) instance.classDef = &cls;
  if (constructor) {
    // The constructor's own declaration is more exact than the class name: its return type counts
    // first, then its first parameter, which is the receiver or the storage.
    if (constructor->returnType.EffectiveKind() != kNemraKindVoid) {
      instance = constructor->returnType;
    } else if (!constructor->signature.args.empty() &&
               constructor->signature.args.front().EffectiveKind() != kNemraKindVoid) {
      instance = constructor->signature.args.front();
    }
    // A storage parameter may be declared as a reference. Left so, AllocResult would make a bare
    // pointer register instead of a frame slot for the value.
    instance.isRef = 0;
    // An engine constructor's storage parameter names its struct without
    // the class: the place made for it takes the class's size.
    if (!instance.classDef && instance.nameId == cls.nameId) instance.classDef = &cls;
  }
  if (!constructor) {
    EmitBareConstruct(context, cls, instance, inPlace && !context.parameterRegisters.empty()
                                                  ? context.parameterRegisters.front()
                                                  : destination);
    context.AdjustToClass(&instance, expected, false);
    return;
  }
  const int32_t receiver = !context.parameterRegisters.empty() ? context.parameterRegisters.front() : -1;
  // Building in place uses the function's first parameter, the receiver, as the place. With no
  // parameters receiver is -1 and a new place is made.
  const MIR_op_t place = context.AllocResult(&instance, inPlace ? receiver : destination, "obj");
  // The receiver belongs to whoever called this function, so it must not be released at the end of
  // this one.
  if (inPlace) context.RemovePendingRelease(place);

  // An intrinsic constructor: one operation on the argument.
  if (constructor->nativeAddress >= 1 && constructor->nativeAddress < 3000) {
    INode* argument = arguments.empty() ? nullptr : arguments.front();
    // The last entry of args is not a parameter, so the argument's type is the one before it: with
    // {storage, float, last} the size is 3 and index 1 is the float.
    const TypeDesc* parameter =
        constructor->signature.args.size() >= 2 ? &constructor->signature.args[constructor->signature.args.size() - 2]
                                                : nullptr;
    if (argument) EmitValue(argument, context, parameter);
    const MIR_op_t value = argument ? context.result : context.IntOp(0);
    EmitIntrinsicUnary(context, static_cast<int32_t>(constructor->nativeAddress), place, value, instance);
    context.result = place;
    context.resultOwned = 1;
    return;
  }

  const bool native = cls.isBuiltin != 0;
  const bool blockValue = instance.IsBlockValue();
  std::vector<MIR_op_t> operands;
  // Operand 0 is where the raw calls carry their prototype; here EmitCall gets the signature
  // instead. The callee, the result place, the receiver and the arguments follow in that order.
  operands.push_back(NoOperand());
  operands.push_back(context.CalleeOperand(constructor, -1));
  const bool voidResult = constructor->returnType.EffectiveKind() == kNemraKindVoid;
  // A native that returns void has no result operand; for a block value its place goes in as a
  // receiver or storage argument below.
  if (!(blockValue && native && voidResult)) operands.push_back(place);
  // Script objects get their receiver passed, and engine special constructors get it for block
  // values too. A script struct gets only the place above.
  const bool passesReceiver = (!blockValue && !native) || constructor->functionKind == kFunctionEngineSpecial;
  if (passesReceiver) {
    if (inPlace) {
      operands.push_back(context.RegOp(receiver));
    } else if (!blockValue) {
      // The memory must exist before the constructor runs, so the allocation is emitted ahead of
      // the call. The same register then serves as receiver and as result.
      CallOperatorNew(context, place, context.IntOp(cls.ComputeSize(true)));
      operands.push_back(place);
    } else {
      operands.push_back(place);
    }
  }
  // The parameters after the receiver (or the storage) that the operands
  // already hold.
  const std::vector<TypeDesc>& types = constructor->signature.args;
  const size_t parameterCount = types.empty() ? 0 : types.size() - 1;
  // Parameters with no written argument come first. For {t, lower, upper, last} with two
  // arguments, parameterCount is 3 and skip is 1, so argument 0 is matched with lower.
  const size_t skip = parameterCount > arguments.size() ? parameterCount - arguments.size() : 0;
  // A native constructor that yields its value and still declares the
  // storage as its first parameter (b2AABB's Init(t) and Init(t, lower,
  // upper)) gets the place for it: no argument stands there.
  if (native && !passesReceiver) {
    for (size_t i = 0; i < skip; ++i) {
      if (types[i].classDef == &cls || types[i].nameId == cls.nameId) operands.push_back(place);
    }
  }
  // Lives until the function ends, so what it holds for the arguments outlasts the emission of the
  // call.
  TBorrowedArguments borrowed(context, constructor, arguments, AliasingOf(constructor->signature));
  for (size_t i = 0; i < arguments.size(); ++i) {
    // An argument beyond the declared parameters has no target type and keeps its own.
    const TypeDesc* parameter = skip + i < parameterCount ? &types[skip + i] : nullptr;
    EmitValue(arguments[i], context, parameter);
    // Runs before the push, so the operand is what Hold leaves in context.result; the next
    // argument overwrites that field.
    borrowed.Hold(arguments[i], parameter ? *parameter : TypeOfNode(arguments[i]));
    operands.push_back(context.result);
  }
  context.EmitCall(constructor->signature, operands.size(), operands.data());

  if (initialisers) {
    for (NewInitialiser& entry : *initialisers) {
      // Entries that are not assignments are skipped.
      auto* assign = NodeAs<AssignNode>(entry.value.get(), TNodeKind::Assign);
      if (!assign) continue;
      auto* target = NodeAs<IndexNode>(assign->target.get(), TNodeKind::Index);
      if (auto* local = target ? NodeAs<LocalNode>(target->object.get(), TNodeKind::Local) : nullptr) {
        // The assignment's target names the new object through a local; giving it the place's
        // register makes the field write reach this object.
        local->registerNumber = static_cast<int32_t>(place.u.reg);
      }
      // Each assignment is a statement of its own, so its temporaries end before the next one
      // begins.
      context.BeginStatement();
      EmitValue(assign, context);
      context.EndStatement();
    }
  }
  // Set again because evaluating the arguments and initialisers has replaced it.
  context.result = place;
  context.resultOwned = 1;
  context.AdjustToClass(&instance, expected, false);
}

// [SECTION] Defaults and copies
void CodeGenContext::EmitDefaultValue(const TypeDesc& type, int32_t destination) {
  switch (type.EffectiveKind()) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindLong:
    case kNemraKindEnum:
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc:
    case kNemraKindIntPtr:
    case kNemraKindByte:
      // For scalars and references the default is only left in result: destination is not written,
      // and storing the value is up to the caller. Strings and structs, in contrast, are built at
      // destination.
      result = IntOp(0);
      return;
    case kNemraKindFloat:
      // Float and double need constants of their own type; the integer 0 would not fit their
      // moves.
      result = MIR_new_float_op(ctx, 0.0f);
      return;
    case kNemraKindDouble:
      result = MIR_new_double_op(ctx, 0.0);
      return;
    case kNemraKindString:
    case kNemraKindStruct: {
      ClassDef* cls = type.classDef;
      // A string type may come without its class, which is then taken from the table of primitive
      // kinds.
      if (!cls && type.EffectiveKind() == kNemraKindString) cls = PrimitiveKindClass(kNemraKindString);
      if (cls) {
        EmitConstruct(*this, *cls, {}, nullptr, destination, false, nullptr);
      } else {
        // No class to construct with: an empty string, zeroed memory.
        ClassDef bare(TokenRangeNone());
        // This class lives only for the call below. A string or struct held by value gets no
        // object header, so the generated code keeps no pointer to it.
        bare.nameId = type.EffectiveKind() == kNemraKindString ? static_cast<int16_t>(kNameString) : type.nameId;
        EmitBareConstruct(*this, bare, type, destination);
      }
      return;
    }
    default:
      return;
  }
}

void CodeGenContext::EmitStructCopy(const MIR_op_t& target, const MIR_op_t& source, const TypeDesc& type) {
  // The copy routine is sought in order: the class's own Clone, the string and wide-string
  // routines, the class's copy helper and finally a copy of the bits.
  ClassDef* cls = type.classDef;
  if (!cls && type.EffectiveKind() == kNemraKindString) cls = PrimitiveKindClass(kNemraKindString);
  MIR_op_t callee = NoOperand();
  INode* clone = cls ? ClassDef::FindMember(cls, kNameClone, nullptr) : nullptr;
  if (auto* set = NodeAs<OverloadNode>(clone, TNodeKind::Overload)) {
    // Of an overloaded Clone the first function is taken, without comparing signatures.
    clone = set->functions.empty() ? nullptr : set->functions.front();
  }
  if (auto* function = NodeAs<FunctionDef>(clone, TNodeKind::FunctionDef)) {
    // Here the number is a real address. An operation number from 1 to 2999 matches neither
    // branch, so such a type goes on to the helpers below.
    if (function->nativeAddress >= 3000) {
      callee = ImportNative((ClassNameText(cls) + "::Clone").c_str(), reinterpret_cast<void*>(function->nativeAddress));
    } else if (function->nativeAddress == 0 && !(cls->isBuiltin && function->functionKind == kFunctionStructCopy)) {
      // The copy the declaration gives a native value type (b2AABB,
      // userdata, mat4 ...) is never compiled: such a value is copied by
      // its class's clone helper or by its bits, below.
      callee = CalleeOperand(function, -1);
    }
  }
  if (IsEmpty(callee)) {
    if (type.EffectiveKind() == kNemraKindString) {
      callee = ImportNative("string::Clone", reinterpret_cast<void*>(&StringClone));
    } else if (cls && cls->nameId == kNameWString) {
      // The class's own copy helper has priority; WStringCloneValue serves when there is none.
      callee = ImportNative("wstring::Clone", cls->boxCopy ? cls->boxCopy : reinterpret_cast<void*>(&WStringCloneValue));
    } else if (cls && cls->boxCopy) {
      callee = ImportNative((ClassNameText(cls) + "::Clone").c_str(), cls->boxCopy);
    }
  }
  if (IsEmpty(callee)) {
    // Plain bits: copied word by word.
    const MIR_op_t to = InRegister(target, "target");
    // Both addresses are put in registers because each of the moves below uses them as a base.
    const MIR_op_t from = InRegister(source, "source");
    const MIR_op_t word = NewTemp("word");
    const int32_t size = type.SizeOf();
    int32_t at = 0;
    // These loops run while emitting, so the generated code is a straight run of moves. Size 15
    // gives one 8-byte move at 0, one 4-byte move at 8 and single bytes at 12, 13 and 14; size 0
    // gives none.
    for (; at + 8 <= size; at += 8) {
      Emit(MIR_MOV, word, Mem(MIR_T_I64, at, from));
      Emit(MIR_MOV, Mem(MIR_T_I64, at, to), word);
    }
    for (; at + 4 <= size; at += 4) {
      Emit(MIR_MOV, word, Mem(MIR_T_I32, at, from));
      Emit(MIR_MOV, Mem(MIR_T_I32, at, to), word);
    }
    for (; at < size; ++at) {
      Emit(MIR_MOV, word, Mem(MIR_T_I8, at, from));
      Emit(MIR_MOV, Mem(MIR_T_I8, at, to), word);
    }
    return;
  }
  // The target goes first as the struct-return pointer, then the source. Nothing emitted here
  // releases what the target held before, so a live value there must be cleaned up by the caller
  // first.
  MIR_op_t operands[4] = {Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_P}, TProtoMark::StructReturn), callee, target, source};
  EmitCallRaw(operands[0], 4, operands);
}
