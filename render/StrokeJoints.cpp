// Stroke joints, segments and caps: the width table and thickness vectors,
// the segment and joint builders with their triangles and caps, arcs, line
// intersection, the side test and triangle clipping.
//
// [SECTION] Widths, vectors, arcs
// [SECTION] Segments and caps
// [SECTION] Joints
// [SECTION] Lines and clipping
#include "render/StrokeJoints.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/StrokeMath.h"

// ---------------------------------------------------------------------------
// [SECTION] Widths, vectors, arcs
// ---------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.14159265358979323846;

// The thickness pair of a -> b for a width (no pixel snap).
struct TPair {
  // Thickness reaches from the centre line to the edge of the core, fringe from there to the faded
  // outer edge. Both stand at right angles to direction; t and r are their lengths.
  TPointD thickness;
  TPointD fringe;
  TPointD direction;
  double t = 1;
  double r = 0;
};

TPair Pair(const TPointD& a, const TPointD& b, double width, const TStrokeOptions& options) {
  TPair pair;
  TPointD p = a;
  TPointD q = b;
  MakeThicknessVectors(p, q, &pair.thickness, &pair.fringe, &pair.direction, width, &options, &pair.r, &pair.t,
                       nullptr, false);
  return pair;
}

// v with the signs of ref in each component (zero counting as positive).
TPointD TakeSigns(const TPointD& v, const TPointD& ref) {
  // A vector parallel to ref is turned to ref's side with its length kept: (3, -4) with ref (-6,
  // 8) becomes (-3, 4).
  return TPointD{ref.x < 0 ? -std::fabs(v.x) : std::fabs(v.x), ref.y < 0 ? -std::fabs(v.y) : std::fabs(v.y)};
}

TColorF Faded(TColorF c) {
  c.a = 0;
  return c;
}

// m is the share of a: 1 gives a, 0 gives b, the reverse of Lerp further down.
TColorF Mix(const TColorF& a, const TColorF& b, float m) {
  return TColorF{a.r * m + b.r * (1 - m), a.g * m + b.g * (1 - m), a.b * m + b.b * (1 - m), a.a * m + b.a * (1 - m)};
}

// Widths in [0, 1) fade their colour by the width.
TColorF FadeByWidth(TColorF c, double width) {
  // Width 0.25 turns alpha 0.8 into 0.2. The core stops getting narrower below width 1, so alpha
  // carries the rest of the thinning.
  if (width >= 0 && width < 1) c.a *= float(width);
  return c;
}

// Length of a cap's fade along the line: the feathering value, or 1 when feathering is off or kept
// away from caps.
double CapScale(const TStrokeOptions& o) { return o.feather && !o.noFeatherAtCaps ? o.feathering : 1.0; }

// For butt and square caps the core ends one cap vector early, so the fading band, as long as that
// vector, ends on the end point. With other kinds the cap lies beyond the point.
bool PullsCore(int8_t kind) { return kind == kCapButt || kind == kCapSquare; }

// Moves entries 1 and 2 of the anchor to 0 and 1, because BuildSegment works on the first two. The
// joint's first point is lost by this.
void ShiftDown(TStrokeAnchor& anchor) {
  for (int i = 0; i < 2; ++i) {
    anchor.points[i] = anchor.points[i + 1];
    anchor.colours[i] = anchor.colours[i + 1];
    anchor.widths[i] = anchor.widths[i + 1];
  }
}

void Triangle(TVertexHolder& h, const TPointD& a, const TColorF& ca, TVertexFade fa, const TPointD& b,
              const TColorF& cb, TVertexFade fb, const TPointD& c, const TColorF& cc, TVertexFade fc) {
  h.PushTriangle(a, b, c, ca, cb, cc, fa, fb, fc);
}

constexpr TVertexFade O = TVertexFade::Opaque;
constexpr TVertexFade F = TVertexFade::Faded;
constexpr bool kExactEnds = false;

}  // namespace

// Gives the half width of the solid core and the width of the fade for stroke width w. The linear
// pieces meet at whole widths (core 0.38 at 2, 0.96 at 3, 2.5 at 6), so a growing width makes no
// jump. Width 2.5 gives core 0.67 and fringe 1.08. A negative width writes nothing, and the
// caller's initial values stand.
void WidthToCoreAndFringe(double w, double* t, double* r) {
  if (w < 0) return;
  const double f = w - std::trunc(w);
  double core = 0;
  double fringe = 1.08;
  if (w < 1) {
    core = 0.05, fringe = 0.768;
  } else if (w < 2) {
    core = 0.05 + 0.33 * f, fringe = 0.768 + 0.312 * f;
  } else if (w < 3) {
    core = 0.38 + 0.58 * f;
  } else if (w < 4) {
    core = 0.96 + 0.48 * f;
  } else if (w < 5) {
    core = 1.44 + 0.46 * f;
  } else if (w < 6) {
    core = 1.9 + 0.6 * f;
  } else {
    core = 2.5 + 0.5 * (w - 6);
  }
  if (t != nullptr) *t = core;
  if (r != nullptr) *r = fringe;
}

// Computes the vectors from the line p -> q to its core edge and across its fade. For p (0, 0), q
// (10, 0), width 2.5 and no feathering, thickness is (0, 0.67) and fringe (0, 1.08). With
// pixelSnap p and q themselves may be moved. Output pointers may be null.
void MakeThicknessVectors(TPointD& p, TPointD& q, TPointD* thickness, TPointD* fringe, TPointD* direction,
                          double width, const TStrokeOptions* options, double* r, double* t, float* length,
                          bool pixelSnap) {
  const TStrokeOptions none;
  const TStrokeOptions& o = options != nullptr ? *options : none;
  double core = 1;
  double band = 0;
  WidthToCoreAndFringe(width, &core, &band);
  const bool feathered = o.feather && !o.noFeatherAtCore && o.feathering != 1.0;
  if (feathered) band *= o.feathering;
  const double segmentLength = Length(q - p);
  const TPointD d = Unit(q - p);
  if (!feathered && pixelSnap && width > 0 && width <= 1) {
    // A thin line on a whole coordinate lies between two pixel rows: moved
    // onto the pixel centres it covers one row exactly.
    if (std::fabs(q.x - p.x) < kStrokeEpsilon && p.x == std::floor(p.x)) {
      // Setting both ends from p.x also makes the line exactly upright. x 3 becomes 3.5, and a
      // core of 0.5 covers 3 to 4 without a fade. The direction and length taken earlier survive
      // the shift.
      p.x = q.x = p.x + 0.5;
      core = 0.5, band = 0;
    } else if (std::fabs(q.y - p.y) < kStrokeEpsilon && p.y == std::floor(p.y)) {
      p.y = q.y = p.y + 0.5;
      core = 0.5, band = 0;
    }
  }
  if (thickness != nullptr) *thickness = TPointD{-d.y * core, d.x * core};
  if (fringe != nullptr) *fringe = TPointD{-d.y * band, d.x * band};
  if (direction != nullptr) *direction = d;
  if (r != nullptr) *r = band;
  if (t != nullptr) *t = core;
  if (length != nullptr) *length = float(segmentLength);
}

