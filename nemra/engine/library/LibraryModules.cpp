// The library's precompiled modules, loaded at the end of the registration
// from the texts compiled into the program (or the ones a caller gives).

#include "nemra/engine/library/LibraryModules.h"

#include <string>

#include "base/Log.h"
#include "base/WString.h"
#include "files/Digest.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/runtime/frontend/Modules.h"

namespace {

const TLibraryModuleTexts kNoTexts{};
// Set during static initialisation, before any registration.
const TLibraryModuleTexts* g_installed = nullptr;

}  // namespace

void InstallLibraryModuleTexts(const TLibraryModuleTexts& texts) { g_installed = &texts; }

const TLibraryModuleTexts& InstalledLibraryModuleTexts() { return g_installed != nullptr ? *g_installed : kNoTexts; }

void LoadLibraryModules(const TLibraryModuleTexts& texts) {
  for (size_t i = 0; i < kLibraryModuleCount; ++i) {
    if (texts[i].empty()) {
      LOG_ERR(u"library module %s missing", MakeWideString(kLibraryModules[i]));
      continue;
    }
    LoadPrecompiledModule(Base64Decode(std::string(texts[i])));
  }
}
