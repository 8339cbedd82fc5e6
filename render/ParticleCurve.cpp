// Particle curves (evaluation, flat lists, Lua text) and the process-wide
// xorshift64* generator.
#include "render/ParticleCurve.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "base/NumberCast.h"

// ---------------------------------------------------------------------------
// The random generator
// ---------------------------------------------------------------------------

namespace {

// Keeps one process-wide random state and evaluates, fills and prints piecewise-linear curves.
// Evaluation of float, colour and point curves goes through EvaluateKeys, which picks two
// neighbouring points and leaves the mixing to the blend passed in; a range curve mixes the
// results of its two float curves. Filling from flat lists and writing Lua text mirror each other,
// pair by pair. The random state must not be 0, because the xorshift step maps 0 to 0, so a seed
// is hashed until the result differs from 0.
constexpr uint64_t SeedState(uint64_t seed) {
  uint64_t state = Hash64Shift(seed);
  while (state == 0) state = Hash64Shift(state);
  return state;
}

// Constant-initialised, so a draw during static construction sees the seed.
std::atomic<uint64_t> g_particleRandomState{SeedState(kParticleRandomSeed)};

// The largest double below 1: the conversion of a result close to 2^64
// rounds up to 2^64 itself.
constexpr double kBelowOne = 1.0 - 0x1p-53;

}  // namespace

// Advances a private copy of the state and publishes it by compare-and-swap. When another thread
// got in first, the failed exchange reloads current and the step is repeated from there, so two
// threads do not consume the same step. Relaxed order is enough because no other data is published
// through the state. An x of 0, below 0 or NaN skips the half-open correction at the end.
float ParticleRandom(float x) {
  uint64_t current = g_particleRandomState.load(std::memory_order_relaxed);
  uint64_t next = 0;
  uint64_t result = 0;
  do {
    next = current;
    result = XorShift64Star(next);
  } while (!g_particleRandomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
  const double unit = std::min(double(result) * 0x1p-64, kBelowOne);
  const float value = float(unit * double(x));
  // Rounding to float may reach x itself; callers index with the result,
  // so the range stays half-open.
  return value < x || !(x > 0.0f) ? value : std::nextafter(x, 0.0f);
}

void SeedParticleRandom(uint64_t seed) { g_particleRandomState.store(SeedState(seed), std::memory_order_relaxed); }

// Unlike SeedParticleRandom, this stores the seed unhashed, so pass one other than 0: Next would
// stay at 0.
void TParticleRandomState::Seed(uint64_t seed) {
  state = seed;
  secondState = Hash64Shift(seed);
}

// ---------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------

namespace {

// The shared key search: values[a] blended towards values[b] by f, or a
// value taken as it is.
template <class V, class Blend>
V EvaluateKeys(const std::vector<float>& keys, const std::vector<V>& values, float x, V none, Blend blend) {
  // A single value is returned before the keys are counted, so it needs no key.
  if (values.empty()) return none;
  if (values.size() == 1) return values[0];
  const size_t n = std::min(keys.size(), values.size());
  if (n < 2) return n == 0 ? none : values[0];
  // Finds the first key not below x. The negated comparison also lets a NaN x run past the end,
  // which gives the last value.
  size_t i = 0;
  while (i < n && !(x <= keys[i])) ++i;
  if (i == n) return values[n - 1];
  // At or before the first key the first two points still define the line: keys 0 and 1 with
  // values 10 and 20 give 5 at x = -0.5.
  const size_t a = i > 0 ? i - 1 : 0;
  const size_t b = a + 1;
  float span = keys[b] - keys[a];
  // Avoids a division by zero when the first two keys are equal and x is not above them. Equal
  // keys further on make a jump: x on the key blends towards the first of them, x just above it
  // starts from the last.
  if (span == 0.0f) span = 1.0f;
  return blend(values[a], values[b], (x - keys[a]) / span);
}

void AppendPairs(std::string& text, const std::vector<float>& keys, const std::vector<float>& values) {
  const size_t n = std::min(keys.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    AppendFixed(text, keys[i]);
    text += ',';
    AppendFixed(text, values[i]);
    text += ',';
  }
}

// The vectors are cleared before the list is read, so the list must not point into them. A null
// list is fine with a count of 0.
void FillPairs(const float* list, size_t count, std::vector<float>& keys, std::vector<float>& values) {
  keys.clear();
  values.clear();
  for (size_t i = 0; i + 1 < count; i += 2) {
    keys.push_back(list[i]);
    values.push_back(list[i + 1]);
  }
}

// The value that separates the minimum from the maximum in range lists.
constexpr float kRangeSeparator = -10000.0f;

}  // namespace

void AppendFixed(std::string& text, double value) {
  // The longest finite double takes 309 digits before the point; with sign, point and six decimals
  // that is 317 characters, so the conversion fits.
  char buffer[400];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
  text.append(buffer, r.ptr);
}

float TParticleCurve::Evaluate(float x) const {
  return EvaluateKeys(keys, values, x, 0.0f, [](float a, float b, float f) { return a + f * (b - a); });
}

void TParticleCurve::SetFromList(const std::vector<float>& list) { FillPairs(list.data(), list.size(), keys, values); }

void TParticleCurve::ToLuaText(std::string& text) const {
  text += '{';
  const size_t start = text.size();
  AppendPairs(text, keys, values);
  // Drops the trailing comma; the length test keeps the opening brace when no pair was written.
  if (text.size() > start) text.pop_back();
  text += '}';
}

float TParticleRangeCurve::Evaluate(float t, float r) const {
  return maximum.Evaluate(t) * r + (1.0f - r) * minimum.Evaluate(t);
}

void TParticleRangeCurve::SetFromList(const std::vector<float>& list) {
  const size_t n = list.size();
  // Pairs have an even count, so one separator makes the total odd. {0,1,-10000,0,2} has cut = 2:
  // two numbers go to the minimum and 5 - 2 - 1 = 2 to the maximum. An even list is not searched
  // for a separator.
  if (n % 2 == 0) {
    FillPairs(list.data(), n / 2, minimum.keys, minimum.values);
    FillPairs(list.data() + n / 2, n / 2, maximum.keys, maximum.values);
    return;
  }
  const auto separator = std::find(list.begin(), list.end(), kRangeSeparator);
  if (separator == list.end()) {
    LOG_WARN(u"A particle range list of %d numbers has no -10000 between its minimum and maximum", int(n));
    FillPairs(nullptr, 0, minimum.keys, minimum.values);
    FillPairs(nullptr, 0, maximum.keys, maximum.values);
    return;
  }
  const size_t cut = size_t(separator - list.begin());
  FillPairs(list.data(), cut, minimum.keys, minimum.values);
  FillPairs(list.data() + cut + 1, n - cut - 1, maximum.keys, maximum.values);
}

void TParticleRangeCurve::ToLuaText(std::string& text) const {
  text += '{';
  AppendPairs(text, minimum.keys, minimum.values);
  text += "-10000,";
  // Measured after the separator, so an empty maximum leaves "-10000," intact; Lua accepts the
  // trailing comma.
  const size_t start = text.size();
  AppendPairs(text, maximum.keys, maximum.values);
  if (text.size() > start) text.pop_back();
  text += '}';
}

int32_t TParticleColorCurve::Evaluate(float x) const {
  return EvaluateKeys(keys, colours, x, int32_t(0), [](int32_t a, int32_t b, float f) { return LerpColor(f, a, b); });
}

void TParticleColorCurve::SetFromList(const std::vector<float>& list) {
  keys.clear();
  colours.clear();
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    keys.push_back(list[i]);
    // A float holds 24-bit integers exactly, so 0x00BBGGRR colours survive the flat list
    // unchanged.
    colours.push_back(SaturatingFloatToInt(list[i + 1]));
  }
}

