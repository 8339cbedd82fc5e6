// The triangulation of a walkable area: one outer polygon with its holes
// becomes the constrained Delaunay triangulation of the region inside the
// outer polygon and outside every hole. The GLU tessellator (CPU only, no GL
// context) cuts the region into triangles; Lawson flips of the inner edges
// that are no border edge then make every such edge locally Delaunay.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/PolygonGeometry.h"

// Corners beyond this distance from the origin are refused: the in-circle
// test works exactly on 128-bit integers only up to it.
inline constexpr int kMaxTriangulationCoordinate = 1 << 26;

// points: the outer polygon's corners, then those of each hole in order (as
// doubles); triangles: index triples into points, each counter-clockwise in
// the x-right, y-up sense of the coordinates' signs. Holes of fewer than
// three corners are passed over. False, with nothing in triangles and the
// reason in reason, for input that has no sound triangulation: fewer than
// three outer corners, a corner out of range, a corner given twice, edges
// that cross or touch (a hole touching its outer polygon among them), or a
// tessellator error.
bool TriangulateWithHoles(const TPolygon& outer, const std::vector<const TPolygon*>& holes,
                          std::vector<TPointD>& points, std::vector<std::array<int32_t, 3>>& triangles,
                          std::string& reason);
