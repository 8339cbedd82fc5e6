// Composed containers ("COR3" and the hashed "COR5"): many entries in one
// file behind a scrambled entry table. This is the reader side and the
// process-wide set of mounted containers; the writing side (Reset, Add...,
// Write) is in TComposedFileBuilder.cpp.
//
// File layout, big-endian: magic, count N (0xFFFFFFFF: no table of its own),
// the table block scrambled with the password: "HDR", [N hashes (COR5)],
// N records of four words, "END"; then the entry data. COR3 records are
// {offset from the end of the table, size, uncompressed size, flags}; COR5
// records are {container number, file offset, size, flags}.
//
// A container may follow a prefix file (a program the game is bundled
// with): the prefix's bytes come first, then the container exactly as it
// stands alone, its offsets counting from its own first byte, and the file
// ends with a seven-byte trailer: the prefix's length (32 bits, big-endian)
// and "COM". A hashed build's header is the container's first byte, right
// after the prefix; the trailer follows its table and every entry. Readers
// find such a container by the trailer when the file does not begin with a
// magic (a header-less part, by the trailer and the end of its last entry).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/HashMap.h"
#include "base/Mutex.h"
#include "base/WString.h"

class TFile;
class TMemoryBuffer;
class TMemoryFile;
class EventHandler;

enum TContainerKind : int32_t {
  kContainerMain = 0,
  kContainerScene = 1,
  kContainerCharacter = 2,
  kContainerMovie = 3,
  kContainerSavegame = 4,
  kContainerInterface = 5,
  kContainerGame = 6,
  kContainerExtra = 7,
  kContainerExtraMovie = 8,
};

constexpr uint32_t kMaxContainerEntries = 999999;
constexpr int32_t kPrefixTrailerSize = 7;
constexpr char kPrefixTrailerMark[] = "COM";

// The numbers of containers that are not one numbered part (>= 0). They are
// part of the entry keys ("-01"), so their values are fixed.
constexpr int32_t kUnnumberedContainer = -1;      // Open reads the header at once
constexpr int32_t kUnnumberedLazyContainer = -2;  // Open keeps the path; read on first use

// The one-at-a-time hash of a name over its UTF-16 units (64-bit state, low 32 bits).
uint32_t ComposedNameHash(const WString& name);

// Source path (with '/') to the key handed out for it, held by the caller
// across AddFile calls so that a file added twice is stored once; bucketed by
// the name hash. The savegame writer uses 16 buckets.
struct TPathKeyBucket {
  static uint32_t Bucket(const WString& path, uint32_t bucketCount) { return ComposedNameHash(path) % bucketCount; }
};
using TPathKeyMap = TBucketHashMap<WString, WString, TPathKeyBucket>;
constexpr uint32_t kNoOwnTable = 0xFFFFFFFF;

struct TComposedEntry {
  WString name;                          // builder: source path with '/'
  TMemoryBuffer* sourceBuffer = nullptr; // builder: data held in memory (not owned)
  int64_t offset = 0;                    // absolute file offset
  int64_t size = 0;                      // stored size
  uint32_t uncompressedSize = 0;
  uint32_t flags = 0;
};

// The result of parsing a name: entry index (-1 for none), container number, kind.
struct TEntryLocation {
  int32_t entryIndex = -1;
  int32_t containerNumber = -1;
  int32_t kind = -1;
};

// A record of the process-wide hashed table.
struct THashedRecord {
  int32_t containerNumber = 0;  // 0 the main container, n the n-th extra one
  int64_t offset = 0;
  int64_t size = 0;
  uint32_t flags = 0;
};

class TComposedFile {
 public:
  TComposedFile();
  ~TComposedFile();
  TComposedFile(const TComposedFile&) = delete;
  TComposedFile& operator=(const TComposedFile&) = delete;

  // kUnnumberedContainer reads the header at once; a part's number (>= 0),
  // appended in three digits to the extension, and kUnnumberedLazyContainer,
  // which keeps the path, are read on first use.
  bool Open(const WString& path, const WString& password, int32_t number);
  bool ReadHeader();
  bool LoadEntry(TMemoryFile& file, const WString& name, int32_t entryIndex);
  bool OpenEntry(TFile& file, const WString& name, int32_t entryIndex);
  const TComposedEntry* GetEntry(int32_t index);
  int32_t GetEntryCount();
  // Flags of an own entry or, for a container without a table, of the
  // hashed record; false when the index lies in neither.
  bool GetEntryFlags(int32_t index, uint32_t& flags);

  WString GetExtension() const;
  WString MakeEntryKey(const WString& text, int32_t entryIndex) const;
  char16_t GetKeyLetter() const;

  const WString& GetPath() const { return m_path; }
  const WString& GetPassword() const { return m_password; }
  int32_t GetNumber() const { return m_number; }
  int32_t GetKind() const { return m_kind; }
  bool IsHashed() const { return m_hashed; }
  // The length of the prefix the container follows (0 for none).
  int64_t GetPrefixLength() const { return m_base; }
  bool HasFailed() const { return m_failed; }
  void SetKind(int32_t kind) { m_kind = kind; }
  void SetNumber(int32_t number) { m_number = number; }

