// The PNG reader and writer on libpng. libpng reports errors by a long jump
// back to the operation that set the target: no object with a destructor
// lives in a frame between setjmp and the libpng calls, and every buffer
// such a frame uses is held by the decoder object (or a plain record) so it
// is freed after a jump too.
//
// [SECTION] libpng callbacks
// [SECTION] Reading
// [SECTION] Writing
#include "media/pictures/TPicturePNG.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "base/Paths.h"
#include "files/TFile.h"
#include "files/TMemoryBuffer.h"
#include "media/pictures/TPictureIO.h"

// ---------------------------------------------------------------------------
// [SECTION] libpng callbacks
// ---------------------------------------------------------------------------
namespace {

// Reads and writes PNG pictures through libpng, whose callbacks lead back to the decoder object or
// the output file. A read has two steps on one decoder: ReadHeader or ReadHeaderFromMemory opens
// the libpng structures and reports the size, then Decode or DecodeFromMemory fills a picture
// already allocated at exactly that size. The structures, stream, palette and row buffers stay in
// the decoder between those steps, until Release or the next header read drops them. Save shares
// none of that state: it gathers what it allocates in a job record and frees it in one place at
// the end.
void PngError(png_structp png, png_const_charp message) {
  LOG_TRACE(u"libpng: %s", MakeWideString(message));
  png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp message) { LOG_TRACE(u"libpng: %s", MakeWideString(message)); }

// A read's error and warnings go to its decoder, which gives them to the
// picture's loader to name the file with.
void PngReadError(png_structp png, png_const_charp message) {
  // The error pointer is the decoder that StartRead passed to png_create_read_struct.
  static_cast<TPicturePNG*>(png_get_error_ptr(png))->OnLibpngMessage(message, true);
  // libpng requires an error handler not to return; control resumes at the setjmp in ReadInfo or
  // ReadPngRows, which then returns false.
  png_longjmp(png, 1);
}

void PngReadWarning(png_structp png, png_const_charp message) {
  static_cast<TPicturePNG*>(png_get_error_ptr(png))->OnLibpngMessage(message, false);
}

void PngReadFromFile(png_structp png, png_bytep out, size_t count) {
  static_cast<TPicturePNG*>(png_get_io_ptr(png))->ReadFromFile(out, count);
}

void PngReadFromMemory(png_structp png, png_bytep out, size_t count) {
  static_cast<TPicturePNG*>(png_get_io_ptr(png))->ReadFromMemory(out, count);
}

void PngWriteToFile(png_structp png, png_bytep data, size_t count) {
  auto* file = static_cast<wxFile*>(png_get_io_ptr(png));
  // A short write becomes a libpng error, which jumps out of WritePng and makes Save report
  // failure.
  if (file->Write(data, static_cast<int32_t>(count)) != static_cast<int32_t>(count)) png_error(png, "Write Error");
}

// An empty function is given because libpng would replace a null one with its own flush, which
// takes the io pointer for a FILE.
void PngFlushNothing(png_structp /*png*/) {}

}  // namespace

void TPicturePNG::ReadFromFile(png_bytep out, size_t count) {
  const int64_t p = m_position;
  // A short read is an error: libpng must never see stale bytes.
  if (m_stream.Read(out, static_cast<int64_t>(count)) != static_cast<int64_t>(count)) png_error(m_png, "Read Error");
  m_position += static_cast<int64_t>(count);
  // The width and height words of the header chunk (file offsets 16 to 23)
  // are scrambled in protected containers; undo them in the read that
  // covers them.
  if (m_scrambled && m_hasKey && p <= 16 && p + static_cast<int64_t>(count) >= 24) {
    ApplyScrambleKey(out + (16 - p), 8, m_key);
  }
}

void TPicturePNG::OnLibpngMessage(const char* message, bool error) {
  // This string is gone when the method returns, before PngReadError jumps, so the jump passes
  // over no destructor.
  const std::string text = message != nullptr ? message : "";
  LOG_TRACE(u"libpng: %s", MakeWideString(text.c_str()));
  if (error) {
    Refuse(FormatWString(u"libpng: %s", MakeWideString(text.c_str())));
    return;
  }
  // Colour profiles are not used: what libpng says of them changes nothing.
  for (const char* chunk : {"iCCP", "sRGB", "cHRM", "gAMA"}) {
    // rfind from position 0 matches only at the start of the text, where libpng puts the name of
    // the chunk it complains about.
    if (text.rfind(chunk, 0) == 0) return;
  }
  Remark(FormatWString(u"libpng: %s; that part of the file is left out", MakeWideString(text.c_str())));
}

