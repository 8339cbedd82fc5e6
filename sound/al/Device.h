// Where the mix goes: the SDL audio device that alcCreateContext opens, or no
// device at all, in which case the caller renders blocks itself by calling
// MixerAudioCallback (sound/al/Mixer.h) - deterministic, for tests and tools.
// A machine without any audio device can be played as well: alcOpenDevice
// then finds none.
#pragma once

#include <cstdint>

#include "base/WString.h"

enum class TAudioOutput { kSdlDevice, kNoDevice, kUnavailable };

// Takes effect at the next alcOpenDevice (kUnavailable) or alcCreateContext;
// kSdlDevice until changed.
void SetAudioOutput(TAudioOutput output);

struct TAudioDeviceFormat {
  int frequency;
  uint16_t format;  // SDL_AudioFormat
  int channels;
  int samples;      // frames per callback
};

// Why the last alcCreateContext gave no context, in words for the log ("no
// audio driver of SDL started (...)", "SDL's alsa driver opened no device
// (...)"); empty after one that gave a context. The layer logs nothing
// itself: its caller says once that the game plays without sound.
WString AudioOpenFailure();

// The format SDL granted the open device; false when no device is open.
bool GetAudioDeviceFormat(TAudioDeviceFormat& format);
