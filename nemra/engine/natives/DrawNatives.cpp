// The Graphics natives of scripts that draw with the engine (see the header).

#include "nemra/engine/natives/DrawNatives.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/WString.h"
#include "data/hooks/ScriptRef.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "lua/host/TArgValue.h"
#include "media/fonts/TextSettings.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/ScriptDrawFunctions.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "render/TRenderer.h"

namespace {

// SetupOffsets declares attributes 0 to 16.
constexpr int32_t kMaxAttribute = 16;

// Script shader numbers start at 1: number 1 is g_userShaders[0], and with three shaders 4 gives
// null. The test for less than 1 is needed for 0, which would pass the size test and then wrap to
// a huge index.
TShader* ScriptShader(int32_t number) {
  if (number < 1 || static_cast<size_t>(number) > g_userShaders.size()) return nullptr;
  return g_userShaders[static_cast<size_t>(number) - 1];
}

// A string argument as a NUL-terminated name.
std::string Text(const void* string) { return string ? std::string(ScriptStringView(string)) : std::string(); }

// Clears the function from all three stages. The inner loop repeats until a removal finds nothing,
// so a function added twice to one stage leaves it completely.
void RemoveFromEveryStage(const TScriptRef& function) {
  if (!function) return;
  for (TDrawStage stage : {TDrawStage::AfterInterfaces, TDrawStage::AfterScene, TDrawStage::BeforeScene}) {
    while (RemoveScriptDrawFunction(function, stage)) {
    }
  }
}

// Shared by vertex and index buffers. A dynamic buffer gets its storage now, any other one at its
// first upload, and a negative size is taken as 0.
void* NewBufferOfKind(TBufferKind kind, uint8_t dynamic, int32_t size) {
  if (!gGraphicsSubSystem) return nullptr;
  TBuffer* buffer = gGraphicsSubSystem->CreateBuffer(
      kind, dynamic ? TBufferStorage::Now : TBufferStorage::OnFirstUpload, size < 0 ? 0 : size);
  return NewBufferObject(buffer);
}

}  // namespace

