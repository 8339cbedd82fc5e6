// Frame pacing and the processor time a shown frame costs: the Release
// corplayer plays the demo's hall headless (offscreen, where the swap does
// not wait for any display) for a few seconds, against the baseline of a
// bare SDL2 + OpenGL loop that draws the hall's sprites paced the same way
// (bench/baseline/PacedSprites.cpp). Each round starts both once, in
// alternating order; after a second's settling from the first frame, the
// processor time (user and system, /proc) is read over CORV_PACING_SECONDS
// (4); the shown frames and their time come from each program's last line
// ("Shown N frames ... in M msec"; the player's since its frame pacing was
// chosen). Counters: the medians of frames a second
// and of processor milliseconds per shown frame, and their ratio. Goals:
// the player at the refresh (60 Hz here) +-5 %, its processor time per
// frame within 2x of the bare loop's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildProcess.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef PACED_SPRITES_PATH
#error "PACED_SPRITES_PATH must name the baseline loop"
#endif

namespace {

using corv_bench::TChildProcess;

constexpr const char* kPlayerFirst = "First frame of the game shown";
constexpr const char* kBaselineFirst = "First frame shown";
constexpr int kStartTimeoutMs = 60000;
constexpr int kSettleMs = 1000;

struct TPacedRun {
  double framesPerSecond = -1;
  double cpuMsPerFrame = -1;
};

// The figures of a "Shown N frames ... in M msec" line: the player's since
// its frame pacing was chosen (its first frames, while the device measures
// whether the swap waits, run at whatever rate they manage), else since its
// first frame (a player without that line); the bare loop's since its first
// frame.
bool ShownFrames(const std::string& text, double& frames, double& ms) {
  unsigned n = 0;
  unsigned took = 0;
  const size_t paced = text.rfind(" msec since the frame pacing was chosen");
  const size_t at = paced != std::string::npos ? text.rfind("Shown ", paced) : text.rfind("Shown ");
  if (at == std::string::npos) return false;
  if (std::sscanf(text.c_str() + at, "Shown %u frames of the game in %u msec", &n, &took) != 2 &&
      std::sscanf(text.c_str() + at, "Shown %u frames in %u msec", &n, &took) != 2) {
    return false;
  }
  frames = n;
  ms = took;
  return took > 0;
}

TPacedRun RunPaced(const TPlayerSandbox& box, const std::string& program, const std::vector<std::string>& args,
                   const char* firstLine, int seconds) {
  TPacedRun run;
  TChildProcess child(box, program, args, {"vblank_mode=0"});
  if (!child.Started() || child.WaitForText(firstLine, kStartTimeoutMs) < 0) return run;
  child.Drain(kSettleMs);
  const double cpuBefore = child.CpuMs();
  const auto start = TChildProcess::TSteady::now();
  child.Drain(seconds * 1000);
  const double cpuAfter = child.CpuMs();
  const double wallMs = std::chrono::duration<double, std::milli>(TChildProcess::TSteady::now() - start).count();
  double frames = 0;
  double ms = 0;
  if (!ShownFrames(child.Stop(), frames, ms) || cpuBefore < 0 || cpuAfter < 0) return run;
  run.framesPerSecond = frames * 1000.0 / ms;
  run.cpuMsPerFrame = (cpuAfter - cpuBefore) / (wallMs / 1000.0 * run.framesPerSecond);
  return run;
}

void BM_DemoHallPaced(benchmark::State& state) {
  const std::vector<uint8_t> demo = ReadBytes(DEMO_GAME_PATH);
  if (demo.empty()) {
    state.SkipWithError("the demo game is missing");
    return;
  }
  const int seconds = corv_bench::RoundsFromEnvironment("CORV_PACING_SECONDS", 4);
  TPlayerSandbox playerBox;
  TPlayerSandbox baselineBox;
  const std::string game = playerBox.BinDir() + "/game.ceb";
  WriteBytes(game, demo);
  std::vector<double> playerFps, playerCpu, baselineFps, baselineCpu;
  bool baselineFirst = true;
  for (auto _ : state) {
    auto baseline = [&] {
      const TPacedRun run = RunPaced(baselineBox, PACED_SPRITES_PATH, {}, kBaselineFirst, seconds);
      if (run.framesPerSecond < 0) state.SkipWithError("the baseline loop showed no frames");
      baselineFps.push_back(run.framesPerSecond);
      baselineCpu.push_back(run.cpuMsPerFrame);
    };
    if (baselineFirst) baseline();
    const TPacedRun run = RunPaced(playerBox, playerBox.PlayerPath(), {"-w", game}, kPlayerFirst, seconds);
    if (run.framesPerSecond < 0) state.SkipWithError("corplayer showed no frames of the demo");
    playerFps.push_back(run.framesPerSecond);
    playerCpu.push_back(run.cpuMsPerFrame);
    state.SetIterationTime(seconds);
    if (!baselineFirst) baseline();
    baselineFirst = !baselineFirst;
  }
  const double cpu = corv_bench::Median(playerCpu);
  const double bareCpu = corv_bench::Median(baselineCpu);
  state.counters["demo_fps"] = corv_bench::Median(playerFps);
  state.counters["bare_fps"] = corv_bench::Median(baselineFps);
  state.counters["demo_cpu_ms_per_frame"] = cpu;
  state.counters["bare_cpu_ms_per_frame"] = bareCpu;
  state.counters["cpu_ratio"] = bareCpu > 0 ? cpu / bareCpu : 0.0;
}

BENCHMARK(BM_DemoHallPaced)
    ->Iterations(corv_bench::RoundsFromEnvironment("CORV_PACING_ROUNDS", 3))
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
