// TGWaySystem: building (holes, triangulation), containment and crossing
// tests, the three path searches, stepping along a path and the scale.
//
// [SECTION] Building            [SECTION] Containment and crossings
// [SECTION] Way-point routes    [SECTION] Border-corner paths
// [SECTION] Direction walks     [SECTION] Stepping   [SECTION] Scale

#include "scene/TGWaySystem.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <string>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "scene/WayTriangulation.h"

namespace F = SchemaId;

namespace {

// The sort key of the route search in progress (the destination way point's
// position), shared by all way systems.
TPoint g_routeSortKey;

// The ray is a segment of finite length, so the crossing count settles inside or outside for
// borders that stay to the right of this x.
constexpr int kRayEndX = -10000;

// The crossing rule of the hole and inside tests: the edge spans p's y
// (one end strictly below, the other at or above), one end is left of p,
// and it meets the ray from p to x = -10000.
bool RayCrossesEdge(const TPoint& p, const TPoint& a, const TPoint& b) {
  // The half-open span makes a ray through a corner count once. With p.y = 5, an edge from y 0 to
  // 5 passes and the next one from 5 to 10 fails. Horizontal edges fail both halves.
  if (!((a.y < p.y && p.y <= b.y) || (b.y < p.y && p.y <= a.y))) return false;
  if (!(a.x <= p.x || b.x <= p.x)) return false;
  return SegmentsCross(p, TPoint(kRayEndX, p.y), a, b);
}

// An odd result means p lies within the polygon. The modulo closes the outline from the last
// corner back to the first, and an empty polygon gives 0 because the loop body, and so the modulo,
// does not run.
int RayCrossings(const TPoint& p, const TPolygon& polygon) {
  const size_t n = polygon.size();
  int count = 0;
  for (size_t i = 0; i < n; ++i) count += RayCrossesEdge(p, polygon[i], polygon[(i + 1) % n]);
  return count;
}

// The coordinates are widened before the subtraction, since the difference of two ints may not fit
// an int. Callers compare squares directly and take the root only where they need a length.
int64_t SquaredDistance(const TPoint& a, const TPoint& b) {
  const int64_t dx = int64_t(a.x) - b.x;
  const int64_t dy = int64_t(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The doubled signed area of the triangle, truncated, then halved; cached.
double CachedArea(WayTriangle& t) {
  // The sign follows the winding of the corners: (0,0), (4,0), (0,3) gives 12 doubled and an area
  // of 6. Slivers whose doubled area is below 1 truncate to 0, as do non-finite values, and
  // TriangleNearlyContains rejects those before it divides. The cache relies on the corners
  // staying unchanged once the triangle exists.
  if (!t.areaCached) {
    const TPointD& a = *t.p0;
    const TPointD& b = *t.p1;
    const TPointD& c = *t.p2;
    const double doubled = (c.x - b.x) * a.y - b.y * c.x + (b.y - c.y) * a.x + c.y * b.x;
    t.area = (std::isfinite(doubled) ? std::trunc(doubled) : 0.0) * 0.5;
    t.areaCached = true;
  }
  return t.area;
}

struct TVec2 {
  float x;
  float y;
};

TVec2 Sub(TVec2 a, TVec2 b) { return {a.x - b.x, a.y - b.y}; }
float Dot(TVec2 a, TVec2 b) { return a.x * b.x + a.y * b.y; }

// The point of triangle abc closest to p.
TVec2 ClosestPointOnTriangle(TVec2 p, TVec2 a, TVec2 b, TVec2 c) {
  // Tests in turn which corner or edge region p falls in, and each early return relies on the
  // earlier ones having failed. For (0,0), (10,0), (0,10) and p = (5,-3), d1 is 50, d3 is -50 and
  // vc is -3000, so the edge ab is chosen with v = 50 / 100, giving (5,0).
  const TVec2 ab = Sub(b, a);
  const TVec2 ac = Sub(c, a);
  const TVec2 ap = Sub(p, a);
  const float d1 = Dot(ab, ap);
  const float d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const TVec2 bp = Sub(p, b);
  const float d3 = Dot(ab, bp);
  const float d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    const float v = d1 / (d1 - d3);
    return {a.x + v * ab.x, a.y + v * ab.y};
  }
  const TVec2 cp = Sub(p, c);
  const float d5 = Dot(ab, cp);
  const float d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const float w = d2 / (d2 - d6);
    return {a.x + w * ac.x, a.y + w * ac.y};
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return {b.x + w * (c.x - b.x), b.y + w * (c.y - b.y)};
  }
  // Here p projects into the triangle itself, so the three weights rebuild p up to float rounding.
  const float denom = 1.0f / (va + vb + vc);
  const float v = vb * denom;
  const float w = vc * denom;
  return {a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w};
}

int Truncate(double v) {
  // The negated comparisons also catch NaN, which gives the smallest int, so the cast below sees
  // just values an int can hold. Fractions go towards zero: -0.5 becomes 0.
  if (!(v > -2147483648.0)) return std::numeric_limits<int>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

// Whole degrees of atan2, truncated.
int WholeDegrees(double dy, double dx) { return static_cast<int>(std::atan2(dy, dx) * 57.29577951308232); }

// Takes the short way round the circle for angles from -180 to 180: for 170 and -170 the plain
// difference is 340, but 340 - 360 leaves 20.
int AngleDifference(int a, int b) {
  const int d = a - b;
  return std::min({std::abs(d), std::abs(d + 360), std::abs(d - 360)});
}

}  // namespace

// [SECTION] Building

void TGWaySystem::FreeTriangulation() {
  // The triangles hold pointers into the corner lists, so both must go together.
  m_triangles.clear();
  m_triangulationPoints.clear();
}

void TGWaySystem::Destroy() {
  FreeTriangulation();
  m_scalePoints.clear();
  m_border.Clear();
  m_wayPoints.clear();
  m_path.clear();
  m_routeStack.clear();
  m_destination = TCorObjRef();
  m_pathIndex = -1;
}

// The result tells whether the border list has at least three points; it does not tell whether the
// triangulation succeeded. The way points are loaded either way. CollectScalePoints reads them, so
// it has to run after this to match the new way system.
bool TGWaySystem::Build(const TCorObjRef& waySystem) {
  m_wayPoints.clear();
  waySystem.GetLinks(F::WaySystemPoints, TLinkOrder::Stored, m_wayPoints);
  m_path.clear();
  m_pathIndex = -1;
  std::vector<TPoint> points;
  waySystem.GetPoints(F::WaySystemBorder, points);
  SplitPolygonList(points, m_border);
  // A way system without polygons keeps no triangles of an earlier one: a
  // stale area would still catch walks and snapped targets.
  FreeTriangulation();
  if (!m_border.Empty()) TriangulateArea(waySystem);
  return points.size() >= 3;
}

void TGWaySystem::TriangulateArea(const TCorObjRef& waySystem) {
  // First finds which polygons lie within which others, then triangulates the outer ones with
  // their holes cut out. The two loops are separate because a polygon can turn out to be a hole of
  // one that comes later in the list.
  const size_t count = m_border.Size();
  std::vector<bool> isHole(count, false);
  std::vector<std::vector<size_t>> holesOf(count);
  for (size_t i = 0; i < count; ++i) {
    if (m_border[i].empty()) continue;
    for (size_t j = 0; j < count; ++j) {
      if (i == j || m_border[j].empty()) continue;
      // One corner stands for the whole polygon, so the border polygons are expected not to cut
      // across each other.
      if (RayCrossings(m_border[j][0], m_border[i]) % 2 == 1) {
        isHole[j] = true;
        holesOf[i].push_back(j);
      }
    }
  }
  for (size_t i = 0; i < count; ++i) {
    if (isHole[i] || m_border[i].size() <= 2) continue;
    // A hole inside another hole of this polygon stays unwalkable: it is
    // left out, so the region around it is the outer hole's.
    std::vector<const TPolygon*> holes;
    for (size_t j : holesOf[i]) {
      // With B inside A and C inside B, A's list holds B and C while B's holds C. C is therefore
      // nested and only B is cut out of A.
      const bool nested = std::any_of(holesOf[i].begin(), holesOf[i].end(), [&](size_t k) {
        return k != j && std::find(holesOf[k].begin(), holesOf[k].end(), j) != holesOf[k].end();
      });
      if (!nested) holes.push_back(&m_border[j]);
    }
    // The corner list is kept on the heap so that its address survives growth of
    // m_triangulationPoints. The triangles point straight into it, so it must not change size
    // after they are made.
    auto points = std::make_unique<std::vector<TPointD>>();
    std::vector<std::array<int32_t, 3>> triangles;
    std::string reason;
    // A polygon that fails is logged and left without triangles, while the remaining ones are
    // still tried.
    if (!TriangulateWithHoles(m_border[i], holes, *points, triangles, reason)) {
      LOG_ERR(u"waysystem %d %s on scene %s is not regular and cannot be triangulated: %s",
              waySystem.GetKey().objectId, waySystem.GetName(), waySystem.GetParent().GetName(),
              Utf8StdStringToWString(reason));
      continue;
    }
    const std::vector<TPointD>& corners = *points;
    for (const std::array<int32_t, 3>& t : triangles) {
      WayTriangle triangle;
      triangle.p0 = &corners[static_cast<size_t>(t[0])];
      triangle.p1 = &corners[static_cast<size_t>(t[1])];
      triangle.p2 = &corners[static_cast<size_t>(t[2])];
      m_triangles.push_back(triangle);
    }
    m_triangulationPoints.push_back(std::move(points));
  }
}

// [SECTION] Containment and crossings

bool TGWaySystem::TriangleNearlyContains(WayTriangle& t, const TPoint& p) {
  // Computes the barycentric weights of p and lets each fall to -0.2, which gives a margin that
  // grows with the triangle. For (0,0), (10,0), (0,10), the point (-1,5) has s = -0.1 and passes,
  // while (-3,5) has s = -0.3 and fails. Dividing by the signed area makes the result independent
  // of the winding.
  const double area = CachedArea(t);
  if (area == 0.0) return false;
  const TPointD& a = *t.p0;
  const TPointD& b = *t.p1;
  const TPointD& c = *t.p2;
  const double twice = 2.0 * area;
  const double s = (c.x * a.y - a.x * c.y + (c.y - a.y) * p.x + (a.x - c.x) * p.y) / twice;
  const double u = (b.y * a.x - b.x * a.y + (a.y - b.y) * p.x + (b.x - a.x) * p.y) / twice;
  return s >= -0.2 && u >= -0.2 && 1.0 - s - u >= -0.2;
}

bool TGWaySystem::AnyTriangleContains(const TPoint& p) {
  const TPointD point{double(p.x), double(p.y)};
  for (WayTriangle& t : m_triangles) {
    if (TriangleContainsPoint(t, point)) return true;
  }
  return false;
}

// Crossings are summed over the whole border, so holes need no marking: a point in the area counts
// 1, one in a hole 2. A polygon within a hole counts 3 and is inside here, although
// TriangulateArea makes no triangles for it.
bool TGWaySystem::IsPointInside(int x, int y) const {
  const TPoint p(x, y);
  int count = 0;
  for (size_t i = 0; i < m_border.Size(); ++i) count += RayCrossings(p, m_border[i]);
  return count % 2 == 1;
}

// The along and across values of the edge ends are taken unnormalised (dot
// and cross products with the segment's vector, exact for whole-number
// corners), so an edge that ends on the segment has an across value of
// exactly 0 and is not taken for a crossing by a rounding error.
bool TGWaySystem::IsSegmentInside(double x1, double y1, double x2, double y2) const {
  // Looks for a border edge that cuts the segment and, if there is none, lets the midpoint decide,
  // since an uncut segment lies on one side of the border. A segment of length zero skips the
  // edges and is tested as a point.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double lengthSquared = dx * dx + dy * dy;
  if (lengthSquared > 0.0) {
    for (size_t k = 0; k < m_border.Size(); ++k) {
      const TPolygon& polygon = m_border[k];
      const size_t n = polygon.size();
      for (size_t i = 0; i < n; ++i) {
        const TPoint& A = polygon[i];
        const TPoint& B = polygon[(i + 1) % n];
        const double ax = A.x - x1, ay = A.y - y1;
        const double bx = B.x - x1, by = B.y - y1;
        // Either direction of the edge matches. Without this exit the midpoint would lie on the
        // border itself, where the ray count is no reliable answer, and corner paths could not
        // follow the border.
        if ((ax == 0 && ay == 0 && bx == dx && by == dy) || (bx == 0 && by == 0 && ax == dx && ay == dy)) {
          return true;  // the segment is a border edge
        }
        // The along values run from 0 at the start to lengthSquared at the end. For the segment
        // (0,0)-(10,0) and the edge (4,-2)-(4,3), the across values are -20 and 30 and the
        // crossing is at 40 of 100, so the segment is refused.
        const double alongA = ax * dx + ay * dy;
        const double acrossA = ay * dx - ax * dy;
        const double alongB = bx * dx + by * dy;
        const double acrossB = by * dx - bx * dy;
        if ((acrossA < 0 && acrossB > 0) || (acrossA > 0 && acrossB < 0)) {
          const double along = alongA + (alongB - alongA) * (acrossA / (acrossA - acrossB));
          if (along >= 0 && along <= lengthSquared) return false;
        } else if (acrossA == 0 && acrossB == 0) {
          // The edge lies on the segment's own line. It blocks when it meets the segment and also
          // reaches past an end. On a segment from (0,0) to (10,0), the edge (5,0)-(20,0) has
          // along values 50 and 200 and blocks; (2,0)-(6,0) with 20 and 60 does not.
          const bool someFrom = alongA >= 0 || alongB >= 0;
          const bool someTo = alongA <= lengthSquared || alongB <= lengthSquared;
          const bool someOut = alongA < 0 || alongA > lengthSquared || alongB < 0 || alongB > lengthSquared;
          if (someFrom && someTo && someOut) return false;
        }
      }
    }
  }
  return IsPointInside(Truncate(x1 + 0.5 * dx), Truncate(y1 + 0.5 * dy));
}

bool TGWaySystem::CrossesBorder(const TPoint& a, const TPoint& b) const {
  return SegmentCrossesPolygonList(a, b, m_border);
}

// Pulls a point just off the walkable area onto it. The first pass must look at the whole list
// before the second starts, or a point inside a later triangle could be moved by an earlier one
// that nearly contains it.
TPoint TGWaySystem::NearestWalkablePoint(const TPoint& p) {
  const TPointD point{double(p.x), double(p.y)};
  float best = 10000000.0f;
  TVec2 bestPoint{0, 0};
  bool found = false;
  for (WayTriangle& t : m_triangles) {
    if (TriangleContainsPoint(t, point)) return p;
  }
  for (WayTriangle& t : m_triangles) {
    // The margin shrinks with the triangle, so a small triangle may be passed over even when p is
    // within the distance accepted below.
    if (!TriangleNearlyContains(t, p)) continue;
    const TVec2 q = ClosestPointOnTriangle({float(p.x), float(p.y)}, {float(t.p0->x), float(t.p0->y)},
                                           {float(t.p1->x), float(t.p1->y)}, {float(t.p2->x), float(t.p2->y)});
    const float dx = q.x - float(p.x);
    const float dy = q.y - float(p.y);
    const float d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      bestPoint = q;
      found = true;
    }
  }
  // The distance is squared, so the pull reaches less than 10 units. Beyond that p comes back
  // unchanged, and the caller cannot tell this from a point that was walkable already.
  if (found && best < 100.0f) return TPoint(Truncate(bestPoint.x), Truncate(bestPoint.y));
  return p;
}

