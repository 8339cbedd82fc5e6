// The constant blocks of TShaderConstantBuffer: setting up the name tables
// from a binary's layouts, storing values only when they change, and the
// texture slots with their addressing.
#include "graphicslib/ShaderConstantBuffer.h"

#include <cstring>
#include <string>

#include "base/Paths.h"
#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"

namespace {

constexpr uint32_t kUniformBuckets = 512;

// Rounds up to whole registers of four floats: 5 floats are 20 bytes and give 32. Zero or negative
// counts still give one register of 16 bytes, so a loaded stage has a block even without
// constants. The arithmetic is 64-bit so that a huge count is capped instead of overflowing.
int32_t BlockBytes(int32_t floats) {
  int64_t bytes = int64_t(floats < 0 ? 0 : floats) * 4;
  bytes = (bytes + 15) / 16 * 16;
  if (bytes < 16) bytes = 16;
  if (bytes > INT32_MAX - 15) bytes = (INT32_MAX - 15) / 16 * 16;
  return int32_t(bytes);
}

// Only the first byte of a constant is checked against the block here, because a record doesn't
// give a reliable length; a value that starts inside but runs past the end is caught when it is
// stored. The limit is the rounded size: with 5 floats declared, a record at float 7 (byte 28 of
// 32) is still taken.
void FillTable(TNameIdMap& table, const TShaderBinaryEntry& entry, int32_t blockBytes) {
  for (const TShaderConstantRecord& record : entry.constants) {
    if (record.offset < 0) continue;
    const bool texture = record.name.compare(0, 3, kTexturePrefix) == 0;
    const int64_t bytes = int64_t(record.offset) * 4;
    // A texture's number is a unit and not a place in the block, so it only has to fit an int once
    // multiplied by 4.
    if (texture ? bytes > INT32_MAX : bytes >= blockBytes) continue;
    table.Set(record.name, int(bytes));
  }
}

}  // namespace

// The tables are set up here as well as in SetUpConstants, because setters may look names up
// before a binary is loaded.
TShaderConstantBuffer::TShaderConstantBuffer() {
  m_vertexUniforms.Init(kUniformBuckets);
  m_pixelUniforms.Init(kUniformBuckets);
}

TShaderConstantBuffer::~TShaderConstantBuffer() = default;

// The sizes must be set before the tables are filled, since FillTable drops records by them. Both
// blocks start dirty so that their zeros count as not yet uploaded, even if no setter ever changes
// a value.
void TShaderConstantBuffer::SetUpConstants(const TShaderBinaryEntry& vertex, const TShaderBinaryEntry& pixel) {
  m_vertexUniforms.Init(kUniformBuckets);
  m_pixelUniforms.Init(kUniformBuckets);
  m_vertexConstantSize = BlockBytes(vertex.size);
  m_pixelConstantSize = BlockBytes(pixel.size);
  m_vertexConstants.reset(new uint8_t[size_t(m_vertexConstantSize)]());
  m_pixelConstants.reset(new uint8_t[size_t(m_pixelConstantSize)]());
  FillTable(m_vertexUniforms, vertex, m_vertexConstantSize);
  FillTable(m_pixelUniforms, pixel, m_pixelConstantSize);
  m_vertexDirty = true;
  m_pixelDirty = true;
}

// Shared by the float, vector and matrix setters. The block counts as changed if one float
// differs; equal floats are not rewritten, so storing -0.0 over 0.0 keeps the old bits and leaves
// the dirty flag alone.
void TShaderConstantBuffer::StoreFloats(TStage stage, int offset, const float* values, int count) {
  uint8_t* block = stage == TStage::Vertex ? m_vertexConstants.get() : m_pixelConstants.get();
  const int32_t size = stage == TStage::Vertex ? m_vertexConstantSize : m_pixelConstantSize;
  // A value that doesn't fit whole is dropped, never cut: three floats at byte 8 of a 16-byte
  // block would end at 20, so nothing is written.
  if (block == nullptr || offset < 0 || int64_t(offset) + int64_t(count) * 4 > size) return;
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    float stored;
    std::memcpy(&stored, block + offset + 4 * i, 4);
    // An unordered comparison (a NaN on either side) counts as a change.
    if (!(stored == values[i])) {
      std::memcpy(block + offset + 4 * i, &values[i], 4);
      changed = true;
    }
  }
  if (changed) (stage == TStage::Vertex ? m_vertexDirty : m_pixelDirty) = true;
}

