// Timelines and animations: finding the key of a time, the curves between
// keys, and what each timeline does to the pose under each blend.
//
// Before its first key a timeline gives the setup pose (Setup), moves the
// pose towards it (First) or leaves it (Replace, Add). From the first key
// on, Setup poses setup + value x alpha for bones (setup x value for
// scales), First and Replace move the current pose towards that by alpha,
// Add adds the value.
#include "animation/spine/runtime/Animation.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "animation/spine/runtime/Skeleton.h"

namespace spine {

namespace {

// A share of a key span, within 0..1. Keys a float's step apart (0 and
// 1e-45) make a span whose inverse is infinite, and its start times it gives
// NaN: that is the span's start.
inline float ShareWithin(float share) { return share >= 0.0f ? (share < 1.0f ? share : 1.0f) : 0.0f; }

}  // namespace

// [SECTION] Curves and keys

CurveTimeline::CurveTimeline(int frameCount, int stride)
    : m_frameCount(std::max(frameCount, 0)),
      m_stride(stride),
      m_frames(static_cast<size_t>(m_frameCount * stride), 0.0f),
      m_kinds(static_cast<size_t>(m_frameCount), Kind::Linear),
      m_bezierOf(static_cast<size_t>(m_frameCount), -1),
      m_inverseSpans(static_cast<size_t>(m_frameCount), 0.0f) {}

// A row starts with its time, so the last row's first float is the time of the last key. Without
// keys there is no row to read.
float CurveTimeline::GetDuration() const { return m_frameCount == 0 ? 0 : Row(m_frameCount - 1)[0]; }

// Changing a key's kind drops the cached span, which holds a copy of the kind; otherwise the next
// lookup could go on with the old one.
void CurveTimeline::SetLinear(int frame) {
  m_kinds[static_cast<size_t>(frame)] = Kind::Linear;
  m_span = Span();
}
void CurveTimeline::SetStepped(int frame) {
  m_kinds[static_cast<size_t>(frame)] = Kind::Stepped;
  m_span = Span();
}

namespace {

// One coordinate of the Bezier curve from 0 to 1 with handles p1 and p2.
float BezierAt(float p1, float p2, float t) {
  // The usual four-term form with end points 0 and 1: the first term vanishes and the last is t
  // cubed alone.
  const float u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
// The derivative of BezierAt by t. At t = 0 it is 3 * p1, so a first handle at 0 makes the curve
// start with slope zero.
float BezierSlope(float p1, float p2, float t) {
  const float u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

namespace {

// t of x(t) = share by halving, in doubles.
double SolveExactly(double cx1, double cx2, double share) {
  // 48 halvings narrow t to 2^-48, finer than a float can tell. Needs x to rise with t, which
  // SetCurve ensures by clamping the time handles. With handles 0 and 1, share 0.5 gives t = 0.5.
  double low = 0, high = 1;
  for (int step = 0; step < 48; ++step) {
    const double t = (low + high) * 0.5, u = 1 - t;
    const double x = 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t;
    (x < share ? low : high) = t;
  }
  return (low + high) * 0.5;
}

// y of the Bezier curve in double, to check the sampled curve against.
double BezierAtExactly(double p1, double p2, double t) {
  // Same formula as BezierAt; in float its rounding would blur the 1e-6 comparison in SetCurve.
  const double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}
double BezierSlopeExactly(double p1, double p2, double t) {
  const double u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

// Makes a key's curve ready for fast evaluation: the time axis is cut into kCurveSamples equal
// stretches, and each is given one cubic in y, two cubics for its halves, or neither, in which
// case SolveByNewton works it out at run time. The slow exact solving happens here once, not
// during playback.
void CurveTimeline::SetCurve(int frame, float cx1, float cy1, float cx2, float cy2) {
  m_kinds[static_cast<size_t>(frame)] = Kind::Bezier;
  // The cached span may point into m_beziers, which can move when a curve is added below.
  m_span = Span();
  int32_t& place = m_bezierOf[static_cast<size_t>(frame)];
  // A key given a curve a second time reuses its place, so m_beziers does not grow with repeated
  // edits.
  if (place < 0) {
    place = static_cast<int32_t>(m_beziers.size());
    m_beziers.emplace_back();
  }
  Curve& curve = m_beziers[static_cast<size_t>(place)];
  // Handles outside the keys' time would make the curve turn back in time;
  // within it x rises with t, so halving finds each sample's t.
  curve.cx1 = std::clamp(cx1, 0.0f, 1.0f);
  // The value handles are not clamped: a curve may overshoot below 0 or above 1 between its keys.
  curve.cy1 = cy1;
  curve.cx2 = std::clamp(cx2, 0.0f, 1.0f);
  curve.cy2 = cy2;
  // The y curve as powers of t, y1 * t + y2 * t² + y3 * t³, for CurveY. Handles 0 and 1 give 0, 3
  // and -2, that is 3t² - 2t³.
  curve.y1 = 3 * cy1;
  curve.y2 = 3 * cy2 - 6 * cy1;
  curve.y3 = 3 * cy1 - 3 * cy2 + 1;
  constexpr float kSpacing = 1.0f / kCurveSamples;
  for (int i = 0; i <= kCurveSamples; ++i) {
    curve.samples[i].t = static_cast<float>(SolveExactly(curve.cx1, curve.cx2, static_cast<double>(i) / kCurveSamples));
    const float slope = BezierSlope(curve.cx1, curve.cx2, curve.samples[i].t);
    // The change of t across one stretch. Where x hardly moves with t the quotient would explode;
    // -1 marks such a sample, and the stretches touching it get no cubic.
    curve.samples[i].slope = slope > 1e-4f ? kSpacing / slope : -1.0f;
  }
  // Each stretch's cubic in y through its two samples with the curve's
  // slopes there, as the coefficients of its powers of s.
  double ys[kCurveSamples + 1], yslopes[kCurveSamples + 1];
  for (int i = 0; i <= kCurveSamples; ++i) {
    const double t = SolveExactly(curve.cx1, curve.cx2, static_cast<double>(i) / kCurveSamples);
    ys[i] = BezierAtExactly(curve.cy1, curve.cy2, t);
    const double dx = BezierSlopeExactly(curve.cx1, curve.cx2, t);
    // dy/dx by the chain rule, divided by the number of stretches so that it counts per stretch,
    // as s runs from 0 to 1 in each.
    yslopes[i] = dx > 1e-4 ? BezierSlopeExactly(curve.cy1, curve.cy2, t) / dx / kCurveSamples : 0.0;
  }
  for (int k = 0; k < kCurveSamples; ++k) {
    const double y0 = ys[k], m0 = yslopes[k], y1 = ys[k + 1], m1 = yslopes[k + 1];
    // Hermite form: the cubic takes y0 and y1 at s = 0 and 1 with slopes m0 and m1. For y 0 to 1
    // with both slopes 1 the coefficients become 0, 1, 0, 0, a straight line.
    curve.cubics[k] = {static_cast<float>(y0), static_cast<float>(m0), static_cast<float>(3 * (y1 - y0) - 2 * m0 - m1),
                       static_cast<float>(2 * (y0 - y1) + m0 + m1)};
  }
  // A stretch is smooth where the cubic meets the curve inside it.
  curve.smooth = 0;
  // The key may have had another curve before, so its marks and halves are cleared first.
  curve.halved = 0;
  curve.halves.clear();
  // Compares a cubic with the true curve at seven inner points, s = 1/8 to 7/8. From and width are
  // in stretches, so a half is probed with width 0.5. The negated comparison makes a NaN count as
  // a miss.
  const auto meets = [&](const std::array<float, 4>& cubic, double from, double width) {
    for (int probe = 1; probe < 8; ++probe) {
      const float s = static_cast<float>(probe) / 8;
      const double t = SolveExactly(curve.cx1, curve.cx2, (from + width * static_cast<double>(s)) / kCurveSamples);
      if (!(std::fabs(CubicAt(cubic, s) - BezierAtExactly(curve.cy1, curve.cy2, t)) < 1e-6)) return false;
    }
    return true;
  };
  for (int k = 0; k < kCurveSamples; ++k) {
    // A marked end has no usable slope, so the stretch stays with Newton's method.
    if (curve.samples[k].slope < 0 || curve.samples[k + 1].slope < 0) continue;
    if (meets(curve.cubics[k], k, 1.0)) {
      // One bit per stretch, which limits the count of stretches to the 32 bits of the mask.
      curve.smooth |= uint32_t(1) << k;
      continue;
    }
    // The two halves of the stretch, each its own cubic through its ends
    // and the middle (slopes in the half's own units).
    const double t = SolveExactly(curve.cx1, curve.cx2, (k + 0.5) / kCurveSamples);
    const double dx = BezierSlopeExactly(curve.cx1, curve.cx2, t);
    // The middle may be steep too, even with both ends usable; then no halves are made.
    if (!(dx > 1e-4)) continue;
    const double ym = BezierAtExactly(curve.cy1, curve.cy2, t);
    const double mm = BezierSlopeExactly(curve.cy1, curve.cy2, t) / dx / kCurveSamples;
    const double ends[3][2] = {{ys[k], yslopes[k]}, {ym, mm}, {ys[k + 1], yslopes[k + 1]}};
    std::array<float, 4> halves[2];
    bool hold = true;
    for (int h = 0; h < 2 && hold; ++h) {
      // A half is half as wide, so a slope per stretch counts half as much in its own s.
      const double y0 = ends[h][0], m0 = ends[h][1] * 0.5, y1 = ends[h + 1][0], m1 = ends[h + 1][1] * 0.5;
      halves[h] = {static_cast<float>(y0), static_cast<float>(m0), static_cast<float>(3 * (y1 - y0) - 2 * m0 - m1),
                   static_cast<float>(2 * (y0 - y1) + m0 + m1)};
      hold = meets(halves[h], k + 0.5 * h, 0.5);
    }
    // Both halves must hold. If one misses, neither is stored and the stretch falls to Newton's
    // method.
    if (!hold) continue;
    curve.halved |= uint32_t(1) << k;
    // Position of the first of the two; the second follows directly, as Unsmooth expects.
    curve.halvesAt[k] = static_cast<uint8_t>(curve.halves.size());
    curve.halves.push_back(halves[0]);
    curve.halves.push_back(halves[1]);
  }
}

// For shares not yet known to lie within 0 to 1; LocateSpan has clamped its own and calls
// CurvePercentWithin directly.
__attribute__((always_inline)) inline float CurveTimeline::CurvePercent(const Curve& curve, uint32_t smooth,
                                                                        float percent) {
  return CurvePercentWithin(curve, smooth, ShareWithin(percent));
}

__attribute__((always_inline)) inline float CurveTimeline::CurvePercentWithin(const Curve& curve, uint32_t smooth,
                                                                              float share) {
  const float place = share * kCurveSamples;
  // A share of exactly 1 gives a place one past the last stretch; the minimum keeps it in the
  // last, with s = 1.
  const int k = std::min(static_cast<int>(place), kCurveSamples - 1);
  const float s = place - static_cast<float>(k);
  if ((smooth >> k) & 1) return CubicAt(curve.cubics[k], s);
  return Unsmooth(curve, share, k, s);
}

// A stretch without its one cubic: its halves', or Newton's.
float CurveTimeline::Unsmooth(const Curve& curve, float percent, int k, float s) {
  if ((curve.halved >> k) & 1) {
    const int place = curve.halvesAt[k];
    // s = 0.7 becomes h = 1.4, which is the second half at 0.4.
    const float h = s * 2;
    const int half = h >= 1 ? 1 : 0;
    return CubicAt(curve.halves[static_cast<size_t>(place + half)], h - static_cast<float>(half));
  }
  // Newton's method gives t for the time share; y is then read from the power form.
  return CurveY(curve.y1, curve.y2, curve.y3, SolveByNewton(curve, percent, k, s));
}

// Newton steps inside the stretch, halving it where a step would leave.
float CurveTimeline::SolveByNewton(const Curve& curve, float percent, int k, float s) {
  // The stored samples at both ends bracket the wanted t, and a straight line between them is the
  // first guess.
  float low = curve.samples[k].t, high = curve.samples[k + 1].t;
  float t = low + (high - low) * s;
  for (int step = 0; step < 16; ++step) {
    const float error = BezierAt(curve.cx1, curve.cx2, t) - percent;
    if (std::fabs(error) < 1e-7f) break;
    (error < 0 ? low : high) = t;
    // The bracket has just been narrowed by the sign of the error. A flat slope sets next below
    // the bracket, so the step after it halves instead of dividing by zero.
    const float slope = BezierSlope(curve.cx1, curve.cx2, t);
    const float next = slope > 0 ? t - error / slope : low - 1;
    t = next > low && next < high ? next : (low + high) * 0.5f;
  }
  return t;
}

// Uncached way to a key's percent. A stepped key gives 0, holding its value until the next key; a
// linear one hands the percent back as it came, without clamping.
float CurveTimeline::GetCurvePercent(int frame, float percent) const {
  switch (m_kinds[static_cast<size_t>(frame)]) {
    case Kind::Linear: return percent;
    case Kind::Stepped: return 0.0f;
    case Kind::Bezier: break;
  }
  const Curve& curve = m_beziers[static_cast<size_t>(m_bezierOf[static_cast<size_t>(frame)])];
  return CurvePercent(curve, percent);
}

// The row holds m_stride floats, the time first, and frame must lie within the count given to the
// constructor.
void CurveTimeline::SetFrame(int frame, const float* row) {
  std::copy(row, row + m_stride, m_frames.begin() + static_cast<std::ptrdiff_t>(frame * m_stride));
  // Kept apart because timelines compare against it before they look for a span.
  if (frame == 0) m_firstTime = row[0];
  m_span = Span();
  // Keys may come in any order: both spans this key bounds are made again.
  if (frame > 0) UpdateSpan(frame - 1);
  UpdateSpan(frame);
}

// The inverse is stored so that playback multiplies rather than divides. It is 0 for the last key,
// for two keys at the same time and for keys running backwards; LocateSpan takes 0 as "the whole
// share", so such a span gives its later value.
void CurveTimeline::UpdateSpan(int frame) {
  const float span = frame + 1 < m_frameCount ? Row(frame + 1)[0] - Row(frame)[0] : 0.0f;
  m_inverseSpans[static_cast<size_t>(frame)] = span > 0 ? 1.0f / span : 0.0f;
}

namespace {

// The last of the sorted times at or before time (the first when time lies
// before them all).
int KeyBefore(const float* times, int count, int stride, float time) {
  // Binary search over the first float of each row; needs at least one key. With times 0, 1, 2, 3
  // and time 1.5 the middle is 2, too late, then 1, which fits: the result is 1.
  int low = 0, high = count - 1;
  while (low < high) {
    // Rounded up: with two keys left, rounding down would pick low again and the loop would not
    // end.
    const int middle = (low + high + 1) / 2;
    if (times[middle * stride] <= time) low = middle;
    else high = middle - 1;
  }
  return low;
}

}  // namespace

// Inlined into the timelines of this file: it runs for every keyed bone
// each frame.
__attribute__((always_inline)) inline const CurveTimeline::Span* CurveTimeline::LocateSpan(float time,
                                                                                             float& percent) const {
  // Gives the span around a time and sets percent to the curved share within it. The cached span
  // is tried first, as playback mostly stays within it from frame to frame. Null means no span
  // applies, mostly because the last key has been reached; percent is then set by FindSpan.
  // Callers have already handled times before the first key.
  const Span& span = m_span;
  if (!(span.start <= time && time < span.end) && !FindSpan(time, percent)) {
    return nullptr;
  }
  // Keys at the same time: the later one holds.
  const float inverse = span.inverse;
  // In a span from 1 to 3 the inverse is 0.5, so time 1.5 gives a share of 0.25.
  const float share = inverse > 0 ? ShareWithin((time - span.start) * inverse) : 1.0f;
  percent = share;
  switch (span.kind) {
    case Kind::Linear: break;
    case Kind::Stepped: percent = 0.0f; break;
    case Kind::Bezier: percent = CurvePercentWithin(*span.curve, span.smooth, share); break;
  }
  return &span;
}

// Refills the cached span when the time has left it. Both m_span and m_lastFrame change inside
// const methods, so one timeline must not be looked up from two threads at once.
bool CurveTimeline::FindSpan(float time, float& percent) const {
  {
    const int count = m_frameCount;
    // From the last key on there is nothing to move towards, so no span is filled and percent is
    // 0.
    if (time >= Row(count - 1)[0]) {
      percent = 0;
      return false;
    }
    int frame = m_lastFrame;
    // The key found last time is tested before searching: after a cache reset, or for a time still
    // between the same keys, that saves the binary search.
    if (!(frame + 1 < count && Row(frame)[0] <= time && time < Row(frame + 1)[0])) {
      frame = KeyBefore(m_frames.data(), count, m_stride, time);
      m_lastFrame = frame;
    }
    if (frame + 1 >= count) {
      // Only where the keys are out of order.
      const float inverse = m_inverseSpans[static_cast<size_t>(frame)];
      const float share = inverse > 0 ? ShareWithin((time - Row(frame)[0]) * inverse) : 1.0f;
      percent = m_kinds[static_cast<size_t>(frame)] == Kind::Linear ? share : GetCurvePercent(frame, share);
      return false;
    }
    FillSpan(frame);
  }
  return true;
}

// Copies what a lookup needs out of the rows into one place. Anything that changes rows, kinds or
// curves must reset m_span, as SetFrame and the curve setters do.
void CurveTimeline::FillSpan(int frame) const {
  Span& span = m_span;
  const float* row = Row(frame);
  const float* next = Row(frame + 1);
  span.start = row[0];
  // Keys out of order: from the last key's time on, the last key holds.
  span.end = std::min(next[0], Row(m_frameCount - 1)[0]);
  span.inverse = m_inverseSpans[static_cast<size_t>(frame)];
  span.kind = m_kinds[static_cast<size_t>(frame)];
  // Points into m_beziers, so it holds just until SetCurve adds a curve; that call clears the span
  // first.
  span.curve = span.kind == Kind::Bezier ? &m_beziers[static_cast<size_t>(m_bezierOf[static_cast<size_t>(frame)])] : nullptr;
  span.smooth = span.curve != nullptr ? span.curve->smooth : 0;
  // Room for two values, enough for rotation, translation, scale and shear. Timelines with more
  // columns read them through Locate and ValueAt.
  for (int v = 0; v < 2; ++v) {
    if (v + 1 >= m_stride) break;
    span.values[v] = row[v + 1];
    span.changes[v] = next[v + 1] - row[v + 1];
  }
  // Turns take the short way: from 170 to -170 the plain change is -340, which wraps to 20.
  if (m_angles) span.changes[0] = WrapDegrees(span.changes[0]);
}

namespace {

// A pose value moved by a keyed offset from its setup value.
void BlendOffset(float& pose, float setup, float offset, float alpha, MixBlend blend) {
  // With setup 10, offset 20, alpha 0.5 and a pose of 0, Setup gives 20, First and Replace give
  // 15, and Add gives 10. Setup alone ignores the pose it finds.
  switch (blend) {
    case MixBlend::Setup: pose = setup + offset * alpha; break;
    case MixBlend::First:
    case MixBlend::Replace: pose += (setup + offset - pose) * alpha; break;
    case MixBlend::Add: pose += offset * alpha; break;
  }
}

// Before the first key.
void BlendToSetup(float& pose, float setup, float alpha, MixBlend blend) {
  // Replace and Add fall through both tests and leave the pose to whatever was applied earlier.
  if (blend == MixBlend::Setup) pose = setup;
  else if (blend == MixBlend::First) pose += (setup - pose) * alpha;
}

// A value that replaces the pose (mixes, colours).
void BlendValue(float& pose, float setup, float value, float alpha, MixBlend blend) {
  // Here Add works like Replace, since a mix is an absolute value and not an offset. ScaleTimeline
  // handles Add itself before coming here.
  if (blend == MixBlend::Setup) pose = setup + (value - setup) * alpha;
  else pose += (value - pose) * alpha;
}

}  // namespace

// [SECTION] Bones

void RotateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                           MixDirection) {
  // The last time, the event list and the direction play no part in a rotation.
  Pose(skeleton, time, alpha, blend);
}

// Looking up the value and writing the bone are separate steps, so that Animation::Apply can run
// them apart for a batch of timelines.
void RotateTimeline::Pose(Skeleton& skeleton, float time, float alpha, MixBlend blend) {
  float angle = 0;
  const bool keyed = Evaluate(time, angle);
  Blend(skeleton, keyed, angle, alpha, blend);
}

__attribute__((always_inline)) inline bool RotateTimeline::Evaluate(float time, float& angle) const {
  // False means the first key is still ahead; angle keeps what the caller put there and must not
  // be used as a keyed value.
  if (time < m_firstTime) return false;
  float percent;
  const Span* span = LocateSpan(time, percent);
  angle = SpanValue(span, 1, percent);
  return true;
}

__attribute__((always_inline)) inline void RotateTimeline::Blend(Skeleton& skeleton, bool keyed, float angle, float alpha, MixBlend blend) const {
  BlendBone(*skeleton.GetBones()[static_cast<size_t>(m_boneIndex)], keyed, angle, alpha, blend);
}

// Static, needing only the bone and the looked-up angle, so Animation::Apply can call it without
// going back to the timeline.
__attribute__((always_inline)) inline void RotateTimeline::BlendBone(Bone& bone, bool keyed, float angle, float alpha,
                                                                     MixBlend blend) {
  if (!bone.active) return;
  const float setup = bone.GetData().rotation;
  if (!keyed) {
    BlendToSetup(bone.rotation, setup, alpha, blend);
    return;
  }
  if (blend == MixBlend::First || blend == MixBlend::Replace) {
    // The way to the target is wrapped, so the bone turns through the smaller angle. From 350
    // towards 10 at alpha 0.5 the difference of -340 wraps to 20, and the bone goes to 360, not
    // back to 180.
    bone.rotation += WrapDegrees(setup + angle - bone.rotation) * alpha;
  } else {
    BlendOffset(bone.rotation, setup, angle, alpha, blend);
  }
}

// As for rotation, but with two values from one lookup: x and y share the key's time and curve.
__attribute__((always_inline)) inline bool TranslateTimeline::Evaluate(float time, float& x, float& y) const {
  if (time < m_firstTime) return false;
  float percent;
  const Span* span = LocateSpan(time, percent);
  x = SpanValue(span, 1, percent);
  y = SpanValue(span, 2, percent);
  return true;
}

// The members to write come in as pointers, which lets translation and shear share one body: the
// same offset rule, applied to x and y or to shearX and shearY.
__attribute__((always_inline)) inline void TranslateTimeline::BlendOffsets(Skeleton& skeleton, bool keyed, float offsetX, float offsetY, float alpha,
                                     MixBlend blend, float Bone::*x, float Bone::*y, float BoneData::*setupX,
                                     float BoneData::*setupY) const {
  Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
  if (!bone.active) return;
  const BoneData& data = bone.GetData();
  if (!keyed) {
    BlendToSetup(bone.*x, data.*setupX, alpha, blend);
    BlendToSetup(bone.*y, data.*setupY, alpha, blend);
    return;
  }
  BlendOffset(bone.*x, data.*setupX, offsetX, alpha, blend);
  BlendOffset(bone.*y, data.*setupY, offsetY, alpha, blend);
}

// Lookup and blend in one call. The offsets start at 0 because Evaluate leaves them alone before
// the first key.
void TranslateTimeline::ApplyOffsets(Skeleton& skeleton, float time, float alpha, MixBlend blend, float Bone::*x,
                                     float Bone::*y, float BoneData::*setupX, float BoneData::*setupY) {
  float offsetX = 0, offsetY = 0;
  const bool keyed = Evaluate(time, offsetX, offsetY);
  BlendOffsets(skeleton, keyed, offsetX, offsetY, alpha, blend, x, y, setupX, setupY);
}

__attribute__((always_inline)) inline void TranslateTimeline::Blend(Skeleton& skeleton, bool keyed, float x, float y, float alpha, MixBlend blend) const {
  BlendBone(*skeleton.GetBones()[static_cast<size_t>(m_boneIndex)], keyed, x, y, alpha, blend);
}

// BlendOffsets fixed to x and y, without the member pointers; Animation::Apply uses it for its
// batches.
__attribute__((always_inline)) inline void TranslateTimeline::BlendBone(Bone& bone, bool keyed, float x, float y,
                                                                        float alpha, MixBlend blend) {
  if (!bone.active) return;
  const BoneData& data = bone.GetData();
  if (!keyed) {
    BlendToSetup(bone.x, data.x, alpha, blend);
    BlendToSetup(bone.y, data.y, alpha, blend);
    return;
  }
  BlendOffset(bone.x, data.x, x, alpha, blend);
  BlendOffset(bone.y, data.y, y, alpha, blend);
}

void TranslateTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                              MixDirection) {
  Pose(skeleton, time, alpha, blend);
}

void TranslateTimeline::Pose(Skeleton& skeleton, float time, float alpha, MixBlend blend) {
  ApplyOffsets(skeleton, time, alpha, blend, &Bone::x, &Bone::y, &BoneData::x, &BoneData::y);
}

// Scale keys are factors of the setup scale, not offsets, so this does not go through BlendOffset.
void ScaleTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                          MixDirection) {
  Bone& bone = *skeleton.GetBones()[static_cast<size_t>(m_boneIndex)];
  if (!bone.active) return;
  const BoneData& data = bone.GetData();
  if (time < m_firstTime) {
    BlendToSetup(bone.scaleX, data.scaleX, alpha, blend);
    BlendToSetup(bone.scaleY, data.scaleY, alpha, blend);
    return;
  }
  float percent;
  const Span* span = LocateSpan(time, percent);
  // A setup scale of 2 with a key of 1.5 gives 3.
  const float x = SpanValue(span, 1, percent) * data.scaleX;
  const float y = SpanValue(span, 2, percent) * data.scaleY;
  if (blend == MixBlend::Add) {
    // Adds just the part beyond the setup scale: a target of 3 over a setup of 2 adds 1 x alpha,
    // and a key of 1 adds nothing.
    bone.scaleX += (x - data.scaleX) * alpha;
    bone.scaleY += (y - data.scaleY) * alpha;
  } else {
    BlendValue(bone.scaleX, data.scaleX, x, alpha, blend);
    BlendValue(bone.scaleY, data.scaleY, y, alpha, blend);
  }
}

void ShearTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                          MixDirection) {
  // Reuses the translation's lookup and blend on the shear members.
  ApplyOffsets(skeleton, time, alpha, blend, &Bone::shearX, &Bone::shearY, &BoneData::shearX, &BoneData::shearY);
}

// [SECTION] Slots

namespace {

// Moves a colour towards four keyed channels. At full weight the result is the keyed colour
// itself, so it is written directly, free of rounding.
void BlendColor(Color& pose, const Color& setup, const float* value, float alpha, MixBlend blend) {
  if (alpha == 1 && blend != MixBlend::Add) {
    pose.Set(value[0], value[1], value[2], value[3]);
    return;
  }
  // Setting the pose to setup first lets the one formula below serve Setup as well: it then moves
  // from the setup colour instead of the current one.
  if (blend == MixBlend::Setup) pose = setup;
  pose.Set(pose.r + (value[0] - pose.r) * alpha, pose.g + (value[1] - pose.g) * alpha,
           pose.b + (value[2] - pose.b) * alpha, pose.a + (value[3] - pose.a) * alpha);
}

// The colour version of BlendToSetup. Under First, passing Replace makes BlendColor move from the
// current colour; Replace and Add change nothing.
void ColorToSetup(Color& pose, const Color& setup, float alpha, MixBlend blend) {
  if (blend == MixBlend::Setup) {
    pose = setup;
  } else if (blend == MixBlend::First) {
    const float value[4] = {setup.r, setup.g, setup.b, setup.a};
    BlendColor(pose, setup, value, alpha, MixBlend::Replace);
  }
}

}  // namespace

void ColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                          MixDirection) {
  Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
  // A slot has no active flag of its own here; its bone's decides.
  if (!slot.GetBone().active) return;
  if (time < m_firstTime) {
    ColorToSetup(slot.color, slot.GetData().color, alpha, blend);
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  // Columns 1 to 4 are red, green, blue and alpha; column 0 is the time.
  const float value[4] = {ValueAt(frame, 1, percent), ValueAt(frame, 2, percent), ValueAt(frame, 3, percent),
                          ValueAt(frame, 4, percent)};
  BlendColor(slot.color, slot.GetData().color, value, alpha, blend);
}

void TwoColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                             MixDirection) {
  Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
  if (!slot.GetBone().active) return;
  const SlotData& data = slot.GetData();
  if (time < m_firstTime) {
    ColorToSetup(slot.color, data.color, alpha, blend);
    ColorToSetup(slot.darkColor, data.darkColor, alpha, blend);
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  const float light[4] = {ValueAt(frame, 1, percent), ValueAt(frame, 2, percent), ValueAt(frame, 3, percent),
                          ValueAt(frame, 4, percent)};
  // The dark colour has three keyed channels, in columns 5 to 7; its alpha is fixed at 1.
  const float dark[4] = {ValueAt(frame, 5, percent), ValueAt(frame, 6, percent), ValueAt(frame, 7, percent), 1.0f};
  BlendColor(slot.color, data.color, light, alpha, blend);
  BlendColor(slot.darkColor, data.darkColor, dark, alpha, blend);
}

// A negative count gives a timeline without keys, which Apply skips.
AttachmentTimeline::AttachmentTimeline(int frameCount, int slotIndex)
    : m_slotIndex(slotIndex),
      m_times(static_cast<size_t>(std::max(frameCount, 0))),
      m_names(static_cast<size_t>(std::max(frameCount, 0))) {}

// Times must rise with the frame number, as Apply finds the key by binary search.
void AttachmentTimeline::SetFrame(int frame, float time, const std::string& attachmentName) {
  m_times[static_cast<size_t>(frame)] = time;
  m_names[static_cast<size_t>(frame)] = attachmentName;
}

// An attachment is shown or not, so alpha is ignored and the blend and direction decide alone.
void AttachmentTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float, MixBlend blend,
                               MixDirection direction) {
  Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
  if (!slot.GetBone().active || m_times.empty()) return;
  const int index = slot.GetData().index;
  // Back to the setup attachment in two cases: the animation is mixing out over the setup pose, or
  // its first key is still ahead under a blend that starts from setup.
  const bool setup = (direction == MixDirection::Out && blend == MixBlend::Setup) ||
                     (time < m_times.front() && (blend == MixBlend::Setup || blend == MixBlend::First));
  if (setup) {
    slot.SetAttachment(skeleton.GetAttachment(index, slot.GetData().attachmentName));
    return;
  }
  // Reached under Replace and Add: what an earlier animation put in the slot stays.
  if (time < m_times.front()) return;
  const int frame = KeyBefore(m_times.data(), static_cast<int>(m_times.size()), 1, time);
  // The name is resolved at each Apply, so a change of skin takes effect without touching the
  // keys.
  slot.SetAttachment(skeleton.GetAttachment(index, m_names[static_cast<size_t>(frame)]));
}

// [SECTION] Deform

DeformTimeline::DeformTimeline(int frameCount, int slotIndex, VertexAttachment* attachment)
    : CurveTimeline(frameCount, 1),
      m_slotIndex(slotIndex),
      m_attachment(attachment),
      m_vertices(static_cast<size_t>(std::max(frameCount, 0))) {}

// The base row holds the time alone, as the constructor passes a stride of 1; the vertices are
// kept beside it. Each key needs as many floats as the attachment's deform length, because Apply
// reads that many without checking.
void DeformTimeline::SetFrame(int frame, float time, std::vector<float> vertices) {
  CurveTimeline::SetFrame(frame, &time);
  m_vertices[static_cast<size_t>(frame)] = std::move(vertices);
}

void DeformTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha, MixBlend blend,
                           MixDirection) {
  Slot& slot = *skeleton.GetSlots()[static_cast<size_t>(m_slotIndex)];
  if (!slot.GetBone().active) return;
  const VertexAttachment* shown = dynamic_cast<const VertexAttachment*>(slot.GetAttachment());
  // The offsets fit one set of vertices. If the slot now shows something else, they must not be
  // applied; an attachment that names this one as its deform source still counts.
  if (shown == nullptr || shown->GetDeformAttachment() != m_attachment) return;
  std::vector<float>& deform = slot.deform;
  const size_t length = m_attachment->GetDeformLength();
  // The setup values: the vertices of an unweighted attachment, no offset
  // for a weighted one.
  const bool weighted = !m_attachment->GetBones().empty();
  const std::vector<float>& setupVertices = m_attachment->GetVertices();
  auto setupAt = [&](size_t i) { return weighted ? 0.0f : setupVertices[i]; };
  // An empty deform stands for the undeformed attachment. There is no pose to mix from, so the
  // blend starts from the setup values.
  if (deform.empty()) blend = MixBlend::Setup;
  if (time < m_firstTime) {
    // Clearing is how the setup shape is expressed, so nothing has to be copied.
    if (blend == MixBlend::Setup || (blend == MixBlend::First && alpha == 1)) {
      deform.clear();
    } else if (blend == MixBlend::First && deform.size() == length) {
      for (size_t i = 0; i < length; ++i) deform[i] += (setupAt(i) - deform[i]) * alpha;
    }
    return;
  }
  // The vector is empty or was sized for another attachment; it starts again from the setup
  // values, since First, Replace and Add read it below.
  if (deform.size() != length) {
    deform.resize(length);
    for (size_t i = 0; i < length; ++i) deform[i] = setupAt(i);
  }
  float percent;
  const int frame = Locate(time, percent);
  const std::vector<float>& from = m_vertices[static_cast<size_t>(frame)];
  // At the last key both ends are the same list, so the result is that key whatever the percent.
  const std::vector<float>& to = frame + 1 < GetFrameCount() ? m_vertices[static_cast<size_t>(frame + 1)] : from;
  for (size_t i = 0; i < length; ++i) {
    const float value = from[i] + (to[i] - from[i]) * percent;
    switch (blend) {
      case MixBlend::Setup: deform[i] = setupAt(i) + (value - setupAt(i)) * alpha; break;
      case MixBlend::First:
      case MixBlend::Replace: deform[i] += (value - deform[i]) * alpha; break;
      // Keys of an unweighted attachment are whole positions, so the setup position is taken off
      // first. A vertex set up at 10 and keyed at 12 adds 2 x alpha.
      case MixBlend::Add: deform[i] += (value - setupAt(i)) * alpha; break;
    }
  }
}

