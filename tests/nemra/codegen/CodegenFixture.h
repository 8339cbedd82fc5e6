// Test helpers of the code-generation context: a fixture that starts every
// test from a fresh MIR state ("M0", no prototypes), small functions made
// through the context, and views of what it emitted (instructions, register
// names) and of the code a flush produced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nemra/ast/Nodes.h"
#include "nemra/codegen/CodeGenContext.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/mir/mir.h"

class TCodegenTest : public testing::Test {
 protected:
  void SetUp() override { ReleaseMirState(); }
  void TearDown() override { ReleaseMirState(); }

  static const char* OpenModuleName() {
    MIR_module_t module = MirState().currentModule;
    return module ? module->name : "";
  }
};

// A function of no arguments returning the I64 value.
inline MIR_item_t EmitConstant(TMirModuleContext& batch, const char* name, int64_t value) {
  CodeGenContext context;
  MIR_item_t item = context.OpenFunction(batch, name, MIR_T_I64, {});
  context.Append(MIR_new_ret_insn(context.ctx, 1, MIR_new_int_op(context.ctx, value)));
  MIR_finish_func(context.ctx);
  return item;
}

// The same, queued in the batch as the body of `function`.
inline void QueueConstant(TMirModuleContext& batch, FunctionDef& function, const char* name, int64_t value) {
  function.mirItem = EmitConstant(batch, name, value);
  batch.emittedFunctions.push_back(&function);
}

inline std::vector<MIR_insn_t> InstructionsOf(MIR_item_t item) {
  std::vector<MIR_insn_t> insns;
  for (MIR_insn_t insn = item->u.func->insns.head; insn; insn = insn->insn_link.next) insns.push_back(insn);
  return insns;
}

// The name MIR holds for a register (1, 2, ... by creation).
inline std::string RegisterName(MIR_item_t item, int32_t reg) {
  return VARR_GET(MIR_var_t, item->u.func->vars, static_cast<size_t>(reg - 1)).name;
}

template <class F>
F CodeAs(void* address) {
  return reinterpret_cast<F>(address);
}
