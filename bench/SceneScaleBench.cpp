// How the player's cost grows with a scene's size. The games are the demo
// with N = 100, 1,000 and 10,000 extra objects in the hall (MakeDemoGame
// --crowd at build time: candles of 32 x 32 pixels that the mouse hits), in
// two forms, every fourth one animated (a looping animation of two pictures,
// 250 ms each, as the demo's clock is built) and every one animated, and
// the demo itself as N = 0, the baseline of every row. For each game, in
// the player's own code paths in this process (SDL offscreen, dummy audio,
// a fixed frame time of 16 ms so that every run does the same work):
//
//   load     LoadGame (the game file, the data, the start in the hall) and
//            the main loop's first pass, up to the first frame shown (the
//            median of 3 loads a visit);
//   frame    a pass of the main loop (events with a mouse move, the update,
//            the hit test under the mouse, the paint) on the OpenGL back end
//            and on the recording device, the mean of 48 passes;
//   save     a bookmark written (SaveSavegameNumber) and loaded again
//            (LoadSavegameNumber, which enters the hall anew; its fade
//            finished at once), with the hall's first pass after it;
//   change   to the study and back to the hall (no fade), with the hall's
//            first pass after it.
//
// The cost per object of a measure at N is (T(N) - T(0)) / N of the main
// thread's processor time, in the same run (the wall times' ratio beside
// it); for the load, whose difference at N = 1,000 is small beside a load,
// T(N) - T(0) is the median of paired differences: each load of a crowd
// game comes right after a load of the demo, its baseline. The goal: at N = 10,000 at most 1.5x of the cost per object at
// N = 1,000 ("*_ratio" counters, every measure and both forms), and the
// load of 10,000 objects every one animated at most 2x the load of the
// same scene with none animated ("enter_animated_ratio"). Rounds visit the
// games in alternating order; the figures are medians. The table gives wall
// time beside processor time (the main thread's, and the process's with
// the driver's and the picture loaders' threads). CORV_SCALE_ROUNDS (5).
// A visit that does not end in the hall with its objects, the bookmark
// loaded and the study entered on the way stops the run with an error.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/CmdLineParser.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entry/CommandLine.h"
#include "entry/GameLoad.h"
#include "entry/MainLoop.h"
#include "entry/Shutdown.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TStandardPaths.h"
#include "game/PlayerState.h"
#include "graphicslib/GraphicsBackEnds.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"
#include "support/RecordingBackEnd.h"
#include "support/TempFolder.h"
#include "world/WorldRegistry.h"
#include "world/WorldSavegames.h"
#include "world/WorldScene.h"

#ifndef DEMO_GAME_PATH
#error "DEMO_GAME_PATH must name the built demo game"
#endif
#ifndef SCALE_GAMES_DIR
#error "SCALE_GAMES_DIR must name the folder of the crowd games"
#endif

namespace {

namespace F = SchemaId;

constexpr int kFrameMs = 16;
constexpr int kWarmPasses = 16;
constexpr int kTimedPasses = 48;  // three flips of every animation
constexpr int kBookmark = 7;
constexpr int kLoadsAVisit = 3;

int Rounds() { return corv_bench::RoundsFromEnvironment("CORV_SCALE_ROUNDS", 5); }

// [SECTION] Costs

double ClockMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time and processor time of one measured stretch, in milliseconds.
struct TCost {
  double wall = 0;
  double mainCpu = 0;     // the calling thread's
  double processCpu = 0;  // every thread's
};

TCost Measure(const std::function<void()>& run) {
  const auto wall = std::chrono::steady_clock::now();
  const double thread = ClockMs(CLOCK_THREAD_CPUTIME_ID);
  const double process = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
  run();
  TCost cost;
  cost.processCpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID) - process;
  cost.mainCpu = ClockMs(CLOCK_THREAD_CPUTIME_ID) - thread;
  cost.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
  return cost;
}

TCost Difference(const TCost& a, const TCost& b) {
  return {a.wall - b.wall, a.mainCpu - b.mainCpu, a.processCpu - b.processCpu};
}

TCost Scaled(TCost cost, double factor) {
  cost.wall *= factor;
  cost.mainCpu *= factor;
  cost.processCpu *= factor;
  return cost;
}

// [SECTION] The games

struct TScaleGame {
  std::string name;  // "quarter", "all", "none", or "demo" for N = 0
  int objects = 0;
  std::string path;
};