// Uses straight distance and ignores the border, unlike the choice of the start point in
// FindWayPointPath. On a tie the earlier way point in stored order wins; without way points the
// result is an empty reference.
TCorObjRef TGWaySystem::FindNearestPoint(const TPoint& p) const {
  TCorObjRef nearest;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const TCorObjRef& point : m_wayPoints) {
    const int64_t d = SquaredDistance(point.GetPoint(F::PointPosition), p);
    if (d < best) {
      best = d;
      nearest = point;
    }
  }
  return nearest;
}

// [SECTION] Way-point routes

void TGWaySystem::ResetSearch() {
  // A best length of -1 stands for no route yet. The running length starts at -1 too, so lengths
  // in the search are one below the real sum: steps of 30 and 40 end at 69. Comparisons are
  // unaffected, as both sides carry the same offset.
  m_bestRouteLength = -1;
  m_currentRouteLength = -1;
  m_routeStack.clear();
  m_path.clear();
  m_pathIndex = -1;
  m_legDirectionSet = false;
  m_finalLeg = false;
  m_arrived = false;
}

// A breadth-first walk over the relations as they are stored. Points are marked as seen when
// queued, so loops in the relations end and no point is queued twice.
bool TGWaySystem::AreConnected(const TCorObjRef& a, const TCorObjRef& b) {
  if (a.Equals(b)) return true;
  if (a.IsEmpty() || b.IsEmpty()) return false;
  std::vector<TObjectKey> seen{a.GetKey()};
  std::deque<TCorObjRef> queue{a};
  std::vector<TCorObjRef> relations;
  while (!queue.empty()) {
    const TCorObjRef point = queue.front();
    queue.pop_front();
    relations.clear();
    point.GetLinks(F::PointRelations, TLinkOrder::Stored, relations);
    for (const TCorObjRef& next : relations) {
      if (next.IsEmpty()) continue;
      if (next.Equals(b)) return true;
      const TObjectKey key = next.GetKey();
      if (std::any_of(seen.begin(), seen.end(), [&](const TObjectKey& k) { return k == key; })) {
        continue;
      }
      seen.push_back(key);
      queue.push_back(next);
    }
  }
  return false;
}

