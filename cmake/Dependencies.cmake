# Every library comes from Debian (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
# The OpenAL layer's sample-rate conversion (FFmpeg 5.1).
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample libavutil)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
# AsmJit (a static archive only) under the MIR layer.
find_package(asmjit CONFIG REQUIRED)
if(CORV_TESTS)
  find_package(GTest REQUIRED)
endif()
# RapidXML and RapidJSON are header-only.
find_path(RAPIDXML_INCLUDE_DIR rapidxml.hpp PATH_SUFFIXES rapidxml REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
