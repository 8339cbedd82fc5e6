// Bezier paths: adaptive flattening, the path buffer, gradients along the
// path, and the colour helpers of the stroking family.
//
// [SECTION] Paths and flattening
// [SECTION] Gradients and points between points
// [SECTION] Colours
#include "render/PathFlattening.h"

#include <algorithm>
#include <cmath>

#include "render/PolylineStroker.h"
#include "render/StrokeMath.h"

// ---------------------------------------------------------------------------
// [SECTION] Paths and flattening
// ---------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxDepth = 32;
// Cross products up to this size count as zero, which puts a control point on the line through the
// curve's ends.
constexpr double kSignificant = 1e-30;
// In radians. An angle tolerance below this switches the angle tests off, and flatness alone
// decides.
constexpr double kAngleEpsilon = 0.01;

// |a - b| folded into 0..pi.
double AngleBetween(double a, double b) {
  // Directions come from atan2, so two close ones can lie on either side of the wrap at pi: 170
  // and -170 degrees differ by 340, which folds to 20.
  double d = std::fabs(a - b);
  if (d >= kPi) d = 2 * kPi - d;
  return d;
}

// In radians, -pi..pi. Two coincident points give 0, since atan2(0, 0) is 0.
double Direction(const TPointD& from, const TPointD& to) { return std::atan2(to.y - from.y, to.x - from.x); }

TPointD Mid(const TPointD& a, const TPointD& b) { return (a + b) * 0.5; }

}  // namespace

// Keeps the four vectors at one entry per point. segmentLengths is born with its 0 entry, so the
// first point adds no length, and each later one adds the distance from its predecessor to both
// the vector and totalLength. The comparison is exact: it removes the shared end point of chained
// curves, and with it a zero segment length that StrokePolyline would divide by.
bool TPathBuffer::AddPoint(const TPointD& point, const TColorF* colour, double width) {
  if (count > 0 && points.back().x == point.x && points.back().y == point.y) return false;
  if (count > 0) {
    const double d = Length(point - points.back());
    segmentLengths.push_back(d);
    totalLength += d;
  }
  points.push_back(point);
  colours.push_back(colour != nullptr ? *colour : !colours.empty() ? colours.back() : TColorF{0, 0, 0, 1});
  // 0 means "inherit", so a width of zero can't be stored through here; ApplyGradient writes
  // widths directly and can.
  widths.push_back(width != 0 ? width : !widths.empty() ? widths.back() : 1.0);
  ++count;
  return true;
}

// Hands over neither colour nor width, so a subdivision point inherits both from the point before
// it until a gradient replaces them.
void AddPathPoint(void* buffer, double x, double y) {
  static_cast<TPathBuffer*>(buffer)->AddPoint(TPointD{x, y}, nullptr, 0);
}

