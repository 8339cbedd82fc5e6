// The built-in shader set: 54 programs found by file name before any file.
// The table is generated at build time (tools/MakeShaderTable.cpp) from the
// GLSL sources and the manifest in graphicslib/shaders/.
#pragma once

#include <cstdint>

struct TBuiltinShader {
  const char* name;           // "textured.bin", ...
  const uint8_t* compressed;  // a zlib stream of the CSBIN text
  int32_t inflatedSize;
  int32_t compressedSize;
};

constexpr int kBuiltinShaderCount = 54;
extern const TBuiltinShader kBuiltinShaderTable[kBuiltinShaderCount];
