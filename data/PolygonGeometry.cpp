// Polygon lists and the geometric tests on them.
#include "data/PolygonGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// Both coordinates must match, so a corner with only one coordinate at -10000 is still an ordinary
// point.
bool IsDividingPoint(const TPoint& p) { return p.x == kDividingPoint.x && p.y == kDividingPoint.y; }

// The sign is inverted: a positive n gives -1. SegmentsCross only compares two such signs, so the
// orientation cancels out there, while PointSide hands it to its callers.
int Sign64(int64_t n) { return n < 0 ? 1 : (n == 0 ? 0 : -1); }

// side(U, V, W): the sign of (W - U) x (V - U).
int Side(const TPoint& u, const TPoint& v, const TPoint& w) {
  // The first operand is widened before each subtraction, so far-apart coordinates cannot overflow
  // an int.
  const int64_t n = (int64_t(w.x) - u.x) * (int64_t(v.y) - u.y) - (int64_t(w.y) - u.y) * (int64_t(v.x) - u.x);
  return Sign64(n);
}

// Widens the box without resetting it, which lets PolygonListBounds gather several polygons. The
// caller seeds the minima with INT64_MAX, the maxima with INT64_MIN and any with false.
void ExtendBounds(const TPolygon& polygon, int64_t& minX, int64_t& minY, int64_t& maxX, int64_t& maxY, bool& any) {
  for (const TPoint& p : polygon) {
    minX = std::min<int64_t>(minX, p.x);
    minY = std::min<int64_t>(minY, p.y);
    maxX = std::max<int64_t>(maxX, p.x);
    maxY = std::max<int64_t>(maxY, p.y);
    any = true;
  }
}

TRect BoundsRect(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, bool any) {
  // Without points the seeds are still in place, and subtracting them would overflow.
  if (!any) return TRect();
  return TRect(static_cast<int32_t>(minX), static_cast<int32_t>(minY), static_cast<int32_t>(maxX - minX + 1),
               static_cast<int32_t>(maxY - minY + 1));
}

