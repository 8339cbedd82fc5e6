// A character's copy of its scene's way system: the border polygons that
// enclose the walkable area (a polygon whose first corner lies inside
// another one is a hole of it), their triangulation, the way points with
// their links and scale sizes, and the current path of a walk.
//
// A walk starts with one of the three path setters (a route over the way
// points, a slide along the area for walking in a direction, or a straight
// path), then Advance moves a position along the path every frame until it
// reports arrival, once. Main thread only; the route search keeps its sort
// key in one process-wide point, so searches never overlap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/PolygonGeometry.h"
#include "data/TCorObjRef.h"
#include "files/TPolygonList.h"

// A way point's PointPosition y and its PointSize.
struct ScalePoint {
  int32_t y = 0;
  int16_t size = 0;
};

// Searches beyond these are refused or cut short (with a warning).
inline constexpr int kMaxBorderVertexNodes = 1000;
inline constexpr int kMaxRouteExpansions = 1000000;

class TGWaySystem {
 public:
  TGWaySystem() = default;
  ~TGWaySystem() { Destroy(); }
  TGWaySystem(const TGWaySystem&) = delete;
  TGWaySystem& operator=(const TGWaySystem&) = delete;

  // Reads the way system object (empty: no border, no way points), splits
  // its border and triangulates the walkable area; a polygon that cannot be
  // triangulated is logged and stays without triangles. False when the
  // border holds fewer than 3 points. The path is emptied.
  bool Build(const TCorObjRef& waySystem);
  // Frees the triangulation and empties every list.
  void Destroy();
  // The scale points from the way points whose PointSize is not -1.
  void CollectScalePoints();
  // The character scale in percent at a point's y: 100 without scale
  // points, the one size with one, else interpolated between the two scale
  // points around y (the outer pairs extrapolate).
  float ScaleAt(const TPoint& position) const;

  // The way point nearest to p (the first on a tie); empty without any.
  TCorObjRef FindNearestPoint(const TPoint& p) const;
  // The segment meets an edge of a border polygon (closing edges too).
  bool CrossesBorder(const TPoint& a, const TPoint& b) const;
  // p when a triangle holds it; else the closest point of a triangle that
  // nearly holds it when that lies within 10 pixels; else p.
  TPoint NearestWalkablePoint(const TPoint& p);

  // The path setters. A route over the way points to destination (whose
  // way point must be linked to the one nearest the start); a target with
  // a coordinate of -1 ends at the destination way point.
  bool FindWayPointPath(const TCorObjRef& destination, const TPoint& start, const TPoint& target);
  // Towards target, or, when target is outside the area, to the point on
  // the circle around start through target that lies next to the border
  // with the smallest angle to target (at most 80 degrees).
  bool FindAreaPath(const TPoint& start, const TPoint& target);
  // A straight walk to p.
  void SetDirectPath(const TPoint& p);

  // Moves (x, y) by distance along the path. direction: the direction of a
  // leg that was entered, else -1. True once, when the path end (or, for an
  // unreachable target, the last reachable point) is reached; the position
  // is then exactly on it.
  bool Advance(float& x, float& y, int& direction, float distance);
  // Towards the current path point, else towards the path end.
  int GetNextPointDirection(const TPoint& position) const;
  TPoint GetPathDestination() const { return m_pathEnd; }
  bool IsDestinationUnreachable() const { return m_destinationUnreachable; }

  // ---- the geometry underneath (exposed for the tests and the tools) ------
  // The barycentric test with a tolerance of 0.2 on each coordinate; a
  // triangle of area 0 holds nothing.
  static bool TriangleNearlyContains(WayTriangle& triangle, const TPoint& p);
  // Even-odd crossings over all border polygons.
  bool IsPointInside(int x, int y) const;
  // No border edge crosses the segment (a border edge itself is inside),
  // and its midpoint is inside.
  bool IsSegmentInside(double x1, double y1, double x2, double y2) const;
  // a equals b or b is reached over PointRelations.
  static bool AreConnected(const TCorObjRef& a, const TCorObjRef& b);
  // The path over the border corners (start and target left out); false
  // unless both lie inside, and for more than 998 border corners.
  bool FindBorderVertexPath(const TPoint& start, const TPoint& target);

  const TPolygonList& GetBorder() const { return m_border; }
  std::vector<WayTriangle>& GetTriangles() { return m_triangles; }
  const std::vector<ScalePoint>& GetScalePoints() const { return m_scalePoints; }
  const std::vector<TPoint>& GetPath() const { return m_path; }
  int GetPathIndex() const { return m_pathIndex; }
  bool IsFinalLeg() const { return m_finalLeg; }

 private:
  void ResetSearch();
  void FreeTriangulation();
  void TriangulateArea(const TCorObjRef& waySystem);
  // The branch-and-bound route search from a way point to m_destination
  // (depth first, nearest neighbours first); true when it found a route
  // shorter than the best one so far.
  bool FindShortestRoute(const TCorObjRef& from);
  bool AnyTriangleContains(const TPoint& p);

  std::vector<ScalePoint> m_scalePoints;
  TPolygonList m_border;
  std::vector<TCorObjRef> m_wayPoints;
  std::vector<TPoint> m_path;
  int32_t m_pathIndex = -1;
  bool m_legDirectionSet = false;
  // Sums of steps of up to the int range each: 64 bits hold any route.
  int64_t m_bestRouteLength = -1;
  int64_t m_currentRouteLength = -1;
  TCorObjRef m_destination;
  std::vector<TCorObjRef> m_routeStack;
  // One corner list per triangulated polygon; the triangles point into them.
  std::vector<std::unique_ptr<std::vector<TPointD>>> m_triangulationPoints;
  std::vector<WayTriangle> m_triangles;
  TPoint m_pathEnd;
  bool m_finalLeg = false;
  bool m_destinationUnreachable = true;
  // Set by the arrival; the next path setter clears it.
  bool m_arrived = false;
};
