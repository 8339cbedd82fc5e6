// The device holder: a function-local static made on first use, guarded by
// its own mutex (taken under the sound manager's lock at most, never with a
// player list or leaf lock held), which opens the OpenAL device and context
// once and closes them when asked or at exit.
#include "sound/manager/AudioDevice.h"

#include <atomic>

#include "base/Log.h"
#include "base/Mutex.h"
#include "sound/al/AL.h"
#include "sound/al/Device.h"

namespace {

// Read by IsAudioDeviceOpen without the holder's lock.
std::atomic<ALCcontext*> g_context{nullptr};
std::atomic<bool> g_holderMade{false};

class TAudioDeviceHolder {
 public:
  TAudioDeviceHolder() {
    TMutexLocker lock(m_mutex);
    Open();
    g_holderMade = true;
  }
  // For a program that ends without CloseOpenAL.
  ~TAudioDeviceHolder() {
    TMutexLocker lock(m_mutex);
    Close();
  }

  // InitOpenAL: one attempt, which tries SDL's audio drivers; the holder
  // stays empty when it fails, and the game plays without sound. Trying
  // again would only ask the same drivers the same question (and have the
  // sound libraries below them say the same again).
  void Open() {
    m_tried = true;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
      LOG_WARN(u"Playing without sound: there is no audio device");
      return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
      LOG_WARN(u"Playing without sound: %s", AudioOpenFailure());
      alcCloseDevice(device);
      return;
    }
    if (alcMakeContextCurrent(context) == ALC_FALSE) {
      alcDestroyContext(context);
      LOG_WARN(u"Playing without sound: the audio context could not be made current");
      alcCloseDevice(device);
      return;
    }
    alListenerf(AL_GAIN, 1.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    m_device = device;
    g_context = context;
  }

  void Close() {
    m_tried = false;
    ALCcontext* context = g_context.exchange(nullptr);
    if (context == nullptr && m_device == nullptr) return;
    alcMakeContextCurrent(nullptr);
    if (context != nullptr) alcDestroyContext(context);
    if (m_device != nullptr) alcCloseDevice(m_device);
    m_device = nullptr;
  }

  TMutex m_mutex;
  bool m_tried = false;  // an open ran since the last close (it may have failed)

 private:
  ALCdevice* m_device = nullptr;
};

TAudioDeviceHolder& Holder() {
  static TAudioDeviceHolder holder;
  return holder;
}

const char* ErrorName(int error) {
  switch (error) {
    case AL_INVALID_NAME: return "AL_INVALID_NAME";
    case AL_INVALID_ENUM: return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE: return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY";
    default: return "";
  }
}

const char* ErrorDescription(int error) {
  switch (error) {
    case AL_INVALID_NAME: return "an unacceptable name has been passed";
    case AL_INVALID_ENUM: return "an unacceptable value has been passed for an enumerated argument";
    case AL_INVALID_VALUE: return "a numeric argument is out of range";
    case AL_INVALID_OPERATION: return "the requested operation is not allowed in the current state";
    case AL_OUT_OF_MEMORY: return "there is not enough memory left to execute the command";
    default: return "";
  }
}

}  // namespace

void EnsureOpenAL() {
  TAudioDeviceHolder& holder = Holder();
  TMutexLocker lock(holder.m_mutex);
  if (!holder.m_tried) holder.Open();
}

bool IsAudioDeviceOpen() { return g_context.load() != nullptr; }

void CloseOpenAL() {
  // A holder never made has nothing open, and closing must not make it.
  if (!g_holderMade) return;
  TAudioDeviceHolder& holder = Holder();
  TMutexLocker lock(holder.m_mutex);
  holder.Close();
}

void CheckAlError(const char* location, int line) { ReportAlError(alGetError(), location, line); }

void ReportAlError(int error, const char* location, int line) {
  if (error == AL_NO_ERROR) return;
  LOG_ERR(u"An internal OpenAL call failed in %s (%d) %s , %s", MakeWideString(location), line,
          MakeWideString(ErrorName(error)), MakeWideString(ErrorDescription(error)));
}
