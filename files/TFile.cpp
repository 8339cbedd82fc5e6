// TFile and TCedFile: reads within an entry's window, the undoing of
// compression and scrambling, and the writers of whole files.
#include "files/TFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "files/TMemoryBuffer.h"

// Drops the result of Close, so a writer that must know whether its data reached the disk has to
// call Close itself, as the container builder does.
TFile::~TFile() { Close(); }

bool TFile::Open(const WString& path) {
  Close();
  m_path = path;
  // A plain file carries no entry data: nothing of an entry opened before
  // may make its readers undo what was never done to it.
  m_flags = 0;
  m_uncompressedSize = 0;
  m_password.clear();
  if (!m_handle.Open(path, wxFile::read)) return false;
  m_mode = kReading;
  m_baseOffset = 0;
  m_position = 0;
  m_length = m_handle.Length();
  if (m_length < 0) m_length = 0;
  return true;
}

// Opens a window of size bytes at offset inside a larger file. Positions used by the other methods
// count from the window's start, and m_baseOffset is added only when the handle is moved. The
// window is not compared with the file's length here; one reaching past the end shows up as a
// short read, which ReadDecoded rejects.
bool TFile::OpenEntry(const WString& path, const WString& password, int64_t offset, int64_t size) {
  Close();
  m_path = path;
  m_password = password;
  m_flags = 0;  // the container sets the entry's own
  m_uncompressedSize = 0;
  if (offset < 0 || size < 0 || !m_handle.Open(path, wxFile::read)) return false;
  m_mode = kReading;
  m_baseOffset = offset;
  m_length = size;
  m_position = 0;
  m_handle.Seek(offset, wxFile::fromStart);
  return true;
}

bool TFile::Create(const WString& path) {
  Close();
  m_path = path;
  if (!m_handle.Open(path, wxFile::write)) return false;
  m_mode = kWriting;
  m_baseOffset = 0;
  m_position = 0;
  // -1 stands for no window: the tests for m_length >= 0 in Eof and SeekTo then set no upper limit
  // while the file grows.
  m_length = -1;
  m_writeFailed = false;
  return true;
}

// Returns true when nothing was open. For a written file the result also covers earlier writes:
// one failed WriteBytes leaves m_writeFailed set, so Close reports false even if the caller
// ignored that failure.
bool TFile::Close() {
  bool ok = true;
  if (m_handle.IsOpened()) {
    if (m_mode == kWriting) ok = m_handle.Flush() && !m_writeFailed;
    if (!m_handle.Close()) ok = false;
  }
  m_mode = kClosed;
  // Every open goes through Close first, so SetHeadScramble has to be called after Open or
  // OpenEntry to have any effect.
  m_headScrambleCount = 0;
  return ok;
}

void TFile::SetHeadScramble(const WString& password, int64_t count) {
  // When no key can be derived the count becomes 0, and reads hand out the bytes as they are
  // stored.
  m_headScrambleCount = DeriveScrambleKey(password, m_headKey) ? count : 0;
}

// Handles a read that starts or ends anywhere relative to the head. With a head of 300 bytes, a
// read of 100 bytes at position 250 has its first 50 bytes undone and the rest left alone. The
// position is passed on so that the key continues in step however the reads are split.
void TFile::UndoHeadScramble(uint8_t* bytes, int64_t windowPosition, int64_t count) const {
  if (windowPosition >= m_headScrambleCount || count <= 0) return;
  const int64_t n = std::min(count, m_headScrambleCount - windowPosition);
  ApplyScrambleKey(bytes, static_cast<uint64_t>(n), m_headKey, static_cast<uint64_t>(windowPosition));
}

