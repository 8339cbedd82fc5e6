// The sound item's operations on its stream player; each does nothing
// without a player.
#include "base/NumberCast.h"
#include "sound/manager/TFFMPEGSoundItem.h"

#include "sound/buses/TAudioStreamPlayer.h"

// The header only forward-declares the player class, and the unique_ptr member needs the full type
// to delete it, so the constructor and destructor are defined here, after the player's own header.
TFFMPEGSoundItem::TFFMPEGSoundItem() = default;

TFFMPEGSoundItem::~TFFMPEGSoundItem() {
  if (m_player) m_player->Stop();
  m_player.reset();
}

void TFFMPEGSoundItem::Play() {
  if (m_player) m_player->Resume();
}

void TFFMPEGSoundItem::Stop() {
  if (m_player) m_player->Stop();
}

// Takes no account of the manager's mute; TSoundBase::ApplyOutput chooses between this and
// MuteOutput. A volume of 50 percent at fade factor 0.5 sets 50 x 0.01 x 0.5 = 0.25.
void TFFMPEGSoundItem::ApplyGain() {
  if (m_player) m_player->SetVolume(m_volumePercent * 0.01f * m_fadeFactor);
}

void TFFMPEGSoundItem::MuteOutput() {
  if (m_player) m_player->SetVolume(0.0f);
}

void TFFMPEGSoundItem::SetFadeFactor(float factor) {
  m_fadeFactor = factor;
  ApplyGain();
}

// The volume is kept in dB and percent: -6 dB is about 50.12 percent and reads back as 50.
int32_t TFFMPEGSoundItem::GetVolume() const { return SaturatingFloatToInt(m_volumePercent); }

int32_t TFFMPEGSoundItem::GetBalance() const { return SaturatingFloatToInt(m_balance * 100.0f); }

bool TFFMPEGSoundItem::IsPlaying() const {
  return m_player && m_player->IsPlaying();
}

int32_t TFFMPEGSoundItem::GetOffset() const { return m_player ? m_player->GetPosition() : -1; }

int32_t TFFMPEGSoundItem::GetDuration() const { return m_player ? m_player->GetDuration() : -1; }

float TFFMPEGSoundItem::GetFloatValue() const { return m_player ? m_player->QueryFloat() : 0.0f; }

bool TFFMPEGSoundItem::GetLoop() const { return m_player && m_player->IsLooping(); }

void TFFMPEGSoundItem::Pause() {
  if (m_player) m_player->Pause();
}
