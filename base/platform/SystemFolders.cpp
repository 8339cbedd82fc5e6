// The system's folders on POSIX (home, the XDG data, config and cache
// folders, documents) and the folder chooser through zenity or kdialog.
#include "base/platform/SystemFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "base/platform/Spawn.h"

namespace {

// Finds the user's standard folders and lets the user pick one. The XDG lookups go through
// AbsoluteEnv, which turns an unset, empty or relative value into an empty string, and then fall
// back to UnderHome; when no home is known either, the result is empty, which callers have to
// expect. NativeChooseFolder looks for a chooser with ProgramOnPath, runs it through
// SpawnAndCapture and checks the answer before handing it on.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return std::string();
}

std::string UnderHome(const char* relative) {
  std::string home = NativeHomeFolder();
  if (home.empty()) return std::string();
  if (home.back() != '/') home += '/';
  return home + relative;
}

}  // namespace

std::string NativeHomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* result = nullptr;
  // A user without an entry gives return value 0 and a null result, so both are tested. pw_dir
  // points into buffer and is copied into the returned string before buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir) {
    return result->pw_dir;
  }
  return std::string();
}

std::string NativeConfigFolder() {
  std::string folder = AbsoluteEnv("XDG_CONFIG_HOME");
  return folder.empty() ? UnderHome(".config") : folder;
}

std::string NativeDataFolder() {
  std::string folder = AbsoluteEnv("XDG_DATA_HOME");
  return folder.empty() ? UnderHome(".local/share") : folder;
}

std::string NativeDocumentsFolder() {
  std::string folder = AbsoluteEnv("XDG_DOCUMENTS_DIR");
  return folder.empty() ? UnderHome("Documents") : folder;
}

std::string NativeCacheFolder() {
  std::string folder = AbsoluteEnv("XDG_CACHE_HOME");
  return folder.empty() ? UnderHome(".cache") : folder;
}

bool NativeChooseFolder(const std::string& title, std::string& chosen) {
  std::vector<std::string> argv;
  if (ProgramOnPath("zenity")) {
    argv = {"zenity", "--file-selection", "--directory", "--title=" + title};
  } else if (ProgramOnPath("kdialog")) {
    argv = {"kdialog", "--title", title, "--getexistingdirectory", NativeHomeFolder()};
  } else {
    return false;
  }
  std::string output;
  int exitCode = -1;
  if (!SpawnAndCapture(argv, output, exitCode) || exitCode != 0) return false;
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  struct stat st;
  // A line break left inside the text means the output was more than one plain path. chosen is
  // assigned only after these checks, so the caller's value survives a false return.
  if (output.empty() || output.find('\n') != std::string::npos ||
      ::stat(output.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return false;
  }
  chosen = output;
  return true;
}
