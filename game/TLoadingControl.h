// The loading screen that the game control paints while the game data is
// read: a background picture centred on the game area and a status picture
// that shows the progress (revealed from its left edge, or a cover moved off
// a bar drawn in the background), with optional music.
#pragma once

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TSprite.h"
#include "data/hooks/PaintControl.h"
#include "media/pictures/TPictureIO.h"

class TSoundInterface;

// The description the game control keeps, from the game's first Loadings row.
struct TLoadingScreenInfo {
  TSprite background;  // LoadingSprite
  TSprite status;      // LoadingStatusSprite
  bool reveal = true;  // not LoadingStatusCover
  WString music;       // LoadingMusic
  TPoint statusOffset;  // the status sprite's position, from the background's corner
  int gameWidth = 0;
  int gameHeight = 0;
};

class TLoadingControl : public TPaintControl {
 public:
  TLoadingControl() = default;
  ~TLoadingControl() override = default;
  TLoadingControl(const TLoadingControl&) = delete;
  TLoadingControl& operator=(const TLoadingControl&) = delete;

  // Loads both pictures, centres the background (a picture larger than the
  // game area gets a negative corner), places the status picture at the
  // background's corner plus the offset and starts the music as background
  // music when a sound manager is given. Nothing is shown of the status
  // picture yet in reveal mode; a cover covers the whole bar.
  void Setup(const TLoadingScreenInfo& info, TSoundInterface* sound);
  // done of total steps. A total of 0 or less is ignored, and done is
  // clamped to 0..total, so the ratio stays finite.
  void SetProgress(int done, int total);
  // Draws the background, then the visible part of the status picture.
  using TPaintControl::Paint;
  void Paint();
  // Stops the music that Setup started.
  void StopMusic(TSoundInterface* sound);

  const TPictureIO& GetBackground() const { return m_background; }
  const TPictureIO& GetStatus() const { return m_status; }
  // The part of the status picture drawn (x and y stay 0).
  const TRect& GetClipRect() const { return m_clipRect; }
  // The status offset and the status picture's size.
  const TRect& GetStatusRect() const { return m_statusRect; }
  const TPoint& GetStatusPosition() const { return m_statusPosition; }
  const WString& GetMusic() const { return m_music; }

 private:
  TRect m_statusRect;
  TRect m_clipRect;
  TPoint m_statusPosition;
  bool m_reveal = true;
  TPictureIO m_status;
  TPictureIO m_background;
  WString m_music;
};
