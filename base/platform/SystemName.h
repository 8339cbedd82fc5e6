// The operating-system name scripts see as the "os" entry of the system
// information: the distribution's name (or the kernel's name and release),
// then " 64bit" or " 32bit".
#pragma once

#include <string>

std::string GetOperatingSystemName();
// The name from the text of an os-release file and the uname fields (exposed
// for tests); pointerBits is 64 or 32.
std::string ComposeOperatingSystemName(const std::string& osRelease, const std::string& system,
                                       const std::string& release, int pointerBits);
