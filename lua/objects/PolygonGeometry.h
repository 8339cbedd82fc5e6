// Areas as game data stores them: one point list in which several polygons
// follow each other, separated by the dividing point (-10000, -10000), and the
// polygon lists made from them. A polygon list owns its polygons.
#pragma once

#include <vector>

#include "base/Geometry.h"

inline constexpr TPoint kDividingPoint{-10000, -10000};

using TPolygon = std::vector<TPoint>;
using TPolygonList = std::vector<TPolygon*>;

// Deletes every polygon and empties the list.
void PolygonListClear(TPolygonList& list);
// Empties the list, then starts a new polygon at the first point and after
// every dividing point. False when a polygon of one or two points occurs;
// all polygons are kept either way.
bool SplitPolygonList(const std::vector<TPoint>& points, TPolygonList& list);
// {min x, min y, max x - min x + 1, max y - min y + 1} over all points of all
// polygons; {0, 0, 0, 0} without points.
TRect PolygonListBounds(const TPolygonList& list);
