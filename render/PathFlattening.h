// The curve and colour side of stroked lines: chains of cubic Bezier curves
// flattened into polylines by adaptive subdivision, collected with per-point
// colours, widths and segment lengths, coloured and sized along their length
// by a gradient and stroked with the polyline stroker (which then takes the
// collected lengths for its smooth/sharp test); and the small colour
// operations of the family (HSV, sRGB, mixing, packing).
#pragma once

#include <cstdint>
#include <vector>

#include "render/StrokeOptions.h"
#include "render/TVertexHolder.h"

// A flattened path.
struct TPathBuffer {
  std::vector<TPointD> points;
  std::vector<TColorF> colours;
  std::vector<double> widths;
  // Entry 0 is 0; entry i the distance from point i - 1 to point i.
  std::vector<double> segmentLengths{0.0};
  int count = 0;
  double totalLength = 0;

  // Appends a point with a colour (null: the last one's, else opaque black)
  // and a width (0: the last one's, else 1). False, nothing added, when it
  // equals the last point.
  bool AddPoint(const TPointD& point, const TColorF* colour, double width);
};

// Gradient stop kinds.
constexpr uint8_t kStopColour = 1;         // colour with alpha
constexpr uint8_t kStopColourNoAlpha = 2;  // the alpha channel is not set by it
constexpr uint8_t kStopAlpha = 3;
constexpr uint8_t kStopWidth = 4;
// Gradient units.
constexpr uint8_t kGradientFraction = 0;  // positions are fractions of the total length
constexpr uint8_t kGradientLength = 1;    // positions are lengths along the path

struct TGradientStop {
  double position = 0;
  uint8_t kind = kStopColour;
  TColorF colour;     // kinds 1 to 3 (3: only its alpha)
  double width = 0;   // kind 4
};

// Stops of each kind in ascending position.
struct TStrokeGradient {
  const TGradientStop* stops = nullptr;
  int stopCount = 0;
  uint8_t unit = kGradientFraction;
};

struct TBezierPathOptions {
  const TStrokeOptions* strokeOptions = nullptr;  // null: bevel joints, the rest zero
};

struct TBezierPathExtra {
  uint8_t flags[8] = {};                // flags[0] non-zero: flatten only, no stroke
  const TPathBuffer* continues = nullptr;  // the path this one continues
};

// Called with every point of a flattened curve.
using TPathPointCallback = void (*)(void* user, double x, double y);

// Flattens the curves of the control points (curve k: points 3k .. 3k + 3),
// applies the gradient, and strokes the result; any pointer may be null.
void StrokeBezierPath(const TPointD* controlPoints, const TStrokeGradient* gradient, int count,
                      const TBezierPathOptions* options, const TBezierPathExtra* extra);
void StrokeBezierPathGradient(const TPointD* controlPoints, const TStrokeGradient* gradient, int count,
                              const TBezierPathOptions* options);
// One colour and width: a gradient of two stops at 0.
void StrokeBezierPathUniform(const TPointD* controlPoints, const TColorF& colour, double width, int count,
                             const TBezierPathOptions* options);
// The points of every curve into buffer (first control point, the
// subdivision, the last control point); a count below 4 adds nothing.
void FlattenBezierPath(const TPointD* controlPoints, int count, TPathBuffer& buffer);
// Calls back with the first point, the subdivision's points and the last.
void FlattenCubicBezier(const TPointD* points, double approximationScale, double angleTolerance,
                        double cuspLimit, TPathPointCallback callback, void* user);
// The recursive subdivision of one curve (iterating on every second half),
// at most 32 levels deep and 65536 splits; a curve with a control point
// that is not a finite number emits nothing.
void SubdivideCubicBezier(const TPointD* points, int depth, double angleTolerance, double cuspLimit,
                          double distanceToleranceSquared, TPathPointCallback callback, void* user);
// The subdivision callback: buffer is a TPathBuffer.
void AddPathPoint(void* buffer, double x, double y);
// Colour and width of every point from the gradient (fewer than two stops
// change nothing; a channel without stops keeps the points' values).
void ApplyGradient(const TStrokeGradient& gradient, TColorF* colours, double* widths, const double* segmentLengths,
                   int count, double totalLength);
// The point, colour and width at t between points index and index + 1 (the
// run flags' constant colour and width take entry 0); the index of the last
// width read, 0 for constant widths.
int InterpolatePathPoint(const TPointD* points, const TColorF* colours, const double* widths,
                         const TStrokeRunFlags& flags, TPointD& point, TColorF& colour, double& width, int index,
                         double t);

// h in degrees, s and z (value) 0..1.
void HsvToRgb(float* r, float* g, float* b, float h, float s, float z);
// h -1 for black.
void RgbToHsv(float r, float g, float b, float* h, float* s, float* z);
// Linear to encoded (sRGB, or the power 1/2.2) for red, green and blue.
void GammaEncode(TColorF& colour, bool sRgb);
void GammaDecode(TColorF& colour, bool sRgb);
// a (1 - t) + b t per channel, t clamped to 0..1.
void LerpColorClamped(TColorF& out, const TColorF& a, const TColorF& b, float t);
// r | g << 8 | b << 16 | a << 24, each taken to 8 bits.
uint32_t PackColorBytes(int r, int g, int b, int a);
// Channel 0 red, 1 green, 2 blue; any other value red.
float* ColorChannel(TColorF& colour, int channel);
bool IsUnitInterval(float x);
double DistanceSquared(double x1, double y1, double x2, double y2);
float Max3(float a, float b, float c);
float Min3(float a, float b, float c);
// (a (d - c) + b c) / d: c of the way d from a to b.
double LerpByFraction(double a, double b, double c, double d);
