// Linked GLSL programs kept as the driver's program binaries in a folder, so
// that a later start links them without starting the GLSL compiler.
//
// One file a program, named by the SHA-1 of its source texts; it keeps the
// driver's vendor, renderer and version strings beside the sources, and a
// file is used only when both equal the program's byte for byte:
//   "CORVPROG" | u32 version | u32 length | driver | u32 length | sources |
//   u32 binary format | u32 binary length |
//   u32 CRC-32 of the driver, sources, format and binary | binary
// (numbers little-endian). A file that is damaged or cut short, from another
// driver, or whose binary the driver refuses is ignored with one log line
// and written again once the program is compiled. A folder that cannot be
// made or written leaves every program compiled, without a message, and a
// folder of 1,024 program files takes no new ones.
#pragma once

#include <GL/glew.h>

#include <string>

// Empty (the default): no cache.
void SetGLProgramCacheFolder(const std::string& folder);
const std::string& GLProgramCacheFolder();

struct TGLProgramSources {
  const char* fragment = nullptr;
  const char* vertex = nullptr;
  const char* geometry = nullptr;
  const char* const* feedbackVaryings = nullptr;  // one name, as GLShader passes them
};

// What identifies a program on the current context.
struct TGLProgramKey {
  std::string driver;   // vendor, renderer and version
  std::string sources;  // every source text with its length
  bool Empty() const { return sources.empty(); }
};

// The key of a program on the current context; empty when there is no cache
// folder or the driver keeps no program binaries.
TGLProgramKey GLProgramCacheKey(const TGLProgramSources& sources);

// The file that holds the program of key.
std::string GLProgramCachePath(const TGLProgramKey& key);

// A new linked program from the file of key, or 0 (nothing deleted or
// logged when there is no file).
GLuint LoadCachedGLProgram(const TGLProgramKey& key);

// Writes the linked program's binary as the file of key (through a
// temporary file renamed into place); false, quietly, where it cannot.
bool StoreCachedGLProgram(const TGLProgramKey& key, GLuint program);
