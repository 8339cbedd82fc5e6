// TMemoryFile and the named-file loads from the mounted containers or the
// disk, and the private temporary files.
#include "files/MemoryFile.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/TComposedFile.h"
#include "files/TFile.h"
#include "files/platform/TempFolder.h"

// ---------------------------------------------------------------------------
// TMemoryFile
// ---------------------------------------------------------------------------
void TMemoryFile::Free() {
  // Pointer and size are reset together, so a repeated Free, or the destructor after one, does
  // nothing more.
  std::free(m_data);
  m_data = nullptr;
  m_size = 0;
}

bool TMemoryFile::Allocate(int32_t length) {
  if (length < 0) {
    Free();
    return false;
  }
  // Only the current size is remembered, not the room behind it: after 100 and then 10 bytes, a
  // request for 50 takes new storage. The contents are not cleared.
  if (m_data != nullptr && m_size >= length) {
    m_size = length;
    return true;
  }
  Free();
  // An empty file still gets one byte, because malloc(0) may return null and that would read as a
  // failure. The old contents are already gone, so nothing carries over.
  m_data = static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : static_cast<size_t>(length)));
  if (m_data == nullptr) return false;
  m_size = length;
  return true;
}

uint8_t* TMemoryFile::GetBuffer() {
  if (m_data == nullptr) LOG_ERR(u"Accessing buffer of memory file but buffer does not exist");
  return m_data;
}

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------
bool StripEntryKey(const WString& name, WString& diskPath) {
  const size_t n = name.size();
  // A key is at least twelve characters and closes with '#'. Shorter names and names without the
  // final '#' are taken as plain disk names, unchanged.
  if (n < 13 || name.back() != u'#') {
    diskPath = name;
    return true;
  }
  // In "a.txt#0123456789#" n is 17 and name[5] is '#', so "a.txt" remains. The length check above
  // keeps both n - 12 and n - 13 inside the name.
  if (name[n - 12] == u'#') {  // the twelve-character form wins when both hold
    diskPath = name.substr(0, n - 12);
    return true;
  }
  if (name[n - 13] == u'#') {
    diskPath = name.substr(0, n - 13);
    return true;
  }
  return false;
}

namespace {

// Decides between container and disk for loading and opening. A name with a savegame key goes to
// its container even when no containers are mounted; with any other key it then falls back to the
// disk. loc is meant for use only after true.
bool FromContainer(const WString& name, TEntryLocation& loc) {
  if (!ParseEntryKey(name, loc)) return false;
  return AreContainersMounted() || loc.kind == kContainerSavegame;
}

}  // namespace

bool LoadMemoryFile(TMemoryFile& file, const WString& name) {
  TEntryLocation loc;
  if (FromContainer(name, loc)) {
    TComposedFile* container = FindContainer(loc);
    if (container == nullptr) {
      LOG_ERR(u"Could not find container for file '%s'", ShownPath(name));
      return false;
    }
    const bool ok = container->LoadEntry(file, name, loc.entryIndex);
    if (!ok) LOG_ERR(u"Could not open file '%s' in container '%s'", ShownPath(name), ShownPath(container->GetPath()));
    return ok;
  }
  // An empty name fails without an error line, unlike the other failures here.
  if (name.empty()) return false;
  WString path;
  wxFile disk;
  if (!StripEntryKey(name, path) || !disk.Open(path, wxFile::read)) {
    LOG_ERR(u"Could not open file '%s'", ShownPath(name));
    return false;
  }
  const int64_t length = disk.Length();
  // The range is tested before Allocate, so the narrowing cast cannot lose bits. Free then drops
  // whatever file held from an earlier load.
  if (length < 0 || length >= INT32_MAX || !file.Allocate(static_cast<int32_t>(length))) {
    file.Free();
    LOG_ERR(u"Memory for memory file '%s' with length %d could not be reserved", ShownPath(name), static_cast<int>(length));
    return false;
  }
  int64_t got = 0;
  uint8_t* data = length > 0 ? file.GetBuffer() : nullptr;
  // Read may deliver less than was asked for, so it is repeated until the length is reached. Zero
  // or a negative result ends the loop, and the check after it tells whether the file is complete.
  while (got < length) {
    const int32_t n = disk.Read(data + got, length - got);
    if (n <= 0) break;
    got += n;
  }
  disk.Close();
  if (got < length) {
    // The file shrank while it was read: a short read is a failure.
    file.Free();
    LOG_ERR(u"Could not read file '%s' completely", ShownPath(name));
    return false;
  }
  return true;
}

bool TFile::OpenFromContainers(const WString& name) {
  TEntryLocation loc;
  if (!FromContainer(name, loc)) {
    if (name.empty()) return false;
    // The name is set in full, entry key included, while Open gets the path without the key.
    SetName(name);
    WString path;
    if (!StripEntryKey(name, path) || !Open(path)) {
      LOG_ERR(u"%s could not be opened", ShownPath(name));
      return false;
    }
    return true;
  }
  TComposedFile* container = FindContainer(loc);
  if (container == nullptr) {
    LOG_ERR(u"Could not find container for file '%s'", ShownPath(name));
    return false;
  }
  const bool ok = container->OpenEntry(*this, name, loc.entryIndex);
  if (!ok) LOG_ERR(u"Could not open file '%s' in container '%s'", ShownPath(name), ShownPath(container->GetPath()));
  return ok;
}

