// The sound manager's main-thread side: construction, loading a file into a
// sound item, item properties, fades, the frame step, the five volumes, the
// game's mixer trees and the choice of each sound's mixer.
//
// [SECTION] Construction
// [SECTION] Loading
// [SECTION] Properties and muting
// [SECTION] Fades and the frame step
// [SECTION] Volumes
// [SECTION] Mixers
#include "base/NumberCast.h"
#include "sound/manager/TSoundFFMPEG.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/Log.h"
#include "base/Paths.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "files/MemoryFile.h"
#include "sound/al/AL.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/SoundFileCache.h"
#include "sound/buses/TAudioStreamPlayer.h"
#include "sound/manager/AudioDevice.h"
#include "sound/manager/TFFMPEGSoundItem.h"
#include "sound/sources/AudioDataSource.h"

using soundengine::AudioMixer;
using soundengine::TAudioStreamPlayer;

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Every new sound item takes the next id (main thread only).
int32_t g_nextSoundId = 0;

// A fade that ends at this factor or below has faded the sound away.
constexpr float kSilentFadeFactor = 0.0001f;

TFFMPEGSoundItem& AsItem(TSoundItem& item) { return static_cast<TFFMPEGSoundItem&>(item); }

// The game field that names the default bus of a kind; 0 for none.
int DefaultBusField(int32_t kind) {
  switch (kind) {
    case kSoundKindMusic: return F::GameDefaultMusicBus;
    case kSoundKindEffect: return F::GameDefaultSoundBus;
    case kSoundKindSpeech: return F::GameDefaultSpeechBus;
    case kSoundKindWalk: return F::GameWalksoundBus;
    case kSoundKindMovie: return F::GameDefaultMovieBus;
    default: return 0;
  }
}

AudioMixer* FindInTree(AudioMixer* node, int objectId) {
  if (node->m_objectId == objectId) return node;
  for (AudioMixer* child : node->m_children) {
    if (AudioMixer* found = FindInTree(child, objectId)) return found;
  }
  return nullptr;
}

// The volume of a volume mixer: 10 x ln(volume / 100) dB (0: silence).
float VolumeMixerDb(int32_t volume) { return 10.0f * std::log(static_cast<float>(volume) / 100.0f); }

}  // namespace

// [SECTION] Construction

TSoundFFMPEG::TSoundFFMPEG(TAudioThreadMode mode) {
  m_threadParameter = std::make_unique<TThreadParameter>();
  m_threadParameter->manager = this;
  m_threadParameter->managerMutex = &m_managerMutex;
  if (mode == TAudioThreadMode::Started) {
    m_audioThread = SDL_CreateThread(&TSoundFFMPEG::AudioThreadMain, "Cor Audio Thread", m_threadParameter.get());
    if (m_audioThread != nullptr) return;
    WString error;
    Utf8ToWString(error, SDL_GetError());
    LOG_ERR(u"Failed to start the audio thread: %s", error);
  }
  EnsureOpenAL();
  DeviceOpened();
}

void TSoundFFMPEG::DeviceOpened() {
  TMutexLocker lock(m_managerMutex);
  m_deviceOpened = true;
  if (!IsAudioDeviceOpen()) return;
  alListenerf(AL_GAIN, m_listenerLevel * 0.01f);
  CheckAlError(__func__, __LINE__);
}

TSoundFFMPEG::~TSoundFFMPEG() {
  if (GetSoundInterface() == this) SetSoundInterface(nullptr);
  m_threadParameter->running = false;
  if (m_audioThread != nullptr) {
    // The thread deletes the active bus players on its way out.
    SDL_WaitThread(m_audioThread, nullptr);
    m_audioThread = nullptr;
  } else {
    DeleteBusPlayers(soundengine::ActiveBusPlayers());
  }
  // Finished players would wait for an UpdateAudioBusses that never comes;
  // they go before the mixers their routing points into.
  DeleteBusPlayers(soundengine::FinishedBusPlayers());
  StopAllSounds();
  m_mixers.clear();
}

bool TSoundFFMPEG::IsAudioAvailable() {
  EnsureOpenAL();
  return IsAudioDeviceOpen();
}

// [SECTION] Loading

