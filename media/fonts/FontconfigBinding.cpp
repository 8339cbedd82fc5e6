// fontconfig, bound at the first call (base/LazyBinding.h): only a game
// that asks for a system font loads it.
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_FONTCONFIG
#define CORV_SONAME_FONTCONFIG "libfontconfig.so"
#endif

CORV_LAZY_LIBRARY(fontconfig, CORV_SONAME_FONTCONFIG);
CORV_LAZY_FUNCTION(fontconfig, FcConfigSubstitute);
CORV_LAZY_FUNCTION(fontconfig, FcDefaultSubstitute);
CORV_LAZY_FUNCTION(fontconfig, FcFini);
CORV_LAZY_FUNCTION(fontconfig, FcFontList);
CORV_LAZY_FUNCTION(fontconfig, FcFontMatch);
CORV_LAZY_FUNCTION(fontconfig, FcFontSetDestroy);
CORV_LAZY_FUNCTION(fontconfig, FcInit);
CORV_LAZY_FUNCTION(fontconfig, FcObjectSetBuild);
CORV_LAZY_FUNCTION(fontconfig, FcObjectSetDestroy);
CORV_LAZY_FUNCTION(fontconfig, FcPatternAddString);
CORV_LAZY_FUNCTION(fontconfig, FcPatternCreate);
CORV_LAZY_FUNCTION(fontconfig, FcPatternDestroy);
CORV_LAZY_FUNCTION(fontconfig, FcPatternGetString);
