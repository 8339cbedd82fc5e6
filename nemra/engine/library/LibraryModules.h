// The Nemra library written in Nemra: the names of its four modules, in the
// order the registration loads them, and their module texts, which travel
// in the program. The loading itself is LoadLibraryModules
// (nemra/engine/RegistrationSteps.h).
#pragma once

#include <array>
#include <string_view>

// Each module's source is "<name>.nr" in this folder of the tree.
inline constexpr const char* kLibraryModules[] = {"ListEnumerator", "Array", "HashHelpers", "CoroutineEnumerator"};
inline constexpr size_t kLibraryModuleCount = std::size(kLibraryModules);

// The module texts (Base64), in the order of kLibraryModules; an empty text
// is a module that is missing.
using TLibraryModuleTexts = std::array<std::string_view, kLibraryModuleCount>;

// The texts the registration loads unless it is given others. The build
// writes the program's own with MakeNemraLibrary and compiles them into the
// object library nemra_library_texts, whose static initialisation installs
// them: a program that links it (corplayer, the tests that load the
// library) has them before main, and needs no file beside it. Until then
// every module is missing. The texts must outlive the registrations.
void InstallLibraryModuleTexts(const TLibraryModuleTexts& texts);
const TLibraryModuleTexts& InstalledLibraryModuleTexts();