namespace {

// Splits one flattening may make: a curve that never gets flat enough
// (coordinates far beyond any picture) would otherwise split into 2^32
// pieces before the depth limit stops it.
constexpr int kSplitBudget = 1 << 16;

// Emits points strictly between the ends; the caller adds p1 and p4 itself. Each pass halves the
// curve at t = 0.5 and tests whether the current piece is flat. budget is shared by reference
// across the whole recursion, so it limits the total work and not just one branch.
void Subdivide(const TPointD* points, int depth, double angleTolerance, double cuspLimit,
               double distanceToleranceSquared, TPathPointCallback callback, void* user, int& budget) {
  TPointD p1 = points[0], p2 = points[1], p3 = points[2], p4 = points[3];
  const double A = angleTolerance;
  const double C = cuspLimit;
  const double D2 = distanceToleranceSquared;
  auto emit = [&](const TPointD& p) { callback(user, p.x, p.y); };
  for (; depth <= kMaxDepth; ++depth) {
    // De Casteljau's construction: p1, p12, p123, p1234 control the first half and p1234, p234,
    // p34, p4 the second.
    const TPointD p12 = Mid(p1, p2), p23 = Mid(p2, p3), p34 = Mid(p3, p4);
    const TPointD p123 = Mid(p12, p23), p234 = Mid(p23, p34);
    const TPointD p1234 = Mid(p123, p234);
    const double dx = p4.x - p1.x;
    const double dy = p4.y - p1.y;
    // Cross product with the chord, equal to the control point's distance from the chord line
    // times the chord length. The tests below compare squares against D2 * k and so need no square
    // root. For a chord (0,0)-(10,0) and a control point at height 0.5, d2 is 5 and k is 100; with
    // D2 = 1, 25 <= 100 passes.
    const double d2 = std::fabs((p2.x - p4.x) * dy - (p2.y - p4.y) * dx);
    const double d3 = std::fabs((p3.x - p4.x) * dy - (p3.y - p4.y) * dx);
    const bool significant2 = d2 > kSignificant;
    const bool significant3 = d3 > kSignificant;
    const double k = dx * dx + dy * dy;

    if (!significant2 && !significant3) {
      // All four on a line, or the ends together.
      double e2, e3;
      // The ends coincide, so there is no chord to project on; each control point is measured from
      // its own end.
      if (k == 0) {
        e2 = Dot(p2 - p1, p2 - p1);
        e3 = Dot(p3 - p4, p3 - p4);
      } else {
        // Position of the projection along the chord, 0 at p1 and 1 at p4.
        const double s2 = ((p2.x - p1.x) * dx + (p2.y - p1.y) * dy) / k;
        const double s3 = ((p3.x - p1.x) * dx + (p3.y - p1.y) * dy) / k;
        // With both projections inside the chord the curve needs no point between its ends. A
        // control point beyond an end can make the curve overshoot and turn back: on a chord of
        // length 10, one at 12 gives s = 1.2 and a squared distance of 4 from p4, which exceeds D2
        // = 1 and forces a split.
        if (s2 > 0 && s2 < 1 && s3 > 0 && s3 < 1) return;  // a straight piece
        auto distance = [&](const TPointD& p, double s) {
          const TPointD to = s <= 0 ? p1 : s >= 1 ? p4 : TPointD{p1.x + s * dx, p1.y + s * dy};
          return Dot(p - to, p - to);
        };
        e2 = distance(p2, s2);
        e3 = distance(p3, s3);
      }
      // The control point farther out decides, and it is emitted so that the overshoot survives in
      // the polyline.
      if (e2 > e3) {
        if (e2 < D2) {
          emit(p2);
          return;
        }
      } else if (e3 < D2) {
        emit(p3);
        return;
      }
    } else if (!significant2) {
      // p2 lies on the chord line, so p3 alone is tested for flatness, and the turn is measured at
      // p3.
      if (d3 * d3 <= D2 * k) {
        if (A < kAngleEpsilon) {
          emit(p23);
          return;
        }
        const double da = AngleBetween(Direction(p3, p4), Direction(p2, p3));
        if (da < A) {
          emit(p2);
          emit(p3);
          return;
        }
        // A cusp keeps its sharp turn however often it is split. Past the limit the corner itself
        // is emitted and the splitting ends; a limit of 0 turns this off.
        if (C != 0 && da > C) {
          emit(p3);
          return;
        }
      }
    } else if (!significant3) {
      // The mirror case: p3 lies on the chord line, so distance and turn are taken at p2.
      if (d2 * d2 <= D2 * k) {
        if (A < kAngleEpsilon) {
          emit(p23);
          return;
        }
        const double da = AngleBetween(Direction(p2, p3), Direction(p1, p2));
        if (da < A) {
          emit(p2);
          emit(p3);
          return;
        }
        if (C != 0 && da > C) {
          emit(p2);
          return;
        }
      }
    } else if ((d2 + d3) * (d2 + d3) <= D2 * k) {
      if (A < kAngleEpsilon) {
        emit(p23);
        return;
      }
      const double middle = Direction(p2, p3);
      const double a1 = AngleBetween(middle, Direction(p1, p2));
      const double a2 = AngleBetween(Direction(p3, p4), middle);
      // The two turns add up to the change of direction over the piece. With a tolerance of 15
      // degrees, turns of 6 and 8 are accepted, while 8 and 9 lead to a split.
      if (a1 + a2 < A) {
        emit(p23);
        return;
      }
      if (C != 0) {
        if (a1 > C) {
          emit(p2);
          return;
        }
        if (a2 > C) {
          emit(p3);
          return;
        }
      }
    }

    // Split: the first half recursively, the second by the loop.
    if (--budget < 0) return;
    // The first half has to be finished before the loop moves on to the second, because this order
    // makes the points arrive from p1 towards p4. Both halves run at depth + 1.
    const TPointD firstHalf[4] = {p1, p12, p123, p1234};
    Subdivide(firstHalf, depth + 1, angleTolerance, cuspLimit, distanceToleranceSquared, callback, user, budget);
    p1 = p1234, p2 = p234, p3 = p34;
  }
}

}  // namespace

