// The performance overlay's drawing, recorded call by call.
#include "devtools/stats/PerformanceOverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "devtools/profiler/DevStatistics.h"
#include "support/ScopedClock.h"

namespace {

// Checks the overlay's drawing without a screen. A recording canvas stores the drawing calls in
// order as TCall records, and the tests look them up by kind or by the start of their text to
// compare positions, colours and wording. Fields a kind does not use keep empty or zero values,
// and a text's position is in from. The figures are plain input set by the test, while memory
// statistics come from global lists that the fixture resets before and after.
struct TCall {
  std::string kind;  // "fill", "line", "text", "begin", "end"
  TRect rect;
  TPoint from;
  TPoint to;
  uint32_t colour = 0;
  float alpha = 0;
  std::string text;
};

class TRecordingCanvas final : public TOverlayCanvas {
 public:
  void FillRect(const TRect& rect, uint32_t colour, float alpha) override {
    calls.push_back({"fill", rect, {}, {}, colour, alpha, ""});
  }
  void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) override {
    calls.push_back({"line", {}, from, to, colour, alpha, ""});
  }
  void BeginBatch() override { calls.push_back({"begin", {}, {}, {}, 0, 0, ""}); }
  void EndBatch() override { calls.push_back({"end", {}, {}, {}, 0, 0, ""}); }
  // Asked for but not recorded. The expected label positions below count in these 20 units.
  int LineHeight() override { return lineHeight; }
  void DrawText(const WString& text, const TPoint& at) override {
    calls.push_back({"text", {}, at, {}, 0, 0, WStringToUtf8(text)});
  }

  std::vector<TCall> Of(const std::string& kind) const {
    // Keeps the order of drawing, so an index into the result tells which call came first.
    std::vector<TCall> found;
    for (const TCall& call : calls) {
      if (call.kind == kind) found.push_back(call);
    }
    return found;
  }
  // Returns the first match, or null if there is none. The pointer goes into calls, so another
  // Draw may invalidate it.
  const TCall* TextStarting(const std::string& start) const {
    for (const TCall& call : calls) {
      if (call.kind == "text" && call.text.rfind(start, 0) == 0) return &call;
    }
    return nullptr;
  }

  int lineHeight = 20;
  std::vector<TCall> calls;
};

class PerformanceOverlay : public testing::Test {
 protected:
  PerformanceOverlay() {
    ResetDevStatistics();
    figures.averageFrameMs = 16.0f;
    // Divided by 1048576 this is about 17.4, shown as "17M".
    figures.videoMemoryBytes = 18294400;
    figures.privateBytes = 100u << 20;
  }
  ~PerformanceOverlay() override { ResetDevStatistics(); }
  void Draw() { DrawPerformanceOverlay(canvas, figures); }

  TRecordingCanvas canvas;
  TOverlayFigures figures;
};

TEST_F(PerformanceOverlay, TheHeaderShowsFrameTimeAndMemory) {
  Draw();
  ASSERT_FALSE(canvas.calls.empty());
  const TCall& first = canvas.calls[0];
  EXPECT_EQ(first.kind, "fill");
  EXPECT_EQ(first.rect, TRect(0, 0, 300, 30));
  EXPECT_EQ(first.colour, 0x343434u);
  EXPECT_FLOAT_EQ(first.alpha, 1.0f);
  const TCall* header = canvas.TextStarting("16.0 ms");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->text, "16.0 ms 17M 100M");
  EXPECT_EQ(header->from, TPoint(5, 0));
}

TEST_F(PerformanceOverlay, SoundsAreListedWithTheirState) {
  // The number after the name is the state: 2 reads "Plays", 0 "Stopped" and 7, which is unknown,
  // nothing. The two flags add " true" and " loop" right after the blank that ends the numbers,
  // hence the double blank in "60000  true loopPlays".
  figures.sounds.push_back({u"music.ogg", 2, true, true, 80.0f, 1500, 60000, 4 << 20});
  figures.sounds.push_back({u"door.wav", 0, false, false, 100.0f, -1, -1, 0});
  figures.sounds.push_back({u"odd.wav", 7, false, true, 50.0f, 0, 10, 0});
  Draw();
  const TCall* music = canvas.TextStarting("music.ogg");
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->text, "music.ogg 0.000000 80.000000 1500 60000  true loopPlays");
  EXPECT_EQ(music->from, TPoint(400, 0));
  const TCall* door = canvas.TextStarting("door.wav");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->text, "door.wav 0.000000 100.000000 -1 -1 Stopped");
  // Each sound takes one row, 30 below the one before.
  EXPECT_EQ(door->from, TPoint(400, 30));
  EXPECT_EQ(canvas.TextStarting("odd.wav")->text, "odd.wav 0.000000 50.000000 0 10  loop");
  // The sounds' memory is a bar of its own.
  EXPECT_NE(canvas.TextStarting("Sounds 4MB"), nullptr);
}