extern "C" {

// [SECTION] Draw functions
void GraphicsAddDrawFunction(ScriptArg<kTypeCallback> scope, int32_t position) {
  // The listing gets a reference of its own; the position is used directly as the TDrawStage
  // number.
  if (scope) AddScriptDrawFunction(TScriptRef::Retain(scope), static_cast<TDrawStage>(position));
}

void GraphicsRemoveDrawFunction(ScriptArg<kTypeCallback> scope) {
  // The temporary reference lasts until the call returns, so the function stays alive while its
  // entries are dropped.
  if (scope) RemoveFromEveryStage(TScriptRef::Retain(scope));
}

void GraphicsRemoveCurrentDrawFunction() {
  // A copy: removing the last listed entry may release what the record names.
  const TScriptRef current = GetCurrentScriptDrawFunction();
  // With no draw function current the reference is null, and nothing is removed.
  RemoveFromEveryStage(current);
}

// [SECTION] Device objects
ScriptArg<kTypeFramebuffer> GraphicsNewFramebuffer(int32_t width, int32_t height) {
  if (!gGraphicsSubSystem) return nullptr;
  TFramebuffer* target = gGraphicsSubSystem->CreateFramebuffer();
  if (!target) return nullptr;
  // CreateFramebuffer only gives the object; this second step gives it its size, before the script
  // gets hold of it.
  target->Create(TFramebufferFlags::None, width, height);
  return NewFramebufferObject(target);
}

ScriptArg<kTypeBuffer> GraphicsNewBuffer(bool dynamic, int32_t size) {
  return NewBufferOfKind(TBufferKind::Vertex, dynamic, size);
}

ScriptArg<kTypeBuffer> GraphicsNewIndexBuffer(bool dynamic, int32_t size) {
  return NewBufferOfKind(TBufferKind::Index, dynamic, size);
}

// [SECTION] Script shaders
void GraphicsUniformInt(int32_t shader, ScriptArg<kTypeString> name, int32_t value) {
  // An unknown shader number is ignored, here and in the other uniform setters. The temporary
  // string lives until the end of the full expression, so the name pointer holds for the whole
  // call.
  if (TShader* target = ScriptShader(shader)) target->SetInt(Text(name).c_str(), value);
}

void GraphicsUniformFloat(int32_t shader, ScriptArg<kTypeString> name, float x) {
  if (TShader* target = ScriptShader(shader)) target->SetFloat(Text(name).c_str(), x);
}

void GraphicsUniformVec2(int32_t shader, ScriptArg<kTypeString> name, float x, float y) {
  if (TShader* target = ScriptShader(shader)) target->SetVec2(Text(name).c_str(), x, y);
}

void GraphicsUniformVec3(int32_t shader, ScriptArg<kTypeString> name, float x, float y, float z) {
  if (TShader* target = ScriptShader(shader)) target->SetVec3(Text(name).c_str(), x, y, z);
}

void GraphicsUniformVec4(int32_t shader, ScriptArg<kTypeString> name, float x, float y, float z, float w) {
  if (TShader* target = ScriptShader(shader)) target->SetVec4(Text(name).c_str(), x, y, z, w);
}

void GraphicsUniformMat3(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeMat3> mat) {
  TShader* target = ScriptShader(shader);
  // A null matrix leaves the uniform as it was.
  if (!target || !mat) return;
  // The argument is an address; the matrix is copied out of it before its elements are passed on.
  const NrMat3 value = LoadValue<NrMat3>(mat);
  target->SetMat3(Text(name).c_str(), value.m);
}

void GraphicsUniformMat4(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeMat4> mat) {
  TShader* target = ScriptShader(shader);
  if (!target || !mat) return;
  const NrMat4 value = LoadValue<NrMat4>(mat);
  target->SetMat4(Text(name).c_str(), value.m);
}

void GraphicsUniformTexture(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeString> path) {
  TShader* target = ScriptShader(shader);
  if (!target) return;
  // The prefix is stripped on the wide form of the path, hence the way from UTF-8 to wide and back
  // for SetTexture.
  const std::string file = WStringToUtf8(StripCorPathPrefix(Utf8StdStringToWString(Text(path))));
  target->SetTexture(Text(name).c_str(), file.c_str());
}

void GraphicsUniformFramebuffer(int32_t shader, ScriptArg<kTypeString> name, ScriptArg<kTypeFramebuffer> framebuffer) {
  TShader* target = ScriptShader(shader);
  TFramebuffer* source = FramebufferOf(framebuffer);
  // Both must resolve: a script object without a framebuffer leaves the shader's texture
  // unchanged.
  if (target && source) target->SetTexture(Text(name).c_str(), source);
}

int32_t GraphicsShaderAttribute(int32_t shader, ScriptArg<kTypeString> name) {
  TShader* target = ScriptShader(shader);
  // An unknown shader number gives 0, which GraphicsSetupOffsets takes as attribute 0.
  return target ? target->GetAttribLocation(Text(name).c_str()) : 0;
}

void GraphicsUseShader(int32_t shader) {
  // Uniforms reach the program as they are set; the textures are what is
  // left to commit.
  if (TShader* target = ScriptShader(shader)) target->BindTextures();
}

void GraphicsSetupOffsets(int32_t attrib, int32_t count, int32_t stride, int32_t offset) {
  // Attributes 0 to 16 pass, both ends included; 17 or -1 does nothing.
  if (attrib < 0 || attrib > kMaxAttribute || !gGraphicsSubSystem) return;
  gGraphicsSubSystem->SetVertexAttrib(attrib, count, stride, offset, kAttribFloat);
}

void GraphicsDrawIndexed(int32_t offset, int32_t count) {
  if (gGraphicsSubSystem) gGraphicsSubSystem->DrawIndexedTriangles(offset, count);
}

// [SECTION] Font shader
int32_t GraphicsGetFontShader() { return g_fontShader; }

// Only stores the number; it is not looked up among the script shaders here.
void GraphicsSetFontShader(int32_t shader) { g_fontShader = shader; }

ScriptArg<kTypeIntArray> GraphicsGetFontIndices() { return NewIntArray(g_fontShaderIndizes); }

// Replaces the whole index list with the array's values. A null or empty array clears it.
void GraphicsSetFontIndices(ScriptArg<kTypeIntArray> array) {
  std::vector<int32_t> values;
  if (array) {
    const int64_t length = ArrayLength(array);
    // A length below zero counts as 0, since the cast to size_t would otherwise ask for an
    // enormous vector.
    values.resize(static_cast<size_t>(length > 0 ? length : 0));
    // Copies the elements as 32-bit integers, so three indices are 12 bytes. An empty array skips
    // the copy and its elements are never asked for.
    if (!values.empty()) std::memcpy(values.data(), ArrayElements(array), values.size() * sizeof(int32_t));
  }
  g_fontShaderIndizes = std::move(values);
}
}