std::string CrowdPath(int objects, int every) {
  return std::string(SCALE_GAMES_DIR) + "/crowd-" + std::to_string(objects) + "-" + std::to_string(every) +
         "/game.ceb";
}

std::vector<TScaleGame> Games() {
  std::vector<TScaleGame> games = {{"demo", 0, DEMO_GAME_PATH}};
  for (int n : {100, 1000, 10000}) games.push_back({"quarter", n, CrowdPath(n, 4)});
  for (int n : {100, 1000, 10000}) games.push_back({"all", n, CrowdPath(n, 1)});
  games.push_back({"none", 10000, CrowdPath(10000, 0)});
  // CORV_SCALE_ONLY=<form>/<N> (for a profile): that game and the demo.
  if (const char* only = std::getenv("CORV_SCALE_ONLY")) {
    std::erase_if(games, [&](const TScaleGame& g) {
      return g.objects != 0 && g.name + "/" + std::to_string(g.objects) != only;
    });
  }
  return games;
}

// [SECTION] One game in the player

class TPlayerRun {
 public:
  explicit TPlayerRun(const TTempFolder& folder) : m_folder(folder) {}

  bool Load(const std::string& game) {
    std::vector<std::string> args = {"corplayer", "-lf", m_folder.Native("messages.log"), "-w", game};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    TCmdLineParser parser;
    if (!ParseCommandLine(int(argv.size()), argv.data(), parser)) return false;
    int windowSize[2] = {1280, 720};
    int gameSize[2] = {0, 0};
    if (!LoadGame(windowSize, gameSize, int(argv.size()), argv.data(), parser)) return false;
    StartMainLoop();
    RunMainLoopIteration();
    return g_running;
  }

  // A pass of the main loop with the mouse moved first, walking over the
  // hall; the recording device forgets what it recorded after it.
  void Pass() {
    ++m_passes;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = g_window != nullptr ? SDL_GetWindowID(g_window) : 0;
    event.motion.x = 8 + (m_passes * 37) % 620;
    event.motion.y = 8 + (m_passes * 23) % 400;
    SDL_PushEvent(&event);
    RunMainLoopIteration();
  }

  void ForgetRecord() {
    if (auto* recording = dynamic_cast<TGraphicsSubSystemRecording*>(gGraphicsSubSystem)) recording->ClearRecord();
  }

  TCost Frames() {
    for (int i = 0; i < kWarmPasses; ++i) {
      Pass();
      ForgetRecord();
    }
    TCost total;
    for (int i = 0; i < kTimedPasses; ++i) {
      const TCost pass = Measure([&] { Pass(); });
      total.wall += pass.wall;
      total.mainCpu += pass.mainCpu;
      total.processCpu += pass.processCpu;
      ForgetRecord();
    }
    return Scaled(total, 1.0 / kTimedPasses);
  }

  // The bookmark written and loaded again, up to the first pass of the hall
  // entered anew: the load changes to the hall with the game's fade, which
  // is finished at once (the passes of a fade would only time frames).
  TCost SaveAndLoad() {
    return Measure([&] {
      GetWorldSavegames()->SaveSavegameNumber(kBookmark);
      m_loadedBookmark = GetWorldSavegames()->LoadSavegameNumber(kBookmark);
      GetWorldScene()->GetSceneControl()->CompleteSceneChange();
      Pass();
    });
  }

  TCost ChangeAndBack() {
    const TCorObjRef hall = GetWorldScene()->GetSceneControl()->GetSceneObject();
    const TCorObjRef study = FindScene("Study");
    return Measure([&] {
      GetWorldScene()->GetSceneControl()->ChangeScene(study, TSceneChange::None);
      m_wasInStudy = GetWorldScene()->GetSceneControl()->GetSceneObject().Equals(study);
      GetWorldScene()->GetSceneControl()->ChangeScene(hall, TSceneChange::None);
      Pass();
    });
  }

  // What a measure must leave: the game running in the hall with its crowd
  // (the scene's objects, the demo's own and the extra ones), the bookmark
  // loaded, the study entered on the way. An empty text when so.
  std::string Fault(int objects) const {
    if (!g_running) return "the game stopped";
    if (!m_loadedBookmark) return "the bookmark was not loaded";
    if (!m_wasInStudy) return "the study was not entered";
    const TGScene* scene = GetWorldScene()->GetCurrentScene();
    if (!scene || !scene->GetDataObject().GetNameBuffer().EqualsCStr("Hall")) return "not in the hall";
    if (scene->GetListCount(F::SceneObjects) < objects) return "the hall lost objects";
    return std::string();
  }

