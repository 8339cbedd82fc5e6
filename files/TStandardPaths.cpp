// The player's folders, computed from the process-wide settings each time
// they are asked for.
#include "files/TStandardPaths.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Seams.h"
#include "files/TComposedFile.h"

namespace {

struct TPathSettings {
  bool useLocalAppData = true;
  bool editorMode = false;
  WString company;
  WString game;
  WString application;
  WString userFolderOverride;
  WString programFolderOverride;
};

TPathSettings& Settings() {
  static TPathSettings settings;
  return settings;
}

// Built before the program's entry (and safely on an earlier first use).
[[maybe_unused]] TPathSettings& g_pathSettingsAtStartup = Settings();

[[maybe_unused]] const bool g_programFolderSeam = RegisterSeam(
    "TStandardPaths::SetProgramFolderOverride", [] { return uint64_t(!Settings().programFolderOverride.empty()); });

}  // namespace

WString MakeSafePathComponent(const WString& text) {
  WString s;
  for (char16_t c : text) {
    const bool bad = c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' ||
                     c == u'"' || c == u'<' || c == u'>' || c == u'|';
    s += bad ? u'_' : c;
  }
  size_t first = 0;
  while (first < s.size() && (s[first] == u'.' || s[first] == u' ')) ++first;
  size_t last = s.size();
  while (last > first && (s[last - 1] == u'.' || s[last - 1] == u' ')) --last;
  return s.substr(first, last - first);
}

void TStandardPaths::SetProductFolders(const WString& company, const WString& game, const WString& application) {
  Settings().company = MakeSafePathComponent(company);
  Settings().game = MakeSafePathComponent(game);
  Settings().application = MakeSafePathComponent(application);
}

void TStandardPaths::SetEditorMode(bool editorMode) { Settings().editorMode = editorMode; }

void TStandardPaths::SetUserFolderOverride(const WString& path) { Settings().userFolderOverride = path; }

void TStandardPaths::SetProgramFolderOverride(const WString& path) { Settings().programFolderOverride = path; }

void TStandardPaths::SetUseLocalAppData(bool useLocal) { Settings().useLocalAppData = useLocal; }

void TStandardPaths::SetUseLocalAppDataOption(const WString& value) {
  if (value == u"true") {
    Settings().useLocalAppData = true;
  } else if (value == u"false") {
    Settings().useLocalAppData = false;
  } else {
    LOG_WARN(u"Invalid value for command line parameter 'uselocaldir'.");
    Settings().useLocalAppData = true;
  }
}

void TStandardPaths::ResetSettings() { Settings() = TPathSettings(); }

WString TStandardPaths::UserFolder(const char16_t* failureFormat) const {
  const TPathSettings& s = Settings();
  WString folder;
  if (!s.userFolderOverride.empty()) {
    folder = s.userFolderOverride;
    if (folder.back() != u'\\') folder += u"/";
  } else {
    folder = s.useLocalAppData ? GetLocalAppDataDir() : ::GetAppDataDir();
    if (s.editorMode) folder += u"/Corvantine Editor";
    if (folder.empty() || folder.back() != u'\\') folder += u"/";
    if (!s.editorMode) {
      if (s.company.empty() && s.game.empty()) {
        folder += u"CorvantineStudio/" + s.application + u"/";
      } else {
        if (!s.company.empty()) folder += s.company + u"/";
        if (!s.game.empty()) folder += s.game + u"/";
      }
    }
  }
  if (!DirectoryExists(folder) && !MakeDirectories(folder, 511)) LOG_ERR(failureFormat, folder);
  return folder;
}

WString TStandardPaths::GetUserConfigDir() const { return UserFolder(u"cannot create directory (%s) for config"); }

WString TStandardPaths::GetLogDir() const { return UserFolder(u"cannot create directory (%s) for logfile"); }

WString TStandardPaths::GetSavegameDir() const { return GetUserConfigDir() + u"Savegames"; }

WString TStandardPaths::GetExecutableDir() const {
  const WString& folder = Settings().programFolderOverride;
  if (folder.empty()) return GetProgramFolder();
  return folder.back() == u'\\' || folder.back() == u'/' ? folder : folder + u"\\";
}

WString TStandardPaths::GetDataDir(bool preferCurrent) const {
  if (preferCurrent && !AreContainersMounted() && !Settings().editorMode) return GetCurrentDirectoryString();
  return GetExecutableDir();
}

WString TStandardPaths::GetTempDir() const { return ::GetTempDir(); }

WString TStandardPaths::GetAppDataDir() const { return ::GetAppDataDir(); }