void TPicturePNG::ReadFromMemory(png_bytep out, size_t count) {
  // The count is compared with the size first, so the subtraction cannot wrap. With 100 bytes,
  // position 96 and count 8, 96 is greater than 92 and the read fails.
  if (m_memoryData == nullptr || count > m_memorySize || size_t(m_position) > m_memorySize - count) {
    png_error(m_png, "Read Error");
  }
  std::memcpy(out, m_memoryData + m_position, count);
  m_position += static_cast<int64_t>(count);
}

// ---------------------------------------------------------------------------
// [SECTION] Reading
// ---------------------------------------------------------------------------
TPicturePNG::~TPicturePNG() { Release(); }

bool TPicturePNG::ReadHeader(TFile& file, int& width, int& height) {
  // Ends an earlier read, so one decoder can be used for several files.
  Release();
  file.Seek(0, wxFile::fromStart);
  m_stream.Start(&file, 0);
  m_scrambled = file.IsPngHeaderScrambled();
  m_position = 0;
  // The key comes from the stem of the file's name, or of its path when the name is empty. Without
  // a key the size words are used as they stand in the file.
  m_hasKey = DeriveScrambleKey(FileStem(file.GetName().empty() ? file.GetPath() : file.GetName()), m_key);
  m_memoryData = nullptr;
  m_memorySize = 0;
  return StartRead(true, width, height);
}

bool TPicturePNG::ReadHeaderFromMemory(const void* data, size_t size, int& width, int& height) {
  Release();
  // The bytes are not copied: the caller must keep them in place until decoding is over.
  m_memoryData = static_cast<const uint8_t*>(data);
  m_memorySize = size;
  m_position = 0;
  m_scrambled = false;
  m_hasKey = false;
  return StartRead(false, width, height);
}

bool TPicturePNG::StartRead(bool fromFile, int& width, int& height) {
  m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, PngReadError, PngReadWarning);
  if (m_png == nullptr) return false;
  m_info = png_create_info_struct(m_png);
  if (m_info == nullptr) {
    // Without an info structure there is only the read structure to destroy.
    png_destroy_read_struct(&m_png, nullptr, nullptr);
    m_png = nullptr;
    return false;
  }
  png_set_read_fn(m_png, this, fromFile ? PngReadFromFile : PngReadFromMemory);
  // ReadInfo has its own frame so that the jump target lies below this one; after a failure
  // Release can then clear up normally.
  if (!ReadInfo(width, height)) {
    Release();
    return false;
  }
  return true;
}