// Calls store once for each stage that declares the name, with that stage's own offset, as the two
// layouts may place one uniform differently. A name in neither table is ignored without a message.
template <class F>
void TShaderConstantBuffer::StoreInStages(const char* name, F&& store) {
  if (name == nullptr) return;
  int offset = 0;
  if (m_vertexUniforms.Find(name, offset)) store(TStage::Vertex, offset);
  if (m_pixelUniforms.Find(name, offset)) store(TStage::Pixel, offset);
}

// Writes the integer's bits unconverted, so the shader must declare the constant as an integer. It
// compares as integers instead of using StoreFloats, where the bits of -1 would read as a NaN and
// dirty the block on every call.
void TShaderConstantBuffer::SetInt(const char* name, int value) {
  StoreInStages(name, [&](TStage stage, int offset) {
    uint8_t* block = stage == TStage::Vertex ? m_vertexConstants.get() : m_pixelConstants.get();
    const int32_t size = stage == TStage::Vertex ? m_vertexConstantSize : m_pixelConstantSize;
    if (block == nullptr || int64_t(offset) + 4 > size) return;
    int32_t stored;
    std::memcpy(&stored, block + offset, 4);
    if (stored == value) return;
    const int32_t v = value;
    std::memcpy(block + offset, &v, 4);
    (stage == TStage::Vertex ? m_vertexDirty : m_pixelDirty) = true;
  });
}

void TShaderConstantBuffer::SetInt(int, int) {}

void TShaderConstantBuffer::SetFloat(const char* name, float value) {
  StoreInStages(name, [&](TStage stage, int offset) { StoreFloats(stage, offset, &value, 1); });
}

// The array forms read their values before the name is looked up, so the pointer must be valid
// even when no stage declares the uniform.
void TShaderConstantBuffer::SetVec2(const char* name, const float* values) { SetVec2(name, values[0], values[1]); }

void TShaderConstantBuffer::SetVec2(const char* name, float x, float y) {
  const float v[2] = {x, y};
  StoreInStages(name, [&](TStage stage, int offset) { StoreFloats(stage, offset, v, 2); });
}

void TShaderConstantBuffer::SetVec3(const char* name, const float* values) {
  SetVec3(name, values[0], values[1], values[2]);
}

void TShaderConstantBuffer::SetVec3(const char* name, float x, float y, float z) {
  const float v[3] = {x, y, z};
  StoreInStages(name, [&](TStage stage, int offset) { StoreFloats(stage, offset, v, 3); });
}

void TShaderConstantBuffer::SetVec4(const char* name, const float* values) {
  SetVec4(name, values[0], values[1], values[2], values[3]);
}

void TShaderConstantBuffer::SetVec4(const char* name, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  StoreInStages(name, [&](TStage stage, int offset) { StoreFloats(stage, offset, v, 4); });
}

void TShaderConstantBuffer::SetMat3(const char* name, const TMatrix3& m) { SetMat3(name, m.m); }

void TShaderConstantBuffer::SetMat3(const char* name, const float* m) {
  // HLSL reads a 3x3 matrix from three registers, one per column.
  float columns[3][3];
  // Register 1, for example, receives m[1], m[4] and m[7].
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) columns[c][r] = m[r * 3 + c];
  }
  StoreInStages(name, [&](TStage stage, int offset) {
    // Registers are 16 bytes apart but only 12 are written, so the fourth float of each keeps its
    // value. Each column is checked against the block by itself, so near the end the first ones
    // can be stored while a later one is dropped.
    for (int c = 0; c < 3; ++c) StoreFloats(stage, offset + 16 * c, columns[c], 3);
  });
}

void TShaderConstantBuffer::SetMat4(const char* name, const TMatrix4& m) { SetMat4(name, m.m); }

void TShaderConstantBuffer::SetMat4(const char* name, const float* m) {
  float rows[16];
  // Transposes: rows[1] takes m[4] and rows[4] takes m[1]. All 16 floats then go in one call, so
  // the matrix is stored whole or not at all.
  for (int k = 0; k < 16; ++k) rows[k] = m[(k % 4) * 4 + k / 4];
  StoreInStages(name, [&](TStage stage, int offset) { StoreFloats(stage, offset, rows, 16); });
}

