// What the player hears, checked by the samples the audio output wrote, and
// the hero drawn in front of the fireplace (tests/e2e/samples.script). The
// run plays under SDL's disk audio driver, whose file holds the mixed output
// (48 kHz stereo float, as the player opens the device); the script's
// "audio" marks give where it stood at a frame. The painting's movie plays
// its tune between its marks and not before or after, the chime sounds when
// the hero takes the key, the creak when he steps onto the floorboard: each
// is found by the amplitude of its own notes in the recording.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "support/FileHelpers.h"

namespace {

constexpr int kRate = 48000;
constexpr double kPi = 3.14159265358979323846;

// The output's samples, both channels mixed into one.
struct TRecording {
  std::vector<float> mono;
};

TRecording ReadRecording(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  TRecording recording;
  const size_t frames = bytes.size() / 8;
  recording.mono.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    float left = 0.0f;
    float right = 0.0f;
    std::memcpy(&left, bytes.data() + i * 8, 4);
    std::memcpy(&right, bytes.data() + i * 8 + 4, 4);
    recording.mono[i] = 0.5f * (left + right);
  }
  return recording;
}

// The amplitude of a sine of the frequency in a Hann window of the
// recording from `first` on (0 where the window runs past its end).
double Amplitude(const TRecording& recording, size_t first, size_t length, double frequency) {
  if (first + length > recording.mono.size()) return 0.0;
  const double step = 2.0 * kPi * frequency / kRate;
  double re = 0.0;
  double im = 0.0;
  for (size_t k = 0; k < length; ++k) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * double(k) / double(length - 1));
    const double x = recording.mono[first + k] * hann;
    re += x * std::cos(step * double(k));
    im += x * std::sin(step * double(k));
  }
  // The Hann window halves what a sine gives.
  return 2.0 * std::hypot(re, im) / (double(length) * 0.5);
}

// The loudest any of the frequencies gets in the windows (half overlapping)
// between two marks of the output.
double Loudest(const TRecording& recording, long from, long to, const std::vector<double>& frequencies,
               size_t window) {
  double loudest = 0.0;
  if (from < 0 || to <= from) return -1.0;
  for (size_t at = size_t(from); at + window <= size_t(to); at += window / 2) {
    for (double frequency : frequencies) loudest = std::max(loudest, Amplitude(recording, at, window, frequency));
  }
  return loudest;
}

long Mark(const TDemoRun& run, const std::string& prefix) {
  const std::string text = run.Last(prefix);
  return text.empty() ? -1 : std::atol(text.c_str());
}

std::string Amplitudes(double a, double b) {
  char text[96];
  std::snprintf(text, sizeof(text), "%.4f there, %.4f outside", a, b);
  return text;
}

// The notes of each sound (demo/Media.cpp, demo/DemoGame.cpp): the movie's
// tune D, F sharp, B; the chime's high E; the creak's low hum. The hall's
// music plays A, C and E, none of them.
const std::vector<double> kTune = {587.33, 739.99, 987.77};
const std::vector<double> kChime = {1318.5};
const std::vector<double> kCreak = {92.0};
// Heard: clearly above the rest of the mix; not heard: near silence.
constexpr double kHeard = 0.05;
constexpr double kHeardQuietly = 0.02;
constexpr double kNotHeard = 0.01;
constexpr double kCreakNotHeard = 0.005;
constexpr size_t kWindow = 4096;
// The creak's hum lies near the music's notes: a longer window tells them
// apart.
constexpr size_t kLongWindow = 8192;

void CheckSounds(const TDemoRun& run, const TRecording& recording) {
  int movieFrom = -1;
  for (int frame = 60; frame <= 88 && movieFrom < 0; frame += 2) {
    if (run.Has("frame " + std::to_string(frame) + " movie = playing")) movieFrom = frame;
  }
  Check(movieFrom > 0 && run.Has("frame 88 movie = playing") && run.Has("frame 96 movie = none"),
        "the movie plays from below the painting until Escape", "from frame " + std::to_string(movieFrom));
  const long start = Mark(run, "frame 0 audio = ");
  const long beforeMovie = Mark(run, "frame 60 audio = ");
  const long movieStart = Mark(run, "frame " + std::to_string(movieFrom) + " audio = ");
  const long movieEnd = Mark(run, "frame 88 audio = ");
  const long afterFrom = Mark(run, "frame 96 audio = ");
  const long chimeFrom = Mark(run, "frame 104 audio = ");
  const long chimeTo = Mark(run, "frame 170 audio = ");
  const long creakFrom = Mark(run, "frame 180 audio = ");
  const long creakTo = Mark(run, "frame 280 audio = ");
  Check(recording.mono.size() >= size_t(std::max(creakTo, 0L)) && creakTo > 0,
        "the disk audio driver recorded the output", std::to_string(recording.mono.size()) + " frames");

  const double tune = Loudest(recording, movieStart, movieEnd, kTune, kWindow);
  const double tuneBefore = Loudest(recording, start, beforeMovie, kTune, kWindow);
  const double tuneAfter = Loudest(recording, afterFrom, chimeFrom, kTune, kWindow);
  Check(tune >= kHeard && tuneBefore >= 0 && tuneBefore < kNotHeard, "the movie's tune is heard while it plays",
        Amplitudes(tune, tuneBefore));
  Check(tune >= kHeard && tuneAfter >= 0 && tuneAfter < kNotHeard, "the tune stops with the movie",
        Amplitudes(tune, tuneAfter));

  Check(run.Has("frame 170 value Characters:Hero CharacterItems = Key"), "the hero has taken the key");
  const double chime = Loudest(recording, chimeFrom, chimeTo, kChime, kWindow);
  const double chimeBefore = Loudest(recording, start, chimeFrom, kChime, kWindow);
  Check(chime >= kHeard && chimeBefore >= 0 && chimeBefore < kNotHeard, "the chime is heard as the key is taken",
        Amplitudes(chime, chimeBefore));

  Check(run.Has("frame 280 value Values:Creaks ValueInt = 1"), "the hero has stepped onto the floorboard");
  const double creak = Loudest(recording, creakFrom, creakTo, kCreak, kLongWindow);
  const double creakBefore = Loudest(recording, start, creakFrom, kCreak, kLongWindow);
  Check(creak >= kHeardQuietly && creakBefore >= 0 && creakBefore < kCreakNotHeard,
        "the creak is heard as he steps onto the board", Amplitudes(creak, creakBefore));
}

