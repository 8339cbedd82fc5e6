// Reading composed containers: the scrambled entry table, entries by index
// or key, and the process-wide set of mounted containers.
#include "files/TComposedFile.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Seams.h"
#include "files/MemoryFile.h"
#include "files/Passwords.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"

// ---------------------------------------------------------------------------
// Process-wide container set
// ---------------------------------------------------------------------------
namespace {

// Reads packed containers and keeps the one process-wide set of them that name lookups search.
// Mounting fills the set: the main container first, because its table and the mounted flag decide
// what the part and extra mounts do. A name then goes through ParseEntryKey to a location, through
// FindContainer to a container, and through LoadEntry or OpenEntry to bytes, with the header read
// on first need. The hashes and records vectors run in parallel and stay sorted by hash, since
// lookups search them by halving. Each container guards its own table with its mutex, while the
// set itself has no lock.
struct TContainerSet {
  TComposedFile main;
  std::vector<std::unique_ptr<TComposedFile>> scenes;
  std::vector<std::unique_ptr<TComposedFile>> characters;
  std::vector<std::unique_ptr<TComposedFile>> interfaces;
  TComposedFile game;
  TComposedFile savegame;
  std::vector<std::unique_ptr<TComposedFile>> extras;
  bool mounted = false;
  bool gameContainerOpen = false;
  WString movieBasePath;
  std::vector<uint32_t> hashes;
  std::vector<THashedRecord> records;
  TMissingContainerHandler missingHandler;
  TAvailableAgainHandler availableHandler;
};

// A function-local static is built on first call, so static initializers elsewhere that reach the
// set early still find it constructed.
TContainerSet& Set() {
  static TContainerSet set;
  return set;
}

// Built before the program's entry (and safely on an earlier first use).
[[maybe_unused]] TContainerSet& g_containersAtStartup = Set();

// The four magic bytes as exactly four printable characters for messages.
WString MagicText(const uint8_t* magic) {
  WString text;
  // Bytes outside 0x20 to 0x7E become '?', so the bytes 43 4F 00 33 show as "CO?3" and a log line
  // stays readable.
  for (int i = 0; i < 4; ++i) text += (magic[i] >= 0x20 && magic[i] < 0x7F) ? char16_t(magic[i]) : u'?';
  return text;
}

bool IsContainerMagic(const uint8_t* magic) {
  return std::memcmp(magic, "COR3", 4) == 0 || std::memcmp(magic, "COR5", 4) == 0;
}

// The prefix length a trailer at the file's end names; -1 when the file
// ends in no trailer, or in one naming more than the file holds before it.
int64_t TrailerPrefixLength(TFile& file, int64_t fileLength) {
  // Tested first because a shorter file would make the seek offset below negative.
  if (fileLength < kPrefixTrailerSize) return -1;
  uint8_t trailer[kPrefixTrailerSize];
  if (!file.SeekTo(fileLength - kPrefixTrailerSize) || file.Read(trailer, kPrefixTrailerSize) != kPrefixTrailerSize ||
      std::memcmp(trailer + 4, kPrefixTrailerMark, 3) != 0) {
    return -1;
  }
  // The trailer starts with the prefix length as four big-endian bytes, and the three-byte mark
  // follows it. The length may at most reach the trailer's own first byte.
  const int64_t prefix = LoadBE32(trailer);
  return prefix <= fileLength - kPrefixTrailerSize ? prefix : -1;
}

// The four bytes at the offset; false when the file ends before them.
bool ReadFourAt(TFile& file, int64_t at, uint8_t out[4]) { return file.SeekTo(at) && file.Read(out, 4) == 4; }

// Where a container with a header starts after a prefix: the trailer's
// length, when a magic and a whole header stand there; 0 otherwise.
int64_t PrefixedContainerStart(TFile& file, int64_t fileLength) {
  const int64_t prefix = TrailerPrefixLength(file, fileLength);
  uint8_t magic[4];
  // The 8 is the magic plus the entry count, which must end before the trailer begins. A prefix of
  // 0 is turned down too, as both callers have already looked at the start of the file.
  if (prefix <= 0 || prefix + 8 > fileLength - kPrefixTrailerSize || !ReadFourAt(file, prefix, magic)) return 0;
  return IsContainerMagic(magic) ? prefix : 0;
}

// Offsets and sizes are signed 32-bit in the table; a window must lie in the file.
bool WindowFits(int64_t offset, int64_t size, int64_t fileLength) {
  // Subtracting from the file length instead of adding offset and size rules out overflow. In a
  // file of 100 bytes, offset 90 with size 20 fails because 20 > 10, while offset 100 with size 0
  // passes.
  return offset >= 0 && size >= 0 && offset <= fileLength && size <= fileLength - offset;
}

}  // namespace

uint32_t ComposedNameHash(const WString& name) { return NameHash32(name); }

// Cuts a location key off the end before hashing, so a keyed name and its plain name give the same
// hash. "door.png#s#002#00017#" loses its last 13 characters and hashes as "door.png".
uint32_t ResourceNameHash(const WString& name) {
  WString n = name;
  if (n.size() >= 13 && n.back() == u'#') {
    if (n[n.size() - 13] == u'#') n.resize(n.size() - 13);
    // The 12-character tail is the short older form "#AAA#BBBBBB#". This test runs on what the
    // previous line left, hence the fresh length check.
    if (n.size() >= 12 && n[n.size() - 12] == u'#') n.resize(n.size() - 12);
  }
  // Both slash styles must hash alike, so separators are unified before the hash is taken.
  std::replace(n.begin(), n.end(), u'\\', u'/');
  return ComposedNameHash(n);
}

