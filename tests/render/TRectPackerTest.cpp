// The rectangle packer: both searches with their tie rules and rotation,
// splitting on placement, and release, checked against a bitmap of the bin
// over long random sequences (free space never lost, never overlapping
// what is placed, no free rectangle inside another).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/TRectPacker.h"

namespace {

std::vector<TRect> Rects(std::initializer_list<TRect> list) { return std::vector<TRect>(list); }

// Which cells of the bin the free rectangles cover, and which the placed ones.
struct TCoverage {
  int width;
  int height;
  std::vector<int> free;
  std::vector<int> used;

  explicit TCoverage(const TRectPacker& packer)
      : width(packer.GetBinWidth()),
        height(packer.GetBinHeight()),
        free(size_t(width * height), 0),
        used(size_t(width * height), 0) {
    auto mark = [&](std::vector<int>& cells, const TRect& r) {
      for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
          if (x >= 0 && y >= 0 && x < width && y < height) ++cells[size_t(y * width + x)];
        }
      }
    };
    for (const TRect& r : packer.GetFreeRects()) mark(free, r);
    for (const TRect& r : packer.GetUsedRects()) mark(used, r);
  }
};

}  // namespace

TEST(TRectPackerTest, BottomLeftSearchAndSplit) {
  TRectPacker packer;
  packer.Init(100, 100, false);
  int bestY = 0;
  int bestX = 0;
  const TRect place = packer.FindPosition(30, 20, bestY, bestX);
  EXPECT_EQ(place, TRect(0, 0, 30, 20));
  EXPECT_EQ(bestY, 20);
  EXPECT_EQ(bestX, 0);
  packer.PlaceRect(place);
  EXPECT_EQ(packer.GetFreeRects(), Rects({TRect(0, 20, 100, 80), TRect(30, 0, 70, 100)}));
  EXPECT_EQ(packer.GetUsedRects(), Rects({TRect(0, 0, 30, 20)}));

  // Larger than the bin, or with no room left: all zeros.
  EXPECT_EQ(packer.FindPosition(101, 5, bestY, bestX), TRect());
  int shortSide = 0;
  int longSide = 0;
  EXPECT_EQ(packer.FindPositionBestLongSide(5, 101, shortSide, longSide), TRect());
}

TEST(TRectPackerTest, EqualBottomEdgesKeepTheSmallerX) {
  TRectPacker packer;
  packer.Init(200, 200, false);
  int bestY = 0;
  int bestX = 0;
  packer.GetFreeRects() = Rects({TRect(50, 10, 40, 40), TRect(10, 10, 40, 40), TRect(0, 0, 200, 5)});
  EXPECT_EQ(packer.FindPosition(20, 20, bestY, bestX), TRect(10, 10, 20, 20));
  EXPECT_EQ(bestY, 30);
  EXPECT_EQ(bestX, 10);
}

TEST(TRectPackerTest, RotationAndBestLongSide) {
  TRectPacker rotating;
  rotating.Init(20, 100, true);
  int bestY = 0;
  int bestX = 0;
  EXPECT_EQ(rotating.FindPosition(50, 10, bestY, bestX), TRect(0, 0, 10, 50));

  TRectPacker packer;
  packer.Init(200, 200, false);
  packer.GetFreeRects() = Rects({TRect(0, 0, 40, 25), TRect(100, 0, 35, 100)});
  int shortSide = 0;
  int longSide = 0;
  // Long leftovers 10 against 80.
  EXPECT_EQ(packer.FindPositionBestLongSide(30, 20, shortSide, longSide), TRect(0, 0, 30, 20));
  EXPECT_EQ(longSide, 10);
  EXPECT_EQ(shortSide, 5);
}

TEST(TRectPackerTest, FreeingGivesTheSpaceBack) {
  TRectPacker packer;
  packer.Init(100, 100, false);
  packer.PlaceRect(TRect(0, 0, 30, 20));
  packer.FreeRect(TRect(0, 0, 30, 20));
  EXPECT_TRUE(packer.GetUsedRects().empty());
  EXPECT_EQ(packer.GetFreeRects(), Rects({TRect(0, 0, 100, 100)}));

  // A placement in the middle, freed, also merges back to the whole bin.
  packer.PlaceRect(TRect(40, 30, 10, 10));
  EXPECT_EQ(packer.GetFreeRects().size(), 4u);
  packer.FreeRect(TRect(40, 30, 10, 10));
  EXPECT_EQ(packer.GetFreeRects(), Rects({TRect(0, 0, 100, 100)}));

  // Cleared lists leave no free space, and a release then does nothing.
  packer.PlaceRect(TRect(0, 0, 10, 10));
  packer.ClearLists();
  EXPECT_TRUE(packer.GetFreeRects().empty());
  packer.FreeRect(TRect(0, 0, 10, 10));
  EXPECT_TRUE(packer.GetFreeRects().empty());
}

TEST(TRectPackerTest, RandomPlaceAndFreeKeepTheFreeSpaceExact) {
  std::mt19937 random(20261219);
  for (int round = 0; round < 60; ++round) {
    TRectPacker packer;
    const int side = 24 + int(random() % 40);
    packer.Init(side, side, round % 3 == 0);
    std::vector<TRect> placed;
    for (int step = 0; step < 60; ++step) {
      const bool place = placed.empty() || random() % 3 != 0;
      if (place) {
        const int w = 1 + int(random() % 12);
        const int h = 1 + int(random() % 12);
        int a = 0;
        int b = 0;
        const TRect r = (step % 2 == 0) ? packer.FindPosition(w, h, a, b) : packer.FindPositionBestLongSide(w, h, a, b);
        if (r.width == 0) continue;
        packer.PlaceRect(r);
        placed.push_back(r);
      } else {
        const size_t which = random() % placed.size();
        packer.FreeRect(placed[which]);
        placed.erase(placed.begin() + std::ptrdiff_t(which));
      }
      const TCoverage cover(packer);
      for (size_t cell = 0; cell < cover.free.size(); ++cell) {
        ASSERT_LE(cover.used[cell], 1) << "placements overlap, round " << round << " step " << step;
        ASSERT_EQ(cover.free[cell] > 0, cover.used[cell] == 0)
            << "cell " << cell % size_t(side) << "," << cell / size_t(side) << " round " << round << " step " << step;
      }
      const std::vector<TRect>& free = packer.GetFreeRects();
      for (size_t i = 0; i < free.size(); ++i) {
        for (size_t j = 0; j < free.size(); ++j) {
          if (i != j) { ASSERT_FALSE(RectInside(free[i], free[j])) << "round " << round << " step " << step; }
        }
      }
    }
    // Everything given back: the free rectangles cover the whole bin again.
    for (const TRect& r : placed) packer.FreeRect(r);
    const TCoverage cover(packer);
    for (size_t cell = 0; cell < cover.free.size(); ++cell) ASSERT_GT(cover.free[cell], 0) << "round " << round;
  }
}
