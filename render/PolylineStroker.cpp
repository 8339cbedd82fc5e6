// The polyline stroker: cap codes, the split of a polyline into smooth and
// jointed runs, the two tessellations and the output of a run's holders.
#include "render/PolylineStroker.h"

#include <cmath>
#include <vector>

#include "render/PathFlattening.h"
#include "render/StrokeJoints.h"
#include "render/StrokeMath.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

// The colour and width of point i of a run.
struct TRunView {
  const TPointD* points;
  const TColorF* colours;
  const double* widths;
  int count;
  // A reference, so the flags must outlive the view and later changes to them show through it.
  const TStrokeRunFlags& flags;

  // A constant colour or width is read from entry 0, so its array may hold a single element.
  const TColorF& Colour(int i) const { return colours[flags.constantColour ? 0 : i]; }
  double Width(int i) const { return widths[flags.constantWidth ? 0 : i]; }
  // The midpoint of points i and i + 1 with the mean colour and width.
  void Midpoint(int i, TPointD& point, TColorF& colour, double& width) const {
    InterpolatePathPoint(points, colours, widths, flags, point, colour, width, i, 0.5);
  }
};

// The run's ends that get a cap.
TStrokeCaps EndCaps(const TStrokeRunFlags& flags) {
  return FlagIf(!flags.noFirstCap, TStrokeCaps::First) | FlagIf(!flags.noLastCap, TStrokeCaps::Last);
}

void OutputRun(const TStrokeOptions& options, const TVertexHolder* const* holders, int n) {
  const TTessellationOptions* tessellation = options.tessellation;
  // Collecting takes both the switch and a target; with either missing the holders are drawn
  // directly.
  const bool collect = tessellation != nullptr && tessellation->collectOnly && tessellation->target != nullptr;
  for (int i = 0; i < n; ++i) {
    if (collect) {
      tessellation->target->Append(*holders[i]);
    } else {
      holders[i]->Draw();
    }
  }
  // A second pass after all the holders, so the triangulation lines come after the fills. It also
  // runs when the fills were collected and not drawn.
  if (tessellation != nullptr && tessellation->showTriangulation) {
    for (int i = 0; i < n; ++i) holders[i]->DrawTriangulation();
  }
}

}  // namespace