bool TPicturePNG::ReadInfo(int& width, int& height) {
  // Gives 0 when set and a non-zero value after a libpng error. What has to survive the jump is
  // kept in members, not in locals.
  if (setjmp(png_jmpbuf(m_png))) return false;
  // Makes png_read_info fail on larger sides, so an oversized picture is refused before rows are
  // allocated for it.
  png_set_user_limits(m_png, kMaxPictureSide, kMaxPictureSide);
  // Nothing of the signature has been read yet, so libpng checks all 8 bytes itself.
  png_set_sig_bytes(m_png, 0);
  png_read_info(m_png, m_info);
  png_get_IHDR(m_png, m_info, &m_width, &m_height, &m_bitDepth, &m_colourType, &m_interlaceType, nullptr, nullptr);
  if (m_bitDepth == 16) png_set_strip_16(m_png);
  // Unpacks samples of 1, 2 or 4 bits to one byte each but leaves their values as they are, which
  // is what palette indexes need.
  if (m_bitDepth < 8) png_set_packing(m_png);
  // Palette pictures are read as their indexes and looked up here, so an
  // index beyond the palette (which libpng would draw black unsaid) is seen.
  m_paletted = m_colourType == PNG_COLOR_TYPE_PALETTE;
  m_paletteSize = 0;
  m_transparencySize = 0;
  if (m_paletted) {
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(m_png, m_info, &palette, &entries) == 0) png_error(m_png, "palette picture without a palette");
    m_paletteSize = std::clamp(entries, 0, 256);
    // The entries are copied because the pointer leads into memory that libpng owns.
    for (int i = 0; i < m_paletteSize; ++i) m_palette[i] = palette[i];
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_tRNS(m_png, m_info, &alphas, &alphaCount, nullptr) != 0 && alphas != nullptr) {
      // The chunk may hold fewer alphas than the palette has colours; DecodeRows draws the colours
      // without one as opaque.
      m_transparencySize = std::clamp(alphaCount, 0, 256);
      std::memcpy(m_transparency, alphas, size_t(m_transparencySize));
    }
  }
  // Unpacking alone would leave a 1-bit sample at 0 or 1; this stretches it to 0 or 255.
  if (m_colourType == PNG_COLOR_TYPE_GRAY && m_bitDepth < 8) png_set_expand_gray_1_2_4_to_8(m_png);
  if (m_colourType == PNG_COLOR_TYPE_GRAY || m_colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(m_png);
  const bool transparency = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
  // Here the chunk names one transparent colour or grey, which libpng turns into an alpha channel.
  // A palette's alphas are looked up in DecodeRows instead.
  if (transparency && !m_paletted) png_set_tRNS_to_alpha(m_png);
  // Gives 7 for an interlaced picture and 1 otherwise; ReadPngRows chooses its loop by it.
  m_passes = png_set_interlace_handling(m_png);
  // Every row now has 8-bit samples: RGBA with an alpha channel or a
  // transparency chunk, else RGB.
  m_rgbaRows = (m_colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  width = static_cast<int>(m_width);
  height = static_cast<int>(m_height);
  return true;
}

bool TPicturePNG::Decode(TFile& /*file*/, TPictureIO& picture) { return DecodeRows(picture, false); }

// The memory rules leave colours unmultiplied, set the colour of fully transparent pixels to
// black, and go through the image buffer whatever the picture's layout.
bool TPicturePNG::DecodeFromMemory(TPictureIO& picture) { return DecodeRows(picture, true); }

namespace {

// The rows' reading, in a frame of plain values only.
struct TPngRowJob {
  png_structp png;
  png_infop info;
  png_bytep* rows;
  png_uint_32 width;
  png_uint_32 height;
  int passes;
  bool setBgr;
  bool addFiller;
  bool premultiply;
  // The row size DecodeRows planned its buffers for; ReadPngRows compares it with libpng's own
  // figure.
  size_t rowBytes;
};

bool ReadPngRows(TPngRowJob& job) {
  // After an error the row table and image buffer still belong to the decoder, which frees them at
  // the next decode or in Release.
  if (setjmp(png_jmpbuf(job.png))) return false;
  if (job.setBgr) png_set_bgr(job.png);
  // Adds an opaque fourth byte behind each RGB pixel, so that the rows match a 4-byte picture.
  if (job.addFiller) png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
  // Must follow the transformations above and precede the first row, because it fixes the final
  // row layout.
  png_read_update_info(job.png, job.info);
  // libpng writes rows of its own computed size, so a difference would overrun the buffers or
  // leave gaps in them.
  if (png_get_rowbytes(job.png, job.info) != job.rowBytes) png_error(job.png, "unexpected row size");
  if (job.passes == 1) {
    // Rows in small groups, premultiplied while they are still in the cache.
    for (png_uint_32 j = 0; j < job.height; j += 16) {
      // The last group takes what is left: 50 rows are read as 16, 16, 16 and 2.
      const png_uint_32 n = job.height - j < 16 ? job.height - j : 16;
      png_read_rows(job.png, job.rows + j, nullptr, n);
      if (job.premultiply) {
        for (png_uint_32 k = 0; k < n; ++k) PremultiplyRow(job.rows[j + k], static_cast<int>(job.width));
      }
    }
  } else {
    // The passes of an interlaced picture combine in the full rows.
    png_read_image(job.png, job.rows);
    // Multiplying has to wait for the last pass, since earlier passes leave rows incomplete and a
    // second multiplication would darken the pixels.
    if (job.premultiply) {
      for (png_uint_32 j = 0; j < job.height; ++j) PremultiplyRow(job.rows[j], static_cast<int>(job.width));
    }
  }
  // Reads on to the end of the file, so an error behind the last row still fails the decode.
  png_read_end(job.png, nullptr);
  return true;
}

}  // namespace

bool TPicturePNG::DecodeRows(TPictureIO& picture, bool memoryRules) {
  if (m_png == nullptr || picture.GetPixels() == nullptr) return false;
  // Full rows are written over the full height, so the picture must have exactly the size the
  // header gave.
  if (picture.GetPixelWidth() != static_cast<int>(m_width) || picture.GetPixelHeight() != static_cast<int>(m_height)) {
    return false;
  }
  // Drops row buffers that a failed decode may have left.
  FreeRows();
  // Straight into the picture's rows when they have 4 bytes a pixel;
  // otherwise through one image buffer and a per-pixel conversion (palette
  // indexes always).
  const bool direct = !memoryRules && picture.GetBytesPerPixel() == 4 && !m_paletted;
  // One byte a pixel for palette indexes, four when the file has alpha or the picture takes rows
  // directly, else three.
  const int channels = m_paletted ? 1 : direct || m_rgbaRows ? 4 : 3;
  const int64_t rowBytes = int64_t(m_width) * channels;
  // The picture itself may have 3 or 4 bytes a pixel, so this buffer is measured against the cap
  // on its own.
  if (rowBytes * int64_t(m_height) > GetPictureMemoryLimit()) return false;
  m_rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * std::max<png_uint_32>(m_height, 1)));
  if (m_rows == nullptr) return false;
  if (direct) {
    // Taking the addresses from GetRow makes bottom-up pictures work too: libpng fills the rows by
    // this table, in whatever order they are stored.
    for (png_uint_32 j = 0; j < m_height; ++j) m_rows[j] = picture.GetRow(static_cast<int>(j));
  } else {
    m_image = static_cast<png_bytep>(std::malloc(static_cast<size_t>(std::max<int64_t>(rowBytes * m_height, 1))));
    if (m_image == nullptr) return false;
    for (png_uint_32 j = 0; j < m_height; ++j) m_rows[j] = m_image + int64_t(j) * rowBytes;
  }
  // Channel order, filler and premultiplication are left to ReadPngRows only for direct rows. On
  // the other path they stay off, and the loop below does that work pixel by pixel.
  TPngRowJob job{m_png,
                 m_info,
                 m_rows,
                 m_width,
                 m_height,
                 m_passes,
                 direct && !picture.IsRgbOrder(),
                 direct && !m_rgbaRows,
                 direct && m_rgbaRows && picture.IsPremultiplied(),
                 static_cast<size_t>(rowBytes)};
  if (!ReadPngRows(job)) return false;
  if (!direct) {
    const bool premultiply = !memoryRules && picture.IsPremultiplied();
    bool beyondPalette = false;
    for (png_uint_32 j = 0; j < m_height; ++j) {
      const uint8_t* from = m_rows[j];
      uint8_t* to = picture.GetRow(static_cast<int>(j));
      for (png_uint_32 i = 0; i < m_width; ++i, from += channels) {
        uint8_t r, g, b, a;
        if (m_paletted) {
          const int index = from[0];
          const png_color colour = index < m_paletteSize ? m_palette[index] : png_color{0, 0, 0};
          beyondPalette = beyondPalette || index >= m_paletteSize;
          r = colour.red, g = colour.green, b = colour.blue;
          // Indexes beyond the transparency chunk are opaque, including those beyond the palette.
          a = index < m_transparencySize ? m_transparency[index] : 255;
        } else {
          r = from[0], g = from[1], b = from[2];
          a = channels == 4 ? from[3] : 255;
        }
        if (memoryRules && a == 0) r = g = b = 0;
        if (premultiply && a != 255) {
          // Integer division cuts the fraction just as PremultiplyRow does, so both paths give
          // equal pixels: 200 at alpha 128 becomes 100.
          r = static_cast<uint8_t>(r * a / 255);
          g = static_cast<uint8_t>(g * a / 255);
          b = static_cast<uint8_t>(b * a / 255);
        }
        to = picture.WritePixel(to, r, g, b, a);
      }
    }
    // The loop only notes the finding, so the remark is made once for the picture and not for each
    // pixel.
    if (beyondPalette) {
      Remark(FormatWString(u"its pixels use colours beyond its palette of %d; they are drawn black", m_paletteSize));
    }
  }
  FreeRows();
  return true;
}

