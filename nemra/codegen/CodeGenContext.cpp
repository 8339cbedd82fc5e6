// The per-function emission record: the function's start, registers and
// temporaries, frame slots, native imports, call prototypes and call
// emission with write-backs, loads and stores by value kind.
//
// [SECTION] Function and registers   [SECTION] Frame   [SECTION] Imports and calls
// [SECTION] Loads and stores

#include "nemra/codegen/CodeGenContext.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "nemra/ast/NameTable.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/codegen/ScriptLayouts.h"

CodeGenContext::CodeGenContext() : ctx(MirState().context) {}

// [SECTION] Function and registers
MIR_item_t CodeGenContext::OpenFunction(TMirModuleContext& compileBatch, const char* name, MIR_type_t resultMirType,
                                        std::span<const TMirArgument> arguments) {
  batch = &compileBatch;
  std::vector<MIR_var_t> vars;
  vars.reserve(arguments.size());
  for (const TMirArgument& argument : arguments) vars.push_back(MIR_var_t{argument.type, argument.name.c_str(), 0});
  MIR_type_t resultTypes[1] = {resultMirType};
  function = MIR_new_func_arr(ctx, name, resultMirType == MIR_T_UNDEF ? 0 : 1, resultTypes, vars.size(), vars.data());
  // MIR numbers the arguments 1, 2, ... in order; the record counts along.
  registerCount = 0;
  hasThis = 0;
  stackretRegister = -1;
  parameterRegisters.clear();
  for (const TMirArgument& argument : arguments) {
    ++registerCount;
    switch (argument.role) {
      case TArgumentRole::Receiver:
        hasThis = 1;
        parameterRegisters.push_back(registerCount);
        break;
      case TArgumentRole::StructReturn:
        stackretRegister = registerCount;
        break;
      case TArgumentRole::Parameter:
        parameterRegisters.push_back(registerCount);
        break;
    }
  }
  return function;
}

int32_t CodeGenContext::CreateRegister(MIR_type_t type, const char* stem) {
  const std::string name = std::string(stem ? stem : "") + std::to_string(registerCount);
  [[maybe_unused]] const MIR_reg_t made =
      MIR_new_func_reg(ctx, function ? function->u.func : nullptr, type, name.c_str());
  ++registerCount;
  // The generator relies on MIR's numbering by creation order (0: MIR
  // refused the register and logged why).
  assert(made == 0 || made == static_cast<MIR_reg_t>(registerCount));
  return registerCount;
}

MIR_op_t CodeGenContext::NewTemp(const char* purpose) {
  static_cast<void>(purpose);
  for (TempReg& temp : temps) {
    if (!temp.isFree) continue;
    temp.isFree = 0;
    temp.isKept = 0;
    temp.level = statementLevel;
    return MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(temp.reg));
  }
  const int32_t reg = CreateRegister(MIR_T_I64, "r");
  temps.push_back(TempReg{reg, statementLevel, 0, 0});
  return MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(reg));
}

int32_t CodeGenContext::NewReg(MIR_type_t type, const char* name, TValueScope scope) {
  if (type != MIR_T_I64) return CreateRegister(type, name);
  const int32_t reg = static_cast<int32_t>(NewTemp(name).u.reg);
  if (scope == TValueScope::Block) {
    for (TempReg& temp : temps) {
      if (temp.reg != reg) continue;
      temp.level = blockLevel - 1;
      temp.isKept = 1;
      break;
    }
  }
  return reg;
}

// [SECTION] Frame
int32_t CodeGenContext::AllocStackSlot(int32_t size, MIR_op_t release, TValueScope scope) {
  assert(size >= 0 && size <= (1 << 30));
  // Whole units: a partial unit would be reserved by nobody and handed out
  // again while its bytes are live.
  const int32_t units = (std::max(size, 1) + kFrameUnitBytes - 1) / kFrameUnitBytes;
  const int32_t bytes = units * kFrameUnitBytes;
  if (!hasFrameBase) {
    frameBaseRegister = CreateRegister(MIR_T_I64, "fp");
    frameAlloca = MIR_new_insn(ctx, MIR_ALLOCA, MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(frameBaseRegister)),
                               MIR_new_int_op(ctx, bytes));
    MIR_func_t func = function ? function->u.func : nullptr;
    if (func && func->insns.head) {
      MIR_insert_insn_before(ctx, function, func->insns.head, frameAlloca);
    } else {
      Append(frameAlloca);
    }
    hasFrameBase = 1;
  }

  int32_t offset = -1;
  const int32_t frameUnitCount = frameSize / kFrameUnitBytes;
  // The highest run of free units that is long enough, found from the top.
  int32_t run = 0;
  for (int32_t unit = frameUnitCount - 1; unit >= 0; --unit) {
    if (!frameUnits[static_cast<size_t>(unit)]) {
      run = 0;
      continue;
    }
    run += kFrameUnitBytes;
    if (run < bytes) continue;
    offset = unit * kFrameUnitBytes;
    for (int32_t used = unit; used < (offset + bytes) / kFrameUnitBytes; ++used) {
      frameUnits[static_cast<size_t>(used)] = false;
    }
    break;
  }
  if (offset < 0) {
    offset = frameSize;
    frameUnits.resize(static_cast<size_t>(frameUnitCount + units), false);
    frameSize += bytes;
    if (frameAlloca && frameAlloca->nops > 1) frameAlloca->ops[1] = MIR_new_int_op(ctx, frameSize);
  }
  const bool statementScoped = scope == TValueScope::Statement;
  stackSlots.push_back(StackSlot{offset, bytes, release, statementScoped ? statementLevel : blockLevel, -1,
                                 static_cast<uint8_t>(statementScoped ? 1 : 0)});
  return offset;
}

