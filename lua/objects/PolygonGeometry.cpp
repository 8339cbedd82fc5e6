// Splitting divided point lists into polygons and the bounds of a list.

#include "lua/objects/PolygonGeometry.h"

#include <algorithm>

namespace {
// Turns a point list with separators into polygons allocated one by one, and measures them.
// SplitPolygonList first deletes what the list holds, so it must come in empty or with polygons
// made by new; whoever keeps the list ends with PolygonListClear.
bool IsDividingPoint(const TPoint& p) { return p.x == kDividingPoint.x && p.y == kDividingPoint.y; }
bool IsShortPolygon(const TPolygon* polygon) { return polygon && (polygon->size() == 1 || polygon->size() == 2); }
}  // namespace

void PolygonListClear(TPolygonList& list) {
  for (TPolygon* polygon : list) delete polygon;
  list.clear();
}

bool SplitPolygonList(const std::vector<TPoint>& points, TPolygonList& list) {
  PolygonListClear(list);
  bool ok = true;
  TPolygon* current = nullptr;
  for (const TPoint& p : points) {
    if (IsDividingPoint(p)) {
      if (IsShortPolygon(current)) ok = false;
      // Null makes the next ordinary point open a polygon, so dividing points in a row or at
      // either end create no empty ones.
      current = nullptr;
      continue;
    }
    if (!current) {
      current = new TPolygon();
      list.push_back(current);
    }
    current->push_back(p);
  }
  // The last polygon may have no dividing point after it to trigger the check.
  if (IsShortPolygon(current)) ok = false;
  return ok;
}

TRect PolygonListBounds(const TPolygonList& list) {
  bool any = false;
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const TPolygon* polygon : list) {
    for (const TPoint& p : *polygon) {
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
        continue;
      }
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  }
  if (!any) return TRect();
  // Both edge points count: x from 2 to 5 gives width 4.
  return TRect(minX, minY, maxX - minX + 1, maxY - minY + 1);
}
