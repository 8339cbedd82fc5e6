// The GIF decoder: header and colour tables, then the LZW stream of the
// first image into the picture's rows (interlaced pictures in their four
// passes). Corrupt data ends the decoding where it goes wrong: at the first
// failed read, at a code that was never defined, or at a chain longer than
// the table.
#include "media/pictures/TPictureGIF.h"

#include <cstring>
#include <vector>

#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"

namespace {

// Decodes the first image of a GIF in two steps that share the reader and the block state.
// ReadHeader walks the file up to the image's compressed data and keeps palette, size, interlacing
// and code size; Decode continues from exactly that position, so it must follow a successful
// ReadHeader while the file is still open. Bytes pass from the data blocks through FetchByte into
// ReadCode, and each code is expanded on a stack into palette indices.
constexpr int kTableSize = 4097;
// The longest chain accepted stacks 4096 suffixes and then its root, which is why the tables have
// one element more.
constexpr int kMaxCodes = 4096;

}  // namespace

// Red goes into the low byte. An image's own table overwrites the palette from index 0, and
// entries beyond its size keep their earlier colours.
bool TPictureGIF::ReadColourTable(int entries) {
  for (int i = 0; i < entries; ++i) {
    uint8_t rgb[3];
    if (m_reader.Read(rgb, 3) != 3) return false;
    m_palette[i] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
  }
  return true;
}

// Called with the 0x21 already consumed. After the label come blocks with a length byte each,
// ended by a length of 0.
bool TPictureGIF::SkipExtension() {
  uint8_t label = 0;
  if (!m_reader.ReadByte(label)) return false;
  for (;;) {
    uint8_t length = 0;
    if (!m_reader.ReadByte(length)) return false;
    if (length == 0) return true;
    if (!m_reader.Skip(length)) return false;
  }
}

bool TPictureGIF::ReadHeader(TFile& file, int& width, int& height) {
  constexpr const char16_t* kEndsEarly = u"it ends before its first image's data";
  m_reader.Start(&file, 0);
  uint8_t signature[6];
  if (m_reader.Read(signature, 6) != 6 || std::memcmp(signature, "GIF", 3) != 0) {
    return Refuse(u"it does not begin with \"GIF\"");
  }
  uint8_t screen[4];
  uint8_t flags = 0;
  if (m_reader.Read(screen, 4) != 4 || !m_reader.ReadByte(flags) || !m_reader.Skip(2)) return Refuse(kEndsEarly);
  // The low three bits give the table size: 2 means 8 entries, 7 means 256.
  if ((flags & 0x80) != 0 && !ReadColourTable(1 << ((flags & 7) + 1))) return Refuse(kEndsEarly);
  // Up to the first image: extension blocks are skipped whole, so bytes
  // inside them (a comment, a delay) are never taken for the separator.
  for (;;) {
    uint8_t b = 0;
    if (!m_reader.ReadByte(b)) return Refuse(kEndsEarly);
    if (b == 0x2C) break;
    if (b == 0x21 && !SkipExtension()) return Refuse(kEndsEarly);
    if (b == 0x3B) return Refuse(u"it ends before its first image");  // the trailer
  }
  uint8_t image[9];
  if (m_reader.Read(image, 9) != 9) return Refuse(kEndsEarly);
  // Sizes are little-endian: bytes 0x40, 0x01 make 320.
  m_width = image[4] | (image[5] << 8);
  m_height = image[6] | (image[7] << 8);
  const uint8_t imageFlags = image[8];
  m_interlaced = (imageFlags & 0x40) != 0;
  if ((imageFlags & 0x80) != 0 && !ReadColourTable(1 << ((imageFlags & 7) + 1))) return Refuse(kEndsEarly);
  if (!m_reader.ReadByte(m_minCodeSize)) return Refuse(kEndsEarly);
  if (m_minCodeSize < 2 || m_minCodeSize > 9) {
    return Refuse(FormatWString(u"its LZW code size %d lies outside 2 to 9", int(m_minCodeSize)));
  }
  if (m_width == 0 || m_height == 0) return Refuse(FormatWString(u"its first image is %d x %d pixels", m_width, m_height));
  // The picture is the first image alone; a screen that does not hold it
  // is damaged, and said so.
  const int screenWidth = screen[0] | (screen[1] << 8);
  const int screenHeight = screen[2] | (screen[3] << 8);
  const int left = image[0] | (image[1] << 8);
  const int top = image[2] | (image[3] << 8);
  if (left + m_width > screenWidth || top + m_height > screenHeight) {
    Remark(FormatWString(u"its first image of %d x %d pixels at (%d, %d) lies outside its screen of %d x %d; the "
                         u"image is shown alone",
                         m_width, m_height, left, top, screenWidth, screenHeight));
  }
  width = m_width;
  height = m_height;
  return true;
}

