// The context and device entry points: one SDL audio device at 48000 Hz,
// 32-bit float stereo, 256 frames, opened with no format change allowed (SDL
// converts for the hardware), so the mixer's 2048-byte blocks always fit.
// Also the state and listener entry points, which touch no table.
#include "sound/al/Device.h"

#include <SDL.h>

#include <cassert>

#include "sound/al/ALState.h"
#include "sound/al/Mixer.h"
#include "sound/al/platform/AlsaMessages.h"

struct ALCdevice {
  int unused;
};
struct ALCcontext {
  int unused;
};

namespace {

ALCdevice g_device;
ALCcontext g_context;
ALCcontext* g_currentContext = nullptr;
bool g_contextCreated = false;

// Touched only by the thread that opens and closes the device.
TAudioOutput g_output = TAudioOutput::kSdlDevice;
SDL_AudioDeviceID g_audioDeviceId = 0;
SDL_AudioSpec g_obtained{};
bool g_audioInitialisedHere = false;
WString g_openFailure;

WString SdlError() {
  WString error;
  Utf8ToWString(error, SDL_GetError());
  return error;
}

void QuitAudioIfOurs() {
  if (g_audioInitialisedHere) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_audioInitialisedHere = false;
  }
}

}  // namespace

void SetAudioOutput(TAudioOutput output) { g_output = output; }

WString AudioOpenFailure() { return g_openFailure; }

bool GetAudioDeviceFormat(TAudioDeviceFormat& format) {
  if (g_audioDeviceId == 0) return false;
  format = {g_obtained.freq, g_obtained.format, g_obtained.channels, g_obtained.samples};
  return true;
}

ALCdevice* alcOpenDevice(const ALCchar*) { return g_output == TAudioOutput::kUnavailable ? nullptr : &g_device; }

ALCboolean alcCloseDevice(ALCdevice*) { return ALC_TRUE; }

ALCcontext* alcCreateContext(ALCdevice*, const ALCint*) {
  if (g_contextCreated) return &g_context;
  g_openFailure.clear();
  if (g_output == TAudioOutput::kNoDevice) {
    g_contextCreated = true;
    return &g_context;
  }
  // SDL's audio drivers are tried here, once per open: what the sound
  // libraries below them say on the way goes to the log, not the terminal.
  RouteAlsaMessagesToLog();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      g_openFailure = u"no audio driver of SDL started (" + SdlError() + u")";
      return nullptr;
    }
    g_audioInitialisedHere = true;
  }

  SDL_AudioSpec wanted;
  SDL_zero(wanted);
  wanted.freq = kMixerSampleRate;
  wanted.format = AUDIO_F32LSB;
  wanted.channels = kMixerChannels;
  wanted.samples = kMixerBlockFrames;
  wanted.callback = MixerAudioCallback;
  wanted.userdata = nullptr;
  // No change allowed: a device granted in 16-bit would hold half of what the
  // mixer writes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &g_obtained, 0);
  if (id == 0) {
    // Without a device nothing would drain the rings and no sound would end:
    // the caller learns it has no audio.
    const char* driver = SDL_GetCurrentAudioDriver();
    g_openFailure = u"SDL's " + MakeWideString(driver != nullptr ? driver : "audio") +
                    u" driver opened no device (" + SdlError() + u")";
    QuitAudioIfOurs();
    return nullptr;
  }
  if (g_obtained.format != AUDIO_F32LSB || g_obtained.channels != kMixerChannels ||
      g_obtained.samples != kMixerBlockFrames || g_obtained.freq != kMixerSampleRate) {
    g_openFailure = u"the audio device gives no 32-bit float stereo at 48000 Hz in blocks of 256 frames";
    SDL_CloseAudioDevice(id);
    QuitAudioIfOurs();
    return nullptr;
  }
  g_audioDeviceId = id;
  g_contextCreated = true;
  SDL_PauseAudioDevice(id, 0);
  return &g_context;
}

void alcDestroyContext(ALCcontext*) {
  // Closing waits for a running block, which waits for the AL mutex.
  assert(!TAlLock::HeldByThisThread());
  if (g_audioDeviceId != 0) {
    SDL_CloseAudioDevice(g_audioDeviceId);
    g_audioDeviceId = 0;
    QuitAudioIfOurs();
  }
  if (g_currentContext == &g_context) g_currentContext = nullptr;
  g_contextCreated = false;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context) {
  g_currentContext = context;
  return ALC_TRUE;
}

ALCcontext* alcGetCurrentContext(void) { return g_currentContext; }

ALCdevice* alcGetContextsDevice(ALCcontext* context) { return context != nullptr ? &g_device : nullptr; }

ALCenum alcGetError(ALCdevice*) { return ALC_NO_ERROR; }

const ALCchar* alcGetString(ALCdevice*, ALCenum) { return ""; }

ALCboolean alcIsExtensionPresent(ALCdevice*, const ALCchar*) { return ALC_FALSE; }

ALenum alGetError(void) { return AL_NO_ERROR; }

ALenum alGetEnumValue(const ALchar*) { return 0; }

void alListenerf(ALenum param, ALfloat value) {
  if (param == AL_GAIN) g_masterGain.store(value, std::memory_order_relaxed);
}

void alListener3f(ALenum, ALfloat, ALfloat, ALfloat) {}

void alListenerfv(ALenum, const ALfloat*) {}

void alDistanceModel(ALenum) {}
