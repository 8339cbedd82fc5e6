// The SVG decoder on librsvg and cairo. Cairo draws premultiplied native
// 32-bit pixels; they are written through the picture's pixel layout as
// they are (already premultiplied).
#include "media/pictures/TPictureSVG.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"

namespace {

// The values of every attribute `name` in the text (quoted with ' or "),
// also of a prefixed one (xlink:href for href); a rough scan, enough to
// say what the drawing will leave out.
std::vector<std::string> AttributeValues(const std::string& text, const std::string& name) {
  std::vector<std::string> values;
  // The search goes on just behind each hit of the name, so one text can give several values. A
  // hit counts only after white space or a colon: "xlink:href" passes for "href", "myhref" does
  // not.
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + name.size())) {
    const char before = at > 0 ? text[at - 1] : ' ';
    if (before != ' ' && before != '\t' && before != '\n' && before != '\r' && before != ':') continue;
    size_t i = at + name.size();
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) continue;
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside:
    // "a'b" in double quotes gives a'b. Without a closing quote the whole scan ends with the
    // values found so far.
    const size_t end = text.find(text[i], i + 1);
    if (end == std::string::npos) break;
    values.push_back(text.substr(i + 1, end - i - 1));
  }
  return values;
}

// librsvg's message as one line of the log.
WString LibrsvgText(const char* message) {
  WString text = FormatWString(u"librsvg: %s", Utf8StdStringToWString(message != nullptr ? message : ""));
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r' || text.back() == u' ')) text.pop_back();
  // The trailing breaks are already cut, so only those inside the message turn into spaces.
  for (char16_t& c : text) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  return text;
}

// Only the text is lowered, so the prefix must be given in lower case: "DATA:x" starts with
// "data:". A text shorter than the prefix does not match.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i] != 0; ++i) {
    if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

TPictureSVG::~TPictureSVG() { Release(); }

void TPictureSVG::RemarkLeftOutParts() {
  // Needs the text and size that ReadHeader has stored. The length is passed along, so a zero byte
  // inside the text does not cut it short.
  const std::string text(m_text, static_cast<size_t>(m_length));
  // Files are read from the text alone: a picture or style it names
  // elsewhere is not loaded.
  for (const std::string& target : AttributeValues(text, "href")) {
    if (target.empty() || target[0] == '#' || StartsWithNoCase(target, "data:")) continue;
    Remark(FormatWString(u"it refers to the file '%s' outside it, which is not read; that part is not drawn",
                         Utf8StdStringToWString(target)));
    // The first outside reference is enough for one remark.
    break;
  }
  const double side = std::max(m_width, m_height);
  for (const std::string& deviation : AttributeValues(text, "stdDeviation")) {
    const double value = std::strtod(deviation.c_str(), nullptr);
    // Written as a negation so that a NaN is skipped too. With a side of 100, a deviation of 100
    // passes silently and 101 is remarked on. A value without a leading number reads as 0 and
    // passes as well.
    if (!(value > side)) continue;
    Remark(FormatWString(u"its blur of standard deviation %s is wider than the whole picture (%d pixels); what it "
                         u"blurs all but vanishes",
                         Utf8StdStringToWString(deviation), static_cast<int>(std::ceil(side))));
    break;
  }
}

// Can be called repeatedly, since the pointers are cleared. A null m_image afterwards makes Decode
// return false until ReadHeader succeeds again.
bool TPictureSVG::Release() {
  if (m_image != nullptr) g_object_unref(m_image);
  m_image = nullptr;
  std::free(m_text);
  m_text = nullptr;
  m_length = 0;
  return true;
}

