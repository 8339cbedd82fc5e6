// Path text in the engine's Windows form (separators, canonical form,
// folders, wildcards) and the file and folder operations built on it.
#include "base/Paths.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/RemoteFiles.h"
#include "base/platform/NativeFile.h"
#include "base/platform/NativePath.h"
#include "base/platform/SystemFolders.h"

namespace {

constexpr size_t npos = WString::npos;

// Gives a path that starts with one backslash the second one of a network path: "\srv\x" becomes
// "\\srv\x". Paths shorter than three characters and paths that already have the pair come back
// unchanged.
WString RepairNetworkPath(const WString& path) {
  if (path.size() >= 3 && path[0] == u'\\' && path[1] != u'\\') return u"\\" + path;
  return path;
}

// A forward slash is looked for only when the path holds no backslash at all. The result is npos
// when there is neither, which callers take as a bare file name.
size_t LastBackslashOrSlash(const WString& path) {
  size_t pos = path.rfind(u'\\');
  if (pos == npos) pos = path.rfind(u'/');
  return pos;
}

// stat follows symbolic links, so a link to a folder counts as a folder. An empty path and every
// stat failure, whatever its cause, give false.
bool NativeIsDirectory(const std::string& native) {
  struct stat st;
  return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

WString Widen(const std::string& utf8) {
  return Utf8StdStringToWString(utf8);
}

// Reads errno at the moment of the call, so the text describes whichever system call set it last.
WString ErrnoText() {
  return Widen(NativeErrorText(errno));
}

}  // namespace

// ---------------------------------------------------------------------------
// Path text
// ---------------------------------------------------------------------------

void NormalizePathSeparators(WString& path) {
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  // From the second character on, so a leading pair survives: the first
  // two characters are always kept.
  WString out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    // The index test also guarantees that out is not empty when back() is read. "a//b" becomes
    // "a\b", while three leading backslashes shrink to two, because only the third one has index
    // 2.
    if (i >= 2 && path[i] == u'\\' && out.back() == u'\\') continue;
    out += path[i];
  }
  path.swap(out);
}

WString CanonicalizePath(const WString& input) {
  WString s = input;
  NormalizePathSeparators(s);
  // The rule: scan from the start, remembering the last two backslashes and
  // whether the previous character was a "."; a second "." with a previous
  // backslash known removes everything from that backslash through the dot,
  // and the scan starts again from the second character with the marks
  // cleared. A removal always cuts a suffix of what has been scanned, and
  // the rescan finds nothing new before the cut, so the scan simply goes on
  // from the cut: linear however many "..\" a path from a game file holds.
  // Once a removal happened, the first character is outside every scan.
  WString out;
  out.reserve(s.size());
  std::vector<size_t> slashes;  // backslashes of out inside the scan
  size_t first = 0;             // the scan's first index: 0, then 1 after a removal
  for (char16_t c : s) {
    if (c == u'.') {
      // The previous dot must lie inside the scan, so after a removal a dot at index 0 no longer
      // counts. The size test also keeps back() away from an empty text.
      const bool dot = out.size() > first && out.back() == u'.';
      if (dot && slashes.size() >= 2) {
        // For "a\b\..\c" the marks are 1 and 3 when the second dot arrives: out is cut from
        // "a\b\." to "a", and the rest appends "\c", giving "a\c". With fewer than two marks the
        // dots are kept, so "..\a" and "a\..\b" pass through unchanged.
        out.resize(slashes[slashes.size() - 2]);
        slashes.resize(slashes.size() - 2);
        // Only the first removal moves the scan's start, so the marks are rebuilt once, without a
        // backslash at index 0. Later removals find marks that already respect the new start and
        // just drop the last two.
        if (first == 0) {
          first = 1;
          slashes.clear();
          for (size_t i = 1; i < out.size(); ++i) {
            if (out[i] == u'\\') slashes.push_back(i);
          }
        }
        continue;
      }
    } else if (c == u'\\' && out.size() >= first) {
      // A cut can leave out empty, and the next backslash then lands at index 0, outside the scan,
      // and gets no mark. "\a\..\b" takes this way and ends as "\b".
      slashes.push_back(out.size());
    }
    out.push_back(c);
  }
  return out;
}

WString MakeCanonicalPath(WString path) {
  return CanonicalizePath(path);
}

void AssignNormalizedPath(WString& out, const WString& in) {
  out = in;
  NormalizePathSeparators(out);
}

