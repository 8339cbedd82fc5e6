// Choosing a picture's decoder from its first bytes and its extension.
#include "media/pictures/TPictureFormat.h"

#include "files/TFile.h"
#include "media/pictures/TPictureGIF.h"
#include "media/pictures/TPictureJPG.h"
#include "media/pictures/TPicturePCX.h"
#include "media/pictures/TPicturePNG.h"
#include "media/pictures/TPictureSVG.h"
#include "media/pictures/TPictureWebP.h"

// Matches the file's first bytes against two signatures and falls back to the extension, so a PNG
// file with a wrong extension still gets its decoder. The caller owns the object returned and must
// handle null.
TPictureFormat* ChoosePictureFormat(TFile& file, const WString& extension) {
  file.Seek(0, wxFile::fromStart);
  uint8_t b[4] = {};
  // A file of four bytes or fewer leaves b zeroed, matches no signature and is judged by its
  // extension alone.
  if (file.GetLength() > 4) file.Read(b, 4);
  if (b[0] == 'R' && b[1] == 'I') {
    if (b[2] == 'F' && b[3] == 'F') return new TPictureWebP();
  } else if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    return new TPicturePNG();
  }
  WString code = extension.substr(0, 3);
  for (char16_t& c : code) c = WCharToUpper(c);
  if (code == u"PNG") return new TPicturePNG();
  if (code == u"WEB") return new TPictureWebP();
  if (code == u"JPG") return new TPictureJPG();
  if (code == u"GIF") return new TPictureGIF();
  if (code == u"PCX") return new TPicturePCX();
  if (code == u"SVG") return new TPictureSVG();
  return nullptr;
}
