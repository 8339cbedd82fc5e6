// Way systems: holes and the triangulation (property checks), the error
// text, the containment tests, the nearest walkable point, the three path
// searches on small hand-worked fixtures, stepping along a path and the
// scale points.

#include "scene/TGWaySystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "support/LogCapture.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

using TPolys = std::vector<std::vector<TPoint>>;

std::vector<TPoint> Joined(const TPolys& polygons) {
  std::vector<TPoint> points;
  for (size_t i = 0; i < polygons.size(); ++i) {
    if (i > 0) points.push_back(kDividingPoint);
    points.insert(points.end(), polygons[i].begin(), polygons[i].end());
  }
  return points;
}

std::vector<TPoint> Rect(int x0, int y0, int x1, int y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

int64_t Orient(const TPoint& a, const TPoint& b, const TPoint& c) {
  return (int64_t(b.x) - a.x) * (int64_t(c.y) - a.y) - (int64_t(b.y) - a.y) * (int64_t(c.x) - a.x);
}

double PolygonArea(const std::vector<TPoint>& p) {
  double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TPoint& a = p[i];
    const TPoint& b = p[(i + 1) % p.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return std::fabs(twice) / 2;
}

TPoint Corner(const TPointD* p) { return TPoint(int(p->x), int(p->y)); }

class TWaySystemTest : public testing::Test {
 protected:
  void SetUp() override {
    game.ResetToNewGame();
    scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, true);
    scene.SetName(TUtf8Buffer("Cellar"));
  }

  TCorObjRef NewWaySystem(const TPolys& polygons, const char* name = "floor") {
    TCorObjRef w = game.CreateObject(T::WaySystems, scene, F::SceneWaySystems, true);
    w.SetName(TUtf8Buffer(name));
    w.SetPoints(F::WaySystemBorder, Joined(polygons));
    return w;
  }
  TCorObjRef AddPoint(TCorObjRef& w, TPoint position, int size = -1) {
    TCorObjRef p = game.CreateObject(T::Points, w, F::WaySystemPoints, true);
    p.SetPoint(F::PointPosition, position);
    p.SetInt(F::PointSize, size);
    return p;
  }
  static void Link(TCorObjRef& a, TCorObjRef& b) {
    std::vector<TCorObjRef> la;
    std::vector<TCorObjRef> lb;
    a.GetLinks(F::PointRelations, TLinkOrder::Stored, la);
    b.GetLinks(F::PointRelations, TLinkOrder::Stored, lb);
    la.push_back(b);
    lb.push_back(a);
    a.SetLinks(F::PointRelations, la, false);
    b.SetLinks(F::PointRelations, lb, false);
  }

  // The triangles cover exactly the area inside the outer polygons and
  // outside the holes: no triangle edge crosses a border edge, the areas
  // add up, every inner edge is locally Delaunay, and grid samples away
  // from the border lie in a triangle exactly when they are walkable.
  void ExpectSoundTriangulation(TGWaySystem& way, double expectedArea,
                                std::function<bool(const TPoint&)> unwalkable = nullptr) {
    std::vector<WayTriangle>& triangles = way.GetTriangles();
    ASSERT_FALSE(triangles.empty());
    double area = 0;
    const TPolygonList& border = way.GetBorder();
    for (const WayTriangle& t : triangles) {
      const TPoint a = Corner(t.p0), b = Corner(t.p1), c = Corner(t.p2);
      area += std::fabs(double(Orient(a, b, c))) / 2;
      const TPoint corners[3] = {a, b, c};
      for (int k = 0; k < 3; ++k) {
        const TPoint& p = corners[k];
        const TPoint& q = corners[(k + 1) % 3];
        for (size_t i = 0; i < border.Size(); ++i) {
          const std::vector<TPoint>& poly = border[i];
          for (size_t j = 0; j < poly.size(); ++j) {
            const TPoint& r = poly[j];
            const TPoint& s = poly[(j + 1) % poly.size()];
            const bool proper = Orient(p, q, r) * Orient(p, q, s) < 0 && Orient(r, s, p) * Orient(r, s, q) < 0;
            EXPECT_FALSE(proper) << "triangle edge (" << p.x << "," << p.y << ")-(" << q.x << "," << q.y
                                 << ") crosses a border edge";
          }
        }
      }
    }
    EXPECT_NEAR(area, expectedArea, 1e-6);
    ExpectLocallyDelaunay(way);
    TRect bounds = PolygonListBounds(border);
    const int step = std::max(7, std::max(bounds.width, bounds.height) / 120);
    for (int y = bounds.y + 3; y < bounds.y + bounds.height; y += step) {
      for (int x = bounds.x + 3; x < bounds.x + bounds.width; x += step) {
        bool nearEdge = false;
        for (size_t i = 0; i < border.Size() && !nearEdge; ++i) {
          const std::vector<TPoint>& poly = border[i];
          for (size_t j = 0; j < poly.size() && !nearEdge; ++j) {
            const TPoint& r = poly[j];
            const TPoint& s = poly[(j + 1) % poly.size()];
            const double len = std::hypot(s.x - r.x, s.y - r.y);
            const double d = std::fabs(double(Orient(r, s, TPoint(x, y)))) / len;
            const double along = ((x - r.x) * double(s.x - r.x) + (y - r.y) * double(s.y - r.y)) / (len * len);
            nearEdge = d < 1.5 && along > -0.01 && along < 1.01;
          }
        }
        if (nearEdge) continue;
        bool inTriangle = false;
        for (WayTriangle& t : triangles) {
          if (TriangleContainsPoint(t, TPointD{double(x), double(y)})) inTriangle = true;
        }
        const bool walkable = way.IsPointInside(x, y) && !(unwalkable && unwalkable(TPoint(x, y)));
        EXPECT_EQ(inTriangle, walkable) << "at " << x << "," << y;
      }
    }
  }

  void ExpectLocallyDelaunay(TGWaySystem& way) {
    std::vector<WayTriangle>& triangles = way.GetTriangles();
    for (size_t i = 0; i < triangles.size(); ++i) {
      const TPoint a[3] = {Corner(triangles[i].p0), Corner(triangles[i].p1), Corner(triangles[i].p2)};
      for (size_t j = 0; j < triangles.size(); ++j) {
        if (i == j) continue;
        const TPoint b[3] = {Corner(triangles[j].p0), Corner(triangles[j].p1), Corner(triangles[j].p2)};
        // Shared edge: the corner of j not on it must lie outside i's circle.
        int shared = 0;
        TPoint other;
        for (const TPoint& q : b) {
          if (q == a[0] || q == a[1] || q == a[2]) {
            ++shared;
          } else {
            other = q;
          }
        }
        if (shared != 2) continue;
        TPoint p0 = a[0], p1 = a[1], p2 = a[2];
        if (Orient(p0, p1, p2) < 0) std::swap(p1, p2);
        // In 128-bit integers: exact for every coordinate a way system takes.
        const __int128 adx = p0.x - other.x, ady = p0.y - other.y;
        const __int128 bdx = p1.x - other.x, bdy = p1.y - other.y;
        const __int128 cdx = p2.x - other.x, cdy = p2.y - other.y;
        const __int128 det = adx * (bdy * (cdx * cdx + cdy * cdy) - (bdx * bdx + bdy * bdy) * cdy) -
                           ady * (bdx * (cdx * cdx + cdy * cdy) - (bdx * bdx + bdy * bdy) * cdx) +
                           (adx * adx + ady * ady) * (bdx * cdy - bdy * cdx);
        // A shared edge that is a border edge may stay.
        bool borderEdge = false;
        TPoint e0, e1;
        int found = 0;
        for (const TPoint& q : a) {
          if (q == b[0] || q == b[1] || q == b[2]) (found++ == 0 ? e0 : e1) = q;
        }
        const TPolygonList& border = way.GetBorder();
        for (size_t k = 0; k < border.Size(); ++k) {
          for (size_t m = 0; m < border[k].size(); ++m) {
            const TPoint& r = border[k][m];
            const TPoint& s = border[k][(m + 1) % border[k].size()];
            if ((r == e0 && s == e1) || (r == e1 && s == e0)) borderEdge = true;
          }
        }
        if (!borderEdge) {
          EXPECT_TRUE(det <= 0) << "edge (" << e0.x << "," << e0.y << ")-(" << e1.x << "," << e1.y << ")";
        }
      }
    }
  }

  TCorvantineGame game;
  TCorObjRef scene;
};

TEST_F(TWaySystemTest, InnerPolygonIsAHoleAndTheTrianglesCoverTheRest) {
  TGWaySystem way;
  ASSERT_TRUE(way.Build(NewWaySystem({Rect(0, 0, 400, 400), Rect(150, 150, 250, 250)})));
  EXPECT_TRUE(way.IsPointInside(50, 50));
  EXPECT_FALSE(way.IsPointInside(200, 200));  // in the hole
  EXPECT_FALSE(way.IsPointInside(500, 200));
  ExpectSoundTriangulation(way, 400.0 * 400 - 100 * 100);
  // The hole's corner order does not matter (odd winding).
  TGWaySystem reversed;
  std::vector<TPoint> hole = Rect(150, 150, 250, 250);
  std::reverse(hole.begin(), hole.end());
  ASSERT_TRUE(reversed.Build(NewWaySystem({Rect(0, 0, 400, 400), hole})));
  ExpectSoundTriangulation(reversed, 400.0 * 400 - 100 * 100);
}

TEST_F(TWaySystemTest, ManyHolesAndTwoAreasAndANestedPolygon) {
  // A wavy 120-corner border with six holes, a second area beside it and a
  // polygon nested in one hole, which stays unwalkable.
  std::vector<TPoint> outer;
  for (int i = 0; i < 120; ++i) {
    const double a = 2 * M_PI * i / 120;
    const double r = 500 + 60 * std::sin(7 * a);
    outer.push_back(TPoint(int(1000 + r * std::cos(a)), int(1000 + r * std::sin(a))));
  }
  TPolys polygons{outer};
  double area = PolygonArea(outer);
  for (int h = 0; h < 6; ++h) {
    const int cx = int(1000 + 250 * std::cos(h * M_PI / 3));
    const int cy = int(1000 + 250 * std::sin(h * M_PI / 3));
    std::vector<TPoint> hole;
    for (int k = 0; k < 7; ++k) {
      hole.push_back(TPoint(int(cx + 50 * std::cos(k * 2 * M_PI / 7)), int(cy + 50 * std::sin(k * 2 * M_PI / 7))));
    }
    area -= PolygonArea(hole);
    polygons.push_back(hole);
  }
  polygons.push_back({{1240, 990}, {1260, 990}, {1250, 1010}});  // inside the first hole
  polygons.push_back(Rect(2000, 0, 2100, 300));                    // a second area
  area += 100 * 300;
  TGWaySystem way;
  ASSERT_TRUE(way.Build(NewWaySystem(polygons)));
  ExpectSoundTriangulation(way, area,
                           [](const TPoint& p) { return p.x >= 1239 && p.x <= 1261 && p.y >= 989 && p.y <= 1011; });
  for (WayTriangle& t : way.GetTriangles()) EXPECT_FALSE(TriangleContainsPoint(t, TPointD{1250, 998}));
}

// Round floors whose corners lie nearly on one circle put the in-circle
// test on its edge: small ones and ones at the largest coordinates.
TEST_F(TWaySystemTest, RoundFloorsWithRoundHolesStayDelaunay) {
  for (const double scale : {1.0, 8000.0}) {
    SCOPED_TRACE(scale);
    auto ring = [&](double cx, double cy, double r, int n) {
      std::vector<TPoint> points;
      for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.push_back(TPoint(int(std::lround(scale * (cx + r * std::cos(a)))),
                                int(std::lround(scale * (cy + r * std::sin(a))))));
      }
      return points;
    };
    TPolys polygons{ring(2500, 2500, 2000, 400)};
    double area = PolygonArea(polygons[0]);
    for (int h = 0; h < 8; ++h) {
      const double a = 2 * M_PI * h / 8;
      polygons.push_back(ring(2500 + 1100 * std::cos(a), 2500 + 1100 * std::sin(a), 250, 12));
      area -= PolygonArea(polygons.back());
    }
    TGWaySystem way;
    ASSERT_TRUE(way.Build(NewWaySystem(polygons)));
    ExpectLocallyDelaunay(way);
    double covered = 0;
    for (const WayTriangle& t : way.GetTriangles()) {
      covered += std::fabs(double(Orient(Corner(t.p0), Corner(t.p1), Corner(t.p2)))) / 2;
    }
    EXPECT_NEAR(covered, area, area * 1e-12);
  }
}