// An explicit stack of frames stands for the recursion of the search: a
// frame is a way point on the route with its neighbours still to try.
bool TGWaySystem::FindShortestRoute(const TCorObjRef& from) {
  struct TFrame {
    TCorObjRef point;
    std::vector<TCorObjRef> next;  // neighbours in the order they are tried
    size_t index = 0;
    int32_t step = 0;  // the length added to reach the neighbour being tried
    bool found = false;
  };
  // A depth-first search that drops branches which cannot beat the best route. frames and
  // m_routeStack grow and shrink together, and m_currentRouteLength belongs to the way point on
  // top, so the three must change in step.
  std::vector<TFrame> frames;
  bool anyFound = false;
  int expansions = 0;
  bool cut = false;

  // Enters a way point: false when it is already on the route.
  auto enter = [&](const TCorObjRef& point) -> bool {
    for (const TCorObjRef& on : m_routeStack) {
      if (on.Equals(point)) return false;
    }
    m_routeStack.push_back(point);
    TFrame frame;
    frame.point = point;
    if (point.Equals(m_destination)) {
      // Only a strictly shorter route replaces the stored one, so the first of several equal
      // routes stays. The destination's frame gets no neighbours, which makes the search back out
      // and try other branches.
      if (m_bestRouteLength == -1 || (m_bestRouteLength >= 0 && m_currentRouteLength < m_bestRouteLength)) {
        m_bestRouteLength = m_currentRouteLength;
        m_path.clear();
        for (const TCorObjRef& on : m_routeStack) m_path.push_back(on.GetPoint(F::PointPosition));
        frame.found = true;
      }
    } else if (m_currentRouteLength < m_bestRouteLength || m_bestRouteLength == -1) {
      // Neighbours closer to the destination are tried first, so a good route tends to turn up
      // early and the length test can prune more. The stable sort keeps the stored order on ties.
      point.GetLinks(F::PointRelations, TLinkOrder::Stored, frame.next);
      const TPoint key = g_routeSortKey;
      auto manhattan = [&](const TCorObjRef& r) {
        const TPoint q = r.GetPoint(F::PointPosition);
        return std::abs(int64_t(q.x) - key.x) + std::abs(int64_t(q.y) - key.y);
      };
      std::stable_sort(frame.next.begin(), frame.next.end(),
                       [&](const TCorObjRef& a, const TCorObjRef& b) { return manhattan(a) < manhattan(b); });
    }
    frames.push_back(std::move(frame));
    return true;
  };

  if (!enter(from)) return false;
  while (!frames.empty()) {
    TFrame& top = frames.back();
    bool descended = false;
    while (top.index < top.next.size() && !cut) {
      const TCorObjRef candidate = top.next[top.index++];
      if (candidate.IsEmpty()) continue;
      const TPoint a = top.point.GetPoint(F::PointPosition);
      const TPoint b = candidate.GetPoint(F::PointPosition);
      // Way points of the game lie anywhere in the int plane: a step longer
      // than the int range saturates.
      const int32_t d = SaturatingFloatToInt(std::sqrt(double(SquaredDistance(a, b))));
      // Prunes a step that cannot lead to a shorter route: with a best of 200 and 150 walked, a
      // step of 60 gives 210 and is skipped.
      if (!(m_currentRouteLength + d < m_bestRouteLength || m_bestRouteLength == -1)) continue;
      // The number of loop-free routes can grow exponentially with the relations, so the steps are
      // capped. Once cut is set no frame tries further neighbours and the stack just unwinds.
      if (++expansions > kMaxRouteExpansions) {
        cut = true;
        break;
      }
      m_currentRouteLength += d;
      // Must be written before enter, which pushes a frame and may move the whole vector, leaving
      // top dangling. For the same reason the loop is left at once after a successful enter.
      top.step = d;
      if (enter(candidate)) {
        descended = true;
        break;
      }
      m_currentRouteLength -= d;
    }
    if (descended) continue;
    // Leave the way point: back to the frame below, which takes its step back.
    const bool found = frames.back().found;
    frames.pop_back();
    m_routeStack.pop_back();
    if (frames.empty()) {
      anyFound = anyFound || found;
      break;
    }
    m_currentRouteLength -= frames.back().step;
    frames.back().found = frames.back().found || found;
  }
  if (cut) {
    LOG_WARN(u"The route search of way point %d stopped after %d steps; the best route found so far is taken.",
             from.GetKey().objectId, kMaxRouteExpansions);
    m_routeStack.clear();
    // The path is checked too because a route of length 0 leaves the best length at -1.
    return m_bestRouteLength != -1 || !m_path.empty();
  }
  return anyFound;
}

