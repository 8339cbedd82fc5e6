// libFuzzer target of the shader binary readers: CSBIN entries sought by
// every language and stage, and CSCBIN texts unpacked and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "graphicslib/ShaderBinary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gLogLevel = -1;  // the readers' messages are not what is tested
  const std::string text(reinterpret_cast<const char*>(data), size);
  TShaderBinaryEntry entry;
  for (const char* language : {"glsl", "hlsl3", "hlsl4", "pssl"}) {
    for (const char* stage : {"vs", "ps"}) ReadShaderBinaryEntry(text, "fuzz", language, stage, entry);
  }
  const std::string unpacked = DecompressShaderBinary(text);
  if (!unpacked.empty()) ReadShaderBinaryEntry(unpacked, "fuzz", "glsl", "vs", entry);
  return 0;
}
