// Where the System V x86-64 calling convention puts the arguments of a MIR
// function or call: the first six integer arguments in general registers,
// the first eight F or D ones in xmm registers, every other one in an 8-byte
// stack slot in argument order. Shared by the lowering, the function entry
// and MIR_ff_call's thunks, which place stack arguments themselves (AsmJit's
// own signatures stop at 16 arguments).
#pragma once

#include <cstdint>
#include <vector>

#include "nemra/mir/mir.h"

namespace mir {

constexpr uint32_t kIntArgRegs = 6;
constexpr uint32_t kFloatArgRegs = 8;

struct TArgPlace {
  bool inRegister;
  uint32_t index;  // the register's position among its class, or the stack slot
};

inline bool IsFloatType(MIR_type_t type) { return type == MIR_T_F || type == MIR_T_D; }

// Fills one place per type; returns the number of stack slots.
inline uint32_t PlaceArgs(const MIR_type_t* types, size_t count, std::vector<TArgPlace>& places) {
  places.resize(count);
  uint32_t ints = 0, floats = 0, slots = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t& used = IsFloatType(types[i]) ? floats : ints;
    const uint32_t limit = IsFloatType(types[i]) ? kFloatArgRegs : kIntArgRegs;
    if (used < limit) {
      places[i] = {true, used++};
    } else {
      places[i] = {false, slots++};
    }
  }
  return slots;
}

}  // namespace mir
