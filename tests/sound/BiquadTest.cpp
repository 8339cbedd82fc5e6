// The biquad filter: coefficient corner cases, the pair runner's history
// rules, and the magnitude responses of the six kinds measured with sine
// probes against the cookbook transfer functions.
#include "sound/al/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

// Checks the biquad filter by exact comparison of coefficients and history, then by measured gain.
// The filter takes its corner frequency as a fraction of the sample rate while the probes are in
// Hz, and kRate converts between the two. For the gains, MeasuredGain sends a sine through a
// filter and Cookbook computes the same value without calling the filter code. A BiquadFilter
// carries coefficients and history together, so a test copies or recreates one where two runs have
// to start alike.
constexpr double kRate = 48000.0;

TEST(BiquadTest, ReciprocalQHelpers) {
  // With A = 1 and S = 0.75, (A + 1/A)(1/S - 1) + 2 is 2/3 + 2 = 2.6667, and its square root is
  // 1.632993.
  EXPECT_NEAR(RcpQFromSlope(1.0f, 0.75f), 1.632993f, 1e-6f);
  // One octave at a low frequency: 2 sinh(ln 2 / 2) = 1/Q of about 1.414.
  EXPECT_NEAR(RcpQFromBandwidth(10.0f / 48000.0f, 1.0f), 2.0 * std::sinh(std::log(2.0) / 2.0), 1e-4);
}

TEST(BiquadTest, GainIsFlooredAndUnknownKindsAreIdentities) {
  BiquadFilter zero{}, floor{};
  BiquadSetParams(zero, kBiquadPeaking, 0.0f, 0.1f, 1.0f);
  BiquadSetParams(floor, kBiquadPeaking, 0.00001f, 0.1f, 1.0f);
  // Equal coefficients for gains 0 and 0.00001 show that both were raised to one floor; the peak
  // divides alpha by the root of the gain, which 0 would not allow.
  EXPECT_EQ(zero.b0, floor.b0);
  EXPECT_EQ(zero.b2, floor.b2);
  EXPECT_EQ(zero.a2, floor.a2);
  EXPECT_EQ(zero.process, &BiquadProcess);

  BiquadFilter identity{};
  identity.x1 = 0.25f;
  BiquadSetParams(identity, static_cast<TBiquadKind>(7), 3.0f, 0.1f, 1.0f);
  EXPECT_EQ(identity.b0, 1.0f);
  EXPECT_EQ(identity.b1, 0.0f);
  EXPECT_EQ(identity.b2, 0.0f);
  EXPECT_EQ(identity.a1, 0.0f);
  EXPECT_EQ(identity.a2, 0.0f);
  EXPECT_EQ(identity.x1, 0.25f) << "coefficients only, never the history";
}

TEST(BiquadTest, ProcessPairRunsTheChosenFiltersAndKeepsTheOthersHistory) {
  const std::vector<float> src = {0.1f, -0.2f, 0.3f, 0.4f, -0.5f};
  std::vector<float> dst(src.size(), 9.0f);
  BiquadFilter first{}, second{};
  BiquadSetParams(first, kBiquadLowPass, 1.0f, 0.1f, 1.4f);
  BiquadSetParams(second, kBiquadHighPass, 1.0f, 0.1f, 1.4f);

  EXPECT_EQ(BiquadProcessPair(first, second, dst.data(), src.data(), src.size(), TBiquadPair::kNone), src.data());
  // With no filter running, output equals input, so x and y of both filters must hold the last two
  // samples, -0.5 and 0.4. A filter switched on later then continues from the real signal.
  for (const BiquadFilter* f : {&first, &second}) {
    EXPECT_EQ(f->x1, -0.5f);
    EXPECT_EQ(f->y1, -0.5f);
    EXPECT_EQ(f->x2, 0.4f);
    EXPECT_EQ(f->y2, 0.4f);
  }
  // The 9.0 is still there: a pass without filters leaves dst alone, so the caller has to read
  // from the returned pointer.
  EXPECT_EQ(dst[0], 9.0f);

  // Copied before the pair runs, so that reference starts from the same history as first.
  BiquadFilter reference = first;
  std::vector<float> expected(src.size());
  BiquadProcess(reference, expected.data(), src.data(), src.size());
  EXPECT_EQ(BiquadProcessPair(first, second, dst.data(), src.data(), src.size(), TBiquadPair::kFirst), dst.data());
  EXPECT_EQ(dst, expected);
  EXPECT_EQ(second.x1, dst.back()) << "the idle filter follows the result";

  // One sample shifts the history by one.
  BiquadProcessPair(first, second, dst.data(), src.data(), 1, TBiquadPair::kNone);
  EXPECT_EQ(first.x1, 0.1f);
  // A block of one has no earlier sample to read, so x2 takes the old x1; reference ran over the
  // same block and still holds that value, -0.5.
  EXPECT_EQ(first.x2, reference.x1);

  BiquadFilter untouched = second;
  EXPECT_EQ(BiquadProcessPair(first, second, dst.data(), src.data(), src.size(), static_cast<TBiquadPair>(9)),
            src.data());
  // x1 is 0.1 from the one-sample call; had the unknown value been handled like kNone, it would
  // now be -0.5.
  EXPECT_EQ(second.x1, untouched.x1);
}

