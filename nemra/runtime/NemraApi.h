// The game load's and the shutdown's entry points into the Nemra runtime:
// the engine API registered for scripts, the parse and compile of one
// module (a plug-in's source), the compile and link of the game's scripts,
// and the release of the runtime. They wait for the Nemra compiler and
// runtime: until then nothing is registered or compiled, a parse finds no
// declarations and every compile fails.
#pragma once

#include <string>
#include <vector>

class TCorObjRef;
class TCorvantine;

// The state one compile carries (names, errors, the classes declared).
struct TNemraCompileContext {};

// What a parse gives: the names (UTF-8) of the module's top-level classes,
// in source order, or the error text.
struct TNemraParseResult {
  bool ok = false;
  std::vector<std::string> classNames;
  std::string error;
};

// Registers the engine's classes, fields, events and functions for scripts.
void RegisterEngineApi(TCorvantine* registry);
TNemraParseResult ParseScript(const std::string& source, TNemraCompileContext& context);
// Declares the parsed module's classes and compiles them to native code;
// logs the compile errors itself. True on success.
bool CompileNemraModule(const TNemraParseResult& parsed, const std::string& source);
// Compiles and links the game's scripts: the BlockContainers rows, or the
// precompiled module text when it is not empty.
void CompileAndLinkScripts(const std::vector<TCorObjRef>& blockContainers, const std::string& precompiledModules);
void ReleaseNemraRuntime();
