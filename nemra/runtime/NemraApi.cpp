// The runtime's start-up and shutdown entry points before the Nemra runtime
// exists: nothing to register, compile or release.

#include "nemra/runtime/NemraApi.h"

void RegisterEngineApi(TCorvantine*) {}

TNemraParseResult ParseScript(const std::string&, TNemraCompileContext&) { return TNemraParseResult(); }

bool CompileNemraModule(const TNemraParseResult&, const std::string&) { return false; }

void CompileAndLinkScripts(const std::vector<TCorObjRef>&, const std::string&) {}

void ReleaseNemraRuntime() {}