void AssignNormalizedUtf8Path(WString& out, const std::string& utf8) {
  out = Widen(utf8);
  NormalizePathSeparators(out);
}

// Only format 1 changes anything, turning backslashes into slashes; any other value returns the
// path as it came.
WString ConvertSeparators(const WString& path, int format) {
  WString out = path;
  if (format == 1) {
    for (char16_t& c : out) {
      if (c == u'\\') c = u'/';
    }
  }
  return out;
}

bool IsAbsolutePath(const WString& path) {
  if (path.empty()) return false;
  // A colon in second place counts as a drive whatever surrounds it, so "c:x" is absolute too.
  if (path.size() >= 2 && path[1] == u':') return true;
  return path[0] == u'\\' || path[0] == u'/';  // "\\server" and the POSIX root
}

// The answer depends on the disk: a path that names an existing folder is returned whole, exactly
// as given, and only otherwise is the text cut after its last backslash. With no such folder
// "a\b.txt" gives "a\" and "b.txt" gives an empty text. Forward slashes are not looked for, so
// callers normalize first when the path may hold them.
WString GetDirectory(const WString& path) {
  if (DirectoryExists(path)) return path;
  size_t pos = path.rfind(u'\\');
  if (pos == npos) return WString();
  return path.substr(0, pos + 1);
}

// A path that ends in a separator has an empty file name.
WString GetFileName(const WString& path) {
  size_t pos = LastBackslashOrSlash(path);
  return pos == npos ? path : path.substr(pos + 1);
}

// Only the last dot of the name ends the title: "a\b.tar.gz" gives "b.tar", and ".cfg" gives an
// empty title.
WString GetFileTitle(const WString& path) {
  WString name = GetFileName(path);
  size_t dot = name.rfind(u'.');
  return dot == npos ? name : name.substr(0, dot);
}

WString GetFileExtension(const WString& path) {
  size_t dot = path.rfind(u'.');
  return dot == npos ? WString() : path.substr(dot + 1);
}

// The extension is passed without its dot: "a.txt" with "png" becomes "a.png", and so does "a",
// which gets the dot added.
void SetExtension(WString& path, const WString& extension) {
  size_t dot = path.rfind(u'.');
  if (dot == npos) {
    path += u'.';
    path += extension;
  } else {
    path.replace(dot + 1, npos, extension);
  }
}

void ReplaceFileName(WString& path, const WString& name) {
  path = GetDirectory(path) + name;
  NormalizePathSeparators(path);
}

void ReplaceFileTitle(WString& path, const WString& title) {
  size_t sep = LastBackslashOrSlash(path);
  size_t begin = sep == npos ? 0 : sep + 1;
  size_t dot = path.rfind(u'.');
  size_t end = (dot == npos || dot < begin) ? path.size() : dot;
  // A dot in a folder name (before the file name) is no extension.
  if (dot != npos && dot < begin) end = path.size();
  // For "dir\a.txt" and the title "b", begin is 4 and end is 5, so only the "a" is replaced and
  // the extension stays. For "v1.2\a" the dot belongs to the folder, and the whole name is
  // replaced.
  path.replace(begin, end - begin, title);
}

void InsertFolderBeforeFileName(WString& path, const WString& folder) {
  size_t sep = LastBackslashOrSlash(path);
  size_t at = sep == npos ? 0 : sep + 1;
  // "a\b.txt" with the folder "tmp" becomes "a\tmp\b.txt"; a bare "b.txt" becomes "tmp\b.txt".
  path.insert(at, folder + u"\\");
}

void MoveToFolder(WString& path, const WString& folder) {
  // The separator is added without looking at the folder's end; the normalization below merges it
  // with one already there, so "a\" and "a" give the same result.
  path = folder + u"/" + GetFileName(path);
  NormalizePathSeparators(path);
}

void MakeRelativePath(WString& path, const WString& base) {
  WString dir = GetDirectory(base);
  // The prefix is compared as plain text, so letter case and separators must agree. A path shorter
  // than the folder just fails the comparison and stays whole.
  if (path.compare(0, dir.size(), dir) == 0) path.erase(0, dir.size());
  // GetDirectory returns an existing folder without adding a backslash, in which case the
  // separator is still at the front after the cut.
  if (!path.empty() && path[0] == u'\\') path.erase(0, 1);
}

