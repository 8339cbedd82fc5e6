// The maximal-rectangles packer: searches by lowest bottom edge or by best
// long side, splitting and pruning on placement, gathering and merging on
// release.
#include "render/TRectPacker.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

int64_t Right(const TRect& a) { return int64_t(a.x) + a.width - 1; }
int64_t Bottom(const TRect& a) { return int64_t(a.y) + a.height - 1; }

// Shares an edge or a corner with r, or overlaps it.
bool TouchesOrOverlaps(const TRect& p, const TRect& r) {
  if (p.x - Right(r) <= 1 && r.x - Right(p) <= 1 && p.y - Bottom(r) <= 1 && r.y - Bottom(p) <= 1) return true;
  return p.Intersects(r);
}

// Moves every rectangle of from that touches or overlaps r to the end of to;
// true when any moved.
bool GatherAround(std::vector<TRect>& from, const TRect& r, std::vector<TRect>& to) {
  bool moved = false;
  for (size_t i = 0; i < from.size();) {
    if (TouchesOrOverlaps(from[i], r)) {
      to.push_back(from[i]);
      from.erase(from.begin() + std::ptrdiff_t(i));
      moved = true;
    } else {
      ++i;
    }
  }
  return moved;
}

// q grows over the whole extent of s on the side where they meet; true when
// q changed.
bool GrowOver(TRect& q, const TRect& s) {
  const TRect before = q;
  if (q.x >= s.x && int64_t(q.x) + q.width <= int64_t(s.x) + s.width) {
    if (q.y == s.y + s.height) {
      q = TRect(q.x, s.y, q.width, q.y + q.height - s.y);
    } else if (q.y + q.height == s.y) {
      q = TRect(q.x, q.y, q.width, s.y + s.height - q.y);
    }
  } else if (q.y >= s.y && int64_t(q.y) + q.height <= int64_t(s.y) + s.height) {
    if (q.x == s.x + s.width) {
      q = TRect(s.x, q.y, q.x + q.width - s.x, q.height);
    } else if (q.x + q.width == s.x) {
      q = TRect(q.x, q.y, s.x + s.width - q.x, q.height);
    }
  }
  return q != before;
}

void Prune(std::vector<TRect>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) {
      if (RectInside(list[i], list[j])) {
        list.erase(list.begin() + std::ptrdiff_t(i));
        --i;
        break;
      }
      if (RectInside(list[j], list[i])) {
        list.erase(list.begin() + std::ptrdiff_t(j));
        --j;
      }
    }
  }
}

}  // namespace

bool RectInside(const TRect& a, const TRect& b) {
  return a.x >= b.x && a.y >= b.y && int64_t(a.x) + a.width <= int64_t(b.x) + b.width &&
         int64_t(a.y) + a.height <= int64_t(b.y) + b.height;
}

void TRectPacker::Init(int binWidth, int binHeight, bool allowRotation) {
  m_binWidth = binWidth;
  m_binHeight = binHeight;
  m_allowRotation = allowRotation;
  m_used.clear();
  m_free.clear();
  m_free.push_back(TRect(0, 0, binWidth, binHeight));
}

TRect TRectPacker::FindPosition(int width, int height, int& bestY, int& bestX) const {
  TRect best;
  bestY = INT_MAX;
  bestX = INT_MAX;
  auto consider = [&](const TRect& f, int w, int h) {
    const int score = f.y + h;
    if (score < bestY || (score == bestY && f.x < bestX)) {
      best = TRect(f.x, f.y, w, h);
      bestY = score;
      bestX = f.x;
    }
  };
  for (const TRect& f : m_free) {
    if (f.width >= width && f.height >= height) consider(f, width, height);
    if (m_allowRotation && f.width >= height && f.height >= width) consider(f, height, width);
  }
  return best;
}

TRect TRectPacker::FindPositionBestLongSide(int width, int height, int& bestShortSide, int& bestLongSide) const {
  TRect best;
  bestLongSide = INT_MAX;
  auto consider = [&](const TRect& f, int w, int h) {
    const int leftoverX = std::abs(f.width - w);
    const int leftoverY = std::abs(f.height - h);
    const int shortSide = std::min(leftoverX, leftoverY);
    const int longSide = std::max(leftoverX, leftoverY);
    if (longSide < bestLongSide || (longSide == bestLongSide && shortSide < bestShortSide)) {
      best = TRect(f.x, f.y, w, h);
      bestShortSide = shortSide;
      bestLongSide = longSide;
    }
  };
  for (const TRect& f : m_free) {
    if (f.width >= width && f.height >= height) consider(f, width, height);
    if (m_allowRotation && f.width >= height && f.height >= width) consider(f, height, width);
  }
  return best;
}

void TRectPacker::PlaceRect(const TRect& rect) {
  // Only the rectangles present now are split; the parts appended on the way
  // are not visited again.
  size_t count = m_free.size();
  for (size_t i = 0; i < count;) {
    const TRect f = m_free[i];
    if (SplitFreeRect(f, rect)) {
      m_free.erase(m_free.begin() + std::ptrdiff_t(i));
      --count;
    } else {
      ++i;
    }
  }
  PruneFreeList();
  m_used.push_back(rect);
}

bool TRectPacker::SplitFreeRect(const TRect& freeRect, const TRect& usedRect) {
  const TRect f = freeRect;  // freeRect may live in the list that grows below
  const TRect& r = usedRect;
  if (int64_t(r.x) >= int64_t(f.x) + f.width || int64_t(r.x) + r.width <= f.x ||
      int64_t(r.y) >= int64_t(f.y) + f.height || int64_t(r.y) + r.height <= f.y) {
    return false;
  }
  if (f.y < r.y) m_free.push_back(TRect(f.x, f.y, f.width, r.y - f.y));
  if (r.y + r.height < f.y + f.height) {
    m_free.push_back(TRect(f.x, r.y + r.height, f.width, f.y + f.height - (r.y + r.height)));
  }
  if (f.x < r.x && r.x < f.x + f.width) m_free.push_back(TRect(f.x, f.y, r.x - f.x, f.height));
  if (r.x + r.width < f.x + f.width) {
    m_free.push_back(TRect(r.x + r.width, f.y, f.x + f.width - (r.x + r.width), f.height));
  }
  return true;
}

void TRectPacker::PruneFreeList() { Prune(m_free); }

void TRectPacker::FreeRect(const TRect& rect) {
  if (m_used.empty()) return;
  auto used = std::find(m_used.begin(), m_used.end(), rect);
  if (used != m_used.end()) m_used.erase(used);
  // A rectangle without area gives nothing back, and merging with one could
  // shrink its partner.
  if (rect.width <= 0 || rect.height <= 0) return;

  // The free rectangles connected to the released one, directly or through
  // each other.
  std::vector<TRect> group;
  GatherAround(m_free, rect, group);
  for (bool moved = true; moved;) {
    moved = false;
    for (size_t i = 0; i < group.size(); ++i) {
      const TRect g = group[i];
      if (GatherAround(m_free, g, group)) moved = true;
    }
  }
  group.push_back(rect);

  // Each change makes a rectangle strictly larger while it stays inside the
  // free space, which is finite, so the passes end.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t q = 0; q < group.size(); ++q) {
      for (size_t s = 0; s < group.size(); ++s) {
        if (q != s && GrowOver(group[q], group[s])) changed = true;
      }
    }
  }
  Prune(group);
  m_free.insert(m_free.end(), group.begin(), group.end());
}

void TRectPacker::ClearLists() {
  m_used.clear();
  m_free.clear();
}