TEST_F(TWaySystemTest, IrregularPolygonsAreLoggedAndLeftWithoutTriangles) {
  struct TCase {
    const char* name;
    TPolys polygons;
    const char* reason;
  };
  const TCase cases[] = {
      {"bowtie", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, "cross or touch"},
      {"repeated", {{{0, 0}, {100, 0}, {100, 100}, {100, 0}, {0, 100}}}, "is given twice"},
      {"touching hole", {Rect(0, 0, 400, 400), {{300, 150}, {400, 200}, {300, 250}}}, "a hole touches"},
      {"spike", {{{0, 0}, {100, 0}, {50, 0}, {50, 50}}}, "cross or touch"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLogCapture log;
    TGWaySystem way;
    TCorObjRef w = NewWaySystem(c.polygons, c.name);
    EXPECT_TRUE(way.Build(w));
    EXPECT_TRUE(way.GetTriangles().empty());
    const std::string expected = "waysystem " + std::to_string(w.GetKey().objectId) + " " + c.name +
                                 " on scene Cellar is not regular and cannot be triangulated: ";
    EXPECT_TRUE(log.Contains(expected)) << log.Text();
    EXPECT_TRUE(log.Contains(c.reason)) << log.Text();
  }
  // A broken polygon beside a sound one: only the broken one has no triangles.
  TGWaySystem way;
  ASSERT_TRUE(way.Build(NewWaySystem({{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, Rect(200, 0, 300, 100)})));
  EXPECT_EQ(way.GetTriangles().size(), 2u);
}

TEST_F(TWaySystemTest, ShortBordersAndRebuilds) {
  TGWaySystem way;
  EXPECT_FALSE(way.Build(TCorObjRef()));
  EXPECT_FALSE(way.Build(NewWaySystem({{{0, 0}, {10, 0}}})));
  ASSERT_TRUE(way.Build(NewWaySystem({Rect(0, 0, 100, 100)})));
  EXPECT_EQ(way.GetTriangles().size(), 2u);
  // A way system without a border leaves no triangles of the earlier one.
  EXPECT_FALSE(way.Build(NewWaySystem({})));
  EXPECT_TRUE(way.GetTriangles().empty());
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(50, 105)), TPoint(50, 105));
}