// Converting a float outside the int range is undefined in C++, so NaN becomes 0 and larger values
// are clamped. The rest is cut towards zero: -1.9 gives -1.
int Truncate(float f) {
  if (!(f == f)) return 0;
  if (f >= 2147483647.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

// Tests the edges in corner order, the closing one included, and takes the first that is near, not
// the nearest. point is overwritten for each edge tested, so it means something only when the
// result is true.
bool FindEdgeIn(const TPoint& position, const TPolygon& polygon, int& insertIndex, TPoint& point) {
  const size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % n];
    const float dx = float(b.x) - float(a.x);
    const float dy = float(b.y) - float(a.y);
    bool near = false;
    // Stepping along the longer axis keeps the divisor away from zero here. Two equal corners
    // reach the other branch, where t becomes NaN or infinite and fails the range test.
    if (std::abs(Truncate(dx)) > std::abs(Truncate(dy))) {
      const float t = (float(position.x) - float(a.x)) / dx;
      const float y = float(a.y) + dy * t;
      point = TPoint(position.x, Truncate(y));
      // The distance is measured along y and truncated first, so 0 and 1 pass and 2 fails. For a =
      // (0,0), b = (10,5) and position (4,3), t is 0.4 and y is 2, so the edge is near and point
      // is (4,2). t < 1 leaves corner b to the edge that starts there.
      near = t >= 0.0f && t < 1.0f && std::abs(Truncate(float(position.y) - y)) < 1.5f;
    } else {
      const float t = (float(position.y) - float(a.y)) / dy;
      const float x = float(a.x) + dx * t;
      point = TPoint(Truncate(x), position.y);
      near = t >= 0.0f && t < 1.0f && std::abs(Truncate(float(position.x) - x)) < 1.5f;
    }
    if (near) {
      // For the closing edge this equals the corner count, which means appending.
      insertIndex = static_cast<int>(i) + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SplitPolygonList(const std::vector<TPoint>& points, TPolygonList& list) {
  list.Clear();
  bool ok = true;
  TPolygon* current = nullptr;
  // A run's length is known only once it ends, so this runs at each dividing point and once more
  // after the last point.
  auto finish = [&] {
    if (current != nullptr && (current->size() == 1 || current->size() == 2)) ok = false;
    current = nullptr;
  };
  for (const TPoint& p : points) {
    if (IsDividingPoint(p)) {
      finish();
      continue;
    }
    // A polygon is created by its first point, so leading, trailing or doubled dividing points
    // produce no empty polygons.
    if (current == nullptr) {
      list.Append(new TPolygon());
      current = &list[list.Size() - 1];
    }
    current->push_back(p);
  }
  finish();
  return ok;
}

void JoinPolygonList(const TPolygonList& list, std::vector<TPoint>& points) {
  points.clear();
  points.reserve(20);
  bool first = true;
  for (size_t i = 0; i < list.Size(); ++i) {
    const TPolygon& polygon = list[i];
    if (polygon.empty()) continue;
    if (!first) points.push_back(kDividingPoint);
    first = false;
    points.insert(points.end(), polygon.begin(), polygon.end());
  }
}

// Each earlier polygon adds its corners and one dividing point: with sizes 4 and 3, k = 2 and n =
// 1 give 1 + 5 + 4 = 10. JoinPolygonList skips empty polygons, so the index fits its output when
// no earlier polygon is empty.
int JoinedPointIndex(const TPolygonList& list, int k, int n) {
  int index = n;
  for (int i = 0; i < k && static_cast<size_t>(i) < list.Size(); ++i) index += static_cast<int>(list[i].size()) + 1;
  return index;
}

TRect PolygonBounds(const TPolygon& polygon) {
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  bool any = false;
  ExtendBounds(polygon, minX, minY, maxX, maxY, any);
  return BoundsRect(minX, minY, maxX, maxY, any);
}

TRect PolygonListBounds(const TPolygonList& list) {
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  bool any = false;
  for (size_t i = 0; i < list.Size(); ++i) ExtendBounds(list[i], minX, minY, maxX, maxY, any);
  return BoundsRect(minX, minY, maxX, maxY, any);
}

// Collects the x positions where the border meets the horizontal line through the point, then
// walks them from the left, switching between outside and inside. For a square from (0,0) to
// (10,10) and point (5,5) they are 0 and 10: the first enters, the second lies beyond the point,
// so it is inside.
bool PointInPolygon(const TPoint& point, const TPolygon& polygon) {
  const size_t n = polygon.size();
  if (n < 3) return false;
  const float px = float(point.x);
  const float py = float(point.y);
  std::vector<float> crossings;
  crossings.reserve(8);
  for (size_t i = 0; i < n; ++i) {
    const TPoint& a = polygon[i];
    const TPoint& b = polygon[(i + 1) % n];
    const TPoint& c = polygon[(i + 2) % n];
    // A horizontal edge would divide by zero below; on the scanline it contributes its start
    // corner instead.
    if (a.y == b.y) {
      if (point.y == a.y) crossings.push_back(float(a.x));
      continue;
    }
    const float t = (py - float(a.y)) / (float(b.y) - float(a.y));
    // Leaving out t = 0 makes a corner between two sloping edges count once, for the edge that
    // ends there.
    if (t > 0.0f && t <= 1.0f) {
      const float x = float(a.x) + (float(b.x) - float(a.x)) * t;
      crossings.push_back(x);
      // A corner where the border only touches the scanline counts twice.
      if (t == 1.0f && ((py < float(a.y) && py < float(c.y)) || (py > float(a.y) && py > float(c.y)))) {
        crossings.push_back(x);
      }
    }
  }
  std::sort(crossings.begin(), crossings.end());
  bool inside = false;
  for (float x : crossings) {
    if (!inside) {
      // Entering tests >= and leaving tests >, which puts a point exactly on either crossing
      // outside.
      if (x >= px) return false;
    } else if (x > px) {
      return true;
    }
    inside = !inside;
  }
  return false;
}

bool PointInPolygonList(const TPoint& point, const TPolygonList& list) {
  int count = 0;
  for (size_t i = 0; i < list.Size(); ++i) {
    if (PointInPolygon(point, list[i])) ++count;
  }
  return (count % 2) == 1;
}

bool SegmentsCross(const TPoint& p1, const TPoint& p2, const TPoint& a, const TPoint& b) {
  // Both tests are needed: the first alone would also accept a segment that crosses the line
  // beyond p1 or p2. A touching end gives 0, which differs from 1 and -1; collinear segments give
  // 0 throughout.
  return Side(p1, p2, a) != Side(p1, p2, b) && Side(a, b, p1) != Side(a, b, p2);
}

bool SegmentCrossesPolygon(const TPoint& p1, const TPoint& p2, const TPolygon& polygon) {
  const size_t n = polygon.size();
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i) {
    // Starts with the closing edge; adding n keeps the unsigned index from wrapping at i = 0.
    const TPoint& a = polygon[(i + n - 1) % n];
    if (SegmentsCross(p1, p2, a, polygon[i])) return true;
  }
  return false;
}

bool SegmentCrossesPolygonList(const TPoint& p1, const TPoint& p2, const TPolygonList& list) {
  for (size_t i = 0; i < list.Size(); ++i) {
    if (SegmentCrossesPolygon(p1, p2, list[i])) return true;
  }
  return false;
}

// Counts edges, not places: a segment through a corner can count for both edges that meet there.
int CountSegmentCrossings(const TPoint& p1, const TPoint& p2, const TPolygon& polygon) {
  const size_t n = polygon.size();
  if (n < 3) return 0;
  int count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (SegmentsCross(p1, p2, polygon[(i + n - 1) % n], polygon[i])) ++count;
  }
  return count;
}

// The three corner pointers must be set, and the corners must stay put once the area is cached,
// unless areaCached is cleared again.
bool TriangleContainsPoint(WayTriangle& triangle, const TPointD& p) {
  const TPointD& p0 = *triangle.p0;
  const TPointD& p1 = *triangle.p1;
  const TPointD& p2 = *triangle.p2;
  if (!triangle.areaCached) {
    const double doubled = (p2.x - p1.x) * p0.y - p1.y * p2.x + (p1.y - p2.y) * p0.x + p2.y * p1.x;
    // The doubled area is truncated to a whole number before halving.
    const double whole = std::isfinite(doubled) ? std::trunc(doubled) : 0.0;
    triangle.area = whole * 0.5;
    triangle.areaCached = true;
  }
  const double twice = 2.0 * triangle.area;
  // s = sn / twice, t = tn / twice and 1 - s - t = (twice - sn - tn) / twice
  // are compared through their numerators: for whole-number corners these
  // are exact, so a point on an edge that two triangles share lies in both
  // (the divided forms round such a point out of either).
  const double sn = p2.x * p0.y - p0.x * p2.y + (p2.y - p0.y) * p.x + (p0.x - p2.x) * p.y;
  const double tn = p1.y * p0.x - p1.x * p0.y + (p0.y - p1.y) * p.x + (p1.x - p0.x) * p.y;
  const double rn = twice - sn - tn;
  // The area keeps the sign of the winding, so the comparisons flip with it. For (0,0), (4,0),
  // (0,4) twice is 16; the point (2,2) gives sn = 8, tn = 8 and rn = 0, on the edge and so inside.
  if (twice > 0.0) return sn >= 0.0 && tn >= 0.0 && rn >= 0.0;
  if (twice < 0.0) return sn <= 0.0 && tn <= 0.0 && rn <= 0.0;
  return false;
}

int DirectionToAngle(float dx, float dy) {
  if (dx == 0.0f) return dy < 0.0f ? 90 : 270;
  const double degrees = std::atan(double(-dy) / double(dx)) * 57.29577950560105;
  int angle = static_cast<int>(degrees);
  // atan covers only the right half-plane, so the signs of dx and dy choose the offset: (-1,-2)
  // gives -63 + 180 = 117, and (1,2) gives -63 + 360 = 297.
  if (dy < 0.0f) {
    if (dx < 0.0f) angle += 180;
  } else {
    angle += dx > 0.0f ? 360 : 180;
  }
  // Folds 360, which (1,0) produces, back to 0.
  return ((angle % 360) + 360) % 360;
}

// With y down, a point above a line running right gives -1: a = (0,0), b = (10,0), c = (5,-5) has
// n = 50.
int PointSide(const TPoint& a, const TPoint& b, const TPoint& c) {
  const int64_t n = (int64_t(b.y) - a.y) * (int64_t(c.x) - a.x) - (int64_t(c.y) - a.y) * (int64_t(b.x) - a.x);
  return Sign64(n);
}

// Tests only the bounding box, borders included; a point in it lies on the segment only if
// PointSide is also 0.
bool PointInSegmentBox(const TPoint& a, const TPoint& b, const TPoint& p) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

// c is the fraction of the way from a to b and is not clamped, so the result can lie beyond either
// end. a = (0,0), b = (10,0), p = (4,7) gives c = 0.4 and (4,0).
TPoint ProjectPointOnLine(const TPoint& a, const TPoint& b, const TPoint& p) {
  const float dx = float(b.x) - float(a.x);
  const float dy = float(b.y) - float(a.y);
  const double c = (double(float(p.y) - float(a.y)) * dy + double(float(p.x) - float(a.x)) * dx) /
                   (double(dy) * dy + double(dx) * dx);
  // Equal end points give 0/0, and a is the answer.
  if (!std::isfinite(c)) return a;
  return TPoint(a.x + Truncate(float(dx * c)), a.y + Truncate(float(dy * c)));
}

double DotProduct(float ax, float ay, float bx, float by) { return double(ax) * bx + double(ay) * by; }

// With size 7 and offset 3 the square of corner (50,50) starts at (47,47). Where squares overlap,
// the lower index wins.
int FindVertexAt(const TPoint& position, const TPolygon& polygon, int size, int offset) {
  for (size_t i = 0; i < polygon.size(); ++i) {
    const TRect square(polygon[i].x - offset, polygon[i].y - offset, size, size);
    if (square.Contains(position)) return static_cast<int>(i);
  }
  return -1;
}

bool FindVertexInList(const TPoint& position, const TPolygonList& list, int& polygonIndex, int& pointIndex, int size,
                      int offset) {
  for (size_t i = 0; i < list.Size(); ++i) {
    const int found = FindVertexAt(position, list[i], size, offset);
    if (found != -1) {
      polygonIndex = static_cast<int>(i);
      pointIndex = found;
      return true;
    }
  }
  return false;
}

// The -1 of a failed FindVertexAt counts as out of range, so it can be passed straight in.
TPoint PolygonListPointAt(const TPolygonList& list, int polygonIndex, int pointIndex) {
  if (polygonIndex < 0 || static_cast<size_t>(polygonIndex) >= list.Size()) return TPoint(-1, -1);
  const TPolygon& polygon = list[static_cast<size_t>(polygonIndex)];
  if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= polygon.size()) return TPoint(-1, -1);
  return polygon[static_cast<size_t>(pointIndex)];
}

bool FindEdgeNear(const TPoint& position, const TPolygon& polygon, int& insertIndex, TPoint& point) {
  return FindEdgeIn(position, polygon, insertIndex, point);
}

// polygonIndex is written only on a hit, while point may change on a miss as well. insertIndex
// counts within the polygon found.
bool FindEdgeNearInList(const TPoint& position, const TPolygonList& list, int& polygonIndex, int& insertIndex,
                        TPoint& point) {
  for (size_t i = 0; i < list.Size(); ++i) {
    if (FindEdgeIn(position, list[i], insertIndex, point)) {
      polygonIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Where rectangles overlap, the earliest in the vector wins; -1 means none holds the point.
int FindRectContaining(const TPoint& point, const std::vector<TRect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].Contains(point)) return static_cast<int>(i);
  }
  return -1;
}
