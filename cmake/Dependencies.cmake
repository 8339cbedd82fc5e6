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
# The ANTLR 4 runtime (4.9), linked statically: the generated Nemra lexer and
# parser run on it. Debian's imported targets carry no include folder, so
# Antlr4::Runtime adds it.
find_package(antlr4-runtime 4.9 REQUIRED CONFIG)
add_library(Antlr4::Runtime INTERFACE IMPORTED)
set_target_properties(Antlr4::Runtime PROPERTIES
  INTERFACE_LINK_LIBRARIES antlr4_static
  INTERFACE_INCLUDE_DIRECTORIES ${ANTLR4_INCLUDE_DIR})
# The ANTLR tool (Debian's script over its jar) that generates them from the
# grammars at build time.
find_program(ANTLR4_TOOL antlr4 REQUIRED)
