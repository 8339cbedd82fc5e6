# Every library comes from Debian (tools/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
# The OpenAL layer's sample-rate conversion (FFmpeg 5.1).
pkg_check_modules(SWRESAMPLE REQUIRED IMPORTED_TARGET libswresample libavutil)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
pkg_check_modules(GLU REQUIRED glu)
pkg_check_modules(UTF8PROC REQUIRED libutf8proc)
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

# [SECTION] Libraries linked from their archives
# GLEW, GLU (for its tessellator) and utf8proc link from the static archives
# Debian ships beside their shared libraries. A shared library costs every
# start its loading and binding, and each one loaded lengthens every symbol
# lookup that follows, the GL driver's own loading included; GLEW alone binds
# thousands of entry-point variables.
# corv_archive_target(<target> <pkg-config prefix> <archive> [<definition>...]):
# the imported target <target> with the package's headers and flags, linking
# <archive> and then the package's other libraries (its own shared library
# and that of any other package linked from its archive left out).
set(_corv_archived_libraries libGLEW libGLU libutf8proc)
function(corv_archive_target target prefix archive)
  find_library(CORV_${prefix}_ARCHIVE NAMES ${archive} REQUIRED)
  set(others)
  foreach(library IN LISTS ${prefix}_LINK_LIBRARIES)
    get_filename_component(name ${library} NAME_WE)
    if(NOT name IN_LIST _corv_archived_libraries)
      list(APPEND others ${library})
    endif()
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${${prefix}_INCLUDE_DIRS}"
    INTERFACE_COMPILE_OPTIONS "${${prefix}_CFLAGS_OTHER}"
    INTERFACE_COMPILE_DEFINITIONS "${ARGN}"
    INTERFACE_LINK_LIBRARIES "${CORV_${prefix}_ARCHIVE};${others}")
endfunction()
corv_archive_target(Corv::GLEW GLEW libGLEW.a GLEW_STATIC)
corv_archive_target(Corv::GLU GLU libGLU.a)
corv_archive_target(Corv::Utf8proc UTF8PROC libutf8proc.a UTF8PROC_STATIC)

# [SECTION] Libraries bound at their first call
# FFmpeg's libraries, librsvg, Assimp and libcurl are not linked
# into the player's programs: each pulls in dozens of libraries that every
# symbol lookup of the start, the GL driver's included, would go through.
# Their headers are used as usual; base/LazyBinding.h loads the library
# (named by its soname, CORV_SONAME_<NAME>) at the first call of one of its
# functions. Off, or off x86-64 Linux, they are linked as usual.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(_corv_lazy_default ON)
else()
  set(_corv_lazy_default OFF)
endif()
option(CORV_LAZY_LIBRARIES "Bind FFmpeg's libraries, librsvg, Assimp and libcurl at their first call"
  ${_corv_lazy_default})

# corv_lazy_package(<target> <imported target> <NAME> <file name regex>):
# <target>, an interface target with the headers and compile flags of
# <imported target> and CORV_SONAME_<NAME>, the soname of the library among
# its files whose name matches the regex; linked to it where the binding is
# off. <target>_linked links the library as usual, for tests whose fixtures
# call more of it than the player does (the encoders, Assimp's constructors).
function(corv_lazy_package target imported name regex)
  add_library(${target}_linked INTERFACE)
  target_link_libraries(${target}_linked INTERFACE ${imported})
  add_library(${target} INTERFACE)
  if(NOT CORV_LAZY_LIBRARIES)
    target_link_libraries(${target} INTERFACE ${imported})
    target_compile_definitions(${target} INTERFACE CORV_LINK_LAZY_LIBRARIES)
    return()
  endif()
  foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(value ${imported} ${property})
    if(value)
      set_property(TARGET ${target} APPEND PROPERTY ${property} ${value})
      if(property STREQUAL "INTERFACE_INCLUDE_DIRECTORIES")
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${value})
      endif()
    endif()
  endforeach()
  get_target_property(files ${imported} INTERFACE_LINK_LIBRARIES)
  get_target_property(location ${imported} LOCATION)
  set(soname "")
  foreach(file IN LISTS files location)
    get_filename_component(base "${file}" NAME)
    if(EXISTS "${file}" AND base MATCHES "${regex}")
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${file}" OUTPUT_VARIABLE dump ERROR_QUIET)
      if(dump MATCHES "SONAME +([^\n ]+)")
        set(soname ${CMAKE_MATCH_1})
        break()
      endif()
    endif()
  endforeach()
  if(soname STREQUAL "")
    message(FATAL_ERROR "corv_lazy_package: no soname for ${name} among ${files} ${location}")
  endif()
  target_compile_definitions(${target} INTERFACE CORV_SONAME_${name}="${soname}")
endfunction()
