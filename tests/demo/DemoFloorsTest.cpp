// The demo's floors walked as a click walks the hero: the demo game loaded
// by a game control (no renderer), its hero put on the hall's and the
// study's floor, his CharacterDestination set to a target, and the walk his
// way system then gives stepped out leg by leg. Each walk is measured
// against the shortest path inside the floor to where the walk ends,
// computed here on its own: a visibility graph over the corners of the
// floor's polygons (the first the outline, the others holes; the edges are
// walkable).
//
// A floor's way points suit it when such walks stay near the shortest path:
// the walks of the story and a few others past the rug within 1.3 times it,
// the walks between the points of a grid over each floor within 2 times it,
// half of them within 1.1 times it. Every walk keeps to the floor, and every
// target inside the floor is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/PolygonGeometry.h"
#include "data/schema/SchemaIds.h"
#include "game/GameControlTestSupport.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TGWaySystem.h"

#ifdef DEMO_GAME_PATH

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

struct TVec {
  double x = 0;
  double y = 0;
};

bool operator==(const TVec& a, const TVec& b) { return a.x == b.x && a.y == b.y; }
void PrintTo(const TVec& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }
double Distance(const TVec& a, const TVec& b) { return std::hypot(a.x - b.x, a.y - b.y); }
TVec Vec(const TPoint& p) { return {double(p.x), double(p.y)}; }

std::string Text(const TVec& p) {
  std::ostringstream text;
  text << "(" << p.x << "," << p.y << ")";
  return text.str();
}

// The sign of the turn from a-b to a-c; 0 when the three are in line.
int Turn(const TVec& a, const TVec& b, const TVec& c) {
  const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return (cross > 1e-9) - (cross < -1e-9);
}

bool OnSegment(const TVec& a, const TVec& b, const TVec& p) {
  return Turn(a, b, p) == 0 && p.x >= std::min(a.x, b.x) - 1e-9 && p.x <= std::max(a.x, b.x) + 1e-9 &&
         p.y >= std::min(a.y, b.y) - 1e-9 && p.y <= std::max(a.y, b.y) + 1e-9;
}

