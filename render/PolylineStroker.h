// The polyline stroker: a polyline in double pixels with a colour and a
// width at every point becomes anti-aliased triangles (a solid core of the
// width, a fringe on both sides fading to transparent, joints and caps).
// The line is split into runs: stretches that turn gently become three
// triangle strips (core and the two fringes) with two vertices a point;
// sharp turns get real joints (render/StrokeJoints.h). Each run is drawn at
// once (one upload and draw per part) or, with the tessellation options'
// collect-only target, appended to that holder for the caller to draw.
// Widths below 1 also fade the colour (alpha times width). No state is kept
// between calls.
#pragma once

#include "render/StrokeOptions.h"
#include "render/TVertexHolder.h"

// The entry: everything below ends here. count below 2 strokes nothing.
void StrokePolyline(const TPointD* points, const TColorF* colours, const double* widths, int count,
                    const TStrokeOptions* options, const TStrokeRunFlags* flags);
// Per-point colours and widths.
void StrokePolylineVarying(const TPointD* points, const TColorF* colours, const double* widths, int count,
                           const TStrokeOptions* options);
void StrokePolylineConstWidth(const TPointD* points, const TColorF* colours, double width, int count,
                              const TStrokeOptions* options);
void StrokePolylineConstColor(const TPointD* points, TColorF colour, const double* widths, int count,
                              const TStrokeOptions* options);
void StrokePolylineUniform(const TPointD* points, const TColorF* colour, double width, int count,
                           const TStrokeOptions* options);
void StrokeSegmentVarying(const TPointD& p1, const TPointD& p2, const TColorF& c1, const TColorF& c2, double w1,
                          double w2, const TStrokeOptions* options);
void StrokeSegmentConstWidth(const TPointD& p1, const TPointD& p2, const TColorF& c1, const TColorF& c2, double w,
                             const TStrokeOptions* options);
void StrokeSegmentConstColor(const TPointD& p1, const TPointD& p2, const TColorF& c, double w1, double w2,
                             const TStrokeOptions* options);
void StrokeSegmentUniform(const TPointD& p1, const TPointD& p2, const TColorF& c, double w,
                          const TStrokeOptions* options);

// Which tessellation a run gets.
enum class TStrokeRunKind { Jointed, Smooth };
// Points from .. to as one run of a polyline of count points, with the run
// flags of a sub-run: from is lowered by one when above 0, joined at first
// when from is not 0 and at last when to is not the last point, and no cap
// at a joined end.
void StrokeRange(const TPointD* points, const TColorF* colours, const double* widths, int count,
                 const TStrokeOptions* options, const TStrokeRunFlags* flags, int from, int to, TStrokeRunKind kind);
// One run with a real joint at every inner point.
void StrokeJointedRun(const TPointD* points, const TColorF* colours, const double* widths, int count,
                      const TStrokeOptions* options, const TStrokeRunFlags* flags);
// One run of gentle turns: strips whose normals follow the incoming
// segments, ending at the midpoint of the last two points; the first and
// the last segment are drawn as segments of their own.
void StrokeSmoothRun(const TPointD* points, const TColorF* colours, const double* widths, int count,
                     const TStrokeOptions* options, const TStrokeRunFlags* flags);
