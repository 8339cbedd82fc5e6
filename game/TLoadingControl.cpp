// The loading screen: placing both pictures, the progress of the status
// picture, drawing and the loading music.

#include "game/TLoadingControl.h"

#include "base/Geometry.h"
#include "graphicslib/Matrix.h"
#include "render/TRenderer.h"
#include "sound/manager/TSoundInterface.h"

namespace {
// Turns a count of finished loading steps into a strip of the status picture drawn over a centred
// background. Setup must come first, because it fixes the status picture's size and resting place,
// from which SetProgress works out the strip and Paint draws it. SetProgress only changes stored
// geometry, so a new value shows at the next Paint.
constexpr int32_t kMusicVolume = 100;
constexpr int32_t kMusicBalance = 0;
constexpr int32_t kNoFade = 0;
constexpr int32_t kFromStart = 0;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

void TLoadingControl::Setup(const TLoadingScreenInfo& info, TSoundInterface* sound) {
  m_background = info.background;
  m_background.LoadFile(info.background.GetPath(), TPictureLoadMode::kCachedTexture);
  // Each size is read after its LoadFile. The shift rounds down for negative differences too: a
  // game width of 800 and a picture of 1001 give -201 >> 1 = -101.
  const TPoint corner((info.gameWidth - m_background.GetWidth()) >> 1,
                      (info.gameHeight - m_background.GetHeight()) >> 1);
  m_background.SetPosition(corner);

  if (sound != nullptr) {
    m_music = info.music;
    if (!m_music.empty()) {
      const bool loop = true;
      sound->PlaySound(m_music, TCorObjRef(), kMusicVolume, kMusicBalance, loop, kSoundKindMusic, kNoFade,
                       kFromStart);
    }
  }

  m_reveal = info.reveal;
  m_status = info.status;
  m_status.LoadFile(info.status.GetPath(), TPictureLoadMode::kCachedTexture);
  m_statusRect = TRect(info.statusOffset.x, info.statusOffset.y, m_status.GetWidth(), m_status.GetHeight());
  m_statusPosition = TPoint(corner.x + info.statusOffset.x, corner.y + info.statusOffset.y);
  m_status.SetPosition(m_statusPosition);
  m_clipRect = TRect(0, 0, m_reveal ? 0 : m_status.GetWidth(), m_status.GetHeight());
}

void TLoadingControl::SetProgress(int done, int total) {
  if (total <= 0) return;
  if (done < 0) done = 0;
  if (done > total) done = total;
  // With a width of 200 and 1 of 4 steps done, perStep is 50: reveal mode shows 50 pixels, while a
  // cover moves 50 to the right and keeps 150, so its right edge stays put.
  const float perStep = static_cast<float>(m_statusRect.width) / static_cast<float>(total);
  if (m_reveal) {
    m_clipRect.width = static_cast<int>(perStep * static_cast<float>(done));
  } else {
    // Counted from m_statusPosition, which stays at the resting place, so repeated calls don't add
    // up.
    const int x = static_cast<int>(static_cast<float>(m_statusPosition.x) + perStep * static_cast<float>(done));
    m_status.SetPosition(TPoint(x, m_statusPosition.y));
    m_clipRect.width = static_cast<int>(perStep * static_cast<float>(total - done));
  }
}

void TLoadingControl::Paint() {
  TMatrix3 identity;
  identity.SetIdentity();
  const float scale = 1.0f;
  m_background.DrawTransformed(identity, 1.0f, kWhite, scale, nullptr);
  // The status picture's visible part, from its left edge, at its place.
  if (g_renderer == nullptr || m_clipRect.width <= 0 || !m_status.EnsureTexture(TPictureLoadMode::kCachedTexture)) {
    return;
  }
  const TPoint at = m_status.GetPosition();
  // Same size as the clip, so the strip is cut and not stretched.
  const TRectF destination(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(m_clipRect.width),
                           static_cast<float>(m_clipRect.height));
  g_renderer->DrawTexture(m_status.GetTexture(), identity, m_clipRect, destination, 1.0f, nullptr, nullptr,
                          TDrawFlags::None);
}

void TLoadingControl::StopMusic(TSoundInterface* sound) {
  // m_music is filled only when Setup had a sound manager.
  if (sound != nullptr && !m_music.empty()) sound->StopSoundByFile(m_music);
}
