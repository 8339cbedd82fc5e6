// The process's one AsmJit runtime: the executable memory that the MIR
// layer's generated modules and call thunks live in, shared with the other
// code that the Nemra runtime writes at run time (the interface stubs of the
// engine-object wrappers).
#pragma once

#include <asmjit/core.h>

// Created on first use; lives until the process ends.
asmjit::JitRuntime& SharedJitRuntime();