TEST_F(TWaySystemTest, StrictAndNearContainment) {
  const TPointD p[3] = {{0, 0}, {100, 0}, {0, 100}};
  WayTriangle t{false, 0.0, &p[0], &p[1], &p[2]};
  EXPECT_TRUE(TriangleContainsPoint(t, TPointD{20, 20}));
  EXPECT_TRUE(TriangleContainsPoint(t, TPointD{0, 0}));
  EXPECT_TRUE(TriangleContainsPoint(t, TPointD{50, 50}));  // on the long edge
  EXPECT_FALSE(TriangleContainsPoint(t, TPointD{51, 50}));
  EXPECT_TRUE(TGWaySystem::TriangleNearlyContains(t, TPoint(110, 0)));  // -0.1
  EXPECT_TRUE(TGWaySystem::TriangleNearlyContains(t, TPoint(-20, 50)));  // -0.2
  EXPECT_FALSE(TGWaySystem::TriangleNearlyContains(t, TPoint(-21, 50)));
  EXPECT_FALSE(TGWaySystem::TriangleNearlyContains(t, TPoint(130, 0)));
  const TPointD flat[3] = {{0, 0}, {50, 0}, {100, 0}};
  WayTriangle line{false, 0.0, &flat[0], &flat[1], &flat[2]};
  EXPECT_FALSE(TGWaySystem::TriangleNearlyContains(line, TPoint(50, 0)));
  EXPECT_FALSE(TriangleContainsPoint(line, TPointD{50, 0}));
}