int64_t TFile::Read(void* buffer, int64_t count) {
  if (!IsOpened() || count <= 0) return 0;
  if (m_length >= 0 && m_position >= m_length) return 0;
  if (m_handle.Eof()) return 0;
  int64_t want = count;
  // Keeps a read from running into the next entry: in a window of 100 bytes, asking for 50 at
  // position 90 gives 10.
  if (m_length >= 0) want = std::min(count, m_length - m_position);
  int64_t got = 0;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < want) {
    const int64_t piece = std::min<int64_t>(want - got, kFilePieceSize);
    const int32_t n = m_handle.Read(out + got, piece);
    if (n <= 0) break;
    got += n;
    if (n < piece) break;
  }
  // Must run before m_position advances, because it needs the position of the first byte just
  // read.
  UndoHeadScramble(out, m_position, got);
  m_position += got;
  // m_position is the authority; the handle is set to match it again, also after a short read.
  m_handle.Seek(m_baseOffset + m_position, wxFile::fromStart);
  return got;
}

// Reads from the current position, not from the start. A count of 0 or less, or one beyond what is
// left, means everything left. The buffer's old content is gone in every case, and its length ends
// up as the number of bytes really read, which can be less than asked for.
int64_t TFile::ReadAll(TMemoryBuffer& buffer, int64_t count) {
  buffer.Clear();
  if (!IsOpened()) return 0;
  int64_t rest = m_length >= 0 ? m_length - m_position : m_handle.Length() - m_handle.Tell();
  if (rest < 0) rest = 0;
  const int64_t want = (count <= 0 || count > rest) ? rest : count;
  if (!buffer.Allocate(static_cast<uint64_t>(want))) return 0;
  int64_t got = 0;
  while (got < want) {
    const int64_t piece = std::min<int64_t>(want - got, kFilePieceSize);
    const int32_t n = m_handle.Read(buffer.GetData() + got, piece);
    if (n <= 0) break;
    got += n;
    if (n < piece) break;
  }
  UndoHeadScramble(buffer.GetData(), m_position, got);
  m_position += got;
  buffer.SetLength(static_cast<uint64_t>(got));
  m_handle.Seek(m_baseOffset + m_position, wxFile::fromStart);
  return got;
}

bool TFile::ReadByte(uint8_t& value) { return Read(&value, 1) == 1; }

bool TFile::ReadUInt16BE(uint16_t& value) {
  uint8_t b[2];
  if (Read(b, 2) != 2) return false;
  value = LoadBE16(b);
  return true;
}

bool TFile::ReadUInt32BE(uint32_t& value) {
  uint8_t b[4];
  if (Read(b, 4) != 4) return false;
  value = LoadBE32(b);
  return true;
}

bool ReadFileByte(TFile* file, uint8_t& value) { return file != nullptr && file->ReadByte(value); }

// The offset is unsigned: fromCurrent moves only forward, and fromEnd counts back from the
// window's end, so 30 in a window of 100 gives position 70. Unlike SeekTo, this does not stop at
// the window's end; a Read from beyond it returns 0.
bool TFile::Seek(uint32_t offset, wxFile::SeekOrigin origin) {
  if (!IsOpened()) return false;
  if (origin == wxFile::fromStart) {
    m_position = offset;
  } else if (origin == wxFile::fromCurrent) {
    m_position += offset;
  } else if (origin == wxFile::fromEnd) {
    m_position = std::max<int64_t>(0, m_length - static_cast<int64_t>(offset));
  }
  m_handle.Seek(m_baseOffset + m_position, wxFile::fromStart);
  return true;
}

bool TFile::SeekTo(int64_t position) {
  if (!IsOpened()) return false;
  m_position = std::max<int64_t>(0, position);
  if (m_length >= 0) m_position = std::min(m_position, m_length);
  return m_handle.Seek(m_baseOffset + m_position, wxFile::fromStart);
}

bool TFile::Eof() {
  // A file that is not open counts as ended, so loops that read until Eof stop.
  if (!IsOpened()) return true;
  if (m_length >= 0 && m_position >= m_length) return true;
  return m_handle.Eof();
}

