// The operating-system name from os-release (else the kernel's name and
// release from uname) with the word size.
#include "base/platform/SystemName.h"

#include <sys/utsname.h>

#include "base/File.h"

namespace {

// The value of PRETTY_NAME, unquoted; empty when the text has none.
std::string PrettyName(const std::string& osRelease) {
  size_t start = 0;
  while (start < osRelease.size()) {
    size_t end = osRelease.find('\n', start);
    if (end == std::string::npos) end = osRelease.size();
    std::string line = osRelease.substr(start, end - start);
    start = end + 1;
    // Searching backwards from position 0 can match only at the start of the line, so a longer key
    // that merely ends in PRETTY_NAME is passed over. The 12 below is the length of this prefix.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // The size test keeps a lone quote from counting as its own partner, which would make size() -
    // 2 wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return std::string();
}

}  // namespace

std::string ComposeOperatingSystemName(const std::string& osRelease, const std::string& system,
                                       const std::string& release, int pointerBits) {
  std::string name = PrettyName(osRelease);
  // An empty PRETTY_NAME counts as a missing one. System "Linux" with release "6.1" then gives
  // "Linux 6.1".
  if (name.empty()) name = release.empty() ? system : system + " " + release;
  if (name.empty()) name = "unknown";
  return name + (pointerBits == 64 ? " 64bit" : " 32bit");
}

std::string GetOperatingSystemName() {
  std::string osRelease = ReadFileToString("/etc/os-release");
  if (osRelease.empty()) osRelease = ReadFileToString("/usr/lib/os-release");
  struct utsname names;
  std::string system, release;
  if (uname(&names) == 0) {
    system = names.sysname;
    release = names.release;
  }
  // The pointer size is that of this program, so a 32-bit build reports " 32bit" even on a 64-bit
  // kernel.
  return ComposeOperatingSystemName(osRelease, system, release, (int)(sizeof(void*) * 8));
}
