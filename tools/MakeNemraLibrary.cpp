// MakeNemraLibrary: the library builder. Registers the engine API in its
// check-only form, then parses, declares and checks the library's four
// Nemra sources and writes each as a module text beside the player, where
// the registration's last steps load them (nemra/engine/library/).
//
//   MakeNemraLibrary <source folder> <output folder>
//
// The second form compiles one game script the same way into the module
// text a block container's code holds (after its "#"), as the demo's build
// does for demo/scripts/hall.nr:
//
//   MakeNemraLibrary --script <source.nr> <output file>
//
// Exit status 0 when everything was written and nothing logged an error.

#include <atomic>
#include <cstdio>
#include <string>

#include "base/Log.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/engine/library/LibrarySources.h"
#include "nemra/runtime/NemraApi.h"

namespace {

std::atomic<int> g_errorLines{0};

void CountErrorLine(const std::string&) { ++g_errorLines; }

}  // namespace

int main(int argc, char** argv) {
  const bool script = argc == 4 && std::string(argv[1]) == "--script";
  if (argc != 3 && !script) {
    std::fprintf(stderr,
                 "usage: MakeNemraLibrary <source folder> <output folder>\n"
                 "       MakeNemraLibrary --script <source.nr> <output file>\n");
    return 2;
  }
  TLogTarget target{stderr};
  SetLogFile(&target);
  // Info: the lines of a check message come at that level.
  SetLogLevel(LOG_INFO);
  SetLogErrorObserver(&CountErrorLine);

  TCorvantineGame registry;
  RegisterEngineApi(&registry, {.checkOnly = true});
  const bool written = script ? WriteSourceModule(argv[2], argv[3]) : WriteLibraryModules(argv[1], argv[2]);
  ReleaseNemraRuntime();

  SetLogErrorObserver(nullptr);
  SetLogFile(nullptr);
  return written && g_errorLines == 0 ? 0 : 1;
}
