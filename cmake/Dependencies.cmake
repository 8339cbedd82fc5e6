# Every library comes from Debian (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
# The OpenAL layer's sample-rate conversion (FFmpeg 5.1).
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample libavutil)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
if(CORV_TESTS)
  find_package(GTest REQUIRED)
endif()
# RapidXML and RapidJSON are header-only.
find_path(RAPIDXML_INCLUDE_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
# The ANTLR 4.9 runtime of the Nemra parser, linked statically.
find_library(ANTLR4_STATIC_LIBRARY NAMES libantlr4-runtime.a REQUIRED)
find_path(ANTLR4_INCLUDE_DIR antlr4-runtime.h PATH_SUFFIXES antlr4-runtime REQUIRED)
add_library(antlr4_static STATIC IMPORTED)
set_target_properties(antlr4_static PROPERTIES IMPORTED_LOCATION ${ANTLR4_STATIC_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${ANTLR4_INCLUDE_DIR})