// The hero's colours (demo/art/hero-stand-right.svg) in the light the light
// map gives him there.
uint32_t Lit(uint32_t colour, uint32_t light) {
  uint32_t lit = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t channel = ((colour >> shift) & 0xFF) * ((light >> shift) & 0xFF) / 255;
    lit |= channel << shift;
  }
  return lit;
}

int Distance(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {16, 8, 0}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

// Standing at the foot of the back wall in the middle of the fireplace, the
// hero is drawn over it: his shirt and trousers show where the fire is.
void CheckFireplace(const TDemoSandbox& sandbox, const TDemoRun& run) {
  // From the floorboard in front of the rug's right end he walks round the
  // rug's left end, the shorter way (frames 300 to 410), never over it.
  int rightmost = -1;
  bool pastLeftEnd = false;
  std::string onTheRug;
  for (int frame = 300; frame <= 410; frame += 10) {
    const std::string at = run.Last("frame " + std::to_string(frame) + " value Characters:Hero CharacterPosition = ");
    int x = -1;
    int y = -1;
    std::sscanf(at.c_str(), "(%d,%d)", &x, &y);
    rightmost = std::max(rightmost, x);
    pastLeftEnd = pastLeftEnd || (x >= 0 && x < kRug[6][0] && y > kRug[0][1] && y < kRug[4][1]);
    if (OnTheRug(x, y)) onTheRug += " frame " + std::to_string(frame) + ": " + at;
  }
  Check(rightmost > 500 && pastLeftEnd && onTheRug.empty(), "the hero walks round the rug's left end, the shorter way",
        "from x " + std::to_string(rightmost) + (pastLeftEnd ? ", past the left end" : ", not past the left end") +
            onTheRug);
  const std::string position = run.Last("frame 520 value Characters:Hero CharacterPosition = ");
  Check(position == "(317,314)", "he stops at the foot of the wall, in the middle of the fireplace", position);
  const uint32_t light = uint32_t(std::strtoul(run.Last("frame 520 light Characters:Hero = #").c_str(), nullptr, 16));
  struct TPoint2 {
    int x;
    int y;
    uint32_t colour;
    const char* what;
  };
  // Where his picture (at 80 % at the back of the hall) has them, over the
  // fire and the logs of the fireplace's picture.
  const TPoint2 points[] = {{317, 255, 0xC0392B, "shirt"}, {317, 280, 0x2F3F6F, "trousers"},
                            {317, 292, 0x2F3F6F, "trousers"}};
  const std::string shot = sandbox.WorkDir() + "/fireplace.png";
  for (const TPoint2& point : points) {
    uint32_t rgb = 0;
    const bool read = ReadPixel(shot, point.x, point.y, rgb);
    const uint32_t expected = Lit(point.colour, light);
    char detail[128];
    std::snprintf(detail, sizeof(detail), "pixel (%d,%d) = #%06X, his %s #%06X", point.x, point.y, unsigned(rgb),
                  point.what, unsigned(expected));
    Check(read && Distance(rgb, expected) <= kScreenshotTolerance, "the hero is drawn in front of the fireplace",
          detail);
  }
}

void PlaySamples() {
  TDemoSandbox sandbox;
  const std::string recordingPath = sandbox.WorkDir() + "/audio.raw";
  const TDemoRun run = PlayDemo(sandbox, "samples.script", {},
                                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recordingPath});
  CheckSounds(run, ReadRecording(recordingPath));
  CheckFireplace(sandbox, run);
  CheckRunEnded(run, "samples and the fireplace");
  std::remove(recordingPath.c_str());
}

const bool g_registered = RegisterDemoScenario(46, "samples and the fireplace", &PlaySamples);

}  // namespace