TEST_F(TWaySystemTest, NearestWalkablePoint) {
  TGWaySystem way;
  ASSERT_TRUE(way.Build(NewWaySystem({Rect(0, 0, 400, 400)})));
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(123, 45)), TPoint(123, 45));
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(200, 405)), TPoint(200, 400));
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(403, 403)), TPoint(400, 400));
  // Ten pixels straight out is not closer than 10.
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(200, 410)), TPoint(200, 410));
  EXPECT_EQ(way.NearestWalkablePoint(TPoint(200, 900)), TPoint(200, 900));
}

// A room with a wall in the middle that is passed above (the shorter way)
// or below, with way points at both ends and above and below the wall.
class TRouteTest : public TWaySystemTest {
 protected:
  void SetUp() override {
    TWaySystemTest::SetUp();
    w = NewWaySystem({Rect(0, 0, 600, 400), Rect(250, 80, 350, 350)});
    left = AddPoint(w, {100, 200});
    top = AddPoint(w, {300, 60});
    right = AddPoint(w, {500, 200});
    bottom = AddPoint(w, {300, 375});
    Link(left, top);
    Link(top, right);
    Link(left, bottom);
    Link(bottom, right);
    ASSERT_TRUE(way.Build(w));
  }
  TCorObjRef w, left, top, right, bottom;
  TGWaySystem way;
};