  // --- building (TComposedFileBuilder.cpp) ---
  void Reset(int32_t number, int32_t kind, bool hashedBuild);
  // kind: kContainerExtra or kContainerExtraMovie.
  void ResetExtra(int32_t number, const WString& path, bool hashedBuild, TContainerKind kind);
  void ClearEntries() { m_entries.clear(); m_hashes.clear(); }
  // A file Write copies in front of the container (see the top of this
  // header). One that is missing, 4 GiB or longer, or begins with a
  // container's magic is left out with a warning.
  void SetPrefixPath(const WString& path) { m_prefixPath = path; }
  bool AddBuffer(TMemoryBuffer* buffer, const WString& path, WString& key, uint32_t flags);
  // pathToKey remembers the keys handed out, so a file added twice is stored once.
  bool AddFile(const WString& path, WString& key, TPathKeyMap* pathToKey, uint32_t flags);
  bool AddContainerFile(const WString& path, std::vector<WString>& containerPaths) const;
  // containers: every container whose entries the table describes (the
  // builder itself included or not); null describes the builder alone.
  bool Write(bool writeTable, const WString& outputPath, const WString& password, TFile* report,
             EventHandler* progressTarget, const std::vector<TComposedFile*>* containers);
  bool WriteToOwnPath(bool writeTable, const WString& password, TFile* report, EventHandler* progressTarget,
                      const std::vector<TComposedFile*>* containers);
  std::vector<TComposedEntry>& GetEntries() { return m_entries; }
  bool IsHashedBuild() const { return m_hashedBuild; }

 private:
  bool ReadHeaderLocked();
  bool EnsureHeader();
  bool FailOpen();
  // Own entry or hashed record; false when outside both.
  bool LocateEntry(int32_t entryIndex, int64_t& offset, int64_t& size, uint32_t& flags, uint32_t& uncompressed);

  std::vector<uint32_t> m_hashes;
  std::vector<TComposedEntry> m_entries;
  WString m_path;
  WString m_prefixPath;
  int32_t m_number = kUnnumberedContainer;
  int32_t m_kind = kContainerMain;
  bool m_hashedBuild = false;
  WString m_password;
  std::atomic<bool> m_needsReading{false};
  std::atomic<bool> m_failed{false};
  TMutex m_mutex;  // guards the one reading of the header and the table
  bool m_hashed = false;
  int64_t m_base = 0;  // the container's first byte in its file (after a prefix)
};

// The hash of a resource name: key suffix removed, '\' turned into '/'.
uint32_t ResourceNameHash(const WString& name);

WString ReplaceExtension(const WString& path, const WString& text);
bool ParseEntryKey(const WString& name, TEntryLocation& location);
TComposedFile* FindContainer(const TEntryLocation& location);

bool MountMainContainer(const WString& gameFilePath, const WString& password);
struct TPartContainerCounts {
  int32_t gameCount = 0;
  WString gamePath;
  int32_t sceneCount = 0;
  WString scenePath;
  int32_t characterCount = 0;
  WString characterPath;
  int32_t interfaceCount = 0;
  WString interfacePath;
  int32_t movieCount = 0;
  WString moviePath;
};
void MountPartContainers(const WString& password, const TPartContainerCounts& parts);
void MountExtraContainers(const WString& password, const std::vector<WString>& paths);
bool OpenSavegameContainer(const WString& path, const WString& password);
bool AreContainersMounted();
bool IsComposedFile(const WString& path);
// The magic ("COR3", "COR5") of the container the file holds: at its start,
// or after the prefix its trailer names. False when it holds none.
bool ReadContainerMagic(const WString& path, uint8_t magic[4]);
TComposedFile* GetMainContainer();
TComposedFile* GetSavegameContainer();
void FreePartContainers();
// Back to the state before any mount (tests, and a new game).
void UnmountAllContainers();
const std::vector<uint32_t>& GetHashedTableHashes();
const std::vector<THashedRecord>& GetHashedTableRecords();

// Where a protected movie lies: a numbered movie part file ("cv" and three
// digits), the whole file or, in a hashed game, the window of its entry;
// the head's password (the movie password, or the container's for an entry
// the builder scrambled with flag 0x04).
struct TProtectedMovie {
  WString path;
  int64_t offset = 0;
  int64_t size = -1;  // -1: the whole file
  WString password;
};
// The movie part file of a name: a key of kind "m" names part file NNN of
// the movie base path ("cv%03d"), in a hashed game too (its table names no
// movie part file); in a hashed game a name the table holds, when its
// container is a movie part file; and a name that is itself such a file.
// False for anything else.
bool FindProtectedMovie(const WString& name, TProtectedMovie& movie);
// Opens that movie for reading; its scrambled head (the first 300 bytes of
// the movie) is undone while reading, the file stays as it is.
bool OpenMovieFile(const WString& name, TFile& file, WString* path = nullptr);
// The movie part files of a game mounted by its extra containers (a hashed
// game): their base path; none given, they lie beside the game file.
void SetMovieBasePath(const WString& path);

// Called with (container, reason) when a container's file cannot be opened,
// and without arguments when a container that had failed reads again.
using TMissingContainerHandler = std::function<void(TComposedFile*, const WString&)>;
using TAvailableAgainHandler = std::function<void()>;
void SetMissingContainerHandler(TMissingContainerHandler handler);
void SetAvailableAgainHandler(TAvailableAgainHandler handler);
