// The rectangle packer of texture pages, glyph atlases and particle image
// sheets: a bin of fixed size whose free space is kept as a list of maximal
// free rectangles that may overlap (a maximal-rectangles packer). Placing
// splits every free rectangle the placed one touches; freeing merges the free
// rectangles around it again.
//
// A search never changes the packer: callers place what they found with
// PlaceRect. A rectangle found rotated comes back with width and height
// swapped and is placed so.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"

class TRectPacker {
 public:
  TRectPacker() = default;

  // Empties both lists; the free list becomes (0, 0, binWidth, binHeight).
  void Init(int binWidth, int binHeight, bool allowRotation);

  // The free place with the lowest bottom edge (then the smallest x; the
  // earlier of full ties). bestY and bestX receive its score. All zeros when
  // nothing fits.
  TRect FindPosition(int width, int height, int& bestY, int& bestX) const;
  // The free place whose larger leftover side is smallest, then whose
  // smaller leftover side is smallest. bestShortSide starts at the value
  // passed (callers pass 0); bestLongSide is reset. All zeros when nothing fits.
  TRect FindPositionBestLongSide(int width, int height, int& bestShortSide, int& bestLongSide) const;

  // Marks the rectangle used. One that no free rectangle contains is not
  // refused: the free rectangles it overlaps are split all the same.
  void PlaceRect(const TRect& rect);
  // Gives a placed rectangle back and merges the free space around it.
  void FreeRect(const TRect& rect);

  // The two steps of PlaceRect. SplitFreeRect appends the parts of freeRect
  // that usedRect leaves to the free list and reports whether they overlap
  // (the caller then removes freeRect); PruneFreeList removes every free
  // rectangle that lies inside another.
  bool SplitFreeRect(const TRect& freeRect, const TRect& usedRect);
  void PruneFreeList();

  // Empties both lists, keeping their storage: the bin has no free space
  // until the next Init or FreeRect.
  void ClearLists();

  int GetBinWidth() const { return m_binWidth; }
  int GetBinHeight() const { return m_binHeight; }
  const std::vector<TRect>& GetUsedRects() const { return m_used; }
  const std::vector<TRect>& GetFreeRects() const { return m_free; }
  std::vector<TRect>& GetFreeRects() { return m_free; }
  std::vector<TRect>& GetUsedRects() { return m_used; }

 private:
  int32_t m_binWidth = 0;
  int32_t m_binHeight = 0;
  bool m_allowRotation = false;
  std::vector<TRect> m_used;
  std::vector<TRect> m_free;
};

// a lies inside b (edges included).
bool RectInside(const TRect& a, const TRect& b);
