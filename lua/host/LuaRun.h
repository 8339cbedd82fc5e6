// Running Lua code on the engine's own initiative: script files, texts,
// chunks that give one value and functions registered by reference. Each
// call is protected with the global "debugfunc" as message handler (which
// reports runtime errors with a traceback, leaving nil as the error value),
// is timed as a profiler section (not RunLuaFile), and logs its failures at
// error level. No Lua error reaches the caller; the stack is left as found
// except for the results stated.
#pragma once

#include <cstddef>
#include <string>

#include "base/WString.h"

// True when the file compiled and ran.
bool RunLuaFile(const WString& path);

// Calls the function of the registry reference with the argCount values the
// caller pushed (which are consumed). The result is the truth of the last
// value the function returned (popped; earlier results stay on the stack),
// true when it returned none. raised, when given, tells whether the call
// failed with an error (the result is then true, as for a function that
// returned nothing).
bool RunLuaReference(int ref, int argCount, bool* raised = nullptr);

// With a chunk name: false only when the text does not compile (a runtime
// error is logged and the result is true). With an empty chunk name: the
// text is its own chunk name, the call has no message handler, any failure
// gives false, and on success the results stay on the stack.
bool RunLuaString(const std::string& code, const std::string& chunkName);

// True on success, with all results left on the stack.
bool RunLuaStringKeepResults(const std::string& code);

// On success exactly one value (the chunk's first result) is left on the
// stack; on failure nothing.
void RunLuaChunkForResult(const char* code, size_t length, const std::string& chunkName);