void SubdivideCubicBezier(const TPointD* points, int depth, double angleTolerance, double cuspLimit,
                          double distanceToleranceSquared, TPathPointCallback callback, void* user) {
  // All four points are checked before anything is emitted, so a rejected curve leaves no partial
  // output behind.
  for (int i = 0; i < 4; ++i) {
    // Not a curve: nothing between its ends.
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return;
  }
  int budget = kSplitBudget;
  Subdivide(points, depth, angleTolerance, cuspLimit, distanceToleranceSquared, callback, user, budget);
}

void FlattenCubicBezier(const TPointD* points, double approximationScale, double angleTolerance,
                        double cuspLimit, TPathPointCallback callback, void* user) {
  // A larger scale gives a finer polyline: scale 2 makes the tolerance 0.25 and passes 0.0625 as
  // its square.
  const double tolerance = 0.5 / approximationScale;
  callback(user, points[0].x, points[0].y);
  SubdivideCubicBezier(points, 0, angleTolerance, cuspLimit, tolerance * tolerance, callback, user);
  callback(user, points[3].x, points[3].y);
}

void FlattenBezierPath(const TPointD* controlPoints, int count, TPathBuffer& buffer) {
  if (count < 4) return;
  // Neighbouring curves share a control point, so each curve after the first needs three more: 4
  // points make 1 curve, 7 make 2, and with 8 the last point is left over.
  const int curves = (count - 4) / 3 + 1;
  for (int k = 0; k < curves; ++k) {
    const TPointD* curve = controlPoints + 3 * k;
    // From the second curve on this point equals the previous curve's end, and AddPoint drops it.
    buffer.AddPoint(curve[0], nullptr, 0);
    // The angle tolerance is 15 degrees in radians, and the squared distance tolerance of 1 allows
    // one unit of deviation.
    SubdivideCubicBezier(curve, 0, 15 * kPi / 180, 5.0, 1.0, &AddPathPoint, &buffer);
    buffer.AddPoint(curve[3], nullptr, 0);
  }
}

void StrokeBezierPath(const TPointD* controlPoints, const TStrokeGradient* gradient, int count,
                      const TBezierPathOptions* options, const TBezierPathExtra* extra) {
  TStrokeOptions bevel;
  bevel.jointKind = kJointBevel;
  // Binds to the caller's options or to the local bevel, both of which outlive the stroke call
  // below.
  const TStrokeOptions& strokeOptions =
      options != nullptr && options->strokeOptions != nullptr ? *options->strokeOptions : bevel;
  TPathBuffer buffer;
  // Works on a copy, so the continued path stays as it was. The new points are appended to it, and
  // gradient and stroke then cover the joined path from its first point.
  if (extra != nullptr && extra->continues != nullptr) buffer = *extra->continues;
  FlattenBezierPath(controlPoints, count, buffer);
  if (gradient != nullptr) {
    ApplyGradient(*gradient, buffer.colours.data(), buffer.widths.data(), buffer.segmentLengths.data(),
                  buffer.count, buffer.totalLength);
  }
  if ((extra != nullptr && extra->flags[0] != 0) || buffer.count == 0) return;
  TStrokeRunFlags flags;
  // Lets StrokePolyline reuse the lengths measured while collecting instead of computing them
  // again.
  flags.segmentLengths = buffer.segmentLengths.data();
  StrokePolyline(buffer.points.data(), buffer.colours.data(), buffer.widths.data(), buffer.count, &strokeOptions,
                 &flags);
}

void StrokeBezierPathGradient(const TPointD* controlPoints, const TStrokeGradient* gradient, int count,
                              const TBezierPathOptions* options) {
  StrokeBezierPath(controlPoints, gradient, count, options, nullptr);
}

void StrokeBezierPathUniform(const TPointD* controlPoints, const TColorF& colour, double width, int count,
                             const TBezierPathOptions* options) {
  TGradientStop stops[2];
  stops[0].kind = kStopColour;
  stops[0].colour = colour;
  stops[1].kind = kStopWidth;
  stops[1].width = width;
  // With a single stop per channel, lower and upper coincide in ApplyGradient and the factor is 0,
  // so each point gets exactly this colour and width.
  const TStrokeGradient gradient{stops, 2, kGradientFraction};
  StrokeBezierPath(controlPoints, &gradient, count, options, nullptr);
}

// ---------------------------------------------------------------------------
// [SECTION] Gradients and points between points
// ---------------------------------------------------------------------------

