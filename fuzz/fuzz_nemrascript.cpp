// libFuzzer target of the script compile past the parser: arbitrary bytes
// as a script through the parse, the analysis, code generation (MIR to
// native code) and the static initialisers, which run under the call
// guard, on the engine API as a game registers it (over a game registry
// without data). The natives that reach outside the process (files,
// folders, libraries, downloads) or need a running game (its objects, the
// renderer, movies, the cursor) fail the script call instead: no input
// touches the machine, and none calls what a game would never let it reach
// without a game.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/Log.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/frontend/CallGuard.h"

namespace {

// The classes whose natives fail here (see above).
constexpr const char* kRefusedClasses[] = {
    "File",   "Directory", "DynLib", "Network", "Shader", "Framebuffer", "Buffer",    "Picture", "Graphics",
    "Action", "Animation", "ActiveAnimation",   "Character", "Font",   "Object",      "Scene",   "Curve",
    "Dialog", "Cor",       "Movie",  "System",  "Editor",      "Player"};

// Takes the place of a native of any signature: it never returns.
[[noreturn]] void Refused() { ScriptFail("not reached by the fuzzer"); }

void RefuseNatives() {
  const auto refused = reinterpret_cast<uint64_t>(&Refused);
  for (const char* name : kRefusedClasses) {
    ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(InternName(name)));
    ClassDef* cls = found ? *found : nullptr;
    if (!cls) continue;
    for (const auto& function : cls->functions) {
      if (function && function->nativeAddress >= 3000) function->nativeAddress = refused;
    }
    if (cls->constructors) {
      for (FunctionDef* constructor : cls->constructors->functions) {
        if (constructor && constructor->nativeAddress >= 3000) constructor->nativeAddress = refused;
      }
    }
    for (const auto& property : cls->properties) {
      if (!property) continue;
      if (property->nativeGetter) property->nativeGetter = refused;
      if (property->nativeSetter) property->nativeSetter = reinterpret_cast<void*>(&Refused);
    }
  }
}

// The registration, made again now and then: compiled units and their code
// stay until the runtime is released. The registry's objects hold wrappers,
// so they go first, then the runtime, then the registry; the last registry
// is never destroyed (at the end of the process the runtime is gone).
constexpr int kInputsPerRuntime = 200;

void Register(TCorvantineGame*& registry) {
  ReleaseNemraWrappers();
  ReleaseNemraRuntime();
  delete registry;
  registry = new TCorvantineGame();
  RegisterEngineApi(registry);
  RefuseNatives();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TCorvantineGame* registry = nullptr;
  static int inputs = 0;
  if (inputs++ % kInputsPerRuntime == 0) {
    SetLogLevel(-1);
    Register(registry);
  }
  const std::string source(reinterpret_cast<const char*>(data), size);
  CompileNemraSource(source);
  return 0;
}