// [SECTION] Draw order and events

DrawOrderTimeline::DrawOrderTimeline(int frameCount)
    : m_times(static_cast<size_t>(std::max(frameCount, 0))), m_orders(static_cast<size_t>(std::max(frameCount, 0))) {}

// The list gives slot indices from back to front as they are to stand in the draw order; an empty
// one means the setup order. Indices are used unchecked in Apply.
void DrawOrderTimeline::SetFrame(int frame, float time, std::vector<int> drawOrder) {
  m_times[static_cast<size_t>(frame)] = time;
  m_orders[static_cast<size_t>(frame)] = std::move(drawOrder);
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float, MixBlend blend,
                              MixDirection direction) {
  if (m_times.empty()) return;
  std::vector<Slot*>& drawOrder = skeleton.GetDrawOrder();
  const std::vector<Slot*>& slots = skeleton.GetSlots();
  // Mixing out over the setup pose restores the order of the slots themselves. Like attachments,
  // an order cannot be half applied, so alpha is ignored.
  if (direction == MixDirection::Out && blend == MixBlend::Setup) {
    drawOrder = slots;
    return;
  }
  if (time < m_times.front()) {
    // Replace and Add keep the order an earlier animation has set.
    if (blend == MixBlend::Setup || blend == MixBlend::First) drawOrder = slots;
    return;
  }
  const std::vector<int>& order =
      m_orders[static_cast<size_t>(KeyBefore(m_times.data(), static_cast<int>(m_times.size()), 1, time))];
  if (order.empty()) {
    drawOrder = slots;
    return;
  }
  // The draw order takes the length of the key's list, so a slot missing from the list is not
  // drawn while the key holds.
  drawOrder.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) drawOrder[i] = slots[static_cast<size_t>(order[i])];
}