TEST_F(TRouteTest, WayPointRoutes) {
  // The route over the top, cut where the target comes into view.
  ASSERT_TRUE(way.FindWayPointPath(right, {50, 200}, {550, 200}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{100, 200}, {300, 60}, {500, 200}}));
  EXPECT_EQ(way.GetPathDestination(), TPoint(550, 200));
  EXPECT_FALSE(way.IsDestinationUnreachable());

  ASSERT_TRUE(way.FindWayPointPath(right, {50, 200}, {480, 60}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{100, 200}, {300, 60}}));
  EXPECT_EQ(way.GetPathDestination(), TPoint(480, 60));

  // Out of reach: the walk ends at the destination way point.
  ASSERT_TRUE(way.FindWayPointPath(right, {50, 200}, {700, 200}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{100, 200}, {300, 60}, {500, 200}}));
  EXPECT_TRUE(way.IsDestinationUnreachable());
  EXPECT_EQ(way.GetPathDestination(), TPoint(500, 200));

  // The nearest visible way point is the destination itself.
  ASSERT_TRUE(way.FindWayPointPath(right, {450, 200}, {550, 100}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{500, 200}}));
  EXPECT_EQ(way.GetPathDestination(), TPoint(550, 100));

  // No target point: the walk ends at the destination.
  ASSERT_TRUE(way.FindWayPointPath(bottom, {50, 200}, {-1, -1}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{100, 200}, {300, 375}}));
  EXPECT_EQ(way.GetPathDestination(), TPoint(300, 375));
  EXPECT_TRUE(way.IsDestinationUnreachable());

  // A way point that is linked to nothing cannot be reached.
  TCorObjRef lonely = AddPoint(w, {550, 50});
  ASSERT_TRUE(way.Build(w));
  EXPECT_FALSE(way.FindWayPointPath(lonely, {50, 200}, {560, 60}));
  EXPECT_TRUE(TGWaySystem::AreConnected(left, right));
  EXPECT_FALSE(TGWaySystem::AreConnected(left, lonely));
}

// The room of TRouteTest grown five million times about x = 300: each
// route of two steps is longer than the int range (2.44e9 over the top,
// 2.66e9 below), and a way point in the far corner is one step of 2.56e9
// from the left. The shorter route still wins.
TEST_F(TWaySystemTest, RoutesLongerThanTheIntRange) {
  auto at = [](int x, int y) { return TPoint((x - 300) * 5000000, y * 5000000); };
  const TPoint floor0 = at(0, 0), floor1 = at(600, 400), wall0 = at(250, 80), wall1 = at(350, 350);
  TCorObjRef w = NewWaySystem({Rect(floor0.x, floor0.y, floor1.x, floor1.y), Rect(wall0.x, wall0.y, wall1.x, wall1.y)});
  TCorObjRef left = AddPoint(w, at(100, 200)), top = AddPoint(w, at(300, 60)), right = AddPoint(w, at(500, 200)),
             bottom = AddPoint(w, at(300, 375)), corner = AddPoint(w, TPoint(1400000000, 1900000000));
  Link(left, top);
  Link(top, right);
  Link(left, bottom);
  Link(bottom, right);
  Link(left, corner);
  Link(corner, right);
  TGWaySystem way;
  ASSERT_TRUE(way.Build(w));
  ASSERT_TRUE(way.FindWayPointPath(right, at(50, 200), at(550, 200)));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{at(100, 200), at(300, 60), at(500, 200)}));
  EXPECT_EQ(way.GetPathDestination(), at(550, 200));
}

