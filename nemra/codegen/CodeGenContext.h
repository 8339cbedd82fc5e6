// The record of one MIR function being emitted and the services every emit
// operation stands on: the function's start (its arguments as registers
// 1, 2, ...), temporaries and registers, frame slots in 4-byte units under
// one `alloca`, native imports, call prototypes, call emission with the
// write-back of frame copies, loads and stores by value kind; reference
// counts and releases (RefCounting.cpp), result places, default values,
// construction and copies (Construction.cpp), callee operands
// (FunctionCompiler.cpp), conversions to an expected class
// (CallEmission.cpp), and the checks and clean-up at the end of statements,
// blocks and the function (Cleanup.cpp). Emission reports no errors of its
// own; MIR logs what it refuses (MirModule.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "nemra/ast/TypeDesc.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/mir/mir.h"

class INode;
class ClassDef;
class VariableDef;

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
  uint8_t isComplete = 0;  // the value is the complete object (IsCompleteReference)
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

// A strong or a weak reference.
enum class TRefKind : uint8_t { Strong, Weak };

// CodeGenContext::AllocResult: NoRelease records no release for the value;
// Kept binds the place to the enclosing block instead of the statement;
// Weak releases it as a weak reference.
enum class TResultFlags : uint8_t { None = 0, NoRelease = 1, Kept = 2, Weak = 4 };
CORV_FLAGS(TResultFlags)

// The block and statement levels at one point of the emitted code.
struct TLevels {
  int32_t block = 0;
  int32_t statement = 0;
};
// What a loop or switch records for the break and continue statements that
// leave it: the levels at its break and at its continue label, so that a
// jump releases what the blocks it leaves own.
struct TJumpTarget {
  const INode* node = nullptr;
  TLevels breakLevels;
  TLevels continueLevels;
  MIR_insn_t breakLabel = nullptr;
  MIR_insn_t continueLabel = nullptr;
};