EventTimeline::EventTimeline(int frameCount) : m_events(static_cast<size_t>(std::max(frameCount, 0))) {}

// Apply goes through the events in frame order without a search, so that order is also the one in
// which they are reported.
void EventTimeline::SetFrame(int frame, Event event) { m_events[static_cast<size_t>(frame)] = std::move(event); }

void EventTimeline::Apply(Skeleton&, float lastTime, float time, std::vector<Event>* events, float, MixBlend,
                          MixDirection) {
  // Events are collected just for callers that pass a list; the skeleton is not touched either
  // way.
  if (events == nullptr) return;
  // A wrapped loop fires what lies after the last time, then from the start.
  const bool wrapped = lastTime > time;
  for (const Event& event : m_events) {
    // Open at the last time and closed at the new one, so an event exactly on the border between
    // two steps fires once. One at time 0 needs a last time below 0 to fire at the start.
    const bool after = event.time > lastTime;
    const bool upTo = event.time <= time;
    if (wrapped ? (after || upTo) : (after && upTo)) events->push_back(event);
  }
}

// [SECTION] Constraints

void IkConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                 MixBlend blend, MixDirection direction) {
  IkConstraint& constraint = *skeleton.GetIkConstraints()[static_cast<size_t>(m_constraintIndex)];
  if (!constraint.active) return;
  const IkConstraintData& data = constraint.GetData();
  if (time < m_firstTime) {
    // Mix and softness can move gradually; the bend direction and the two flags cannot, so those
    // are set outright, and just under the blends that start from setup.
    BlendToSetup(constraint.mix, data.mix, alpha, blend);
    BlendToSetup(constraint.softness, data.softness, alpha, blend);
    if (blend == MixBlend::Setup || blend == MixBlend::First) {
      constraint.bendDirection = data.bendDirection;
      constraint.compress = data.compress;
      constraint.stretch = data.stretch;
    }
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  BlendValue(constraint.mix, data.mix, ValueAt(frame, 1, percent), alpha, blend);
  BlendValue(constraint.softness, data.softness, ValueAt(frame, 2, percent), alpha, blend);
  // On the way out over the setup pose the switches return to setup at once. On the way in they
  // follow the key; on the way out under another blend they stay as they are.
  if (direction == MixDirection::Out && blend == MixBlend::Setup) {
    constraint.bendDirection = data.bendDirection;
    constraint.compress = data.compress;
    constraint.stretch = data.stretch;
  } else if (direction == MixDirection::In) {
    // Columns 3 to 5 are read from the key itself without interpolation, so they hold until the
    // next key. A negative bend value means -1; 0 counts as 1.
    const float* row = Row(frame);
    constraint.bendDirection = row[3] < 0 ? -1 : 1;
    constraint.compress = row[4] != 0;
    constraint.stretch = row[5] != 0;
  }
}

void TransformConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                        MixBlend blend, MixDirection) {
  TransformConstraint& constraint = *skeleton.GetTransformConstraints()[static_cast<size_t>(m_constraintIndex)];
  if (!constraint.active) return;
  const TransformConstraintData& data = constraint.GetData();
  // The order of both arrays is that of the value columns 1 to 4; they must be kept in step.
  float* mixes[4] = {&constraint.rotateMix, &constraint.translateMix, &constraint.scaleMix, &constraint.shearMix};
  const float setups[4] = {data.rotateMix, data.translateMix, data.scaleMix, data.shearMix};
  if (time < m_firstTime) {
    for (int i = 0; i < 4; ++i) BlendToSetup(*mixes[i], setups[i], alpha, blend);
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  for (int i = 0; i < 4; ++i) BlendValue(*mixes[i], setups[i], ValueAt(frame, i + 1, percent), alpha, blend);
}

// One body for the position and spacing timelines, which differ just in the member they write and
// its setup value.
void PathConstraintPositionTimeline::ApplyValue(Skeleton& skeleton, float time, float alpha, MixBlend blend,
                                                float PathConstraint::*pose, float PathConstraintData::*setup) {
  PathConstraint& constraint = *skeleton.GetPathConstraints()[static_cast<size_t>(m_constraintIndex)];
  if (!constraint.active) return;
  const float setupValue = constraint.GetData().*setup;
  if (time < m_firstTime) {
    BlendToSetup(constraint.*pose, setupValue, alpha, blend);
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  BlendValue(constraint.*pose, setupValue, ValueAt(frame, 1, percent), alpha, blend);
}

void PathConstraintPositionTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                           MixBlend blend, MixDirection) {
  ApplyValue(skeleton, time, alpha, blend, &PathConstraint::position, &PathConstraintData::position);
}

void PathConstraintSpacingTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                          MixBlend blend, MixDirection) {
  // The keyed value is in column 1 as for the position; only the target members change.
  ApplyValue(skeleton, time, alpha, blend, &PathConstraint::spacing, &PathConstraintData::spacing);
}

void PathConstraintMixTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<Event>*, float alpha,
                                      MixBlend blend, MixDirection) {
  PathConstraint& constraint = *skeleton.GetPathConstraints()[static_cast<size_t>(m_constraintIndex)];
  if (!constraint.active) return;
  const PathConstraintData& data = constraint.GetData();
  if (time < m_firstTime) {
    BlendToSetup(constraint.rotateMix, data.rotateMix, alpha, blend);
    BlendToSetup(constraint.translateMix, data.translateMix, alpha, blend);
    return;
  }
  float percent;
  const int frame = Locate(time, percent);
  // Both mixes share the key's time and curve, so they move in step.
  BlendValue(constraint.rotateMix, data.rotateMix, ValueAt(frame, 1, percent), alpha, blend);
  BlendValue(constraint.translateMix, data.translateMix, ValueAt(frame, 2, percent), alpha, blend);
}

// [SECTION] Animations

Animation::Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : m_name(name), m_timelines(std::move(timelines)), m_duration(duration) {
  for (const std::unique_ptr<Timeline>& timeline : m_timelines) {
    // The exact type is compared. ShearTimeline inherits the translation's methods, and a test
    // that accepted derived types would send shear keys into x and y.
    const Timeline& t = *timeline;
    m_kinds.push_back(typeid(t) == typeid(RotateTimeline)      ? TimelineKind::Rotate
                      : typeid(t) == typeid(TranslateTimeline) ? TimelineKind::Translate
                                                               : TimelineKind::Other);
  }
}

