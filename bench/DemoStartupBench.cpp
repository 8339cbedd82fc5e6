// Start to first frame: the real corplayer (this Release build, headless
// offscreen) started on the demo game until it logs the first frame of the
// game as shown, against the baseline of a bare SDL2 + OpenGL window process
// (bench/baseline/FirstFrameWindow.cpp: the same driver and size, one cleared
// frame shown). Each round starts both once, in alternating order, in a
// sandbox of their own; the times run from just before the spawn to the
// moment the line arrives on the child's standard output. The counters give
// the medians and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "game/PlayerProcess.h"
#include "support/FileHelpers.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef BASELINE_WINDOW_PATH
#error "BASELINE_WINDOW_PATH must name the baseline window program"
#endif

namespace {

using TClock = std::chrono::steady_clock;

// What each program prints once its first frame is shown.
constexpr const char* kPlayerLine = "First frame of the game shown";
constexpr const char* kBaselineLine = "First frame shown";
// A start that takes longer than this has failed.
constexpr int kStartTimeoutMs = 60000;

// Rounds: 7, or CORV_START_ROUNDS.
int Rounds() { return corv_bench::RoundsFromEnvironment("CORV_START_ROUNDS", 7); }

// Starts program with args in the sandbox's environment and working folder,
// and returns the milliseconds until a line of its standard output holds
// mark (-1 when it ends or times out first). The program is then asked to
// quit (SIGTERM) and waited for.
double TimeToLine(const TPlayerSandbox& sandbox, const std::string& program, const std::vector<std::string>& args,
                  const char* mark) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return -1;
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argvPointers;
  for (std::string& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  std::vector<std::string> env = sandbox.Environment();
  std::vector<char*> envPointers;
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  // The working folder: the sandbox's, as a player started by hand there.
  const std::string work = sandbox.WorkDir();
  posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
  const TClock::time_point start = TClock::now();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return -1;
  }

  double took = -1;
  std::string pending;
  char buffer[4096];
  for (;;) {
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count();
    if (elapsed > kStartTimeoutMs) break;
    pollfd readable{pipeEnds[0], POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(kStartTimeoutMs - elapsed)) <= 0) break;
    const ssize_t n = read(pipeEnds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    if (pending.find(mark) != std::string::npos) {
      took = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
      break;
    }
    // Only the unfinished last line is kept for the next read.
    const size_t lineEnd = pending.rfind('\n');
    if (lineEnd != std::string::npos) pending.erase(0, lineEnd + 1);
  }
  kill(child, SIGTERM);
  // Reading on until the end keeps a chatty child from blocking on a full
  // pipe while it shuts down.
  while (read(pipeEnds[0], buffer, sizeof(buffer)) > 0) {
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return took;
}

void BM_DemoStartToFirstFrame(benchmark::State& state) {
  const std::vector<uint8_t> demo = ReadBytes(DEMO_GAME_PATH);
  if (demo.empty()) {
    state.SkipWithError("the demo game is missing");
    return;
  }
  std::vector<double> players;
  std::vector<double> baselines;
  bool baselineFirst = true;
  for (auto _ : state) {
    // Fresh folders for each start: no per-user config.ini or log from the
    // round before.
    TPlayerSandbox playerBox;
    TPlayerSandbox baselineBox;
    const std::string game = playerBox.BinDir() + "/game.ceb";
    WriteBytes(game, demo);
    auto timeBaseline = [&] {
      const double ms = TimeToLine(baselineBox, BASELINE_WINDOW_PATH, {}, kBaselineLine);
      if (ms < 0) state.SkipWithError("the baseline window showed no frame");
      baselines.push_back(ms);
    };
    if (baselineFirst) timeBaseline();
    const double ms = TimeToLine(playerBox, playerBox.PlayerPath(), {"-w", game}, kPlayerLine);
    if (ms < 0) state.SkipWithError("corplayer showed no frame of the demo");
    players.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (!baselineFirst) timeBaseline();
    baselineFirst = !baselineFirst;
  }
  const double player = corv_bench::Median(players);
  const double baseline = corv_bench::Median(baselines);
  state.counters["demo_ms"] = player;
  state.counters["window_ms"] = baseline;
  state.counters["ratio"] = baseline > 0 ? player / baseline : 0.0;
}

BENCHMARK(BM_DemoStartToFirstFrame)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