bool TPictureGIF::FetchByte() {
  // m_blockLeft holds the length of the current block, not what remains of it. A block of length 0
  // ends the image data and counts as failure.
  if (m_blockPosition >= m_blockLeft) {
    uint8_t length = 0;
    if (!m_reader.ReadByte(length) || length == 0) return false;
    if (m_reader.Read(m_block, length) != length) return false;
    m_blockLeft = length;
    m_blockPosition = 0;
  }
  m_currentByte = m_block[m_blockPosition++];
  return true;
}

bool TPictureGIF::ReadCode(int& code) {
  if (m_bitsLeft == 0) {
    if (!FetchByte()) return false;
    m_bitsLeft = 8;
  }
  // Codes are packed from the lowest bit up and may span bytes. With 9-bit codes, the bytes 0x05,
  // 0x03 give 0x305, masked to 0x105; the 7 unused bits of the second byte start the next code.
  int value = m_currentByte >> (8 - m_bitsLeft);
  int gathered = m_bitsLeft;
  while (gathered < m_codeSize) {
    if (!FetchByte()) return false;
    value |= m_currentByte << gathered;
    gathered += 8;
  }
  m_bitsLeft = gathered - m_codeSize;
  code = value & ((1 << m_codeSize) - 1);
  return true;
}

bool TPictureGIF::Decode(TFile& /*file*/, TPictureIO& picture) {
  const int width = picture.GetWidth();
  const int height = picture.GetHeight();
  if (picture.GetPixels() == nullptr || width > picture.GetPixelWidth() || height > picture.GetPixelHeight()) {
    return false;
  }
  std::vector<uint8_t> stack(kTableSize);
  std::vector<uint8_t> suffix(kTableSize);
  std::vector<int32_t> prefix(kTableSize);
  m_blockLeft = m_blockPosition = m_bitsLeft = 0;
  m_codeSize = m_minCodeSize + 1;
  m_clearCode = 1 << m_minCodeSize;
  m_endCode = m_clearCode + 1;
  m_limit = 1 << (m_minCodeSize + 1);
  // The two codes after the colours are clear and end, so with a code size of 2 they are 4 and 5
  // and the first free code is 6.
  m_firstFree = m_nextCode = m_clearCode + 2;
  int row = 0;
  int pass = 1;
  int column = 0;
  int previous = 0;
  int first = 0;
  bool done = false;
  uint8_t* at = picture.GetRow(0);

  auto output = [&](int index) {
    if (column < width && row < height) {
      const int32_t colour = m_palette[index & 0xFF];
      at = picture.WritePixel(at, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 255);
    }
    if (++column < m_width) return;
    column = 0;
    if (!m_interlaced) {
      ++row;
    } else {
      row += pass <= 2 ? 8 : pass == 3 ? 4 : 2;
      // Skips passes that have no row in a low picture. At height 3 the rows come as 0, 2, 1: pass
      // 2 would begin at row 4 and is passed over.
      while (row >= height && pass < 4) {
        ++pass;
        row = pass == 2 ? 4 : pass == 3 ? 2 : 1;
      }
    }
    at = picture.GetRow(row);
    if (row >= height) done = true;
  };

  while (!done) {
    int code = 0;
    if (!ReadCode(code) || code == m_endCode) break;
    if (code == m_clearCode) {
      m_nextCode = m_firstFree;
      m_limit = 1 << (m_minCodeSize + 1);
      m_codeSize = m_minCodeSize + 1;
      // Repeated clear codes count as one, and a failed read is treated as the end code. The first
      // code after a clear has no predecessor, so it is output alone and adds no table entry.
      do {
        if (!ReadCode(code)) code = m_endCode;
      } while (code == m_clearCode);
      if (code == m_endCode) break;
      previous = code < m_nextCode ? code : 0;
      first = previous;
      output(previous);
      continue;
    }
    // A code beyond the next free one was never defined.
    if (code > m_nextCode) break;
    int sp = 0;
    int k = code;
    // The code about to be defined stands for the previous string plus its own first index. That
    // index is stacked first because the stack is emptied in reverse.
    if (code == m_nextCode) {
      stack[sp++] = static_cast<uint8_t>(first);
      k = previous;
    }
    while (k >= m_firstFree) {
      if (sp >= kMaxCodes) break;
      stack[sp++] = suffix[k];
      k = prefix[k];
    }
    if (k >= m_firstFree) break;  // a chain longer than the table
    stack[sp++] = static_cast<uint8_t>(k);
    // The new entry is the previous string plus the first index of this one. Starting with 3-bit
    // codes, entries 6 and 7 fill the limit of 8, and codes then take 4 bits. At 12 bits the size
    // stays, and a full table gets no entries until the next clear code.
    if (m_nextCode < m_limit) {
      suffix[m_nextCode] = static_cast<uint8_t>(k);
      prefix[m_nextCode] = previous;
      ++m_nextCode;
      if (m_nextCode >= m_limit && m_codeSize < 12) {
        m_limit <<= 1;
        ++m_codeSize;
      }
    }
    first = k;
    previous = code;
    while (sp > 0 && !done) output(stack[--sp]);
  }
  // done is set only once the last row is complete, so an early end keeps the rows decoded so far
  // and still returns true.
  if (!done) MarkCutShort();
  return true;
}
