# The one way our ANTLR grammars become code (the Nemra grammars in
# nemra/parser/, the Lua grammars in editorlang/lua/): Debian's ANTLR tool
# writes each grammar's classes at build time into generated/<folder>/ of the
# calling folder's build tree (included as "<folder>/<Grammar>.h"), and they
# compile into a plain static library of their own. Nothing generated is
# checked in. The runtime's own antlr4_generate() runs "java -jar", which
# Debian's tool jar does not support, so the tool's script (ANTLR4_TOOL,
# cmake/Dependencies.cmake) runs here.

# corv_grammar_set(<set>): starts the grammar set <set> of the calling
# folder: one output folder (<set>_GRAMMAR_OUT in the caller's scope) and,
# once its grammars are named, one library (corv_grammar_library).
#
# corv_grammar(<set> <grammar> [CLASSES <class>...] [DROP <class>...]
#              [AFTER <grammar>...]): runs the tool on <grammar>.g4 of the
# calling folder. It writes <grammar>.h/.cpp and the .h/.cpp of each further
# class it makes (a parser's visitors), and the .tokens and .interp files
# (the grammar's own class builds its decision network at its first use);
# DROP names classes the tool makes that we do not keep (their files are
# removed, so nothing can include them); AFTER names grammars of the set
# whose .tokens it reads (a parser's tokenVocab), which are then made first.
macro(corv_grammar_set set)
  file(RELATIVE_PATH _corv_grammar_folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${set}_GRAMMAR_ROOT ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(${set}_GRAMMAR_OUT ${CMAKE_CURRENT_BINARY_DIR}/generated/${_corv_grammar_folder})
  set(${set}_GRAMMAR_SOURCES)
  set(${set}_GRAMMAR_FILES)
endmacro()

function(corv_grammar set grammar)
  cmake_parse_arguments(ARG "" "" "CLASSES;DROP;AFTER" ${ARGN})
  set(out ${${set}_GRAMMAR_OUT})
  set(sources)
  set(outputs ${out}/${grammar}.tokens ${out}/${grammar}.interp)
  foreach(class IN ITEMS ${grammar} ${ARG_CLASSES})
    list(APPEND sources ${out}/${class}.cpp)
    list(APPEND outputs ${out}/${class}.cpp ${out}/${class}.h)
  endforeach()
  set(inputs ${CMAKE_CURRENT_SOURCE_DIR}/${grammar}.g4)
  foreach(before IN LISTS ARG_AFTER)
    list(APPEND inputs ${out}/${before}.tokens)
  endforeach()
  set(dropped)
  foreach(class IN LISTS ARG_DROP)
    list(APPEND dropped ${out}/${class}.cpp ${out}/${class}.h)
  endforeach()
  if(NOT dropped)
    set(drop_command)
  else()
    set(drop_command COMMAND ${CMAKE_COMMAND} -E rm -f ${dropped})
  endif()
  # The grammar is named by its full path, so the tool writes straight into
  # the output folder; -lib points it at the .tokens files made there before.
  # The recognizer's decision network is built at its first use, not at
  # the program's start (cmake/AntlrLazyInit.cmake).
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${ANTLR4_TOOL} -Dlanguage=Cpp -visitor -no-listener -o ${out} -lib ${out}
            ${CMAKE_CURRENT_SOURCE_DIR}/${grammar}.g4
    COMMAND ${CMAKE_COMMAND} -DCLASS=${grammar} -DFILE=${out}/${grammar}.cpp
            -P ${PROJECT_SOURCE_DIR}/cmake/AntlrLazyInit.cmake
    ${drop_command}
    DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/AntlrLazyInit.cmake
    COMMENT "Generating the ${grammar} classes with the ANTLR tool"
    VERBATIM)
  set(${set}_GRAMMAR_SOURCES ${${set}_GRAMMAR_SOURCES} ${sources} PARENT_SCOPE)
  set(${set}_GRAMMAR_FILES ${${set}_GRAMMAR_FILES} ${outputs} PARENT_SCOPE)
endfunction()

# corv_grammar_library(<set> <library> [OPTIONS <compile option>...]): the
# set's generated classes as the plain static library <library> on the ANTLR
# runtime, with the target <library>_files that makes them. They compile with
# the runtime's u8 literals as char (in C++20 they would be char8_t) and the
# options given (the tool's code is not ours to keep free of warnings). The
# output folder is the library's GRAMMAR_OUT property (the tests read the
# tool's files there).
function(corv_grammar_library set library)
  cmake_parse_arguments(ARG "" "" "OPTIONS" ${ARGN})
  add_custom_target(${library}_files DEPENDS ${${set}_GRAMMAR_FILES})
  add_library(${library} STATIC ${${set}_GRAMMAR_SOURCES})
  add_dependencies(${library} ${library}_files)
  target_compile_options(${library} PRIVATE -fno-char8_t ${ARG_OPTIONS})
  target_include_directories(${library} PUBLIC ${${set}_GRAMMAR_ROOT})
  target_link_libraries(${library} PUBLIC Antlr4::Runtime)
  set_target_properties(${library} PROPERTIES GRAMMAR_OUT ${${set}_GRAMMAR_OUT})
endfunction()
