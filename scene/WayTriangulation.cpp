// The walkable-area triangulation: input checks, the GLU tessellation with
// odd winding, then Lawson flips to the constrained Delaunay triangulation.
// All predicates run on the integer corners (exact); the doubles are only
// handed on.
//
// [SECTION] Exact predicates  [SECTION] Input checks
// [SECTION] Tessellation      [SECTION] Delaunay flips
// [SECTION] TriangulateWithHoles

#include "scene/WayTriangulation.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "base/CompilerWarnings.h"


namespace {

using TTriangle = std::array<int32_t, 3>;

// [SECTION] Exact predicates

// > 0 when a, b, c turn counter-clockwise (x right, y up), 0 when collinear.
int64_t Orient(const TPoint& a, const TPoint& b, const TPoint& c) {
  return (int64_t(b.x) - a.x) * (int64_t(c.y) - a.y) - (int64_t(b.y) - a.y) * (int64_t(c.x) - a.x);
}

int Sign(int64_t v) { return (v > 0) - (v < 0); }

// > 0 when d lies strictly inside the circle through the counter-clockwise
// triangle a, b, c. Exact for corners within kMaxTriangulationCoordinate.
bool InCircleExact(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
  const __int128 adx = int64_t(a.x) - d.x, ady = int64_t(a.y) - d.y;
  const __int128 bdx = int64_t(b.x) - d.x, bdy = int64_t(b.y) - d.y;
  const __int128 cdx = int64_t(c.x) - d.x, cdy = int64_t(c.y) - d.y;
  const __int128 ad = adx * adx + ady * ady;
  const __int128 bd = bdx * bdx + bdy * bdy;
  const __int128 cd = cdx * cdx + cdy * cdy;
  const __int128 det = adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
  return det > 0;
}

// The same test in doubles where their rounding cannot change the sign (the
// error bound of Shewchuk's adaptive in-circle test, stage A); the exact
// form decides the rest.
bool InCircle(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
  const double adx = double(a.x) - d.x, ady = double(a.y) - d.y;
  const double bdx = double(b.x) - d.x, bdy = double(b.y) - d.y;
  const double cdx = double(c.x) - d.x, cdy = double(c.y) - d.y;
  const double bc = bdx * cdy - cdx * bdy, ca = cdx * ady - adx * cdy, ab = adx * bdy - bdx * ady;
  const double al = adx * adx + ady * ady, bl = bdx * bdx + bdy * bdy, cl = cdx * cdx + cdy * cdy;
  const double det = al * bc + bl * ca + cl * ab;
  const double permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * al +
                           (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * bl +
                           (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * cl;
  constexpr double kEpsilon = 1.0 / 9007199254740992.0;  // 2^-53
  constexpr double kBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;
  if (det > kBound * permanent) return true;
  if (-det > kBound * permanent) return false;
  return InCircleExact(a, b, c, d);
}

bool OnSegment(const TPoint& a, const TPoint& b, const TPoint& p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The closed segments share at least one point.
bool SegmentsMeet(const TPoint& a, const TPoint& b, const TPoint& c, const TPoint& d) {
  const int o1 = Sign(Orient(a, b, c));
  const int o2 = Sign(Orient(a, b, d));
  const int o3 = Sign(Orient(c, d, a));
  const int o4 = Sign(Orient(c, d, b));
  if (o1 != o2 && o3 != o4) return true;
  if (o1 == 0 && OnSegment(a, b, c)) return true;
  if (o2 == 0 && OnSegment(a, b, d)) return true;
  if (o3 == 0 && OnSegment(c, d, a)) return true;
  if (o4 == 0 && OnSegment(c, d, b)) return true;
  return false;
}

CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
std::string PointText(const TPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
CORV_IGNORE_STRING_OVERLAP_END

uint64_t EdgeKey(int32_t a, int32_t b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
  const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
  return (uint64_t(hi) << 32) | lo;
}

// [SECTION] Input checks

struct TContourEdge {
  int32_t from;  // corner indexes
  int32_t to;
  int32_t contour;
  int32_t minX;
  int32_t maxX;
};

// Corners by index; contour start offsets, the last one the corner count.
struct TContours {
  std::vector<TPoint> corners;
  std::vector<int32_t> starts;
};

bool CheckRange(const TContours& c, std::string& reason) {
  for (const TPoint& p : c.corners) {
    if (std::abs(int64_t(p.x)) > kMaxTriangulationCoordinate || std::abs(int64_t(p.y)) > kMaxTriangulationCoordinate) {
      reason = "the corner " + PointText(p) + " lies out of range";
      return false;
    }
  }
  return true;
}

bool CheckRepeatedCorners(const TContours& c, std::string& reason) {
  std::vector<int32_t> order(c.corners.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const TPoint& p = c.corners[static_cast<size_t>(a)];
    const TPoint& q = c.corners[static_cast<size_t>(b)];
    return p.x != q.x ? p.x < q.x : p.y < q.y;
  });
  for (size_t i = 1; i < order.size(); ++i) {
    const TPoint& p = c.corners[static_cast<size_t>(order[i - 1])];
    const TPoint& q = c.corners[static_cast<size_t>(order[i])];
    if (p.x == q.x && p.y == q.y) {
      reason = "the corner " + PointText(p) + " is given twice";
      return false;
    }
  }
  return true;
}

// Two edges of one contour that share a corner may only meet there: they
// must not lie on one line pointing the same way (a spike).
bool AdjacentOverlap(const TContours& c, const TContourEdge& e, const TContourEdge& f) {
  int32_t shared = -1;
  int32_t p = -1;
  int32_t q = -1;
  if (e.to == f.from) {
    shared = e.to, p = e.from, q = f.to;
  } else if (f.to == e.from) {
    shared = e.from, p = e.to, q = f.from;
  } else {
    return false;
  }
  const TPoint& v = c.corners[static_cast<size_t>(shared)];
  const TPoint& a = c.corners[static_cast<size_t>(p)];
  const TPoint& b = c.corners[static_cast<size_t>(q)];
  if (Orient(v, a, b) != 0) return false;
  return (int64_t(a.x) - v.x) * (int64_t(b.x) - v.x) + (int64_t(a.y) - v.y) * (int64_t(b.y) - v.y) > 0;
}

bool Adjacent(const TContourEdge& e, const TContourEdge& f) {
  return e.contour == f.contour && (e.to == f.from || f.to == e.from);
}

// A sweep over the edges by their x ranges: only edges whose ranges overlap
// are compared.
bool CheckEdges(const TContours& c, std::string& reason) {
  std::vector<TContourEdge> edges;
  edges.reserve(c.corners.size());
  for (size_t k = 0; k + 1 < c.starts.size(); ++k) {
    const int32_t first = c.starts[k];
    const int32_t end = c.starts[k + 1];
    for (int32_t i = first; i < end; ++i) {
      const int32_t j = i + 1 < end ? i + 1 : first;
      const TPoint& a = c.corners[static_cast<size_t>(i)];
      const TPoint& b = c.corners[static_cast<size_t>(j)];
      edges.push_back(TContourEdge{i, j, static_cast<int32_t>(k), std::min(a.x, b.x), std::max(a.x, b.x)});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const TContourEdge& a, const TContourEdge& b) { return a.minX < b.minX; });
  for (size_t i = 0; i < edges.size(); ++i) {
    const TContourEdge& e = edges[i];
    const TPoint& a = c.corners[static_cast<size_t>(e.from)];
    const TPoint& b = c.corners[static_cast<size_t>(e.to)];
    for (size_t j = i + 1; j < edges.size() && edges[j].minX <= e.maxX; ++j) {
      const TContourEdge& f = edges[j];
      const TPoint& p = c.corners[static_cast<size_t>(f.from)];
      const TPoint& q = c.corners[static_cast<size_t>(f.to)];
      if (std::max(a.y, b.y) < std::min(p.y, q.y) || std::max(p.y, q.y) < std::min(a.y, b.y)) continue;
      const bool adjacent = Adjacent(e, f);
      const bool bad = adjacent ? AdjacentOverlap(c, e, f) : SegmentsMeet(a, b, p, q);
      if (!bad) continue;
      const std::string edgeText = PointText(a) + "-" + PointText(b);
      const std::string otherText = PointText(p) + "-" + PointText(q);
      if (e.contour == f.contour) {
        reason = "the edges " + edgeText + " and " + otherText + " cross or touch";
      } else if (e.contour == 0 || f.contour == 0) {
        reason = "a hole touches the outer polygon at " + (e.contour == 0 ? otherText : edgeText);
      } else {
        reason = "two holes touch at " + edgeText + " and " + otherText;
      }
      return false;
    }
  }
  return true;
}

// [SECTION] Tessellation

struct TTessState {
  std::vector<int32_t> vertices;  // three per triangle
  bool failed = false;
  std::string reason;
};

void GLAPIENTRY OnBegin(GLenum, void*) {}
// Being set, it makes the tessellator send plain triangles only.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnEnd(void*) {}

void GLAPIENTRY OnVertex(void* vertex, void* data) {
  static_cast<TTessState*>(data)->vertices.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(vertex)));
}

// A new corner would be needed where edges cross: the checks should have
// refused such input, so the triangulation is given up.
void GLAPIENTRY OnCombine(GLdouble*, void* vertexData[4], GLfloat*, void** outData, void* data) {
  TTessState& state = *static_cast<TTessState*>(data);
  state.failed = true;
  state.reason = "the tessellator needed a corner of its own";
  *outData = vertexData[0];
}

void GLAPIENTRY OnError(GLenum code, void* data) {
  TTessState& state = *static_cast<TTessState*>(data);
  state.failed = true;
  const GLubyte* text = gluErrorString(code);
  state.reason = "the tessellator failed";
  if (text) state.reason += std::string(": ") + reinterpret_cast<const char*>(text);
}

template <class F>
_GLUfuncptr Callback(F function) {
  return reinterpret_cast<_GLUfuncptr>(function);
}

bool Tessellate(const TContours& c, std::vector<TTriangle>& triangles, std::string& reason) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) {
    reason = "the tessellator could not be created";
    return false;
  }
  TTessState state;
  state.vertices.reserve(c.corners.size() * 3);
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(&OnBegin));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Callback(&OnEdgeFlag));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, Callback(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, Callback(&OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, Callback(&OnCombine));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, Callback(&OnError));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  gluTessNormal(tess, 0.0, 0.0, 1.0);

  // The tessellator keeps the coordinate pointers until the polygon ends.
  std::vector<std::array<GLdouble, 3>> coordinates(c.corners.size());
  gluTessBeginPolygon(tess, &state);
  for (size_t k = 0; k + 1 < c.starts.size(); ++k) {
    gluTessBeginContour(tess);
    for (int32_t i = c.starts[k]; i < c.starts[k + 1]; ++i) {
      std::array<GLdouble, 3>& xyz = coordinates[static_cast<size_t>(i)];
      xyz = {static_cast<GLdouble>(c.corners[static_cast<size_t>(i)].x),
             static_cast<GLdouble>(c.corners[static_cast<size_t>(i)].y), 0.0};
      gluTessVertex(tess, xyz.data(), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);

  if (state.failed || state.vertices.size() % 3 != 0) {
    reason = state.failed ? state.reason : "the tessellator sent an incomplete triangle";
    return false;
  }
  triangles.reserve(state.vertices.size() / 3);
  for (size_t i = 0; i < state.vertices.size(); i += 3) {
    TTriangle t{state.vertices[i], state.vertices[i + 1], state.vertices[i + 2]};
    const int64_t o = Orient(c.corners[static_cast<size_t>(t[0])], c.corners[static_cast<size_t>(t[1])],
                             c.corners[static_cast<size_t>(t[2])]);
    if (o < 0) std::swap(t[1], t[2]);
    triangles.push_back(t);
  }
  return true;
}

// [SECTION] Delaunay flips
// Edge k of triangle t runs from corner k to corner k + 1; neighbour[t][k]
// is the triangle across it (-1 at the area's border). Border edges (the
// contours' edges) are never flipped.

class TFlipper {
 public:
  TFlipper(const TContours& c, std::vector<TTriangle>& triangles) : m_c(c), m_t(triangles) {}

  void Run() {
    BuildConstraints();
    BuildNeighbours();
    std::vector<TPendingEdge> pending;
    pending.reserve(m_t.size() * 3);
    for (size_t t = 0; t < m_t.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const int32_t n = m_n[t][static_cast<size_t>(k)];
        if (n > static_cast<int32_t>(t)) pending.push_back({static_cast<int32_t>(t), m_t[t][static_cast<size_t>(k)],
                                                            m_t[t][static_cast<size_t>((k + 1) % 3)]});
      }
    }
    // Each flip raises the triangulation's smallest angles in order, so the
    // walk ends; the guard only protects against broken input.
    size_t guard = 64 * m_t.size() * m_t.size() + 1024;
    while (!pending.empty() && guard-- > 0) {
      const TPendingEdge e = pending.back();
      pending.pop_back();
      TryFlip(e, pending);
    }
  }

 private:
  struct TPendingEdge {
    int32_t triangle;
    int32_t from;
    int32_t to;
  };

  const TPoint& P(int32_t i) const { return m_c.corners[static_cast<size_t>(i)]; }

  // The contours' corners are numbered contour by contour, so a border edge
  // joins two neighbours of one contour (or its last and first corner).
  void BuildConstraints() {
    m_contourOf.assign(m_c.corners.size(), -1);
    for (size_t k = 0; k + 1 < m_c.starts.size(); ++k) {
      for (int32_t i = m_c.starts[k]; i < m_c.starts[k + 1]; ++i) {
        m_contourOf[static_cast<size_t>(i)] = static_cast<int32_t>(k);
      }
    }
  }

  bool IsBorderEdge(int32_t a, int32_t b) const {
    const int32_t k = m_contourOf[static_cast<size_t>(a)];
    if (k < 0 || k != m_contourOf[static_cast<size_t>(b)]) return false;
    const int32_t lo = std::min(a, b);
    const int32_t hi = std::max(a, b);
    const size_t contour = static_cast<size_t>(k);
    return hi - lo == 1 || (lo == m_c.starts[contour] && hi == m_c.starts[contour + 1] - 1);
  }

  // The half edges sorted by their corner pair: the two sides of an inner
  // edge end up next to each other.
  void BuildNeighbours() {
    m_n.assign(m_t.size(), {-1, -1, -1});
    struct THalfEdge {
      uint64_t key;
      int32_t side;  // triangle * 3 + k
    };
    std::vector<THalfEdge> halves;
    halves.reserve(m_t.size() * 3);
    for (size_t t = 0; t < m_t.size(); ++t) {
      for (int k = 0; k < 3; ++k) {
        const uint64_t key = EdgeKey(m_t[t][static_cast<size_t>(k)], m_t[t][static_cast<size_t>((k + 1) % 3)]);
        halves.push_back({key, static_cast<int32_t>(t * 3 + static_cast<size_t>(k))});
      }
    }
    std::sort(halves.begin(), halves.end(), [](const THalfEdge& x, const THalfEdge& y) {
      return x.key != y.key ? x.key < y.key : x.side < y.side;
    });
    for (size_t i = 0; i + 1 < halves.size(); ++i) {
      if (halves[i].key != halves[i + 1].key) continue;
      const int32_t one = halves[i].side;
      const int32_t other = halves[i + 1].side;
      m_n[static_cast<size_t>(one / 3)][static_cast<size_t>(one % 3)] = other / 3;
      m_n[static_cast<size_t>(other / 3)][static_cast<size_t>(other % 3)] = one / 3;
      ++i;
    }
  }

  int EdgeIndex(int32_t t, int32_t from, int32_t to) const {
    const TTriangle& tri = m_t[static_cast<size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      if (tri[static_cast<size_t>(k)] == from && tri[static_cast<size_t>((k + 1) % 3)] == to) return k;
    }
    return -1;
  }

  bool Degenerate(int32_t t) const {
    const TTriangle& tri = m_t[static_cast<size_t>(t)];
    return Orient(P(tri[0]), P(tri[1]), P(tri[2])) == 0;
  }

  void Repoint(int32_t t, int32_t oldNeighbour, int32_t newNeighbour) {
    if (t < 0) return;
    for (int32_t& n : m_n[static_cast<size_t>(t)]) {
      if (n == oldNeighbour) n = newNeighbour;
    }
  }

  void TryFlip(const TPendingEdge& e, std::vector<TPendingEdge>& pending) {
    const int32_t t1 = e.triangle;
    const int k1 = EdgeIndex(t1, e.from, e.to);
    if (k1 < 0) return;  // flipped away meanwhile
    const int32_t t2 = m_n[static_cast<size_t>(t1)][static_cast<size_t>(k1)];
    if (t2 < 0 || IsBorderEdge(e.from, e.to)) return;
    const int k2 = EdgeIndex(t2, e.to, e.from);
    if (k2 < 0) return;
    const TTriangle& tri1 = m_t[static_cast<size_t>(t1)];
    const TTriangle& tri2 = m_t[static_cast<size_t>(t2)];
    const int32_t a = tri1[static_cast<size_t>(k1)];
    const int32_t b = tri1[static_cast<size_t>((k1 + 1) % 3)];
    const int32_t c = tri1[static_cast<size_t>((k1 + 2) % 3)];
    const int32_t d = tri2[static_cast<size_t>((k2 + 2) % 3)];
    const bool flat1 = Degenerate(t1);
    const bool flat2 = Degenerate(t2);
    // A triangle of area 0 (the tessellator leaves them where corners lie
    // on one line) is flipped across the edge that its third corner lies
    // on; it has no circle to test.
    const bool flip = flat1 || flat2 ? (flat1 && OnSegment(P(a), P(b), P(c))) || (flat2 && OnSegment(P(a), P(b), P(d)))
                                     : InCircle(P(a), P(b), P(c), P(d));
    if (!flip) return;
    // The quad a, d, b, c must be strictly convex for the flip to give two
    // proper triangles.
    if (Orient(P(c), P(a), P(d)) <= 0 || Orient(P(d), P(b), P(c)) <= 0) return;

    const int32_t nBC = m_n[static_cast<size_t>(t1)][static_cast<size_t>((k1 + 1) % 3)];
    const int32_t nCA = m_n[static_cast<size_t>(t1)][static_cast<size_t>((k1 + 2) % 3)];
    const int32_t nAD = m_n[static_cast<size_t>(t2)][static_cast<size_t>((k2 + 1) % 3)];
    const int32_t nDB = m_n[static_cast<size_t>(t2)][static_cast<size_t>((k2 + 2) % 3)];
    // t1 becomes (c, a, d), t2 becomes (d, b, c).
    m_t[static_cast<size_t>(t1)] = {c, a, d};
    m_n[static_cast<size_t>(t1)] = {nCA, nAD, t2};
    m_t[static_cast<size_t>(t2)] = {d, b, c};
    m_n[static_cast<size_t>(t2)] = {nDB, nBC, t1};
    Repoint(nAD, t2, t1);
    Repoint(nBC, t1, t2);
    pending.push_back({t1, c, a});
    pending.push_back({t1, a, d});
    pending.push_back({t2, d, b});
    pending.push_back({t2, b, c});
  }

  const TContours& m_c;
  std::vector<TTriangle>& m_t;
  std::vector<std::array<int32_t, 3>> m_n;
  std::vector<int32_t> m_contourOf;  // corner -> contour
};

}  // namespace