  ~TPlayerRun() {
    Shutdown(false);
    UnmountAllContainers();
    ResetPasswordsToDefaults();
    g_gamePassword = kDefaultGamePassword;
  }

 private:
  static TCorObjRef FindScene(const char* name) {
    std::vector<TCorObjRef> scenes;
    GetWorldRegistry()->GetGameRegistry()->GetGameObjectRef().GetLinks(F::GameSceneLinks, TLinkOrder::Stored, scenes);
    for (const TCorObjRef& scene : scenes) {
      if (scene.GetNameBuffer().EqualsCStr(name)) return scene;
    }
    return TCorObjRef();
  }

  const TTempFolder& m_folder;
  int m_passes = 0;
  bool m_loadedBookmark = false;
  bool m_wasInStudy = false;
};

// [SECTION] The study

enum TMeasure { kLoad, kFrameGL, kFrameRecording, kSave, kChange, kMeasures };
const char* const kMeasureNames[kMeasures] = {"load", "frame_gl", "frame_recording", "save", "change"};
// A crowd game's load minus the demo's load just before it.
const char* const kLoadOverDemo = "load_over_demo";

// The median of each time of the costs.
TCost MedianCost(const std::vector<TCost>& costs) {
  std::vector<double> wall, main, process;
  for (const TCost& c : costs) {
    wall.push_back(c.wall);
    main.push_back(c.mainCpu);
    process.push_back(c.processCpu);
  }
  return {corv_bench::Median(wall), corv_bench::Median(main), corv_bench::Median(process)};
}

struct TSamples {
  std::vector<TCost> costs;
  TCost Median() const { return MedianCost(costs); }
};

// One visit of a game: every measure once. False when the game did not run.
bool Visit(const TScaleGame& game, const TTempFolder& folder, std::map<std::string, TSamples>& samples,
           std::string& fault) {
  const std::string key = game.name + "/" + std::to_string(game.objects) + "/";
  // The load's difference at N = 1,000 is small beside the machine's noise:
  // a visit takes the median of several loads, the last one's game goes on,
  // and each load of a crowd game follows a load of the demo, so that the
  // difference of each pair is measured under the same moment's load of the
  // machine.
  {
    std::vector<TCost> loads;
    std::unique_ptr<TPlayerRun> run;
    auto load = [&](const std::string& path, TCost& cost) {
      run.reset();  // the player before ends first
      run = std::make_unique<TPlayerRun>(folder);
      bool loaded = false;
      cost = Measure([&] { loaded = run->Load(path); });
      return loaded;
    };
    for (int i = 0; i < kLoadsAVisit; ++i) {
      TCost demo, crowd;
      if ((game.objects != 0 && !load(DEMO_GAME_PATH, demo)) || !load(game.path, crowd)) {
        fault = "the game did not run";
        return false;
      }
      loads.push_back(crowd);
      if (game.objects != 0) samples[key + kLoadOverDemo].costs.push_back(Difference(crowd, demo));
    }
    samples[key + kMeasureNames[kLoad]].costs.push_back(MedianCost(loads));
    samples[key + kMeasureNames[kFrameGL]].costs.push_back(run->Frames());
    samples[key + kMeasureNames[kSave]].costs.push_back(run->SaveAndLoad());
    samples[key + kMeasureNames[kChange]].costs.push_back(run->ChangeAndBack());
    fault = run->Fault(game.objects);
    if (!fault.empty()) return false;
  }
  {
    TScopedGraphicsBackEnds list({RecordingOpenGL()});
    TPlayerRun run(folder);
    if (!run.Load(game.path)) {
      fault = "the game did not run on the recording device";
      return false;
    }
    samples[key + kMeasureNames[kFrameRecording]].costs.push_back(run.Frames());
  }
  return true;
}

// (T(N) - T(0)) / N of the main thread's processor times (the goal: the
// machine's other work moves the wall times by more than a measure's
// difference), and of the wall times.
double PerObject(const TCost& at, const TCost& base, int objects) { return (at.mainCpu - base.mainCpu) / objects; }
double PerObjectWall(const TCost& at, const TCost& base, int objects) { return (at.wall - base.wall) / objects; }