void TParticleColorCurve::ToLuaText(std::string& text) const {
  text += '{';
  const size_t n = std::min(keys.size(), colours.size());
  for (size_t i = 0; i < n; ++i) {
    AppendFixed(text, keys[i]);
    char hex[16];
    std::snprintf(hex, sizeof(hex), ",0x%x,", uint32_t(colours[i]));
    text += hex;
  }
  if (n > 0) text.pop_back();
  text += '}';
}

TPointF TParticlePointCurve::Evaluate(float x) const {
  return EvaluateKeys(keys, points, x, TPointF{}, [](const TPointF& a, const TPointF& b, float f) {
    TPointF out;
    LerpPoint(out, f, a, b);
    return out;
  });
}

void LerpPoint(TPointF& out, float t, const TPointF& a, const TPointF& b) {
  out.x = a.x + (b.x - a.x) * t;
  out.y = a.y + (b.y - a.y) * t;
}

// Channels are blended apart so that none carries into its neighbour. Going from 200 to 100 with t
// = -1 gives 300, which is stored as 300 & 0xFF = 44.
int32_t LerpColor(float t, int32_t a, int32_t b) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float ca = float((uint32_t(a) >> shift) & 0xFF);
    const float cb = float((uint32_t(b) >> shift) & 0xFF);
    // Extrapolated factors may leave the byte range: the low 8 bits are kept.
    const uint32_t channel = uint32_t(SaturatingFloatToInt(ca + (cb - ca) * t)) & 0xFF;
    result |= channel << shift;
  }
  return int32_t(result);
}