void MakeRelativeToCurrentDirectory(WString& path) {
  WString current = GetCurrentDirectoryString();
  // The comparison in MakeRelativePath is textual, so the current folder must have the same
  // backslash form as the path it is matched with.
  NormalizePathSeparators(current);
  MakeRelativePath(path, current);
}

// Normalizes the caller's path in place as a side effect. The last piece, the file name, is
// dropped.
std::vector<WString> GetPathFolders(WString& path) {
  NormalizePathSeparators(path);
  std::vector<WString> pieces;
  SplitUtf8String(WStringToUtf8(path).c_str(), '\\', pieces);
  if (!pieces.empty()) pieces.pop_back();
  return pieces;
}

// Takes the path by value because GetPathFolders rewrites its argument; the caller's text stays as
// it was.
int GetPathDepth(WString path) {
  return (int)GetPathFolders(path).size();
}

bool WildcardMatch(const WString& name, const WString& pattern) {
  size_t i = 0, j = 0;
  while (i < name.size()) {
    if (j >= pattern.size()) return false;
    if (pattern[j] == u'*') {
      // The star ends at the first character equal to the one after it in the pattern, and that
      // character is consumed with it. For "map.png" and "*.png" the star takes "map", the dot
      // moves j to 2, and "png" is compared letter by letter. Otherwise the star stays and
      // swallows one more character.
      if (j + 1 < pattern.size() && name[i] == pattern[j + 1]) j += 2;
      ++i;
    } else {
      if (pattern[j] != name[i]) return false;
      ++i;
      ++j;
    }
  }
  // A star met at the end of the name may stand for nothing, so "ab" matches "ab*". An empty name
  // matches an empty pattern.
  return j == pattern.size() || pattern[j] == u'*';
}

std::string SystemPathOf(const WString& path) {
  return ToNativePath(path);
}

// Chooses the form of a path for messages: the system's own form for an absolute path, the text as
// given for a relative one or while files are being served.
WString ShownPath(const WString& path) {
  if (IsFileServing() || !IsAbsolutePath(path)) return path;
  return Utf8StdStringToWString(SystemPathOf(path));
}

// ---------------------------------------------------------------------------
// Existence and creation
// ---------------------------------------------------------------------------

bool DirectoryExists(const WString& path) {
  // An empty path is no folder here, whereas TDirectory::Open and GetFiles take it as the current
  // folder.
  if (path.empty()) return false;
  return NativeIsDirectory(ToNativePath(RepairNetworkPath(path)));
}

bool ParentDirectoryExists(const WString& path) {
  return DirectoryExists(GetDirectory(path));
}

WString ExistingDirectoryOrEmpty(const WString& path) {
  return DirectoryExists(path) ? path : WString();
}

// Creates each missing folder from the top down and succeeds when all exist at the end. The mode
// is narrowed by the process' umask, as with any mkdir. After a failure the folders already made
// stay. An empty path leaves no pieces and returns true.
bool MakeDirectories(const WString& path, int mode) {
  std::string utf8 = WStringToUtf8(CanonicalizePath(path));
  std::vector<std::string> pieces;
  size_t start = 0;
  // The comparison includes the end itself, so a text that ends in a backslash yields one last
  // empty piece, which is removed after the loop.
  while (start <= utf8.size()) {
    size_t sep = utf8.find('\\', start);
    if (sep == std::string::npos) sep = utf8.size();
    pieces.push_back(utf8.substr(start, sep - start));
    start = sep + 1;
  }
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();  // trailing backslash
  // Starts at 1 because an empty piece 0 marks an absolute path: "\home\x" splits into "", "home"
  // and "x".
  for (size_t i = 1; i < pieces.size();) {
    if (pieces[i].empty()) {
      // The second backslash of a network path also disappears here as an empty piece;
      // RepairNetworkPath puts it back before the disk is asked.
      pieces.erase(pieces.begin() + (long)i);
    } else if (pieces[i] == "..") {
      // Needed although the path is canonical, since CanonicalizePath keeps a ".." with fewer than
      // two backslashes before it: "a\..\b" arrives as "a", ".." and "b", and only "b" is left to
      // create.
      pieces.erase(pieces.begin() + (long)i - 1, pieces.begin() + (long)i + 1);
      // The piece that took their place is not examined again.
    } else {
      ++i;
    }
  }
  std::string partial;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) partial += '\\';
    partial += pieces[i];
    if (i == 0 && partial.empty()) continue;  // the root of an absolute path
    WString wide = Widen(partial);
    if (DirectoryExists(wide)) continue;
    // EEXIST is success only when a folder appeared meanwhile (another
    // thread or process made it); a file of that name blocks the path.
    if (::mkdir(ToNativePath(RepairNetworkPath(wide)).c_str(), (mode_t)mode) != 0 &&
        (errno != EEXIST || !DirectoryExists(wide))) {
      LOG_ERR(u"Error creating directory %s", ShownPath(wide));
      return false;
    }
  }
  return true;
}

