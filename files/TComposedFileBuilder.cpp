// Writing composed containers: entries from buffers and files, the sorted
// or ordered entry table, and the report of what was written.
#include "files/TComposedFileBuilder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"

// ---------------------------------------------------------------------------
// Filling the builder
// ---------------------------------------------------------------------------
namespace {

WString ForwardSlashes(const WString& path) {
  WString p = path;
  std::replace(p.begin(), p.end(), u'\\', u'/');
  return p;
}

WString PathExtension(const WString& path) {
  const size_t dot = path.rfind(u'.');
  return dot == WString::npos ? WString() : path.substr(dot + 1);
}

int64_t DiskFileSize(const WString& path) {
  wxFile f;
  if (!f.Open(path, wxFile::read)) return 0;
  const int64_t n = f.Length();
  return n < 0 ? 0 : n;
}

}  // namespace

void TComposedFile::Reset(int32_t number, int32_t kind, bool hashedBuild) {
  ClearEntries();
  m_number = number;
  m_kind = kind;
  m_hashedBuild = hashedBuild;
}

void TComposedFile::ResetExtra(int32_t number, const WString& path, bool hashedBuild, TContainerKind kind) {
  ClearEntries();
  m_path = path;
  m_number = number;
  m_kind = kind == kContainerExtraMovie ? kContainerExtraMovie : kContainerExtra;
  m_hashedBuild = hashedBuild;
}

bool TComposedFile::AddBuffer(TMemoryBuffer* buffer, const WString& path, WString& key, uint32_t flags) {
  TComposedEntry e;
  e.name = ForwardSlashes(path);
  e.sourceBuffer = buffer;
  e.size = buffer != nullptr ? static_cast<int64_t>(buffer->GetLength()) : 0;
  e.flags = flags;
  const int32_t index = static_cast<int32_t>(m_entries.size());
  if (m_kind == kContainerExtra || m_kind == kContainerExtraMovie) {
    key = e.name;
  } else {
    key = ReplaceExtension(e.name, MakeEntryKey(PathExtension(e.name), index));
  }
  m_entries.push_back(std::move(e));
  return true;
}

bool TComposedFile::AddFile(const WString& path, WString& key, TPathKeyMap* pathToKey, uint32_t flags) {
  const WString forward = ForwardSlashes(path);
  if (pathToKey != nullptr) {
    if (const WString* known = pathToKey->Find(forward)) {
      key = *known;
      return true;
    }
  }
  WString title = forward;
  const size_t slash = title.rfind(u'/');
  if (slash != WString::npos) title = title.substr(slash + 1);
  if (path.empty() || title.empty() || (!FileExists(path) && (flags & kEntrySizeFromDisk) == 0)) {
    if (!path.empty()) LOG_WARN(u"Failed to load file '%s'. File was not added.", ShownPath(path));
    return false;
  }
  if ((flags & kEntryPngHeaderScrambled) != 0 &&
      (flags & (kEntryCompressed | kEntryChunked | kEntryScrambled | kEntryHeadScrambled)) != 0) {
    // The size words are written over the stored bytes at 16..23, which only
    // hold the picture's own bytes when nothing else transforms them.
    LOG_WARN(u"PNG header scrambling of '%s' left out: the entry is also compressed or scrambled.", ShownPath(path));
    flags &= ~static_cast<uint32_t>(kEntryPngHeaderScrambled);
  }
  TComposedEntry e;
  e.name = forward;
  e.size = DiskFileSize(path);
  if ((flags & kEntryWithTimings) != 0) e.size += 1 + DiskFileSize(path + u".tsv");
  e.flags = flags;
  const int32_t index = static_cast<int32_t>(m_entries.size());
  if (m_kind == kContainerExtra || m_kind == kContainerExtraMovie) {
    key = forward;
  } else {
    key = ReplaceExtension(path, MakeEntryKey(PathExtension(path), index));
  }
  m_entries.push_back(std::move(e));
  if (pathToKey != nullptr) pathToKey->GetOrAdd(forward) = key;
  return true;
}

