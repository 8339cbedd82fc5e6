// File, Directory and DynLib natives (see the header).

#include "nemra/runtime/library/FileNatives.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "base/File.h"
#include "base/Paths.h"
#include "base/platform/NativePath.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/library/DateNatives.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/ScriptArrays.h"

namespace {

using TFileObject = TNativeObject<wxFile>;

// Gives scripts files, directories and native libraries. An open file or a loaded library is a
// script object around a wxFile or this holder, whose destructor frees the library; it cannot be
// copied, so one holder frees a handle once. The member natives check the object's type first and
// do nothing, or return 0, false or null, when it does not fit. The whole-file natives open and
// close a file within one call. DynLibLoad tries the names LibraryCandidates lists, some of them
// in the folder set through SetDynLibGameFolder.
struct TDynLib {
  TLibraryHandle module = nullptr;
  TDynLib() = default;
  TDynLib(const TDynLib&) = delete;
  TDynLib& operator=(const TDynLib&) = delete;
  ~TDynLib() {
    if (module) FreeDynamicLibrary(module);
    module = nullptr;
  }
};
using TDynLibObject = TNativeObject<TDynLib>;

// A function-local static is built on first use, so the folder can be set or read at any point of
// start-up. It stays empty until SetDynLibGameFolder is called.
WString& GameFolder() {
  static WString folder;
  return folder;
}

wxFile* FileOf(void* self) { return TFileObject::Is(self) ? &TFileObject::Member(self) : nullptr; }

// The object is returned whether or not the file opened; a script finds out with FileIsOpened.
// When a mode is given, kind is not used.
void* OpenWith(const void* file, const char16_t* mode, wxFile::OpenKind kind) {
  void* object = TFileObject::New();
  const WString path = WidePath(file);
  if (mode) {
    TFileObject::Member(object).OpenWithMode(path, mode);
  } else {
    TFileObject::Member(object).Open(path, kind);
  }
  return object;
}

bool WriteAll(wxFile& handle, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Write takes a 32-bit count, so larger texts go out in pieces of at most 1 GiB: 2.5 GiB needs
    // at least three writes. A short write is continued from where it stopped.
    const size_t chunk = std::min<size_t>(bytes.size() - done, 1u << 30);
    const int32_t written = handle.Write(bytes.data() + done, static_cast<int32_t>(chunk));
    // A result of 0 must end the loop as well, or it would repeat without progress.
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

enum class TFileTime { Creation, Access, Write };

void* TimeOf(void* result, const void* file, TFileTime which) {
  WString path = WidePath(file);
  NormalizePathSeparators(path);
  int64_t access = 0;
  int64_t modification = 0;
  int64_t change = 0;
  // A failed lookup gives time 0, so the script receives the start of 1970 in local time rather
  // than an error.
  if (!GetFileTimes(path, &access, &modification, &change)) access = modification = change = 0;
  int64_t seconds = which == TFileTime::Access ? access : which == TFileTime::Write ? modification : change;
  // GetFileTimes gives no birth time, so its change time is the fallback and statx is asked for
  // the real one. A change time of 0 marks a failed lookup and skips that.
  if (which == TFileTime::Creation && change != 0) {
    struct statx record {};
    const std::string native = ToNativePath(path);
    // statx can succeed on a file system that records no birth time; only the mask shows whether
    // stx_btime was filled in.
    if (statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME, &record) == 0 && (record.stx_mask & STATX_BTIME)) {
      seconds = record.stx_btime.tv_sec;
    }
  }
  const TScriptDateTime value = DateTimeOfTime(seconds);
  std::memcpy(result, &value, sizeof value);
  return result;
}

void* NamesArray(const std::vector<WString>& names) {
  std::vector<std::string> texts;
  texts.reserve(names.size());
  for (const WString& name : names) texts.push_back(WStringToUtf8(name));
  return NewStringArray(texts);
}

// Only the text is folded, and only A to Z, so end must be given in lower case: "Foo.DLL" ends
// with ".dll".
bool EndsWithNoCase(const WString& text, std::u16string_view end) {
  // Keeps the unsigned subtraction in the index below from wrapping around.
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char16_t c = text[text.size() - end.size() + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != end[i]) return false;
  }
  return true;
}

bool HasSeparator(const WString& path) { return path.find_first_of(u"/\\") != WString::npos; }

