// The machine-code generator of our MIR layer (MIR's mir-gen.h, version 0.1),
// plus the code range of a generated function. The first MIR_gen of a
// function compiles its whole module at once into one block of code in the
// shared JIT runtime (nemra/mir/JitRuntime.h); the module's other functions
// are then ready, and calls inside a module go by label.
//
// Optimisation level 2 (the default): small leaf functions, and
// self-recursive ones two levels deep, inlined into their callers in the
// module; no-return calls placed out of line with nothing saved around them,
// sign extensions dropped where only 32 bits of a value are used (those of
// loads too), loops tested at their bottom, loop-invariant loads, null and
// range checks hoisted, array indices strength-reduced, loops whose range
// proves their range checks run without them, the additions that compute an
// address for one load or store made part of its memory operand; registers
// allocated by linear scan over live intervals, with values that live across
// calls in callee-saved registers, and a frame only where the function needs
// one. It assumes, as the code generator's code does, that memory written
// with one type is read back with that type.
// Levels 0 and 1 lower each instruction directly through AsmJit's own
// register allocation. Developer aids, from the environment: NEMRA_MIR_DUMP
// writes each module's assembly to standard error as it is made,
// NEMRA_MIR_IR each function as the level-2 passes leave it, NEMRA_MIR_SKIP
// names level-2 passes to leave out ("inline", "version", "addresses", ...),
// and NEMRA_PERF_MAP writes perf's map of the functions and each module's
// bytes to /tmp.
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