TEST_F(TRouteTest, ThePathOverBorderCornersWhenNoWayPointIsVisible) {
  TGWaySystem bare;
  ASSERT_TRUE(bare.Build(NewWaySystem({Rect(0, 0, 600, 400), Rect(250, 80, 350, 350)})));
  ASSERT_TRUE(bare.FindWayPointPath(TCorObjRef(), {50, 200}, {550, 200}));
  EXPECT_EQ(bare.GetPath(), (std::vector<TPoint>{{250, 80}, {350, 80}}));
  EXPECT_EQ(bare.GetPathDestination(), TPoint(550, 200));
  // A straight inside line: the target alone.
  ASSERT_TRUE(bare.FindWayPointPath(TCorObjRef(), {50, 200}, {50, 350}));
  EXPECT_EQ(bare.GetPath(), (std::vector<TPoint>{{50, 350}}));
  // From outside nothing is searched.
  EXPECT_FALSE(bare.FindWayPointPath(TCorObjRef(), {700, 200}, {50, 200}));
}

TEST_F(TWaySystemTest, BorderCornerSearchIsRefusedAboveNineHundredNinetyEightCorners) {
  std::vector<TPoint> outer;
  for (int i = 0; i < 999; ++i) {
    const double a = 2 * M_PI * i / 999;
    outer.push_back(TPoint(int(std::lround(5000 + 4000 * std::cos(a))), int(std::lround(5000 + 4000 * std::sin(a)))));
  }
  TGWaySystem way;
  TLogCapture log;
  ASSERT_TRUE(way.Build(NewWaySystem({outer, Rect(4900, 3000, 5100, 7000)})));
  EXPECT_FALSE(way.FindBorderVertexPath({3000, 5000}, {7000, 5000}));
  EXPECT_TRUE(log.Contains("border corners; paths over more than 998 corners are not searched"));
}

TEST_F(TWaySystemTest, DirectionWalkSlidesAlongTheBorder) {
  TGWaySystem way;
  ASSERT_TRUE(way.Build(NewWaySystem({Rect(0, 0, 400, 400)})));
  // Inside: straight to the target.
  ASSERT_TRUE(way.FindAreaPath({200, 200}, {220, 300}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{220, 300}}));
  // Outside: on the circle through the target, next to the bottom edge,
  // with the smallest angle (33 degrees).
  ASSERT_TRUE(way.FindAreaPath({200, 200}, {220, 450}));
  EXPECT_EQ(way.GetPath(), (std::vector<TPoint>{{351, 398}}));
  EXPECT_EQ(way.GetPathDestination(), TPoint(351, 398));
  // From outside the area no walk starts.
  EXPECT_FALSE(way.FindAreaPath({500, 200}, {520, 200}));

  // A corridor: every point next to the border is more than 80 degrees off.
  TGWaySystem corridor;
  ASSERT_TRUE(corridor.Build(NewWaySystem({Rect(0, 180, 1000, 220)})));
  EXPECT_FALSE(corridor.FindAreaPath({500, 200}, {500, 400}));
  EXPECT_TRUE(corridor.FindAreaPath({500, 200}, {900, 240}));
}

