// Small numeric natives: a range as an int array, in order (ToArray) or
// shuffled from the engine's random generator (Shuffled); Tween.Eval, the
// eased value between two numbers; Graphics.Noise, simplex noise in one and
// two dimensions. A range here is {start, inclusive end, stride, form}; an
// open start or end (INT_MIN), an end below the start or a stride of 0 or
// less give an empty array. Counts are taken in 64 bits; an array that
// cannot be had ends the call with ScriptFail "out of memory".
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

// The number of values of the range (0 for the empty cases above).
int64_t RangeValueCount(const NrRange& range);

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
ScriptArg<kTypeIntArray> RangeToArray(ScriptArg<kTypeRange> range);
ScriptArg<kTypeIntArray> RangeShuffled(ScriptArg<kTypeRange> range);
// min + (max - min) x curve(t clamped to 0..1); an ease outside 0..32 is
// LinearInOut.
float TweenEval(float min, float max, float t, ScriptScalar<kTypeEase> ease);
float GraphicsNoise1(float x);
float GraphicsNoise2(float x, float y);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