void CodeGenContext::FreeFrameUnits(int32_t offset, int32_t size) {
  const int32_t end = std::min<int32_t>(static_cast<int32_t>(frameUnits.size()),
                                        (offset + size + kFrameUnitBytes - 1) / kFrameUnitBytes);
  for (int32_t unit = std::max(offset, 0) / kFrameUnitBytes; unit < end; ++unit) {
    frameUnits[static_cast<size_t>(unit)] = true;
  }
}

// [SECTION] Imports and calls
MIR_op_t CodeGenContext::ImportNative(const char* name, void* address, TNativeReturn returns) {
  RegisterNativeImport(name ? name : "", address);
  MIR_item_t item = MIR_new_import(ctx, name);
  if (item && returns == TNativeReturn::Never) MIR_set_noreturn(ctx, item);
  return MIR_new_ref_op(ctx, item);
}

MIR_op_t CodeGenContext::ProtoForType(const TypeDesc& functionType) {
  std::vector<MIR_type_t> arguments;
  const TypeDesc* returned = functionType.args.empty() ? nullptr : &functionType.args.back();
  MIR_type_t resultMirType = MIR_T_UNDEF;
  TProtoMark mark = TProtoMark::None;
  if (returned && returned->IsBlockValue() && !returned->isRef) {
    arguments.push_back(MIR_T_P);  // the struct-return pointer
    mark = TProtoMark::StructReturn;
  } else if (returned) {
    resultMirType = MirTypeOf(returned->kind, returned->isRef);
  }
  if (functionType.EffectiveKind() == kNemraKindFunc) arguments.push_back(MIR_T_P);  // the closure
  for (size_t i = 0; i + 1 < functionType.args.size(); ++i) {
    arguments.push_back(MirTypeOf(functionType.args[i].kind, functionType.args[i].isRef));
  }
  return GetCallProto(resultMirType, arguments.size(), arguments.data(), mark);
}

namespace {

// The receivers whose natives take it before the result storage: objects,
// handles and value structs; wstring's and string's natives and those of
// the primitive kinds take the storage first.
bool NativesTakeReceiverFirst(const TypeDesc& type) {
  const TTypeKind kind = type.EffectiveKind();
  if (kind == kNemraKindIntPtr) return true;
  return (kind == kNemraKindClass || kind == kNemraKindStruct) && type.nameId != kNameWString;
}

// A callee operand naming generated code (a function of a module or one to
// come), as opposed to a native.
bool IsCompiledCallee(const MIR_op_t& callee) {
  return callee.mode == MIR_OP_REF && callee.u.ref &&
         (callee.u.ref->item_type == MIR_func_item || callee.u.ref->item_type == MIR_forward_item);
}

}  // namespace

void CodeGenContext::EmitCall(const TypeDesc& callee, size_t count, MIR_op_t* operands) {
  if (count == 0) return;
  operands[0] = ProtoForType(callee);
  // A method or a closure returning a block value takes its receiver
  // before the struct-return pointer, as every compiled callee does (an
  // extension of string or of a struct included) and the natives of
  // objects, handles and value structs; the natives of the texts and of
  // the primitive kinds take the pointer first.
  const TypeDesc* returned = callee.args.empty() ? nullptr : &callee.args.back();
  const TTypeKind kind = callee.EffectiveKind();
  const bool method = kind == kNemraKindMemFuncPtr && !callee.args.empty() &&
                      (IsCompiledCallee(operands[1]) || NativesTakeReceiverFirst(callee.args.front()));
  if (count >= 4 && returned && returned->IsBlockValue() && !returned->isRef && (method || kind == kNemraKindFunc)) {
    std::swap(operands[2], operands[3]);
  }
  EmitCallRaw(operands[0], count, operands);
}

void CodeGenContext::EmitCallRaw(MIR_op_t proto, size_t count, MIR_op_t* operands) {
  if (count == 0) return;
  operands[0] = proto;
  Append(MIR_new_insn_arr(ctx, MIR_CALL, count, operands));
  RunWriteBacks(count, operands);
}

void CodeGenContext::RunWriteBacks(size_t count, const MIR_op_t* operands) {
  if (writeBacks.empty() || count <= 2) return;
  for (size_t i = 2; i < count; ++i) {
    if (operands[i].mode != MIR_OP_REG) continue;
    const auto record = std::find_if(writeBacks.begin(), writeBacks.end(), [&](const WriteBack& entry) {
      return entry.addressRegister == static_cast<int32_t>(operands[i].u.reg);
    });
    if (record == writeBacks.end()) continue;
    EmitLoad(record->kind, frameBaseRegister, record->frameOffset,
             MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(record->variableRegister)));
    writeBacks.erase(record);
  }
}

