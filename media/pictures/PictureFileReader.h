// A buffered byte reader over an open TFile for the picture decoders, which
// read a few bytes at a time: it fetches 64 KiB pieces, so a byte costs no
// system call. A short fetch is the end of the data; nothing is repeated.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "files/TFile.h"

class TPictureFileReader {
 public:
  static constexpr int64_t kPieceSize = 65536;

  TPictureFileReader() = default;
  ~TPictureFileReader() { delete[] m_buffer; }
  TPictureFileReader(const TPictureFileReader&) = delete;
  TPictureFileReader& operator=(const TPictureFileReader&) = delete;

  // Reads from `file` at `offset` (relative to the file's window).
  void Start(TFile* file, int64_t offset) {
    m_file = file;
    if (m_buffer == nullptr) m_buffer = new uint8_t[kPieceSize];
    m_begin = m_end = 0;
    m_position = offset;
    if (m_file != nullptr) m_file->Seek(static_cast<uint32_t>(offset), wxFile::fromStart);
  }
  void Stop() { m_file = nullptr; }

  // The bytes delivered, fewer only at the end of the data.
  int64_t Read(void* out, int64_t count) {
    auto* to = static_cast<uint8_t*>(out);
    int64_t done = 0;
    while (done < count) {
      if (m_begin == m_end && !Fill()) break;
      const int64_t n = std::min(count - done, m_end - m_begin);
      std::memcpy(to + done, m_buffer + m_begin, static_cast<size_t>(n));
      m_begin += n;
      done += n;
    }
    m_position += done;
    return done;
  }
  bool ReadByte(uint8_t& value) {
    if (m_begin == m_end && !Fill()) return false;
    value = m_buffer[m_begin++];
    ++m_position;
    return true;
  }
  bool Skip(int64_t count) {
    for (uint8_t ignored; count > 0; --count) {
      if (!ReadByte(ignored)) return false;
    }
    return true;
  }
  int64_t GetPosition() const { return m_position; }

 private:
  bool Fill() {
    if (m_file == nullptr) return false;
    m_begin = 0;
    m_end = m_file->Read(m_buffer, kPieceSize);
    if (m_end <= 0) {
      m_end = 0;
      m_file = nullptr;  // never ask again after the end or a failure
      return false;
    }
    return true;
  }

  TFile* m_file = nullptr;
  uint8_t* m_buffer = nullptr;
  int64_t m_begin = 0;
  int64_t m_end = 0;
  int64_t m_position = 0;
};
