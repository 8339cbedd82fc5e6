// The natives of "File" (whole-file operations and open-file objects),
// "Directory" and "DynLib". Paths are script strings (UTF-8) handed to the
// file layer (base/File.h, base/Paths.h) as plain file-system paths; they
// are not game resource paths. Failures give false, 0, null or an empty
// result; the file layer logs what it could not do.
#pragma once

#include <cstdint>

#include "base/WString.h"

// Where a bare DynLib name is looked for after the program's folder (the
// game's folder; empty: nowhere).
void SetDynLibGameFolder(const WString& folder);

// The most one Read call moves (1 GiB).
inline constexpr int64_t kFileReadLimit = int64_t{1} << 30;

extern "C" {
// [SECTION] File, static
void* FileOpenRead(const void* file);
void* FileOpenWrite(const void* file);
void* FileOpenAppend(const void* file);
void* FileReadAllText(void* result, const void* file);
void FileWriteAllText(const void* file, const void* text);
void FileAppendAllText(const void* file, const void* text);
uint8_t FileExistsNative(const void* file);
uint8_t FileDelete(const void* file);
uint8_t FileRename(const void* file, const void* newName);
// Into the caller's 48-byte DateTime; the DateTime of time 0 when the file
// cannot be examined. The creation time is the birth time where the file
// system keeps one, else the change time.
void* FileGetCreationTime(void* result, const void* file);
void* FileGetLastAccessTime(void* result, const void* file);
void* FileGetLastWriteTime(void* result, const void* file);

// [SECTION] File, members of an open-file object
void FileClose(void* self);
int32_t FileWrite(void* self, const void* data);
// Makes data at least len bytes long and reads up to len bytes into it;
// len <= 0 or above kFileReadLimit reads nothing.
int32_t FileRead(void* self, void* data, int32_t len);
uint8_t FileSeek(void* self, int32_t pos);
uint8_t FileSeekFrom(void* self, int32_t pos, int32_t from);
int64_t FileLength(void* self);
int64_t FilePosition(void* self);
uint8_t FileIsOpened(void* self);

// [SECTION] Directory
uint8_t DirectoryCreate(const void* dir);
void* DirectoryGetFiles(const void* dir);
void* DirectoryGetDirectories(const void* dir);
uint8_t DirectoryExistsNative(const void* dir);
uint8_t DirectoryDelete(const void* dir);
uint8_t DirectoryRename(const void* file, const void* newName);

// [SECTION] DynLib
// The loaded library, null when it cannot be loaded. A bare name tries the
// program's folder, the game's folder, then the loader's search; a ".dll"
// name tries its base with ".so", then "lib" + base + ".so".
void* DynLibLoad(const void* path);
void* DynLibGetSymbol(void* self, const void* name);
}
