// What both x86-64 emitters share (MirLower.cpp through AsmJit's
// x86::Compiler, MirAssemble.cpp through x86::Assembler): immediates that
// fit an instruction, address scales, memory widths and the condition codes
// of the comparisons.
#pragma once

#include <asmjit/x86.h>

#include <cstdint>

#include "nemra/mir/MirInternal.h"
#include "nemra/mir/mir.h"

namespace mir::x86code {

inline bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The shift of an index scale of 1, 2, 4 or 8.
inline uint32_t Shift(uint32_t scale) { return scale == 8 ? 3 : scale == 4 ? 2 : scale == 2 ? 1 : 0; }

// The bytes a memory operand of `type` reads or writes.
inline uint32_t MemSize(unsigned type) {
  switch (type) {
    case MIR_T_I8: return 1;
    case MIR_T_I32:
    case MIR_T_F: return 4;
    default: return 8;
  }
}

inline asmjit::x86::CondCode CondOf(TOperation operation) {
  switch (operation) {
    case TOperation::Eq: return asmjit::x86::CondCode::kE;
    case TOperation::Ne: return asmjit::x86::CondCode::kNE;
    case TOperation::Lt: return asmjit::x86::CondCode::kL;
    case TOperation::Le: return asmjit::x86::CondCode::kLE;
    case TOperation::Gt: return asmjit::x86::CondCode::kG;
    case TOperation::Ge: return asmjit::x86::CondCode::kGE;
    case TOperation::Ult: return asmjit::x86::CondCode::kB;
    default: return asmjit::x86::CondCode::kE;
  }
}

// Whether the comparison holds of two constants.
inline bool Holds(TOperation operation, int64_t a, int64_t b) {
  switch (operation) {
    case TOperation::Eq: return a == b;
    case TOperation::Ne: return a != b;
    case TOperation::Lt: return a < b;
    case TOperation::Le: return a <= b;
    case TOperation::Gt: return a > b;
    case TOperation::Ge: return a >= b;
    case TOperation::Ult: return static_cast<uint64_t>(a) < static_cast<uint64_t>(b);
    default: return false;
  }
}

// Whether the comparison holds of two constant operands, read as 32-bit
// values when `narrow`.
inline bool ConstantsHold(TOperation operation, bool narrow, int64_t a, int64_t b) {
  if (!narrow) return Holds(operation, a, b);
  const int32_t x = static_cast<int32_t>(a);
  const int32_t y = static_cast<int32_t>(b);
  if (operation == TOperation::Ult) return static_cast<uint32_t>(x) < static_cast<uint32_t>(y);
  return Holds(operation, x, y);
}

// roundss and roundsd's immediate for FLOOR, CEIL and TRUNC: toward -inf,
// +inf or zero (1, 2, 3), the inexact exception suppressed (8), as floor,
// ceil and trunc raise none.
inline uint32_t RoundingMode(TOperation operation) {
  return 8u | (operation == TOperation::Floor ? 1u : operation == TOperation::Ceil ? 2u : 3u);
}

}  // namespace mir::x86code