// Applies the timelines in their stored order, by one of two ways with the same meaning: a direct
// one for full weight over the setup pose, and a batched one for the other blends and weights.
void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events,
                      float alpha, MixBlend blend, MixDirection direction) const {
  // A duration of 0 would make fmod return NaN, so such an animation keeps its time as it is.
  if (loop && m_duration != 0) {
    // A time already within the duration is its own remainder.
    if (!(time >= 0 && time < m_duration)) time = std::fmod(time, m_duration);
    // A last time of 0 or below is kept, so that events at the very start can still fire. With a
    // duration of 2, a step from 1.9 to 2.3 becomes 1.9 to 0.3, which EventTimeline recognises as
    // a wrap because the last time is the greater.
    if (lastTime > 0 && !(lastTime < m_duration)) lastTime = std::fmod(lastTime, m_duration);
  }
  Bone* const* bones = skeleton.GetBones().data();
  const size_t count = m_timelines.size();
  if (blend == MixBlend::Setup && alpha == 1.0f) {
    // The whole weight from the setup pose (the animation state's way):
    // each keyed value goes straight into its bone as setup + value (value
    // x 1 is the value), the setup value before the first key.
    for (size_t i = 0; i < count; ++i) {
      switch (m_kinds[i]) {
        case TimelineKind::Rotate: {
          const auto* rotate = static_cast<const RotateTimeline*>(m_timelines[i].get());
          float angle = 0;
          // The recorded kind makes the cast valid and the call direct, without the virtual Apply.
          const bool isKeyed = rotate->Evaluate(time, angle);
          Bone& bone = *bones[rotate->GetBoneIndex()];
          // Leaves the switch, not the loop: the next timeline goes on.
          if (!bone.active) break;
          const float setup = bone.GetData().rotation;
          // The pose found in the bone is not read, so a second timeline on the same bone would
          // replace the first.
          bone.rotation = isKeyed ? setup + angle : setup;
          break;
        }
        case TimelineKind::Translate: {
          const auto* translate = static_cast<const TranslateTimeline*>(m_timelines[i].get());
          float x = 0, y = 0;
          const bool isKeyed = translate->Evaluate(time, x, y);
          Bone& bone = *bones[translate->GetBoneIndex()];
          if (!bone.active) break;
          const BoneData& data = bone.GetData();
          bone.x = isKeyed ? data.x + x : data.x;
          bone.y = isKeyed ? data.y + y : data.y;
          break;
        }
        case TimelineKind::Other:
          m_timelines[i]->Apply(skeleton, lastTime, time, events, alpha, blend, direction);
          break;
      }
    }
    return;
  }
  // In runs of timelines: first the keyed values of the rotations and
  // translations (which need only the timelines), then every timeline of
  // the run in order into the pose; the values' lookups do not wait on the
  // bones', and the bones' on nothing.
  constexpr size_t kRun = 32;
  // For a rotation x holds the angle and y is unused.
  struct TKeyed {
    float x, y;
    bool keyed;
    int bone;
  };
  // Left uninitialised: the first pass fills the entries of rotations and translations, and
  // BlendBone does not use the values when keyed is false.
  TKeyed keyed[kRun];
  // With 70 timelines the runs are 0 to 31, 32 to 63 and 64 to 69; the minimum closes the last
  // one.
  for (size_t begin = 0; begin < count; begin += kRun) {
    const size_t end = std::min(count, begin + kRun);
    for (size_t i = begin; i < end; ++i) {
      TKeyed& k = keyed[i - begin];
      switch (m_kinds[i]) {
        case TimelineKind::Rotate: {
          const auto* rotate = static_cast<const RotateTimeline*>(m_timelines[i].get());
          k.keyed = rotate->Evaluate(time, k.x);
          k.bone = rotate->GetBoneIndex();
          break;
        }
        case TimelineKind::Translate: {
          const auto* translate = static_cast<const TranslateTimeline*>(m_timelines[i].get());
          k.keyed = translate->Evaluate(time, k.x, k.y);
          k.bone = translate->GetBoneIndex();
          break;
        }
        // Other kinds leave their entry unfilled; the second pass calls their own Apply and does
        // not read it.
        case TimelineKind::Other: break;
      }
    }
    // Writes follow the stored order, mixed kinds included. Timelines may change the same member,
    // and since blends build on the current pose, another order would give another result.
    for (size_t i = begin; i < end; ++i) {
      const TKeyed& k = keyed[i - begin];
      switch (m_kinds[i]) {
        case TimelineKind::Rotate:
          RotateTimeline::BlendBone(*bones[k.bone], k.keyed, k.x, alpha, blend);
          break;
        case TimelineKind::Translate:
          TranslateTimeline::BlendBone(*bones[k.bone], k.keyed, k.x, k.y, alpha, blend);
          break;
        case TimelineKind::Other:
          m_timelines[i]->Apply(skeleton, lastTime, time, events, alpha, blend, direction);
          break;
      }
    }
  }
}

}  // namespace spine
