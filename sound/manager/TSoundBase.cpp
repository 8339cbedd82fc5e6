// The operations on the sound-item list: lookups, pauses and resumes with
// the by-game mark, stops, getters and the listing. Each holds the manager's
// lock for its whole run; the bus-player pauses hold the active list's lock
// instead, and never both at once.
#include "sound/manager/TSoundBase.h"

#include "sound/buses/TAudioStreamPlayer.h"

namespace {

bool SameFileNoCase(const WString& itemName, std::u16string_view name) {
  return WStringCompareNoCase(itemName, WString(name)) == 0;
}

}  // namespace

// [SECTION] Lookups and removal

TSoundItem* TSoundBase::FindLive(int32_t id) const {
  // A linear walk; the caller holds the manager's lock and must keep it while it uses the result,
  // because RemoveItem deletes items under the same lock.
  for (const auto& item : m_items) {
    if (!item->m_retired && !item->m_stopped && item->m_soundId == id) return item.get();
  }
  return nullptr;
}

TSoundItem* TSoundBase::FindLiveByFile(const WString& file) const {
  // Item names are stored already cut, so the argument is cut the same way before comparing:
  // "a.ogg#x" finds an item named "a.ogg".
  const std::u16string_view name = CutSoundFileName(file);
  for (const auto& item : m_items) {
    if (!item->m_retired && !item->m_stopped && SameFileNoCase(item->m_fileName, name)) return item.get();
  }
  return nullptr;
}

TSoundItem* TSoundBase::FindKept(std::u16string_view name) const {
  for (const auto& item : m_items) {
    // The reverse of the live lookups on m_stopped: an item is found either here or by them, never
    // by both, and a retired one by neither.
    if (!item->m_retired && item->m_stopped && item->m_fileName == name) return item.get();
  }
  return nullptr;
}

// Matches by address, so a null or unlisted pointer changes nothing. It erases from m_items, so it
// must not be called from inside a range-for over that list, and the caller's pointer is dead
// afterwards.
void TSoundBase::RemoveItem(TSoundItem* item) {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].get() != item) continue;
    item->Stop();
    // A music whose item is gone no longer plays: the same file asked for
    // again as music starts anew instead of being taken as playing.
    if (item->m_soundId == m_musicId) {
      m_musicId = -1;
      m_musicName.clear();
    }
    // Ownership leaves the list before the erase, so the item is destroyed on return, when m_items
    // no longer has a slot for it.
    std::unique_ptr<TSoundItem> owned = std::move(m_items[i]);
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void TSoundBase::ApplyOutput(TSoundItem& item) const {
  if (m_muted) {
    item.MuteOutput();
  } else {
    item.ApplyGain();
  }
}

// [SECTION] Pauses, resumes and stops

void TSoundBase::SetMuted(bool muted) {
  TMutexLocker lock(m_managerMutex);
  m_muted = muted;
  // Walks stopped and retired items too, so a kept item does not hold on to an outdated gain.
  for (const auto& item : m_items) ApplyOutput(*item);
}

void TSoundBase::ResumeSound(int32_t id, bool force) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  // An unforced resume leaves a pause marked by the game alone: after PauseSound(7, true),
  // ResumeSound(7, false) changes nothing and ResumeSound(7, true) plays.
  if (item == nullptr || (item->m_pausedByGame && !force)) return;
  item->m_paused = false;
  // Silenced before Play, so that a muted manager lets nothing be heard when the player starts
  // again.
  if (m_muted) item->MuteOutput();
  item->Play();
  item->m_pausedByGame = false;
}

void TSoundBase::ResumeSoundsOfType(int32_t kind, bool force) {
  TMutexLocker lock(m_managerMutex);
  for (const auto& item : m_items) {
    if (!item->m_paused || item->m_kind != kind || (item->m_pausedByGame && !force)) continue;
    item->m_paused = false;
    item->m_pausedByGame = false;
    // A stopped kept item loses its pause marks but must not be played: Play resumes the player,
    // and a sound that was stopped would be heard again.
    if (item->m_stopped) continue;
    if (m_muted) item->MuteOutput();
    item->Play();
  }
}

