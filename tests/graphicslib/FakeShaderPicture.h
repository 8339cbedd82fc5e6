// Test helper: a shader picture that "loads" a file by looking its path up in
// a table of textures the test provides, and remembers what was done to it.
// Installed as the shader picture factory while a TFakePictures lives.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/WString.h"
#include "graphicslib/ShaderPicture.h"

class TFakePictures {
 public:
  TFakePictures() {
    g_current = this;
    InstallShaderPictureFactory(&Make);
  }
  ~TFakePictures() {
    InstallShaderPictureFactory(nullptr);
    g_current = nullptr;
  }

  // A file that loads into this texture.
  void AddFile(const WString& path, TTexture* texture) { m_files[path] = texture; }
  std::vector<WString> loaded;  // every path asked for, in order
  int made = 0;
  int releases = 0;

 private:
  class TPicture : public TShaderPicture {
   public:
    explicit TPicture(TFakePictures* owner) : m_owner(owner) {}
    void AttachTarget(TFramebuffer* target) override {
      m_binding = TShaderPictureBinding{target, nullptr};
    }
    bool LoadFile(const WString& path) override {
      m_owner->loaded.push_back(path);
      auto found = m_owner->m_files.find(path);
      m_binding = TShaderPictureBinding{nullptr, found != m_owner->m_files.end() ? found->second : nullptr};
      return m_binding.texture != nullptr;
    }
    void Release() override {
      ++m_owner->releases;
      m_binding = TShaderPictureBinding{};
    }
    TShaderPictureBinding GetBinding() const override { return m_binding; }

   private:
    TFakePictures* m_owner;
    TShaderPictureBinding m_binding;
  };

  static std::unique_ptr<TShaderPicture> Make() {
    ++g_current->made;
    return std::make_unique<TPicture>(g_current);
  }

  static inline TFakePictures* g_current = nullptr;
  std::map<WString, TTexture*> m_files;
};
