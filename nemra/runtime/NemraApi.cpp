// The runtime's start-up and shutdown entry points before the Nemra runtime
// exists: nothing to register or compile; the release gives up the scripts'
// draw functions.

#include "nemra/runtime/NemraApi.h"

#include "nemra/runtime/ScriptDrawFunctions.h"

void RegisterEngineApi(TCorvantine*) {}

TNemraParseResult ParseScript(const std::string&, TNemraCompileContext&) { return TNemraParseResult(); }

bool CompileNemraModule(const TNemraParseResult&, const std::string&) { return false; }

void CompileAndLinkScripts(const std::vector<TCorObjRef>&, const std::string&) {}

// The draw lists hold script references, which go before the runtime.
void ReleaseNemraRuntime() { ClearScriptDrawFunctions(); }