// Angle in radians between arc points. Dividing by the outer radius s keeps the arc length per
// step constant within a range: 0.6, 2.8 or 4.2 units. For t 0.67 and r 1.08, s is 1.75 and the
// step about 0.34. t + r must be above 0.
float ArcAngleStep(float t, float r) {
  const float s = t + r;
  if (s <= 2.52f) return 0.6f / s;
  if (s <= 4.33f) return 2.8f / s;
  return 4.2f / s;
}

// Turns two vectors from the centre into angles and has the holder emit the arc between them. Both
// should be `radius` long, since they are divided by it to get unit vectors.
void EmitArcBetweenVectors(TVertexHolder& holder, const TPointD& centre, const TColorF& colour,
                           const TColorF& colour2, const TPointD& a, const TPointD& b, float step, float radius,
                           float radius2, bool ignoreEnds, const TPointD* apparentCentre) {
  constexpr double kLimit = 0.99999999999;
  auto angle = [&](const TPointD& v) {
    const TPointD u = v / double(radius);
    // Rounding can push a unit vector's component past 1, where acos has no result.
    const double x = std::clamp(u.x, -kLimit, kLimit);
    double a1 = std::acos(x);
    // acos covers half a turn, and the sign of y picks the half. Angles count with y reversed: (0,
    // -radius) gives a quarter turn, (0, radius) three quarters.
    if (u.y > 0) a1 = 2 * kPi - a1;
    return float(a1);
  };
  holder.EmitArc(centre, colour, colour2, step, angle(a), angle(b), radius, radius2, ignoreEnds, apparentCentre);
}

// ---------------------------------------------------------------------------
// [SECTION] Segments and caps
// ---------------------------------------------------------------------------

namespace {

// The cap at an end point p (q: the end the core was pulled in to) as a
// strip: a round cap of two arcs, or the feathered band across the width.
void BuildCapStrip(TVertexHolder& strip, const TPointD& p, const TPointD& q, const TStrokeJointRecord& record,
                   const TColorF& k, const TPointD& cap) {
  const TPointD& T = record.thickness;
  const TPointD& R = record.fringe;
  if (record.kind == kCapRound) {
    const float t = record.coreHalfWidth;
    const float r = record.fringeWidth;
    const float step = ArcAngleStep(t, r);
    // T and -T lie exactly half a turn apart, which leaves open which way round is meant. Adding
    // outStep, with the signs of cap, to both makes the way over the cap's side the shorter one.
    const TPointD o{cap.x < 0 ? -std::fabs(record.outStep.x) : std::fabs(record.outStep.x),
                    cap.y < 0 ? -std::fabs(record.outStep.y) : std::fabs(record.outStep.y)};
    const TPointD side = p + T;
    // Same direction as T with length t + r, the radius where the fade ends.
    const TPointD outer = T * (double(t + r) / double(t));
    EmitArcBetweenVectors(strip, p, k, k, o + T, o - T, step, t, 0, kExactEnds, &side);
    strip.Push(p - T, k, O);
    strip.Push(p + T, k, O);
    strip.Jump();
    strip.Push(p + T, k, O);
    strip.Push(p + outer, k, F);
    EmitArcBetweenVectors(strip, p, k, Faded(k), o + T, o - T, step, t, t + r, kExactEnds, nullptr);
    strip.Push(p - T, k, O);
    strip.Push(p - outer, k, F);
    return;
  }
  // Six strip vertices make four triangles. The two at q - T and q + T, on the core's end edge,
  // are opaque and the other four faded, so the core fades out at the end and round its corners.
  strip.Push(q - T - R, k, F);
  strip.Push(q - T - R + cap, k, F);
  strip.Push(q - T, k, O);
  strip.Push(q + T + R + cap, k, F);
  strip.Push(q + T, k, O);
  strip.Push(q + T + R, k, F);
}

}  // namespace