// A floor as polygons: where characters may stand and walk is what an odd
// number of them hold, with every edge.
class TFloorShape {
 public:
  explicit TFloorShape(const std::vector<TPoint>& border) {
    m_polygons.emplace_back();
    for (const TPoint& p : border) {
      if (p == kDividingPoint) {
        m_polygons.emplace_back();
      } else {
        m_polygons.back().push_back(Vec(p));
      }
    }
    std::erase_if(m_polygons, [](const std::vector<TVec>& polygon) { return polygon.size() < 3; });
    for (const auto& polygon : m_polygons) m_corners.insert(m_corners.end(), polygon.begin(), polygon.end());
    // Which corners see each other, once.
    const size_t n = m_corners.size();
    m_cornersSee.assign(n * n, false);
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        m_cornersSee[i * n + j] = m_cornersSee[j * n + i] = Holds(m_corners[i], m_corners[j]);
      }
    }
  }

  bool Empty() const { return m_polygons.empty(); }

  // On an edge, or inside an odd number of polygons.
  bool Holds(const TVec& p) const {
    bool inside = false;
    for (const auto& polygon : m_polygons) {
      for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const TVec& a = polygon[j];
        const TVec& b = polygon[i];
        if (OnSegment(a, b, p)) return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y)) inside = !inside;
      }
    }
    return inside;
  }
  // Inside, off the edges: a target a walk can end on.
  bool HoldsWithin(const TVec& p) const {
    for (const auto& polygon : m_polygons) {
      for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        if (OnSegment(polygon[j], polygon[i], p)) return false;
      }
    }
    return Holds(p);
  }

  // The whole segment lies on the floor: it crosses no edge, and between
  // the corners that lie on it each piece lies on the floor.
  bool Holds(const TVec& a, const TVec& b) const {
    if (!Holds(a) || !Holds(b)) return false;
    std::vector<double> cuts = {0.0, 1.0};
    const double length2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    for (const auto& polygon : m_polygons) {
      for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const TVec& c = polygon[j];
        const TVec& d = polygon[i];
        if (Turn(a, b, c) * Turn(a, b, d) < 0 && Turn(c, d, a) * Turn(c, d, b) < 0) return false;
        if (length2 > 0 && OnSegment(a, b, d)) {
          cuts.push_back(((d.x - a.x) * (b.x - a.x) + (d.y - a.y) * (b.y - a.y)) / length2);
        }
      }
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 1; i < cuts.size(); ++i) {
      if (cuts[i] - cuts[i - 1] < 1e-12) continue;
      const double t = 0.5 * (cuts[i] + cuts[i - 1]);
      if (!Holds(TVec{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)})) return false;
    }
    return true;
  }

  // The lengths of the shortest paths on the floor from a to each corner
  // (Dijkstra over a and the corners); infinite where there is none.
  std::vector<double> CornerDistances(const TVec& a) const {
    const size_t n = m_corners.size();
    std::vector<double> cost(n, std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < n; ++i) {
      if (Holds(a, m_corners[i])) cost[i] = Distance(a, m_corners[i]);
    }
    std::vector<bool> done(n, false);
    for (;;) {
      size_t next = n;
      for (size_t i = 0; i < n; ++i) {
        if (!done[i] && std::isfinite(cost[i]) && (next == n || cost[i] < cost[next])) next = i;
      }
      if (next == n) return cost;
      done[next] = true;
      for (size_t j = 0; j < n; ++j) {
        if (!done[j] && m_cornersSee[next * n + j]) {
          cost[j] = std::min(cost[j], cost[next] + Distance(m_corners[next], m_corners[j]));
        }
      }
    }
  }
  // The length of the shortest path on the floor from a to b: straight, or
  // over the last corner it passes (fromA: CornerDistances (a)).
  double ShortestPath(const TVec& a, const std::vector<double>& fromA, const TVec& b) const {
    if (Holds(a, b)) return Distance(a, b);
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < m_corners.size(); ++i) {
      if (std::isfinite(fromA[i]) && Holds(m_corners[i], b)) {
        best = std::min(best, fromA[i] + Distance(m_corners[i], b));
      }
    }
    return best;
  }

  // The corners of the polygons' bounding box.
  TVec Low() const {
    TVec low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    for (const TVec& p : m_corners) low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    return low;
  }
  TVec High() const {
    TVec high{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    for (const TVec& p : m_corners) high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    return high;
  }

 private:
  std::vector<std::vector<TVec>> m_polygons;
  std::vector<TVec> m_corners;
  std::vector<bool> m_cornersSee;
};

// One walk as the hero made it.
struct TWalk {
  bool walked = false;     // he set off
  std::vector<TVec> legs;  // from the start, one point a leg
  double length = 0;
  TVec end;
  std::string Describe() const {
    std::string text;
    for (const TVec& p : legs) text += Text(p) + " ";
    return text;
  }
};

class DemoFloorsTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    std::error_code ec;
    std::filesystem::copy_file(DEMO_GAME_PATH, m_temp.Native("game.ceb"), ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
    TCorvantineGame& registry = *m_control->GetGameRegistry();
    TCorObjRef heroRow;
    ASSERT_TRUE(registry.FindObjectByName(T::Characters, u"Hero", heroRow));
    m_hero = m_control->FindCharacter(heroRow);
    ASSERT_NE(m_hero, nullptr);
    m_heroRow = heroRow;
  }

  TCorObjRef Row(int table, const char16_t* name) {
    TCorObjRef row;
    EXPECT_TRUE(m_control->GetGameRegistry()->FindObjectByName(table, name, row)) << WStringToUtf8(WString(name));
    return row;
  }
  TFloorShape Floor(const TCorObjRef& scene) {
    std::vector<TPoint> border;
    scene.GetLink(F::SceneCurrentWaySystem).GetPoints(F::WaySystemBorder, border);
    return TFloorShape(border);
  }

  // Puts the hero on the scene at start, standing.
  void Place(const TCorObjRef& scene, const TPoint& start) { m_hero->SetScenePosition(scene, start, 270); }
  // Sends him from where he stands to target, as a click on the floor does,
  // and steps the walk out leg by leg (each step as long as any leg, so it
  // ends on the leg's end), until his way system reports the arrival.
  TWalk WalkTo(const TPoint& target) {
    TWalk walk;
    const TPoint start = m_hero->GetPosition();
    m_heroRow.SetPoint(F::CharacterDestination, target);
    walk.end = Vec(start);
    walk.legs.push_back(walk.end);
    const TCharacterState state = m_hero->GetState();
    walk.walked = state == TCharacterState::Walking || state == TCharacterState::Turning;
    if (!walk.walked) return walk;
    TGWaySystem& way = m_hero->GetWaySystem();
    float x = float(start.x);
    float y = float(start.y);
    bool arrived = false;
    for (int step = 0; step < 200 && !arrived; ++step) {
      int direction = -1;
      arrived = way.Advance(x, y, direction, 1e6f);
      const TVec at{x, y};
      walk.length += Distance(walk.end, at);
      if (!(at == walk.end)) walk.legs.push_back(at);
      walk.end = at;
    }
    EXPECT_TRUE(arrived) << walk.Describe();
    // The walk that would follow leaves him where his destination says.
    EXPECT_EQ(walk.end, Vec(m_heroRow.GetPoint(F::CharacterDestination))) << walk.Describe();
    return walk;
  }

  TGCharacter* m_hero = nullptr;
  TCorObjRef m_heroRow;
};

// How a walk compares with the shortest way to where it ended; 1 for a walk
// that did not set off.
struct TMeasured {
  TWalk walk;
  double shortest = 0;
  double ratio = 1;
};

TMeasured Measure(const TFloorShape& floor, const TWalk& walk, const TVec& start,
                  const std::vector<double>& fromStart) {
  TMeasured measured{walk};
  if (!walk.walked) return measured;
  measured.shortest = floor.ShortestPath(start, fromStart, walk.end);
  measured.ratio = measured.shortest > 0 ? walk.length / measured.shortest : 1.0;
  return measured;
}

// Each leg on the floor: the walk never crosses a hole or leaves the floor.
std::string LegOffTheFloor(const TFloorShape& floor, const TWalk& walk) {
  for (size_t i = 1; i < walk.legs.size(); ++i) {
    if (!floor.Holds(walk.legs[i - 1], walk.legs[i])) return Text(walk.legs[i - 1]) + "-" + Text(walk.legs[i]);
  }
  return std::string();
}

TEST_F(DemoFloorsTest, TheStorysWalksAndTheRugsDetoursTakeNearlyTheShortestWay) {
  const TCorObjRef hall = Row(T::Scenes, u"Hall");
  const TFloorShape floor = Floor(hall);
  ASSERT_FALSE(floor.Empty());
  const TPoint heroStart = Row(T::Objects, u"HeroStart").GetPoint(F::ObjectPosition);
  const TCorObjRef key = Row(T::Objects, u"Key");
  const TCorObjRef door = Row(T::Objects, u"Door");
  auto standAt = [](const TCorObjRef& object) {
    const TPoint position = object.GetPoint(F::ObjectPosition);
    const TPoint offset = object.GetPoint(F::ObjectOffset);
    return TPoint(position.x + offset.x, position.y + offset.y);
  };
  struct TCase {
    const char* what;
    TPoint start;
    TPoint target;
  };
  const TCase cases[] = {
      {"from his start to the key", heroStart, standAt(key)},
      {"from the key to the door, past the rug", standAt(key), standAt(door)},
      {"from the front left to behind the rug's right end", TPoint(300, 400), TPoint(615, 360)},
      {"from the front left into the rug, which he walks up to", TPoint(300, 400), TPoint(500, 360)},
      {"from the front right of the rug to the floor's right edge", TPoint(550, 400), TPoint(630, 400)},
      {"from behind the rug to the front left", TPoint(615, 360), TPoint(300, 400)},
  };
  for (const TCase& c : cases) {
    Place(hall, c.start);
    const TMeasured measured = Measure(floor, WalkTo(c.target), Vec(c.start), floor.CornerDistances(Vec(c.start)));
    EXPECT_TRUE(measured.walk.walked) << c.what;
    std::printf("%s: %.0f px, the shortest %.0f px (%.2fx)\n", c.what, measured.walk.length, measured.shortest,
                measured.ratio);
    EXPECT_LE(measured.ratio, 1.3) << c.what << ": " << measured.walk.length << " px where " << measured.shortest
                                   << " px would do: " << measured.walk.Describe();
    EXPECT_EQ(LegOffTheFloor(floor, measured.walk), "") << c.what << ": " << measured.walk.Describe();
    if (floor.HoldsWithin(Vec(c.target))) {
      EXPECT_EQ(measured.walk.end, Vec(c.target)) << c.what << ": " << measured.walk.Describe();
    } else {
      // The rug and the floor's edge: he ends close by.
      EXPECT_LE(Distance(measured.walk.end, Vec(c.target)), 40.0) << c.what << ": " << measured.walk.Describe();
    }
  }
}

