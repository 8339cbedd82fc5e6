// Shader binaries: the "CSBIN" text holding one program (a vertex and a
// pixel stage) in several shading languages, each entry with a layout of its
// vertex inputs and constants; the "CSCBIN" text packing a CSBIN in Base64
// and zlib; and the built-in shader set the program carries.
//
// CSBIN: "CSBIN\n", then entries back to back:
//   language ";" stage ";" L ";" <L layout bytes> C ";" <C code bytes>
// Layout: input records (name;components;componentBytes;semantic;), then
// "#", constant records (name;offset; or name;offset;type;) and "#size;" N
// ";". "glsl" entries carry the input records only (pixel layout empty).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TShaderConstantRecord {
  int32_t type = 0;    // 1-4 float scalar/vector size, 5 texture, 6 int, 0 other or absent
  int32_t offset = 0;  // in floats from the block start; the unit for a texture
  std::string name;    // textures "_t_" + name, "a[1]", "s[2].member"
};

struct TShaderInputRecord {
  std::string semantic;
  std::string name;
  int32_t components = 0;
  int32_t componentBytes = 0;  // 4 floats, 1 unsigned bytes
};

struct TShaderBinaryEntry {
  std::string code;
  std::vector<TShaderConstantRecord> constants;
  std::vector<TShaderInputRecord> inputs;
  int32_t size = 0;  // floats the stage's constant block needs
};

// Finds the entry of language and stage (exact comparisons) and parses it.
// name only names the shader in messages. False with the error messages
// "Shader Binary doesnt exist %s", "Shader Binary incompatible %s" and
// "Shader Binary doesnt contain %s %s" as the text falls short; a length
// that is negative or runs past the text ends the search. The code field of
// the last entry may be one byte short; that byte is then a zero.
bool ReadShaderBinaryEntry(const std::string& text, const char* name, const char* language, const char* stage,
                           TShaderBinaryEntry& entry);

// The CSBIN text packed in a CSCBIN text, padded with zero bytes up to its
// stored length; empty when there is no tag or the body is damaged
// ("decompressing shader failed").
std::string DecompressShaderBinary(const std::string& text);

// Packs a CSBIN text into a CSCBIN text (the inverse of the above).
std::string CompressShaderBinary(const std::string& csbin);

// True and the CSBIN text of the built-in shader whose name equals name
// exactly; false, out untouched, when there is none.
bool FindBuiltinShader(const char* name, std::string& out);