// ---------------------------------------------------------------------------
// TComposedFile: reading
// ---------------------------------------------------------------------------
TComposedFile::TComposedFile() = default;

TComposedFile::~TComposedFile() = default;

// Only kUnnumberedContainer reads the header at once and reports its result. With any other number
// the header waits for first use, so true says nothing yet about the file. Opening again drops the
// old table and any pointer GetEntry gave out. The lock's scope ends before ReadHeader, which
// takes the same mutex.
bool TComposedFile::Open(const WString& path, const WString& password, int32_t number) {
  {
    TMutexLocker lock(m_mutex);
    m_path = path;
    m_password = password;
    m_number = number;
    if (number >= 0) {
      const size_t dot = m_path.rfind(u'.');
      // The digits go straight onto the extension: "game.cs" with number 2 becomes "game.cs002". A
      // path without a dot stays as it is.
      if (dot != WString::npos) m_path += FormatWString(u"%03ld", static_cast<long>(number));
    }
    m_entries.clear();
    m_hashes.clear();
    m_hashed = false;
    m_failed = false;
    // A container that was never given a file has nothing to read (and is
    // not reported missing).
    m_needsReading = !m_path.empty();
  }
  if (number == kUnnumberedContainer) return !m_path.empty() && ReadHeader();
  return true;
}

bool TComposedFile::ReadHeader() {
  TMutexLocker lock(m_mutex);
  // m_failed stands for a file that could not be opened. It keeps the container eligible for
  // another try on each later access, which is how a file that turns up later gets noticed.
  if (!m_needsReading && !m_failed) return true;
  return ReadHeaderLocked();
}

// Skips the lock once the header is settled. The entry accessors call this before they take
// m_mutex themselves.
bool TComposedFile::EnsureHeader() {
  if (!m_needsReading && !m_failed) return true;
  return ReadHeader();
}

// Runs with m_mutex held, inside ReadHeaderLocked, and so does the handler it calls. Because
// m_failed stays set, the handler is called again for each retry that fails.
bool TComposedFile::FailOpen() {
  m_failed = true;
  TContainerSet& set = Set();
  if (set.missingHandler) set.missingHandler(this, u"not found");
  LOG_ERR(u"Failed to initialize the composed file '%s'. Could not open.", ShownPath(m_path));
  m_needsReading = false;
  return false;
}

