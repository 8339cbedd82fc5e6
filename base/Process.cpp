// Starting programs, handing documents and addresses to the desktop, the
// user's name, the local time, the millisecond clock and sleeping.
#include "base/Process.h"

#include <SDL_misc.h>
#include <SDL_timer.h>
#include <pwd.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/Paths.h"
#include "base/platform/NativePath.h"
#include "base/platform/Spawn.h"

namespace {

// The program name may be an engine path ("tools\updater"); a bare name is
// looked up on PATH as it is.
std::string ProgramArgument(const WString& program) {
  if (program.find(u'\\') != WString::npos || program.find(u'/') != WString::npos) {
    return ToNativePath(program);
  }
  return WStringToUtf8(program);
}

bool HasScheme(const std::string& text) {
  size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' ||
                                                                             c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

int RunProgram(const WString& commandLine) {
  std::vector<WString> parts = SplitCommandLine(commandLine);
  // An empty command line has no parts[0] to read, so it gets the code for a missing program.
  if (parts.empty()) return 2;
  WString program = parts[0];
  parts.erase(parts.begin());
  return RunProgram(program, parts);
}

int RunProgram(const WString& program, const std::vector<WString>& arguments) {
  std::vector<std::string> argv;
  // Only the program name is converted as a path; the arguments below keep their text, backslashes
  // included.
  argv.push_back(ProgramArgument(program));
  for (const WString& a : arguments) argv.push_back(WStringToUtf8(a));
  return SpawnDetached(argv);
}

std::string ShellOpenAddress(const WString& pathOrAddress) {
  std::string text = WStringToUtf8(pathOrAddress);
  // "mailto:" has no "//" after its colon, so HasScheme misses it and it needs its own test.
  if (HasScheme(text) || text.rfind("mailto:", 0) == 0) return text;
  std::string native = ToNativePath(pathOrAddress);
  if (native.empty()) return std::string();
  if (native[0] != '/') {
    WString current = GetCurrentDirectoryString();
    native = ToNativePathText(current) + "/" + native;
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  // Unsigned, so that c >> 4 stays within 0 to 15 as an index into kHex. A space (0x20) becomes
  // "%20", and each byte of a UTF-8 character is escaped by itself.
  for (unsigned char c : native) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      address += (char)c;
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

bool OpenWithShell(const WString& pathOrAddress) {
  std::string address = ShellOpenAddress(pathOrAddress);
  if (!address.empty()) SDL_OpenURL(address.c_str());
  return true;
}

WString GetUserName() {
  for (const char* name : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as missing.
    if (value && *value) return Utf8StdStringToWString(value);
  }
  // pw_name points into this buffer, so the name is converted before the buffer goes.
  std::string buffer(16384, '\0');
  struct passwd entry;
  struct passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only a null result tells.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name) {
    return Utf8StdStringToWString(result->pw_name);
  }
  return WString();
}

uint32_t GetMilliseconds() {
  // Unsigned differences stay right across the wrap: 0x10 - 0xFFFFFFF0 gives 32.
  return (uint32_t)SDL_GetTicks64();
}

struct tm* LocalTimeNow() {
  time_t now = time(nullptr);
  return localtime(&now);
}

void SleepMilliseconds(int milliseconds) {
  // Negative values must stop here: cast to uint32_t, -1 would sleep about 49 days.
  if (milliseconds <= 0) {
    sched_yield();
  } else {
    SDL_Delay((uint32_t)milliseconds);
  }
}