bool TComposedFile::AddContainerFile(const WString& path, std::vector<WString>& containerPaths) const {
  WString title = ForwardSlashes(path);
  const size_t slash = title.rfind(u'/');
  if (slash != WString::npos) title = title.substr(slash + 1);
  if (path.empty() || title.empty()) {
    LOG_WARN(u"Invalid file path '%s'. Composed file was not added.", ShownPath(path));
    return false;
  }
  const WString ext = GetExtension();
  containerPaths.push_back(ext.empty() ? path : ReplaceExtension(path, ext));
  return true;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
namespace {

void ReportLine(TFile* report, const WString& line) {
  if (report == nullptr) return;
  const std::string utf8 = WStringToUtf8(line) + "\r\n";
  report->WriteBytes(utf8.data(), static_cast<int64_t>(utf8.size()));
}

int32_t RecordContainerNumber(const TComposedFile& c) {
  return (c.GetKind() == kContainerExtra || c.GetKind() == kContainerExtraMovie) ? c.GetNumber() : 0;
}

struct TTableRow {
  uint32_t hash;
  THashedRecord record;
  const TComposedFile* owner;
  size_t entryIndex;
};

// Rows in ascending hash; rows of one hash with the one added last first (the
// order the table has always had). Returns every row after the first of its
// hash, in the order the rows were added. One sort: an insertion per row
// moved the rest of the table each time, which took seconds for a game of
// 100,000 files.
std::vector<TTableRow> SortRowsByHash(std::vector<TTableRow>& rows) {
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rows[a].hash < rows[b].hash; });
  std::vector<size_t> duplicateIndexes;
  std::vector<TTableRow> sorted;
  sorted.reserve(rows.size());
  for (size_t run = 0; run < order.size();) {
    size_t end = run + 1;
    while (end < order.size() && rows[order[end]].hash == rows[order[run]].hash) ++end;
    for (size_t k = run + 1; k < end; ++k) duplicateIndexes.push_back(order[k]);
    for (size_t k = end; k > run; --k) sorted.push_back(rows[order[k - 1]]);
    run = end;
  }
  std::sort(duplicateIndexes.begin(), duplicateIndexes.end());
  std::vector<TTableRow> duplicates;
  for (size_t index : duplicateIndexes) duplicates.push_back(rows[index]);
  rows.swap(sorted);
  return duplicates;
}

}  // namespace

namespace {

// The length of the prefix file Write copies first; 0 for none. A prefix
// the container cannot carry is left out with a warning: one that does not
// exist, one too long for the trailer's 32 bits, and one that begins with a
// container's magic (the file would read as that container).
int64_t UsablePrefixLength(const WString& path) {
  if (path.empty()) return 0;
  wxFile prefix;
  if (!prefix.Open(path, wxFile::read)) {
    LOG_WARN(u"Prefix file '%s' was not found and was left out.", ShownPath(path));
    return 0;
  }
  const int64_t length = prefix.Length();
  uint8_t magic[4] = {};
  const bool magicAhead = length >= 4 && prefix.Read(magic, 4) == 4 &&
                          (std::memcmp(magic, "COR3", 4) == 0 || std::memcmp(magic, "COR5", 4) == 0);
  if (length <= 0) return 0;
  if (length > static_cast<int64_t>(UINT32_MAX) || magicAhead) {
    LOG_WARN(u"Prefix file '%s' is not supported and was left out.", ShownPath(path));
    return 0;
  }
  return length;
}

}  // namespace

bool TComposedFile::WriteToOwnPath(bool writeTable, const WString& password, TFile* report,
                                   EventHandler* progressTarget, const std::vector<TComposedFile*>* containers) {
  return Write(writeTable, m_path, password, report, progressTarget, containers);
}