// Classifies the inner points as smooth or sharp, cuts the polyline where that changes and passes
// each stretch to StrokeRange. Options and flags are copied first, since decoding the cap code
// changes both.
void StrokePolyline(const TPointD* points, const TColorF* colours, const double* widths, int count,
                    const TStrokeOptions* options, const TStrokeRunFlags* runFlags) {
  if (count < 2) return;
  TStrokeOptions o = options != nullptr ? *options : TStrokeOptions();
  TStrokeRunFlags flags = runFlags != nullptr ? *runFlags : TStrokeRunFlags();
  if (o.capKind >= 10) {
    // The tens digit of the cap code suppresses caps and the units digit is the cap itself: 23
    // drops the last cap and leaves kind 3, while 30 and above up to 39 drop both.
    const int decade = o.capKind / 10 * 10;
    if (decade == 10 || decade == 30) flags.noFirstCap = true;
    if (decade == 20 || decade == 30) flags.noLastCap = true;
    o.capKind = int8_t(o.capKind - decade);
  }
  // Thin lines of constant width skip the classification and go out as one jointed run.
  if (flags.constantWidth && widths[0] < 1.6) {
    StrokeJointedRun(points, colours, widths, count, &o, &flags);
    return;
  }

  // Which inner points turn gently enough for the strips.
  const TRunView view{points, colours, widths, count, flags};
  // Angles are compared through their cosines, so a greater cosine means a gentler turn.
  const double cos15 = std::cos(15 * kDegrees);
  const double cos10 = std::cos(10 * kDegrees);
  const double cos25 = std::cos(25 * kDegrees);
  std::vector<bool> smooth(size_t(count), false);
  for (int i = 1; i + 1 < count; ++i) {
    TPointD v1 = points[i] - points[i - 1];
    TPointD v2 = points[i + 1] - points[i];
    double halfLengths;
    if (flags.segmentLengths != nullptr) {
      // Entry i is the length of the segment ending at point i, which is v1, and entry i + 1
      // belongs to v2. Neither may be 0, or the division would not give a unit vector.
      v1 = v1 / flags.segmentLengths[i];
      v2 = v2 / flags.segmentLengths[i + 1];
      halfLengths = (flags.segmentLengths[i] + flags.segmentLengths[i + 1]) * 0.5;
    } else {
      // Must come before the two Unit calls, which overwrite the vectors whose lengths are needed
      // here.
      halfLengths = Length(v1) * 0.5 + Length(v2) * 0.5;
      v1 = Unit(v1);
      v2 = Unit(v2);
    }
    const double c = Dot(v1, v2);
    const double w = view.Width(i);
    // Under 10 degrees a turn is smooth at any width, and under 15 if the line is narrower than 7.
    // Up to 25 degrees passes where the mean segment length is below the width: a 20 degree turn
    // at width 10 between segments of 6 and 8 is smooth, as 7 < 10.
    smooth[size_t(i)] = (w < 7 && c > cos15) || c > cos10 || (halfLengths < w && c > cos25);
  }

  const int last = count - 1;
  bool inSmooth = false;
  int a = 0;
  int b = 0;
  // a is where the current smooth run starts, b where the current jointed one does. With six
  // points of which 2 and 3 are smooth, the ranges are jointed 0..2, smooth 2..4 and jointed 4..5.
  for (int i = 1; i + 1 < count; ++i) {
    if (smooth[size_t(i)] && !inSmooth) {
      // If the first inner point is smooth, the run reaches back to point 0 and there is no
      // jointed run before it to output.
      a = i == 1 ? 0 : i;
      inSmooth = true;
      if (a > 1) StrokeRange(points, colours, widths, count, &o, &flags, b, a, TStrokeRunKind::Jointed);
    } else if (!smooth[size_t(i)] && inSmooth) {
      b = i;
      inSmooth = false;
      StrokeRange(points, colours, widths, count, &o, &flags, a, i, TStrokeRunKind::Smooth);
    }
  }
  // Outputs the run still open at the end; without any smooth point this is the whole polyline as
  // one jointed run.
  if (inSmooth) {
    StrokeRange(points, colours, widths, count, &o, &flags, a, last, TStrokeRunKind::Smooth);
  } else if (a < last) {
    StrokeRange(points, colours, widths, count, &o, &flags, b, last, TStrokeRunKind::Jointed);
  }
}

void StrokeRange(const TPointD* points, const TColorF* colours, const double* widths, int count,
                 const TStrokeOptions* options, const TStrokeRunFlags* runFlags, int from, int to,
                 TStrokeRunKind kind) {
  const TStrokeRunFlags flags = runFlags != nullptr ? *runFlags : TStrokeRunFlags();
  // Steps back one point so that this run and the one before share a segment. Both stop at its
  // midpoint: jointed 0..2 ends, and smooth 2..4 (now 1..4) begins, halfway between points 1 and
  // 2.
  if (from > 0) --from;
  const int last = count - 1;
  TStrokeRunFlags sub = flags;
  sub.joinedAtFirst = from != 0;
  sub.joinedAtLast = to != last;
  // A cap belongs to an end of the whole polyline, so an end that meets another run loses it.
  sub.noFirstCap = flags.noFirstCap || sub.joinedAtFirst;
  sub.noLastCap = flags.noLastCap || sub.joinedAtLast;
  if (flags.segmentLengths != nullptr) sub.segmentLengths = flags.segmentLengths + from;
  // A constant array isn't shifted, because nothing beyond its entry 0 may exist.
  const TColorF* c = flags.constantColour ? colours : colours + from;
  const double* w = flags.constantWidth ? widths : widths + from;
  const int n = to - from + 1;
  if (kind == TStrokeRunKind::Smooth) {
    StrokeSmoothRun(points + from, c, w, n, options, &sub);
  } else {
    StrokeJointedRun(points + from, c, w, n, options, &sub);
  }
}