namespace {

enum class TGradientChannel { Width, Colour, Alpha };

// kStopColour belongs to two channels, Colour and Alpha, so one such stop drives both passes.
bool InChannel(const TGradientStop& stop, TGradientChannel channel) {
  switch (channel) {
    case TGradientChannel::Width: return stop.kind == kStopWidth;
    case TGradientChannel::Colour: return stop.kind == kStopColour || stop.kind == kStopColourNoAlpha;
    case TGradientChannel::Alpha: return stop.kind == kStopColour || stop.kind == kStopAlpha;
  }
  return false;
}

}  // namespace

// Walks the points once per channel, keeping the pair of stops around the current position. The
// arrays must hold count entries each, and the stops of a channel must ascend, since the search
// for upper goes forward from where it last stood.
void ApplyGradient(const TStrokeGradient& gradient, TColorF* colours, double* widths, const double* segmentLengths,
                   int count, double totalLength) {
  if (gradient.stopCount < 2 || gradient.stops == nullptr) return;
  const TGradientStop* stops = gradient.stops;
  const int n = gradient.stopCount;
  // Colour has to come before Alpha: LerpColorClamped writes all four components, and the alpha
  // pass then overwrites the alpha.
  const TGradientChannel channels[3] = {TGradientChannel::Width, TGradientChannel::Colour, TGradientChannel::Alpha};
  for (const TGradientChannel channel : channels) {
    int firstStop = 0;
    while (firstStop < n && !InChannel(stops[firstStop], channel)) ++firstStop;
    if (firstStop == n) continue;  // no stop: the points keep their values
    int upper = firstStop;
    int lower = firstStop;
    double s = 0;
    for (int i = 0; i < count; ++i) {
      // Entry 0 is 0, so s is the distance from the path's start to point i.
      s += segmentLengths[i];
      // A path without length puts its points at fraction 0, which avoids dividing 0 by 0.
      const double f = gradient.unit == kGradientFraction ? (totalLength > 0 ? s / totalLength : 0.0) : s;
      for (int k = upper; k < n; ++k) {
        if (InChannel(stops[k], channel) && f <= stops[k].position) {
          upper = k;
          break;
        }
      }
      // Searching down from upper makes two stops at one position a hard edge. With stops at 0,
      // 0.5, 0.5 and 1, a point at 0.5 takes the first of the pair, while one at 0.6 blends from
      // the second.
      for (int k = upper; k >= 0; --k) {
        if (InChannel(stops[k], channel) && f >= stops[k].position) {
          lower = k;
          break;
        }
      }
      const TGradientStop& lo = stops[lower];
      const TGradientStop& hi = stops[upper];
      const double span = hi.position - lo.position;
      // Before the channel's first stop both indices name that stop, so its value holds from the
      // path's start. Between stops at 0.2 and 0.6, f = 0.3 gives 0.25, and widths 2 and 6 then
      // blend to 3.
      const double factor = lower == upper || span == 0 ? 0.0 : (f - lo.position) / span;
      switch (channel) {
        case TGradientChannel::Width:
          widths[i] = lo.width + (hi.width - lo.width) * factor;
          break;
        case TGradientChannel::Colour:
          LerpColorClamped(colours[i], lo.colour, hi.colour, float(factor));
          break;
        case TGradientChannel::Alpha: {
          const float t = std::clamp(float(factor), 0.0f, 1.0f);
          colours[i].a = lo.colour.a * (1 - t) + hi.colour.a * t;
          break;
        }
      }
    }
  }
}

// Entry index + 1 must exist even for t = 0, because its width is read before t is looked at,
// unless the width is constant.
int InterpolatePathPoint(const TPointD* points, const TColorF* colours, const double* widths,
                         const TStrokeRunFlags& flags, TPointD& point, TColorF& colour, double& width, int index,
                         double t) {
  const int next = index + 1;
  const TColorF& c0 = colours[flags.constantColour ? 0 : index];
  const TColorF& c1 = colours[flags.constantColour ? 0 : next];
  const double w0 = widths[flags.constantWidth ? 0 : index];
  const double w1 = widths[flags.constantWidth ? 0 : next];
  // The ends are copied rather than blended, so they match the stored points without rounding.
  if (t == 0) {
    point = points[index], colour = c0, width = w0;
  } else if (t == 1) {
    point = points[next], colour = c1, width = w1;
  } else {
    // Position and width follow t beyond 0..1, while the colour is clamped.
    point = points[index] + (points[next] - points[index]) * t;
    width = w0 + (w1 - w0) * t;
    LerpColorClamped(colour, c0, c1, float(t));
  }
  if (flags.constantWidth) return 0;
  return t == 0 ? index : next;
}

