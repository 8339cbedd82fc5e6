// The shared part of every sound manager: the background-music rule, the
// five volumes, the signal messages and the published manager.

#include "sound/manager/TSoundInterface.h"

#include "base/Seams.h"

namespace {

TSoundInterface* g_soundInterface = nullptr;

// The cast wraps a negative value to a huge one (-1 becomes 4294967295), so the single comparison
// rejects both ends of the range.
bool InVolumeRange(int32_t value) { return static_cast<uint32_t>(value) <= 100; }

}  // namespace

// The result is a view into the caller's string, not a copy: it must not outlive that string or a
// change to it. A name without "#" comes back whole.
std::u16string_view CutSoundFileName(const WString& file) {
  const size_t at = file.find(u'#');
  return std::u16string_view(file).substr(0, at == WString::npos ? file.size() : at);
}

namespace {
const bool g_soundInterfaceSeam = RegisterSeam("SetSoundInterface", [] { return PointerSeamState(g_soundInterface); });
}  // namespace

// Only the pointer is swapped; neither manager is deleted here, so ownership stays with whoever
// created them.
TSoundInterface* SetSoundInterface(TSoundInterface* manager) {
  TSoundInterface* previous = g_soundInterface;
  g_soundInterface = manager;
  return previous;
}

TSoundInterface* GetSoundInterface() { return g_soundInterface; }

int32_t TSoundInterface::PlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balance,
                                   bool loop, int32_t kind, int32_t fadeMs, int32_t startOffsetMs) {
  if (m_disabled) return -1;
  // Effects, speech, walk and movie sounds ignore fadeMs: they pass a fade-in of 0.
  if (kind != kSoundKindMusic) {
    TSoundPlayFlags flags = loop ? TSoundPlayFlags::Loop : TSoundPlayFlags::None;
    if (kind == kSoundKindWalk) flags = flags | TSoundPlayFlags::KeepLoaded;
    return LoadAndPlaySound(file, owner, volumeDb, balance, flags, 0, kind, startOffsetMs);
  }
  // The music that plays goes on, whatever the other arguments ask.
  if (CutSoundFileName(file) == CutSoundFileName(m_musicName)) return -1;
  // This runs before m_musicId is overwritten, while the old id is still known. In TSoundFFMPEG,
  // -100 dB gives a fade target of 0.00001, below its 0.0001 limit, so Update deletes the old item
  // when the fade ends.
  if (m_musicId != -1) FadeSound(m_musicId, fadeMs, -100, false);
  m_musicName = file;
  // Music always loops, whatever the caller asked.
  m_musicId =
      LoadAndPlaySound(m_musicName, owner, volumeDb, balance, TSoundPlayFlags::Loop, fadeMs, kSoundKindMusic, startOffsetMs);
  return m_musicId;
}

void TSoundInterface::SetVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) {
  if (InVolumeRange(music)) m_musicVolume = music;
  if (InVolumeRange(sound)) m_soundVolume = sound;
  if (InVolumeRange(speech)) m_speechVolume = speech;
  if (InVolumeRange(movie)) m_movieVolume = movie;
  if (InVolumeRange(global)) m_globalVolume = global;
  // The members are stored first because TSoundFFMPEG's ApplyVolumes uses only the global
  // argument; its Update reads the other four from the members at the next frame.
  ApplyVolumes(music, sound, speech, movie, global);
}

void TSoundInterface::StopBackgroundMusic(bool fade) {
  if (m_musicName.empty()) return;
  if (fade) {
    FadeSound(GetSoundIdByFile(m_musicName), 1000, -100, false);
  } else {
    StopSoundByFile(m_musicName);
  }
  // Cleared last, since both branches look the sound up by this name. Once it is empty, PlaySound
  // accepts the same file as new music again.
  m_musicName.clear();
}

void TSoundInterface::HandleSignal(const TSignalMessage& message, TSignalMessage& reply) {
  // Commands without an answer, such as muting or stopping a file, leave this 0 just as unknown
  // codes do.
  reply.code = 0;
  switch (message.code) {
    case kSignalIsFilePlaying:
      reply.code = kSignalIsFilePlaying;
      reply.value1 = IsSoundPlayingByFile(message.file) ? 1 : 0;
      break;
    case kSignalIsMuted:
      reply.code = kSignalIsMuted;
      reply.value1 = m_muted ? 1 : 0;
      break;
    case kSignalSetMuted:
      SetMuted(message.value1 != 0);
      break;
    case kSignalIsDisabled:
      reply.code = kSignalIsDisabled;
      reply.value1 = m_disabled ? 1 : 0;
      break;
    case kSignalMusicVolume:
      reply.code = kSignalMusicVolume;
      reply.value1 = m_musicVolume;
      break;
    case kSignalSpeechVolume:
      reply.code = kSignalSpeechVolume;
      reply.value1 = m_speechVolume;
      break;
    case kSignalMovieVolume:
      reply.code = kSignalMovieVolume;
      reply.value1 = m_movieVolume;
      break;
    case kSignalGlobalVolume:
      reply.code = kSignalGlobalVolume;
      reply.value1 = m_globalVolume;
      break;
    case kSignalPlay: {
      const TCorObjRef owner(message.object);
      // The values are volume in dB, balance, loop and kind. With a fade of 0, replaced music ends
      // at the next Update instead of crossfading.
      const int32_t id = PlaySound(message.file, owner, message.value1, message.value2, message.value3 != 0,
                                   message.value4, 0, 0);
      // The answer carries the file-playing code, not kSignalPlay, and value1 is a sound id here
      // rather than 0 or 1.
      reply.code = kSignalIsFilePlaying;
      reply.value1 = id;
      break;
    }
    case kSignalStopFile:
      StopSoundByFile(message.file);
      break;
    case kSignalFrameStep:
      Update();
      reply.code = kSignalAudioAvailable;
      reply.value1 = IsAudioAvailable() ? 1 : 0;
      break;
    case kSignalAudioAvailable:
      reply.code = kSignalAudioAvailable;
      reply.value1 = IsAudioAvailable() ? 1 : 0;
      break;
    default:
      break;
  }
}