TEST_F(TRouteTest, AdvanceLandsOnEveryPointAndArrivesOnce) {
  TGWaySystem bare;
  ASSERT_TRUE(bare.Build(NewWaySystem({Rect(0, 0, 600, 400), Rect(250, 80, 350, 350)})));
  ASSERT_TRUE(bare.FindWayPointPath(TCorObjRef(), {50, 200}, {550, 200}));
  float x = 50, y = 200;
  int direction = -1;
  int arrivals = 0;
  std::vector<int> directions;
  std::vector<TPoint> samples;
  for (int step = 0; step < 200 && arrivals == 0; ++step) {
    arrivals += bare.Advance(x, y, direction, 37.0f);
    if (direction != -1) directions.push_back(direction);
    samples.push_back(TPoint(int(x), int(y)));
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(x, 550.0f);
  EXPECT_EQ(y, 200.0f);
  // Every corner is landed on exactly.
  EXPECT_NE(std::find(samples.begin(), samples.end(), TPoint(250, 80)), samples.end());
  EXPECT_NE(std::find(samples.begin(), samples.end(), TPoint(350, 80)), samples.end());
  // One direction per leg: up-right, right, down-right.
  EXPECT_EQ(directions, (std::vector<int>{30, 0, 330}));
  // No sampled position lies in the wall.
  for (const TPoint& p : samples) EXPECT_FALSE(p.x > 250 && p.x < 350 && p.y > 80 && p.y < 350) << p.x << "," << p.y;
  // After the arrival nothing moves.
  EXPECT_FALSE(bare.Advance(x, y, direction, 37.0f));
  EXPECT_EQ(direction, -1);

  // A straight walk: 3 pixels a step, the last step lands on the end.
  bare.SetDirectPath({10, 0});
  x = 0, y = 0;
  std::vector<float> xs;
  bool arrived = false;
  for (int i = 0; i < 5 && !arrived; ++i) {
    arrived = bare.Advance(x, y, direction, 3.0f);
    xs.push_back(x);
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(xs, (std::vector<float>{3, 6, 9, 10}));
  // Without a path nothing moves.
  TGWaySystem empty;
  EXPECT_FALSE(empty.Advance(x, y, direction, 3.0f));
}

TEST_F(TWaySystemTest, ScaleAtInterpolatesAndExtrapolates) {
  TCorObjRef w = NewWaySystem({Rect(0, 0, 400, 400)});
  TGWaySystem way;
  ASSERT_TRUE(way.Build(w));
  way.CollectScalePoints();
  EXPECT_EQ(way.ScaleAt({0, 200}), 100.0f);
  AddPoint(w, {10, 300}, 100);
  AddPoint(w, {20, 250});  // no size
  ASSERT_TRUE(way.Build(w));
  way.CollectScalePoints();
  EXPECT_EQ(way.ScaleAt({0, 0}), 100.0f);
  AddPoint(w, {30, 100}, 50);
  ASSERT_TRUE(way.Build(w));
  way.CollectScalePoints();
  ASSERT_EQ(way.GetScalePoints().size(), 2u);
  EXPECT_EQ(way.GetScalePoints()[0].y, 100);
  EXPECT_FLOAT_EQ(way.ScaleAt({0, 200}), 75.0f);
  EXPECT_FLOAT_EQ(way.ScaleAt({0, 0}), 25.0f);
  EXPECT_FLOAT_EQ(way.ScaleAt({0, 400}), 125.0f);
  // Two scale points at one height divide by 1.
  TCorObjRef flat = NewWaySystem({Rect(0, 0, 400, 400)});
  AddPoint(flat, {0, 100}, 50);
  AddPoint(flat, {0, 100}, 60);
  ASSERT_TRUE(way.Build(flat));
  way.CollectScalePoints();
  EXPECT_FLOAT_EQ(way.ScaleAt({0, 101}), 60.0f);
}

TEST_F(TWaySystemTest, NearestWayPointAndBorderCrossing) {
  TCorObjRef w = NewWaySystem({Rect(0, 0, 400, 400), Rect(150, 150, 250, 250)});
  TCorObjRef a = AddPoint(w, {100, 100});
  TCorObjRef b = AddPoint(w, {300, 300});
  AddPoint(w, {300, 300});
  TGWaySystem way;
  ASSERT_TRUE(way.Build(w));
  EXPECT_TRUE(way.FindNearestPoint({120, 90}).Equals(a));
  EXPECT_TRUE(way.FindNearestPoint({310, 310}).Equals(b));  // the first of two
  EXPECT_TRUE(way.CrossesBorder({100, 200}, {300, 200}));
  EXPECT_TRUE(way.CrossesBorder({100, 200}, {100, 500}));  // the outer edge
  EXPECT_FALSE(way.CrossesBorder({100, 100}, {100, 300}));
  TGWaySystem none;
  EXPECT_TRUE(none.FindNearestPoint({0, 0}).IsEmpty());
}

}  // namespace
