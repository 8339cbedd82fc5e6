// Start to first frame: the real corplayer (this Release build, headless
// offscreen) started on the demo game until it logs the first frame of the
// game as shown, against the baseline of a bare SDL2 + OpenGL window process
// (bench/baseline/FirstFrameWindow.cpp: the same driver and size, one cleared
// frame shown). The times run from just before the spawn to the moment the
// line arrives on the child's standard output.
//
// What a user waits for is a start like the one before it: each program has
// one sandbox for the whole run, whose per-user folders (the config and the
// log, the caches: Mesa's compiled shaders, the player's own) the first,
// untimed start fills, as the first start after an installation does; its
// times are the cold_ counters. That start plays on for a while after its
// first frame, as a user's would: Mesa writes its caches on a thread of its
// own, and a player stopped at its first frame leaves them short, so that
// the next starts compile again. Then each round starts both once, in
// alternating order. The counters give the medians and their ratio.
//
// Each round also starts the player once on an audio device that does not
// open (SDL's disk driver writing into a folder that does not exist), as on
// a machine without sound hardware or with a busy device: no_audio_ms, and
// its ratio to the window, no_audio_ratio.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildProcess.h"
#include "support/FileHelpers.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef BASELINE_WINDOW_PATH
#error "BASELINE_WINDOW_PATH must name the baseline window program"
#endif

namespace {

// What each program prints once its first frame is shown.
constexpr const char* kPlayerLine = "First frame of the game shown";
constexpr const char* kBaselineLine = "First frame shown";
// A start that takes longer than this has failed.
constexpr int kStartTimeoutMs = 60000;
// How long the untimed first start plays on after its first frame.
constexpr int kFirstStartPlayMs = 2000;

// Rounds: 7, or CORV_START_ROUNDS.
int Rounds() { return corv_bench::RoundsFromEnvironment("CORV_START_ROUNDS", 7); }

// Milliseconds from the spawn of program with args, in the sandbox's
// environment and working folder, until its standard output holds mark (-1
// when it ends or times out first); it then plays on for playMs and is asked
// to quit.
double TimeToLine(const TPlayerSandbox& sandbox, const std::string& program, const std::vector<std::string>& args,
                  const char* mark, int playMs = 0, const std::vector<std::string>& extraEnv = {}) {
  corv_bench::TChildProcess child(sandbox, program, args, extraEnv);
  const double ms = child.Started() ? child.WaitForText(mark, kStartTimeoutMs) : -1;
  if (ms >= 0 && playMs > 0) child.Drain(playMs);
  return ms;
}

void BM_DemoStartToFirstFrame(benchmark::State& state) {
  const std::vector<uint8_t> demo = ReadBytes(DEMO_GAME_PATH);
  if (demo.empty()) {
    state.SkipWithError("the demo game is missing");
    return;
  }
  TPlayerSandbox playerBox;
  TPlayerSandbox baselineBox;
  const std::string game = playerBox.BinDir() + "/game.ceb";
  WriteBytes(game, demo);
  auto timePlayer = [&](int playMs = 0) {
    return TimeToLine(playerBox, playerBox.PlayerPath(), {"-w", game}, kPlayerLine, playMs);
  };
  auto timeBaseline = [&] { return TimeToLine(baselineBox, BASELINE_WINDOW_PATH, {}, kBaselineLine); };
  const std::vector<std::string> noAudioDevice = {"SDL_AUDIODRIVER=disk",
                                                  "SDL_DISKAUDIOFILE=" + playerBox.Root() + "/none/audio.raw"};
  auto timeWithoutAudio = [&] {
    return TimeToLine(playerBox, playerBox.PlayerPath(), {"-w", game}, kPlayerLine, 0, noAudioDevice);
  };
  const double coldPlayer = timePlayer(kFirstStartPlayMs);
  const double coldBaseline = timeBaseline();
  std::vector<double> players;
  std::vector<double> baselines;
  std::vector<double> withoutAudio;
  bool baselineFirst = true;
  for (auto _ : state) {
    if (baselineFirst) baselines.push_back(timeBaseline());
    const double ms = timePlayer();
    if (ms < 0) state.SkipWithError("corplayer showed no frame of the demo");
    players.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (!baselineFirst) baselines.push_back(timeBaseline());
    if (baselines.back() < 0) state.SkipWithError("the baseline window showed no frame");
    withoutAudio.push_back(timeWithoutAudio());
    if (withoutAudio.back() < 0) state.SkipWithError("corplayer without an audio device showed no frame");
    baselineFirst = !baselineFirst;
  }
  const double player = corv_bench::Median(players);
  const double baseline = corv_bench::Median(baselines);
  state.counters["demo_ms"] = player;
  state.counters["window_ms"] = baseline;
  state.counters["ratio"] = baseline > 0 ? player / baseline : 0.0;
  state.counters["cold_demo_ms"] = coldPlayer;
  state.counters["cold_window_ms"] = coldBaseline;
  const double noAudio = corv_bench::Median(withoutAudio);
  state.counters["no_audio_ms"] = noAudio;
  state.counters["no_audio_ratio"] = baseline > 0 ? noAudio / baseline : 0.0;
}

BENCHMARK(BM_DemoStartToFirstFrame)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
