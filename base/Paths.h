// Paths as the engine keeps them: wide strings in Windows form with "\" as
// the canonical separator ("/" is accepted). A path is absolute when its
// second character is ":", when it begins with two backslashes, or (the
// POSIX root) when it begins with one separator. Only the platform layer
// turns them into POSIX paths, resolving letter case as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WString.h"

// --- Path text (no file system access unless said) -------------------------
// "/" becomes "\", then runs of backslashes become one, except that a
// leading pair (a network path) stays.
void NormalizePathSeparators(WString& path);
// Normalized, then "folder\.." pairs removed (needs two backslashes before
// the dots: "y\..\z" stays as it is; single dots stay).
WString CanonicalizePath(const WString& path);
WString MakeCanonicalPath(WString path);
void AssignNormalizedPath(WString& out, const WString& in);
void AssignNormalizedUtf8Path(WString& out, const std::string& utf8);
// Format 1: every backslash becomes "/"; any other format: unchanged.
WString ConvertSeparators(const WString& path, int format);
bool IsAbsolutePath(const WString& path);
// The path itself when it names an existing folder, else the text up to and
// including the last backslash (only backslashes count), else empty.
WString GetDirectory(const WString& path);
WString GetFileName(const WString& path);
WString GetFileTitle(const WString& path);
// After the last "." of the whole path (a dot in a folder name counts).
WString GetFileExtension(const WString& path);
void SetExtension(WString& path, const WString& extension);
void ReplaceFileName(WString& path, const WString& name);
void ReplaceFileTitle(WString& path, const WString& title);
void InsertFolderBeforeFileName(WString& path, const WString& folder);
void MoveToFolder(WString& path, const WString& folder);
void MakeRelativePath(WString& path, const WString& base);
void MakeRelativeToCurrentDirectory(WString& path);
// Normalizes path in place; its folders (the pieces before the last).
std::vector<WString> GetPathFolders(WString& path);
int GetPathDepth(WString path);
// "*" is the only wildcard and ends at the first character that equals the
// one after it: "*.txt" matches "a.txt" but not "a.b.txt". Case-sensitive.
bool WildcardMatch(const WString& name, const WString& pattern);

// The POSIX form of a path, for handing to other programs.
std::string SystemPathOf(const WString& path);
// A path as log lines and messages show it to the user: a file on disk (an
// absolute path) in the system's form, the one SystemPathOf gives; anything
// else as written: a name inside the game's containers, a relative name, or
// a file the editor serves (the "net" switch).
WString ShownPath(const WString& path);

// --- Existence and creation -------------------------------------------------
// Always local: folders are never asked of the editor.
bool DirectoryExists(const WString& path);
bool ParentDirectoryExists(const WString& path);
WString ExistingDirectoryOrEmpty(const WString& path);
// Creates every missing folder; logs "Error creating directory %s" and
// stops at the first that cannot be created.
bool MakeDirectories(const WString& path, int mode = 0777);
bool MakeParentDirectories(const WString& path);

// --- Folders of the system (engine form, "\" separators) -------------------
WString GetCurrentDirectoryString();
// Makes the folder of path current; false when that fails.
bool SetCurrentDirectoryToFolderOf(const WString& path, bool normalizeFirst = false);

// The folder kinds of the Windows shell that the engine asks for.
constexpr int kCsidlPersonal = 0x0005;      // documents
constexpr int kCsidlAppData = 0x001a;       // roaming: $XDG_CONFIG_HOME or ~/.config
constexpr int kCsidlLocalAppData = 0x001c;  // local: $XDG_DATA_HOME or ~/.local/share
// Without a trailing separator; empty for a kind this system has no folder for.
WString GetSpecialFolder(int csidl);
WString GetAppDataDir();
WString GetLocalAppDataDir();
// The running program's folder, ending in a separator.
WString GetProgramFolder();
// $TMPDIR, $TMP, $TEMP (the first that names a folder), "/tmp", else ".";
// with "/" appended.
WString GetTempDir();
// The system's folder chooser (zenity or kdialog); false on cancel or when
// there is none. appValue is accepted for the callers and not used here.
bool BrowseForFolder(const WString& title, const WString& appValue, WString& chosen);

// --- Files -------------------------------------------------------------------
bool RemoveFile(const WString& path);                    // logs "couldn't unlink %s"
bool RenameFile(const WString& from, const WString& to);  // logs "couldn't rename %s to %s"
// Creates or truncates to; false (with a log line) when from cannot be
// read, to is from itself, or any write or close of to fails.
bool CopyFileContents(const WString& from, const WString& to);

struct TStatRecord {
  uint32_t device = 0;
  uint64_t inode = 0;
  uint32_t mode = 0;
  uint32_t linkCount = 0;
  uint32_t user = 0;
  uint32_t group = 0;
  uint32_t specialDevice = 0;
  int64_t size = 0;
  uint32_t reserved = 0;
  int64_t accessTime = 0;
  int64_t modificationTime = 0;
  int64_t changeTime = 0;
};
// Cleared, then filled from stat; false (record cleared) when that fails.
bool StatPath(const WString& path, TStatRecord& record);
// Seconds since 1970; each pointer may be null. False when the path cannot be stat'ed.
bool GetFileTimes(const WString& path, int64_t* access, int64_t* modification, int64_t* change);

// --- Enumeration -------------------------------------------------------------
class TDirectory {
 public:
  enum Filter { kFiles = 1, kDirectories = 2, kAll = 0 };

  TDirectory() = default;
  ~TDirectory();
  TDirectory(const TDirectory&) = delete;
  TDirectory& operator=(const TDirectory&) = delete;

  bool Open(const WString& path);
  void Close();
  bool IsOpened() const { return m_dir != nullptr; }
  // Starts over at the folder's first entry. "." and ".." never pass.
  bool GetFirst(WString& name, const WString& pattern = WString(), int filter = kAll);
  bool GetNext(WString& name);
  const WString& GetPath() const { return m_path; }

 private:
  void* m_dir = nullptr;  // DIR*
  WString m_pattern;
  WString m_path;
  int m_filter = kAll;
  std::string m_nativePath;
};

// Appends the names of the folder's sub-folders.
void GetDirectories(const WString& folder, std::vector<WString>& names);
// Appends every file below folder, relative to root (or to folder when root
// is empty); sub-folders first. An empty folder is the current one, whose
// files come as bare names and sub-folder files as "sub\name". A folder
// reached again through a symbolic link is not entered twice, so link loops
// end.
void GetFiles(const WString& folder, std::vector<WString>& paths, const WString& root = WString());
