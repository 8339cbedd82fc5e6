// How the model's passes feed their programs: a uniform is set only where
// the program has it. The passes give several programs the same inputs, and
// a linker drops what no stage of a program reads (the blob shadow's
// fragment has no distance, the silhouette's program no model matrix), so
// a plain setter would log the missing name once per program.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "graphicslib/Shader.h"

namespace model_uniforms {

inline void SetInt(TShader* shader, const char* name, int value) {
  if (shader->HasUniform(name)) shader->SetInt(name, value);
}
inline void SetFloat(TShader* shader, const char* name, float value) {
  if (shader->HasUniform(name)) shader->SetFloat(name, value);
}
inline void SetVec3(TShader* shader, const char* name, const glm::vec3& value) {
  if (shader->HasUniform(name)) shader->SetVec3(name, glm::value_ptr(value));
}
inline void SetVec4(TShader* shader, const char* name, const glm::vec4& value) {
  if (shader->HasUniform(name)) shader->SetVec4(name, glm::value_ptr(value));
}
inline void SetMat4(TShader* shader, const char* name, const glm::mat4& value) {
  if (shader->HasUniform(name)) shader->SetMat4(name, glm::value_ptr(value));
}
// count matrices of sixteen floats.
inline void SetMat4Array(TShader* shader, const char* name, int count, const float* data) {
  if (shader->HasUniform(name)) shader->SetMat4Array(name, count, data);
}

}  // namespace model_uniforms