bool TGWaySystem::FindWayPointPath(const TCorObjRef& destination, const TPoint& start, const TPoint& target) {
  ResetSearch();
  m_destination = destination;
  // Must be set before FindShortestRoute, which sorts neighbours by their distance to this point.
  g_routeSortKey = destination.GetPoint(F::PointPosition);

  std::vector<TCorObjRef> visible;
  TCorObjRef nearest;
  int64_t nearestDistance = std::numeric_limits<int64_t>::max();
  for (const TCorObjRef& point : m_wayPoints) {
    const TPoint p = point.GetPoint(F::PointPosition);
    if (CrossesBorder(start, p)) continue;
    visible.push_back(point);
    const int64_t d = SquaredDistance(start, p);
    if (d < nearestDistance) {
      nearestDistance = d;
      nearest = point;
    }
  }

  // With no way point in a straight line from the start, the way points are of no use: walk
  // straight if the area allows it, else around the border corners. A corner path leaves out the
  // target, which Advance then reaches through m_pathEnd as the final leg.
  if (visible.empty()) {
    if (IsSegmentInside(start.x, start.y, target.x, target.y)) {
      m_path.push_back(target);
    } else if (!FindBorderVertexPath(start, target)) {
      return false;
    }
    m_pathIndex = 0;
    m_pathEnd = target;
    m_destinationUnreachable = false;
    return true;
  }

  // The cheap connection test comes first, as the route search would otherwise try the routes from
  // nearest before finding that none leads to the destination. Unconnected points leave the path
  // empty.
  if (AreConnected(nearest, destination)) FindShortestRoute(nearest);

  // Drops the way points before the last one that can be reached straight from the start. For a
  // path P0, P1, P2, P3 with P0 and P2 visible, cut is 2 and the walk begins at P2.
  if (m_path.size() > 1 && visible.size() > 1) {
    size_t cut = 0;
    for (size_t u = 1; u < m_path.size(); ++u) {
      const bool isVisible = std::any_of(visible.begin(), visible.end(), [&](const TCorObjRef& v) {
        return v.GetPoint(F::PointPosition) == m_path[u];
      });
      if (isVisible) cut = u;
    }
    if (cut > 0) m_path.erase(m_path.begin(), m_path.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  if (!m_path.empty() && m_path.front() == start) m_path.erase(m_path.begin());
  m_pathIndex = 0;

  // A target with -1 in either coordinate stands for no place beyond the route. Setting
  // m_destinationUnreachable makes Advance arrive at the last way point.
  if (target.x == -1 || target.y == -1) {
    m_destinationUnreachable = true;
    if (!m_path.empty()) m_pathEnd = m_path.back();
    return !m_path.empty();
  }
  if (!m_path.empty()) {
    m_pathEnd = m_path.back();
    m_destinationUnreachable = true;
    // Leaves the route at the first point from which the target is in a straight line: if that is
    // the second of four, two remain and the target follows as the final leg. If there is none,
    // the walk still succeeds but ends at the last way point.
    for (size_t i = 0; i < m_path.size(); ++i) {
      if (CrossesBorder(m_path[i], target)) continue;
      m_destinationUnreachable = false;
      m_pathEnd = target;
      m_path.resize(i + 1);
      break;
    }
    return true;
  }
  m_destinationUnreachable = false;
  return false;
}

// [SECTION] Border-corner paths

bool TGWaySystem::FindBorderVertexPath(const TPoint& start, const TPoint& target) {
  // Searches the shortest way over start, target and border corners, joined where IsSegmentInside
  // allows a straight walk. A direct walk stores the target in m_path; a walk around corners
  // stores just the corners, so the caller has to set m_pathEnd.
  if (!IsPointInside(start.x, start.y) || !IsPointInside(target.x, target.y)) return false;
  if (IsSegmentInside(start.x, start.y, target.x, target.y)) {
    m_path.assign(1, target);
    return true;
  }
  size_t corners = 0;
  for (size_t k = 0; k < m_border.Size(); ++k) corners += m_border[k].size();
  // Each settled node is tested against the unsettled ones, and each test runs over the border
  // edges, so the work grows with about the cube of the corner count.
  if (corners > static_cast<size_t>(kMaxBorderVertexNodes - 2)) {
    LOG_WARN(u"The way system has %d border corners; paths over more than %d corners are not searched.",
             static_cast<int>(std::min<size_t>(corners, std::numeric_limits<int>::max())),
             kMaxBorderVertexNodes - 2);
    return false;
  }

  struct TNode {
    double x;
    double y;
    int32_t previous = -1;  // a slot of the table
    double cost = 0;
    bool target = false;
  };
  // The node table in the order of the search: the settled nodes first, in
  // the order they were settled. The best pair (settled i, unsettled j) is
  // the one with the smallest cost(i) + |j - i|, the first in slot order on
  // a tie; each unsettled node keeps its best offer from the settled ones.
  std::vector<TNode> nodes;
  nodes.reserve(corners + 2);
  nodes.push_back(TNode{double(start.x), double(start.y)});
  for (size_t k = 0; k < m_border.Size(); ++k) {
    for (const TPoint& p : m_border[k]) nodes.push_back(TNode{double(p.x), double(p.y)});
  }
  nodes.push_back(TNode{double(target.x), double(target.y), -1, 0, true});
  const size_t n = nodes.size();
  // An offer has to be below this value to be taken, so it also bounds the length of a path.
  constexpr double kNoOffer = 9999999.0;
  std::vector<double> offer(n, kNoOffer);
  std::vector<int32_t> offerFrom(n, -1);
  // The start in slot 0 counts as settled from the beginning, with cost 0.
  size_t settled = 1;
  auto offerFromSlot = [&](size_t i) {
    for (size_t j = settled; j < n; ++j) {
      if (!IsSegmentInside(nodes[i].x, nodes[i].y, nodes[j].x, nodes[j].y)) continue;
      const double c = nodes[i].cost + std::hypot(nodes[j].x - nodes[i].x, nodes[j].y - nodes[i].y);
      if (c < offer[j]) {
        offer[j] = c;
        offerFrom[j] = static_cast<int32_t>(i);
      }
    }
  };
  offerFromSlot(0);
  size_t targetSlot = n - 1;
  while (true) {
    size_t best = n;
    for (size_t j = settled; j < n; ++j) {
      if (offerFrom[j] < 0) continue;
      if (best == n || offer[j] < offer[best] || (offer[j] == offer[best] && offerFrom[j] < offerFrom[best])) best = j;
    }
    if (best == n) return false;
    nodes[best].cost = offer[best];
    nodes[best].previous = offerFrom[best];
    // The chosen node moves to the end of the settled part, and the three tables must be swapped
    // alike. Settled slots do not move again, which keeps the slot numbers in previous and
    // offerFrom valid.
    std::swap(nodes[best], nodes[settled]);
    std::swap(offer[best], offer[settled]);
    std::swap(offerFrom[best], offerFrom[settled]);
    const size_t chosen = settled++;
    // Segment lengths are not negative, so the cost of the target is final once it is settled and
    // the rest need not be searched.
    if (nodes[chosen].target) {
      targetSlot = chosen;
      break;
    }
    offerFromSlot(chosen);
  }
  std::vector<TPoint> reversed;
  // Follows the links back from the target and stops before slot 0, leaving out both ends. For
  // start, A, B, target it collects B, A, and the reversed copy gives A, B.
  for (int32_t slot = nodes[targetSlot].previous; slot > 0; slot = nodes[static_cast<size_t>(slot)].previous) {
    const TNode& node = nodes[static_cast<size_t>(slot)];
    reversed.push_back(TPoint(Truncate(node.x), Truncate(node.y)));
  }
  m_path.assign(reversed.rbegin(), reversed.rend());
  return true;
}

// [SECTION] Direction walks

bool TGWaySystem::FindAreaPath(const TPoint& start, const TPoint& target) {
  // Yields a path of one point: the target if it is walkable, else a spot beside the border at
  // about the same distance from the start. The start is tested with the margin, so a walker
  // standing slightly off the triangles can still move. The earlier path is gone even when this
  // fails.
  ResetSearch();
  bool startInside = false;
  for (WayTriangle& t : m_triangles) {
    if (TriangleNearlyContains(t, start)) {
      startInside = true;
      break;
    }
  }
  if (!startInside) return false;

  TPoint goal;
  bool found = false;
  if (AnyTriangleContains(target)) {
    goal = target;
    found = true;
  } else {
    const double sx = start.x, sy = start.y;
    const double r2 = SquaredDistance(target, start);
    struct TCandidate {
      double x;
      double y;
      int difference;
    };
    std::vector<TCandidate> candidates;
    const int towardsTarget = WholeDegrees(target.y - sy, target.x - sx);
    for (size_t k = 0; k < m_border.Size(); ++k) {
      const TPolygon& polygon = m_border[k];
      const size_t n = polygon.size();
      for (size_t i = 0; i < n; ++i) {
        const TPoint& A = polygon[i];
        const TPoint& B = polygon[(i + 1) % n];
        const double dx = B.x - A.x, dy = B.y - A.y;
        const double fx = A.x - sx, fy = A.y - sy;
        const double a = dx * dx + dy * dy;
        // Two equal corners in a row give an edge without length, which would divide by zero
        // below.
        if (a == 0) continue;
        // Solves for where the edge meets the circle around the start that passes through the
        // target. Start (0,0), target (10,0) and edge (6,0)-(6,20) give a = 400, b = 0, c = -64
        // and t = 0.4 or -0.4; only 0.4 lies on the edge, at (6,8).
        const double b = 2 * (fx * dx + fy * dy);
        const double c = fx * fx + fy * fy - r2;
        const double disc = b * b - 4 * a * c;
        if (disc < 0) continue;
        const double root = std::sqrt(disc);
        double hits[2];
        int count = 0;
        for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
          if (t >= 0 && t <= 1) hits[count++] = t;
        }
        if (count == 0) continue;
        if (count == 1) hits[count++] = hits[0];
        const double length = std::sqrt(a);
        const double nx = -dy / length, ny = dx / length;
        for (int h = 0; h < count; ++h) {
          const double x = A.x + hits[h] * dx, y = A.y + hits[h] * dy;
          // The walkable side of the edge is not known here, so a spot 2 units off on either side
          // is offered. The hit (6,8) gives (4,8), 63 degrees off the wanted direction, and (8,8),
          // 45 degrees off.
          for (double side : {2.0, -2.0}) {
            TCandidate candidate{x + side * nx, y + side * ny, 0};
            candidate.difference = AngleDifference(towardsTarget, WholeDegrees(candidate.y - sy, candidate.x - sx));
            candidates.push_back(candidate);
          }
        }
      }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.difference < b.difference; });
    for (const TCandidate& candidate : candidates) {
      // The list is sorted, so the remaining candidates are off by more than 80 degrees too. This
      // keeps the walk from turning sideways or back.
      if (candidate.difference > 80) break;
      // The walk from the start must not cross the border on its way.
      bool crosses = false;
      const double rx = candidate.x - sx, ry = candidate.y - sy;
      for (size_t k = 0; k < m_border.Size() && !crosses; ++k) {
        const TPolygon& polygon = m_border[k];
        const size_t n = polygon.size();
        for (size_t i = 0; i < n && !crosses; ++i) {
          const TPoint& A = polygon[i];
          const TPoint& B = polygon[(i + 1) % n];
          const double ex = B.x - A.x, ey = B.y - A.y;
          const double denom = rx * ey - ry * ex;
          // Parallel lines have no single crossing point, and the division below needs a non-zero
          // value.
          if (denom == 0) continue;
          const double qx = A.x - sx, qy = A.y - sy;
          const double t = (qx * ey - qy * ex) / denom;
          const double u = (qx * ry - qy * rx) / denom;
          // t runs along the walk and u along the edge, with both ends included, so touching the
          // border counts as crossing. In the example (8,8) drops out because the walk meets the
          // edge at (6,6), and (4,8) remains.
          crosses = t >= 0 && t <= 1 && u >= 0 && u <= 1;
        }
      }
      if (crosses) continue;
      const TPoint point(Truncate(candidate.x), Truncate(candidate.y));
      if (AnyTriangleContains(point)) {
        goal = point;
        found = true;
        break;
      }
    }
  }
  if (!found) return false;
  m_path.assign(1, goal);
  m_pathIndex = 0;
  m_pathEnd = goal;
  return true;
}