void TShaderConstantBuffer::SetMat4Array(const char* name, int count, const float* data) {
  if (name == nullptr || count <= 0 || data == nullptr) return;
  int offset = 0;
  if (!m_vertexUniforms.Find(std::string(name) + "[0]", offset)) return;
  // Whole matrices of 64 bytes that fit from the first element on: offset 64 in a 256-byte block
  // leaves room for 3, so a count of 5 stores 3. Elements past the count keep their earlier
  // values.
  const int room = (m_vertexConstantSize - offset) / 64;
  if (count > room) count = room;
  for (int i = 0; i < count; ++i) {
    float rows[16];
    for (int k = 0; k < 16; ++k) rows[k] = data[16 * i + (k % 4) * 4 + k / 4];
    StoreFloats(TStage::Vertex, offset + 64 * i, rows, 16);
  }
}

// Offset 0 is a valid place, so callers must test for -1. A uniform of the vertex stage alone also
// gives -1, although HasUniform finds it.
int TShaderConstantBuffer::GetUniformLocation(const char* name) {
  int offset = -1;
  if (name == nullptr || !m_pixelUniforms.Find(name, offset)) return -1;
  return offset;
}

bool TShaderConstantBuffer::HasUniform(const char* name) {
  int offset = -1;
  return name != nullptr && (m_vertexUniforms.Find(name, offset) || m_pixelUniforms.Find(name, offset) ||
                             m_vertexUniforms.Find(std::string(name) + "[0]", offset));
}

int TShaderConstantBuffer::GetAttribLocation(const char*) { return 0; }

// Textures are looked up through the pixel stage only. Dividing by 4 turns the table's byte offset
// back into the unit: unit 2 is held as 8.
void TShaderConstantBuffer::SetTexture(const char* name, TFramebuffer* source) {
  if (name == nullptr) return;
  const int location = GetUniformLocation((kTexturePrefix + std::string(name)).c_str());
  if (location == -1) return;
  EntryFor(location / 4).picture->AttachTarget(source);
}

void TShaderConstantBuffer::SetTexture(const char* name, const char* path) {
  if (name == nullptr || path == nullptr) return;
  const int location = GetUniformLocation((kTexturePrefix + std::string(name)).c_str());
  if (location == -1) return;
  WString widePath;
  Utf8ToWString(widePath, path);
  NormalizePathSeparators(widePath);
  // The result is not passed on: after a failed load the picture has no texture, and BindTextures
  // passes over its unit.
  EntryFor(location / 4).picture->LoadFile(widePath);
}

void TShaderConstantBuffer::SetTextureAddressing(const char* name, int mode, float red, float green, float blue,
                                                 float alpha) {
  if (name == nullptr) return;
  const int location = GetUniformLocation((kTexturePrefix + std::string(name)).c_str());
  if (location == -1) return;
  // Kept by unit, apart from the picture, so it may be set before or after the texture and stays
  // when the texture is replaced. It takes effect at the next BindTextures.
  m_textureAddressing[location / 4] = TTextureAddressing{red, green, blue, alpha, mode};
}

void TShaderConstantBuffer::BindTextures() {
  // An entry's location is its unit here.
  for (TTextureUniform& entry : m_textureUniforms) {
    if (!entry.picture) continue;
    const int unit = entry.location;
    const TShaderPictureBinding binding = entry.picture->GetBinding();
    // A render target takes precedence over a texture and is bound without the uniform's
    // addressing.
    if (binding.target != nullptr) {
      binding.target->BindTexture(unit);
      continue;
    }
    if (binding.texture == nullptr) continue;
    // Units with no addressing set get the defaults. They are applied at every bind because a
    // cached texture can be shared and may still carry another uniform's addressing.
    TTextureAddressing addressing;
    if (auto found = m_textureAddressing.find(unit); found != m_textureAddressing.end()) {
      addressing = found->second;
    }
    binding.texture->SetAddressing(addressing.mode, addressing.red, addressing.green, addressing.blue,
                                   addressing.alpha);
    binding.texture->Bind(unit);
  }
}