bool MakeParentDirectories(const WString& path) {
  // A bare file name that is no folder has an empty directory, so there is nothing to create and
  // the result is true.
  return MakeDirectories(GetDirectory(path), 0777);
}

// ---------------------------------------------------------------------------
// Folders of the system
// ---------------------------------------------------------------------------

WString GetCurrentDirectoryString() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means that the buffer was too small. It doubles from 4096, the last attempt being
    // made with 2097152 bytes; any other error, such as a current folder that was deleted, ends
    // with an empty text at once.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return WString();
    buffer.resize(buffer.size() * 2);
  }
  // Cuts the buffer at the terminator that getcwd wrote; otherwise the zero padding would become
  // part of the path.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return FromNativePath(buffer);
}

bool SetCurrentDirectoryToFolderOf(const WString& path, bool normalizeFirst) {
  WString p = path;
  if (normalizeFirst) NormalizePathSeparators(p);
  // A path that is itself an existing folder becomes the current one; a file's path leads to the
  // folder holding it.
  WString folder = GetDirectory(RepairNetworkPath(p));
  if (folder.empty()) return false;
  // The current folder belongs to the whole process, so this changes what relative paths mean in
  // every thread.
  return ::chdir(ToNativePath(folder).c_str()) == 0;
}

WString GetSpecialFolder(int csidl) {
  std::string native;
  switch (csidl) {
    case kCsidlAppData: native = NativeConfigFolder(); break;
    case kCsidlLocalAppData: native = NativeDataFolder(); break;
    case kCsidlPersonal: native = NativeDocumentsFolder(); break;
    // An unknown number leaves the native path empty.
    default: break;
  }
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return FromNativePath(native);
}

WString GetAppDataDir() {
  return GetSpecialFolder(kCsidlAppData);
}

WString GetLocalAppDataDir() {
  return GetSpecialFolder(kCsidlLocalAppData);
}

WString GetProgramFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return WString();
  std::string native(base);
  // SDL allocates the returned string and leaves it to the caller, so it is copied first and then
  // released with SDL's own function.
  SDL_free(base);
  // The trailing separator lets callers append a file name directly.
  if (native.empty() || native.back() != '/') native += '/';
  return FromNativePath(native);
}

WString GetTempDir() {
  // The first variable that names an existing folder wins; unset, empty or stale ones are passed
  // over. Every result ends in "/", down to the current folder as the last resort.
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value && *value && NativeIsDirectory(value)) return Widen(std::string(value) + "/");
  }
  if (NativeIsDirectory("/tmp")) return u"/tmp/";
  return u"./";
}

