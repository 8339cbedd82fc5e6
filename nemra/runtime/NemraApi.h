// The game load's and the shutdown's entry points into the Nemra runtime:
// the engine API registered for scripts (the runtime's hooks first), the
// parse and compile of one module (a plug-in's source), the compile and link
// of the game's scripts, and the release of the runtime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nemra/ast/ScopeContext.h"

class TCorObjRef;
class TCorvantine;
struct CompileResult;

// The state one compile carries (its errors, the classes it made): the
// analysis's context.
using TNemraCompileContext = ScopeContext;

// What a parse gives: the names (UTF-8) of the module's top-level classes,
// in source order, and the trees with their tokens; ok false (and no trees)
// after a syntax error, whose text is in error.
struct TNemraParseResult {
  bool ok = false;
  std::vector<std::string> classNames;
  std::string error;
  std::shared_ptr<CompileResult> unit;
};

// Installs the runtime's hooks and the code generator and remembers the
// registry whose objects scripts reach (the engine API's registration,
// nemra/engine/EngineApi.h, calls it first; the runtime's own tests alone).
void InstallNemraRuntime(TCorvantine* registry);
// Syntax errors go to the context (and the log).
TNemraParseResult ParseScript(const std::string& source, TNemraCompileContext& context);
// Declares the parsed module's classes and compiles them to native code;
// logs the compile errors itself. True on success; the module's classes then
// live with the runtime and FindCompiledClass finds them.
bool CompileNemraModule(const TNemraParseResult& parsed, const std::string& source);
// Compiles and links the game's scripts: the BlockContainers rows' code, and
// the source text when it is not empty.
void CompileAndLinkScripts(const std::vector<TCorObjRef>& blockContainers, const std::string& source);
// Empties the script-wrapper slot of every object of the registry given to
// InstallNemraRuntime (while it lives) and forgets the registry: before the
// registry goes.
void ReleaseNemraWrappers();
// The static finalisers, then the compiled classes, the function table and
// the generated code; the runtime's hooks give way to the defaults.
void ReleaseNemraRuntime();
