// The sound manager's audio thread and bus players. The thread feeds, every
// 2 ms, the players of the sound items (under ManagerMutex) and the bus
// players whose graphs run no script code (under the active list's lock as
// well); graphs with a generator bus are fed once a frame on the main
// thread. Players that end move to the finished list, which the main thread
// empties.
//
// [SECTION] The audio thread
// [SECTION] Bus players
#include <SDL.h>

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/BusRendering.h"
#include "sound/buses/TAudioStreamPlayer.h"
#include "sound/manager/AudioDevice.h"
#include "sound/manager/TFFMPEGSoundItem.h"
#include "sound/manager/TSoundFFMPEG.h"

using soundengine::TAudioStreamPlayer;
using soundengine::TBusPlayerList;

namespace {

constexpr uint32_t kFeedIntervalMs = 2;
constexpr int kSceneFadeMs = 400;

// Moves the player at index from the active list to the finished one; the
// caller holds the active list's lock.
void MoveToFinished(TBusPlayerList& active, size_t index) {
  TAudioStreamPlayer* player = active.players[index];
  active.players.erase(active.players.begin() + static_cast<std::ptrdiff_t>(index));
  TBusPlayerList& finished = soundengine::FinishedBusPlayers();
  TMutexLocker lock(finished.mutex);
  finished.players.push_back(player);
}

// A player that still plays its bus: one fading out is on its way to the
// finished list.
bool PlaysBus(const TAudioStreamPlayer& player, const TCorObjRef& bus) {
  return !player.IsFadingOut() && player.m_busObject.Equals(bus);
}

}  // namespace

// [SECTION] The audio thread

int TSoundFFMPEG::AudioThreadMain(void* parameter) {
  auto* thread = static_cast<TThreadParameter*>(parameter);
  // High priority needs privileges on Linux; without them the thread runs at
  // the normal one.
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  EnsureOpenAL();
  thread->manager->DeviceOpened();
  soundengine::InitBusRendering();
  while (thread->running.load()) {
    thread->manager->AudioThreadPass();
    SDL_Delay(kFeedIntervalMs);
  }
  DeleteBusPlayers(soundengine::ActiveBusPlayers());
  return 0;
}

void TSoundFFMPEG::AudioThreadPass() {
  TMutexLocker lock(m_managerMutex);
  for (const auto& entry : m_items) {
    TAudioStreamPlayer* player = static_cast<TFFMPEGSoundItem&>(*entry).m_player.get();
    if (player == nullptr) continue;
    if (!player->Update() && !player->IsPlaying()) player->Play();
  }
  TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker activeLock(active.mutex);
  for (size_t i = 0; i < active.players.size();) {
    TAudioStreamPlayer* player = active.players[i];
    if (!player->ContainsGenerator() && !player->Update()) {
      MoveToFinished(active, i);
      continue;
    }
    ++i;
  }
}

void TSoundFFMPEG::DeleteBusPlayers(TBusPlayerList& list) {
  std::vector<TAudioStreamPlayer*> players;
  {
    TMutexLocker lock(list.mutex);
    players.swap(list.players);
  }
  for (TAudioStreamPlayer* player : players) delete player;
}

// [SECTION] Bus players

TAudioStreamPlayer* TSoundFFMPEG::MakeBusPlayer(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeInMs) {
  soundengine::AudioBus* root = soundengine::BuildAudioBusTree(bus);
  if (root == nullptr) return nullptr;
  auto* player = new TAudioStreamPlayer(root);
  {
    TMutexLocker lock(m_managerMutex);
    player->SetOutputMixer(FindMixerOfObject(bus.GetLink(SchemaId::AudioBusOutputBus)));
  }
  player->m_busObject = bus;
  player->m_busPlayer = true;
  player->FadeIn(fadeInMs, fadeCurve);
  if (m_muted) player->SetVolume(0.0f);
  return player;
}

void TSoundFFMPEG::PlayAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeInMs) {
  if (m_disabled) return;
  TBusPlayerList& active = soundengine::ActiveBusPlayers();
  {
    TMutexLocker lock(active.mutex);
    for (TAudioStreamPlayer* player : active.players) {
      if (PlaysBus(*player, bus)) return;
    }
  }
  // Its next feed starts it.
  TAudioStreamPlayer* player = MakeBusPlayer(bus, fadeCurve, fadeInMs);
  if (player == nullptr) return;
  TMutexLocker lock(active.mutex);
  active.players.push_back(player);
}

void TSoundFFMPEG::StopAudioBus(const TCorObjRef& bus, int32_t fadeCurve, int32_t fadeOutMs) {
  TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker lock(active.mutex);
  for (TAudioStreamPlayer* player : active.players) {
    if (!PlaysBus(*player, bus)) continue;
    player->FadeOut(fadeOutMs, fadeCurve);
    return;
  }
}

void TSoundFFMPEG::SyncAudioBusses(const std::vector<TCorObjRef>& buses) {
  if (m_disabled) return;
  std::vector<TCorObjRef> wanted = buses;
  TBusPlayerList& active = soundengine::ActiveBusPlayers();
  {
    TMutexLocker lock(active.mutex);
    for (TAudioStreamPlayer* player : active.players) {
      // A player fading out keeps fading; a wanted bus it played starts anew.
      if (player->IsFadingOut()) continue;
      auto it = std::find_if(wanted.begin(), wanted.end(),
                             [&](const TCorObjRef& bus) { return bus.Equals(player->m_busObject); });
      if (it != wanted.end()) {
        wanted.erase(it);
      } else if (player->m_busPlayer) {
        player->FadeOut(kSceneFadeMs, soundengine::kFadeLinear);
      }
    }
  }
  std::vector<TAudioStreamPlayer*> started;
  for (const TCorObjRef& bus : wanted) {
    if (TAudioStreamPlayer* player = MakeBusPlayer(bus, soundengine::kFadeLinear, kSceneFadeMs)) {
      started.push_back(player);
    }
  }
  TMutexLocker lock(active.mutex);
  active.players.insert(active.players.end(), started.begin(), started.end());
}

void TSoundFFMPEG::UpdateAudioBusses() {
  soundengine::ReleaseIdleEffectSlots();
  {
    TBusPlayerList& active = soundengine::ActiveBusPlayers();
    TMutexLocker lock(active.mutex);
    for (TAudioStreamPlayer* player : active.players) player->Root()->UpdateValues();
  }
  DeleteBusPlayers(soundengine::FinishedBusPlayers());
}

void TSoundFFMPEG::RetireFinishedBusPlayers() {
  TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker lock(active.mutex);
  for (size_t i = 0; i < active.players.size();) {
    TAudioStreamPlayer* player = active.players[i];
    if (player->ContainsGenerator() && !player->Update()) {
      MoveToFinished(active, i);
      continue;
    }
    ++i;
  }
}