// ---------------------------------------------------------------------------
// [SECTION] Colours
// ---------------------------------------------------------------------------

void HsvToRgb(float* r, float* g, float* b, float h, float s, float z) {
  // Grey: the hue isn't read, so the -1 that RgbToHsv stores for black converts back correctly.
  if (s == 0) {
    *r = *g = *b = z;
    return;
  }
  // Six sectors of 60 degrees; the fraction moves one channel between p and z. For h = 90 with s
  // and z at 1, the sector is 1 and f 0.5, giving (0.5, 1, 0).
  const float sector = h / 60.0f;
  const int i = int(std::floor(sector));
  const float f = sector - float(i);
  const float p = z * (1 - s);
  const float q = z * (1 - s * f);
  const float t = z * (1 - s * (1 - f));
  switch (i) {
    case 0: *r = z, *g = t, *b = p; break;
    case 1: *r = q, *g = z, *b = p; break;
    case 2: *r = p, *g = z, *b = t; break;
    case 3: *r = p, *g = q, *b = z; break;
    case 4: *r = t, *g = p, *b = z; break;
    default: *r = z, *g = p, *b = q; break;
  }
}

void RgbToHsv(float r, float g, float b, float* h, float* s, float* z) {
  const float largest = Max3(r, g, b);
  const float delta = largest - Min3(r, g, b);
  *z = largest;
  if (largest == 0) {
    *s = 0;
    *h = -1;
    return;
  }
  *s = delta / largest;
  float hue;
  // The largest channel picks the third of the colour circle, with offsets 0, 2 and 4 in units of
  // 60 degrees.
  if (r == largest) {
    hue = (g - b) / delta;
  } else if (g == largest) {
    hue = 2 + (b - r) / delta;
  } else {
    hue = 4 + (r - g) / delta;
  }
  hue *= 60;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5, so -30 degrees, which becomes
  // 330.
  if (hue < 0) hue += 360;
  *h = hue;
}

// sRGB uses a straight line near 0 and a power curve above it. Alpha isn't touched.
void GammaEncode(TColorF& colour, bool sRgb) {
  for (float* c : {&colour.r, &colour.g, &colour.b}) {
    if (sRgb) {
      *c = *c > 0.0031308f ? float(1.055 * std::pow(double(*c), 1 / 2.4) - 0.055) : 12.92f * *c;
    } else {
      *c = float(std::pow(double(*c), 0.45454545454545453));
    }
  }
}

// Undoes GammaEncode when given the same sRgb value. The two thresholds belong together: 12.92 *
// 0.0031308 is about 0.04045.
void GammaDecode(TColorF& colour, bool sRgb) {
  for (float* c : {&colour.r, &colour.g, &colour.b}) {
    if (sRgb) {
      *c = *c > 0.04045f ? float(std::pow((double(*c) + 0.055) / 1.055, 2.4)) : *c / 12.92f;
    } else {
      *c = float(std::pow(double(*c), 2.2));
    }
  }
}

void LerpColorClamped(TColorF& out, const TColorF& a, const TColorF& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // The result is built completely before the assignment, so out may be the same object as a or b.
  out = TColorF{a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t};
}

uint32_t PackColorBytes(int r, int g, int b, int a) {
  // Masking keeps the low 8 bits and doesn't clamp: 256 becomes 0 and -1 becomes 255. For example,
  // (255, 128, 0, 255) packs to 0xFF0080FF.
  return (uint32_t(r) & 0xFF) | (uint32_t(g) & 0xFF) << 8 | (uint32_t(b) & 0xFF) << 16 | (uint32_t(a) & 0xFF) << 24;
}

// The pointer leads into colour itself, so writes change it, and it is valid only as long as
// colour is.
float* ColorChannel(TColorF& colour, int channel) {
  if (channel == 1) return &colour.g;
  if (channel == 2) return &colour.b;
  return &colour.r;
}

// False for NaN, which fails both comparisons.
bool IsUnitInterval(float x) { return x >= 0 && x <= 1; }

double DistanceSquared(double x1, double y1, double x2, double y2) {
  return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

float Max3(float a, float b, float c) { return std::max(a, std::max(b, c)); }

float Min3(float a, float b, float c) { return std::min(a, std::min(b, c)); }

// d must not be 0. With a = 10, b = 20, c = 1 and d = 4 the result is 12.5.
double LerpByFraction(double a, double b, double c, double d) { return (a * (d - c) + b * c) / d; }
