// TFile streams a whole disk file or one entry of a composed container
// through one interface: an entry is the window [base offset, base offset +
// length) of the container file and every position the caller sees is
// relative to that window, so reads never reach a neighbouring entry. It
// carries the entry's flags, uncompressed size and password so readers know
// what to undo. TCedFile adds what the project readers and writers need.
#pragma once

#include <cstdint>

#include "base/File.h"
#include "base/WString.h"

class TMemoryBuffer;

// Entry flags (the same word as in the container tables).
enum TEntryFlags : uint32_t {
  kEntryCompressed = 0x01,
  kEntryScrambled = 0x02,
  kEntryHeadScrambled = 0x04,   // only the first kScrambledHeadSize bytes
  kEntryPngHeaderScrambled = 0x08,
  kEntryChunked = 0x10,
  kEntrySizeFromDisk = 0x20,    // builder only, never stored
  kEntryWithTimings = 0x40,     // followed by a zero byte and the ".tsv" companion
};

constexpr int64_t kFilePieceSize = 0x800000;  // 8 MiB pieces for copies and chunks
constexpr int64_t kScrambledHeadSize = 300;
constexpr uint32_t kChunkEndMark = 0xFFEEFFEE;

class TFile {
 public:
  enum Mode : uint32_t { kClosed = 0, kReading = 1, kWriting = 2 };

  TFile() = default;
  virtual ~TFile();
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;

  bool Open(const WString& path);
  bool OpenEntry(const WString& path, const WString& password, int64_t offset, int64_t size);
  bool Create(const WString& path);
  // Closes; for a file open for writing the result tells whether the data
  // reached the disk (every write and the flush succeeded).
  bool Close();
  bool IsOpened() const { return m_handle.IsOpened() && m_mode != kClosed; }
  // A named game file, from a container entry or from disk (MemoryFile.cpp).
  bool OpenFromContainers(const WString& name);

  // Reading, clipped to the window.
  int64_t Read(void* buffer, int64_t count);
  int64_t ReadAll(TMemoryBuffer& buffer, int64_t count = 0);
  bool ReadByte(uint8_t& value);
  bool ReadUInt16BE(uint16_t& value);
  bool ReadUInt32BE(uint32_t& value);
  // fromEnd counts back from the end of the window.
  bool Seek(uint32_t offset, wxFile::SeekOrigin origin);
  // To an absolute position in the window, clamped to [0, length] (64-bit,
  // for movies and other large streams).
  bool SeekTo(int64_t position);
  int64_t GetPosition() const { return m_mode != kClosed ? m_position : 0; }
  int64_t GetLength() const { return m_length; }
  bool Eof();

  // Reads the whole window and undoes what the flags say: scrambling,
  // compression or chunks, and the PNG header words. Sizes from the file are
  // capped by what the stored bytes can hold. False on damaged data.
  bool ReadDecoded(TMemoryBuffer& out);

  // Writing.
  bool Write(const TMemoryBuffer& buffer, bool keepPosition = false);
  bool WriteBytes(const void* bytes, int64_t count);
  // Compresses (bit 0) and then scrambles (bit 1) the buffer in place before
  // writing it; storedSize receives the compressed length.
  bool WriteBuffer(TMemoryBuffer& buffer, const WString& password, uint32_t flags, int64_t* storedSize);
  // Appends a file from disk, stored as the entry flags say.
  bool AppendFile(const WString& sourcePath, const WString& password, uint32_t flags, int64_t* storedSize);
  bool CopyTo(const WString& path);

  // Movie files keep their first bytes scrambled on disk; reads through this
  // file undo it on the fly, so the file itself is never rewritten.
  void SetHeadScramble(const WString& password, int64_t count = kScrambledHeadSize);

  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetFlags() const { return m_flags; }
  void SetUncompressedSize(int64_t size) { m_uncompressedSize = size; }
  int64_t GetUncompressedSize() const { return m_uncompressedSize; }
  void SetName(const WString& name);
  const WString& GetName() const { return m_name; }
  const WString& GetPath() const { return m_path; }
  const WString& GetPassword() const { return m_password; }
  // Writers scramble with it when they close.
  void SetPassword(const WString& password) { m_password = password; }
  int64_t GetBaseOffset() const { return m_baseOffset; }
  wxFile& GetHandle() { return m_handle; }
  uint32_t GetMode() const { return m_mode; }

  bool IsCompressed() const { return (m_flags & kEntryCompressed) != 0; }
  bool IsScrambled() const { return (m_flags & kEntryScrambled) != 0; }
  bool IsPngHeaderScrambled() const { return (m_flags & kEntryPngHeaderScrambled) != 0; }
  bool IsChunked() const { return (m_flags & kEntryChunked) != 0; }

 private:
  void UndoHeadScramble(uint8_t* bytes, int64_t windowPosition, int64_t count) const;

  wxFile m_handle;
  WString m_name;
  WString m_path;
  uint32_t m_mode = kClosed;
  uint32_t m_flags = 0;
  int64_t m_baseOffset = 0;
  int64_t m_position = 0;
  int64_t m_length = -1;
  int64_t m_uncompressedSize = 0;
  WString m_password;
  bool m_writeFailed = false;
  int64_t m_headScrambleCount = 0;
  uint8_t m_headKey[16] = {};
};

class TCedFile : public TFile {
 public:
  ~TCedFile() override = default;
  // Marks the file binary when it starts with "CBIN"; rewinds to the window start.
  void DetectBinary();
  bool IsBinary() const { return m_binary; }
  void SetVersions(int32_t readVersion, int32_t writeVersion) {
    m_readVersion = readVersion;
    m_writeVersion = writeVersion;
  }
  int32_t GetReadVersion() const { return m_readVersion; }
  int32_t GetWriteVersion() const { return m_writeVersion; }
  bool IsVersionInRange(int32_t from, int32_t to) const;
  void SetSavegame(bool value) { m_savegame = value; }
  bool IsSavegame() const { return m_savegame; }

 private:
  bool m_binary = false;
  int32_t m_readVersion = -1;
  int32_t m_writeVersion = -1;
  bool m_savegame = false;
};

bool ReadFileByte(TFile* file, uint8_t& value);

// The file name without folder and extension ("a/b/c.png" gives "c").
WString FileStem(const WString& path);

// The modification time as the file layer reports it; 0 when unreadable.
int64_t GetFileModificationTime(const WString& path);
