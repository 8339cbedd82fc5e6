// Where the player keeps its files: the per-user folder ("config.ini",
// "messages.log", "Savegames"), the program's folder, the working data
// folder and the temporary folder. The answers are computed from a few
// process-wide settings each time, so any instance gives the same result.
// On Linux the application-data folders are the XDG ones.
#pragma once

#include "base/WString.h"

class TStandardPaths {
 public:
  TStandardPaths() = default;
  virtual ~TStandardPaths() = default;

  WString GetUserConfigDir() const;
  WString GetLogDir() const;
  WString GetSavegameDir() const;
  WString GetExecutableDir() const;
  WString GetDataDir(bool preferCurrent) const;
  WString GetTempDir() const;
  WString GetAppDataDir() const;

  // Company and game names come from the game file: each becomes one safe
  // path component (see MakeSafePathComponent) before it names a folder.
  static void SetProductFolders(const WString& company, const WString& game, const WString& application);
  static void SetEditorMode(bool editorMode);
  static void SetUserFolderOverride(const WString& path);
  // Tests: the program's folder (where the store libraries and the program
  // folder's "config.ini" are looked for); empty for the real one.
  static void SetProgramFolderOverride(const WString& path);
  static void SetUseLocalAppData(bool useLocal);
  // The "uld" option: "true" or "false"; anything else warns and keeps true.
  static void SetUseLocalAppDataOption(const WString& value);
  static void ResetSettings();

 private:
  WString UserFolder(const char16_t* failureFormat) const;
};

// One folder name from outside text: separators, drive colons and control
// characters become '_', leading dots and blanks and trailing dots and blanks
// are dropped, so the result never climbs out of its parent. May be empty.
WString MakeSafePathComponent(const WString& text);
