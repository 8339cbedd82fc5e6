// Building a way system against its plain baseline in the same run:
// TGWaySystem::Build of a 400-corner border with 8 holes (goal: within 2x
// of the bare GLU tessellation of the same contours with odd winding and
// plain triangles, which is what Build starts from before its input checks,
// Delaunay flips and triangle records).
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "scene/TGWaySystem.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

constexpr int kBorderCorners = 400;
constexpr int kHoles = 8;
constexpr int kHoleCorners = 12;
constexpr TPoint kSeparator(-10000, -10000);

// A round floor of 400 corners (radius 2,000 about (2,500, 2,500)) with 8
// round holes of 12 corners on a ring inside it.
std::vector<std::vector<TPoint>> Contours() {
  std::vector<std::vector<TPoint>> contours;
  auto ring = [](double cx, double cy, double r, int n) {
    std::vector<TPoint> points;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * M_PI * i / n;
      points.emplace_back(static_cast<int>(std::lround(cx + r * std::cos(a))),
                          static_cast<int>(std::lround(cy + r * std::sin(a))));
    }
    return points;
  };
  contours.push_back(ring(2500, 2500, 2000, kBorderCorners));
  for (int h = 0; h < kHoles; ++h) {
    const double a = 2.0 * M_PI * h / kHoles;
    contours.push_back(ring(2500 + 1100 * std::cos(a), 2500 + 1100 * std::sin(a), 250, kHoleCorners));
  }
  return contours;
}

struct TFloor {
  TCorvantineGame game;
  TCorObjRef waySystem;
  std::vector<std::vector<TPoint>> contours = Contours();

  TFloor() {
    corv_bench::TQuietLog quiet;
    game.ResetToNewGame();
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, true);
    waySystem = game.CreateObject(T::WaySystems, scene, F::SceneWaySystems, true);
    std::vector<TPoint> border;
    for (const std::vector<TPoint>& contour : contours) {
      if (!border.empty()) border.push_back(kSeparator);
      border.insert(border.end(), contour.begin(), contour.end());
    }
    waySystem.SetPoints(F::WaySystemBorder, border);
  }
};

TFloor& Floor() {
  static TFloor floor;
  return floor;
}

void BM_WaySystemBuild(benchmark::State& state) {
  TFloor& floor = Floor();
  for (auto _ : state) {
    TGWaySystem way;
    const bool built = way.Build(floor.waySystem);
    benchmark::DoNotOptimize(built);
    if (!built) state.SkipWithError("the way system did not build");
  }
}
BENCHMARK(BM_WaySystemBuild)->Unit(benchmark::kMicrosecond);

// The baseline: the same contours through the GLU tessellator, collecting
// the triangles' corner indices.
struct TBareTess {
  std::vector<int> corners;
};

void GLAPIENTRY BareVertex(void* vertex, void* data) {
  static_cast<TBareTess*>(data)->corners.push_back(static_cast<int>(reinterpret_cast<intptr_t>(vertex)));
}
void GLAPIENTRY BareEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY BareBegin(GLenum, void*) {}
void GLAPIENTRY BareEnd(void*) {}

using TCallback = void(GLAPIENTRY*)();

void BM_BareGluTessellation(benchmark::State& state) {
  const std::vector<std::vector<TPoint>>& contours = Floor().contours;
  std::vector<std::vector<GLdouble>> coordinates;
  for (const std::vector<TPoint>& contour : contours) {
    std::vector<GLdouble> c;
    for (const TPoint& p : contour) c.insert(c.end(), {double(p.x), double(p.y), 0.0});
    coordinates.push_back(std::move(c));
  }
  for (auto _ : state) {
    TBareTess out;
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<TCallback>(&BareBegin));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TCallback>(&BareEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<TCallback>(&BareVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<TCallback>(&BareEnd));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &out);
    intptr_t index = 0;
    for (std::vector<GLdouble>& c : coordinates) {
      gluTessBeginContour(tess);
      for (size_t i = 0; i < c.size(); i += 3) gluTessVertex(tess, &c[i], reinterpret_cast<void*>(index++));
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    benchmark::DoNotOptimize(out.corners.data());
  }
}
BENCHMARK(BM_BareGluTessellation)->Unit(benchmark::kMicrosecond);

}  // namespace
