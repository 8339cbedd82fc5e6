// The record of one MIR function being emitted and the services every emit
// operation stands on: the function's start (its arguments as registers
// 1, 2, ...), temporaries and registers, frame slots in 4-byte units under
// one `alloca`, native imports, call prototypes, call emission with the
// write-back of frame copies, and loads and stores by value kind. Emission
// reports no errors of its own; MIR logs what it refuses (MirModule.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "nemra/ast/TypeDesc.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/mir/mir.h"

// A temporary I64 register, reused once it is free.
struct TempReg {
  int32_t reg = 0;
  int32_t level = 0;   // the statement level it was taken at (kept: block level - 1)
  uint8_t isKept = 0;  // taken for the enclosing block rather than the statement
  uint8_t isFree = 0;
};

// A frame area and what releases the value kept there.
struct StackSlot {
  int32_t offset = 0;  // from the frame base
  int32_t size = 0;    // as requested
  MIR_op_t release{};  // the release routine's operand; mode MIR_OP_UNDEF when none
  int32_t level = 0;   // statement level for statement-scoped slots, else block level
  int32_t addressRegister = -1;  // a register already holding the slot's address
  uint8_t isStatementScoped = 0;
};

// An owned value released when its level ends.
struct PendingRelease {
  MIR_op_t value{};
  int32_t level = 0;
  uint8_t isStatementScoped = 0;
  uint8_t isWeak = 0;
};

// A register variable passed by reference through a frame copy: the call
// that takes the copy's address loads it back into the variable.
struct WriteBack {
  int32_t addressRegister = 0;
  int32_t frameOffset = 0;
  int32_t variableRegister = 0;
  TTypeKind kind = kNemraKindVoid;
};

// What a frame slot or a temporary is bound to.
enum class TValueScope : uint8_t { Block, Statement };
// Whether a native routine returns to generated code (the failure routines
// do not: their calls are placed out of line).
enum class TNativeReturn : uint8_t { Returns, Never };

// One argument of the MIR function being started.
enum class TArgumentRole : uint8_t { Receiver, StructReturn, Parameter };
struct TMirArgument {
  MIR_type_t type = MIR_T_I64;
  std::string name;
  TArgumentRole role = TArgumentRole::Parameter;
};

// Bytes in one frame unit.
inline constexpr int32_t kFrameUnitBytes = 4;

class CodeGenContext {
 public:
  MIR_context_t ctx = nullptr;
  MIR_op_t result{};        // the value the last emitted node produced
  uint8_t resultOwned = 0;  // result holds a reference already counted for its consumer
  MIR_item_t function = nullptr;
  int32_t registerCount = 0;  // registers made so far, arguments included
  int32_t frameSize = 0;      // bytes, a multiple of kFrameUnitBytes
  uint8_t hasFrameBase = 0;
  int32_t frameBaseRegister = 0;
  MIR_insn_t frameAlloca = nullptr;  // its size operand follows frameSize
  int32_t stackretRegister = -1;
  uint8_t hasThis = 0;
  std::vector<int32_t> parameterRegisters;  // argument order, the receiver first
  TMirModuleContext* batch = nullptr;
  int32_t blockLevel = 0;
  int32_t statementLevel = 0;
  std::vector<StackSlot> stackSlots;
  std::vector<PendingRelease> pendingReleases;
  std::vector<bool> frameUnits;  // one per 4-byte unit of the frame; set = free
  TypeDesc resultType;
  std::vector<TempReg> temps;
  std::vector<WriteBack> writeBacks;

  // A fresh record; the first of the process makes the MIR state (module "M0").
  CodeGenContext();
  CodeGenContext(const CodeGenContext&) = delete;
  CodeGenContext& operator=(const CodeGenContext&) = delete;

  // Starts the MIR function in the open module (0 or 1 result, none for
  // UNDEF): each argument takes the next register; the receiver sets hasThis
  // and leads parameterRegisters, the struct-return pointer becomes
  // stackretRegister. The function becomes the current one of this record.
  MIR_item_t OpenFunction(TMirModuleContext& compileBatch, const char* name, MIR_type_t resultMirType,
                          std::span<const TMirArgument> arguments);

  // An I64 temporary: the first free one again, else a new register "r<n>"
  // (n the count before it). The purpose does not name the register.
  MIR_op_t NewTemp(const char* purpose);
  // A register: I64 as NewTemp (Block: kept for the enclosing block); any
  // other type a fresh register "<name><n>", not tracked.
  int32_t NewReg(MIR_type_t type, const char* name, TValueScope scope = TValueScope::Statement);

  // Reserves size bytes of frame, rounded up to whole units, reusing free
  // units where a run is long enough, and records the slot; the offset from
  // the frame base. The first request makes the frame base "fp<n>" and its
  // `alloca` at the function's entry.
  int32_t AllocStackSlot(int32_t size, MIR_op_t release, TValueScope scope);
  // Gives a slot's units back for reuse (the clean-up at a level's end).
  void FreeFrameUnits(int32_t offset, int32_t size);

  // Enters the address under the name in the import map, then imports the
  // name into the open module (once per module); a reference to the import.
  MIR_op_t ImportNative(const char* name, void* address, TNativeReturn returns = TNativeReturn::Returns);

  // The prototype for calling a value of a function type (kinds 16, 17 and
  // 18: parameter types, then the result type).
  MIR_op_t ProtoForType(const TypeDesc& functionType);
  // Appends a call: prototype, callee, result, arguments (the prototype is
  // replaced by the callee type's), then the write-backs.
  void EmitCall(const TypeDesc& callee, size_t count, MIR_op_t* operands);
  // Appends a call with the given prototype, then the write-backs.
  void EmitCallRaw(MIR_op_t proto, size_t count, MIR_op_t* operands);

  // One move between the destination (or source) and the memory at base +
  // displacement, typed by the value kind; nothing for block values and
  // kinds without storage.
  void EmitLoad(TTypeKind kind, int32_t baseRegister, int32_t displacement, MIR_op_t destination);
  void EmitStore(TTypeKind kind, int32_t baseRegister, int32_t displacement, MIR_op_t source);

  // Appends an instruction to the current function.
  void Append(MIR_insn_t insn);

 private:
  // A new register of the type named "<stem><n>", n the count before it.
  int32_t CreateRegister(MIR_type_t type, const char* stem);
  void RunWriteBacks(size_t count, const MIR_op_t* operands);
};
