// The one place where engine paths (wide, Windows form, "\" separators)
// become the 8-bit POSIX paths that the system calls take, and back.
//
// Game files are often authored on Windows, where names differ from the
// files on disk only in letter case. ToNativePath therefore resolves every
// component that is not found as written against the entries of its folder,
// ignoring case; the resolved names are cached (and checked again before a
// cached answer is used, so renamed files never give a stale path).
#pragma once

#include <string>

#include "base/WString.h"

// Separators only: "\" becomes "/", the text becomes UTF-8; no file system access.
std::string ToNativePathText(const WString& path);
std::string ToNativePathText(const std::string& utf8Path);

// Separators, then the case-insensitive resolution of every component that
// exists under another case. Components that exist in no case stay as
// written, so a path for a new file keeps its new name.
std::string ToNativePath(const WString& path);
std::string ToNativePath(const std::string& utf8Path);

// A POSIX path in engine form: "/" becomes "\".
WString FromNativePath(const std::string& nativePath);

// Case folding used to compare names (ASCII, Latin-1, Latin Extended-A,
// Greek and Cyrillic letters); exposed for the tests.
std::string FoldNameCase(const std::string& utf8Name);

// Drops every cached resolution (tests, or after a folder was rebuilt).
void ClearNativePathCache();