bool TComposedFile::ReadHeaderLocked() {
  TContainerSet& set = Set();
  // A damaged or foreign header: one error line, and the container is not
  // read again until it is opened anew.
  const auto fail = [this](const char16_t* format, const auto&... args) {
    LOG_ERR(format, ShownPath(m_path), args...);
    m_needsReading = false;
    return false;
  };
  m_entries.clear();
  m_hashes.clear();
  // Only a table that was read in full makes the container hashed: a damaged
  // COR5 table must not leave it serving the game's hashed records from its
  // own file.
  m_hashed = false;
  // m_base is the container's first byte within the file: 0 normally, or the prefix length. It is
  // reset here because the file may have changed since an earlier try.
  m_base = 0;
  TFile file;
  if (!file.Open(m_path)) return FailOpen();
  const int64_t fileLength = file.GetLength();
  uint8_t head[8];
  if (file.Read(head, 8) != 8) return fail(u"The file %s is not a composed file.");
  if (!IsContainerMagic(head)) {
    // A container after a prefix: its header where the trailer says.
    const int64_t start = PrefixedContainerStart(file, fileLength);
    // The eight bytes are read again at the new start, so the magic tests and the count below work
    // on the real header.
    if (start > 0 && file.SeekTo(start) && file.Read(head, 8) == 8) m_base = start;
  }
  const bool v3 = std::memcmp(head, "COR3", 4) == 0;
  const bool v5 = std::memcmp(head, "COR5", 4) == 0;
  if (!v3 && !v5) {
    if (!set.hashes.empty()) {
      // A plain data file whose entries the game's hashed table describes
      // (perhaps after a prefix: then the trailer comes right after the
      // end of its last entry).
      const int64_t prefix = TrailerPrefixLength(file, fileLength);
      if (prefix > 0) {
        // Extra containers carry their 1-based number in the records. Other kinds reaching this
        // point are matched against number 0.
        const int32_t number = (m_kind == kContainerExtra || m_kind == kContainerExtraMovie) ? m_number : 0;
        int64_t end = 0;
        for (const THashedRecord& r : set.records) {
          if (r.containerNumber == number) end = std::max(end, r.offset + r.size);
        }
        // The prefix is believed only when the sizes add up. With prefix 300 and a last entry
        // ending at 5000, the file must be 5300 bytes plus the trailer; otherwise m_base stays 0.
        if (prefix + end + kPrefixTrailerSize == fileLength) m_base = prefix;
      }
      m_hashed = true;
      m_needsReading = false;
      return true;
    }
    return fail(u"The file %s is not a composed file.");
  }
  const uint32_t count = LoadBE32(head + 4);
  if (count > kMaxContainerEntries) {
    // This count is a marker, not a size: the container brings no table of its own. A COR5 file is
    // then served from the game's hashed table.
    if (count == kNoOwnTable) {
      m_hashed = v5;
      m_needsReading = false;
      return true;
    }
    return FailOpen();
  }
  const uint64_t recordSize = v3 ? 16 : 20;
  // The 6 covers the "HDR" and "END" marks. A COR3 record takes 16 bytes, and COR5 adds a 4-byte
  // hash for each, so two COR5 entries need 3 + 8 + 32 + 3 = 46 bytes.
  const uint64_t blockSize = recordSize * count + 6;
  TMemoryBuffer block;
  // The count is at most 999999, so the block is at most about 20 MB; it is
  // also never larger than the file claims to hold.
  const bool fits = blockSize <= static_cast<uint64_t>(fileLength - m_base - 8);
  if (!fits || file.ReadAll(block, static_cast<int64_t>(blockSize)) != static_cast<int64_t>(blockSize) ||
      !block.ApplyPasswordScramble(m_password)) {
    return fail(u"Failed to initialize the composed file '%s'. Invalid header. Should be COR3, but was %s",
                MagicText(head));
  }
  const uint8_t* p = block.GetData();
  // The mark can be compared only after the scramble was applied, so a wrong password shows up
  // here as an invalid header.
  if (std::memcmp(p, "HDR", 3) != 0) return fail(u"Failed to initialize the composed file '%s'. Invalid header.");
  const uint8_t* hashes = p + 3;
  // In COR5 the hashes stand together in front of the records, so entry i takes its hash from one
  // array and its record from the other.
  const uint8_t* records = p + 3 + (v5 ? 4ull * count : 0);
  // COR3 offsets count from the first byte after the table block. With two entries and no prefix
  // that is 8 + 38 = 46, so a stored offset of 100 means byte 146 of the file.
  const int64_t dataStart = m_base + 8 + static_cast<int64_t>(blockSize);
  // Everything is gathered in locals and handed over only after the closing mark matched, so a
  // damaged table leaves no partial entries behind.
  std::vector<TComposedEntry> entries;
  std::vector<uint32_t> ownHashes;
  std::vector<THashedRecord> hashedRecords;
  // The first COR5 table read while a game is mounted becomes the shared table. The savegame
  // container is kept out, and later COR5 containers keep their entries to themselves. The
  // container that fills the shared table has no entries of its own, which LocateEntry relies on.
  const bool intoGameTable = v5 && set.mounted && set.hashes.empty() && this != &set.savegame;
  entries.reserve(intoGameTable ? 0 : count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = records + 16ull * i;
    // Signed 32-bit fields: a negative offset or size is damage, not a huge value.
    const int64_t first = static_cast<int32_t>(LoadBE32(r));
    const int64_t second = static_cast<int32_t>(LoadBE32(r + 4));
    const int64_t third = static_cast<int32_t>(LoadBE32(r + 8));
    const uint32_t flags = LoadBE32(r + 12);
    if (v3) {
      TComposedEntry e;
      e.offset = first + dataStart;
      e.size = second;
      e.uncompressedSize = static_cast<uint32_t>(LoadBE32(r + 8));
      e.flags = flags;
      // A negative stored offset needs its own test, because adding dataStart can hide it: -10 +
      // 46 = 36 would pass as a window inside the header.
      if (first < 0 || !WindowFits(e.offset, e.size, fileLength)) {
        return fail(u"Failed to initialize the composed file '%s'. Entry %d lies outside the file.",
                    static_cast<int>(i));
      }
      entries.push_back(e);
    } else {
      THashedRecord rec{static_cast<int32_t>(first), second, third, flags};
      // Records for the shared table may describe other containers' files, so this file's length
      // cannot judge them. LoadEntry and OpenEntry check the window against the real file when an
      // entry is used.
      if (rec.offset < 0 || rec.size < 0 ||
          (!intoGameTable && !WindowFits(m_base + rec.offset, rec.size, fileLength))) {
        return fail(u"Failed to initialize the composed file '%s'. Entry %d lies outside the file.",
                    static_cast<int>(i));
      }
      if (intoGameTable) {
        // Each record counts from the first byte of its own container.
        hashedRecords.push_back(rec);
      } else {
        TComposedEntry e;
        e.offset = m_base + rec.offset;
        e.size = rec.size;
        e.flags = flags;
        entries.push_back(e);
      }
      ownHashes.push_back(LoadBE32(hashes + 4ull * i));
    }
  }
  const uint8_t* end = records + 16ull * count;
  if (std::memcmp(end, "END", 3) != 0) return fail(u"Failed to initialize the composed file '%s'. Invalid header.");
  if (intoGameTable) {
    // Lookups need ascending hashes; a table written out of order is put in
    // order (stable, so the first of equal hashes stays first).
    if (!std::is_sorted(ownHashes.begin(), ownHashes.end())) {
      // Positions are sorted rather than hashes, so that each record moves together with its hash.
      // Hashes 30, 10, 30 give the order 1, 0, 2.
      std::vector<size_t> order(ownHashes.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ownHashes[a] < ownHashes[b]; });
      for (size_t i : order) {
        set.hashes.push_back(ownHashes[i]);
        set.records.push_back(hashedRecords[i]);
      }
    } else {
      set.hashes = std::move(ownHashes);
      set.records = std::move(hashedRecords);
    }
  } else {
    m_entries = std::move(entries);
    m_hashes = std::move(ownHashes);
  }
  m_hashed = v5;
  file.Close();
  LOG_TRACE(u"The composed file '%s' contains %ld files.", ShownPath(m_path), static_cast<long>(count));
  // Reached with m_failed set only if an earlier open failed, so the handler reports a container
  // that came back, not each normal read. It runs with m_mutex held.
  if (m_failed) {
    m_failed = false;
    if (set.availableHandler) set.availableHandler();
  }
  m_needsReading = false;
  return true;
}