void BM_SceneScale(benchmark::State& state) {
  TTempFolder folder("corv-scene-scale");
  setenv("XDG_DATA_HOME", folder.Native("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", folder.Native("config").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (getenv("SDL_VIDEODRIVER") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TStandardPaths::ResetSettings();
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
    state.SkipWithError("SDL does not start");
    return;
  }
  TFixedFrameClock clock(kFrameMs);
  TClock* previousClock = InstallClock(&clock);
  const std::vector<TScaleGame> games = Games();
  std::map<std::string, TSamples> samples;
  bool ok = true;
  for (auto _ : state) {
    {
      // Untimed: the per-user caches (the linked programs) fill as on a
      // start after the first.
      corv_bench::TQuietLog quiet;
      TPlayerRun warm(folder);
      ok = warm.Load(games.front().path);
    }
    for (int round = 0; ok && round < Rounds(); ++round) {
      for (size_t i = 0; ok && i < games.size(); ++i) {
        const TScaleGame& game = games[round % 2 == 0 ? i : games.size() - 1 - i];
        corv_bench::TQuietLog quiet;
        std::string fault;
        ok = Visit(game, folder, samples, fault);
        if (!ok) state.SkipWithError((fault + ": " + game.path).c_str());
      }
    }
  }
  InstallClock(previousClock);
  SDL_Quit();
  if (!ok) return;

  auto median = [&](const std::string& name, int objects, TMeasure measure) {
    return samples[name + "/" + std::to_string(objects) + "/" + kMeasureNames[measure]].Median();
  };
  std::printf("\nScene scale (ms; wall / main-thread processor / process processor; medians of %d rounds)\n",
              Rounds());
  std::printf("%-16s %-8s %26s %26s %26s %26s %9s\n", "measure", "form", "N = 0", "N = 100", "N = 1,000",
              "N = 10,000", "ratio");
  for (int m = 0; m < kMeasures; ++m) {
    const TMeasure measure = static_cast<TMeasure>(m);
    const TCost base = median("demo", 0, measure);
    for (const char* form : {"quarter", "all"}) {
      std::printf("%-16s %-8s", kMeasureNames[m], form);
      for (int n : {0, 100, 1000, 10000}) {
        const TCost c = n == 0 ? base : median(form, n, measure);
        std::printf(" %8.2f / %7.2f / %7.2f", c.wall, c.mainCpu, c.processCpu);
      }
      double ratio = PerObject(median(form, 10000, measure), base, 10000) /
                     PerObject(median(form, 1000, measure), base, 1000);
      double wallRatio = PerObjectWall(median(form, 10000, measure), base, 10000) /
                         PerObjectWall(median(form, 1000, measure), base, 1000);
      if (measure == kLoad) {
        // From the paired differences; the difference of the medians beside.
        const double unpaired = ratio;
        auto overDemo = [&](int objects) {
          return samples[std::string(form) + "/" + std::to_string(objects) + "/" + kLoadOverDemo].Median();
        };
        const TCost zero;
        ratio = PerObject(overDemo(10000), zero, 10000) / PerObject(overDemo(1000), zero, 1000);
        wallRatio = PerObjectWall(overDemo(10000), zero, 10000) / PerObjectWall(overDemo(1000), zero, 1000);
        std::printf(" %8.2fx (wall %.2fx; unpaired %.2fx)\n", ratio, wallRatio, unpaired);
      } else {
        std::printf(" %8.2fx (wall %.2fx)\n", ratio, wallRatio);
      }
      state.counters[std::string(kMeasureNames[m]) + "_" + form + "_ratio"] = ratio;
    }
    const TCost none = median("none", 10000, measure);
    std::printf("%-16s %-8s %26s %26s %26s  %8.2f / %7.2f / %7.2f\n", kMeasureNames[m], "none", "", "", "", none.wall,
                none.mainCpu, none.processCpu);
  }
  const double entered = median("all", 10000, kLoad).mainCpu / median("none", 10000, kLoad).mainCpu;
  const double enteredWall = median("all", 10000, kLoad).wall / median("none", 10000, kLoad).wall;
  std::printf("load of 10,000 objects every one animated over none animated: %.2fx (wall %.2fx)\n", entered,
              enteredWall);
  state.counters["enter_animated_ratio"] = entered;
}
BENCHMARK(BM_SceneScale)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
