// The decoder interface: one object per picture file, chosen from the
// file's first bytes and its extension. The caller reads the header (size),
// allocates the picture's pixels for it, decodes with the same file, then
// releases and deletes the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/WString.h"

class TFile;
class TPictureIO;

enum TPictureKind : int32_t {
  kPictureKindBase = 0,
  kPictureKindJpeg = 1,
  kPictureKindPcx = 2,
  kPictureKindPng = 3,
  kPictureKindGif = 4,
  kPictureKindWebp = 5,
  kPictureKindSvg = 6,
};

class TPictureFormat {
 public:
  explicit TPictureFormat(int32_t kind) : m_kind(kind) {}
  virtual ~TPictureFormat() = default;
  TPictureFormat(const TPictureFormat&) = delete;
  TPictureFormat& operator=(const TPictureFormat&) = delete;

  virtual bool ReadHeader(TFile& file, int& width, int& height) = 0;
  virtual bool ReadHeaderFromMemory(const void* /*data*/, size_t /*size*/, int& /*width*/, int& /*height*/) {
    return false;
  }
  virtual bool DecodeFromMemory(TPictureIO& /*picture*/) { return false; }
  // Fills the picture's rows; its pixels were allocated for the header's size.
  virtual bool Decode(TFile& file, TPictureIO& picture) = 0;
  // Frees what the reader still holds.
  virtual bool Release() = 0;
  virtual bool Save(const WString& /*path*/, TPictureIO& /*picture*/, int /*width*/, int /*height*/,
                    int /*bytesPerPixel*/, bool /*alpha*/) {
    return false;
  }

  int32_t GetKind() const { return m_kind; }
  // The last decode ran out of data (or met damaged data) and left what it
  // could not read as it was: the picture shows what it has.
  bool WasCutShort() const { return m_cutShort; }
  // Why the last ReadHeader or Decode failed (empty when the decoder gave no
  // reason), and what it took that looks damaged: the picture's loader
  // names the file with them.
  const WString& Problem() const { return m_problem; }
  const std::vector<WString>& Remarks() const { return m_remarks; }

 protected:
  void MarkCutShort() { m_cutShort = true; }
  // A failure with its reason; returns false.
  bool Refuse(WString why) {
    m_problem = std::move(why);
    return false;
  }
  void Remark(WString what) { m_remarks.push_back(std::move(what)); }

 private:
  int32_t m_kind;
  bool m_cutShort = false;
  WString m_problem;
  std::vector<WString> m_remarks;
};

// "RIFF" is WebP; any byte followed by "PNG" is PNG; otherwise the first
// three letters of the extension (any case): PNG, WEB, JPG, GIF, PCX, SVG.
// Null when nothing fits.
TPictureFormat* ChoosePictureFormat(TFile& file, const WString& extension);
