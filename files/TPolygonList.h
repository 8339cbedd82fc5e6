// An owned list of polygons, each a vector of points (scenes, interfaces and
// way systems keep their polygons so).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/Geometry.h"

class TPolygonList {
 public:
  using TPolygon = std::vector<TPoint>;

  // Deletes every polygon.
  void Clear() { mPolygons.clear(); }
  // Clear and release the list's storage.
  void Destroy() { std::vector<std::unique_ptr<TPolygon>>().swap(mPolygons); }
  void AppendCopy(const TPolygon& polygon) { mPolygons.push_back(std::make_unique<TPolygon>(polygon)); }
  // Takes ownership; a null pointer is ignored.
  void Append(TPolygon* polygon) {
    if (polygon) mPolygons.emplace_back(polygon);
  }
  void EraseAt(size_t index) {
    if (index < mPolygons.size()) mPolygons.erase(mPolygons.begin() + static_cast<std::ptrdiff_t>(index));
  }

  size_t Size() const { return mPolygons.size(); }
  bool Empty() const { return mPolygons.empty(); }
  TPolygon& operator[](size_t i) { return *mPolygons[i]; }
  const TPolygon& operator[](size_t i) const { return *mPolygons[i]; }

 private:
  std::vector<std::unique_ptr<TPolygon>> mPolygons;
};
