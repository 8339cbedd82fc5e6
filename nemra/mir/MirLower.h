// The last step of MIR_gen: one checked function in the layer's working
// form becomes x86-64, at levels 0 and 1 through AsmJit's x86::Compiler,
// which allocates the registers (MirLower.cpp), at level 2 through the
// layer's own allocator and x86::Assembler (MirAssemble.cpp). Used by
// MirGen.cpp.
#pragma once

#include <asmjit/x86.h>

#include <unordered_map>

#include "nemra/mir/MirIr.h"

namespace mir {

// The functions of the module being compiled, reached by label.
using TFuncNodes = std::unordered_map<MIR_item_t, asmjit::FuncNode*>;

// AsmJit's signature of the register arguments of `types` (the stack ones
// are placed by the layer) and of the result.
asmjit::FuncSignatureBuilder RegisterSignature(const MIR_type_t* types, size_t count, size_t nres,
                                               const MIR_type_t* resTypes);

// Emits the function into `node` (made from RegisterSignature of its
// arguments); false, logged, when an operand cannot be lowered.
bool LowerFunction(asmjit::x86::Compiler& cc, TFuncIr& ir, asmjit::FuncNode* node, const TFuncNodes& nodes);

// Level 2: the function's registers allocated by linear scan (MirAlloc.h)
// and its code emitted at `entry`; the module's functions by their labels.
using TFuncLabels = std::unordered_map<MIR_item_t, asmjit::Label>;
bool AssembleFunction(asmjit::x86::Assembler& a, TFuncIr& ir, const TFuncLabels& labels, const asmjit::Label& entry);

}  // namespace mir
