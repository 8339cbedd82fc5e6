// The machine-code generator of our MIR layer (MIR's mir-gen.h, version 0.1),
// plus the code range of a generated function. The first MIR_gen of a
// function compiles its whole module at once into one block of code in the
// shared JIT runtime (nemra/mir/JitRuntime.h); the module's other functions
// are then ready, and calls inside a module go by label.
//
// Optimisation level 2 (the default): no-return calls placed out of line with
// nothing saved around them, sign extensions dropped where only 32 bits of a
// value are used, loops tested at their bottom, loop-invariant loads, null
// and range checks hoisted, and array indices strength-reduced. It assumes,
// as the code generator's code does, that memory written with one type is
// read back with that type. Levels 0 and 1 lower each instruction directly.
// With NEMRA_MIR_DUMP set in the environment, each module's assembly is
// written to standard error as it is made (a developer aid).
#pragma once

#include "nemra/mir/mir.h"

// One generator instance per context (gens_num and gen_num are accepted for
// MIR's signatures; every gen_num is the one instance).
void MIR_gen_init(MIR_context_t ctx, int gens_num);
void MIR_gen_set_optimize_level(MIR_context_t ctx, int gen_num, unsigned int level);
// The function's machine code, or null when its module could not be
// generated (the error is logged).
void *MIR_gen(MIR_context_t ctx, int gen_num, MIR_item_t func_item);
void MIR_gen_finish(MIR_context_t ctx);

// The start and size in bytes of a generated function's code (everything
// between its entry and the next function's), for line tables and stack
// traces; null and 0 when it has none.
void MIR_gen_code_range(MIR_context_t ctx, MIR_item_t func_item, void **start, size_t *size);
