// The Nemra library written in Nemra: the names of its four modules, in the
// order the registration loads them, and where their files lie. The
// loading itself is LoadLibraryModules (nemra/engine/RegistrationSteps.h).
#pragma once

#include <string>
#include <string_view>

// Each module's source is "<name>.nr" in this folder of the tree; its
// module text is the file "<name>" beside the player.
inline constexpr const char* kLibraryModules[] = {"ListEnumerator", "Array", "HashHelpers", "CoroutineEnumerator"};

// The file of a module in folder (the program's folder when empty).
std::string LibraryModulePath(const std::string& folder, std::string_view module);
