// The engine's shader program: one vertex stage and one pixel stage drawing
// together, made empty by the device (TGraphicsSubSystem::CreateShader),
// loaded once from a CSBIN shader binary or, where the back end can, compiled
// from source, then bound and fed uniforms by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct TMatrix3;
struct TMatrix4;
class TFramebuffer;

// The addressing of one texture uniform: the border colour and a
// TAddressMode. A texture without an entry uses kAddressBorder with (0, 0, 0, 0).
struct TTextureAddressing {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;
  int32_t mode = 0;
};

// Uniform names are the names in the shader source. Texture uniforms are
// named without a prefix by the callers; layouts give them the prefix "_t_",
// which SetTexture and SetTextureAddressing add. Every setter ignores a name
// the program lacks. Matrices are passed as their floats in TMatrix order
// (which GLSL reads column-major).
class TShader {
 public:
  virtual ~TShader() = default;
  TShader(const TShader&) = delete;
  TShader& operator=(const TShader&) = delete;

  // The built-in shader of that name when the built-in set has one, else the
  // file read whole (an unreadable file gives empty bytes); then LoadBinary.
  virtual bool LoadFile(const char* name);
  // Builds the program from the "vs" and "ps" entries of the back end's
  // language in a CSBIN text; false when one is missing.
  virtual bool LoadBinary(const std::string& bytes, const char* name) = 0;
  // Builds the program from source at run time; geometry and
  // feedbackVaryings may be null. This form logs "SubSystem doesn't support
  // runtime shaders" and fails.
  virtual bool CompileSource(const char* fragment, const char* vertex, const char* geometry,
                             const char* const* feedbackVaryings);
  virtual void Bind() = 0;
  // Bind, and every texture uniform on its unit with its addressing.
  virtual void BindTextures() = 0;
  virtual bool IsValid() const = 0;
  virtual void SetInt(const char* name, int value) = 0;
  virtual void SetInt(int location, int value) = 0;
  virtual void SetFloat(const char* name, float value) = 0;
  virtual void SetVec2(const char* name, const float* values) = 0;
  virtual void SetVec2(const char* name, float x, float y) = 0;
  virtual void SetVec3(const char* name, const float* values) = 0;
  virtual void SetVec3(const char* name, float x, float y, float z) = 0;
  virtual void SetVec4(const char* name, const float* values) = 0;
  virtual void SetVec4(const char* name, float x, float y, float z, float w) = 0;
  virtual void SetMat3(const char* name, const TMatrix3& m) = 0;
  virtual void SetMat3(const char* name, const float* m) = 0;  // nine floats
  virtual void SetMat4(const char* name, const TMatrix4& m) = 0;
  // count consecutive 4x4 matrices of sixteen floats.
  virtual void SetMat4Array(const char* name, int count, const float* data) = 0;
  virtual void SetMat4(const char* name, const float* m) = 0;  // sixteen floats
  // The texture uniform samples a render target's colour texture.
  virtual void SetTexture(const char* name, TFramebuffer* source) = 0;
  // The texture uniform samples a picture loaded from a file (UTF-8 path).
  virtual void SetTexture(const char* name, const char* path) = 0;
  virtual void SetTextureAddressing(const char* name, int mode, float red, float green, float blue,
                                    float alpha) = 0;
  // Location (OpenGL) or byte offset (constant blocks) of a uniform; -1
  // when the program has none of that name.
  virtual int GetUniformLocation(const char* name) = 0;
  // Location of a vertex input; -1 when absent (0 where the input layout is
  // fixed by the binary).
  virtual int GetAttribLocation(const char* name) = 0;

  // A script function that takes over drawing with this shader (empty: none).
  std::string m_drawCallback;
  // A script function called with the object before it is drawn with this
  // shader, while the shader is valid (empty: none).
  std::string m_useCallback;
  // Called by the renderer after binding the shader, before each draw.
  std::function<void()> m_beforeDraw;

 protected:
  TShader() = default;
};
