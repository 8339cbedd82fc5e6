// Evaluated curves of the game data: Catmull-Rom splines, their length
// tables, composite curves and the process-wide curve cache.
#include "data/TCurve.h"

#include <cassert>
#include <climits>
#include <cmath>
#include <utility>

#include "base/FastMath.h"
#include "base/Log.h"
#include "data/TCorvantineObject.h"

namespace {

// The curve cache: built before the program's entry and kept until it ends.
TBucketHashMap<int32_t, int> g_curveCache(128);
std::vector<std::unique_ptr<TCurve>> g_curves;

TFloatPoint Add(TFloatPoint a, TFloatPoint b, float w) { return {a.x + b.x * w, a.y + b.y * w}; }

int TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0f) return INT_MAX;
  if (v <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v);
}

// Catmull-Rom weights of P(i), P(i - 1), P(i + 1), P(i + 2) and their derivatives.
struct TPositionWeights {
  void operator()(float t, float w[4]) const {
    float t2 = t * t;
    float t3 = t2 * t;
    w[0] = 1.5f * t3 - 2.5f * t2 + 1.0f;
    w[1] = t2 - 0.5f * t3 - 0.5f * t;
    w[2] = 2.0f * t2 - 1.5f * t3 + 0.5f * t;
    w[3] = 0.5f * t3 - 0.5f * t2;
  }
};
struct TDerivativeWeights {
  void operator()(float t, float w[4]) const {
    float t2 = t * t;
    w[0] = 4.5f * t2 - 5.0f * t;
    w[1] = 2.0f * t - 1.5f * t2 - 0.5f;
    w[2] = 4.0f * t + 0.5f - 4.5f * t2;
    w[3] = 1.5f * t2 - t;
  }
};

// E(A, B) = A - 10 (B - A): a handle far out on the far side of A.
TFloatPoint Extend(TFloatPoint a, TFloatPoint b) { return {a.x - 10.0f * (b.x - a.x), a.y - 10.0f * (b.y - a.y)}; }

std::vector<TFloatPoint> ToFloatPoints(const std::vector<TPoint>& points) {
  std::vector<TFloatPoint> out;
  out.reserve(points.size());
  for (const TPoint& p : points) out.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
  return out;
}

}  // namespace

// ---- TSplineCurve -------------------------------------------------------------

TSplineCurve::TSplineCurve(std::vector<TFloatPoint> points, bool closed)
    : m_points(std::move(points)), m_closed(closed) {
  int n = static_cast<int>(m_points.size());
  m_segments = closed ? n : (n >= 4 ? n - 3 : 0);
}

TFloatPoint TSplineCurve::Anchor() const {
  if (m_points.empty()) return {};
  return m_points[m_points.size() >= 2 ? 1 : 0];
}

template <class Weights>
TFloatPoint TSplineCurve::Blend(int i, float t, Weights weights) const {
  const int n = static_cast<int>(m_points.size());
  assert(n > 0);
  auto at = [&](int k) {
    int m = k % n;
    return m_points[m < 0 ? m + n : m];
  };
  float w[4];
  weights(t, w);
  TFloatPoint sum = Add({}, at(i), w[0]);
  if (m_closed || i > 0) sum = Add(sum, at(i - 1), w[1]);
  if (m_closed || i < n - 1) sum = Add(sum, at(i + 1), w[2]);
  if (m_closed || i < n - 2) sum = Add(sum, at(i + 2), w[3]);
  return sum;
}

TFloatPoint TSplineCurve::Position(int segment, float t) const {
  if (m_segments <= 0) return Anchor();
  if (segment < 0) segment = 0;
  if (segment >= m_segments) segment = m_segments - 1;
  return Blend(m_closed ? segment : segment + 1, t, TPositionWeights());
}

TFloatPoint TSplineCurve::Derivative(int segment, float t) const {
  if (m_segments <= 0) return {};
  if (segment < 0) segment = 0;
  if (segment >= m_segments) segment = m_segments - 1;
  return Blend(m_closed ? segment : segment + 1, t, TDerivativeWeights());
}

void TSplineCurve::SplitParameter(float u, int segments, int& segment, float& t) {
  assert(segments >= 1);
  float v = static_cast<float>(segments) * u;
  if (!(u < 1.0f)) {
    // The end and beyond (NaN too): the last segment, extrapolated.
    segment = segments - 1;
  } else if (!(v >= 0.0f)) {
    // Before the start: the first segment, extrapolated backwards.
    segment = 0;
  } else {
    segment = static_cast<int>(v);
    if (segment > segments - 1) segment = segments - 1;
  }
  t = v - static_cast<float>(segment);
}

TFloatPoint TSplineCurve::PositionAt(float u) const {
  if (m_segments <= 0) return Anchor();
  int segment;
  float t;
  SplitParameter(u, m_segments, segment, t);
  return Position(segment, t);
}

TFloatPoint TSplineCurve::DerivativeAt(float u) const {
  if (m_segments <= 0) return {};
  int segment;
  float t;
  SplitParameter(u, m_segments, segment, t);
  return Derivative(segment, t);
}

// ---- TCompositeCurve ----------------------------------------------------------

