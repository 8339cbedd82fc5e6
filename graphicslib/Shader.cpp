// The operations every back end's TShader shares: loading by name (the
// built-in set before any file), the refusal of run-time sources, and the
// bookkeeping of texture uniforms with the unit order of BindTextures.
#include "graphicslib/Shader.h"

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/ShaderBinary.h"

// Hands a named shader's bytes to the back end's LoadBinary, then keeps one entry per texture
// uniform location between draws. SetTexture resolves the name to a location and points that
// entry's picture at a render target or a file. Addressing goes into a separate map under the same
// location, so the two can be set in either order. BindTextures joins them at draw time, walking
// the entries in stored order.
bool TShader::LoadFile(const char* name) {
  if (name == nullptr) return false;
  std::string text;
  if (!FindBuiltinShader(name, text)) text = ReadFileToString(name);
  return LoadBinary(text, name);
}

bool TShader::CompileSource(const char*, const char*, const char*, const char* const*) {
  LOG_ERR(u"SubSystem doesn't support runtime shaders");
  return false;
}

// Reusing an entry in place keeps its position, and with it its texture unit. The returned
// reference points into the vector, so it must be used before another entry is added.
TShader::TTextureUniform& TShader::EntryFor(int location) {
  for (TTextureUniform& entry : m_textureUniforms) {
    if (entry.location != location) continue;
    if (entry.picture) {
      entry.picture->Release();
    } else {
      entry.picture = NewShaderPicture();
    }
    return entry;
  }
  m_textureUniforms.push_back(TTextureUniform{location, NewShaderPicture()});
  return m_textureUniforms.back();
}

void TShader::SetTexture(const char* name, TFramebuffer* source) {
  if (name == nullptr) return;
  const int location = GetUniformLocation((kTexturePrefix + std::string(name)).c_str());
  if (location == -1) return;
  OnTextureSet(name);
  EntryFor(location).picture->AttachTarget(source);
}

void TShader::SetTexture(const char* name, const char* path) {
  if (name == nullptr || path == nullptr) return;
  Bind();
  const int location = GetUniformLocation(name);
  if (location == -1) return;
  OnTextureSet(path);
  TTextureUniform& entry = EntryFor(location);
  WString widePath;
  Utf8ToWString(widePath, path);
  NormalizePathSeparators(widePath);
  entry.picture->LoadFile(widePath);
}

void TShader::SetTextureAddressing(const char* name, int mode, float red, float green, float blue, float alpha) {
  if (name == nullptr) return;
  const int location = GetUniformLocation((kTexturePrefix + std::string(name)).c_str());
  if (location == -1) return;
  const TTextureAddressing addressing{red, green, blue, alpha, mode};
  OnTextureAddressingSet(name, addressing);
  m_textureAddressing[location] = addressing;
}

void TShader::BindTextures() {
  Bind();
  OnBindTextures();
  int unit = kFirstTextureUnit;
  for (TTextureUniform& entry : m_textureUniforms) {
    // The unit is taken before any skip: if the second of three entries has nothing to show, the
    // others still get 2 and 4.
    const int thisUnit = unit++;
    if (!entry.picture) continue;
    const TShaderPictureBinding binding = entry.picture->GetBinding();
    if (binding.target != nullptr) {
      binding.target->BindTexture(thisUnit);
    } else if (binding.texture != nullptr) {
      binding.texture->Bind(thisUnit);
      // Applied on each bind, defaults included, so a texture does not keep the addressing of an
      // earlier use.
      TTextureAddressing addressing;
      if (auto found = m_textureAddressing.find(entry.location); found != m_textureAddressing.end()) {
        addressing = found->second;
      }
      binding.texture->SetAddressing(addressing.mode, addressing.red, addressing.green, addressing.blue,
                                     addressing.alpha);
    } else {
      continue;
    }
    SetSamplerUnit(entry.location, thisUnit);
  }
}
