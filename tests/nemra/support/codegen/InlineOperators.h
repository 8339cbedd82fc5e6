// The operators of the built-in number types with their inline operation
// codes, as the engine-API registration binds them: a MIR instruction code
// below 1000 or one of the special forms 1001-1012 in the native slot, which
// the code generator emits inline instead of calling.
#pragma once

#include "nemra/support/TestEngineApi.h"

// Adds Add ... Neg, the comparisons, the compound assignments, Inc and Dec,
// the conversions (Init, Init2) of int, long, float and double, And, Or, Not,
// Xor, Eq and Neq of bool, Eq and Neq of enums and chars, to the kinds'
// classes of the fixture, in place of its entries of those names; object's
// Eq and Neq, string's Assign, Eq and Neq, Array's Assign and int's ToString
// get working bodies.
void AddInlineOperators(TTestEngineApi& api);