int32_t TSoundFFMPEG::LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb,
                                       int32_t balance, TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind,
                                       int32_t startOffsetMs) {
  const bool loop = HasFlag(flags, TSoundPlayFlags::Loop);
  const bool keepLoaded = HasFlag(flags, TSoundPlayFlags::KeepLoaded);
  const WString name(CutSoundFileName(file));
  AudioMixer* output = ChooseOutputMixer(owner, kind);

  auto prepare = [&](TFFMPEGSoundItem& item) {
    // A kept sound played again starts afresh: no pause mark of the game and
    // no fade factor left from before its stop.
    item.m_pausedByGame = false;
    item.m_fadeFactor = 1.0f;
    item.m_paused = false;
    item.m_stopped = false;
    item.m_retired = false;
    item.m_fading = false;
    item.m_keepLoaded = keepLoaded;
    item.m_fileName = name;
    item.m_volumeDb = static_cast<float>(volumeDb);
    item.m_volumePercent = static_cast<float>(std::pow(10.0, volumeDb / 20.0) * 100.0);
    item.m_balance = static_cast<float>(balance) / 100.0f;
    item.m_kind = kind;
    item.m_owner = owner;
    item.m_output = output;
  };
  // Steps 6 to 9: start (or continue) the player with its properties and
  // its fade-in, and feed it once.
  auto start = [&](TFFMPEGSoundItem& item, bool reused) {
    TAudioStreamPlayer& player = *item.m_player;
    if (startOffsetMs == 0) player.Play();
    // A volume near the int range's ends does not survive the float: 2^31 - 1
    // comes back as 2^31, which saturates.
    SetSoundProperties(&item, SaturatingFloatToInt(item.m_volumeDb), balance, loop, startOffsetMs);
    if (fadeInMs >= 1) {
      item.m_fading = true;
      item.m_fadeNormalize = false;
      item.m_fadeDurationMs = fadeInMs;
      item.m_fadeElapsedMs = 0;
      item.m_fadeStart = 0.0f;
      item.m_fadeTarget = 1.0f;
      player.SetVolume(0.0f);
      player.Resume();
    } else {
      ApplyOutput(item);
      // A kept sound continues where it stopped; it is not rewound.
      if (reused) item.Play();
    }
    player.Update();
  };

  if (keepLoaded) {
    // The kept item is in the list the audio thread walks: all under the lock.
    TMutexLocker lock(m_managerMutex);
    if (TSoundItem* kept = FindKept(name)) {
      TFFMPEGSoundItem& item = AsItem(*kept);
      prepare(item);
      if (item.m_player && item.m_player->OutputMixer() != output) item.m_player->SetOutputMixer(output);
      if (item.m_player) start(item, true);
      return item.m_soundId;
    }
  }

  // A new item is not listed yet, so the loading runs without the lock and
  // the audio thread keeps feeding the other sounds.
  auto item = std::make_unique<TFFMPEGSoundItem>();
  prepare(*item);
  const std::string path = WStringToUtf8(file);
  TMemoryFile* data = soundengine::SoundFileCache::Acquire(path);
  soundengine::TSourceReport report;
  soundengine::AudioDataSource* source =
      data != nullptr ? soundengine::CreateAudioDataSource(data->GetBuffer(), data->GetSize(), &report) : nullptr;
  if (source == nullptr) {
    // A file that is there but refused is named once: a game may play it at
    // every step.
    if (data == nullptr || IsFirstLogOf("sound decode " + path)) {
      const WString why = report.problem.empty() ? WString() : u" (" + report.problem + u")";
      LOG_ERR(u"Failed to open soundfile '%s'. Audio format is probably not supported or file is corrupt.%s",
              ShownPath(item->m_fileName), why);
    }
    soundengine::SoundFileCache::Release(data);
    return -1;
  }
  soundengine::WarnSourceRemark(item->m_fileName, report);
  item->m_soundId = g_nextSoundId++;
  auto bus = std::make_unique<soundengine::AudioSourceBus>();
  bus->Adopt(path, data, source);
  bus->m_looping = loop;
  bus->m_loops = 0;
  bus->m_monoOutput = true;
  item->m_player = std::make_unique<TAudioStreamPlayer>(bus.release());
  item->m_player->m_mono = true;
  item->m_player->SetOutputMixer(output);
  start(*item, false);

  TMutexLocker lock(m_managerMutex);
  const int32_t id = item->m_soundId;
  m_items.push_back(std::move(item));
  return id;
}