// The pointer goes into m_entries and is valid until the container is opened or its header read
// again. A container served from the shared table has no own entries and gives null for every
// index.
const TComposedEntry* TComposedFile::GetEntry(int32_t index) {
  EnsureHeader();
  TMutexLocker lock(m_mutex);
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
  return &m_entries[static_cast<size_t>(index)];
}

// Counts the container's own entries, so the result is 0 when they live in the shared table.
int32_t TComposedFile::GetEntryCount() {
  EnsureHeader();
  TMutexLocker lock(m_mutex);
  return static_cast<int32_t>(m_entries.size());
}

// Turns an index into a place in the file. Callers run EnsureHeader first, since m_hashed and
// m_base are settled by the header read. On false, offset, size and flags keep what the caller put
// there.
bool TComposedFile::LocateEntry(int32_t entryIndex, int64_t& offset, int64_t& size, uint32_t& flags,
                                uint32_t& uncompressed) {
  TMutexLocker lock(m_mutex);
  uncompressed = 0;
  // Here the index is a position in the shared table, as ParseEntryKey returns it for a name found
  // by hash. Those records count from their container's first byte, so the prefix is added; own
  // entries already include it.
  if (m_hashed && m_entries.empty()) {
    const TContainerSet& set = Set();
    if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= set.records.size()) return false;
    const THashedRecord& r = set.records[static_cast<size_t>(entryIndex)];
    offset = m_base + r.offset;
    size = r.size;
    flags = r.flags;
    return true;
  }
  if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= m_entries.size()) return false;
  const TComposedEntry& e = m_entries[static_cast<size_t>(entryIndex)];
  offset = e.offset;
  size = e.size;
  flags = e.flags;
  uncompressed = e.uncompressedSize;
  return true;
}

bool TComposedFile::GetEntryFlags(int32_t index, uint32_t& flags) {
  EnsureHeader();
  TMutexLocker lock(m_mutex);
  if (index < 0) return false;
  // Own entries go first; an index beyond them is tried as a position in the shared table. The
  // flags are left untouched when neither holds it.
  if (static_cast<size_t>(index) < m_entries.size()) {
    flags = m_entries[static_cast<size_t>(index)].flags;
    return true;
  }
  const TContainerSet& set = Set();
  if (static_cast<size_t>(index) < set.records.size()) {
    flags = set.records[static_cast<size_t>(index)].flags;
    return true;
  }
  return false;
}