// A refusal after the allocation leaves m_text in place; the next Release, from here or from the
// destructor, frees it.
bool TPictureSVG::ReadHeader(TFile& file, int& width, int& height) {
  Release();
  file.Seek(0, wxFile::fromStart);
  const int64_t length = file.GetLength();
  if (length <= 0) return Refuse(u"it is empty");
  if (length > GetPictureMemoryLimit()) {
    return Refuse(FormatWString(u"its text of %lld bytes is larger than the picture memory", static_cast<long long>(length)));
  }
  // One byte more than the file holds, for the closing zero: 10 bytes of text take 11, with the
  // zero at index 10.
  m_text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (m_text == nullptr) return Refuse(u"its text finds no memory");
  if (file.Read(m_text, length) != length) return Refuse(u"its text cannot be read whole");
  m_text[length] = 0;
  m_length = static_cast<int32_t>(length);
  GError* error = nullptr;
  m_image = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(m_text), static_cast<gsize>(length), &error);
  if (m_image == nullptr) {
    WString why = u"librsvg cannot read it";
    if (error != nullptr) {
      why = LibrsvgText(error->message);
      g_error_free(error);
    }
    return Refuse(why);
  }
  // Must come before the size is asked for, because physical units are converted with it: a width
  // of 1in becomes 96 pixels.
  rsvg_handle_set_dpi(m_image, 96.0);
  gdouble w = 0, h = 0;
  // Fails when the size is given in percent, for example. The viewBox then supplies it: "0 0 24
  // 24" gives 24 x 24.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(m_image, &w, &h)) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(m_image, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (!hasViewBox) return Refuse(u"it has neither a size in pixels nor a viewBox");
    w = viewBox.width;
    h = viewBox.height;
  }
  // The size rule of the pixel allocation judges the rounded size.
  if (!(w > 0) || !(h > 0) || w > 1e9 || h > 1e9) return Refuse(FormatWString(u"its size is %g x %g", w, h));
  // The unrounded size is kept for the viewport in Decode; the caller gets it rounded up, so 100.4
  // is reported as 101.
  m_width = w;
  m_height = h;
  RemarkLeftOutParts();
  width = static_cast<int>(std::ceil(w));
  height = static_cast<int>(std::ceil(h));
  return true;
}

bool TPictureSVG::Decode(TFile& /*file*/, TPictureIO& picture) {
  if (m_image == nullptr || picture.GetPixels() == nullptr) return false;
  const float scale = picture.GetScale();
  // Rounds up before scaling, starting from the width ReadHeader reported: 100.4 at scale 2 gives
  // 202, not 201. Any difference from the picture's own pixel size ends the decoding, as the loop
  // below writes w pixels into each of h rows.
  const int w = SaturatingFloatToInt(std::ceil(m_width) * scale);
  const int h = SaturatingFloatToInt(std::ceil(m_height) * scale);
  if (w <= 0 || h <= 0 || w != picture.GetPixelWidth() || h != picture.GetPixelHeight()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  // Cairo returns a surface object even on failure, so the status is tested instead of the
  // pointer, and the object is still destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The scale lets the viewport stay in unscaled document units.
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0, 0, m_width, m_height};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(m_image, cr, &viewport, &error) != FALSE;
  // An error may be set although the drawing succeeded; it is then only traced, and the picture is
  // refused only when nothing was drawn.
  if (error != nullptr) {
    LOG_TRACE(u"librsvg: %s", MakeWideString(error->message));
    if (!drawn) Refuse(LibrsvgText(error->message));
    g_error_free(error);
  } else if (!drawn) {
    Refuse(u"librsvg cannot draw it");
  }
  cairo_destroy(cr);
  // Cairo requires the flush before its pixel memory is read directly.
  cairo_surface_flush(surface);
  if (drawn) {
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      // The stride counts bytes and may exceed w * 4, so rows are found through it; the 64-bit
      // product cannot overflow on tall images.
      const auto* from = reinterpret_cast<const uint32_t*>(data + int64_t(y) * stride);
      uint8_t* to = picture.GetRow(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = from[x];
        // Alpha sits in the top byte of the native word, so the shifts hold for either byte order:
        // 0x80800000, a half-transparent red, gives 128, 0, 0 and alpha 128. WritePixel returns
        // where the next pixel goes.
        to = picture.WritePixel(to, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
      }
    }
  }
  cairo_surface_destroy(surface);
  return drawn;
}