// Builds a straight piece of stroke from the anchor's entries 0 and 1: it fills a record for each
// end, works out the cap vectors and hands all to EmitSegmentTriangles. A lastCapKind of -1 takes
// the kind from the options. Pixel snap and square caps move the anchor's points, so they may
// differ afterwards.
void BuildSegment(TStrokeAnchor& anchor, const TStrokeOptions* options, TStrokeCaps caps, int8_t lastCapKind) {
  const bool firstCap = HasFlag(caps, TStrokeCaps::First);
  const bool lastCap = HasFlag(caps, TStrokeCaps::Last);
  const TStrokeOptions none;
  const TStrokeOptions& o = options != nullptr ? *options : none;
  TPointD* P = anchor.points;
  const double* W = anchor.widths;
  // The anchor keeps its colours: a joint drawn as two segments fades the
  // shared point once for each half, not twice.
  const TColorF K[2] = {FadeByWidth(anchor.colours[0], W[0]), FadeByWidth(anchor.colours[1], W[1])};
  TStrokeJointRecord* rec = anchor.joints;
  rec[0] = TStrokeJointRecord();
  rec[1] = TStrokeJointRecord();
  // A zero cap vector stands for no cap: pulling in the core by it changes nothing, and the cap
  // loop skips it.
  anchor.capStart = TPointD{};
  anchor.capEnd = TPointD{};

  TPointD T0, R0, D;
  double t0 = 1, r0 = 0;
  MakeThicknessVectors(P[0], P[1], &T0, &R0, &D, W[0], &o, &r0, &t0, nullptr, true);
  rec[0].thickness = T0;
  rec[0].fringe = R0;
  rec[0].outStep = D * 0.01;
  rec[0].coreHalfWidth = float(t0);
  rec[0].fringeWidth = float(r0);
  rec[0].kind = o.capKind;
  const double scale = CapScale(o);
  if (firstCap) {
    // The square end moves outwards by the outer half width. The move runs along the line, so the
    // vectors already made stay valid.
    if (o.capKind == kCapSquare) P[0] = P[0] - D * (t0 + r0);
    anchor.capStart = -D * scale;
  }

  TPointD T1 = T0, R1 = R0;
  double t1 = t0, r1 = r0;
  if (W[1] != W[0]) MakeThicknessVectors(P[0], P[1], &T1, &R1, nullptr, W[1], &o, &r1, &t1, nullptr, true);
  const int8_t kind1 = lastCapKind == -1 ? o.capKind : lastCapKind;
  rec[1].thickness = T1;
  rec[1].fringe = R1;
  rec[1].outStep = D * 0.01;
  rec[1].coreHalfWidth = float(t1);
  rec[1].fringeWidth = float(r1);
  rec[1].kind = kind1;
  if (lastCap) {
    if (kind1 == kCapSquare) P[1] = P[1] + D * (t1 + r1);
    anchor.capEnd = D * scale;
  }
  EmitSegmentTriangles(P, K, rec, anchor.holder, anchor.capStart, anchor.capEnd);
}

