// The engine's shader program: one vertex stage and one pixel stage drawing
// together, made empty by the device (TGraphicsSubSystem::CreateShader),
// loaded once from a CSBIN shader binary or, where the back end can, compiled
// from source, then bound and fed uniforms by name. The bookkeeping of
// texture uniforms (what each samples, its addressing, the unit it gets) is
// the base class's; a back end adds only its device calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphicslib/ShaderPicture.h"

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

// Layouts name a texture uniform with this prefix before the caller's name.
constexpr char kTexturePrefix[] = "_t_";
// BindTextures gives the texture uniforms units from this one on.
constexpr int kFirstTextureUnit = 2;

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
  // Bind, then every texture uniform on its unit with its addressing: units
  // 2, 3, ... in order of the uniforms' first setting; one whose picture has
  // nothing to show keeps its unit but is skipped (its sampler unset).
  virtual void BindTextures();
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
  // The texture uniform "_t_" + name samples a render target's colour
  // texture.
  virtual void SetTexture(const char* name, TFramebuffer* source);
  // The texture uniform of that name as given (no prefix) samples a picture
  // loaded from a file (UTF-8 path); binds the shader first.
  virtual void SetTexture(const char* name, const char* path);
  // The addressing of the texture uniform "_t_" + name.
  virtual void SetTextureAddressing(const char* name, int mode, float red, float green, float blue, float alpha);
  // Location (OpenGL) or byte offset (constant blocks) of a uniform; -1
  // when the program has none of that name.
  virtual int GetUniformLocation(const char* name) = 0;
  // Whether the program has a uniform of that name, asked without a log
  // line: a linker drops the uniforms no stage of the program reads, so a
  // caller that feeds several programs alike asks before it sets. Back ends
  // whose look-up logs a miss answer on their own.
  virtual bool HasUniform(const char* name) { return GetUniformLocation(name) != -1; }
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

  // One texture uniform: its location and the picture it samples (owned).
  struct TTextureUniform {
    int32_t location;
    std::unique_ptr<TShaderPicture> picture;
  };
  // The device calls of the texture bookkeeping, each made once a name has
  // been found: a texture set (the name, or the path for a picture file), an
  // addressing set, the start of BindTextures (after Bind), and the sampler
  // of a uniform set to its unit (SetInt at the location by default).
  virtual void OnTextureSet(const char* /*text*/) {}
  virtual void OnTextureAddressingSet(const char* /*name*/, const TTextureAddressing& /*addressing*/) {}
  virtual void OnBindTextures() {}
  virtual void SetSamplerUnit(int location, int unit) { SetInt(location, unit); }
  // The entry of a location, its picture emptied (a new entry at the end).
  TTextureUniform& EntryFor(int location);
  // Frees every texture uniform's picture (back ends that must do so before
  // their program goes).
  void ReleaseTextureUniforms() { m_textureUniforms.clear(); }

  // By the location an entry has: the uniform's, or the unit where a back end
  // keys its entries by unit (the constant-block shaders).
  std::map<int, TTextureAddressing> m_textureAddressing;
  std::vector<TTextureUniform> m_textureUniforms;  // in order of first setting
};
