// GLShader, the OpenGL TShader: a linked GLSL program built from the "glsl"
// entries of a CSBIN binary or from source, with caches of uniform and
// attribute locations; its texture uniforms are TShader's bookkeeping.
// Unlike the constant-block shaders it keeps no copy of uniform values:
// every setter makes the program current and sends its value at once.
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/HashMap.h"
#include "graphicslib/Shader.h"

class GLShader final : public TShader {
 public:
  GLShader();
  ~GLShader() override;

  // The ("glsl", "ps") and ("glsl", "vs") entries, compiled with CompileSource.
  bool LoadBinary(const std::string& bytes, const char* name) override;
  // Fails, keeping the program, when one exists already. A stage that does
  // not compile or a program that does not link is logged at error level
  // with its info log and leaves no program behind. Attributes are bound to
  // locations 0, 1, ... in the order the vertex source declares them.
  // With a program cache folder set (GLProgramCache.h) a program linked
  // before comes from its binary, and a new one is written there.
  bool CompileSource(const char* fragment, const char* vertex, const char* geometry,
                     const char* const* feedbackVaryings) override;
  void Bind() override;
  bool IsValid() const override { return m_program != -1; }
  void SetInt(const char* name, int value) override;
  void SetInt(int location, int value) override;
  void SetFloat(const char* name, float value) override;
  void SetVec2(const char* name, const float* values) override;
  void SetVec2(const char* name, float x, float y) override;
  void SetVec3(const char* name, const float* values) override;
  void SetVec3(const char* name, float x, float y, float z) override;
  void SetVec4(const char* name, const float* values) override;
  void SetVec4(const char* name, float x, float y, float z, float w) override;
  void SetMat3(const char* name, const TMatrix3& m) override;
  void SetMat3(const char* name, const float* m) override;
  void SetMat4(const char* name, const TMatrix4& m) override;
  void SetMat4Array(const char* name, int count, const float* data) override;
  void SetMat4(const char* name, const float* m) override;
  // Cached per name, -1 included; a name beginning with "_" that GL does not
  // know is asked again without its first three characters ("_t_" + a
  // sampler declared under its plain name). A miss is logged once.
  int GetUniformLocation(const char* name) override;
  bool HasUniform(const char* name) override;
  int GetAttribLocation(const char* name) override;

  GLint ProgramName() const { return m_program; }

 private:
  // The names last asked for, by the address of their text: setters are
  // called with the same literals every draw, and a hit (address and text
  // both equal) skips hashing the name.
  struct TRecentName {
    const char* pointer = nullptr;
    std::string name;
    int location = -1;
  };
  static constexpr size_t kRecentNames = 16;
  // The cached look-up; firstAsked tells whether GL was asked just now.
  int FindUniform(const char* name, bool& firstAsked);
  bool CompileStage(GLenum kind, const char* source, GLint& name);
  void DeleteProgram();

  GLint m_program = -1;
  GLint m_fragment = -1;
  GLint m_vertex = -1;
  GLint m_geometry = -1;
  TNameIdMap m_attribLocations;
  TNameIdMap m_uniformLocations;
  std::array<TRecentName, kRecentNames> m_recentNames;
};
