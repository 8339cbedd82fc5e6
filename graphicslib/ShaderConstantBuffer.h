// TShaderConstantBuffer: the TShader of back ends without named uniforms
// (the Direct3D ones). It keeps each stage's uniform values in a CPU constant
// block, finds a uniform's place by name from the binary's layout, and marks
// a block dirty only when a stored value really changes, so the back end
// uploads a block only when needed. Its texture uniforms are TShader's
// entries, each keyed by the unit its layout gives it, with the unit's
// addressing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/HashMap.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderPicture.h"

struct TShaderBinaryEntry;

// Invariants once loaded: the name tables hold byte offsets (a layout's
// float offset times 4; a texture's "_t_" record holds 4 x its unit); a block
// is 4 x N bytes rounded up to 16 and at least 16, zero-filled at first.
// Until a binary is loaded both tables are empty and every setter does
// nothing. Every store stays inside its block.
class TShaderConstantBuffer : public TShader {
 public:
  TShaderConstantBuffer();
  ~TShaderConstantBuffer() override;

  void BindTextures() override;
  // Setters by name write into each stage that declares the name (both, for
  // a uniform of both stages). Floats compare unordered: NaN always dirties.
  void SetInt(const char* name, int value) override;
  void SetInt(int location, int value) override;  // does nothing
  void SetFloat(const char* name, float value) override;
  void SetVec2(const char* name, const float* values) override;
  void SetVec2(const char* name, float x, float y) override;
  void SetVec3(const char* name, const float* values) override;
  void SetVec3(const char* name, float x, float y, float z) override;
  void SetVec4(const char* name, const float* values) override;
  void SetVec4(const char* name, float x, float y, float z, float w) override;
  // Stored transposed: row after row.
  void SetMat3(const char* name, const TMatrix3& m) override;
  void SetMat3(const char* name, const float* m) override;
  void SetMat4(const char* name, const TMatrix4& m) override;
  void SetMat4(const char* name, const float* m) override;
  // The vertex stage's name + "[0]" only; count is cut to what the block holds.
  void SetMat4Array(const char* name, int count, const float* data) override;
  void SetTexture(const char* name, TFramebuffer* source) override;
  void SetTexture(const char* name, const char* path) override;
  void SetTextureAddressing(const char* name, int mode, float red, float green, float blue, float alpha) override;
  // The pixel stage's byte offset, or -1.
  int GetUniformLocation(const char* name) override;
  // Either stage's, an array by its first element.
  bool HasUniform(const char* name) override;
  int GetAttribLocation(const char* name) override;  // always 0

 protected:
  // Fills both name tables from the stages' constant records and allocates
  // both blocks zero-filled; the back end's LoadBinary calls it once.
  // Records whose place lies outside their block are left out (textures,
  // whose offset is a unit, excepted).
  void SetUpConstants(const TShaderBinaryEntry& vertex, const TShaderBinaryEntry& pixel);

  TNameIdMap m_vertexUniforms;
  TNameIdMap m_pixelUniforms;
  std::unique_ptr<uint8_t[]> m_pixelConstants;
  std::unique_ptr<uint8_t[]> m_vertexConstants;
  int32_t m_vertexConstantSize = 0;
  int32_t m_pixelConstantSize = 0;
  bool m_pixelDirty = true;
  bool m_vertexDirty = true;

 private:
  enum class TStage { Vertex, Pixel };
  template <class F>
  void StoreInStages(const char* name, F&& store);
  void StoreFloats(TStage stage, int offset, const float* values, int count);
};