void TSoundBase::PauseSound(int32_t id, bool byGame) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  if (item == nullptr) return;
  item->m_paused = true;
  item->Pause();
  // The mark is only ever added here: pausing again with byGame false keeps an earlier mark, and
  // an item that was already paused can still gain one.
  if (byGame) item->m_pausedByGame = true;
}

void TSoundBase::PauseSoundsOfType(int32_t kind, bool byGame) {
  TMutexLocker lock(m_managerMutex);
  for (const auto& item : m_items) {
    // Items already paused are skipped and so do not gain the by-game mark, unlike in PauseSound.
    // One paused earlier without it can still be resumed without force.
    if (item->m_paused || item->m_kind != kind) continue;
    item->m_paused = true;
    item->Pause();
    if (byGame) item->m_pausedByGame = true;
  }
}

void TSoundBase::ResumeAll(bool force) {
  // Runs before the manager's lock is taken and releases the active list's lock on return. The
  // audio thread takes the manager's lock first and the list's second, so waiting for the
  // manager's lock with the list's held could deadlock.
  ResumeAudioBusses(force);
  TMutexLocker lock(m_managerMutex);
  for (const auto& item : m_items) {
    if (!item->m_paused || (item->m_pausedByGame && !force)) continue;
    item->m_paused = false;
    item->m_pausedByGame = false;
    if (item->m_stopped) continue;
    if (m_muted) item->MuteOutput();
    item->Play();
  }
}

void TSoundBase::PauseAll(bool byGame) {
  PauseAudioBusses(byGame);
  TMutexLocker lock(m_managerMutex);
  for (const auto& item : m_items) {
    if (item->m_paused) continue;
    item->m_paused = true;
    item->Pause();
    if (byGame) item->m_pausedByGame = true;
  }
}

void TSoundBase::ResumeAudioBusses(bool force) {
  soundengine::TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker lock(active.mutex);
  for (soundengine::TAudioStreamPlayer* player : active.players) {
    // m_held is the bus players' counterpart of m_pausedByGame: a held player stays paused until a
    // forced resume.
    if (player->m_held && !force) continue;
    player->Resume();
    player->m_held = false;
  }
}

void TSoundBase::PauseAudioBusses(bool byGame) {
  soundengine::TBusPlayerList& active = soundengine::ActiveBusPlayers();
  TMutexLocker lock(active.mutex);
  for (soundengine::TAudioStreamPlayer* player : active.players) {
    player->Pause();
    // Marks every active player, including those already paused, whereas PauseAll passes over
    // paused items.
    if (byGame) player->m_held = true;
  }
}

void TSoundBase::StopAllSounds() {
  // Kept items are deleted here as well, unlike in StopSound. The loop takes the front item again
  // each time because RemoveItem shifts the list.
  TMutexLocker lock(m_managerMutex);
  while (!m_items.empty()) RemoveItem(m_items.front().get());
}

bool TSoundBase::StopSound(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  if (item == nullptr) return false;
  // A kept item stays listed with its player and is only flagged, which hides it from FindLive and
  // lets FindKept return it. Other items are deleted at once, so the pointer must not be used
  // after RemoveItem.
  if (item->m_keepLoaded) {
    item->Stop();
    item->m_stopped = true;
  } else {
    RemoveItem(item);
  }
  return true;
}

void TSoundBase::StopSoundByFile(const WString& file) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLiveByFile(file);
  if (item == nullptr) return;
  if (item->m_keepLoaded) {
    item->Stop();
    item->m_stopped = true;
  } else {
    RemoveItem(item);
  }
}

bool TSoundBase::ToggleSoundPause(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  if (item == nullptr) return false;
  if (item->m_paused) {
    item->m_paused = false;
    if (m_muted) item->MuteOutput();
    item->Play();
  } else {
    item->m_paused = true;
    item->Pause();
  }
  return true;
}

