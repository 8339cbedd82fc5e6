// TTween: a value eased from `from` to `to` over `duration`. Time has no
// unit of its own; the engine passes milliseconds. A looping tween restarts
// in the same Advance that reaches the end (so it is never finished after an
// Advance), with ping-pong swapping from and to; the end value stays in
// `value` until the next Advance. Owners remove finished tweens themselves.
// The step that reaches the end sets `value` to `to` exactly, for every
// easing (ElasticOut would otherwise overshoot by 2^-11 of the range).
#pragma once

#include <cstdint>

#include "base/Easing.h"
#include "base/Flags.h"

enum class TTweenFlags : uint8_t { None = 0, Loop = 1, PingPong = 2 };
CORV_FLAGS(TTweenFlags)

struct TTween {
  double elapsed = 0.0;
  double duration = 1.0;
  double from = 0.0;
  double to = 0.0;
  double value = 0.0;  // as computed by the last Advance
  bool loop = false;
  bool pingPong = false;
  TEasingFunction easing = &Easing::LinearInOut;

  TTween() = default;
  // A duration of 0 or less (or NaN) is stored as 1; value is not computed.
  TTween(double from, double to, double duration, TEasingFunction easing, TTweenFlags flags = TTweenFlags::None);

  void Advance(float step);
  bool IsFinished() const { return elapsed >= duration; }
};
