// librsvg, bound at the first call (base/LazyBinding.h): only games with SVG
// pictures load it, with the GIO, GdkPixbuf and Pango it brings along. The
// GLib and GObject calls around it are found through it: librsvg links both.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_RSVG
#define CORV_SONAME_RSVG "librsvg-2.so"
#endif

CORV_LAZY_LIBRARY(rsvg, CORV_SONAME_RSVG);
CORV_LAZY_FUNCTION(rsvg, rsvg_handle_get_intrinsic_dimensions);
CORV_LAZY_FUNCTION(rsvg, rsvg_handle_get_intrinsic_size_in_pixels);
CORV_LAZY_FUNCTION(rsvg, rsvg_handle_new_from_data);
CORV_LAZY_FUNCTION(rsvg, rsvg_handle_render_document);
CORV_LAZY_FUNCTION(rsvg, rsvg_handle_set_dpi);
CORV_LAZY_FUNCTION(rsvg, g_error_free);
CORV_LAZY_FUNCTION(rsvg, g_object_unref);