// Cuts the run at the segment midpoints and builds one joint around each inner point, from the
// midpoint before it to the midpoint after it. The anchor is refilled for each joint, and its
// holder is output once at the end.
void StrokeJointedRun(const TPointD* points, const TColorF* colours, const double* widths, int count,
                      const TStrokeOptions* options, const TStrokeRunFlags* runFlags) {
  if (count < 2) return;
  const TStrokeOptions o = options != nullptr ? *options : TStrokeOptions();
  const TStrokeRunFlags flags = runFlags != nullptr ? *runFlags : TStrokeRunFlags();
  const TRunView view{points, colours, widths, count, flags};
  TStrokeAnchor anchor;
  // Two points have no inner point to build a joint around, so they become a single segment
  // carrying both caps.
  if (count == 2) {
    anchor.points[0] = points[0];
    anchor.points[1] = points[1];
    anchor.colours[0] = view.Colour(0);
    anchor.colours[1] = view.Colour(1);
    anchor.widths[0] = view.Width(0);
    anchor.widths[1] = view.Width(1);
    BuildSegment(anchor, &o, EndCaps(flags), -1);
  } else {
    TPointD s = points[0];
    TColorF sc = view.Colour(0);
    double sw = view.Width(0);
    // A joined start moves to the midpoint where the previous run ended.
    if (flags.joinedAtFirst) view.Midpoint(0, s, sc, sw);
    for (int i = 1; i + 1 < count; ++i) {
      TPointD e = points[i + 1];
      TColorF ec = view.Colour(i + 1);
      double ew = view.Width(i + 1);
      // The last joint runs on to the true end point, unless another run takes over at the
      // midpoint.
      if (i != count - 2 || flags.joinedAtLast) view.Midpoint(i, e, ec, ew);
      anchor.points[0] = s, anchor.points[1] = points[i], anchor.points[2] = e;
      anchor.colours[0] = sc, anchor.colours[1] = view.Colour(i), anchor.colours[2] = ec;
      anchor.widths[0] = sw, anchor.widths[1] = view.Width(i), anchor.widths[2] = ew;
      // Caps go to the outer joints only. With three points the single joint is both first and
      // last and may get both.
      BuildJoint(anchor, &o,
                 EndCaps(flags) & (FlagIf(i == 1, TStrokeCaps::First) | FlagIf(i == count - 2, TStrokeCaps::Last)));
      // The next joint starts from the very values this one ended with, so position, colour and
      // width agree at the seam.
      s = e, sc = ec, sw = ew;
    }
  }
  const TVertexHolder* holders[1] = {&anchor.holder};
  OutputRun(o, holders, 1);
}

void StrokeSmoothRun(const TPointD* points, const TColorF* colours, const double* widths, int count,
                     const TStrokeOptions* options, const TStrokeRunFlags* runFlags) {
  // The strips are built around inner points, and fewer than three points have none.
  if (count < 3) {
    StrokeJointedRun(points, colours, widths, count, options, runFlags);
    return;
  }
  const TStrokeOptions o = options != nullptr ? *options : TStrokeOptions();
  const TStrokeRunFlags flags = runFlags != nullptr ? *runFlags : TStrokeRunFlags();
  const TRunView view{points, colours, widths, count, flags};
  TVertexHolder core(TVertexMode::Strip);
  TVertexHolder outer(TVertexMode::Strip);
  TVertexHolder inner(TVertexMode::Strip);
  const bool featherCore = o.feather && !o.noFeatherAtCore;
  // Adds one cross-section to all three strips: the core across the line, and a fringe on either
  // side fading from opaque to faded. The edges of core and fringes use the same positions p + n *
  // t and p - n * t, so the strips meet without a gap.
  auto push = [&](const TPointD& p, const TPointD& from, const TColorF& k, double width) {
    double t = 1;
    double r = 0;
    WidthToCoreAndFringe(width, &t, &r);
    if (featherCore) r *= o.feathering;
    // The left-hand normal of the segment from "from" to p: for (0,0) to (10,0) it is (0, 1).
    const TPointD n = Unit(TPointD{-(p.y - from.y), p.x - from.x});
    core.Push(p + n * t, k, TVertexFade::Opaque);
    core.Push(p - n * t, k, TVertexFade::Opaque);
    outer.Push(p + n * t, k, TVertexFade::Opaque);
    outer.Push(p + n * t + n * r, k, TVertexFade::Faded);
    inner.Push(p - n * t, k, TVertexFade::Opaque);
    inner.Push(p - n * t - n * r, k, TVertexFade::Faded);
  };
  // The strips start at point 1 and use the normal of the segment arriving at each point; firstEnd
  // covers the stretch before.
  for (int i = 1; i + 1 < count; ++i) push(points[i], points[i - 1], view.Colour(i), view.Width(i));
  TPointD m;
  TColorF mc;
  double mw = 0;
  view.Midpoint(count - 2, m, mc, mw);
  // The normal of the last segment.
  push(m, points[count - 2], mc, mw);

  TStrokeAnchor firstEnd;
  firstEnd.points[0] = points[0];
  firstEnd.colours[0] = view.Colour(0);
  firstEnd.widths[0] = view.Width(0);
  // After a jointed run the first piece starts at the shared midpoint, not at point 0.
  if (flags.joinedAtFirst) view.Midpoint(0, firstEnd.points[0], firstEnd.colours[0], firstEnd.widths[0]);
  firstEnd.points[1] = points[1];
  firstEnd.colours[1] = view.Colour(1);
  firstEnd.widths[1] = view.Width(1);
  // Masked to the first cap, because the strips continue from the other end at point 1.
  BuildSegment(firstEnd, &o, EndCaps(flags) & TStrokeCaps::First, -1);

  TStrokeAnchor lastEnd;
  // When another run follows, it begins at this same midpoint. Building the last half segment here
  // would cover it twice.
  if (!flags.joinedAtLast) {
    lastEnd.points[0] = m;
    lastEnd.colours[0] = mc;
    lastEnd.widths[0] = mw;
    lastEnd.points[1] = points[count - 1];
    lastEnd.colours[1] = view.Colour(count - 1);
    lastEnd.widths[1] = view.Width(count - 1);
    BuildSegment(lastEnd, &o, EndCaps(flags) & TStrokeCaps::Last, -1);
  }
  // The list has a fixed size; after a joined last end, lastEnd's holder is passed along without a
  // segment built into it.
  const TVertexHolder* holders[5] = {&core, &outer, &inner, &firstEnd.holder, &lastEnd.holder};
  OutputRun(o, holders, 5);
}