bool BrowseForFolder(const WString& title, const WString& /*appValue*/, WString& chosen) {
  std::string folder;
  // chosen is written only on success, so the caller's earlier value survives a false result.
  if (!NativeChooseFolder(WStringToUtf8(title), folder)) return false;
  chosen = FromNativePath(folder);
  return true;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool RemoveFile(const WString& path) {
  // unlink removes a symbolic link itself, not the file it points to.
  if (::unlink(ToNativePath(path).c_str()) == 0) return true;
  LOG_ERR(u"couldn't unlink %s", ShownPath(path));
  return false;
}

bool RenameFile(const WString& from, const WString& to) {
  // An existing file at the new name is replaced in one step. rename cannot move a file to another
  // file system; that ends as a logged failure.
  if (::rename(ToNativePath(from).c_str(), ToNativePath(to).c_str()) == 0) return true;
  LOG_ERR(u"couldn't rename %s to %s", ShownPath(from), ShownPath(to));
  return false;
}

bool CopyFileContents(const WString& from, const WString& to) {
  int in = NativeOpen(ToNativePath(from), O_RDONLY);
  if (in < 0) return false;
  struct stat st;
  // A folder can be opened for reading and would fail only at the first read, when the target has
  // already been truncated.
  if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    NativeClose(in);
    return false;
  }
  // Copying a file onto itself (perhaps under another letter case) would
  // truncate it before the first byte is read.
  struct stat target;
  // Device and inode together identify a file, and stat follows links, so hard and symbolic links
  // to the source are recognised too. A failing stat usually means that the target does not exist
  // yet, and the copy goes on.
  if (::stat(ToNativePath(to).c_str(), &target) == 0 && target.st_dev == st.st_dev && target.st_ino == st.st_ino) {
    LOG_ERR(u"couldn't copy %s onto itself", ShownPath(from));
    NativeClose(in);
    return false;
  }
  // From here on the target's old contents are gone, and a later failure leaves a partly written
  // file behind.
  int out = NativeOpen(ToNativePath(to), O_WRONLY | O_CREAT | O_TRUNC);
  if (out < 0) {
    NativeClose(in);
    return false;
  }
  bool ok = true;
  char buffer[8192];
  for (;;) {
    int64_t n = NativeRead(in, buffer, sizeof buffer);
    if (n < 0) {
      LOG_ERR(u"couldn't read %s: %s", ShownPath(from), ErrnoText());
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!NativeWrite(out, buffer, (size_t)n)) {
      LOG_ERR(u"couldn't write %s: %s", ShownPath(to), ErrnoText());
      ok = false;
      break;
    }
  }
  NativeClose(in);
  // Some write errors surface only when the file is closed, so the close counts towards the
  // result. It is called before ok is tested, so the file is closed in either case and a copy that
  // already failed logs no second message.
  if (!NativeClose(out) && ok) {
    LOG_ERR(u"couldn't write %s: %s", ShownPath(to), ErrnoText());
    ok = false;
  }
  return ok;
}

bool StatPath(const WString& path, TStatRecord& record) {
  // Reset first, so a failure leaves the default values rather than those of an earlier call;
  // GetFileTimes hands them out in that case.
  record = TStatRecord();
  struct stat st;
  if (::stat(ToNativePath(path).c_str(), &st) != 0) return false;
  record.device = (uint32_t)st.st_dev;
  record.inode = (uint64_t)st.st_ino;
  record.mode = (uint32_t)st.st_mode;
  record.linkCount = (uint32_t)st.st_nlink;
  record.user = (uint32_t)st.st_uid;
  record.group = (uint32_t)st.st_gid;
  record.specialDevice = (uint32_t)st.st_rdev;
  record.size = (int64_t)st.st_size;
  record.accessTime = (int64_t)st.st_atime;
  record.modificationTime = (int64_t)st.st_mtime;
  record.changeTime = (int64_t)st.st_ctime;
  return true;
}

bool GetFileTimes(const WString& path, int64_t* access, int64_t* modification, int64_t* change) {
  WString normalized = path;
  NormalizePathSeparators(normalized);
  TStatRecord record;
  bool ok = StatPath(normalized, record);
  // Each pointer may be null when the caller does not want that time.
  if (access) *access = record.accessTime;
  if (modification) *modification = record.modificationTime;
  if (change) *change = record.changeTime;
  return ok;
}

// ---------------------------------------------------------------------------
// Enumeration
// ---------------------------------------------------------------------------

TDirectory::~TDirectory() {
  Close();
}

void TDirectory::Close() {
  if (m_dir) ::closedir(static_cast<DIR*>(m_dir));
  // Clearing the handle makes Close repeatable, which Open and the destructor rely on.
  m_dir = nullptr;
}

bool TDirectory::Open(const WString& path) {
  Close();
  m_path = path;
  m_nativePath = ToNativePath(path);
  // An empty native path opens the current folder. When opening fails the handle is null, and
  // GetFirst and GetNext then return false.
  m_dir = ::opendir(m_nativePath.empty() ? "." : m_nativePath.c_str());
  return m_dir != nullptr;
}

bool TDirectory::GetFirst(WString& name, const WString& pattern, int filter) {
  if (!m_dir) return false;
  ::rewinddir(static_cast<DIR*>(m_dir));
  // The pattern and filter stay in force for the GetNext calls that follow. As the folder is also
  // rewound, one opened folder can be listed again with another filter, as CollectFiles does.
  m_pattern = pattern;
  m_filter = filter;
  return GetNext(name);
}