// Copies an entry into memory just as it is stored, without acting on its flags. The buffer is one
// byte longer than the entry.
bool TComposedFile::LoadEntry(TMemoryFile& memory, const WString& name, int32_t entryIndex) {
  EnsureHeader();
  int64_t offset = 0, size = 0;
  uint32_t flags = 0, uncompressed = 0;
  if (!LocateEntry(entryIndex, offset, size, flags, uncompressed)) return false;
  TFile file;
  if (!file.Open(m_path)) return false;
  // The table may describe another file than the one on disk now (or a
  // hashed record may be damaged): check the window before allocating.
  if (!WindowFits(offset, size, file.GetLength()) || size >= INT32_MAX) {
    LOG_ERR(u"Entry %d of composed file '%s' lies outside the file.", static_cast<int>(entryIndex), ShownPath(m_path));
    return false;
  }
  if (!memory.Allocate(static_cast<int32_t>(size + 1))) {
    LOG_ERR(u"Memory for memory file %s with length %d could not be reserved", ShownPath(name), static_cast<int>(size));
    return false;
  }
  file.Seek(static_cast<uint32_t>(offset), wxFile::fromStart);
  uint8_t* data = memory.GetBuffer();
  int64_t got = 0;
  // A read may deliver fewer bytes than asked for, so it is repeated until the entry is complete
  // or nothing more comes.
  while (got < size) {
    const int64_t n = file.Read(data + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  file.Close();
  if (got < size) {
    LOG_ERR(u"Entry %d of composed file '%s' is shorter than its table says.", static_cast<int>(entryIndex), ShownPath(m_path));
    // The buffer is released so that the caller does not take a partly filled entry for a loaded
    // one.
    memory.Free();
    return false;
  }
  data[size] = 0;  // the extra byte lets text readers treat the entry as a C string
  return true;
}

// Opens an entry as a window in the container's file instead of copying it. The flags,
// uncompressed size and name are set only after the window passed its check.
bool TComposedFile::OpenEntry(TFile& file, const WString& name, int32_t entryIndex) {
  EnsureHeader();
  int64_t offset = 0, size = 0;
  uint32_t flags = 0, uncompressed = 0;
  if (!LocateEntry(entryIndex, offset, size, flags, uncompressed)) return false;
  LOG_TRACE(u"Loading file '%s' from composed file '%s'.", ShownPath(name), ShownPath(m_path));
  if (!file.OpenEntry(m_path, m_password, offset, size)) return false;
  const int64_t fileLength = file.GetHandle().Length();
  if (!WindowFits(offset, size, fileLength)) {
    LOG_ERR(u"Entry %d of composed file '%s' lies outside the file.", static_cast<int>(entryIndex), ShownPath(m_path));
    file.Close();
    return false;
  }
  file.SetFlags(flags);
  file.SetUncompressedSize(uncompressed);
  file.SetName(name);
  return true;
}

// ---------------------------------------------------------------------------
// Kinds, extensions and keys
// ---------------------------------------------------------------------------
namespace {

// Ties a container kind to its key letter and file extension. A null extension means the kind has
// none, and a null numbered format means its extension takes no number.
struct TKindInfo {
  char16_t letter;
  const char16_t* extension;
  const char16_t* numbered;
};

TKindInfo KindInfo(int32_t kind) {
  switch (kind) {
    case kContainerMain: return {kMainContainerKeyLetter, u"cor", nullptr};
    case kContainerScene: return {u's', u"cs", u"cs%03ld"};
    case kContainerCharacter: return {u'c', u"cc", u"cc%03ld"};
    case kContainerMovie: return {u'm', u"cv", u"cv%03ld"};
    case kContainerSavegame: return {u'g', nullptr, nullptr};
    case kContainerInterface: return {u'i', u"ci", u"ci%03ld"};
    case kContainerGame: return {u'o', u"co", nullptr};
    default: return {kMainContainerKeyLetter, nullptr, nullptr};
  }
}

// The reverse of the letters in KindInfo, so the two must change together. The extra kinds have no
// letter of their own there and share the main one, so a key made for them reads back as the main
// kind.
int32_t KindOfLetter(char16_t letter) {
  if (letter == kMainContainerKeyLetter) return kContainerMain;
  switch (letter) {
    case u's': return kContainerScene;
    case u'c': return kContainerCharacter;
    case u'm': return kContainerMovie;
    case u'g': return kContainerSavegame;
    case u'i': return kContainerInterface;
    case u'o': return kContainerGame;
    default: return -1;
  }
}

// Decimal digits (an optional leading '-') of s[from, from + count).
bool ParseDecimal(const WString& s, size_t from, size_t count, int32_t& value) {
  // The caller makes sure that from + count lies inside the string. "-01" gives -1.
  int64_t v = 0;
  bool negative = false;
  for (size_t i = 0; i < count; ++i) {
    const char16_t c = s[from + i];
    if (i == 0 && c == u'-') {
      negative = true;
      continue;
    }
    // On a foreign character the value stays untouched, so callers keep what they set beforehand.
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

}  // namespace

char16_t TComposedFile::GetKeyLetter() const { return KindInfo(m_kind).letter; }

WString TComposedFile::GetExtension() const {
  const TKindInfo info = KindInfo(m_kind);
  if (info.extension == nullptr) return WString();
  // A scene container with number 7 gives "cs007", one without a number gives "cs".
  if (m_number >= 0 && info.numbered != nullptr) return FormatWString(info.numbered, static_cast<long>(m_number));
  return info.extension;
}

WString TComposedFile::MakeEntryKey(const WString& text, int32_t entryIndex) const {
  // The engine's formatter pads a negative number with zeros before the
  // sign ("0-1"); keys carry an unnumbered container as "-01".
  const WString number = m_number < 0 ? FormatWString(u"-%02ld", static_cast<long>(-m_number))
                                      : FormatWString(u"%03ld", static_cast<long>(m_number));
  // For "door.png", scene container 2 and entry 17 this gives "door.png#s#002#00017#".
  // ParseEntryKey finds the fields by their distance from the end, so the tail must be 13
  // characters: up to three for the container and five for the entry.
  return FormatWString(u"%s#%c#%s#%05ld#", text, GetKeyLetter(), number, static_cast<long>(entryIndex));
}

// "game.cor" with "cv001" becomes "game.cv001". Without a dot the text is appended after a new
// one.
WString ReplaceExtension(const WString& path, const WString& text) {
  const size_t dot = path.rfind(u'.');
  if (dot == WString::npos) return path + u"." + text;
  return path.substr(0, dot + 1) + text;
}

// Tries the key forms in a fixed order and falls back to the hash of the name. The key must lie
// after the last dot, so "door.png#s#002#00017#" is examined as "png#s#002#00017#". The location
// stays unchanged when false is returned.
bool ParseEntryKey(const WString& name, TEntryLocation& location) {
  const TContainerSet& set = Set();
  const size_t dot = name.rfind(u'.');
  const WString ext = dot == WString::npos ? WString() : name.substr(dot + 1);
  const size_t n = ext.size();
  auto at = [&](size_t fromEnd) { return ext[n - fromEnd]; };  // 1 = the last character

  // 1. Older keys, only while no hashed table exists.
  if (set.hashes.empty() && n >= 13 && at(1) == u'#') {
    const bool shortForm = at(12) == u'#';                      // #AAA#BBBBBB#
    // A current key also has '#' thirteen characters from its end, but another one at eleven,
    // after its kind letter. Testing that position keeps it out of this older form.
    const bool longForm = !shortForm && at(13) == u'#' && at(11) != u'#';  // #AAAA#BBBBBB#
    if (shortForm || longForm) {
      const size_t aLength = shortForm ? 3 : 4;
      const size_t aStart = n - (shortForm ? 11 : 12);
      const WString b = ext.substr(n - 7, 6);
      int32_t a = 0;
      ParseDecimal(ext, aStart, aLength, a);
      // An 'm' in the second field marks a whole movie container, so there is no entry and the
      // index is -1. Otherwise "#002#000015#" means entry 15 of extra container 2.
      if (!b.empty() && b[0] == u'm') {
        location = {-1, a, kContainerExtraMovie};
      } else {
        int32_t index = 0;
        ParseDecimal(b, 0, 6, index);
        location = {index, a, kContainerExtra};
      }
      return true;
    }
  }
  // 2. Current keys: "#k#NNN#IIIII#".
  if (n >= 13 && at(1) == u'#' && at(13) == u'#') {
    const int32_t kind = KindOfLetter(at(12));
    if (kind < 0) return false;
    int32_t number = 0, index = 0;
    if (!ParseDecimal(ext, n - 10, 3, number) || !ParseDecimal(ext, n - 6, 5, index)) return false;
    // Once a hashed table exists, the numbers in a key count only for savegames. Other keyed names
    // go on to the hash, where ResourceNameHash removes the key again.
    if (set.hashes.empty() || kind == kContainerSavegame) {
      location = {index, number, kind};
      return true;
    }
  }
  // 3. By hash.
  if (set.hashes.empty()) return false;
  const uint32_t hash = ResourceNameHash(name);
  // Works because ReadHeaderLocked leaves the hashes ascending. Among equal hashes the first one
  // wins.
  const auto it = std::lower_bound(set.hashes.begin(), set.hashes.end(), hash);
  if (it == set.hashes.end() || *it != hash) return false;
  const size_t position = static_cast<size_t>(it - set.hashes.begin());
  // The index is the position in the shared table. Kind extra makes FindContainer take the
  // container number as 1-based, with the main container for numbers outside that range.
  location = {static_cast<int32_t>(position), set.records[position].containerNumber, kContainerExtra};
  return true;
}

// Maps a location to a mounted container, or null. The set owns the result, so the pointer ends
// with the next unmount or remount of that list.
TComposedFile* FindContainer(const TEntryLocation& location) {
  TContainerSet& set = Set();
  auto part = [&](std::vector<std::unique_ptr<TComposedFile>>& list) -> TComposedFile* {
    const int32_t count = static_cast<int32_t>(list.size());
    if (location.containerNumber >= 0 && location.containerNumber < count) {
      return list[static_cast<size_t>(location.containerNumber)].get();
    }
    // A single part is mounted without a number and its keys say -01, so -1 is accepted only while
    // the list holds exactly one.
    if (location.containerNumber == -1 && count == 1) return list[0].get();
    return nullptr;
  };
  switch (location.kind) {
    case kContainerMain: return &set.main;
    case kContainerScene: return part(set.scenes);
    case kContainerCharacter: return part(set.characters);
    case kContainerInterface: return part(set.interfaces);
    // Movie parts are not kept in the set; their paths come from MoviePartPath.
    case kContainerMovie: return nullptr;
    case kContainerSavegame: return &set.savegame;
    case kContainerGame: return set.gameContainerOpen ? &set.game : nullptr;
    case kContainerExtra:
    case kContainerExtraMovie: {
      const int32_t count = static_cast<int32_t>(set.extras.size());
      // With two extras, numbers 1 and 2 pick elements 0 and 1, while 0 or 3 lead to the main
      // container.
      if (location.containerNumber >= 1 && location.containerNumber <= count) {
        return set.extras[static_cast<size_t>(location.containerNumber - 1)].get();
      }
      return &set.main;
    }
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Mounting
// ---------------------------------------------------------------------------
bool ReadContainerMagic(const WString& path, uint8_t magic[4]) {
  TFile file;
  if (!file.Open(path) || !ReadFourAt(file, 0, magic)) return false;
  if (IsContainerMagic(magic)) return true;
  const int64_t start = PrefixedContainerStart(file, file.GetLength());
  return start > 0 && ReadFourAt(file, start, magic);
}

bool IsComposedFile(const WString& path) {
  uint8_t magic[4];
  return ReadContainerMagic(path, magic);
}

bool MountMainContainer(const WString& gameFilePath, const WString& password) {
  TContainerSet& set = Set();
  set.hashes.clear();
  set.records.clear();
  // The table must be empty and the flag set before Open, because Open reads the header at once
  // and fills the shared table only under those two conditions. A file that is no container leaves
  // the set unmounted.
  set.mounted = IsComposedFile(gameFilePath);
  set.main.SetKind(kContainerMain);
  return set.main.Open(gameFilePath, password, kUnnumberedContainer);
}

// Does nothing until MountMainContainer has found a container. A count of 0 leaves the matching
// list empty, even if it was filled before.
void MountPartContainers(const WString& password, const TPartContainerCounts& parts) {
  TContainerSet& set = Set();
  if (!set.mounted) return;
  if (parts.gameCount > 0) {
    set.game.SetKind(kContainerGame);
    set.game.Open(parts.gamePath, password, kUnnumberedContainer);
    // Set whatever Open returned, so FindContainer hands the container out and a file that could
    // not be opened is tried again on use.
    set.gameContainerOpen = true;
  }
  auto mountArray = [&](std::vector<std::unique_ptr<TComposedFile>>& list, int32_t count, const WString& path,
                        int32_t kind) {
    list.clear();
    for (int32_t i = 0; i < count; ++i) {
      auto c = std::make_unique<TComposedFile>();
      c->SetKind(kind);
      // A single part is opened under its plain path and read at once. With three parts, "game.cs"
      // becomes "game.cs000" to "game.cs002", each read on first use.
      c->Open(path, password, count == 1 ? kUnnumberedContainer : i);
      list.push_back(std::move(c));
    }
  };
  mountArray(set.scenes, parts.sceneCount, parts.scenePath, kContainerScene);
  mountArray(set.characters, parts.characterCount, parts.characterPath, kContainerCharacter);
  mountArray(set.interfaces, parts.interfaceCount, parts.interfacePath, kContainerInterface);
  // Only the base path is kept, as the movie files are named from it when one is asked for.
  if (parts.movieCount >= 1) set.movieBasePath = parts.moviePath;
}

void MountExtraContainers(const WString& password, const std::vector<WString>& paths) {
  TContainerSet& set = Set();
  if (!set.mounted) return;
  set.extras.clear();
  // The last path is the main container itself.
  for (size_t i = 0; i + 1 < paths.size(); ++i) {
    auto c = std::make_unique<TComposedFile>();
    c->SetKind(kContainerExtra);
    c->Open(paths[i], password, kUnnumberedLazyContainer);
    // The number is set after Open because Open would append it to the path as digits. It starts
    // at 1, as FindContainer and the records expect.
    c->SetNumber(static_cast<int32_t>(i + 1));
    set.extras.push_back(std::move(c));
  }
}

// Needs no mounted game and replaces the savegame opened before. Its table stays in the container
// itself, apart from the shared one.
bool OpenSavegameContainer(const WString& path, const WString& password) {
  TContainerSet& set = Set();
  set.savegame.SetKind(kContainerSavegame);
  return set.savegame.Open(path, password, kUnnumberedContainer);
}

bool AreContainersMounted() { return Set().mounted; }
TComposedFile* GetMainContainer() { return &Set().main; }
TComposedFile* GetSavegameContainer() { return &Set().savegame; }
// Element i of this vector belongs to record i of the next one. Both references show the live
// table, which mounting and unmounting change.
const std::vector<uint32_t>& GetHashedTableHashes() { return Set().hashes; }
const std::vector<THashedRecord>& GetHashedTableRecords() { return Set().records; }

// Destroys the part containers, so pointers to them from FindContainer end here. The main, game,
// savegame and extra containers and the shared table remain.
void FreePartContainers() {
  TContainerSet& set = Set();
  set.scenes.clear();
  set.characters.clear();
  set.interfaces.clear();
}

void UnmountAllContainers() {
  TContainerSet& set = Set();
  FreePartContainers();
  set.extras.clear();
  set.hashes.clear();
  set.records.clear();
  set.mounted = false;
  set.gameContainerOpen = false;
  set.movieBasePath.clear();
  // These three live inside the set and cannot be deleted, so opening them with an empty path
  // clears their entries and password without touching a file. Both handlers stay installed.
  set.main.Open(WString(), WString(), -2);
  set.game.Open(WString(), WString(), -2);
  set.savegame.Open(WString(), WString(), -2);
}

namespace {
// Registered during static initialization. The callback yields 1 while a handler is installed and
// 0 otherwise.
const bool g_missingHandlerSeam =
    RegisterSeam("SetMissingContainerHandler", [] { return static_cast<uint64_t>(static_cast<bool>(Set().missingHandler)); });
}  // namespace

void SetMissingContainerHandler(TMissingContainerHandler handler) { Set().missingHandler = std::move(handler); }
void SetAvailableAgainHandler(TAvailableAgainHandler handler) { Set().availableHandler = std::move(handler); }

// ---------------------------------------------------------------------------
// Container paths and movies
// ---------------------------------------------------------------------------
namespace {

// The path the numbered movie part files are named after: the game's movie
// path, else, once a game is mounted, the game file beside which they lie.
WString MovieBasePath() {
  const TContainerSet& set = Set();
  if (!set.movieBasePath.empty() || !set.mounted) return set.movieBasePath;
  return set.main.GetPath();
}

WString MoviePartPath(int32_t number) {
  // With the base "game.cor", part 3 is "game.cv003".
  return ReplaceExtension(MovieBasePath(), FormatWString(u"cv%03d", static_cast<int>(number)));
}

// "cv" and three digits after the path's last '.'.
bool IsMoviePartPath(const WString& path) {
  const size_t dot = path.rfind(u'.');
  // Five characters must follow the dot: "cv" and three digits. "intro.cv007" passes, "intro.cv7"
  // does not.
  if (dot == WString::npos || path.size() - dot - 1 != 5) return false;
  if (path[dot + 1] != u'c' || path[dot + 2] != u'v') return false;
  for (size_t i = dot + 3; i < path.size(); ++i) {
    if (path[i] < u'0' || path[i] > u'9') return false;
  }
  return true;
}

// The number of a current key of kind "m" ("#m#NNN#IIIII#"), read from
// the key itself whether or not a hashed table exists; -1 for none.
int32_t MovieKeyNumber(const WString& name) {
  const size_t dot = name.rfind(u'.');
  const WString ext = dot == WString::npos ? WString() : name.substr(dot + 1);
  const size_t n = ext.size();
  // Checks the fixed places of a 13-character tail directly, because ParseEntryKey would send such
  // a key to the hash lookup once a table exists. A number written "-01" comes out as -1, the same
  // as no key.
  if (n < 13 || ext[n - 1] != u'#' || ext[n - 13] != u'#' || ext[n - 12] != u'm' || ext[n - 11] != u'#') return -1;
  int32_t number = -1;
  int32_t index = 0;
  if (!ParseDecimal(ext, n - 10, 3, number) || !ParseDecimal(ext, n - 6, 5, index)) return -1;
  return number;
}

}  // namespace

// Finds where a movie lies and which password its head needs, trying the key, then the shared
// table, then the name itself. The movie password is the default, and the result is reset before
// the search.
bool FindProtectedMovie(const WString& name, TProtectedMovie& movie) {
  TContainerSet& set = Set();
  movie = TProtectedMovie();
  movie.password = GetMoviePassword();
  // A numbered part: the movie is the whole file.
  const int32_t number = MovieKeyNumber(name);
  if (number >= 0) {
    movie.path = MoviePartPath(number);
    return true;
  }
  // A hashed game names its media without keys: the table's record, when
  // it lies in a movie part file.
  if (!set.hashes.empty()) {
    const uint32_t hash = ResourceNameHash(name);
    const auto it = std::lower_bound(set.hashes.begin(), set.hashes.end(), hash);
    if (it != set.hashes.end() && *it == hash) {
      const int32_t position = static_cast<int32_t>(it - set.hashes.begin());
      const THashedRecord& record = set.records[static_cast<size_t>(position)];
      TComposedFile* container = FindContainer({position, record.containerNumber, kContainerExtra});
      // A record found outside a movie part file ends the search with false; the name is not tried
      // as a path afterwards.
      if (container == nullptr || !IsMoviePartPath(container->GetPath())) return false;
      // The container's prefix, if any, is known once its header was read.
      if (!container->ReadHeader()) return false;
      movie.path = container->GetPath();
      // Records count from the container's first byte, so a prefix of 300 puts a movie recorded at
      // 5000 at byte 5300.
      movie.offset = container->GetPrefixLength() + record.offset;
      movie.size = record.size;
      // An entry with this flag uses its container's password instead of the movie password.
      if ((record.flags & kEntryHeadScrambled) != 0) movie.password = container->GetPassword();
      return true;
    }
  }
  // A part file named as it is.
  if (!IsMoviePartPath(name)) return false;
  movie.path = name;
  return true;
}

void SetMovieBasePath(const WString& path) { Set().movieBasePath = path; }

// Gives the path of the file behind a name, first by hash and then by key. Keys of kinds other
// than movies yield false.
bool GetContainerPath(const WString& name, WString& path) {
  TContainerSet& set = Set();
  if (!set.hashes.empty()) {
    const uint32_t hash = ResourceNameHash(name);
    const auto it = std::lower_bound(set.hashes.begin(), set.hashes.end(), hash);
    if (it != set.hashes.end() && *it == hash) {
      const THashedRecord& r = set.records[static_cast<size_t>(it - set.hashes.begin())];
      TEntryLocation loc{0, r.containerNumber, kContainerExtra};
      // Kind extra falls back to the main container, so the lookup gives no null here. The entry
      // index in the location is unused, as only the path matters.
      path = FindContainer(loc)->GetPath();
      return true;
    }
  }
  TEntryLocation loc;
  if (!ParseEntryKey(name, loc)) return false;
  if (loc.kind == kContainerExtraMovie) {
    // Unlike FindContainer, a number outside the extras is an error here and does not lead to the
    // main container.
    if (loc.containerNumber >= 1 && loc.containerNumber <= static_cast<int32_t>(set.extras.size())) {
      path = set.extras[static_cast<size_t>(loc.containerNumber - 1)]->GetPath();
      return true;
    }
    return false;
  }
  if (loc.kind == kContainerMovie && loc.containerNumber >= 0) {
    path = MoviePartPath(loc.containerNumber);
    return true;
  }
  return false;
}

// Opens what FindProtectedMovie located and prepares the file for reading its scrambled head. The
// path is handed out as soon as it is known, so the caller has it even if opening fails.
bool OpenMovieFile(const WString& name, TFile& file, WString* pathOut) {
  TProtectedMovie movie;
  if (!FindProtectedMovie(name, movie)) return false;
  if (pathOut != nullptr) *pathOut = movie.path;
  // A negative size stands for a movie that is the whole file; otherwise only its window in the
  // container is opened.
  const bool opened = movie.size < 0 ? file.Open(movie.path) : file.OpenEntry(movie.path, WString(), movie.offset, movie.size);
  // An empty file counts as a failure, and the file is closed so the caller gets it back unopened.
  if (!opened || file.GetLength() <= 0) {
    file.Close();
    return false;
  }
  file.SetHeadScramble(movie.password);
  return true;
}
