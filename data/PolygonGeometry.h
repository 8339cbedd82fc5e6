// Areas of the game data (way-system borders, interaction areas, interface
// shapes) are point-list fields holding several polygons one after the
// other, separated by the dividing point (-10000, -10000). These functions
// split and join such lists and answer the geometric questions of path
// finding, scenes, characters and scripts. y grows downwards. They keep no
// state; TriangleContainsPoint caches the area in its triangle.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "files/TPolygonList.h"

using TPolygon = std::vector<TPoint>;

inline constexpr TPoint kDividingPoint{-10000, -10000};

// A triangle of a way system's triangulation; the area is cached on the
// first containment test.
struct WayTriangle {
  bool areaCached = false;
  double area = 0.0;
  const TPointD* p0 = nullptr;
  const TPointD* p1 = nullptr;
  const TPointD* p2 = nullptr;
};

// Clears list, then one polygon per run of points between dividing points;
// false when a polygon of 1 or 2 points occurs (it is kept all the same).
bool SplitPolygonList(const std::vector<TPoint>& points, TPolygonList& list);
// Non-empty polygons with one dividing point between each two.
void JoinPolygonList(const TPolygonList& list, std::vector<TPoint>& points);
// Where point n of polygon k lies in the joined list.
int JoinedPointIndex(const TPolygonList& list, int k, int n);

// {min x, min y, max x - min x + 1, max y - min y + 1}; {0,0,0,0} without points.
TRect PolygonBounds(const TPolygon& polygon);
TRect PolygonListBounds(const TPolygonList& list);

// Scanline crossings: a point on a crossing is outside; fewer than 3
// corners contain nothing.
bool PointInPolygon(const TPoint& point, const TPolygon& polygon);
// Contained by an odd number of the polygons (an inner polygon cuts a hole).
bool PointInPolygonList(const TPoint& point, const TPolygonList& list);

// An end point on the other segment's line counts as crossing; collinear
// segments never cross. Computed in 64 bits.
bool SegmentsCross(const TPoint& p1, const TPoint& p2, const TPoint& a, const TPoint& b);
bool SegmentCrossesPolygon(const TPoint& p1, const TPoint& p2, const TPolygon& polygon);
bool SegmentCrossesPolygonList(const TPoint& p1, const TPoint& p2, const TPolygonList& list);
int CountSegmentCrossings(const TPoint& p1, const TPoint& p2, const TPolygon& polygon);

// Points on an edge are inside; a triangle whose doubled area truncates to
// 0 contains nothing.
bool TriangleContainsPoint(WayTriangle& triangle, const TPointD& point);

// Whole degrees 0..359, counter-clockwise from +x with y down (0 right,
// 90 up); (0, 0) gives 270.
int DirectionToAngle(float dx, float dy);
// The sign of the cross product as 1 (negative), 0, -1 (positive); 64 bits.
int PointSide(const TPoint& a, const TPoint& b, const TPoint& c);
bool PointInSegmentBox(const TPoint& a, const TPoint& b, const TPoint& p);
TPoint ProjectPointOnLine(const TPoint& a, const TPoint& b, const TPoint& p);
double DotProduct(float ax, float ay, float bx, float by);

// The first corner whose square {c - offset, size x size} holds position; -1.
int FindVertexAt(const TPoint& position, const TPolygon& polygon, int size, int offset);
bool FindVertexInList(const TPoint& position, const TPolygonList& list, int& polygonIndex, int& pointIndex, int size,
                      int offset);
// (-1,-1) when out of range.
TPoint PolygonListPointAt(const TPolygonList& list, int polygonIndex, int pointIndex);
// The first edge within 1.5 of position: insertIndex where a corner would
// go, point the position's projection on it.
bool FindEdgeNear(const TPoint& position, const TPolygon& polygon, int& insertIndex, TPoint& point);
bool FindEdgeNearInList(const TPoint& position, const TPolygonList& list, int& polygonIndex, int& insertIndex,
                        TPoint& point);
int FindRectContaining(const TPoint& point, const std::vector<TRect>& rects);