bool TDirectory::GetNext(WString& name) {
  if (!m_dir) return false;
  while (dirent* entry = ::readdir(static_cast<DIR*>(m_dir))) {
    std::string entryName(entry->d_name);
    if (entryName == "." || entryName == "..") continue;
    // Any other filter value lets every kind of entry through without asking for its type.
    if (m_filter == kFiles || m_filter == kDirectories) {
      // Symbolic links count as what they point to.
      bool isDir = entry->d_type == DT_DIR;
      bool isFile = entry->d_type == DT_REG;
      // Some file systems report no type in the entry, so stat decides for these as it does for
      // links.
      if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        struct stat st;
        // The entry's name is relative to the listed folder, not to the current one, so the folder
        // has to be put in front for stat.
        std::string full = m_nativePath.empty() ? entryName : m_nativePath + "/" + entryName;
        // A link that points nowhere fails here and is skipped.
        if (::stat(full.c_str(), &st) != 0) continue;
        isDir = S_ISDIR(st.st_mode);
        isFile = S_ISREG(st.st_mode);
      }
      if (m_filter == kFiles && !isFile) continue;
      if (m_filter == kDirectories && !isDir) continue;
    }
    WString wide = Widen(entryName);
    if (!m_pattern.empty() && !WildcardMatch(wide, m_pattern)) continue;
    name = wide;
    return true;
  }
  return false;
}

// Appends to names without clearing it, in the order the system delivers the entries. A folder
// that cannot be opened adds nothing.
void GetDirectories(const WString& folder, std::vector<WString>& names) {
  TDirectory dir;
  if (!dir.Open(folder)) return;
  WString name;
  for (bool more = dir.GetFirst(name, u"*", TDirectory::kDirectories); more; more = dir.GetNext(name)) {
    names.push_back(name);
  }
}

namespace {

using TVisited = std::set<std::pair<uint64_t, uint64_t>>;

// Limits the recursion of CollectFiles: the starting folder has depth 0, depth 256 is still
// listed, and anything deeper is left out.
constexpr int kMaxFolderDepth = 256;

void CollectFiles(const WString& folder, std::vector<WString>& paths, const WString& root, TVisited& visited,
                  int depth) {
  struct stat st;
  std::string native = ToNativePath(folder);
  if (::stat(native.empty() ? "." : native.c_str(), &st) != 0) return;
  // A folder reached a second time (a link back up the tree, or two links
  // to one place) is not listed again: that is what ends link loops.
  if (!visited.insert({(uint64_t)st.st_dev, (uint64_t)st.st_ino}).second) return;
  if (depth > kMaxFolderDepth) return;

  TDirectory dir;
  WString name;
  std::vector<WString> subFolders;
  if (dir.Open(folder)) {
    for (bool more = dir.GetFirst(name, u"*", TDirectory::kDirectories); more; more = dir.GetNext(name)) {
      subFolders.push_back(name);
    }
  }
  // The current folder (an empty folder) goes on as ".": "\\sub" would
  // be a folder below the root, and the walk would leave the folder.
  const WString base = folder.empty() ? WString(u".") : folder;
  WString subRoot = root;
  if (subRoot.empty()) {
    // With no root given, the starting folder becomes the prefix to strip at all deeper levels.
    // For the folder "data\" the file "data\maps\a.txt" is therefore reported as "maps\a.txt".
    subRoot = base + u"\\";
    NormalizePathSeparators(subRoot);
  }
  for (const WString& sub : subFolders) {
    WString subPath = base + u"\\" + sub;
    NormalizePathSeparators(subPath);
    CollectFiles(subPath, paths, subRoot, visited, depth + 1);
  }
  if (!dir.IsOpened()) return;
  // Rewinds the folder that stayed open during the recursion, so a folder's own files come after
  // everything found below it.
  for (bool more = dir.GetFirst(name, u"*", TDirectory::kFiles); more; more = dir.GetNext(name)) {
    if (folder.empty()) {
      paths.push_back(name);
      continue;
    }
    WString path = folder + u"\\" + name;
    NormalizePathSeparators(path);
    const WString& strip = root.empty() ? folder : root;
    // A root that does not occur in the path leaves the path whole.
    size_t at = strip.empty() ? npos : path.find(strip);
    if (at != npos) path.erase(at, strip.size());
    paths.push_back(path);
  }
}

}  // namespace

void GetFiles(const WString& folder, std::vector<WString>& paths, const WString& root) {
  // The set lives for one call, so a folder is listed at most once per call but again in the next
  // one.
  TVisited visited;
  CollectFiles(folder, paths, root, visited, 0);
}
