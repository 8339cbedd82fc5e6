// Register allocation of one function at level 2, between the passes and the
// emission: live intervals over the instructions in their final order
// (MirLiveness.cpp), linear scan over them (MirRegAlloc.cpp), and the
// locations that MirAssemble.cpp emits the code with.
//
// Positions: instruction i reads its inputs at 2i+2 and writes its result at
// 2i+3; the arguments are written at 1. A range [from, to) holds a value
// from its definition to just after its last read. A clobber at a position
// (a call, a division, a shift by a register) destroys the registers it
// names; a value whose range holds the position on both sides, from < p <
// to, cannot live in them.
#pragma once

#include <cstdint>
#include <vector>

#include "nemra/mir/MirIr.h"

namespace mir {

inline uint32_t UsePos(uint32_t i) { return 2 * i + 2; }
inline uint32_t DefPos(uint32_t i) { return 2 * i + 3; }
constexpr uint32_t kArgumentPos = 1;

// Physical registers by AsmJit's numbers: general 0-15 (rax rcx rdx rbx rsp
// rbp rsi rdi r8-r15), xmm 0-15.
constexpr uint8_t kNoPhys = 0xFF;
constexpr uint32_t kScratchGp = 11;       // r11: addresses, values, cycles
constexpr uint32_t kScratchGp2 = 10;      // r10: values, callees
constexpr uint32_t kScratchXmm = 15;      // xmm15
constexpr uint32_t kScratchXmm2 = 14;     // xmm14
// rax rcx rdx rsi rdi r8 r9 (r10 and r11 are the scratch registers).
constexpr uint16_t kCallerSavedGp = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9);
// rbx rbp r12-r15.
constexpr uint16_t kCalleeSavedGp = (1u << 3) | (1u << 5) | (1u << 12) | (1u << 13) | (1u << 14) | (1u << 15);
constexpr uint16_t kAllocatableGp = kCallerSavedGp | kCalleeSavedGp;
constexpr uint16_t kAllocatableXmm = 0x3FFF;  // xmm0-xmm13
constexpr uint8_t kIntArgPhys[6] = {7, 6, 2, 1, 8, 9};  // rdi rsi rdx rcx r8 r9

struct TRange {
  uint32_t from, to;  // [from, to)
};

struct TInterval {
  std::vector<TRange> ranges;  // ascending and disjoint
  float weight = 0;            // reads and writes, by loop depth
  float readWeight = 0;        // the reads alone
  uint8_t hintPhys = kNoPhys;  // a register that spares a move
  uint32_t hintReg = 0;        // or: the register of this MIR register
  uint16_t forbidden = 0;      // registers clobbered inside the interval
  uint16_t forbiddenButCalls = 0;  // by the clobbers that are no calls
  float callWeight = 0;        // the calls it lives across, by loop depth
  bool isFloat = false;

  bool Empty() const { return ranges.empty(); }
  uint32_t Start() const { return ranges.front().from; }
  uint32_t End() const { return ranges.back().to; }
  bool Covers(uint32_t pos) const;
  bool Intersects(const TInterval& other) const;
};

struct TLiveness {
  std::vector<TInterval> intervals;  // by MIR register; [0] unused
  bool hasCalls = false;  // a call that wants the stack aligned by the frame
};

// Intervals, hints and clobbers of the function as it stands (no kNop left).
void BuildLiveness(TFuncIr& ir, TLiveness& out);

// A register that lives across calls but took no callee-saved register
// either stays in its frame slot (phys kNoPhys), or, where that costs fewer
// loads, has a register and a slot both ("reloaded"): each write stores the
// register to the slot, and each call it lives across reloads it.
struct TAllocation {
  std::vector<uint8_t> phys;   // by MIR register; kNoPhys: in its slot, or never live
  std::vector<int32_t> slot;   // by MIR register; -1 none
  std::vector<uint8_t> reloaded;  // by MIR register
  uint32_t slotCount = 0;      // 8-byte spill slots
  uint16_t calleeSavedUsed = 0;
};

void AllocateRegisters(const TFuncIr& ir, const TLiveness& live, TAllocation& out);

}  // namespace mir
