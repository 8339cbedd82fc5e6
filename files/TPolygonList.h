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
  void Clear() { m_polygons.clear(); }
  // Clear and release the list's storage.
  void Destroy() { std::vector<std::unique_ptr<TPolygon>>().swap(m_polygons); }
  void AppendCopy(const TPolygon& polygon) { m_polygons.push_back(std::make_unique<TPolygon>(polygon)); }
  // Takes ownership; a null pointer is ignored.
  void Append(TPolygon* polygon) {
    if (polygon) m_polygons.emplace_back(polygon);
  }
  void EraseAt(size_t index) {
    if (index < m_polygons.size()) m_polygons.erase(m_polygons.begin() + static_cast<std::ptrdiff_t>(index));
  }

  size_t Size() const { return m_polygons.size(); }
  bool Empty() const { return m_polygons.empty(); }
  TPolygon& operator[](size_t i) { return *m_polygons[i]; }
  const TPolygon& operator[](size_t i) const { return *m_polygons[i]; }

 private:
  std::vector<std::unique_ptr<TPolygon>> m_polygons;
};