// Heads straight for p without looking at the border. The empty path with index -1 passes the
// last-point test in Advance, so reaching p ends the walk.
void TGWaySystem::SetDirectPath(const TPoint& p) {
  m_pathEnd = p;
  m_finalLeg = true;
  m_destinationUnreachable = false;
  m_path.clear();
  m_pathIndex = -1;
  m_legDirectionSet = false;
  m_arrived = false;
}

// [SECTION] Stepping

bool TGWaySystem::Advance(float& x, float& y, int& direction, float distance) {
  // A direction of -1 tells the caller to keep the present one. True is returned once, on the step
  // that arrives; later calls return false, as do calls without a path.
  direction = -1;
  if (m_arrived) return false;
  const int size = static_cast<int>(m_path.size());
  TPoint goal;
  if (m_finalLeg) {
    goal = m_pathEnd;
  } else {
    if (m_pathIndex < 0 || m_pathIndex >= size) return false;
    goal = m_path[static_cast<size_t>(m_pathIndex)];
  }
  // Standing on a path point moves on to the next one within the same call and reports the new
  // direction.
  if (Truncate(x) == goal.x && Truncate(y) == goal.y) {
    if (!m_finalLeg && m_pathIndex < size - 1) goal = m_path[static_cast<size_t>(++m_pathIndex)];
    direction = DirectionToAngle(float(goal.x) - x, float(goal.y) - y);
  } else if (!m_legDirectionSet) {
    direction = DirectionToAngle(float(goal.x) - x, float(goal.y) - y);
  }
  const float dx = float(goal.x) - x;
  const float dy = float(goal.y) - y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Guards the division when the position is already the goal, and keeps an infinite or NaN
  // distance out of the position.
  if (length > 0 && std::isfinite(distance)) {
    x += dx / length * distance;
    y += dy / length * distance;
  }
  // dx and dy are from before the step, so passing the goal on one axis is enough. From x = 0
  // towards 10 with a distance of 12, x becomes 12 and is set back to 10; the surplus is not
  // carried into the next leg.
  const bool reached = (dx > 0 && x >= goal.x) || (dx < 0 && x <= goal.x) || (dy > 0 && y >= goal.y) ||
                       (dy < 0 && y <= goal.y) || (dx == 0 && dy == 0);
  if (reached) {
    x = float(goal.x);
    y = float(goal.y);
    // At an earlier path point the index stays as it is; the next call finds the position on the
    // point and advances it there.
    if (!(m_pathIndex < size - 1)) {
      if (m_destinationUnreachable || goal == m_pathEnd) {
        m_arrived = true;
        return true;
      }
      // The last path point is reached but m_pathEnd lies beyond it. Clearing m_legDirectionSet
      // makes the next call report the direction of this leg.
      m_finalLeg = true;
      m_legDirectionSet = false;
      return false;
    }
  }
  m_legDirectionSet = true;
  return false;
}