// The names a DynLib path is tried under, in order.
std::vector<WString> LibraryCandidates(const WString& path) {
  std::vector<WString> names;
  // A Windows name is translated and not tried as it stands: "mods/Foo.dll" gives "mods/Foo.so",
  // then "mods/" with what MakeLibraryFileName makes of "Foo". Other names are kept unchanged.
  if (EndsWithNoCase(path, u".dll")) {
    const WString base = path.substr(0, path.size() - 4);
    names.push_back(base + u".so");
    const size_t slash = base.find_last_of(u"/\\");
    const WString folder = slash == WString::npos ? WString() : base.substr(0, slash + 1);
    const WString file = slash == WString::npos ? base : base.substr(slash + 1);
    names.push_back(folder + MakeLibraryFileName(file));
  } else {
    names.push_back(path);
  }
  // A path that names a folder is tried only there; bare names go on to the known folders.
  if (HasSeparator(path)) return names;
  std::vector<WString> tried;
  // The program's folder comes before the game's, with each name tried in one folder before the
  // next. With both set, "foo.dll" ends up with six candidates: two per folder, then the two bare
  // names.
  for (const WString& folder : {GetProgramFolder(), GameFolder()}) {
    // An empty folder would turn the prefix into "/" and search the file system's root.
    if (folder.empty()) continue;
    WString prefix = folder;
    if (prefix.back() != u'/' && prefix.back() != u'\\') prefix += u'/';
    for (const WString& name : names) tried.push_back(prefix + name);
  }
  tried.insert(tried.end(), names.begin(), names.end());  // the loader's search last
  return tried;
}

}  // namespace

void SetDynLibGameFolder(const WString& folder) { GameFolder() = folder; }

extern "C" {

// [SECTION] File, static
ScriptArg<kTypeFile> FileOpenRead(ScriptArg<kTypeString> file) { return OpenWith(file, nullptr, wxFile::read); }
ScriptArg<kTypeFile> FileOpenWrite(ScriptArg<kTypeString> file) { return OpenWith(file, nullptr, wxFile::write); }
// The mode "a" decides how the file is opened; OpenWith ignores the write kind passed beside it.
ScriptArg<kTypeFile> FileOpenAppend(ScriptArg<kTypeString> file) { return OpenWith(file, u"a", wxFile::write); }

void* FileReadAllText(ScriptResult<kTypeString> result, ScriptArg<kTypeString> file) {
  const std::string path(StringText(file));
  return ConstructString(result, ReadFileToString(path.c_str()));
}

// If the file cannot be opened nothing happens, and a failed write is not reported to the script
// either.
void FileWriteAllText(ScriptArg<kTypeString> file, ScriptArg<kTypeString> text) {
  wxFile handle;
  if (handle.Open(WidePath(file), wxFile::write)) {
    WriteAll(handle, StringText(text));
    handle.Close();
  }
}

void FileAppendAllText(ScriptArg<kTypeString> file, ScriptArg<kTypeString> text) {
  const WString path = WidePath(file);
  wxFile handle;
  // Append mode is used for a file that is already there; a missing one is created through write.
  const bool opened = FileExists(path) ? handle.OpenWithMode(path, u"a") : handle.Open(path, wxFile::write);
  if (!opened) return;
  // Without a successful move to the end nothing is written, but the file is still closed.
  if (handle.Seek(0, wxFile::fromEnd)) WriteAll(handle, StringText(text));
  handle.Close();
}

bool FileExistsNative(ScriptArg<kTypeString> file) { return FileExists(WidePath(file)) ? 1 : 0; }
bool FileDelete(ScriptArg<kTypeString> file) { return RemoveFile(WidePath(file)) ? 1 : 0; }
bool FileRename(ScriptArg<kTypeString> file, ScriptArg<kTypeString> newName) {
  return RenameFile(WidePath(file), WidePath(newName)) ? 1 : 0;
}

void* FileGetCreationTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file) {
  return TimeOf(result, file, TFileTime::Creation);
}
void* FileGetLastAccessTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file) {
  return TimeOf(result, file, TFileTime::Access);
}
void* FileGetLastWriteTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file) {
  return TimeOf(result, file, TFileTime::Write);
}

// [SECTION] File, members
void FileClose(ScriptArg<kTypeFile> self) {
  if (wxFile* handle = FileOf(self)) handle->Close();
}

int32_t FileWrite(ScriptArg<kTypeFile> self, ScriptArg<kTypeString> data) {
  wxFile* handle = FileOf(self);
  if (!handle || !handle->IsOpened()) return 0;
  const std::string_view bytes = StringText(data);
  // Write's count is 32-bit, so a larger text is refused as a whole instead of being cut.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return 0;
  const int32_t written = handle->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  // A failed write counts as 0 bytes. A partial one is not continued as in WriteAll, so the script
  // has to compare the count with its length.
  return written > 0 ? written : 0;
}