// [SECTION] Properties and muting

bool TSoundFFMPEG::SetSoundProperties(TSoundItem* base, int32_t volumeDb, int32_t balance, bool loop,
                                      int32_t seekMs) {
  if (base == nullptr) return false;
  TFFMPEGSoundItem& item = AsItem(*base);
  volumeDb = std::clamp(volumeDb, -100, 0);
  balance = std::clamp(balance, -100, 100);
  item.m_volumeDb = static_cast<float>(volumeDb);
  item.m_volumePercent = static_cast<float>(std::pow(10.0, volumeDb / 20.0) * 100.0);
  item.m_balance = static_cast<float>(balance) / 100.0f;
  if (TAudioStreamPlayer* player = item.m_player.get()) {
    ApplyOutput(item);
    player->SetPan(item.m_balance);
    if (loop != player->IsLooping()) player->SetLooping(loop);
    if (seekMs != 0) player->Seek(seekMs);
  }
  return true;
}

void TSoundFFMPEG::SetMuted(bool muted) {
  TSoundBase::SetMuted(muted);
  soundengine::TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker lock(active.mutex);
  for (TAudioStreamPlayer* player : active.players) player->SetVolume(muted ? 0.0f : 1.0f);
}

// [SECTION] Fades and the frame step

void TSoundFFMPEG::FadeSound(int32_t id, int32_t durationMs, int32_t targetDb, bool normalize) {
  TMutexLocker lock(m_managerMutex);
  for (const auto& entry : m_items) {
    if (entry->m_soundId != id) continue;
    TFFMPEGSoundItem& item = AsItem(*entry);
    item.m_fading = true;
    item.m_fadeElapsedMs = 0;
    item.m_fadeDurationMs = durationMs;
    item.m_fadeNormalize = false;
    // Within the levels an item can hold: far below -100 dB the level would
    // be 0 and the factors of a normalised fade would divide by it.
    const int32_t db = std::clamp(targetDb, -100, 0);
    const float target = static_cast<float>(std::pow(10.0, db / 20.0) * 100.0);
    const float current = static_cast<float>(item.GetVolume());
    if (normalize) {
      item.m_fadeNormalize = true;
      if (target > current) {
        item.m_volumePercent = target;
        item.m_fadeStart = current / target;
        item.m_fadeTarget = 1.0f;
      } else {
        item.m_volumePercent = current;
        item.m_fadeStart = 1.0f;
        item.m_fadeTarget = target / current;
      }
    } else {
      item.m_fadeStart = current / 100.0f;
      item.m_fadeTarget = target / 100.0f;
    }
  }
}

void TSoundFFMPEG::FadeAllSounds(int32_t durationMs, int32_t targetPercent) {
  TMutexLocker lock(m_managerMutex);
  for (const auto& item : m_items) {
    if (item->m_fading || item->m_kind == kSoundKindMusic) continue;
    item->m_fading = true;
    item->m_fadeNormalize = false;
    item->m_fadeElapsedMs = 0;
    item->m_fadeDurationMs = durationMs;
    item->m_fadeStart = static_cast<float>(item->GetVolume()) / 100.0f;
    item->m_fadeTarget = static_cast<float>(targetPercent) / 100.0f;
  }
}

