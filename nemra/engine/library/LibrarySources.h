// The library's modules made from their Nemra sources: parsed, declared and
// checked against the registered engine API exactly as the loader declares
// a precompiled module, then written as module texts (the library builder,
// tools/MakeNemraLibrary.cpp, and the tests).
#pragma once

#include <memory>
#include <string>

struct CompileResult;

// Parses a module's source and enters its classes and extensions into the
// shared tables, declared and checked. False, with the messages logged,
// after a syntax or check error; the trees live on with the runtime.
bool DeclareLibrarySource(const std::string& source, std::shared_ptr<CompileResult>* unit = nullptr);

// One source file declared and checked, then its module text written to
// modulePath (a game's script compiled for a block container, as the demo
// builds demo/scripts/hall.nr). False, logged, on a failure.
bool WriteSourceModule(const std::string& sourcePath, const std::string& modulePath);

// For each module in order: "<sourceFolder>/<name>.nr" declared and checked,
// then its module text written to "<outFolder>/<name>". Needs the engine API
// registered (check-only is enough). False, logged, at the first failure.
bool WriteLibraryModules(const std::string& sourceFolder, const std::string& outFolder);
