# The project's CMake helpers: corv_library and corv_test, and the order of
# libraries they enforce (tools/layers.txt). Includes are rooted at the tree,
# so code writes #include "base/Log.h".

# [SECTION] The order of libraries
# tools/layers.txt lists the libraries from base upward, one layer a line, as
# <library>=<folder>. For each library this sets CORV_LAYER_<name> (its line)
# and CORV_FOLDER_<name>; CORV_LIBRARIES holds them all in order.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tools/layers.txt)
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/layers.txt _corv_layer_lines)
set(CORV_LIBRARIES)
set(_corv_layer 0)
foreach(_corv_line IN LISTS _corv_layer_lines)
  string(REGEX REPLACE "#.*" "" _corv_line "${_corv_line}")
  string(STRIP "${_corv_line}" _corv_line)
  if(_corv_line STREQUAL "")
    continue()
  endif()
  separate_arguments(_corv_entries UNIX_COMMAND "${_corv_line}")
  foreach(_corv_entry IN LISTS _corv_entries)
    if(NOT _corv_entry MATCHES "^([A-Za-z0-9_]+)=([A-Za-z0-9_/]+)$")
      message(FATAL_ERROR "tools/layers.txt: bad entry '${_corv_entry}' (want <library>=<folder>)")
    endif()
    list(APPEND CORV_LIBRARIES ${CMAKE_MATCH_1})
    set(CORV_LAYER_${CMAKE_MATCH_1} ${_corv_layer})
    set(CORV_FOLDER_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endforeach()
  math(EXPR _corv_layer "${_corv_layer} + 1")
endforeach()

# [SECTION] Include folders
# Each library gets an include folder of its own in the build tree,
# include/<name>/, that holds only the library's folder: one symbolic link
# named after the folder, or, where a library of its own sits below it
# (data/schema below data), one link per entry with that sub-folder left
# out. A library's public include folders are its own and those of the
# libraries it links, so a target sees exactly its own headers and those of
# the libraries it links (and they link), and a wrong-way include does not
# compile.

# Removes an entry of an include folder without following its links.
function(_corv_unstage path)
  if(IS_SYMLINK ${path} OR NOT IS_DIRECTORY ${path})
    file(REMOVE ${path})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${path}/*)
  foreach(child IN LISTS children)
    _corv_unstage(${child})
  endforeach()
  file(REMOVE_RECURSE ${path})
endfunction()

function(_corv_link target link)
  if(IS_SYMLINK ${link})
    file(READ_SYMLINK ${link} current)
    if(current STREQUAL target)
      return()
    endif()
  endif()
  if(EXISTS ${link} OR IS_SYMLINK ${link})
    _corv_unstage(${link})
  endif()
  file(CREATE_LINK ${target} ${link} SYMBOLIC)
endfunction()

# Fills <stage>/<relative> (a folder path, "" for the include folder itself)
# for the library in <folder>, leaving out the <nested> library folders.
function(_corv_stage stage relative folder nested)
  if(relative STREQUAL "")
    set(dest ${stage})
    set(prefix "")
  else()
    set(dest ${stage}/${relative})
    set(prefix "${relative}/")
  endif()
  # Above the library's folder, only the path down to it is staged.
  string(FIND "${folder}" "${prefix}" at)
  if(at EQUAL 0)
    set(above TRUE)
  else()
    set(above FALSE)
    # Inside it, one link for the whole folder unless a nested library is below.
    set(split FALSE)
    foreach(n IN LISTS nested)
      string(FIND "${n}" "${prefix}" at)
      if(at EQUAL 0)
        set(split TRUE)
      endif()
    endforeach()
    if(NOT split)
      _corv_link(${PROJECT_SOURCE_DIR}/${relative} ${dest})
      return()
    endif()
  endif()
  if(IS_SYMLINK ${dest} OR (EXISTS ${dest} AND NOT IS_DIRECTORY ${dest}))
    file(REMOVE ${dest})
  endif()
  file(MAKE_DIRECTORY ${dest})

  set(wanted)
  if(above)
    string(LENGTH "${prefix}" skip)
    string(SUBSTRING "${folder}" ${skip} -1 rest)
    string(REGEX REPLACE "/.*" "" next "${rest}")
    _corv_stage(${stage} "${prefix}${next}" "${folder}" "${nested}")
    set(wanted ${next})
  else()
    # One link per entry; the glob reruns CMake when an entry comes or goes.
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${relative}
      ${PROJECT_SOURCE_DIR}/${relative}/*)
    foreach(entry IN LISTS entries)
      if("${prefix}${entry}" IN_LIST nested OR entry STREQUAL "CMakeLists.txt")
        continue()
      endif()
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${prefix}${entry})
        _corv_stage(${stage} "${prefix}${entry}" "${folder}" "${nested}")
      else()
        _corv_link(${PROJECT_SOURCE_DIR}/${prefix}${entry} ${dest}/${entry})
      endif()
      list(APPEND wanted ${entry})
    endforeach()
  endif()
  # Entries left by an earlier layout of the tree.
  file(GLOB present LIST_DIRECTORIES true RELATIVE ${dest} ${dest}/*)
  foreach(entry IN LISTS present)
    if(NOT entry IN_LIST wanted)
      _corv_unstage(${dest}/${entry})
    endif()
  endforeach()
endfunction()

# [SECTION] corv_library
# corv_library(<name> [DEPS <targets>...] [EXCLUDE <regex>]): one static
# library for the folder that tools/layers.txt gives <name>, from every .cpp
# below it except those of the libraries in its sub-folders (and of paths
# matching EXCLUDE). DEPS may name only libraries of lower layers (and
# outside targets); the libraries of one layer link each other.
function(corv_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT DEFINED CORV_LAYER_${name})
    message(FATAL_ERROR "corv_library(${name}): ${name} is no library of tools/layers.txt; "
      "add it there, in the layer its calls place it")
  endif()
  if(NOT folder STREQUAL CORV_FOLDER_${name})
    message(FATAL_ERROR "corv_library(${name}) is called in ${folder}/, but tools/layers.txt "
      "places ${name} in ${CORV_FOLDER_${name}}/")
  endif()
  foreach(dep IN LISTS ARG_DEPS)
    if(DEFINED CORV_LAYER_${dep} AND NOT dep STREQUAL name AND CORV_LAYER_${dep} GREATER CORV_LAYER_${name})
      message(FATAL_ERROR "corv_library(${name}): ${name} may not use ${dep}, which sits above it in "
        "tools/layers.txt; let ${name} declare the interface it needs and ${dep} install it")
    endif()
  endforeach()

  # The folders of the libraries nested below this one.
  set(nested)
  foreach(other IN LISTS CORV_LIBRARIES)
    string(FIND "${CORV_FOLDER_${other}}" "${folder}/" at)
    if(at EQUAL 0)
      list(APPEND nested ${CORV_FOLDER_${other}})
    endif()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(n IN LISTS nested)
    foreach(src IN LISTS sources)
      string(FIND "${src}" "${PROJECT_SOURCE_DIR}/${n}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources ${src})
      endif()
    endforeach()
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    # A folder whose code has not arrived yet still gives a target, so the
    # layering above it can be declared.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})

  set(stage ${CMAKE_BINARY_DIR}/include/${name})
  _corv_stage(${stage} "" "${folder}" "${nested}")
  target_include_directories(${name} PUBLIC ${stage})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})

  # One layer of several libraries (scene and runtime): each sees and links
  # the others (mutually dependent static libraries). Calls may go round the
  # layer more than once (a scene call into a runtime object that asks the
  # scene systems, which reach a runtime object again), so the linker is
  # given the cycle three times.
  set_property(TARGET ${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  get_property(members GLOBAL PROPERTY CORV_LAYER_MEMBERS_${CORV_LAYER_${name}})
  foreach(member IN LISTS members)
    target_link_libraries(${name} PUBLIC ${member})
    target_link_libraries(${member} PUBLIC ${name})
    # A member pulled in late (a scene system a runtime object starts) needs
    # the others again after it: the cycle is repeated on link lines.
    set_property(TARGET ${name} ${member} PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CORV_LAYER_MEMBERS_${CORV_LAYER_${name}} ${name})
  set_property(GLOBAL APPEND PROPERTY CORV_DECLARED_LIBRARIES ${name})
endfunction()

# At the end of the configuration: no library adds the whole tree to its
# include folders, which would undo the layering.
function(_corv_check_include_folders)
  get_property(declared GLOBAL PROPERTY CORV_DECLARED_LIBRARIES)
  foreach(name IN LISTS declared)
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(folders ${name} ${property})
      foreach(f IN LISTS folders)
        string(REGEX REPLACE "/+$" "" f "${f}")
        if(f STREQUAL PROJECT_SOURCE_DIR)
          message(FATAL_ERROR "${name}: the source tree is among its include folders; its headers are "
            "reached through corv_library's include folder")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _corv_check_include_folders)

# [SECTION] corv_test
# What the precompiled header of every test binary holds: GoogleTest and
# the standard headers most tests include.
set(CORV_TEST_PRECOMPILED_HEADERS <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstring> <functional> <memory>
  <string> <vector>)

# ccache caches compilations that use a precompiled header only with this
# sloppiness.
function(corv_test_pch_launcher target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# The one precompiled header of the test binaries, built with corv_test_main.
function(corv_test_precompiled_header target)
  target_precompile_headers(${target} PRIVATE ${CORV_TEST_PRECOMPILED_HEADERS})
  corv_test_pch_launcher(${target})
endfunction()

# corv_test(<folder> [DEPS <targets>...] [ENV <k=v>...] [NAME <name>]
#           [EXCLUDE <regex>]): one GoogleTest binary per library, from every
# .cpp in tests/<folder>/ (minus paths matching EXCLUDE), named <folder>_tests
# or <name>_tests, run by CTest in a shuffled order. It sees the headers of
# its DEPS (and of what they use), tests/ and tests/support/.
function(corv_test folder)
  cmake_parse_arguments(ARG "" "NAME;EXCLUDE" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  set(target ${folder}_tests)
  if(ARG_NAME)
    set(target ${ARG_NAME}_tests)
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock corv_test_main)
  # GoogleTest and the standard headers most tests use are parsed once for
  # all test binaries, in the precompiled header of corv_test_main
  # (corv_test_precompiled_header). A binary whose flags change the language
  # (-fno-char8_t, say) has GCC pass the header over and read the text again.
  target_precompile_headers(${target} REUSE_FROM corv_test_main)
  corv_test_pch_launcher(${target})
  # In an order of its own each run (GoogleTest prints the seed): no test
  # may depend on what ran before it.
  add_test(NAME ${target} COMMAND ${target} --gtest_shuffle)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;CORV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;${ARG_ENV}"
    TIMEOUT 600)
endfunction()
