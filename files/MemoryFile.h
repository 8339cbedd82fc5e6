// Whole-file loading and streaming of named game files, from the mounted
// containers or from disk; the decision between the two, and the stripping
// of entry keys from names on disk, are made here and nowhere else. Also
// the temporary files that savegames and extracted entries use.
#pragma once

#include <cstdint>

#include "base/WString.h"

// A file held whole in memory. Files of 2 GiB and more are out of range.
class TMemoryFile {
 public:
  TMemoryFile() = default;
  ~TMemoryFile() { Free(); }
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  void Free();
  // Keeps a large enough storage, else takes a new one; size := length.
  // False (and empty) when the storage cannot be had.
  bool Allocate(int32_t length);
  uint8_t* GetBuffer();
  int32_t GetSize() const { return m_size; }

 private:
  uint8_t* m_data = nullptr;
  int32_t m_size = 0;
};

bool LoadMemoryFile(TMemoryFile& file, const WString& name);
bool FileExistsInGame(const WString& name);
bool GetEntryFlags(const WString& name, uint32_t& flags);
bool GetContainerPath(const WString& name, WString& path);
bool ExtractEntryToTempFile(const WString& name, const WString& fileName, WString& path);

// The name on disk of a name that may end in an entry key; false when the
// name ends in '#' without a well-formed key.
bool StripEntryKey(const WString& name, WString& diskPath);

// A path in the process's private temporary folder (made with mkdtemp, mode
// 0700) named name + "." + suffix; the file is created there exclusively, so
// the path names a fresh, empty file of ours. Empty on failure.
WString MakeTempFilePath(const WString& name, const WString& suffix);
// Deletes one temporary file that MakeTempFilePath made (any other path is
// left alone); the other temporary files stay.
void DeleteTemporaryFile(const WString& path);
void DeleteTemporaryFiles();