TEST_F(PerformanceOverlay, MemoryBarsFollowTheStatisticsAndLabelsKeepALineApart) {
  RecordMemoryAllocation(50 << 20, "Struktur");
  // More freed than allocated gives a negative sum, which cannot be drawn as a bar; drawing raises
  // it to one byte.
  RecordMemoryAllocation(-(2 << 20), "Freed");
  RecordMemoryAllocation(1 << 10, "Tiny");
  figures.luaHeapKiB = 3 * 1024;
  Draw();
  ASSERT_EQ(MemoryStats().size(), 3u);  // the two drawn for the frame are gone again
  EXPECT_EQ(MemoryStats()[1].bytes, 1);  // raised to one byte, and it stays so
  const std::vector<TCall> fills = canvas.Of("fill");
  ASSERT_GE(fills.size(), 2u);
  // The outline is 500 high and stands for the 100 MB of private bytes, so the entry of 50 MB
  // fills 250 of it.
  EXPECT_EQ(fills[1].rect, TRect(10, 40, 30, 500));
  EXPECT_EQ(fills[1].colour, 0xCCCCCCu);
  // The first entry: swatch, label and bar at the top, half of the bar.
  EXPECT_EQ(canvas.TextStarting("Struktur")->text, "Struktur 50MB");
  EXPECT_EQ(canvas.TextStarting("Struktur")->from, TPoint(60, 40));
  EXPECT_EQ(fills[2].rect, TRect(45, 55, 15, 20));
  EXPECT_EQ(fills[2].colour, 0xFF0000u);
  EXPECT_EQ(fills[3].rect, TRect(10, 40, 30, 250));
  EXPECT_FLOAT_EQ(fills[3].alpha, 0.8f);
  // The next tops lie closer than a line: each label goes one line lower.
  EXPECT_EQ(canvas.TextStarting("Freed")->text, "Freed 0MB");
  // The first bar ends at 40 + 250 = 290 and this label starts 5 above that. "Tiny" would land
  // almost on the same spot, so it moves down by the line height of 20.
  EXPECT_EQ(canvas.TextStarting("Freed")->from, TPoint(60, 40 + 245));
  EXPECT_EQ(canvas.TextStarting("Tiny")->from, TPoint(60, 40 + 245 + 20));
  EXPECT_EQ(canvas.TextStarting("LUA")->text, "LUA 3MB");
  const TCall* total = canvas.TextStarting("Private Bytes");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(total->text, "Private Bytes  100MB");
  // The outline ends at 40 + 500 = 540, and the total is written 40 above that.
  EXPECT_EQ(total->from, TPoint(40, 540 - 40));
}

TEST_F(PerformanceOverlay, NoMemoryBarsWhilePrivateBytesReadZero) {
  RecordMemoryAllocation(50 << 20, "Struktur");
  // Bar heights are shares of the private bytes, so with zero there is nothing to divide by and
  // the bars are left out. The total's label is still drawn.
  figures.privateBytes = 0;
  Draw();
  EXPECT_EQ(canvas.TextStarting("Struktur"), nullptr);
  EXPECT_NE(canvas.TextStarting("Private Bytes  0MB"), nullptr);
  EXPECT_EQ(MemoryStats().size(), 1u);
}

TEST_F(PerformanceOverlay, TheVideoMemoryBarAndItsFixedLegend) {
  figures.cachedSpriteBytes = 3u << 20;
  figures.usedSpriteBytes = 2u << 20;
  figures.videoMemoryBytes = 4000000000ull;  // cached + used beyond 32 bits does not wrap
  Draw();
  // 4000000000 / 1048576 is about 3814.7; the megabytes are cut off, not rounded.
  EXPECT_NE(canvas.TextStarting("VRAM Bytes  3814MB"), nullptr);
  EXPECT_EQ(canvas.TextStarting("Cached ")->text, "Cached  3MB");
  EXPECT_EQ(canvas.TextStarting("Used ")->text, "Used   2MB");
  // This line and the framebuffer's do not come from the figures set above, as their values are
  // fixed in the legend.
  EXPECT_EQ(canvas.TextStarting("Draw Buffers")->text, "Draw Buffers  9MB");
  EXPECT_EQ(canvas.TextStarting("Framebuffer")->text, "Framebuffer  7MB");
  EXPECT_EQ(canvas.TextStarting("Framebuffer")->from, TPoint(510, 40 + 5 * 20));
}

TEST_F(PerformanceOverlay, TheFrameGraphColoursFrameTimes) {
  TScopedClock clock;
  StartFrameTimer(3);
  // Stopping the timer completes a record and starting it again opens the next, so the five times
  // become five records. 20 and 21 lie on either side of a colour limit.
  for (int ms : {401, 51, 21, 20, 5}) {
    clock.Advance((uint64_t)ms);
    StopFrameTimer(3);
    StartFrameTimer(3);
  }
  Draw();
  const std::vector<TCall> lines = canvas.Of("line");
  ASSERT_EQ(lines.size(), 3u * 4);  // the newest complete record is not drawn
  const uint32_t colours[] = {0x7F00FF, 0x0000FF, 0x00FFFF, 0x00FF00};
  const int heights[] = {401, 51, 21, 20};
  for (int i = 0; i < 4; ++i) {
    const TCall& time = lines[(size_t)(3 * i)];
    EXPECT_EQ(time.colour, colours[i]) << i;
    // One unit per millisecond, upwards from y = 960: the 401 ms frame starts at 559. Each record
    // is one unit further right.
    EXPECT_EQ(time.from, TPoint(10 + i, 960 - heights[i]));
    EXPECT_EQ(time.to, TPoint(10 + i, 960));
    EXPECT_EQ(lines[(size_t)(3 * i + 1)].colour, 0xFF0000u);
  }
}

TEST_F(PerformanceOverlay, NoGraphBelowTheSecondRecordButTheBatchStillRuns) {
  TScopedClock clock;
  StartFrameTimer(3);
  clock.Advance(30);
  // One complete record exists now, and as the newest it is not drawn.
  StopFrameTimer(3);  // index 1
  Draw();
  EXPECT_TRUE(canvas.Of("line").empty());
  // The begin and end calls must stay paired even when there is nothing between them.
  EXPECT_EQ(canvas.Of("begin").size(), 1u);
  EXPECT_EQ(canvas.Of("end").size(), 1u);
}

}  // namespace
