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
# The ANTLR 4 runtime (4.9), linked statically: the generated Nemra lexer and
# parser run on it. Debian's imported targets carry no include folder, so
# Antlr4::Runtime adds it.
find_package(antlr4-runtime 4.9 REQUIRED CONFIG)
add_library(Antlr4::Runtime INTERFACE IMPORTED)
set(ANTLR4_INCLUDE_DIRS ${ANTLR4_INCLUDE_DIR})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang (the fuzz build's compiler) rejects one header of the runtime's
  # umbrella, misc/InterpreterDataReader.h (its constructor default-constructs
  # a vocabulary of const members), which nothing of ours uses. Its builds
  # include an umbrella written from Debian's without that line.
  file(STRINGS ${ANTLR4_INCLUDE_DIR}/antlr4-runtime.h _corv_antlr4_umbrella)
  list(FILTER _corv_antlr4_umbrella EXCLUDE REGEX "misc/InterpreterDataReader\\.h")
  list(JOIN _corv_antlr4_umbrella "\n" _corv_antlr4_umbrella)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/antlr4-umbrella/antlr4-runtime.h CONTENT "${_corv_antlr4_umbrella}\n" @ONLY)
  list(PREPEND ANTLR4_INCLUDE_DIRS ${CMAKE_BINARY_DIR}/antlr4-umbrella)
endif()
set_target_properties(Antlr4::Runtime PROPERTIES
  INTERFACE_LINK_LIBRARIES antlr4_static
  INTERFACE_INCLUDE_DIRECTORIES "${ANTLR4_INCLUDE_DIRS}")
# The ANTLR tool (Debian's script over its jar) that generates them from the
# grammars at build time.
find_program(ANTLR4_TOOL antlr4 REQUIRED)
