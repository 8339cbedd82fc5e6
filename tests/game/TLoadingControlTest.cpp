// Tests of the loading screen: where its pictures are placed, how the status
// picture shows the progress in both modes, the totals it refuses, and its
// music.
#include "game/TLoadingControl.h"

#include <gtest/gtest.h>

#include <string>

#include "media/PictureTestSupport.h"
#include "support/TempFolder.h"

namespace {

using picture_test::EncodeRgbaPng;
using picture_test::PatternPixels;
using picture_test::TTestRenderer;

class TLoadingControlTest : public ::testing::Test {
 protected:
  // A background of bw x bh and a 200 x 10 status bar at (20, 300) from its
  // corner, on a 640 x 480 game.
  TLoadingScreenInfo Info(int bw, int bh, bool reveal) {
    // One file per size: the sprite cache keeps textures by path.
    const std::string back = "back" + std::to_string(bw) + "x" + std::to_string(bh) + ".png";
    WriteBytes(m_temp.Native(back), EncodeRgbaPng(bw, bh, PatternPixels(bw, bh)));
    WriteBytes(m_temp.Native("bar.png"), EncodeRgbaPng(200, 10, PatternPixels(200, 10)));
    TLoadingScreenInfo info;
    info.background = TSprite(m_temp.Path(back));
    info.status = TSprite(m_temp.Path("bar.png"));
    info.statusOffset = TPoint(20, 300);
    info.reveal = reveal;
    info.gameWidth = 640;
    info.gameHeight = 480;
    return info;
  }

  TTempFolder m_temp;
  TTestRenderer m_renderer;
  TLoadingControl m_control;
};

TEST_F(TLoadingControlTest, TheBackgroundIsCentredAndTheBarSitsAtItsOffset) {
  struct TCase {
    int width;
    int height;
    TPoint corner;
  };
  // A picture larger than the game area gets a negative corner; halves of
  // odd differences round down.
  const TCase cases[] = {{640, 480, {0, 0}}, {400, 300, {120, 90}}, {801, 601, {-81, -61}}};
  for (const TCase& c : cases) {
    m_control.Setup(Info(c.width, c.height, true), nullptr);
    EXPECT_EQ(m_control.GetBackground().GetPosition(), c.corner) << c.width;
    EXPECT_EQ(m_control.GetStatusPosition(), TPoint(c.corner.x + 20, c.corner.y + 300));
    EXPECT_EQ(m_control.GetStatusRect(), TRect(20, 300, 200, 10));
  }
}

TEST_F(TLoadingControlTest, RevealGrowsTheBarFromItsLeftEdge) {
  m_control.Setup(Info(640, 480, true), nullptr);
  EXPECT_EQ(m_control.GetClipRect(), TRect(0, 0, 0, 10));
  m_control.SetProgress(3, 12);
  EXPECT_EQ(m_control.GetClipRect(), TRect(0, 0, 50, 10));
  EXPECT_EQ(m_control.GetStatus().GetPosition(), TPoint(20, 300));
  m_control.SetProgress(12, 12);
  EXPECT_EQ(m_control.GetClipRect().width, 200);
}

TEST_F(TLoadingControlTest, ACoverMovesOffTheBarDrawnInTheBackground) {
  m_control.Setup(Info(640, 480, false), nullptr);
  EXPECT_EQ(m_control.GetClipRect(), TRect(0, 0, 200, 10));
  m_control.SetProgress(3, 12);
  EXPECT_EQ(m_control.GetStatus().GetPosition(), TPoint(70, 300));
  EXPECT_EQ(m_control.GetClipRect().width, 150);
  m_control.SetProgress(12, 12);
  EXPECT_EQ(m_control.GetStatus().GetPosition(), TPoint(220, 300));
  EXPECT_EQ(m_control.GetClipRect().width, 0);
}

// A total of 0 or less would make the ratio infinite or NaN; done outside
// 0..total is held to it.
TEST_F(TLoadingControlTest, BadTotalsAreIgnoredAndDoneIsClamped) {
  m_control.Setup(Info(640, 480, true), nullptr);
  m_control.SetProgress(6, 12);
  for (int total : {0, -5}) {
    m_control.SetProgress(3, total);
    EXPECT_EQ(m_control.GetClipRect().width, 100) << total;
  }
  m_control.SetProgress(30, 12);
  EXPECT_EQ(m_control.GetClipRect().width, 200);
  m_control.SetProgress(-4, 12);
  EXPECT_EQ(m_control.GetClipRect().width, 0);

  m_control.Setup(Info(640, 480, false), nullptr);
  m_control.SetProgress(30, 12);
  EXPECT_EQ(m_control.GetStatus().GetPosition(), TPoint(220, 300));
  EXPECT_EQ(m_control.GetClipRect().width, 0);
}

// Without a sound manager, or without music, no music is kept to stop.
TEST_F(TLoadingControlTest, MusicIsKeptOnlyWithASoundManager) {
  TLoadingScreenInfo info = Info(640, 480, true);
  info.music = u"music\\wait.ogg";
  m_control.Setup(info, nullptr);
  EXPECT_TRUE(m_control.GetMusic().empty());
  m_control.StopMusic(nullptr);
  m_control.Paint();
}

}  // namespace