// [SECTION] TriangulateWithHoles

bool TriangulateWithHoles(const TPolygon& outer, const std::vector<const TPolygon*>& holes,
                          std::vector<TPointD>& points, std::vector<std::array<int32_t, 3>>& triangles,
                          std::string& reason) {
  points.clear();
  triangles.clear();
  if (outer.size() < 3) {
    reason = "the polygon has fewer than three corners";
    return false;
  }
  TContours contours;
  contours.starts.push_back(0);
  contours.corners.insert(contours.corners.end(), outer.begin(), outer.end());
  contours.starts.push_back(static_cast<int32_t>(contours.corners.size()));
  for (const TPolygon* hole : holes) {
    if (!hole || hole->size() < 3) continue;
    contours.corners.insert(contours.corners.end(), hole->begin(), hole->end());
    contours.starts.push_back(static_cast<int32_t>(contours.corners.size()));
  }
  if (!CheckRange(contours, reason) || !CheckRepeatedCorners(contours, reason) || !CheckEdges(contours, reason)) {
    return false;
  }
  if (!Tessellate(contours, triangles, reason)) {
    triangles.clear();
    return false;
  }
  TFlipper(contours, triangles).Run();
  points.reserve(contours.corners.size());
  for (const TPoint& p : contours.corners) points.push_back(TPointD{double(p.x), double(p.y)});
  return true;
}
