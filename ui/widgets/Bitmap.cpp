// Bitmaps: loading and sizing the pictures, drawing them (grey while
// disabled without a picture of their own), clicks and the space key; the
// grey shader; picture lists.
#include "ui/widgets/Bitmap.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "data/TSprite.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

namespace {

constexpr const char* kGrayscaleShaderFile = "textured_grayscale.bin";
constexpr float kDisabledAlpha = 0.5f;

TShader* g_grayscale = nullptr;

void ReleaseGrayscaleShader() {
  delete g_grayscale;
  g_grayscale = nullptr;
}

// A picture of the UTF-8 path (separators normalised) at the UI scale, not
// loaded yet.
std::unique_ptr<TPictureIO> MakePicture(const std::string& utf8Path) {
  WString wide = Utf8StdStringToWString(utf8Path);
  NormalizePathSeparators(wide);
  auto picture = std::make_unique<TPictureIO>(TSprite(wide), false);
  picture->SetScale(GetUiScale());
  return picture;
}

// An SVG picture is rasterised at the UI scale already: its size is not
// scaled again.
bool NamesSvg(const std::string& path) { return path.size() >= 4 && path.find(".svg") != std::string::npos; }

// Drawing centres a picture whose path has the "s" of ".svg" third from
// its end.
bool EndsLikeSvg(const std::string& path) { return path.size() >= 3 && path[path.size() - 3] == 's'; }

void DrawPicture(TPictureIO& picture, const TRectF& destination, float alpha, TShader* shader) {
  if (g_renderer == nullptr) return;
  static const uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // The whole picture into the box: a PNG box is the picture times the UI
  // scale, an SVG box its rasterised size.
  const TRect source(0, 0, picture.GetWidth(), picture.GetHeight());
  g_renderer->DrawTexture(picture.GetTexture(), TMatrix3(), source, destination, alpha, kWhite, shader,
                          TDrawFlags::None);
}

}  // namespace

TShader* GrayscaleShader() {
  if (g_grayscale == nullptr) {
    if (gGraphicsSubSystem == nullptr) return nullptr;
    g_grayscale = gGraphicsSubSystem->CreateShader();
    // The shader belongs to the device: it goes with the renderer.
    AddRendererReleaseHook(&ReleaseGrayscaleShader);
  }
  if (!g_grayscale->IsValid()) g_grayscale->LoadFile(kGrayscaleShaderFile);
  return g_grayscale->IsValid() ? g_grayscale : nullptr;
}

// ---------------------------------------------------------------------------
// Bitmap
// ---------------------------------------------------------------------------

Bitmap::Bitmap() : Component("bitmap") {}

Bitmap::Bitmap(const std::string& utf8Path, const std::string& utf8DisabledPath) : Component("bitmap") {
  SetPictures(utf8Path, utf8DisabledPath);
}

Bitmap::~Bitmap() = default;

void Bitmap::SetPictures(const std::string& utf8Path, const std::string& utf8DisabledPath) {
  m_picture.reset();
  m_disabledPicture.reset();
  m_path = utf8Path;
  if (!utf8DisabledPath.empty()) m_disabledPicture = MakePicture(utf8DisabledPath);
  m_pictureWidth = m_pictureHeight = 0;
  if (!utf8Path.empty()) {
    m_picture = MakePicture(utf8Path);
    if (!m_picture->EnsureTexture(TPictureLoadMode::kCachedTexture)) {
      LOG_ERR(u"couldn't load %s", Utf8StdStringToWString(utf8Path));
    } else {
      const float scale = NamesSvg(utf8Path) ? 1.0f : GetUiScale();
      m_pictureWidth = float(m_picture->GetWidth()) * scale;
      m_pictureHeight = float(m_picture->GetHeight()) * scale;
    }
  }
  CalculateMinSize();
}

void Bitmap::CalculateMinSize() {
  m_bestWidth = m_minWidth = m_pictureWidth + m_padding.left + m_padding.right;
  m_bestHeight = m_minHeight = m_pictureHeight + m_padding.top + m_padding.bottom;
}

TRectF Bitmap::Destination() const {
  TRectF box(g_drawOrigin.x + m_padding.left, g_drawOrigin.y + m_padding.top, m_pictureWidth, m_pictureHeight);
  if (EndsLikeSvg(m_path)) {
    // Centred in the style's box; an axis the style gives no size keeps
    // the padding.
    if (m_style.width != kUnsetLength)
      box.x = g_drawOrigin.x + float(m_style.width / 2) - float(int(m_pictureWidth) / 2);
    if (m_style.height != kUnsetLength) {
      box.y = g_drawOrigin.y + float(m_style.height / 2) - float(int(m_pictureHeight) / 2);
    }
  }
  return box;
}

void Bitmap::Draw() {
  m_actions.ApplyEnabledQuery(*this);
  Tick();
  const bool enabled = IsEnabled();
  DrawSkin(TRectF(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height),
           FlagIf(!enabled, TSkinState::Disabled) | FlagIf(IsHovered(), TSkinState::Hovered) |
               FlagIf(m_selected, TSkinState::Pressed) | FlagIf(IsFocused(), TSkinState::Active));
  const TRectF destination = Destination();
  const float alpha = m_style.opacity;
  const auto loaded = [](const std::unique_ptr<TPictureIO>& picture) {
    return picture != nullptr && picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
  };
  if (enabled) {
    if (loaded(m_picture)) DrawPicture(*m_picture, destination, alpha, nullptr);
  } else if (loaded(m_disabledPicture)) {
    DrawPicture(*m_disabledPicture, destination, alpha, nullptr);
  } else if (loaded(m_picture)) {
    DrawPicture(*m_picture, destination, alpha * kDisabledAlpha, GrayscaleShader());
  }
}

bool Bitmap::HandleEvent(Event* event) {
  if (Component::HandleEvent(event)) return true;
  TooltipHolder::HandleEvent(event);
  if (!IsEnabled()) return true;
  switch (event->kind) {
    case kEventMouseEnter:
    case kEventMouseLeave:
      Invalidate();
      break;
    case kEventLeftUp:
      m_actions.RunClickHandlers();
      break;
    case kEventKeyUp:
      if (event->key == kKeySpace) m_actions.RunClickHandlers();
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// PictureList
// ---------------------------------------------------------------------------

PictureList::PictureList() = default;

PictureList::~PictureList() = default;

void PictureList::AddPicture(const std::string& utf8Path) { m_pictures.push_back(MakePicture(utf8Path)); }

void PictureList::DrawPicture(size_t index, float x, float y) {
  if (index >= m_pictures.size()) return;
  TPictureIO& picture = *m_pictures[index];
  const float scale = GetUiScale();
  picture.SetScale(scale);
  if (!picture.EnsureTexture(TPictureLoadMode::kCachedTexture)) return;
  const TRectF destination(x, y, float(int(float(picture.GetWidth()) * scale)),
                           float(int(float(picture.GetHeight()) * scale)));
  ::DrawPicture(picture, destination, 1.0f, nullptr);
}
