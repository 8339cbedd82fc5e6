// The SVG decoder on librsvg and cairo. Cairo draws premultiplied native
// 32-bit pixels; they are written through the picture's pixel layout as
// they are (already premultiplied).
#include "media/pictures/TPictureSVG.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "files/TFile.h"
#include "media/pictures/TPictureIO.h"

TPictureSVG::~TPictureSVG() { Release(); }

bool TPictureSVG::Release() {
  if (m_image != nullptr) g_object_unref(m_image);
  m_image = nullptr;
  std::free(m_text);
  m_text = nullptr;
  m_length = 0;
  return true;
}

bool TPictureSVG::ReadHeader(TFile& file, int& width, int& height) {
  Release();
  file.Seek(0, wxFile::fromStart);
  const int64_t length = file.GetLength();
  if (length <= 0 || length > GetPictureMemoryLimit()) return false;
  m_text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (m_text == nullptr) return false;
  if (file.Read(m_text, length) != length) return false;
  m_text[length] = 0;
  m_length = static_cast<int32_t>(length);
  GError* error = nullptr;
  m_image = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(m_text), static_cast<gsize>(length), &error);
  if (m_image == nullptr) {
    if (error != nullptr) {
      LOG_TRACE(u"librsvg: %s", MakeWideString(error->message));
      g_error_free(error);
    }
    return false;
  }
  rsvg_handle_set_dpi(m_image, 96.0);
  gdouble w = 0, h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(m_image, &w, &h)) {
    gboolean hasViewBox = FALSE;
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(m_image, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
    if (!hasViewBox) return false;
    w = viewBox.width;
    h = viewBox.height;
  }
  // The size rule of the pixel allocation judges the rounded size.
  if (!(w > 0) || !(h > 0) || w > 1e9 || h > 1e9) return false;
  m_width = w;
  m_height = h;
  width = static_cast<int>(std::ceil(w));
  height = static_cast<int>(std::ceil(h));
  return true;
}

bool TPictureSVG::Decode(TFile& /*file*/, TPictureIO& picture) {
  if (m_image == nullptr || picture.GetPixels() == nullptr) return false;
  const float scale = picture.GetScale();
  const int w = static_cast<int>(std::ceil(m_width) * scale);
  const int h = static_cast<int>(std::ceil(m_height) * scale);
  if (w <= 0 || h <= 0 || w != picture.GetPixelWidth() || h != picture.GetPixelHeight()) return false;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const RsvgRectangle viewport{0, 0, m_width, m_height};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(m_image, cr, &viewport, &error) != FALSE;
  if (error != nullptr) {
    LOG_TRACE(u"librsvg: %s", MakeWideString(error->message));
    g_error_free(error);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn) {
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(data + int64_t(y) * stride);
      uint8_t* to = picture.GetRow(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = from[x];
        to = picture.WritePixel(to, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
      }
    }
  }
  cairo_surface_destroy(surface);
  return drawn;
}
