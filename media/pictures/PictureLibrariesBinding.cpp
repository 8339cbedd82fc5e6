// The picture libraries no game needs before its first frame, bound at the
// first call (base/LazyBinding.h): WebP and JPEG pictures, cairo (the SVG
// pictures' surface, with pixman and two xcb libraries) and libswscale (the
// scaler of pictures and movie frames). The PNG decoder is linked.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_WEBP
#define CORV_SONAME_WEBP "libwebp.so"
#endif
#ifndef CORV_SONAME_JPEG
#define CORV_SONAME_JPEG "libjpeg.so"
#endif
#ifndef CORV_SONAME_CAIRO
#define CORV_SONAME_CAIRO "libcairo.so"
#endif
#ifndef CORV_SONAME_SWSCALE
#define CORV_SONAME_SWSCALE "libswscale.so"
#endif

// libwebp
CORV_LAZY_LIBRARY(webp, CORV_SONAME_WEBP);
CORV_LAZY_FUNCTION(webp, WebPConfigInitInternal);
CORV_LAZY_FUNCTION(webp, WebPDecodeBGRAInto);
CORV_LAZY_FUNCTION(webp, WebPDecodeRGBAInto);
CORV_LAZY_FUNCTION(webp, WebPEncode);
CORV_LAZY_FUNCTION(webp, WebPGetFeaturesInternal);
CORV_LAZY_FUNCTION(webp, WebPPictureFree);
CORV_LAZY_FUNCTION(webp, WebPPictureInitInternal);

// libjpeg
CORV_LAZY_LIBRARY(jpeg, CORV_SONAME_JPEG);
CORV_LAZY_FUNCTION(jpeg, jpeg_CreateDecompress);
CORV_LAZY_FUNCTION(jpeg, jpeg_destroy_decompress);
CORV_LAZY_FUNCTION(jpeg, jpeg_finish_decompress);
CORV_LAZY_FUNCTION(jpeg, jpeg_read_header);
CORV_LAZY_FUNCTION(jpeg, jpeg_read_scanlines);
CORV_LAZY_FUNCTION(jpeg, jpeg_resync_to_restart);
CORV_LAZY_FUNCTION(jpeg, jpeg_start_decompress);
CORV_LAZY_FUNCTION(jpeg, jpeg_std_error);

// cairo
CORV_LAZY_LIBRARY(cairo, CORV_SONAME_CAIRO);
CORV_LAZY_FUNCTION(cairo, cairo_create);
CORV_LAZY_FUNCTION(cairo, cairo_destroy);
CORV_LAZY_FUNCTION(cairo, cairo_image_surface_create);
CORV_LAZY_FUNCTION(cairo, cairo_image_surface_get_data);
CORV_LAZY_FUNCTION(cairo, cairo_image_surface_get_stride);
CORV_LAZY_FUNCTION(cairo, cairo_scale);
CORV_LAZY_FUNCTION(cairo, cairo_surface_destroy);
CORV_LAZY_FUNCTION(cairo, cairo_surface_flush);
CORV_LAZY_FUNCTION(cairo, cairo_surface_status);

// libswscale
CORV_LAZY_LIBRARY(swscale, CORV_SONAME_SWSCALE);
CORV_LAZY_FUNCTION(swscale, sws_freeContext);
CORV_LAZY_FUNCTION(swscale, sws_getCachedContext);
CORV_LAZY_FUNCTION(swscale, sws_scale);
