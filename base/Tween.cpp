// TTween: construction with the duration kept positive, and Advance, which
// eases the value and restarts looping (and ping-pong) tweens.
#include "base/Tween.h"

#include <algorithm>

TTween::TTween(double fromValue, double toValue, double durationValue, TEasingFunction easingFunction,
               TTweenFlags flags)
    : elapsed(0.0),
      duration(durationValue > 0.0 ? durationValue : 1.0),
      from(fromValue),
      to(toValue),
      value(0.0),
      loop(HasFlag(flags, TTweenFlags::Loop)),
      pingPong(HasFlag(flags, TTweenFlags::PingPong)),
      easing(easingFunction != nullptr ? easingFunction : &Easing::LinearInOut) {}

void TTween::Advance(float step) {
  // The last step is cut to the time left, so the end lands exactly on
  // elapsed == duration and the value on `to`.
  elapsed += std::min((double)step, duration - elapsed);
  const TEasingFunction ease = easing != nullptr ? easing : &Easing::LinearInOut;
  if (elapsed >= duration) {
    // The end lands on `to` itself: ElasticOut and ElasticInOut give slightly
    // more than 1 at 1 (ElasticIn(0) is not 0), which would leave the value
    // off its target.
    value = to;
  } else {
    value = from + (to - from) * ease(elapsed / duration);
  }
  if (elapsed >= duration && loop) {
    if (pingPong) {
      std::swap(from, to);
    }
    elapsed = 0.0;
  }
}