bool TComposedFile::Write(bool writeTable, const WString& outputPath, const WString& password, TFile* report,
                          EventHandler* progressTarget, const std::vector<TComposedFile*>* containers) {
  WString output = outputPath;
  NormalizePathSeparators(output);
  MakeParentDirectories(output);
  const WString ext = GetExtension();
  if (!ext.empty()) output = ReplaceExtension(output, ext);
  if (report != nullptr) {
    ReportLine(report, FormatWString(u"Container '%s'", output));
    ReportLine(report, WString(79, u'-'));
  }
  const int64_t prefixLength = UsablePrefixLength(m_prefixPath);
  TFile out;
  if (!out.Create(output)) return false;
  if (prefixLength > 0) {
    int64_t copied = 0;
    if (!out.AppendFile(m_prefixPath, WString(), 0, &copied) || out.GetPosition() != prefixLength) {
      LOG_ERR(u"Failed to paste prefix file '%s' into composed file '%s'.", ShownPath(m_prefixPath), ShownPath(output));
      out.Close();
      return false;
    }
  }

  // Savegames are read by entry index, so their table keeps the order in
  // which members were added; game tables are searched by hash and sorted.
  const bool keepOrder = m_kind == kContainerSavegame;
  std::vector<TTableRow> rows;
  if (m_hashedBuild) {
    if (writeTable) {
      std::vector<TComposedFile*> sources;
      if (containers != nullptr) {
        sources = *containers;
      } else {
        sources.push_back(this);
      }
      for (TComposedFile* c : sources) {
        int64_t next = c->m_hashedBuild ? 8 : 0;
        for (size_t i = 0; i < c->m_entries.size(); ++i) {
          TComposedEntry& e = c->m_entries[i];
          if (c != this) {
            e.offset = next;
            next += e.size;
          }
          rows.push_back({ComposedNameHash(e.name), {RecordContainerNumber(*c), e.offset, e.size, e.flags}, c, i});
        }
      }
      if (!keepOrder) {
        for (const TTableRow& row : SortRowsByHash(rows)) {
          if (report == nullptr) continue;
          ReportLine(report, row.owner->m_entries[row.entryIndex].name + u" has duplicated hash");
        }
      }
      TMemoryBuffer head;
      head.AppendCString("COR5");
      head.AppendUInt32BE(static_cast<uint32_t>(rows.size()));
      std::vector<uint8_t> placeholder(20 * rows.size() + 6, 0);
      head.Append(placeholder.data(), placeholder.size());
      if (!out.Write(head)) return false;
    } else {
      TMemoryBuffer head;
      head.AppendCString("COR5");
      head.AppendUInt32BE(kNoOwnTable);
      if (!out.Write(head)) return false;
    }
  }

  int64_t position = out.GetPosition();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    TComposedEntry& e = m_entries[i];
    if ((e.flags & kEntrySizeFromDisk) != 0) {
      e.size = DiskFileSize(e.name);
      e.flags &= ~static_cast<uint32_t>(kEntrySizeFromDisk);
    }
    int64_t size = e.size;
    int64_t uncompressed = e.size;
    ReportLine(report, e.name);
    const int64_t start = out.GetPosition();
    if (e.sourceBuffer != nullptr) {
      // The caller keeps its buffer: write a transformed copy.
      TMemoryBuffer copy;
      copy.Append(e.sourceBuffer->GetData(), e.sourceBuffer->GetLength());
      if ((e.flags & kEntryPngHeaderScrambled) != 0) {
        // The readers undo the size words of every entry with this flag, so
        // a picture held in memory gets them scrambled as a file's are; when
        // its stored bytes are not the picture's own, the flag is dropped.
        uint8_t key[16];
        if ((e.flags & (kEntryCompressed | kEntryScrambled)) == 0 && copy.GetLength() >= 24) {
          if (DeriveScrambleKey(FileStem(e.name), key)) ApplyScrambleKey(copy.GetData() + 16, 8, key);
        } else {
          e.flags &= ~static_cast<uint32_t>(kEntryPngHeaderScrambled);
        }
      }
      int64_t stored = size;
      if (!out.WriteBuffer(copy, password, e.flags, &stored)) {
        LOG_ERR(u"Failed to paste data for '%s' into composed file '%s'.", ShownPath(e.name), ShownPath(m_path));
        size = uncompressed = 0;
      } else {
        size = stored;
      }
    } else {
      int64_t stored = size;
      if (!out.AppendFile(e.name, password, e.flags, &stored)) {
        LOG_ERR(u"Failed to paste file '%s' into composed file '%s'.", ShownPath(e.name), ShownPath(m_path));
        size = uncompressed = 0;
      } else {
        // What was really written counts, so offsets and sizes always agree
        // even when a file changed since it was added.
        size = out.GetPosition() - start;
        (void)stored;
        if ((e.flags & kEntryPngHeaderScrambled) != 0) {
          wxFile png;
          uint8_t words[8];
          if (!png.Open(e.name, wxFile::read) || !png.Seek(16, wxFile::fromStart) || png.Read(words, 8) != 8) {
            LOG_ERR(u"Failed to read png file '%s'. Cannot encrypt header of png file in container.", ShownPath(e.name));
            e.flags &= ~static_cast<uint32_t>(kEntryPngHeaderScrambled);
          } else if (out.GetPosition() - start >= 24) {
            uint8_t key[16];
            if (DeriveScrambleKey(FileStem(e.name), key)) ApplyScrambleKey(words, 8, key);
            const int64_t end = out.GetPosition();
            out.GetHandle().Seek(start + 16, wxFile::fromStart);
            const bool ok = out.GetHandle().Write(words, 8) == 8;
            out.GetHandle().Seek(end, wxFile::fromStart);
            if (!ok) {
              LOG_ERR(u"Failed to paste file '%s' into composed file '%s'.", ShownPath(e.name), ShownPath(m_path));
            }
          }
        }
      }
    }
    // A failed entry keeps its place in the table with size 0; its bytes
    // (if any were written) are skipped by the next entry's offset. Offsets
    // count from the container's first byte, after a prefix.
    e.offset = start - prefixLength;
    e.size = size;
    e.uncompressedSize = static_cast<uint32_t>(uncompressed);
    position = out.GetPosition();
    if (progressTarget != nullptr) QueueEvent(progressTarget, BuildProgressEvent(static_cast<int32_t>(i)));
  }
  (void)position;

  if (m_hashedBuild && writeTable) {
    // Own entries: final offsets and sizes into their rows.
    for (TTableRow& row : rows) {
      if (row.owner != this) continue;
      const TComposedEntry& e = m_entries[row.entryIndex];
      row.record.offset = e.offset;
      row.record.size = e.size;
      row.record.flags = e.flags;
    }
    for (const TTableRow& row : rows) {
      if (row.record.offset + row.record.size > INT32_MAX) {
        LOG_ERR(u"Composed file '%s' is larger than its table can describe.", ShownPath(output));
        out.Close();
        return false;
      }
    }
    TMemoryBuffer block;
    block.AppendCString("HDR");
    for (const TTableRow& row : rows) block.AppendUInt32BE(row.hash);
    for (const TTableRow& row : rows) {
      block.AppendUInt32BE(static_cast<uint32_t>(row.record.containerNumber));
      block.AppendUInt32BE(static_cast<uint32_t>(row.record.offset));
      block.AppendUInt32BE(static_cast<uint32_t>(row.record.size));
      block.AppendUInt32BE(row.record.flags);
    }
    block.AppendCString("END");
    if (!block.ApplyPasswordScramble(password)) {
      LOG_ERR(u"Failed to encrypt header for composed file '%s'.", ShownPath(m_path));
      out.Close();
      return false;
    }
    out.GetHandle().Seek(prefixLength + 8, wxFile::fromStart);
    if (out.GetHandle().Write(block.GetData(), static_cast<int32_t>(block.GetLength())) !=
        static_cast<int32_t>(block.GetLength())) {
      LOG_ERR(u"Failed to write the table of composed file '%s'.", ShownPath(output));
      out.Close();
      return false;
    }
  }
  if (prefixLength > 0) {
    // The trailer ends the file, after the table and every entry.
    uint8_t trailer[kPrefixTrailerSize];
    StoreBE32(trailer, static_cast<uint32_t>(prefixLength));
    std::memcpy(trailer + 4, kPrefixTrailerMark, 3);
    if (!out.GetHandle().Seek(0, wxFile::fromEnd) || out.GetHandle().Write(trailer, kPrefixTrailerSize) != kPrefixTrailerSize) {
      LOG_ERR(u"Failed to write composed file '%s'.", ShownPath(output));
      out.Close();
      return false;
    }
  }
  const bool closed = out.Close();
  ReportLine(report, WString(80, u'-'));
  if (!closed) LOG_ERR(u"Failed to write composed file '%s'.", ShownPath(output));
  return closed;
}
