// Curves of the game data: an object of the "Curves" table holds a point list
// ("CurvePoints") and a type ("CurveType": 0 open, 1 closed, 2 composite).
// The object is turned once into an evaluated curve, a uniform Catmull-Rom
// spline walked at constant speed through a table that maps length to spline
// parameter, and kept in a process-wide cache by object id. Scripts then ask
// for the point, direction or angle at a fraction of the curve's length.
//
// A curve with fewer points than one segment needs (open or composite with
// fewer than 4 points, any curve without points) is degenerate: it stays at
// one point (the second point when there is one, else the first, else the
// origin) and has no direction. Nothing reads outside the points, and the
// length table holds at most kMaxCurveTableEntries entries however steep
// or flat the spline is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/HashMap.h"

class TCorvantineObject;

constexpr int kFieldCurvePoints = 895;  // "CurvePoints"
constexpr int kFieldCurveType = 896;    // "CurveType"

constexpr int kCurveOpen = 0;
constexpr int kCurveClosed = 1;
constexpr int kCurveComposite = 2;

// One table entry per 10 units of length; a curve longer than 10 times this
// is sampled more coarsely towards its end.
constexpr int kMaxCurveTableEntries = 1 << 16;

struct TFloatPoint {
  float x = 0.0f;
  float y = 0.0f;
};

// One spline through its points. A closed spline of n points has n segments
// (the last joins the last point to the first); an open one has n - 3: its
// first and last points only shape the ends.
class TSplineCurve {
 public:
  TSplineCurve(std::vector<TFloatPoint> points, bool closed);
  virtual ~TSplineCurve() = default;

  int GetSegments() const { return m_segments; }
  bool IsClosed() const { return m_closed; }
  const std::vector<TFloatPoint>& GetPoints() const { return m_points; }

  // At segment number `segment` (0 .. segments - 1) and local t.
  TFloatPoint Position(int segment, float t) const;
  TFloatPoint Derivative(int segment, float t) const;
  // At spline parameter u (0 .. 1; outside that the end segments extrapolate).
  virtual TFloatPoint PositionAt(float u) const;
  virtual TFloatPoint DerivativeAt(float u) const;

  // u to segment and local t for `segments` segments (at least 1).
  static void SplitParameter(float u, int segments, int& segment, float& t);

 protected:
  // Where a degenerate spline stays.
  TFloatPoint Anchor() const;

  std::vector<TFloatPoint> m_points;
  bool m_closed;
  int32_t m_segments;

 private:
  // The weighted sum of the four neighbours of evaluation index i, with the
  // open spline's rule of leaving out neighbours beyond its ends.
  template <class Weights>
  TFloatPoint Blend(int i, float t, Weights weights) const;
};

// CurveType 2: one four-point sub-spline per segment, (n - 1) / 3 segments;
// the path passes through P1, P2, P5, P8, ...
class TCompositeCurve : public TSplineCurve {
 public:
  explicit TCompositeCurve(std::vector<TFloatPoint> points);

  TFloatPoint PositionAt(float u) const override;
  TFloatPoint DerivativeAt(float u) const override;
  const std::vector<TSplineCurve>& GetSubSplines() const { return m_subSplines; }

 private:
  std::vector<TSplineCurve> m_subSplines;
};

class TCurve {
 public:
  // From the curve object's "CurveType" and "CurvePoints".
  explicit TCurve(const TCorvantineObject& curveObject);
  TCurve(int curveType, const std::vector<TPoint>& points);

  // x is the fraction of the length (0 .. 1).
  TPoint GetPoint(float x) const;
  TFloatPoint GetDirection(float x) const;
  // FastAtan2 of the direction, in radians.
  float GetAngle(float x) const;
  float DistanceToParameter(float x) const;

  // 10 times the number of table entries.
  float GetLength() const { return m_length; }
  const std::vector<float>& GetTable() const { return m_table; }
  bool IsComposite() const { return m_composite; }
  const TSplineCurve& GetSpline() const { return *m_spline; }

 private:
  void Build(int curveType, const std::vector<TPoint>& points);

  float m_length = 0.0f;
  std::vector<float> m_table;
  std::unique_ptr<TSplineCurve> m_spline;
  bool m_composite = false;
};

// The cached curve of the object, built on the first request for its id and
// kept until the program ends (a later change of the object's points is not
// seen). Null for a null or empty object.
TCurve* GetCurve(const TCorvantineObject* curveObject);

// The cache: object id to an index into the list of built curves, 128 buckets.
const TBucketHashMap<int32_t, int>& GetCurveCache();