void TSoundFFMPEG::Update() {
  TMutexLocker lock(m_managerMutex);
  // Ended items go one frame after they were marked. The list names them by
  // id: an item deleted meanwhile (StopAllSounds) is simply not found, and
  // the new item that may sit at its address is never taken for it.
  for (int32_t id : m_retireList) {
    for (const auto& item : m_items) {
      if (item->m_soundId == id && item->m_retired) {
        RemoveItem(item.get());
        break;
      }
    }
  }
  m_retireList.clear();
  for (const auto& entry : m_items) {
    TFFMPEGSoundItem& item = AsItem(*entry);
    if (!item.m_player || item.m_keepLoaded || item.m_retired || !item.m_player->IsFinished()) continue;
    item.m_retired = true;
    m_retireList.push_back(item.m_soundId);
  }

  if (m_game != nullptr) {
    if (m_musicMixer) m_musicMixer->m_volume = VolumeMixerDb(m_musicVolume);
    if (m_soundMixer) m_soundMixer->m_volume = VolumeMixerDb(m_soundVolume);
    if (m_speechMixer) m_speechMixer->m_volume = VolumeMixerDb(m_speechVolume);
    if (m_movieMixer) m_movieMixer->m_volume = VolumeMixerDb(m_movieVolume);
    for (const auto& root : m_mixers) {
      root->UpdateValues();
      root->UpdateParameters();
    }
    soundengine::ReleaseIdleEffectSlots();
  }

  const int32_t dt = m_frameClock.ElapsedMs();
  m_frameClock.Restart();

  // The mixer's effective pitch and filters reach an item's bus through the
  // player's output mixer (the root resolves them every block); copying them
  // into the bus's own values as well would count the pitch twice.
  for (size_t i = 0; i < m_items.size();) {
    TFFMPEGSoundItem& item = AsItem(*m_items[i]);
    if (!item.m_player) {
      ++i;
      continue;
    }
    if (!item.m_fading) {
      ApplyOutput(item);
      ++i;
      continue;
    }
    item.m_fadeElapsedMs += dt;
    if (item.m_fadeElapsedMs < item.m_fadeDurationMs) {
      item.SetFadeFactor(item.m_fadeStart + (item.m_fadeTarget - item.m_fadeStart) *
                                                static_cast<float>(item.m_fadeElapsedMs) /
                                                static_cast<float>(item.m_fadeDurationMs));
      if (m_muted) item.MuteOutput();
      ++i;
      continue;
    }
    item.SetFadeFactor(item.m_fadeTarget);
    if (item.m_fadeNormalize) {
      item.m_volumePercent = item.m_fadeTarget * item.m_volumePercent;
      item.m_fadeFactor = 1.0f;
    }
    item.m_fading = false;
    if (m_muted) item.MuteOutput();
    if (item.m_fadeTarget <= kSilentFadeFactor) {
      RemoveItem(&item);
      continue;
    }
    ++i;
  }
}

// [SECTION] Volumes

void TSoundFFMPEG::ApplyVolumes(int32_t, int32_t, int32_t, int32_t, int32_t global) {
  TMutexLocker lock(m_managerMutex);
  // Only a level SetVolumes would store: -1 (and anything out of range)
  // applies the last one again.
  if (static_cast<uint32_t>(global) <= 100) m_globalLevel = static_cast<float>(global);
  if (m_muted) return;
  m_listenerLevel = m_globalLevel;
  // Before the device's open the audio thread applies the level after it.
  if (!m_deviceOpened || !IsAudioDeviceOpen()) return;
  alListenerf(AL_GAIN, m_listenerLevel * 0.01f);
  CheckAlError(__func__, __LINE__);
}

// [SECTION] Mixers

void TSoundFFMPEG::SetupAudioMixer(TCorvantine* registry) {
  TMutexLocker lock(m_managerMutex);
  StopAllSounds();
  m_retireList.clear();
  soundengine::TBusPlayerList& active = soundengine::ActiveBusPlayers();
  soundengine::TBusPlayerList& finished = soundengine::FinishedBusPlayers();
  {
    // The bus players leave the old mixers before those are deleted: their
    // routing holds effect slots of the old nodes.
    TMutexLocker activeLock(active.mutex);
    TMutexLocker finishedLock(finished.mutex);
    for (TAudioStreamPlayer* player : active.players) player->SetOutputMixer(nullptr);
    for (TAudioStreamPlayer* player : finished.players) player->SetOutputMixer(nullptr);
  }
  m_mixers.clear();
  // The mixers built for sends and equalizers are the old registry's, and
  // are found by object id: another game's buses of the same ids would take
  // them. No player routes through them any more, and the audio thread
  // waits for the manager's lock, so they go now, and with them the slots
  // of the old effects that no player uses.
  soundengine::ClearMixerCache();
  soundengine::ReleaseUnusedEffectSlots();
  m_game = registry;
  m_musicMixer = m_soundMixer = m_speechMixer = m_movieMixer = nullptr;
  if (registry == nullptr) return;

  std::vector<TCorObjRef> targets;
  registry->GetGameObjectRef().GetLinks(F::GameAudioMixLinks, TLinkOrder::Stored, targets);
  for (const TCorObjRef& target : targets) {
    if (target.GetInt(F::AudioBusType) != soundengine::kBusMixer) continue;
    if (AudioMixer* root = soundengine::BuildAudioMixerTree(target)) m_mixers.emplace_back(root);
  }
  // Depth-first with a stack (the last pushed first); of equal names the
  // last examined wins.
  std::vector<AudioMixer*> pending;
  for (const auto& root : m_mixers) pending.push_back(root.get());
  while (!pending.empty()) {
    AudioMixer* node = pending.back();
    pending.pop_back();
    for (AudioMixer* child : node->m_children) pending.push_back(child);
    if (node->m_name == "eMusicVolume") m_musicMixer = node;
    else if (node->m_name == "eSoundVolume") m_soundMixer = node;
    else if (node->m_name == "eSpeechVolume") m_speechMixer = node;
    else if (node->m_name == "eMovieVolume") m_movieMixer = node;
  }
  // Send targets and equalizers are built here, on the main thread, so the
  // feeding threads find them in the mixer cache.
  for (const auto& root : m_mixers) soundengine::PrebuildMixerTargets(root.get());

  TMutexLocker activeLock(active.mutex);
  for (TAudioStreamPlayer* player : active.players) {
    player->SetOutputMixer(FindMixerOfObject(player->m_busObject.GetLink(F::AudioBusOutputBus)));
  }
}

