// The geometric core of stroked lines: one joint (three points: the end of
// the half before, the joint point, the end of the half after) or one
// two-point segment becomes triangles: a solid core, a feathered fringe on
// both sides whose outer edge is transparent, the joint fill (miter, bevel,
// round) and the caps (round, or square ends with a feathered band). Sharp
// joints whose offset edges cross before the halves end (degenerate joints)
// are cut where they cross. Coordinates are double pixels, y down.
#pragma once

#include <cstdint>

#include "base/Flags.h"
#include "render/StrokeOptions.h"
#include "render/TVertexHolder.h"

// The working record of one point of a joint or segment.
struct TStrokeJointRecord {
  TPointD joinVector;        // to the crossing of the two outer core edges
  TPointD joinFringeVector;  // joinVector x fringe width / core half-width
  TPointD thickness;         // core half-width, across the following segment
  TPointD fringe;            // parallel to thickness, fringe width long
  TPointD outStep;           // the segment's unit direction (0.01 of it where shrunk)
  TPointD incomingThickness;  // thickness and fringe of the segment before
  TPointD incomingFringe;
  float coreHalfWidth = 0;  // t
  float fringeWidth = 0;    // r
  bool coreDegenerate = false;
  bool fringeDegenerate = false;
  bool precedingFull = false;
  TPointD coreCutPoint;
  TPointD fringeCutPoint;
  float cutParameter = 0;
  bool fringeFullyDegenerate = false;
  int8_t kind = 0;  // at an end the cap kind, at a joint the joint kind
};

// One joint or segment (a segment uses the first two entries).
struct TStrokeAnchor {
  TPointD points[3];
  TColorF colours[3];
  double widths[3] = {0, 0, 0};
  TPointD capStart;  // the cap vector at the first point (zero: no cap)
  TPointD capEnd;    // the cap vector at the last point (zero: no cap)
  TStrokeJointRecord joints[3];
  TVertexHolder holder;  // a triangle list that receives the triangles
};

// The ends of a segment or joint that get a cap.
enum class TStrokeCaps : uint8_t { None = 0, First = 1, Last = 2 };
CORV_FLAGS(TStrokeCaps)

// Core half-width t and fringe width r of a width in pixels; a negative
// width writes nothing (callers preset t 1, r 0).
void WidthToCoreAndFringe(double width, double* t, double* r);
// The vectors of the segment p -> q for width: thickness and fringe across
// it, its unit direction and length. With pixelSnap a thin (0 < width <= 1)
// vertical or horizontal line on a whole coordinate moves half a pixel onto
// the pixel centres (both points) with t 0.5 and no fringe. Any out may be
// null.
void MakeThicknessVectors(TPointD& p, TPointD& q, TPointD* thickness, TPointD* fringe, TPointD* direction,
                          double width, const TStrokeOptions* options, double* r, double* t, float* length,
                          bool pixelSnap);
// Emits the segment points[0] -> points[1] into the anchor's holder, with a
// cap at either end as asked; lastCapKind -1 takes the options' cap kind.
// Widths below 1 fade their colours by the width.
void BuildSegment(TStrokeAnchor& anchor, const TStrokeOptions* options, TStrokeCaps caps, int8_t lastCapKind);
void EmitSegmentTriangles(const TPointD* points, const TColorF* colours, const TStrokeJointRecord* records,
                          TVertexHolder& holder, const TPointD& capStart, const TPointD& capEnd);
// Emits the joint at points[1]; 1 after a full joint, 0 when it was drawn as
// segments (a thin joint, or a path folding back onto itself).
int BuildJoint(TStrokeAnchor& anchor, const TStrokeOptions* options, TStrokeCaps caps);
void EmitJointCaps(const TPointD* points, const TColorF* colours, const TStrokeJointRecord* records,
                   TVertexHolder& holder, const TPointD& capStart, const TPointD& capEnd);
void EmitJointTriangles(const TPointD* points, const TColorF* colours, const TStrokeJointRecord* records,
                        TVertexHolder& holder, const TPointD& capStart, const TPointD& capEnd);
// The angle between arc steps for a core half-width t and fringe width r.
float ArcAngleStep(float t, float r);
// EmitArc from the direction of a to that of b (both about radius long).
void EmitArcBetweenVectors(TVertexHolder& holder, const TPointD& centre, const TColorF& colour,
                           const TColorF& colour2, const TPointD& a, const TPointD& b, float step, float radius,
                           float radius2, bool ignoreEnds, const TPointD* apparentCentre);

// IntersectLines results.
constexpr int kLinesParallel = 0;     // point (0, 0)
constexpr int kLinesCross = 1;        // within both segments
constexpr int kLinesCoincide = 2;     // point: the first segment's midpoint
constexpr int kLinesOutsideFirst = 3;   // only the first parameter outside 0..1
constexpr int kLinesOutsideSecond = 4;  // only the second parameter outside 0..1
constexpr int kLinesOutsideBoth = 5;
// The crossing of the lines p1 p2 and p3 p4, with the parameters along the
// first and the second (either may be null).
int IntersectLines(const TPointD& p1, const TPointD& p2, const TPointD& p3, const TPointD& p4, TPointD* point,
                   double* firstParameter, double* secondParameter);
// Negates a when p + a and p + b lie on different sides of the line p -> q
// (zero counting as positive).
void MatchSideOfLine(TPointD& a, const TPointD& b, const TPointD& p, const TPointD& q);

// A triangle to cut and what comes out of it.
struct TClipTriangle {
  TPointD points[3];
  TColorF colours[3];
  TPointD second[3];  // result 1: the second triangle
  TColorF secondColours[3];
};
// ClipTriangleByLine results.
constexpr int kClipKept = 0;
constexpr int kClipSplit = 1;    // the part away from s: two triangles
constexpr int kClipShrunk = 2;   // one smaller triangle
constexpr int kClipRemoved = 3;  // all on the side of s
// Cuts the triangle by the line a -> b, keeping the part away from s. New
// vertices take the colours of their edge, or, when colours at a and b are
// given and the crossing lies between them, of the line.
int ClipTriangleByLine(const TPointD& a, const TPointD& b, const TPointD& s, const TColorF* colourA,
                       const TColorF* colourB, TClipTriangle& triangle);
// Every triangle of input cut by up to 10 lines in turn (a, b, reference s;
// colour arrays may be null); what survives goes into output.
void ClipTrianglesByLines(const TVertexHolder& input, TVertexHolder& output, const TPointD* a, const TPointD* b,
                          const TPointD* s, const TColorF* colourA, const TColorF* colourB, int lineCount);
