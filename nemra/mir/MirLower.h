// The last step of MIR_gen: one checked (and, at level 2, optimised)
// function in the layer's working form becomes x86-64 through AsmJit's
// x86::Compiler, which allocates the registers. Used by MirGen.cpp.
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
bool LowerFunction(asmjit::x86::Compiler& cc, TFuncIr& ir, asmjit::FuncNode* node, const TFuncNodes& nodes,
                   bool optimized);

}  // namespace mir