// The empty operand (no value).
inline MIR_op_t NoOperand() { return MIR_op_t{}; }
inline bool IsEmpty(const MIR_op_t& op) { return op.mode == MIR_OP_UNDEF; }
inline bool IsRegister(const MIR_op_t& op) { return op.mode == MIR_OP_REG; }
inline bool IsIntConstant(const MIR_op_t& op) { return op.mode == MIR_OP_INT || op.mode == MIR_OP_UINT; }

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
  std::vector<TJumpTarget> jumpTargets;  // the loops and switches being emitted
  int32_t returnRegister = -1;  // what a bare return gives back (a class constructor's receiver)
  // The local definitions whose variables borrow the reference of the place
  // they are read from (LocalMayBorrow): no count, no release.
  std::vector<const INode*> borrowingLocals;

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
  // A fresh register "<name><n>" of any type, never taken again.
  int32_t NewRegister(MIR_type_t type, const char* name) { return CreateRegister(type, name); }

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
  // Instructions, labels and operands.
  void Emit(MIR_insn_code_t code, MIR_op_t a);
  void Emit(MIR_insn_code_t code, MIR_op_t a, MIR_op_t b);
  void Emit(MIR_insn_code_t code, MIR_op_t a, MIR_op_t b, MIR_op_t c);
  MIR_insn_t NewLabel();
  void PlaceLabel(MIR_insn_t label);
  void Jump(MIR_insn_t label);
  MIR_op_t LabelOp(MIR_insn_t label) const;
  MIR_op_t RegOp(int32_t reg) const;
  MIR_op_t IntOp(int64_t value) const;
  MIR_op_t Mem(MIR_type_t type, int64_t displacement, const MIR_op_t& base) const;
  // The element count of the array in `array` (a register): memory that
  // never changes once the array is made, which level 2 reads once.
  MIR_op_t ArrayCount(const MIR_op_t& array) const;
  // The value in a register: the operand itself when it is one, else a new
  // temporary that receives it.
  MIR_op_t InRegister(const MIR_op_t& value, const char* purpose);
  // Imports a name whose address its owner enters in the import map (the
  // runtime's failures, the standard library's string routines).
  MIR_op_t ImportOwned(const char* name, TNativeReturn returns = TNativeReturn::Returns);
  // A prototype of that shape.
  MIR_op_t Proto(MIR_type_t result, std::initializer_list<MIR_type_t> arguments,
                 TProtoMark mark = TProtoMark::None);

  // [Reference counts, RefCounting.cpp]
  // One reference more on the object the value refers to. A strong one on
  // an owned temporary of the current statement takes its reference over
  // instead (nothing is emitted); a weak one always counts. With the
  // value's type, a reference that is its complete object
  // (IsCompleteReference) is counted without the step back from a view.
  void EmitIncRef(const MIR_op_t& value, TRefKind kind = TRefKind::Strong, const TypeDesc* type = nullptr);
  // A copy of a reference that the statement counts and releases when it
  // ends (an argument read from a place that a call may release).
  MIR_op_t HoldForStatement(const MIR_op_t& value);
  // The inline increment alone, whatever owns the value.
  void EmitCountIncrement(const MIR_op_t& value, TRefKind kind, const TypeDesc* type = nullptr);
  // A copy of the weak reference that reads as null once the object has no
  // strong reference left (the variable keeps its own weak reference).
  MIR_op_t EmitWeakNullCheck(const MIR_op_t& value);
  // The release routine of a value of the type, or the empty operand.
  MIR_op_t GetReleaseFunction(const TypeDesc& type, TReleaseFlags flags = TReleaseFlags::None);
  // "StructDeref" or "StructWeakDeref".
  MIR_op_t ImportCountRelease(TRefKind kind);
  // A call of a release routine with one pointer argument; "StructDeref"
  // as EmitStrongRelease.
  void EmitReleaseCall(const MIR_op_t& routine, const MIR_op_t& argument, const TypeDesc* type = nullptr);
  // One strong reference less: the decrement inline, the routine called
  // only for the last strong reference (nothing for null).
  void EmitStrongRelease(const MIR_op_t& routine, const MIR_op_t& value, bool complete);
  // The pending release of the register, if any; removing it hands the
  // reference to the caller.
  PendingRelease* FindPendingRelease(const MIR_op_t& value);
  bool RemovePendingRelease(const MIR_op_t& value);
  // Gives a reference-counted value that an expression left (result,
  // resultOwned) to the register `into`, which then owns one reference of
  // its own: an owned temporary's reference is taken over, anything else
  // gets an increment.
  void TakeOverInto(int32_t into, const TypeDesc& type);
  // The counting half of that for a value that stays where it is (an array
  // element, a box payload): one reference for the new holder.
  void TakeReference(const MIR_op_t& value, const TypeDesc& type);

  // [Results, defaults, construction and copies, Construction.cpp]
  // The place of a value of the type: the destination when one is given; a
  // register (with a pending release for a counted value); for a block
  // value, a register holding the address of a frame slot released with the
  // type's routine. The empty operand for void.
  MIR_op_t AllocResult(const TypeDesc* type, int32_t destination, const char* stem,
                       TResultFlags flags = TResultFlags::None);
  // The type's default value in the result operand (built in place at the
  // destination for strings and structs).
  void EmitDefaultValue(const TypeDesc& type, int32_t destination);
  // Copies a string or struct value from source to target (both addresses).
  void EmitStructCopy(const MIR_op_t& target, const MIR_op_t& source, const TypeDesc& type);

  // [Conversions, CallEmission.cpp]
  // Moves the result operand from the source class's view to the target
  // interface's: the offset is added unless the reference is null. With
  // copy the result (a variable's own register) is first copied.
  void AdjustToClass(const TypeDesc* source, const TypeDesc* target, bool copy);

  // [Callees, FunctionCompiler.cpp]
  // The operand a call uses for a definition: through the object's table for
  // virtual and interface members, else the function's item, a forward of
  // its name, or the import of a native. Records what the call reaches.
  MIR_op_t CalleeOperand(INode* definition, int32_t objectRegister);

  // [Checks and clean-up, Cleanup.cpp]
  // Fails the script unless the value is not null (nothing for the receiver).
  void EmitNullCheck(const MIR_op_t& value);
  // Fails the script unless 0 <= index < the array's length.
  void EmitRangeCheck(const MIR_op_t& index, const MIR_op_t& array);
  // A temporary holding the address of a static variable.
  MIR_op_t StaticAddress(VariableDef& variable);
  void BeginStatement() { ++statementLevel; }
  void BeginBlock() { ++blockLevel; }
  TLevels Levels() const { return TLevels{blockLevel, statementLevel}; }
  // Ends a level: releases what it owns, frees its frame units and temporaries.
  void EndStatement();
  void EndBlock();
  // The releases of every level before a return; the records stay. A
  // register handed over keeps the reference its block-scoped release
  // would give back (a variable returned without a count of its own).
  void EmitReleaseAll(const MIR_op_t& handedOver = NoOperand());
  // The releases of what lies deeper than the levels (a break or continue
  // leaving blocks); the records stay.
  void EmitReleasesBelow(TLevels levels, const MIR_op_t& handedOver = NoOperand());
  // The loop or switch records of break and continue.
  TJumpTarget* FindJumpTarget(const INode* node);

 private:
  // A new register of the type named "<stem><n>", n the count before it.
  int32_t CreateRegister(MIR_type_t type, const char* stem);
  void RunWriteBacks(size_t count, const MIR_op_t* operands);
  void EmitSlotCleanup(const StackSlot& slot, bool freeTemporary);
  void EmitPendingRelease(const PendingRelease& release);
  void FreeTemporary(int32_t reg);
  bool IsBoundRegister(int32_t reg) const;
};
