// The PCX decoder. Runs are a byte with both top bits set (count in the low
// six bits) followed by the value; a run never continues into the next
// scanline. Decoding stops at the first byte the file cannot give.
#include "media/pictures/TPicturePCX.h"

#include <vector>

#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"

namespace {

// Decodes run-length coded PCX pictures in two steps that must run in this order. ReadHeader takes
// the size, scanline length and, for one plane, the palette, and keeps them in the decoder. Decode
// then restarts the reader behind the header and hands over to the paletted or the three-plane
// loop. Both loops count file bytes by scanline length rather than picture width, and both keep
// the rows they managed to draw when the data ends early.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool TPicturePCX::ReadHeader(TFile& file, int& width, int& height) {
  file.Seek(0, wxFile::fromStart);
  if (file.Read(m_header, sizeof m_header) != int64_t(sizeof m_header)) {
    return Refuse(u"it is shorter than its 128-byte header");
  }
  // The corners are inclusive: 0 and 319 give 320. The cast keeps 16 bits, so 0 and 65535 give 0.
  width = static_cast<uint16_t>(Le16(m_header + 8) - Le16(m_header + 4) + 1);
  height = static_cast<uint16_t>(Le16(m_header + 10) - Le16(m_header + 6) + 1);
  // Read as signed, so a stored 32768 or more turns negative and is refused below.
  m_bytesPerLine = static_cast<int16_t>(Le16(m_header + 66));
  // No scanline could ever be completed.
  if (m_bytesPerLine <= 0) return Refuse(FormatWString(u"its scanlines are %d bytes long", m_bytesPerLine));
  // Every sample is read as one byte, in one or three planes.
  const int bits = m_header[3];
  const int planes = m_header[65];
  if (bits != 8) Remark(FormatWString(u"its %d bits per pixel are read as 8", bits));
  if (planes != 1 && planes != 3) Remark(FormatWString(u"its %d colour planes are read as three", planes));
  if (m_header[65] == 1) {
    m_paletted = true;
    uint8_t marker = 0;
    uint8_t colours[768];
    // 769 bytes are the marker plus 256 colours of 3 bytes. Reading the marker leaves the file
    // exactly at the first colour.
    if (!file.Seek(769, wxFile::fromEnd) || file.Read(&marker, 1) != 1 || marker != 12) {
      return Refuse(u"its palette marker (12) is missing before its last 768 bytes");
    }
    if (file.Read(colours, sizeof colours) != int64_t(sizeof colours)) return Refuse(u"its palette is cut short");
    for (int i = 0; i < 256; ++i) {
      m_palette[i][0] = colours[i * 3];
      m_palette[i][1] = colours[i * 3 + 1];
      m_palette[i][2] = colours[i * 3 + 2];
      m_palette[i][3] = 0;
    }
  } else {
    m_paletted = false;
    file.Seek(128, wxFile::fromStart);
  }
  return true;
}

void TPicturePCX::RemarkRunPastRow() {
  if (m_runPastRow) return;
  m_runPastRow = true;
  Remark(u"a run goes on past the end of its scanline; the rest of the run is dropped");
}

bool TPicturePCX::Decode(TFile& file, TPictureIO& picture) {
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  // The loops take their bounds from the sprite's size but write into the pixel buffer, so the
  // buffer must be at least that large.
  if (picture.GetPixels() == nullptr || width > picture.GetPixelWidth() || height > picture.GetPixelHeight()) {
    return false;
  }
  // Reading a palette leaves the file at its end, so the start of the data is given explicitly.
  m_reader.Start(&file, 128);
  const bool ok = m_paletted ? DecodePaletted(picture, width, height) : DecodePlanes(picture, width, height);
  m_reader.Stop();
  return ok;
}

bool TPicturePCX::DecodePaletted(TPictureIO& picture, int width, int height) {
  int row = 0;
  int column = 0;
  uint8_t* at = picture.GetRow(0);
  while (row < height) {
    uint8_t b = 0;
    if (!m_reader.ReadByte(b)) break;
    int count = 1;
    if ((b & 0xC0) == 0xC0) {
      // 0xC5 announces 5 copies of the next byte; 0xC0 announces none, yet its value byte is still
      // consumed.
      count = b & 0x3F;
      if (!m_reader.ReadByte(b)) break;
    }
    for (; count > 0; --count) {
      // Scanlines may be longer than the picture is wide; the extra bytes are counted but not
      // drawn.
      if (column < width && row < height) {
        const uint8_t* colour = m_palette[b];
        at = picture.WritePixel(at, colour[0], colour[1], colour[2], 255);
      }
      if (++column == m_bytesPerLine) {
        ++row;
        // After the last row this is null, and the outer loop ends.
        at = picture.GetRow(row);
        column = 0;
        if (count > 1) RemarkRunPastRow();
        break;  // the rest of the run is dropped
      }
    }
  }
  // A short file still counts as decoded, with the missing rows marked.
  if (row < height) MarkCutShort();
  return true;
}

bool TPicturePCX::DecodePlanes(TPictureIO& picture, int width, int height) {
  // Holds one scanline of each plane, because a pixel's colour is complete only once the third
  // plane has arrived.
  std::vector<uint8_t> planes(size_t(m_bytesPerLine) * 3);
  int row = 0;
  int plane = 0;
  int position = 0;
  while (row < height) {
    uint8_t b = 0;
    if (!m_reader.ReadByte(b)) break;
    int count = 1;
    if ((b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      if (!m_reader.ReadByte(b)) break;
    }
    for (; count > 0; --count) {
      // The planes lie one after another: with 100-byte scanlines, byte 5 of the second plane goes
      // to 105.
      planes[size_t(plane) * m_bytesPerLine + position] = b;
      if (++position < m_bytesPerLine) continue;
      position = 0;
      if (++plane < 3) continue;  // a run goes on into the next plane
      uint8_t* at = picture.GetRow(row);
      // Stops at the shorter of scanline and picture, so padding is not drawn and the next plane's
      // bytes are not taken for this one's.
      for (int j = 0; j < m_bytesPerLine && j < width; ++j) {
        at = picture.WritePixel(at, planes[j], planes[size_t(m_bytesPerLine) + j],
                                planes[size_t(m_bytesPerLine) * 2 + j], 255);
      }
      ++row;
      plane = 0;
      if (count > 1) RemarkRunPastRow();
      break;  // the rest of the run is dropped
    }
  }
  if (row < height) MarkCutShort();
  return true;
}
