// The developer window over the demo as an editor project (the "CBIN" game
// data among its files, tests/e2e/devwindow.script): Tab shows the window,
// its hotkeys and tabs open the pages (a screenshot of each whose picture
// does not follow the clock or the audio thread), and on the Values page a click on a value and
// on the spinner's upper arrow raise the value, which the script reads back.
#include <filesystem>
#include <string>

#include "E2eSupport.h"

#ifndef DEMO_PROJECT_DIR
#error "DEMO_PROJECT_DIR must name the demo's project folder"
#endif
#ifndef DEVTOOLS_SKIN_DIR
#error "DEVTOOLS_SKIN_DIR must name the developer window's skins"
#endif

namespace {

// The menu bar's live readouts (frame time, CPU load) are not compared.
constexpr int kMenuBarRows = 30;

// The pages screenshotted. The Log and Lua Execute pages show the log,
// whose lines carry the time of day, and the Sounds page the positions the
// audio thread has reached: they are opened, not compared.
const char* const kPages[] = {"overview", "scenes",   "characters", "items",  "values",   "conditions",
                              "actions",  "animations", "textures", "handlers", "errors", "savegames"};

void PlayDevWindow() {
  TDemoSandbox sandbox;
  std::error_code error;
  std::filesystem::copy(DEVTOOLS_SKIN_DIR, sandbox.BinDir() + "/skins", std::filesystem::copy_options::recursive,
                        error);
  Check(!error, "the developer window's skin is copied beside the player", error.message());
  const std::string project = sandbox.WorkDir() + "/project";
  std::filesystem::copy(DEMO_PROJECT_DIR, project, std::filesystem::copy_options::recursive, error);
  Check(!error, "the demo's project folder is copied into the sandbox", error.message());

  const TDemoRun run = PlayDemo(sandbox, "devwindow.script", {project + "/game.ceb"});
  CheckRunEnded(run, "developer window");
  Check(run.Has("frame 245 value Values:Creaks ValueInt = 0"), "the value starts at 0",
        run.Last("frame 245 value Values:Creaks ValueInt = "));
  Check(run.Has("frame 270 value Values:Creaks ValueInt = 1"), "the spinner's arrow raised the value",
        run.Last("frame 270 value Values:Creaks ValueInt = "));
  for (const char* page : kPages) {
    const std::string name = std::string("devwindow-") + page;
    CheckScreenshot(name, sandbox.WorkDir() + "/" + name + ".png", kScreenshotTolerance, kMenuBarRows);
  }
}

const bool registered = RegisterDemoScenario(60, "developer window", &PlayDevWindow);

}  // namespace