int32_t FileRead(ScriptArg<kTypeFile> self, ScriptArg<kTypeString> data, int32_t len) {
  wxFile* handle = FileOf(self);
  if (!handle || !data || len <= 0 || len > kFileReadLimit) return 0;
  // Reading goes over a copy of the string's present bytes, which grows to len but never shrinks.
  // With data "abcdef", len 3 and only "XY" left in the file, the string becomes "XYcdef" and the
  // result is 2, so a script must go by the count.
  std::string buffer(StringText(data));
  if (buffer.size() < static_cast<size_t>(len)) buffer.resize(static_cast<size_t>(len), '\0');
  // A closed file reads nothing, yet the string is still padded to len below.
  const int32_t read = handle->IsOpened() ? handle->Read(buffer.data(), len) : 0;
  ScriptStringSet(data, buffer);
  return read > 0 ? read : 0;
}

bool FileSeek(ScriptArg<kTypeFile> self, int32_t pos) { return FileSeekFrom(self, pos, wxFile::fromStart); }

bool FileSeekFrom(ScriptArg<kTypeFile> self, int32_t pos, int32_t from) {
  wxFile* handle = FileOf(self);
  // The origin comes from the script as a plain number, so it is checked to be 0 to 2 before the
  // cast to the enum.
  if (!handle || !handle->IsOpened() || from < 0 || from > 2) return 0;
  return handle->Seek(pos, static_cast<wxFile::SeekOrigin>(from)) ? 1 : 0;
}

int64_t FileLength(void* self) {
  wxFile* handle = FileOf(self);
  // 0 stands for an empty file as well as a closed or unfitting one; FileIsOpened tells them
  // apart.
  return handle && handle->IsOpened() ? handle->Length() : 0;
}

int64_t FilePosition(void* self) {
  wxFile* handle = FileOf(self);
  return handle && handle->IsOpened() ? handle->Tell() : 0;
}

bool FileIsOpened(void* self) {
  wxFile* handle = FileOf(self);
  return handle && handle->IsOpened() ? 1 : 0;
}

// [SECTION] Directory
bool DirectoryCreate(ScriptArg<kTypeString> dir) { return MakeDirectories(WidePath(dir)) ? 1 : 0; }

ScriptArg<kTypeStringArray> DirectoryGetFiles(ScriptArg<kTypeString> dir) {
  // Named relative to the folder, its own files too: the listing strips
  // the root it is given, in the separators it writes.
  WString folder = WidePath(dir);
  NormalizePathSeparators(folder);
  WString root = folder;
  // The closing separator belongs to the part stripped: for the folder data the root is data\, so
  // data\x.txt is listed as x.txt, without a leading separator.
  if (!root.empty() && root.back() != u'\\') root += u'\\';
  std::vector<WString> names;
  GetFiles(folder, names, folder.empty() ? WString() : root);
  return NamesArray(names);
}

ScriptArg<kTypeStringArray> DirectoryGetDirectories(ScriptArg<kTypeString> dir) {
  std::vector<WString> names;
  GetDirectories(WidePath(dir), names);
  return NamesArray(names);
}

bool DirectoryExistsNative(ScriptArg<kTypeString> dir) { return DirectoryExists(WidePath(dir)) ? 1 : 0; }
bool DirectoryDelete(ScriptArg<kTypeString> dir) { return RemoveFile(WidePath(dir)) ? 1 : 0; }
bool DirectoryRename(ScriptArg<kTypeString> file, ScriptArg<kTypeString> newName) {
  return RenameFile(WidePath(file), WidePath(newName)) ? 1 : 0;
}

// [SECTION] DynLib
ScriptArg<kTypeDynLib> DynLibLoad(ScriptArg<kTypeString> path) {
  const WString wide = WidePath(path);
  if (wide.empty()) return nullptr;
  TLibraryHandle module = nullptr;
  // The first candidate that loads wins, so the order from LibraryCandidates decides between
  // libraries of the same name.
  for (const WString& candidate : LibraryCandidates(wide)) {
    if (LoadDynamicLibrary(module, candidate, 2)) break;
  }
  if (!module) return nullptr;
  // The object is made only once a library is loaded, so a failed load leaves nothing to release.
  // From the next line on it owns the handle.
  void* object = TDynLibObject::New();
  TDynLibObject::Member(object).module = module;
  return object;
}

// The address is good only while the library stays loaded, and the DynLib object's destruction
// frees it. The script must keep that object for as long as it uses the symbol.
void* DynLibGetSymbol(void* self, const void* name) {
  if (!TDynLibObject::Is(self)) return nullptr;
  const TLibraryHandle module = TDynLibObject::Member(self).module;
  if (!module) return nullptr;
  return reinterpret_cast<void*>(GetLibrarySymbol(module, WidePath(name)));
}

}  // extern "C"