// free accepts null and the pointers are cleared, so repeated calls and half-finished allocations
// do no harm.
void TPicturePNG::FreeRows() {
  std::free(m_rows);
  m_rows = nullptr;
  std::free(m_image);
  m_image = nullptr;
}

// Works at any stage, also before a read or after StartRead has failed, because each part is
// tested or may be null. Decoded pixels belong to the picture and are not touched.
bool TPicturePNG::Release() {
  FreeRows();
  if (m_png != nullptr) png_destroy_read_struct(&m_png, m_info != nullptr ? &m_info : nullptr, nullptr);
  m_png = nullptr;
  m_info = nullptr;
  m_stream.Stop();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Writing
// ---------------------------------------------------------------------------
namespace {

// Everything a write allocates, freed after the write whatever happened.
struct TPngWriteJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  wxFile* file = nullptr;
  TPictureIO* picture = nullptr;
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  bool alpha = false;
  png_colorp palette = nullptr;  // png_malloc, 256 entries
  png_bytep buffer = nullptr;    // malloc
  png_bytep* rows = nullptr;     // malloc
};

// Colours in the order of their first appearance, found through a small
// open-addressing table; stops at 256 (too many for a palette).
class TPaletteIndex {
 public:
  // Walks from the colour's home slot to a match or an empty slot. The walk ends because at most
  // 256 of the 1024 slots are ever filled.
  int Find(uint32_t rgb) const {
    for (uint32_t h = Hash(rgb);; h = (h + 1) & kMask) {
      if (m_keys[h] == 0) return -1;
      if (m_keys[h] == (rgb | kUsed)) return m_index[h];
    }
  }
  // The colour must not be in the table yet; CollectPalette looks it up first.
  void Insert(uint32_t rgb, int index) {
    uint32_t h = Hash(rgb);
    while (m_keys[h] != 0) h = (h + 1) & kMask;
    m_keys[h] = rgb | kUsed;
    m_index[h] = static_cast<uint8_t>(index);
  }

 private:
  static constexpr uint32_t kSize = 1024;
  static constexpr uint32_t kMask = kSize - 1;
  // Bit 24 lies above the colour bits and marks a slot as taken; without it black, which is 0,
  // would look like an empty slot.
  static constexpr uint32_t kUsed = 0x1000000;
  // Multiplies modulo 2^32 and keeps the top 10 bits, giving 0 to 1023: colour 1 lands in slot
  // 632.
  static uint32_t Hash(uint32_t rgb) { return (rgb * 2654435761u) >> 22; }
  uint32_t m_keys[kSize] = {};
  uint8_t m_index[kSize] = {};
};

// Returns 256 both for exactly 256 colours and for more. The caller takes a palette only below
// 256, so 255 colours are the most that are written as indexes.
int CollectPalette(TPngWriteJob& job, TPaletteIndex& index) {
  int count = 0;
  for (int j = 0; j < job.height; ++j) {
    const uint8_t* at = job.picture->GetRow(j);
    for (int i = 0; i < job.width; ++i) {
      uint8_t r = 0, g = 0, b = 0, a = 0;
      at = job.picture->ReadPixel(at, r, g, b, a);
      // Alpha is not part of the key: pixels that differ only in alpha share one entry.
      const uint32_t rgb = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
      if (index.Find(rgb) >= 0) continue;
      if (count == 256) return 256;  // no palette: the rest need not be seen
      index.Insert(rgb, count);
      job.palette[count].red = r;
      job.palette[count].green = g;
      job.palette[count].blue = b;
      ++count;
    }
  }
  return count;
}

bool WritePng(TPngWriteJob& job, TPaletteIndex& index) {
  // A libpng error in any of the steps below comes back here. Memory obtained so far is recorded
  // in the job, so Save can free it.
  if (setjmp(png_jmpbuf(job.png))) return false;
  png_set_write_fn(job.png, job.file, PngWriteToFile, PngFlushNothing);
  static char kTitleKey[] = "Title";
  static char kTitle[] = "Corvantine";
  static char kAuthorKey[] = "Author";
  static char kDescriptionKey[] = "Description";
  png_text texts[3] = {};
  texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[0].key = kTitleKey;
  texts[0].text = kTitle;
  texts[1].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[1].key = kAuthorKey;
  texts[1].text = const_cast<char*>(kPngAuthorText);
  texts[2].compression = PNG_TEXT_COMPRESSION_zTXt;
  texts[2].key = kDescriptionKey;
  texts[2].text = const_cast<char*>(kPngDescriptionText);
  png_set_text(job.png, job.info, texts, 3);
  // Provisional: nothing reaches the file before png_write_info, and the truecolour path below
  // sets the header again.
  png_set_IHDR(job.png, job.info, job.width, job.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Only pictures saved without alpha are tried as a palette, since the indexes carry colour
  // alone.
  if (!job.alpha) {
    // png_malloc reports failure through the error handler, so no null test is needed.
    job.palette = static_cast<png_colorp>(png_malloc(job.png, 256 * sizeof(png_color)));
    const int colours = CollectPalette(job, index);
    if (colours < 256) {
      job.buffer = static_cast<png_bytep>(std::malloc(size_t(job.width) * job.height));
      job.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * job.height));
      // Leaves by the same jump as libpng's own errors; whichever of the two buffers was obtained
      // is freed in Save.
      if (job.buffer == nullptr || job.rows == nullptr) png_error(job.png, "out of memory");
      for (int j = 0; j < job.height; ++j) {
        png_bytep row = job.rows[j] = job.buffer + size_t(j) * job.width;
        const uint8_t* at = job.picture->GetRow(j);
        for (int i = 0; i < job.width; ++i) {
          uint8_t r = 0, g = 0, b = 0, a = 0;
          at = job.picture->ReadPixel(at, r, g, b, a);
          // The lookup cannot miss, because CollectPalette has been through these same pixels
          // without stopping early.
          row[i] = static_cast<uint8_t>(index.Find(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16)));
        }
      }
      png_set_PLTE(job.png, job.info, job.palette, colours);
      png_write_info(job.png, job.info);
      png_write_image(job.png, job.rows);
      png_write_end(job.png, job.info);
      return true;
    }
  }
  // Both conditions count: a 4-byte picture saved without alpha is written as RGB and its fourth
  // byte is dropped.
  const bool rgba = job.alpha && job.bytesPerPixel == 4;
  const int channels = rgba ? 4 : 3;
  png_set_IHDR(job.png, job.info, job.width, job.height, 8, rgba ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(job.png, job.info);
  // Ten rows are converted at a time, so a large picture needs no second full-size copy.
  job.buffer = static_cast<png_bytep>(std::malloc(size_t(job.width) * channels * 10));
  job.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * 10));
  if (job.buffer == nullptr || job.rows == nullptr) png_error(job.png, "out of memory");
  for (int j = 0; j < job.height; j += 10) {
    // 25 rows go out as 10, 10 and 5.
    const int n = job.height - j < 10 ? job.height - j : 10;
    for (int k = 0; k < n; ++k) {
      png_bytep row = job.rows[k] = job.buffer + size_t(k) * job.width * channels;
      const uint8_t* at = job.picture->GetRow(j + k);
      for (int i = 0; i < job.width; ++i) {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        at = job.picture->ReadPixel(at, r, g, b, a);
        *row++ = r;
        *row++ = g;
        *row++ = b;
        if (rgba) *row++ = a;
      }
    }
    png_write_rows(job.png, job.rows, static_cast<png_uint_32>(n));
  }
  png_write_end(job.png, job.info);
  return true;
}

}  // namespace