TCompositeCurve::TCompositeCurve(std::vector<TFloatPoint> points) : TSplineCurve(std::move(points), false) {
  const int n = static_cast<int>(m_points.size());
  m_segments = n >= 4 ? (n - 1) / 3 : 0;
  const std::vector<TFloatPoint>& p = m_points;
  m_subSplines.reserve(static_cast<size_t>(m_segments));
  for (int k = 0; k < m_segments; ++k) {
    int i = 3 * k + 1;  // i + 2 <= n - 1 for every k below (n - 1) / 3
    std::vector<TFloatPoint> sub;
    if (k == 0) {
      sub = {Extend(p[0], p[1]), p[1], p[2], Extend(p[3], p[2])};
    } else {
      sub = {Extend(p[i], p[i - 2]), p[i - 2], p[i + 1], Extend(p[i + 2], p[i + 1])};
    }
    m_subSplines.emplace_back(std::move(sub), false);
  }
}

TFloatPoint TCompositeCurve::PositionAt(float u) const {
  if (m_segments <= 0) return Anchor();
  int segment;
  float t;
  SplitParameter(u, m_segments, segment, t);
  return m_subSplines[static_cast<size_t>(segment)].Position(0, t);
}

TFloatPoint TCompositeCurve::DerivativeAt(float u) const {
  if (m_segments <= 0) return {};
  int segment;
  float t;
  SplitParameter(u, m_segments, segment, t);
  return m_subSplines[static_cast<size_t>(segment)].Derivative(0, t);
}

// ---- TCurve -------------------------------------------------------------------

TCurve::TCurve(const TCorvantineObject& curveObject) {
  std::vector<TPoint> points;
  curveObject.GetPoints(kFieldCurvePoints, points);
  Build(curveObject.GetInt(kFieldCurveType), points);
}

TCurve::TCurve(int curveType, const std::vector<TPoint>& points) { Build(curveType, points); }

void TCurve::Build(int curveType, const std::vector<TPoint>& points) {
  if (curveType == kCurveComposite) {
    m_spline = std::make_unique<TCompositeCurve>(ToFloatPoints(points));
    m_composite = true;
  } else {
    if (curveType != kCurveOpen && curveType != kCurveClosed) {
      LOG_WARN(u"Curve: unknown curve type %d, taken as an open curve", curveType);
    }
    m_spline = std::make_unique<TSplineCurve>(ToFloatPoints(points), curveType == kCurveClosed);
  }

  // One entry every 10 units of length: the parameter step is 10 units over
  // the speed |D| of the spline there. A standing spot (|D| = 0) ends the
  // table at once; the entry cap ends it where float steps would no longer
  // move u or the spline is extremely long.
  m_table.assign(1, 0.0f);
  const int segments = m_spline->GetSegments();
  if (segments <= 0) {
    m_table.push_back(1.0f);
  } else {
    float u = 0.0f;
    while (u < 1.0f) {
      if (m_table.size() + 1 >= static_cast<size_t>(kMaxCurveTableEntries)) {
        m_table.push_back(1.0f);
        break;
      }
      TFloatPoint d = m_spline->DerivativeAt(u);
      float speed = std::sqrt(d.x * d.x + d.y * d.y);
      u += 10.0f / static_cast<float>(segments) / speed;
      if (!(u <= 1.0f)) u = 1.0f;
      m_table.push_back(u);
    }
  }
  m_length = 10.0f * static_cast<float>(m_table.size());
}

float TCurve::DistanceToParameter(float x) const {
  const int n = static_cast<int>(m_table.size());  // at least 2: 0 and 1
  float q = m_length * x / 10.0f;
  // The entry index truncates toward zero, so a fraction just below 0 stays
  // with the first entries; indexes past either end (and NaN) take the last
  // pair and extrapolate from it.
  int b = n - 2;
  if (q > -1.0f && q < static_cast<float>(n - 1)) b = static_cast<int>(q);
  float r = (x - static_cast<float>(b) * 10.0f / m_length) / 10.0f * m_length;
  return (1.0f - r) * m_table[static_cast<size_t>(b)] + r * m_table[static_cast<size_t>(b) + 1];
}

TPoint TCurve::GetPoint(float x) const {
  TFloatPoint p = m_spline->PositionAt(DistanceToParameter(x));
  return TPoint(TruncateToInt(p.x), TruncateToInt(p.y));
}

TFloatPoint TCurve::GetDirection(float x) const { return m_spline->DerivativeAt(DistanceToParameter(x)); }

float TCurve::GetAngle(float x) const {
  TFloatPoint d = GetDirection(x);
  return FastAtan2(d.y, d.x);
}

// ---- the cache ----------------------------------------------------------------

TCurve* GetCurve(const TCorvantineObject* curveObject) {
  if (curveObject == nullptr || curveObject->IsEmpty()) {
    LOG_WARN(u"GetCurve: no curve object");
    return nullptr;
  }
  int32_t id = curveObject->GetKey().objectId;
  if (const int* index = g_curveCache.Find(id)) return g_curves[static_cast<size_t>(*index)].get();
  g_curves.push_back(std::make_unique<TCurve>(*curveObject));
  g_curveCache.GetOrAdd(id) = static_cast<int>(g_curves.size() - 1);
  return g_curves.back().get();
}

const TBucketHashMap<int32_t, int>& GetCurveCache() { return g_curveCache; }