// Draws a segment from finished records. Its width consists of three bands, fade, core and fade,
// with two triangles each, and the colour runs from K[0] to K[1]. Caps follow as strips.
void EmitSegmentTriangles(const TPointD* P, const TColorF* K, const TStrokeJointRecord* rec, TVertexHolder& h,
                          const TPointD& capStart, const TPointD& capEnd) {
  // With a butt cap at (0, 0), a line towards +x and a cap length of 1, capStart is (-1, 0), so
  // the core starts at (1, 0) and the band fills the space back to 0.
  const TPointD Q0 = PullsCore(rec[0].kind) ? P[0] - capStart : P[0];
  const TPointD Q1 = PullsCore(rec[1].kind) ? P[1] - capEnd : P[1];
  const TPointD& T0 = rec[0].thickness;
  const TPointD& R0 = rec[0].fringe;
  const TPointD& T1 = rec[1].thickness;
  const TPointD& R1 = rec[1].fringe;
  const TPointD E0p = Q0 + T0, E0m = Q0 - T0, F0p = Q0 + T0 + R0, F0m = Q0 - T0 - R0;
  const TPointD E1p = Q1 + T1, E1m = Q1 - T1, F1p = Q1 + T1 + R1, F1m = Q1 - T1 - R1;
  const TColorF& K0 = K[0];
  const TColorF& K1 = K[1];
  Triangle(h, E0p, K0, O, E0m, K0, O, E1p, K1, O);
  Triangle(h, E0m, K0, O, E1p, K1, O, E1m, K1, O);
  Triangle(h, E0p, K0, O, F0p, K0, F, E1p, K1, O);
  Triangle(h, F0p, K0, F, E1p, K1, O, F1p, K1, F);
  Triangle(h, E0m, K0, O, F0m, K0, F, E1m, K1, O);
  Triangle(h, F0m, K0, F, E1m, K1, O, F1m, K1, F);
  const TPointD* caps[2] = {&capStart, &capEnd};
  const TPointD ends[2] = {Q0, Q1};
  for (int e = 0; e < 2; ++e) {
    if (IsZero(*caps[e])) continue;
    TVertexHolder strip(TVertexMode::Strip);
    BuildCapStrip(strip, P[e], ends[e], rec[e], K[e], *caps[e]);
    h.Append(strip);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Joints
// ---------------------------------------------------------------------------

namespace {

// Whether the segments a0 -> a1 and b0 -> b1 cross: each one's end points lie
// on different sides of the other's line.
bool SegmentsCross(const TPointD& a0, const TPointD& a1, const TPointD& b0, const TPointD& b1) {
  // A product of 0 counts as the positive side, so segments that merely touch can come out either
  // way.
  const double s1 = Cross(a1 - a0, b0 - a0);
  const double s2 = Cross(a1 - a0, b1 - a0);
  const double s3 = Cross(b1 - b0, a0 - b0);
  const double s4 = Cross(b1 - b0, a1 - b0);
  return ((s1 < 0) != (s2 < 0)) && ((s3 < 0) != (s4 < 0));
}

}  // namespace

// Builds the stroke from P[0] round P[1] to P[2]. It makes the vectors of the three points, turns
// them to the outer side of the bend, finds where edges meet or cut, and leaves the results in the
// records for EmitJointCaps and EmitJointTriangles. It returns 1 for this and 0 when it drew plain
// segments instead.
int BuildJoint(TStrokeAnchor& anchor, const TStrokeOptions* options, TStrokeCaps caps) {
  const bool firstCap = HasFlag(caps, TStrokeCaps::First);
  const bool lastCap = HasFlag(caps, TStrokeCaps::Last);
  TStrokeOptions o = options != nullptr ? *options : TStrokeOptions();
  TPointD* P = anchor.points;
  const double* W = anchor.widths;
  TStrokeJointRecord* rec = anchor.joints;
  for (int i = 0; i < 3; ++i) rec[i] = TStrokeJointRecord();
  anchor.holder.SetMode(TVertexMode::Triangles);
  anchor.capStart = TPointD{};
  anchor.capEnd = TPointD{};
  const bool varying = !(W[0] == W[1] && W[1] == W[2]);
  const bool roundJoint = o.jointKind == kJointRound;
  const int8_t capKind = o.capKind;
  const int8_t halfCapKind = roundJoint ? kCapRound : kCapButt;

  // A thin joint: two plain segments meeting at the joint point.
  if (W[1] + (o.feather ? o.feathering : 0.0) < 1.6) {
    // Each half gets the cap flag of its outer end, so neither draws a cap at the joint. The first
    // half has to be built before ShiftDown overwrites its start.
    BuildSegment(anchor, &o, caps & TStrokeCaps::First, halfCapKind);
    ShiftDown(anchor);
    o.capKind = halfCapKind;
    BuildSegment(anchor, &o, caps & TStrokeCaps::Last, capKind);
    return 0;
  }
  // Square caps move P[0] and P[2] below. The fold-back case needs the points as they came,
  // because BuildSegment lengthens the ends itself.
  const TPointD given[3] = {P[0], P[1], P[2]};
  const TColorF K[3] = {FadeByWidth(anchor.colours[0], W[0]), FadeByWidth(anchor.colours[1], W[1]),
                        FadeByWidth(anchor.colours[2], W[2])};

  // The first half at P0; the fringe points away from P2.
  const TPair first = Pair(P[0], P[1], W[0], o);
  // With varying widths the first half tapers from W[0] to W[1], so its end at P[1] needs vectors
  // of its own.
  const TPair incoming = varying ? Pair(P[0], P[1], W[1], o) : first;
  TPointD R0 = first.fringe;
  if (Dot(R0, P[1] - P[2]) <= 0) R0 = -R0;
  rec[0].outStep = first.direction;
  rec[0].thickness = TakeSigns(first.thickness, R0);
  rec[0].fringe = R0;
  rec[0].coreHalfWidth = float(first.t);
  rec[0].fringeWidth = float(first.r);
  rec[0].kind = capKind;
  rec[1].incomingThickness = incoming.thickness;
  rec[1].incomingFringe = incoming.fringe;
  const double scale = CapScale(o);
  if (firstCap) {
    if (capKind == kCapSquare) P[0] = P[0] - first.direction * (first.t + first.r);
    anchor.capStart = -first.direction * scale;
  }
  if (lastCap) {
    const TPair last = Pair(P[1], P[2], W[2], o);
    if (capKind == kCapSquare) P[2] = P[2] + last.direction * (last.t + last.r);
    rec[2].outStep = last.direction;
    anchor.capEnd = last.direction * scale;
  }

  // The middle point between the (pulled in) ends L and N.
  const TPointD L = PullsCore(capKind) ? P[0] - anchor.capStart : P[0];
  const TPointD N = PullsCore(capKind) ? P[2] - anchor.capEnd : P[2];
  const TPair a1 = Pair(L, P[1], W[0], o);
  const TPair a21 = varying ? Pair(L, P[1], W[1], o) : a1;
  const TPair a2 = Pair(P[1], N, W[1], o);
  const TPair a31 = varying ? Pair(P[1], N, W[2], o) : a2;
  TPointD T1 = a1.thickness, R1 = a1.fringe, T21 = a21.thickness, R21 = a21.fringe;
  TPointD T2 = a2.thickness, R2 = a2.fringe, T31 = a31.thickness, R31 = a31.fringe;
  const double t = a2.t;
  const double r = a2.r;
  rec[1].thickness = T2;
  rec[1].fringe = R2;
  rec[1].outStep = a2.direction;
  rec[1].coreHalfWidth = float(t);
  rec[1].fringeWidth = float(r);

  // c: 1 folds back onto itself, -1 goes straight on.
  const double c = -Dot(Unit(P[1] - L), Unit(N - P[1]));
  const bool foldBack = std::fabs(c - 1.0) <= kStrokeEpsilon;
  const bool straight = c < -0.9999;
  if ((o.jointKind == kJointBevel && c < 0) || (o.jointKind != kJointBevel && capKind == kCapRound) || roundJoint) {
    // outStep starts as a full unit along the line and shifts the points AR and BR in
    // EmitJointTriangles. In these cases a hundredth of it is left.
    for (int i = 0; i < 3; ++i) rec[i].outStep = rec[i].outStep * 0.01;
  }

  // Every vector to the outer side of the joint.
  if (Dot(T1, P[1] - N) <= 0) T1 = -T1;
  R1 = TakeSigns(R1, T1);
  if (Dot(T21, P[1] - N) <= 0) T21 = -T21;
  R21 = TakeSigns(R21, T21);
  rec[1].incomingThickness = TakeSigns(rec[1].incomingThickness, T21);
  rec[1].incomingFringe = TakeSigns(rec[1].incomingFringe, T21);
  if (Dot(T2, P[1] - L) <= 0) T2 = -T2;
  R2 = TakeSigns(R2, T2);
  rec[1].thickness = TakeSigns(rec[1].thickness, T2);
  rec[1].fringe = TakeSigns(rec[1].fringe, T2);
  if (Dot(T31, P[1] - L) <= 0) T31 = -T31;
  R31 = TakeSigns(R31, T31);

  TPointD X;
  // Where the two outer core edges meet. In the corner above X is (10 + t, -t), so joinVector is
  // (t, -t) and the fringe vector (r, -r). A point beyond the segments is accepted. For coinciding
  // lines X is just a midpoint, which the straight case below replaces.
  const int join = IntersectLines(L + T1, P[1] + T21, N + T31, P[1] + T2, &X, nullptr, nullptr);
  if (join != kLinesParallel) {
    rec[1].joinVector = X - P[1];
    rec[1].joinFringeVector = (X - P[1]) * (r / t);
  } else {
    rec[1].joinVector = rec[1].thickness;
    rec[1].joinFringeVector = rec[1].fringe;
  }

  // Inwards now: where the inner edges cut the ends of the other half.
  T1 = -T1, R1 = -R1, T21 = -T21, R21 = -R21, T2 = -T2, R2 = -R2, T31 = -T31, R31 = -R31;
  TPointD fringeCut1, fringeCut2, coreCut1, coreCut2;
  double p1 = 0, p2 = 0;
  // Each test takes the end of one half as a bar across the stroke and asks whether the other
  // half's inner edge runs through it. fringe1 and core1 mean that the first half reaches past the
  // end of the second; fringe2 and core2 mean the reverse.
  const bool fringe1 = IntersectLines(N - T31 - R31, N + T31 + R31, L + T1 + R1, P[1] + T21 + R21, &fringeCut1,
                                      nullptr, nullptr) == kLinesCross;
  const bool fringe2 = IntersectLines(L - T1 - R1, L + T1 + R1, N + T31 + R31, P[1] + T2 + R2, &fringeCut2,
                                      nullptr, nullptr) == kLinesCross;
  // p1 is the place of the cut on the first half's inner core edge, 0 at L and 1 at P[1]; p2 runs
  // from N to P[1] likewise. Parallel lines leave them at 0.
  const bool core1 = IntersectLines(N - T31, N + T31, L + T1, P[1] + T21, &coreCut1, nullptr, &p1) == kLinesCross;
  const bool core2 = IntersectLines(L - T1, L + T1, N + T31, P[1] + T2, &coreCut2, nullptr, &p2) == kLinesCross;
  const bool innerCrossing = SegmentsCross(L + T1 + R1, P[1] + T21 + R21, N + T31 + R31, P[1] + T2 + R2);

  if (foldBack) {
    // Only one of the two halves is drawn, from the joint's own points.
    o.noFeatherAtCaps = true;
    for (int i = 0; i < 3; ++i) P[i] = given[i];
    // core1 tells that the first half is the longer one and is drawn; otherwise the second is,
    // starting at the joint.
    if (core1) {
      BuildSegment(anchor, &o, TStrokeCaps::First | (caps & TStrokeCaps::Last), halfCapKind);
    } else {
      ShiftDown(anchor);
      o.capKind = halfCapKind;
      BuildSegment(anchor, &o, TStrokeCaps::First | (caps & TStrokeCaps::Last), capKind);
    }
    return 0;
  }

  TStrokeJointRecord& j = rec[1];
  // If the inner fringe edges cross each other, the inner corner exists and needs no cut.
  // Otherwise the short half's fringe ends at the cut point.
  if ((fringe1 || fringe2) && !innerCrossing) {
    j.fringeDegenerate = true;
    j.coreCutPoint = fringe1 ? coreCut1 : coreCut2;
    j.fringeCutPoint = fringe1 ? fringeCut1 : fringeCut2;
    j.cutParameter = float(fringe1 ? p1 : p2);
    j.precedingFull = fringe1;
    // A negative value means that the core edge is met outside its segment. The substitute equals
    // the threshold of splitFringe in EmitJointTriangles, which then makes no split, so the two
    // numbers have to change together.
    if (j.cutParameter < 0) j.cutParameter = 0.0001f;
    const bool outwards = capKind == kCapRound || capKind == kCapRectangle;
    const TPointD L2 = outwards ? P[0] + anchor.capStart : P[0];
    const TPointD N2 = outwards ? P[2] + anchor.capEnd : P[2];
    TPointD cut;
    // This bar runs from the outer fringe to the inner core edge and leaves out the inner fringe.
    // A crossing means that the cut goes past the fringe into the core; EmitJointCaps then clips
    // the short half's cap as well.
    const int full = fringe1 ? IntersectLines(N2 - T31 - R31, N2 + T31, L2 + T1 + R1, P[1] + T21 + R21, &cut,
                                              nullptr, nullptr)
                             : IntersectLines(L2 - T1 - R1, L2 + T1, N2 + T31 + R31, P[1] + T2 + R2, &cut,
                                              nullptr, nullptr);
    if (full == kLinesCross) {
      j.fringeFullyDegenerate = true;
      j.fringeCutPoint = cut;
    }
  }
  if (core1 || core2) {
    j.coreDegenerate = true;
    // Replaces what the fringe tests recorded, so that side, point and parameter come from the
    // same core test.
    j.precedingFull = core1;
    j.coreCutPoint = core1 ? coreCut1 : coreCut2;
    j.cutParameter = float(core1 ? p1 : p2);
  }
  j.kind = o.jointKind;
  // At this limit the halves enclose about 11.7 degrees, and the miter's tip would stand nearly
  // ten core half widths from P[1].
  if (j.kind == kJointMiter && c >= 0.979386) j.kind = kJointBevel;
  if (join == kLinesParallel || straight) {
    // On a straight line the products that pick the outer side are close to 0 and their signs
    // arbitrary, so the side is taken from the first half. With joinVector equal to the thickness,
    // the miter's outer triangles collapse.
    MatchSideOfLine(j.fringe, rec[0].fringe, P[1], L);
    j.thickness = TakeSigns(j.thickness, j.fringe);
    j.joinVector = j.thickness;
    j.incomingThickness = TakeSigns(j.incomingThickness, j.thickness);
    j.incomingFringe = TakeSigns(j.incomingFringe, j.thickness);
    j.joinFringeVector = j.fringe;
    j.kind = kJointMiter;
  }

  const TPair last = Pair(P[1], P[2], W[2], o);
  TPointD RL = last.fringe;
  // The vectors at both ends of the second half must lie on one side, or its edges would cross
  // over.
  MatchSideOfLine(RL, j.fringe, P[1], P[2]);
  rec[2].kind = capKind;
  rec[2].thickness = TakeSigns(last.thickness, RL);
  rec[2].fringe = RL;
  rec[2].coreHalfWidth = float(last.t);
  rec[2].fringeWidth = float(last.r);

  if (firstCap || lastCap) EmitJointCaps(P, K, rec, anchor.holder, anchor.capStart, anchor.capEnd);
  EmitJointTriangles(P, K, rec, anchor.holder, anchor.capStart, anchor.capEnd);
  return 1;
}

// Draws the joint from its records: the core of both halves, the fill between them, then the inner
// and outer fringes. Adding a vector to a point leads to the outer side of the bend, subtracting
// it to the inner side. BuildJoint has made the signs agree; mixed signs would twist the
// triangles.
void EmitJointTriangles(const TPointD* P, const TColorF* K, const TStrokeJointRecord* rec, TVertexHolder& h,
                        const TPointD& capStart, const TPointD& capEnd) {
  const TStrokeJointRecord& j = rec[1];
  const TPointD Q0 = PullsCore(rec[0].kind) ? P[0] - capStart : P[0];
  const TPointD Q2 = PullsCore(rec[2].kind) ? P[2] - capEnd : P[2];
  const TPointD& G = j.joinVector;
  const TPointD& H = j.joinFringeVector;
  const TPointD& P1 = P[1];
  const TPointD Jp = P1 + G;
  const TPointD JpR = P1 + G + H;
  // The inner corner is the outer one mirrored through P[1]. When a half is too short to reach it,
  // the cut point takes its place.
  TPointD Jm = P1 - G;
  TPointD JmR = P1 - G - H;
  if (j.coreDegenerate) {
    Jm = j.coreCutPoint;
    if (j.fringeDegenerate) JmR = j.fringeCutPoint;
  }
  const TPointD A = P1 + j.incomingThickness;
  const TPointD AR = P1 + j.incomingThickness + j.incomingFringe + rec[0].outStep;
  const TPointD B = P1 + j.thickness;
  const TPointD BR = P1 + j.thickness + j.fringe - j.outStep;
  const TPointD& T0 = rec[0].thickness;
  const TPointD& R0 = rec[0].fringe;
  const TPointD& T2 = rec[2].thickness;
  const TPointD& R2 = rec[2].fringe;
  const TPointD E0p = Q0 + T0, E0m = Q0 - T0, F0p = Q0 + T0 + R0, F0m = Q0 - T0 - R0;
  const TPointD E2p = Q2 + T2, E2m = Q2 - T2, F2p = Q2 + T2 + R2, F2m = Q2 - T2 - R2;
  const TPointD& X = j.coreCutPoint;
  const TColorF& K0 = K[0];
  const TColorF& K1 = K[1];
  const TColorF& K2 = K[2];
  TColorF KM = K1;
  if (j.coreDegenerate || j.fringeDegenerate) {
    // A cutParameter of 0.25 gives q 0.5, an even mix of the joint's colour and that of the long
    // half's end. Both branches weigh K1 by q.
    const float q = std::sqrt(std::max(j.cutParameter, 0.0f));
    if (j.precedingFull) {
      KM = Mix(K1, K0, std::clamp(q, 0.0f, 1.0f));
    } else {
      const float n = std::clamp(1.0f - q, 0.0f, 1.0f);
      KM = Mix(K1, K2, 1.0f - n);
    }
  }
  const bool splitFringe = j.fringeDegenerate && j.cutParameter > 0.0001f;

  // The core.
  if (j.coreDegenerate) {
    // The short half gets one triangle and the long half two, because the short one's inner edge
    // is gone beyond the cut point.
    Triangle(h, E0p, K0, O, A, K1, O, Jm, K1, O);
    Triangle(h, Jm, K1, O, B, K1, O, E2p, K2, O);
    if (j.precedingFull) {
      Triangle(h, Jm, K1, O, E0p, K0, O, E0m, K0, O);
    } else {
      Triangle(h, Jm, K1, O, E2p, K2, O, E2m, K2, O);
    }
  } else if (!splitFringe) {
    Triangle(h, E0p, K0, O, A, K1, O, Jm, K1, O);
    Triangle(h, Jm, K1, O, E0p, K0, O, E0m, K0, O);
    Triangle(h, Jm, K1, O, B, K1, O, E2p, K2, O);
    Triangle(h, Jm, K1, O, E2p, K2, O, E2m, K2, O);
  } else if (j.precedingFull) {
    Triangle(h, Jm, K1, O, B, K1, O, E2p, K2, O);
    Triangle(h, Jm, K1, O, E2p, K2, O, E2m, K2, O);
    // The long half becomes a fan from its outer end corner, with X as an extra point on the inner
    // edge. The fringe below uses X too, so core and fringe share their edges.
    Triangle(h, E0p, K0, O, A, K1, O, Jm, K1, O);
    Triangle(h, E0p, K0, O, X, KM, O, Jm, K1, O);
    Triangle(h, E0p, K0, O, X, KM, O, E0m, K0, O);
  } else {
    Triangle(h, E0p, K0, O, A, K1, O, Jm, K1, O);
    Triangle(h, Jm, K1, O, E0p, K0, O, E0m, K0, O);
    Triangle(h, B, K1, O, Jm, K1, O, E2p, K2, O);
    Triangle(h, Jm, K1, O, E2p, K2, O, X, KM, O);
    Triangle(h, E2m, K2, O, X, KM, O, E2p, K2, O);
  }

  // The joint fill.
  const float t = j.coreHalfWidth;
  const float r = j.fringeWidth;
  if (j.kind == kJointMiter) {
    // Two triangles share the diagonal A - B, one out to the miter's tip and one in to the inner
    // corner. A bevel keeps the inner one.
    Triangle(h, A, K1, O, B, K1, O, Jp, K1, O);
    Triangle(h, A, K1, O, B, K1, O, Jm, K1, O);
  } else if (j.kind == kJointBevel) {
    Triangle(h, A, K1, O, B, K1, O, Jm, K1, O);
  } else {
    TVertexHolder strip(TVertexMode::Strip);
    EmitArcBetweenVectors(strip, P1, K1, K1, j.incomingThickness, j.thickness, ArcAngleStep(t, r), t, 0, kExactEnds,
                          &Jm);
    h.Append(strip);
  }

  // The inner fringe.
  if (j.fringeDegenerate) {
    // With a cut core, X is also Jm and was drawn in K1; the fringe takes the same colour so that
    // no seam shows.
    const TColorF& KMc = j.coreDegenerate ? K1 : KM;
    const TPointD& FC = j.fringeCutPoint;
    TPointD M;
    TPointD Z;
    TColorF KZ;
    if (j.precedingFull) {
      Triangle(h, X, KMc, O, E0m, K0, O, FC, K1, F);
      Triangle(h, E0m, K0, O, FC, K1, F, F0m, K0, F);
      M = (X + E2m) * 0.5;
      Z = E2m, KZ = K2;
    } else {
      Triangle(h, X, KMc, O, E2m, K2, O, FC, K1, F);
      Triangle(h, E2m, K2, O, FC, K1, F, F2m, K2, F);
      M = (E0m + X) * 0.5;
      Z = E0m, KZ = K0;
    }
    if (!j.coreDegenerate) {
      // These two close the space between the inner corner, the cut and the short half's inner
      // end, fading towards their shared point M.
      Triangle(h, Jm, K1, O, X, KM, O, M, K1, F);
      Triangle(h, Jm, K1, O, Z, KZ, O, M, K1, F);
    }
  } else {
    Triangle(h, Jm, K1, O, E0m, K0, O, JmR, K1, F);
    Triangle(h, E0m, K0, O, JmR, K1, F, F0m, K0, F);
    Triangle(h, Jm, K1, O, E2m, K2, O, JmR, K1, F);
    Triangle(h, E2m, K2, O, JmR, K1, F, F2m, K2, F);
  }

  // The outer fringe of the two halves and of the joint.
  Triangle(h, A, K1, O, E0p, K0, O, AR, K1, F);
  Triangle(h, E0p, K0, O, AR, K1, F, F0p, K0, F);
  Triangle(h, B, K1, O, E2p, K2, O, BR, K1, F);
  Triangle(h, E2p, K2, O, BR, K1, F, F2p, K2, F);
  if (j.kind == kJointMiter) {
    Triangle(h, Jp, K1, O, B, K1, O, JpR, K1, F);
    Triangle(h, B, K1, O, JpR, K1, F, BR, K1, F);
    Triangle(h, Jp, K1, O, A, K1, O, JpR, K1, F);
    Triangle(h, A, K1, O, JpR, K1, F, AR, K1, F);
  } else if (j.kind == kJointBevel) {
    Triangle(h, A, K1, O, B, K1, O, AR, K1, F);
    Triangle(h, B, K1, O, AR, K1, F, BR, K1, F);
  } else {
    TVertexHolder strip(TVertexMode::Strip);
    EmitArcBetweenVectors(strip, P1, K1, Faded(K1), j.incomingThickness, j.thickness, ArcAngleStep(t, r), t, t + r,
                          kExactEnds, nullptr);
    h.Append(strip);
  }
}

// Draws the caps at the joint's outer ends, records 0 and 2. A cap is collected in a holder of its
// own, so clipping touches it and not the triangles already in h.
void EmitJointCaps(const TPointD* P, const TColorF* K, const TStrokeJointRecord* rec, TVertexHolder& h,
                   const TPointD& capStart, const TPointD& capEnd) {
  const TStrokeJointRecord& j = rec[1];
  for (int k = 0; k <= 2; k += 2) {
    const TPointD& cap = k == 0 ? capStart : capEnd;
    if (IsZero(cap)) continue;
    const TStrokeJointRecord& e = rec[k];
    const TPointD& T = e.thickness;
    const TPointD& R = e.fringe;
    const TColorF& c = K[k];
    const TPointD Q = PullsCore(e.kind) ? P[k] - cap : P[k];
    TVertexHolder piece;
    if (e.kind == kCapRound) {
      TVertexHolder strip(TVertexMode::Strip);
      BuildCapStrip(strip, P[k], Q, e, c, cap);
      piece.Append(strip);
    } else {
      Triangle(piece, Q + T + R, c, F, Q + T + R + cap, c, F, Q + T, c, O);
      Triangle(piece, Q + T + R + cap, c, F, Q + T, c, O, Q - T - R + cap, c, F);
      Triangle(piece, Q + T, c, O, Q - T - R + cap, c, F, Q - T, c, O);
      Triangle(piece, Q - T - R + cap, c, F, Q - T, c, O, Q - T - R, c, F);
    }
    // A cap on the side where the joint's fringe is cut away is cut too.
    if (j.fringeDegenerate && j.fringeFullyDegenerate && (k == 0 ? !j.precedingFull : j.precedingFull)) {
      if (e.kind == kCapRound) {
        // The cap being cut belongs to the short half. The line runs through the core cut and the
        // core's inner edge at the end point.
        piece.ClipByLine(j.coreCutPoint, P[k] - T, P[k] - T * 2.0 - R + cap);
      } else {
        piece.ClipByLine(j.coreCutPoint, j.fringeCutPoint, Q - T - R + cap);
      }
    }
    h.Append(piece);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Lines and clipping
// ---------------------------------------------------------------------------

int IntersectLines(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4, TPointD* point,
                   double* firstParameter, double* secondParameter) {
  // Solves p1 + ua (p2 - p1) = p3 + ub (p4 - p3). For (0, 0) -> (10, 0) and (5, -5) -> (5, 5), d
  // is 100, na and nb are 50, both parameters 0.5 and the point (5, 0).
  const double d = Cross(p2 - p1, p4 - p3);
  const double na = (p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x);
  const double nb = (p2.x - p1.x) * (p1.y - p3.y) - (p2.y - p1.y) * (p1.x - p3.x);
  // d near 0 means parallel lines and cannot be divided by. The parameters are not written then,
  // so callers set them beforehand, as BuildJoint does with p1 and p2.
  if (std::fabs(d) <= kStrokeEpsilon) {
    if (std::fabs(na) <= kStrokeEpsilon && std::fabs(nb) <= kStrokeEpsilon) {
      if (point != nullptr) *point = (p1 + p2) * 0.5;
      return kLinesCoincide;
    }
    if (point != nullptr) *point = TPointD{};
    return kLinesParallel;
  }
  const double ua = na / d;
  const double ub = nb / d;
  // The point belongs to the endless lines; the returned value tells which segments contain it,
  // ends included.
  if (point != nullptr) *point = p1 + (p2 - p1) * ua;
  if (firstParameter != nullptr) *firstParameter = ua;
  if (secondParameter != nullptr) *secondParameter = ub;
  const bool aIn = ua >= 0 && ua <= 1;
  const bool bIn = ub >= 0 && ub <= 1;
  if (aIn && bIn) return kLinesCross;
  if (!aIn && bIn) return kLinesOutsideFirst;
  if (aIn) return kLinesOutsideSecond;
  return kLinesOutsideBoth;
}

// Flips a when it points to the other side of the line than b. Both are vectors, so p and q give
// the direction alone. For direction (10, 0), a (0, 1) and b (0, -2), a becomes (0, -1).
void MatchSideOfLine(TPointD& a, const TPointD& b, const TPointD& p, const TPointD& q) {
  const TPointD line = q - p;
  const bool aNegative = Cross(line, a) < 0;
  const bool bNegative = Cross(line, b) < 0;
  if (aNegative != bNegative) a = -a;
}

namespace {

TColorF Lerp(const TColorF& a, const TColorF& b, double k) {
  const float f = float(k);
  return TColorF{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

}  // namespace

// Cuts away the part of the triangle on s's side of the line a -> b. The result tells whether it
// was kept, removed, shrunk to one triangle or split into two, the other one in `second`. If s
// lies on the line or a equals b, the products are 0 and the triangle is kept.
int ClipTriangleByLine(const TPointD& a, const TPointD& b, const TPointD& s, const TColorF* colourA,
                       const TColorF* colourB, TClipTriangle& triangle) {
  const TPointD line = b - a;
  const double sideOfS = Cross(line, s - a);
  double side[3];
  bool cut[3];
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    side[i] = Cross(line, triangle.points[i] - a);
    cut[i] = side[i] * sideOfS > 0;
    count += cut[i] ? 1 : 0;
  }
  if (count == 0) return kClipKept;
  if (count == 3) return kClipRemoved;
  // Where the edge u -> v crosses the line.
  auto crossing = [&](int u, int v, TPointD& point, TColorF& colour) {
    // One corner is cut and so off the line, the other is on the far side or on the line, so the
    // divisor is not 0. Sides 6 and -2 put the crossing at 0.75 of the edge.
    const double k = side[u] / (side[u] - side[v]);
    const TPointD& pu = triangle.points[u];
    point = pu + (triangle.points[v] - pu) * k;
    colour = Lerp(triangle.colours[u], triangle.colours[v], std::clamp(k, 0.0, 1.0));
    const double lengthSquared = Dot(line, line);
    if (colourA != nullptr && colourB != nullptr && lengthSquared > 0) {
      const double along = Dot(point - a, line) / lengthSquared;
      // With line colours given, the new corner takes its colour from its place between a and b;
      // beyond those ends the triangle's own blend stands.
      if (along >= 0 && along <= 1) colour = Lerp(*colourA, *colourB, along);
    }
  };
  const TPointD p[3] = {triangle.points[0], triangle.points[1], triangle.points[2]};
  const TColorF c[3] = {triangle.colours[0], triangle.colours[1], triangle.colours[2]};
  if (count == 1) {
    int o = 0;
    while (!cut[o]) ++o;
    const int i1 = (o + 1) % 3;
    const int i2 = (o + 2) % 3;
    TPointD x1, x2;
    TColorF k1, k2;
    // Both crossings are computed before the first write, because the lambda reads the arrays that
    // are overwritten below. Cutting (4, 0) off (0, 0), (4, 0), (0, 4) at x = 1 leaves a
    // four-sided rest: (1, 3), (0, 4), (0, 0) and (1, 3), (0, 0), (1, 0).
    crossing(o, i1, x1, k1);
    crossing(i2, o, x2, k2);
    triangle.points[0] = x1, triangle.colours[0] = k1;
    triangle.points[1] = p[i1], triangle.colours[1] = c[i1];
    triangle.points[2] = p[i2], triangle.colours[2] = c[i2];
    triangle.second[0] = x1, triangle.secondColours[0] = k1;
    triangle.second[1] = p[i2], triangle.secondColours[1] = c[i2];
    triangle.second[2] = x2, triangle.secondColours[2] = k2;
    return kClipSplit;
  }
  int keep = 0;
  while (cut[keep]) ++keep;
  const int o1 = (keep + 1) % 3;
  const int o2 = (keep + 2) % 3;
  TPointD x1, x2;
  TColorF k1, k2;
  // Cutting the same triangle on the other side of x = 1 leaves (4, 0), (1, 3), (1, 0).
  crossing(keep, o1, x1, k1);
  crossing(keep, o2, x2, k2);
  triangle.points[0] = p[keep], triangle.colours[0] = c[keep];
  triangle.points[1] = x1, triangle.colours[1] = k1;
  triangle.points[2] = x2, triangle.colours[2] = k2;
  return kClipShrunk;
}

// Clips the triangles of input by the lines in turn and adds what is left to output, which is not
// cleared. a, b and s need an entry for each line used; the colour arrays may be null. With no
// lines the triangles pass uncut.
void ClipTrianglesByLines(const TVertexHolder& input, TVertexHolder& output, const TPointD* a, const TPointD* b,
                          const TPointD* s, const TColorF* colourA, const TColorF* colourB, int lineCount) {
  lineCount = std::clamp(lineCount, 0, 10);
  TVertexHolder triangles;
  triangles.Append(input);
  std::vector<TClipTriangle> pieces;
  std::vector<TClipTriangle> next;
  for (int k = 0; k + 2 < triangles.GetCount(); k += 3) {
    pieces.assign(1, TClipTriangle());
    for (int i = 0; i < 3; ++i) {
      pieces[0].points[i] = triangles.GetPoint(k + i);
      pieces[0].colours[i] = triangles.GetColor(k + i);
    }
    for (int line = 0; line < lineCount && !pieces.empty(); ++line) {
      next.clear();
      // Taken by value, since ClipTriangleByLine rewrites it. A split adds one piece, so the
      // number of pieces can at most double per line.
      for (TClipTriangle piece : pieces) {
        const int result = ClipTriangleByLine(a[line], b[line], s[line], colourA != nullptr ? &colourA[line] : nullptr,
                                              colourB != nullptr ? &colourB[line] : nullptr, piece);
        if (result == kClipRemoved) continue;
        next.push_back(piece);
        if (result == kClipSplit) {
          TClipTriangle second;
          for (int i = 0; i < 3; ++i) {
            second.points[i] = piece.second[i];
            second.colours[i] = piece.secondColours[i];
          }
          next.push_back(second);
        }
      }
      pieces.swap(next);
    }
    for (const TClipTriangle& piece : pieces) {
      for (int i = 0; i < 3; ++i) output.Push(piece.points[i], piece.colours[i], TVertexFade::Opaque);
    }
  }
}
