// The library's precompiled modules, loaded at the end of the registration:
// each is a Base64 module text in a file of its own name, written beside
// the player by the library builder (builder/MakeNemraLibrary.cpp).

#include "nemra/engine/library/LibraryModules.h"

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "files/Digest.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/runtime/frontend/Modules.h"

std::string LibraryModulePath(const std::string& folder, std::string_view module) {
  std::string path = folder.empty() ? WStringToUtf8(GetProgramFolder()) : folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += module;
  return path;
}

void LoadLibraryModules(const std::string& folder) {
  for (const char* module : kLibraryModules) {
    const std::string text = ReadFileToString(LibraryModulePath(folder, module).c_str());
    if (text.empty()) {
      LOG_ERR(u"library module %s missing", MakeWideString(module));
      continue;
    }
    LoadPrecompiledModule(Base64Decode(text));
  }
}