// For an entry m_path is the container's path, so the name set here is what identifies the entry:
// ReadDecoded uses it in its messages and takes the stem for the PNG key from it.
void TFile::SetName(const WString& name) {
  m_name = name;
  std::replace(m_name.begin(), m_name.end(), u'/', u'\\');
  NormalizePathSeparators(m_name);
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------
bool TFile::WriteBytes(const void* bytes, int64_t count) {
  if (m_mode != kWriting || !m_handle.IsOpened()) return false;
  const auto* in = static_cast<const uint8_t*>(bytes);
  int64_t done = 0;
  while (done < count) {
    const int32_t piece = static_cast<int32_t>(std::min<int64_t>(count - done, kFilePieceSize));
    const int32_t n = m_handle.Write(in + done, piece);
    if (n != piece) {
      // Remembered until the next Create, for Close to report. The position still counts the part
      // that was written, so it agrees with the file.
      m_writeFailed = true;
      if (n > 0) m_position += n;
      return false;
    }
    done += n;
    m_position += n;
  }
  return true;
}

bool TFile::Write(const TMemoryBuffer& buffer, bool keepPosition) {
  const int64_t before = m_position;
  const bool ok = WriteBytes(buffer.GetData(), static_cast<int64_t>(buffer.GetLength()));
  // Only the counter goes back; the handle stays behind the bytes just written.
  if (keepPosition) m_position = before;
  return ok;
}

// Changes the caller's buffer in place, which is why the builder passes a copy. Compression comes
// before scrambling, and ReadDecoded undoes the two in reverse. storedSize is set before the
// write, so it has a value even when the write then fails.
bool TFile::WriteBuffer(TMemoryBuffer& buffer, const WString& password, uint32_t flags, int64_t* storedSize) {
  if ((flags & kEntryCompressed) != 0 && !buffer.Compress()) return false;
  if ((flags & kEntryScrambled) != 0 && !buffer.ApplyPasswordScramble(password)) return false;
  if (storedSize != nullptr) *storedSize = static_cast<int64_t>(buffer.GetLength());
  return WriteBytes(buffer.GetData(), static_cast<int64_t>(buffer.GetLength()));
}

namespace {

// Reads up to count bytes from a plain handle into buffer (length = bytes read).
bool ReadPiece(wxFile& in, TMemoryBuffer& buffer, int64_t count) {
  if (!buffer.Allocate(static_cast<uint64_t>(count))) return false;
  int64_t got = 0;
  while (got < count) {
    const int32_t n = in.Read(buffer.GetData() + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  buffer.SetLength(static_cast<uint64_t>(got));
  return true;
}

}  // namespace

// Appends a file in one of three stored forms: chunked, compressed as a whole, or a plain copy.
// Only the first two set storedSize; the plain copy leaves it alone, so the builder measures an
// entry by the change in position instead.
bool TFile::AppendFile(const WString& sourcePath, const WString& password, uint32_t flags, int64_t* storedSize) {
  wxFile in;
  const bool opened = in.Open(sourcePath, wxFile::read);
  // Writes a zero byte and then the source's ".tsv" file, unscrambled. A missing companion is no
  // error and leaves just the zero byte. This matches the size AddFile computes: 1000 bytes with a
  // companion of 200 make 1201.
  auto appendCompanion = [&]() -> bool {
    const uint8_t zero = 0;
    if (!WriteBytes(&zero, 1)) return false;
    wxFile companion;
    if (!companion.Open(sourcePath + u".tsv", wxFile::read)) return true;
    TMemoryBuffer piece;
    for (;;) {
      if (!ReadPiece(companion, piece, kFilePieceSize)) return false;
      if (piece.GetLength() == 0) break;
      if (!Write(piece)) return false;
    }
    return true;
  };
  if (!opened) {
    // With timings, a missing source is accepted: the entry then begins with the zero byte.
    if ((flags & kEntryWithTimings) != 0) return appendCompanion();
    return false;
  }

  TMemoryBuffer piece;
  // Each chunk is compressed and scrambled on its own, behind two words giving its raw and stored
  // lengths, so a large file never has to be in memory whole. An empty file becomes the eight-byte
  // end mark alone.
  if ((flags & kEntryChunked) != 0) {
    int64_t stored = 0;
    for (;;) {
      if (!ReadPiece(in, piece, kFilePieceSize)) return false;
      const uint64_t rawLength = piece.GetLength();
      if (rawLength == 0) break;
      if (!piece.Compress()) return false;
      if ((flags & kEntryScrambled) != 0 && !piece.ApplyPasswordScramble(password)) return false;
      TMemoryBuffer header;
      header.AppendUInt32BE(static_cast<uint32_t>(rawLength));
      header.AppendUInt32BE(static_cast<uint32_t>(piece.GetLength()));
      if (!Write(header) || !Write(piece)) return false;
      stored += static_cast<int64_t>(piece.GetLength()) + 8;
      // A short piece is the last one. A file of exactly two pieces takes a third, empty read to
      // end.
      if (rawLength < static_cast<uint64_t>(kFilePieceSize)) break;
    }
    TMemoryBuffer end;
    end.AppendUInt32BE(kChunkEndMark);
    end.AppendUInt32BE(0);
    if (!Write(end)) return false;
    stored += 8;
    if (storedSize != nullptr) *storedSize = stored;
    return true;
  }

  if ((flags & kEntryCompressed) != 0) {
    const int64_t length = in.Length();
    // The length check refuses a file that could not be read whole, rather than storing a
    // truncated stream.
    if (length < 0 || !ReadPiece(in, piece, length) || static_cast<int64_t>(piece.GetLength()) != length) {
      return false;
    }
    if (!piece.Compress()) return false;
    if ((flags & kEntryScrambled) != 0 && !piece.ApplyPasswordScramble(password)) return false;
    if (storedSize != nullptr) *storedSize = static_cast<int64_t>(piece.GetLength());
    return Write(piece);
  }

  // Plain copy. Pieces are multiples of 16 bytes except the last, so
  // scrambling each from key byte 0 equals one pass over the whole file.
  int64_t done = 0;
  for (;;) {
    if (!ReadPiece(in, piece, kFilePieceSize)) return false;
    const int64_t n = static_cast<int64_t>(piece.GetLength());
    if (n == 0) break;
    if ((flags & kEntryScrambled) != 0) {
      piece.ApplyPasswordScramble(password);
    } else if ((flags & kEntryHeadScrambled) != 0 && done < kScrambledHeadSize) {
      uint8_t key[16];
      if (DeriveScrambleKey(password, key)) {
        // Only the part of the head not yet covered by earlier pieces is scrambled, with done
        // keeping the key in step across them.
        ApplyScrambleKey(piece.GetData(), static_cast<uint64_t>(std::min(n, kScrambledHeadSize - done)), key,
                         static_cast<uint64_t>(done));
      }
    }
    if (!Write(piece)) return false;
    done += n;
    if (n < kFilePieceSize) break;
  }
  if ((flags & kEntryWithTimings) != 0) return appendCompanion();
  return true;
}

// Copies the whole window whatever the current position, and leaves the position at its end. The
// bytes pass through Read, so a head scramble set with SetHeadScramble is undone, while
// compression and scrambling named by the entry's flags stay.
bool TFile::CopyTo(const WString& path) {
  if (!IsOpened()) return false;
  m_position = 0;
  m_handle.Seek(m_baseOffset, wxFile::fromStart);
  TFile target;
  if (!target.Create(path)) return false;
  std::vector<uint8_t> scratch(static_cast<size_t>(kFilePieceSize));
  bool ok = true;
  for (;;) {
    const int64_t n = Read(scratch.data(), kFilePieceSize);
    if (n <= 0) break;
    if (!target.WriteBytes(scratch.data(), n)) {
      ok = false;
      break;
    }
  }
  // Close stands first so that it runs, and the target is flushed, even after a failed write.
  return target.Close() && ok;
}

// ---------------------------------------------------------------------------
// Decoding a whole entry
// ---------------------------------------------------------------------------
namespace {

// Reverses the chunked form of AppendFile. Success needs the end mark: data that stops without it
// is damaged, and bytes after it are ignored.
bool InflateChunks(const TMemoryBuffer& stored, const WString& password, bool scrambled, TMemoryBuffer& out) {
  out.Clear();
  const uint8_t* p = stored.GetData();
  const uint64_t total = stored.GetLength();
  uint64_t at = 0;
  for (;;) {
    // The subtraction cannot wrap, because at never passes total: each stored length is checked
    // against the remainder before it is added.
    if (total - at < 8) return false;
    const uint32_t rawLength = LoadBE32(p + at);
    const uint32_t storedLength = LoadBE32(p + at + 4);
    at += 8;
    if (rawLength == kChunkEndMark && storedLength == 0) return true;
    // Both lengths come from the file, so they are limited before memory is taken for them. A
    // chunk claiming 400 stored bytes with 300 left is refused.
    if (rawLength > static_cast<uint64_t>(kFilePieceSize) || storedLength > total - at ||
        rawLength > MaxInflatedSize(storedLength)) {
      return false;
    }
    TMemoryBuffer chunk;
    if (!chunk.Append(p + at, storedLength)) return false;
    at += storedLength;
    if (scrambled) chunk.ApplyPasswordScramble(password);
    if (!chunk.DecompressInPlace(rawLength) || chunk.GetLength() != rawLength) return false;
    if (!out.Append(chunk.GetData(), chunk.GetLength())) return false;
  }
}

// Version-5 tables carry no uncompressed size: inflate a stream of unknown
// size, growing the output, never past what the stream can hold.
bool InflateUnknownSize(TMemoryBuffer& data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  TMemoryBuffer out;
  const uint64_t cap = MaxInflatedSize(data.GetLength());
  // Starts at four times the input but at least 4096, within the cap: 500 bytes start with 4096,
  // and 2000 with 8000. Each time the output fills up, the capacity doubles.
  uint64_t capacity = std::min<uint64_t>(cap, std::max<uint64_t>(4096, data.GetLength() * 4));
  if (!out.Allocate(capacity)) {
    inflateEnd(&zs);
    return false;
  }
  zs.next_in = data.GetData();
  zs.avail_in = static_cast<uInt>(data.GetLength());
  int rc = Z_OK;
  uint64_t produced = 0;
  while (rc == Z_OK) {
    if (produced == capacity) {
      if (capacity >= cap) break;
      capacity = std::min<uint64_t>(cap, capacity * 2);
      out.SetLength(produced);
      if (!out.Reserve(capacity)) break;
    }
    // Set again in each round, since growing the buffer may have moved it.
    zs.next_out = out.GetData() + produced;
    zs.avail_out = static_cast<uInt>(std::min<uint64_t>(capacity - produced, 0x40000000));
    rc = inflate(&zs, Z_NO_FLUSH);
    produced = zs.total_out;
  }
  inflateEnd(&zs);
  // A truncated stream, or one that fills the cap without ending, stops the loop with another
  // code. The input is replaced only on success.
  if (rc != Z_STREAM_END) return false;
  out.SetLength(produced);
  data = std::move(out);
  return true;
}

}  // namespace

// Reads the entry from its start whatever the current position, then undoes what its flags name,
// testing the forms in the order AppendFile does. When it returns false, out may still hold the
// stored bytes.
bool TFile::ReadDecoded(TMemoryBuffer& out) {
  if (!IsOpened()) return false;
  Seek(0, wxFile::fromStart);
  const int64_t want = m_length;
  if (ReadAll(out, 0) != want) {
    LOG_ERR(u"Could not read '%s' completely", ShownPath(m_name.empty() ? m_path : m_name));
    return false;
  }
  // The PNG size words were scrambled last, over the stored bytes, with the
  // entry's file stem as password; undo them first and keep them aside.
  uint8_t pngWords[8];
  const bool png = (m_flags & kEntryPngHeaderScrambled) != 0 && out.GetLength() >= 24;
  if (png) {
    uint8_t key[16];
    std::memcpy(pngWords, out.GetData() + 16, 8);
    // The stem has to equal the one the builder used: "ui/logo.png" gives "logo", so folder and
    // extension do not matter, but another file name gives another key.
    if (DeriveScrambleKey(FileStem(ShownPath(m_name.empty() ? m_path : m_name)), key)) ApplyScrambleKey(pngWords, 8, key);
  }
  if ((m_flags & kEntryChunked) != 0) {
    TMemoryBuffer inflated;
    if (!InflateChunks(out, m_password, (m_flags & kEntryScrambled) != 0, inflated)) {
      LOG_ERR(u"Damaged chunked data in '%s'", ShownPath(m_name.empty() ? m_path : m_name));
      return false;
    }
    out = std::move(inflated);
  } else if ((m_flags & kEntryCompressed) != 0) {
    if ((m_flags & kEntryScrambled) != 0) out.ApplyPasswordScramble(m_password);
    // With a known size the output is inflated to that size; 0 means the size is unknown.
    const bool inflated = m_uncompressedSize > 0 ? out.DecompressInPlace(static_cast<uint64_t>(m_uncompressedSize))
                                                 : InflateUnknownSize(out);
    if (!inflated) {
      LOG_ERR(u"Damaged compressed data in '%s'", ShownPath(m_name.empty() ? m_path : m_name));
      return false;
    }
  } else if ((m_flags & kEntryScrambled) != 0) {
    out.ApplyPasswordScramble(m_password);
  } else if ((m_flags & kEntryHeadScrambled) != 0) {
    uint8_t key[16];
    if (DeriveScrambleKey(m_password, key)) {
      ApplyScrambleKey(out.GetData(), std::min<uint64_t>(out.GetLength(), kScrambledHeadSize), key);
    }
  }
  // Put back last, because the steps above worked on the words as stored and would leave them
  // wrong. The length is tested again since decoding may have changed it.
  if (png && out.GetLength() >= 24) std::memcpy(out.GetData() + 16, pngWords, 8);
  return true;
}

// ---------------------------------------------------------------------------
// TCedFile and helpers
// ---------------------------------------------------------------------------
void TCedFile::DetectBinary() {
  // Once set, m_binary is not tested again. The position returns to the start either way, so a
  // reader of a binary file meets the four magic bytes itself.
  if (!m_binary) {
    uint8_t magic[4] = {};
    int got = 0;
    for (int i = 0; i < 4; ++i) got += ReadByte(magic[i]) ? 1 : 0;
    if (got == 4 && std::memcmp(magic, "CBIN", 4) == 0) m_binary = true;
  }
  if (IsOpened()) Seek(0, wxFile::fromStart);
}

bool TCedFile::IsVersionInRange(int32_t from, int32_t to) const {
  int32_t version;
  if (GetMode() == kWriting) {
    version = m_writeVersion;
  } else if (GetMode() == kReading || GetMode() == kClosed) {
    version = m_readVersion;
  } else {
    return false;
  }
  // The upper bound is excluded: from 3 to 5 accepts 3 and 4. A to of -1 means no upper bound.
  return from <= version && (version < to || to == -1);
}

// A '/' separates folders only when the path holds no '\'. Only the last extension goes: "a.b.png"
// gives "a.b". The PNG header key is derived from this result, so a change here would make
// existing containers' pictures unreadable.
WString FileStem(const WString& path) {
  size_t start = path.rfind(u'\\');
  if (start == WString::npos) start = path.rfind(u'/');
  WString name = start == WString::npos ? path : path.substr(start + 1);
  const size_t dot = name.rfind(u'.');
  if (dot != WString::npos) name.resize(dot);
  return name;
}

int64_t GetFileModificationTime(const WString& path) {
  // Stays 0 when GetFileTimes supplies no time.
  int64_t modification = 0;
  GetFileTimes(path, nullptr, &modification, nullptr);
  return modification;
}