// [SECTION] Properties

int32_t TSoundBase::GetSoundIdByFile(const WString& file) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLiveByFile(file);
  // Only the first live item of the file is asked; -1 means either that there is none or that it
  // is not playing.
  return item != nullptr && item->IsPlaying() ? item->m_soundId : -1;
}

WString TSoundBase::GetSoundFile(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  // A paused sound still gives its file name; an item that is neither playing nor paused gives an
  // empty string, as an unknown id does.
  return item != nullptr && (item->IsPlaying() || item->m_paused) ? item->m_fileName : WString();
}

bool TSoundBase::SetSoundPropertiesById(int32_t id, int32_t volumeDb, int32_t balance, bool loop, int32_t seekMs) {
  TMutexLocker lock(m_managerMutex);
  // The lookup and the change share one hold of the lock, so the item cannot be deleted between
  // them. An unknown id arrives as null and comes back as false.
  return SetSoundProperties(FindLive(id), volumeDb, balance, loop, seekMs);
}

bool TSoundBase::SetSoundPropertiesByFile(const WString& file, int32_t volumeDb, int32_t balance, bool loop,
                                          int32_t seekMs) {
  TMutexLocker lock(m_managerMutex);
  return SetSoundProperties(FindLiveByFile(file), volumeDb, balance, loop, seekMs);
}

bool TSoundBase::IsSoundPlaying(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  // The pause flag is tested besides the player's state, so a paused item never counts as playing,
  // whatever its player reports.
  return item != nullptr && !item->m_paused && item->IsPlaying();
}

bool TSoundBase::IsSoundPlayingByFile(const WString& file) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLiveByFile(file);
  return item != nullptr && !item->m_paused && item->IsPlaying();
}

bool TSoundBase::IsSoundPaused(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  return item != nullptr && item->m_paused;
}

int32_t TSoundBase::GetSoundVolumeById(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  return item != nullptr ? item->GetVolume() : -1;
}

int32_t TSoundBase::GetSoundBalance(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  // An unknown id reads as 0, the same as a centred sound, so this value cannot tell whether the
  // sound exists.
  return item != nullptr ? item->GetBalance() : 0;
}

int32_t TSoundBase::GetSoundOffset(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  // -1 stands both for an unknown id and for a live item without a player.
  return item != nullptr ? item->GetOffset() : -1;
}

int32_t TSoundBase::GetSoundDuration(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  return item != nullptr ? item->GetDuration() : -1;
}

float TSoundBase::GetSoundFloatValue(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  return item != nullptr ? item->GetFloatValue() : 0.0f;
}

bool TSoundBase::GetSoundLoop(int32_t id) {
  TMutexLocker lock(m_managerMutex);
  TSoundItem* item = FindLive(id);
  return item != nullptr && item->GetLoop();
}

void TSoundBase::DumpLoadedSounds(std::vector<WString>& out) {
  TMutexLocker lock(m_managerMutex);
  // Tests the whole list, retired items included: when only retired ones are left, the listing is
  // the "Loaded Sounds:" line alone.
  if (m_items.empty()) {
    out.push_back(u"No Loaded Sounds");
    return;
  }
  out.push_back(u"Loaded Sounds:");
  for (const auto& item : m_items) {
    if (item->m_retired) continue;
    out.push_back(FormatWString(u"Sound File: %s", item->m_fileName));
    out.push_back(FormatWString(u"Volume: %ld, Balance: %ld, Paused: %s, Stopped: %s", item->GetVolume(),
                                item->GetBalance(), item->m_paused ? u"True" : u"False",
                                item->m_stopped ? u"True" : u"False"));
    // Derived from the keep flag alone: a sound that outlives a stop is listed as not streamed.
    out.push_back(FormatWString(u"Streamed: %s", item->m_keepLoaded ? u"False" : u"True"));
    out.push_back(WString());
  }
}
