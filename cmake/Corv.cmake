# corv_library(<name> [DEPS <targets>...]): one static library for a subsystem
# folder, from every .cpp below it. Includes are rooted at the source tree, so
# code writes #include "base/Log.h".
function(corv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    # A folder whose code has not arrived yet still gives a target, so the
    # layering above it can be declared.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# corv_test(<folder> [DEPS <targets>...] [ENV <k=v>...] [NAME <name>]
#           [EXCLUDE <regex>]): one GoogleTest binary per library, from every
# .cpp in tests/<folder>/ (minus paths matching EXCLUDE), named <folder>_tests
# or <name>_tests.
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
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock corv_test_main)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;CORV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data;${ARG_ENV}"
    TIMEOUT 600)
endfunction()
