// The shader picture factory and the built-in picture, which shows render
// targets only: loading a file waits for the picture code's own factory.
#include "graphicslib/ShaderPicture.h"

#include "base/Log.h"
#include "base/Paths.h"

namespace {

class TTargetPicture : public TShaderPicture {
 public:
  void AttachTarget(TFramebuffer* target) override { m_target = target; }
  bool LoadFile(const WString& path) override {
    m_target = nullptr;
    LOG_WARN(u"Shader texture %s not loaded: no picture loader is installed", ShownPath(path));
    return false;
  }
  void Release() override { m_target = nullptr; }
  TShaderPictureBinding GetBinding() const override { return TShaderPictureBinding{m_target, nullptr}; }

 private:
  TFramebuffer* m_target = nullptr;
};

std::unique_ptr<TShaderPicture> NewTargetPicture() { return std::make_unique<TTargetPicture>(); }

TShaderPictureFactory g_shaderPictureFactory = &NewTargetPicture;

}  // namespace

void InstallShaderPictureFactory(TShaderPictureFactory factory) {
  g_shaderPictureFactory = factory != nullptr ? factory : &NewTargetPicture;
}

std::unique_ptr<TShaderPicture> NewShaderPicture() { return g_shaderPictureFactory(); }