// The cookbook's transfer function, written from its own formulas: the
// shelves take the engine's gain as their A, the peak takes its square root.
std::complex<double> Cookbook(TBiquadKind kind, double gain, double f0, double rcpQ, double f) {
  const double w0 = 2.0 * M_PI * f0, cw = std::cos(w0), alpha = std::sin(w0) / 2.0 * rcpQ;
  double b[3], a[3];
  if (kind == kBiquadHighShelf || kind == kBiquadLowShelf) {
    // s turns the sign of the cosine terms, so one set of formulas gives the high shelf at 1 and
    // the low shelf at -1.
    const double A = gain, s = kind == kBiquadHighShelf ? 1.0 : -1.0, sq = 2.0 * std::sqrt(A) * alpha;
    b[0] = A * ((A + 1) + s * (A - 1) * cw + sq);
    b[1] = -2.0 * s * A * ((A - 1) + s * (A + 1) * cw);
    b[2] = A * ((A + 1) + s * (A - 1) * cw - sq);
    a[0] = (A + 1) - s * (A - 1) * cw + sq;
    a[1] = 2.0 * s * ((A - 1) - s * (A + 1) * cw);
    a[2] = (A + 1) - s * (A - 1) * cw - sq;
  } else if (kind == kBiquadPeaking) {
    // At f0 the response comes to A / (1/A) = A squared, so a peak of 3 needs A = 1.732.
    const double A = std::sqrt(gain);
    b[0] = 1 + alpha * A, b[1] = -2 * cw, b[2] = 1 - alpha * A;
    a[0] = 1 + alpha / A, a[1] = -2 * cw, a[2] = 1 - alpha / A;
  } else {
    a[0] = 1 + alpha, a[1] = -2 * cw, a[2] = 1 - alpha;
    if (kind == kBiquadLowPass) b[0] = b[2] = (1 - cw) / 2, b[1] = 1 - cw;
    if (kind == kBiquadHighPass) b[0] = b[2] = (1 + cw) / 2, b[1] = -(1 + cw);
    if (kind == kBiquadBandPass) b[0] = alpha, b[1] = 0, b[2] = -alpha;
  }
  const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * f / kRate), z2 = z1 * z1;
  return (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2);
}

// The amplitude of a unit sine after the filter, from the last 0.1 s of 0.2 s.
double MeasuredGain(BiquadFilter& filter, double f) {
  // At 48 kHz, 4800 samples hold a whole number of periods of any multiple of 10 Hz (100 Hz gives
  // 10), so no part period distorts the sums below. The first 4800 let the start-up transient die
  // away.
  const int settle = 4800, measure = 4800;
  std::vector<float> x(settle + measure), y(x.size());
  for (size_t n = 0; n < x.size(); ++n) x[n] = static_cast<float>(std::sin(2.0 * M_PI * f * n / kRate));
  BiquadProcess(filter, y.data(), x.data(), x.size());
  double s = 0, c = 0;
  for (int n = settle; n < settle + measure; ++n) {
    s += y[n] * std::sin(2.0 * M_PI * f * n / kRate);
    c += y[n] * std::cos(2.0 * M_PI * f * n / kRate);
  }
  // A squared sine sums to measure / 2 over the window, hence the factor 2 / measure; hypot joins
  // the in-phase and quadrature parts so that the filter's phase shift does not count.
  return 2.0 / measure * std::hypot(s, c);
}

TEST(BiquadTest, ResponsesMatchTheCookbookWithinATenthOfADecibel) {
  struct TCase {
    TBiquadKind kind;
    float gain, f0Hz, rcpQ;
  };
  const TCase cases[] = {
      {kBiquadHighShelf, 0.5f, 5000.0f, RcpQFromSlope(0.5f, 0.75f)},
      {kBiquadLowShelf, 2.0f, 250.0f, RcpQFromSlope(2.0f, 0.75f)},
      {kBiquadPeaking, 3.0f, 1000.0f, RcpQFromBandwidth(1000.0f / 48000.0f, 1.0f)},
      {kBiquadLowPass, 1.0f, 2000.0f, 1.4142f},
      {kBiquadHighPass, 1.0f, 800.0f, 0.5f},
      {kBiquadBandPass, 1.0f, 3000.0f, 1.0f},
  };
  const double probes[] = {100.0, 500.0, 1000.0, 3000.0, 8000.0, 15000.0};
  for (const TCase& c : cases) {
    for (double f : probes) {
      BiquadFilter filter{};
      BiquadSetParams(filter, c.kind, c.gain, c.f0Hz / 48000.0f, c.rcpQ);
      const double expected = std::abs(Cookbook(c.kind, c.gain, c.f0Hz / 48000.0, c.rcpQ, f));
      const double measured = MeasuredGain(filter, f);
      EXPECT_NEAR(20.0 * std::log10(measured), 20.0 * std::log10(expected), 0.1)
          << "kind " << c.kind << " at " << f << " Hz";
    }
  }
  // Anchors of the formulas themselves: the shelves reach the square of their
  // gain, the peak reaches its gain, low- and high-pass reach Q at f0.
  EXPECT_NEAR(std::abs(Cookbook(kBiquadLowShelf, 2.0, 250.0 / kRate, 1.0, 1.0)), 4.0, 1e-3);
  EXPECT_NEAR(std::abs(Cookbook(kBiquadPeaking, 3.0, 0.02, 0.5, 0.02 * kRate)), 3.0, 1e-9);
  EXPECT_NEAR(std::abs(Cookbook(kBiquadLowPass, 1.0, 0.02, 0.5, 0.02 * kRate)), 2.0, 1e-9);
}

TEST(BiquadTest, SampleAndBlockFormsAgreeInPlace) {
  BiquadFilter a{}, b{};
  BiquadSetParams(a, kBiquadPeaking, 2.0f, 0.05f, 0.7f);
  b = a;
  std::vector<float> block = {1.0f, 0.0f, -0.5f, 0.25f, 0.0f, 0.0f, 0.3f};
  std::vector<float> one;
  // Has to come before the block call, which writes its output over the input samples.
  for (float x : block) one.push_back(BiquadProcessSample(a, x));
  BiquadProcess(b, block.data(), block.data(), block.size());
  EXPECT_EQ(block, one);
}

}  // namespace