void StrokePolylineVarying(const TPointD* points, const TColorF* colours, const double* widths, int count,
                           const TStrokeOptions* options) {
  StrokePolyline(points, colours, widths, count, options, nullptr);
}

void StrokePolylineConstWidth(const TPointD* points, const TColorF* colours, double width, int count,
                              const TStrokeOptions* options) {
  TStrokeRunFlags flags;
  // The flag makes the stroker read entry 0 alone, which is why the address of one width can stand
  // for an array.
  flags.constantWidth = true;
  StrokePolyline(points, colours, &width, count, options, &flags);
}

void StrokePolylineConstColor(const TPointD* points, TColorF colour, const double* widths, int count,
                              const TStrokeOptions* options) {
  TStrokeRunFlags flags;
  flags.constantColour = true;
  StrokePolyline(points, &colour, widths, count, options, &flags);
}

void StrokePolylineUniform(const TPointD* points, const TColorF* colour, double width, int count,
                           const TStrokeOptions* options) {
  TStrokeRunFlags flags;
  flags.constantColour = true;
  flags.constantWidth = true;
  StrokePolyline(points, colour, &width, count, options, &flags);
}

void StrokeSegmentVarying(const TPointD& p1, const TPointD& p2, const TColorF& c1, const TColorF& c2, double w1,
                          double w2, const TStrokeOptions* options) {
  const TPointD points[2] = {p1, p2};
  const TColorF colours[2] = {c1, c2};
  const double widths[2] = {w1, w2};
  // With two points there is nothing to classify, so this ends in StrokeJointedRun as one segment.
  StrokePolyline(points, colours, widths, 2, options, nullptr);
}

void StrokeSegmentConstWidth(const TPointD& p1, const TPointD& p2, const TColorF& c1, const TColorF& c2, double w,
                             const TStrokeOptions* options) {
  // Passes the width twice instead of setting constantWidth; for two points both ways lead to the
  // same single segment.
  StrokeSegmentVarying(p1, p2, c1, c2, w, w, options);
}

void StrokeSegmentConstColor(const TPointD& p1, const TPointD& p2, const TColorF& c, double w1, double w2,
                             const TStrokeOptions* options) {
  StrokeSegmentVarying(p1, p2, c, c, w1, w2, options);
}

void StrokeSegmentUniform(const TPointD& p1, const TPointD& p2, const TColorF& c, double w,
                          const TStrokeOptions* options) {
  const TPointD points[2] = {p1, p2};
  TStrokeRunFlags flags;
  flags.constantColour = true;
  flags.constantWidth = true;
  // c and w serve as one-element arrays, which the two constant flags make valid.
  StrokePolyline(points, &c, &w, 2, options, &flags);
}
