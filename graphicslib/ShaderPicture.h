// The picture behind a shader's texture uniform. The device layer sits below
// the pictures and the renderer, so it reaches a picture only through this
// interface; the picture code installs its own implementation (over its
// picture class) with InstallShaderPictureFactory. Until then a shader
// picture can show a render target but cannot load a file.
#pragma once

#include <memory>

#include "base/WString.h"

class TFramebuffer;
class TTexture;

// What a texture unit samples: a render target's colour texture, or a texture
// page (the addressing of the uniform is applied to a page texture only).
// Both null: nothing to bind yet, and the uniform is skipped.
struct TShaderPictureBinding {
  TFramebuffer* target = nullptr;
  TTexture* texture = nullptr;
};

class TShaderPicture {
 public:
  virtual ~TShaderPicture() = default;
  // The picture shows the colour texture of a render target (whole width and
  // height); the target is not owned and must outlive the binding.
  virtual void AttachTarget(TFramebuffer* target) = 0;
  // Loads a picture file (the engine's path form), reusing a texture already
  // cached for it; false leaves the picture without a texture.
  virtual bool LoadFile(const WString& path) = 0;
  // Drops the current texture or target; the picture is empty again.
  virtual void Release() = 0;
  virtual TShaderPictureBinding GetBinding() const = 0;
};

using TShaderPictureFactory = std::unique_ptr<TShaderPicture> (*)();

// Installs the factory that NewShaderPicture uses; null restores the
// built-in one (render targets only).
void InstallShaderPictureFactory(TShaderPictureFactory factory);
// A new, empty picture of the installed kind.
std::unique_ptr<TShaderPicture> NewShaderPicture();
