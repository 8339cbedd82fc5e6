// The demo's generated sounds as samples: the notes of a TDemoSound mixed
// into one channel, which the builder writes as WAVE and the painting's
// movie encodes as its sound track.
#include <algorithm>
#include <cmath>

#include "DemoGame.h"

std::vector<double> MixDemoNotes(const TDemoSound& sound, int sampleRate) {
  const size_t frames = static_cast<size_t>(sound.seconds * sampleRate);
  std::vector<double> mix(frames, 0.0);
  constexpr double kAttackSeconds = 0.01;
  constexpr double kTwoPi = 6.283185307179586;
  for (const TDemoNote& note : sound.notes) {
    const size_t first = static_cast<size_t>(note.startSeconds * sampleRate);
    const size_t count = static_cast<size_t>(note.seconds * sampleRate);
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      // A short attack against clicks, then a decay to about 1 % at the end.
      const double envelope = std::min(1.0, t / kAttackSeconds) * std::exp(-4.6 * t / note.seconds);
      mix[first + i] += note.amplitude * envelope * std::sin(kTwoPi * note.frequency * t);
    }
  }
  for (double& sample : mix) sample = std::clamp(sample, -1.0, 1.0);
  return mix;
}
