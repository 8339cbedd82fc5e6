# Run by corv_grammar (cmake/AntlrGrammar.cmake) on the tool's code of one
# recognizer class: cmake -DCLASS=<class> -DFILE=<class>.cpp -P this file.
#
# The tool's code builds the class's decision network (it deserializes the
# ATN and makes its DFA list) in a static Initializer object, so every
# grammar linked into a program costs its start-up time whether the program
# lexes anything or not (the player links the editor's Lua grammars too).
# This moves the build to the first recognizer made: the static object goes,
# and the constructor makes a function-local one instead, which C++ builds
# exactly once, the first caller building and any other waiting for it.
# A tool whose code no longer has either piece fails the build here.
file(READ "${FILE}" text)

set(static_object "${CLASS}::Initializer ${CLASS}::_init;")
string(FIND "${text}" "${static_object}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${FILE}: the tool's static '${static_object}' is not there")
endif()
string(REPLACE "${static_object}" "" text "${text}")

# The constructor's first statement hands the network to the simulator.
set(first_use "  _interpreter = new atn::")
string(FIND "${text}" "${first_use}" first)
string(FIND "${text}" "${first_use}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${FILE}: no single constructor statement '${first_use}...'")
endif()
string(REPLACE "${first_use}" "  [[maybe_unused]] static const Initializer network;\n${first_use}" text "${text}")

file(WRITE "${FILE}" "${text}")