AudioMixer* TSoundFFMPEG::FindMixerOfObject(const TCorObjRef& target) const {
  if (target.IsEmpty() || target.GetKey().tableIndex != T::AudioBusses) return nullptr;
  const int id = target.GetKey().objectId;
  for (const auto& root : m_mixers) {
    if (AudioMixer* found = FindInTree(root.get(), id)) return found;
  }
  return nullptr;
}

AudioMixer* TSoundFFMPEG::ChooseOutputMixer(const TCorObjRef& owner, int32_t kind) {
  TMutexLocker lock(m_managerMutex);
  if (m_game == nullptr) return nullptr;
  TCorObjRef target = owner;
  if (owner.IsEmpty()) {
    const int field = DefaultBusField(kind);
    target = field != 0 ? m_game->GetGameObjectRef().GetLink(field) : TCorObjRef();
  } else if (owner.GetKey().tableIndex == T::Characters) {
    // A character's sounds all go to its own bus, whatever their kind.
    target = owner.GetLink(F::CharacterAudioBus);
    if (target.IsEmpty()) target = m_game->GetGameObjectRef().GetLink(F::GameDefaultSpeechBus);
  }
  if (AudioMixer* found = FindMixerOfObject(target)) return found;
  switch (kind) {
    case kSoundKindMusic: return m_musicMixer;
    case kSoundKindEffect:
    case kSoundKindWalk: return m_soundMixer;
    case kSoundKindSpeech: return m_speechMixer;
    case kSoundKindMovie: return m_movieMixer;
    default: return nullptr;
  }
}

bool TSoundFFMPEG::GetOutputMixerLevels(const TCorObjRef& owner, int32_t kind, TMixerLevels& levels) {
  // Under the lock SetupAudioMixer holds while it replaces the trees: the
  // caller gets a copy, never a node that may go.
  TMutexLocker lock(m_managerMutex);
  AudioMixer* mixer = ChooseOutputMixer(owner, kind);
  if (mixer == nullptr) return false;
  levels.gain = mixer->m_effectiveGain;
  levels.pan = mixer->m_pan;
  levels.lowPass = mixer->m_effectiveLowPass;
  levels.highPass = mixer->m_effectiveHighPass;
  return true;
}

std::string TSoundFFMPEG::GetSoundMixerName(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  const AudioMixer* mixer = item != nullptr ? AsItem(*item).m_output : nullptr;
  return mixer != nullptr ? mixer->m_name : std::string();
}

void TSoundFFMPEG::RerouteSounds() {
  TMutexLocker lock(m_managerMutex);
  for (const auto& entry : m_items) {
    TFFMPEGSoundItem& item = AsItem(*entry);
    AudioMixer* mixer = ChooseOutputMixer(item.m_owner, item.m_kind);
    if (mixer == item.m_output) continue;
    item.m_output = mixer;
    if (item.m_player) item.m_player->SetOutputMixer(mixer);
  }
}