// Leaves the walk state untouched. Without a valid path index, as after SetDirectPath, it looks
// towards m_pathEnd.
int TGWaySystem::GetNextPointDirection(const TPoint& position) const {
  TPoint towards = m_pathEnd;
  if (!m_path.empty() && m_pathIndex >= 0 && m_pathIndex < static_cast<int>(m_path.size())) {
    towards = m_path[static_cast<size_t>(m_pathIndex)];
  }
  return DirectionToAngle(float(towards.x - position.x), float(towards.y - position.y));
}

// [SECTION] Scale

void TGWaySystem::CollectScalePoints() {
  m_scalePoints.clear();
  for (const TCorObjRef& point : m_wayPoints) {
    const int size = point.GetInt(F::PointSize);
    // A size of -1 marks a way point that takes no part in the scaling.
    if (size == -1) continue;
    m_scalePoints.push_back(ScalePoint{point.GetPoint(F::PointPosition).y, static_cast<int16_t>(size)});
  }
  // ScaleAt searches for neighbouring entries and relies on ascending y.
  std::stable_sort(m_scalePoints.begin(), m_scalePoints.end(),
                   [](const ScalePoint& a, const ScalePoint& b) { return a.y < b.y; });
}

// Interpolates linearly by y between two neighbouring scale points; x plays no part. With size 50
// at y 100 and 100 at y 300, y 200 gives 75. Without scale points the result is 100, and a single
// point applies everywhere.
float TGWaySystem::ScaleAt(const TPoint& position) const {
  const size_t n = m_scalePoints.size();
  if (n == 0) return 100.0f;
  if (n == 1) return float(m_scalePoints[0].size);
  size_t i = 0;
  while (i < n && m_scalePoints[i].y < position.y) ++i;
  // Outside the range the outermost pair is extended rather than clamped: in the example y 400
  // gives 50 + 300 / 200 * 50 = 125.
  size_t lo = 0;
  if (i == n) {
    lo = n - 2;
  } else if (i > 0) {
    lo = i - 1;
  }
  const ScalePoint& a = m_scalePoints[lo];
  const ScalePoint& b = m_scalePoints[lo + 1];
  float span = float(b.y - a.y);
  // Two points at the same y would otherwise divide by zero.
  if (span == 0.0f) span = 1.0f;
  return float(a.size) + float(position.y - a.y) / span * float(b.size - a.size);
}
