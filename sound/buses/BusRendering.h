// What every render shares: the per-thread render blocks, linear
// resampling, and the containers' pan law and gain ramp.
#pragma once

namespace soundengine {

// Allocates the calling thread's render blocks (a rendering thread calls it
// once before its first render; a render on a thread without them allocates
// them then).
void InitBusRendering();
// The calling thread's 2048-float block into which a stream player renders.
float* UploadBlock();

// out[k] = s[0] + (s[1] - s[0]) x p / 4096 from the 12-bit fraction pos,
// advancing by step; needs one source sample beyond the last whole one.
void ResampleLinear(const float* source, int pos, int step, float* out, int count);

// out[i] += block[i] x gain x (left for even i, right for odd i), with
// left = clamp(1 - pan, 0, 1) and right = clamp(1 + pan, 0, 1).
void AddWithPan(float* out, const float* block, int from, int to, float pan, float gain);
// The same with the gain moving from previousGain to gain by 1/128 of the
// difference per float over the first 128 floats.
void AddWithPanAndRamp(float* out, const float* block, int count, float pan, float previousGain, float gain);

}  // namespace soundengine
