// The last stage of the engine's sound: the SDL audio callback that mixes the
// rings of all sources, with gain ramps, pan and four effect sends, and the
// effect slots into blocks of 256 stereo float frames at 48000 Hz.
#pragma once

#include <cstdint>

constexpr int kMixerChannels = 2;
constexpr int kMixerBlockBytes = 256 * kMixerChannels * 4;

// Renders as many whole 2048-byte blocks as `length` holds (the device is
// opened for exactly one) and zeroes any rest. The user data is not used.
void MixerAudioCallback(void* userData, uint8_t* output, int length);

// How many frames the callback has rendered since the process started: the
// position in the device's output of what is mixed next. End-to-end runs
// mark their frames with it to find sounds in a recording of the output.
uint64_t MixedFrameCount();