bool TPicturePNG::Save(const WString& path, TPictureIO& picture, int width, int height, int bytesPerPixel,
                       bool alpha) {
  wxFile file;
  if (!file.OpenWithMode(path, u"wb")) {
    LOG_WARN(u"Could not create png-file %s", ShownPath(path));
    return false;
  }
  TPngWriteJob job;
  job.file = &file;
  job.picture = &picture;
  job.width = width;
  job.height = height;
  job.bytesPerPixel = bytesPerPixel;
  job.alpha = alpha;
  // The requested size may be smaller than the picture, and then its top-left part is written. The
  // bytes per pixel must match, because ReadPixel steps by the picture's own value.
  bool ok = picture.GetPixels() != nullptr && width > 0 && height > 0 && width <= picture.GetPixelWidth() &&
            height <= picture.GetPixelHeight() && bytesPerPixel == picture.GetBytesPerPixel();
  if (ok) {
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (job.png != nullptr) job.info = png_create_info_struct(job.png);
    ok = job.png != nullptr && job.info != nullptr;
  }
  if (ok) {
    // The table lives in this frame, above the setjmp in WritePng, so a jump does not skip its
    // destructor.
    auto index = std::make_unique<TPaletteIndex>();
    ok = WritePng(job, *index);
  }
  // The palette came from png_malloc and has to go back through the write structure, so it is
  // freed before that is destroyed.
  if (job.palette != nullptr) png_free(job.png, job.palette);
  std::free(job.buffer);
  std::free(job.rows);
  if (job.png != nullptr) png_destroy_write_struct(&job.png, job.info != nullptr ? &job.info : nullptr);
  // A failed close counts as a failed save, even when libpng finished without an error.
  if (!file.Close()) ok = false;
  if (!ok) LOG_WARN(u"Error writing png-file %s", ShownPath(path));
  return ok;
}
