// The options of stroked lines: joint and cap kinds, feathering, where the
// triangles go, and the per-run flags of the polyline stroker.
#pragma once

#include <cstdint>

class TVertexHolder;

// Joint kinds.
constexpr int8_t kJointMiter = 0;
constexpr int8_t kJointBevel = 1;
constexpr int8_t kJointRound = 2;
// Cap kinds. A cap code of 10 or more also names ends without a cap: 10 to
// 19 none at the first point, 20 to 29 none at the last, 30 to 39 none at
// either; the kind is the code's last digit.
constexpr int8_t kCapButt = 0;
constexpr int8_t kCapRound = 1;
constexpr int8_t kCapSquare = 2;
constexpr int8_t kCapRectangle = 3;

struct TTessellationOptions {
  bool showTriangulation = false;  // outline every triangle after drawing
  uint8_t parts = 0;               // carried, not read
  bool collectOnly = false;        // with a target: append instead of drawing
  TVertexHolder* target = nullptr;
};

// A null pointer to options means all fields zero.
struct TStrokeOptions {
  TTessellationOptions* tessellation = nullptr;
  int8_t jointKind = kJointMiter;
  int8_t capKind = kCapButt;
  bool feather = false;       // the fringe width times feathering
  double feathering = 0;
  bool noFeatherAtCaps = false;  // cap vectors not multiplied by feathering
  bool noFeatherAtCore = false;  // the core's fringe not multiplied by feathering
};

// A null pointer to run flags means all false and no lengths.
struct TStrokeRunFlags {
  bool constantColour = false;  // the colour array holds one entry for all points
  bool constantWidth = false;   // the width array holds one entry for all points
  bool noFirstCap = false;
  bool noLastCap = false;
  // The run continues another at this end: it starts (ends) at the midpoint
  // of its first (last) segment.
  bool joinedAtFirst = false;
  bool joinedAtLast = false;
  // Entry i: the length of the segment that ends at point i (0 not read).
  const double* segmentLengths = nullptr;
};
