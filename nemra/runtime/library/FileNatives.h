// The natives of "File" (whole-file operations and open-file objects),
// "Directory" and "DynLib". Paths are script strings (UTF-8) handed to the
// file layer (base/File.h, base/Paths.h) as plain file-system paths; they
// are not game resource paths. Failures give false, 0, null or an empty
// result; the file layer logs what it could not do.
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "base/WString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

// Where a bare DynLib name is looked for after the program's folder (the
// game's folder; empty: nowhere).
void SetDynLibGameFolder(const WString& folder);

// The most one Read call moves (1 GiB).
inline constexpr int64_t kFileReadLimit = int64_t{1} << 30;

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// [SECTION] File, static
ScriptArg<kTypeFile> FileOpenRead(ScriptArg<kTypeString> file);
ScriptArg<kTypeFile> FileOpenWrite(ScriptArg<kTypeString> file);
ScriptArg<kTypeFile> FileOpenAppend(ScriptArg<kTypeString> file);
void* FileReadAllText(ScriptResult<kTypeString> result, ScriptArg<kTypeString> file);
void FileWriteAllText(ScriptArg<kTypeString> file, ScriptArg<kTypeString> text);
void FileAppendAllText(ScriptArg<kTypeString> file, ScriptArg<kTypeString> text);
bool FileExistsNative(ScriptArg<kTypeString> file);
bool FileDelete(ScriptArg<kTypeString> file);
bool FileRename(ScriptArg<kTypeString> file, ScriptArg<kTypeString> newName);
// Into the caller's 48-byte DateTime; the DateTime of time 0 when the file
// cannot be examined. The creation time is the birth time where the file
// system keeps one, else the change time.
void* FileGetCreationTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file);
void* FileGetLastAccessTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file);
void* FileGetLastWriteTime(ScriptResult<kTypeDateTime> result, ScriptArg<kTypeString> file);

// [SECTION] File, members of an open-file object
void FileClose(ScriptArg<kTypeFile> self);
int32_t FileWrite(ScriptArg<kTypeFile> self, ScriptArg<kTypeString> data);
// Makes data at least len bytes long and reads up to len bytes into it;
// len <= 0 or above kFileReadLimit reads nothing.
int32_t FileRead(ScriptArg<kTypeFile> self, ScriptArg<kTypeString> data, int32_t len);
bool FileSeek(ScriptArg<kTypeFile> self, int32_t pos);
bool FileSeekFrom(ScriptArg<kTypeFile> self, int32_t pos, int32_t from);
int64_t FileLength(void* self);
int64_t FilePosition(void* self);
bool FileIsOpened(void* self);

// [SECTION] Directory
bool DirectoryCreate(ScriptArg<kTypeString> dir);
ScriptArg<kTypeStringArray> DirectoryGetFiles(ScriptArg<kTypeString> dir);
ScriptArg<kTypeStringArray> DirectoryGetDirectories(ScriptArg<kTypeString> dir);
bool DirectoryExistsNative(ScriptArg<kTypeString> dir);
bool DirectoryDelete(ScriptArg<kTypeString> dir);
bool DirectoryRename(ScriptArg<kTypeString> file, ScriptArg<kTypeString> newName);

// [SECTION] DynLib
// The loaded library, null when it cannot be loaded. A bare name tries the
// program's folder, the game's folder, then the loader's search; a ".dll"
// name tries its base with ".so", then "lib" + base + ".so".
ScriptArg<kTypeDynLib> DynLibLoad(ScriptArg<kTypeString> path);
void* DynLibGetSymbol(void* self, const void* name);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