void CodeGenContext::Append(MIR_insn_t insn) {
  if (insn) MIR_append_insn(ctx, function, insn);
}

void CodeGenContext::Emit(MIR_insn_code_t code, MIR_op_t a) { Append(MIR_new_insn(ctx, code, a)); }
void CodeGenContext::Emit(MIR_insn_code_t code, MIR_op_t a, MIR_op_t b) { Append(MIR_new_insn(ctx, code, a, b)); }
void CodeGenContext::Emit(MIR_insn_code_t code, MIR_op_t a, MIR_op_t b, MIR_op_t c) {
  Append(MIR_new_insn(ctx, code, a, b, c));
}

MIR_insn_t CodeGenContext::NewLabel() { return MIR_new_label(ctx); }
void CodeGenContext::PlaceLabel(MIR_insn_t label) { Append(label); }
void CodeGenContext::Jump(MIR_insn_t label) { Emit(MIR_JMP, LabelOp(label)); }
MIR_op_t CodeGenContext::LabelOp(MIR_insn_t label) const { return MIR_new_label_op(ctx, label); }
MIR_op_t CodeGenContext::RegOp(int32_t reg) const { return MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(reg)); }
MIR_op_t CodeGenContext::IntOp(int64_t value) const { return MIR_new_int_op(ctx, value); }

MIR_op_t CodeGenContext::Mem(MIR_type_t type, int64_t displacement, const MIR_op_t& base) const {
  assert(IsRegister(base));
  return MIR_new_mem_op(ctx, type, displacement, base.u.reg, 0, 0);
}

MIR_op_t CodeGenContext::ArrayCount(const MIR_op_t& array) const {
  assert(IsRegister(array));
  return MIR_new_immutable_mem_op(ctx, MIR_T_I64, kArrayLengthOffset, array.u.reg, 0, 0);
}

MIR_op_t CodeGenContext::InRegister(const MIR_op_t& value, const char* purpose) {
  if (IsRegister(value)) return value;
  // A float or double immediate (a literal receiver, a default value) goes
  // into a register of its own type: the integer temporaries take no float.
  if (value.mode == MIR_OP_FLOAT || value.mode == MIR_OP_DOUBLE) {
    const bool single = value.mode == MIR_OP_FLOAT;
    const MIR_op_t reg = RegOp(CreateRegister(single ? MIR_T_F : MIR_T_D, purpose));
    Emit(single ? MIR_FMOV : MIR_DMOV, reg, value);
    return reg;
  }
  const MIR_op_t temp = NewTemp(purpose);
  Emit(MIR_MOV, temp, value);
  return temp;
}

MIR_op_t CodeGenContext::ImportOwned(const char* name, TNativeReturn returns) {
  MIR_item_t item = MIR_new_import(ctx, name);
  if (item && returns == TNativeReturn::Never) MIR_set_noreturn(ctx, item);
  return MIR_new_ref_op(ctx, item);
}

MIR_op_t CodeGenContext::Proto(MIR_type_t result, std::initializer_list<MIR_type_t> arguments, TProtoMark mark) {
  return GetCallProto(result, arguments.size(), arguments.begin(), mark);
}

// [SECTION] Loads and stores
namespace {

// The memory type and the move of a value kind; false for the kinds that
// are not moved (block values, kinds without storage).
bool MemoryOf(TTypeKind kind, MIR_type_t& type, MIR_insn_code_t& move) {
  move = MIR_MOV;
  switch (kind) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum:
      type = MIR_T_I32;
      return true;
    case kNemraKindFloat:
      type = MIR_T_F;
      move = MIR_FMOV;
      return true;
    case kNemraKindDouble:
      type = MIR_T_D;
      move = MIR_DMOV;
      return true;
    case kNemraKindByte:
      type = MIR_T_I8;
      return true;
    case kNemraKindLong:
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc:
    case kNemraKindClassOf:
    case kNemraKindIntPtr:
      type = MIR_T_I64;
      return true;
    default:
      return false;
  }
}

}  // namespace

void CodeGenContext::EmitLoad(TTypeKind kind, int32_t baseRegister, int32_t displacement, MIR_op_t destination) {
  MIR_type_t type;
  MIR_insn_code_t move;
  if (!MemoryOf(kind, type, move)) return;
  Append(MIR_new_insn(ctx, move, destination,
                      MIR_new_mem_op(ctx, type, displacement, static_cast<MIR_reg_t>(baseRegister), 0, 0)));
}

void CodeGenContext::EmitStore(TTypeKind kind, int32_t baseRegister, int32_t displacement, MIR_op_t source) {
  MIR_type_t type;
  MIR_insn_code_t move;
  if (!MemoryOf(kind, type, move)) return;
  Append(MIR_new_insn(ctx, move, MIR_new_mem_op(ctx, type, displacement, static_cast<MIR_reg_t>(baseRegister), 0, 0),
                      source));
}