bool FileExistsInGame(const WString& name) {
  // Without mounted containers the disk decides, using the name as given. With them the answer
  // comes from the name alone: a name that parses as a key, or one with a '#' anywhere, counts as
  // existing, and the disk is not asked.
  if (!AreContainersMounted()) return FileExists(name);
  TEntryLocation loc;
  if (ParseEntryKey(name, loc)) return true;
  return name.find(u'#') != WString::npos;
}

// When the name has no key or its container is not found, the result is false and flags keeps its
// old value.
bool GetEntryFlags(const WString& name, uint32_t& flags) {
  TEntryLocation loc;
  if (!ParseEntryKey(name, loc)) return false;
  TComposedFile* container = FindContainer(loc);
  return container != nullptr && container->GetEntryFlags(loc.entryIndex, flags);
}

// ---------------------------------------------------------------------------
// Temporary files
// ---------------------------------------------------------------------------
namespace {

// Holds the paths of the temporary files still to be deleted, as UTF-8 with '/' separators, the
// form that unlink takes. Callers of MakeTempFilePath get the same paths with '\\' instead.
std::vector<std::string>& TemporaryFiles() {
  static std::vector<std::string> files;
  return files;
}

// Temporary files nobody deleted go at exit, and with them the private
// folder. Plain unlink: the log and the file layer may be gone by then.
void DeleteTemporaryFilesAtExit() {
  for (const std::string& path : TemporaryFiles()) ::unlink(path.c_str());
  TemporaryFiles().clear();
  RemovePrivateTempFolder();
}

}  // namespace

WString MakeTempFilePath(const WString& name, const WString& suffix) {
  // Only the file-name part of name counts: the folder is always ours.
  WString fileName = name;
  // With a single kind of separator one search finds the last part: "save/game" with suffix "tmp"
  // becomes "game.tmp".
  std::replace(fileName.begin(), fileName.end(), u'/', u'\\');
  const size_t slash = fileName.rfind(u'\\');
  if (slash != WString::npos) fileName = fileName.substr(slash + 1);
  // "." and ".." would name folders, and an empty name nothing at all.
  if (fileName.empty() || fileName == u"." || fileName == u"..") fileName = u"tmp";
  if (!suffix.empty()) fileName += u"." + suffix;
  const std::string created = CreateExclusiveTempFile(WStringToUtf8(fileName));
  if (created.empty()) {
    LOG_ERR(u"Could not create a temporary file for '%s'", ShownPath(name));
    return WString();
  }
  TemporaryFiles().push_back(created);
  // Registered after the list and the folder exist, so it runs before they end.
  static std::once_flag atExit;
  // One registration is enough, since the handler walks the whole list as it stands at exit.
  std::call_once(atExit, [] { std::atexit(DeleteTemporaryFilesAtExit); });
  WString path = Utf8StdStringToWString(created);
  std::replace(path.begin(), path.end(), u'/', u'\\');
  return path;
}

void DeleteTemporaryFile(const WString& path) {
  WString native = path;
  // Turns the path back into the form the list stores; without this the search would not match a
  // path returned by MakeTempFilePath.
  std::replace(native.begin(), native.end(), u'\\', u'/');
  std::vector<std::string>& files = TemporaryFiles();
  const auto it = std::find(files.begin(), files.end(), WStringToUtf8(native));
  if (it == files.end()) return;
  files.erase(it);
  RemoveFile(path);
}

void DeleteTemporaryFiles() {
  for (const std::string& path : TemporaryFiles()) {
    WString wide = Utf8StdStringToWString(path);
    std::replace(wide.begin(), wide.end(), u'/', u'\\');
    RemoveFile(wide);
  }
  // With the list empty, the handler at exit has no files left to unlink.
  TemporaryFiles().clear();
  // An empty private folder is not left behind; the next temporary file makes a new one.
  RemovePrivateTempFolder();
}

// Copies a container entry to a new temporary file that takes its title and extension from
// fileName. Failures are returned without an error line from here.
bool ExtractEntryToTempFile(const WString& name, const WString& fileName, WString& path) {
  TEntryLocation loc;
  if (!ParseEntryKey(name, loc)) return false;
  TComposedFile* container = FindContainer(loc);
  if (container == nullptr) return false;
  TFile entry;
  if (!container->OpenEntry(entry, name, loc.entryIndex)) return false;
  const WString title = FileStem(fileName);
  const size_t dot = fileName.rfind(u'.');
  // Only the part after the last dot is the extension, "gz" for "a.tar.gz"; without a dot no
  // suffix is added.
  const WString ext = dot == WString::npos ? WString() : fileName.substr(dot + 1);
  path = MakeTempFilePath(title, ext);
  if (path.empty()) return false;
  // path is already set when the copy fails. The file is on the temporary list by then, so the
  // usual clean-up still removes it.
  return entry.CopyTo(path);
}