TEST_F(DemoFloorsTest, WalksBetweenTheGridPointsOfEachFloorStayNearTheShortestPath) {
  constexpr double kGridStepX = 40;
  constexpr double kGridStepY = 18;
  for (const char16_t* name : {u"Hall", u"Study"}) {
    SCOPED_TRACE(WStringToUtf8(WString(name)));
    const TCorObjRef scene = Row(T::Scenes, name);
    const TFloorShape floor = Floor(scene);
    ASSERT_FALSE(floor.Empty());
    // The grid over the floor's bounding box, its far edges included. The
    // targets are all its points (on the rug and the floor's edge too,
    // where a player may click); the starts those inside the floor, where
    // a walk leaves the hero.
    std::vector<TVec> targets;
    const TVec low = floor.Low();
    const TVec high = floor.High();
    for (double x = low.x;; x = std::min(x + kGridStepX, high.x)) {
      for (double y = low.y;; y = std::min(y + kGridStepY, high.y)) {
        targets.push_back({x, y});
        if (y == high.y) break;
      }
      if (x == high.x) break;
    }
    std::vector<double> ratios;
    const TMeasured* worst = nullptr;
    std::vector<TMeasured> measured;
    measured.reserve(targets.size() * targets.size());
    int offTheFloor = 0;
    int notReached = 0;
    for (const TVec& start : targets) {
      if (!floor.HoldsWithin(start)) continue;
      const TPoint from(int(start.x), int(start.y));
      Place(scene, from);
      const std::vector<double> fromStart = floor.CornerDistances(start);
      for (const TVec& target : targets) {
        if (target == start) continue;
        measured.push_back(Measure(floor, WalkTo(TPoint(int(target.x), int(target.y))), start, fromStart));
        const TMeasured& m = measured.back();
        const std::string off = LegOffTheFloor(floor, m.walk);
        if (!off.empty() && ++offTheFloor <= 5) {
          ADD_FAILURE() << "the walk leaves the floor at " << off << ": " << m.walk.Describe();
        }
        if (floor.HoldsWithin(target) && !(m.walk.end == target) && ++notReached <= 5) {
          ADD_FAILURE() << "the walk to " << Text(target) << " ends at " << Text(m.walk.end) << ": "
                        << m.walk.Describe();
        }
        if (!m.walk.walked) continue;
        ratios.push_back(m.ratio);
      }
    }
    EXPECT_EQ(offTheFloor, 0);
    EXPECT_EQ(notReached, 0);
    ASSERT_FALSE(ratios.empty());
    for (const TMeasured& m : measured) {
      if (m.walk.walked && (worst == nullptr || m.ratio > worst->ratio)) worst = &m;
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("%s: %zu walks, median %.3fx, longest %.2fx\n", WStringToUtf8(WString(name)).c_str(), ratios.size(),
                median, ratios.back());
    EXPECT_LE(median, 1.1) << ratios.size() << " walks";
    ASSERT_NE(worst, nullptr);
    EXPECT_LE(worst->ratio, 2.0) << worst->walk.length << " px where " << worst->shortest
                                 << " px would do: " << worst->walk.Describe();
  }
}

}  // namespace

#endif  // DEMO_GAME_PATH
