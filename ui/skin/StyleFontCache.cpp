// Skin font files, loading, finishing, companions and the style font cache.
#include "ui/skin/StyleFontCache.h"

#include <cmath>
#include <map>
#include <memory>

#include "base/Log.h"
#include "base/WString.h"
#include "media/fonts/SystemFonts.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/skin/Skin.h"

const char kFontMeasuringText[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW!\xA7$%&/()=?\xDF*+~#'";
static_assert(sizeof(kFontMeasuringText) == 66, "65 bytes and the terminator");

namespace {

constexpr double kMaxSkinFontSize = 1000.0;

// Made once, never destroyed: fonts live for the rest of the program.
std::map<std::string, std::unique_ptr<TFreetypeFont>>& Cache() {
  static auto* const cache = new std::map<std::string, std::unique_ptr<TFreetypeFont>>();
  return *cache;
}

float CheckedSize(double size) {
  if (std::isfinite(size) && size > 0 && size <= kMaxSkinFontSize) return float(size);
  LOG_WARN(u"Skin font size %f is out of range, 12 is used", size);
  return float(kDefaultSkinFontSize);
}

}  // namespace

std::string SkinFontFile(const std::string& family) {
  if (family.find(".ttf") != std::string::npos) return (g_skin != nullptr ? g_skin->GetFolder() : std::string()) + family;
  return FindSystemFontFile(family.empty() ? std::string("Arial") : family);
}

bool LoadSkinFont(TFreetypeFont& font, const std::string& utf8Path, double size) {
  return font.LoadFont(Utf8StdStringToWString(utf8Path), CheckedSize(size), 0xFFFFFF, TFontEffects::None, 10.0f, 0xFF0000,
                       TPoint(1, 1));
}

TFreetypeFont* MakeBoldCompanion(const std::string& utf8Path, double size) {
  if (utf8Path.find("DINPro") == std::string::npos) return nullptr;
  WString bold = Utf8StdStringToWString(utf8Path);
  WStringReplace(bold, u"DINPro-Light", u"DINPro-Medium");
  auto* font = new TFreetypeFont();
  LoadSkinFont(*font, WStringToUtf8(bold), size);
  return font;
}

void FinishSkinFont(TFreetypeFont& font) {
  font.SetSubpixelBackground(0xFFFFFF);
  font.SetSubpixel(true);
  font.GetTextWidth(kFontMeasuringText);
  font.SetFixedMetrics(true);
}

TFreetypeFont* FindStyleFont(const std::string& key) {
  const auto it = Cache().find(key);
  return it == Cache().end() ? nullptr : it->second.get();
}

void AddStyleFont(const std::string& key, TFreetypeFont* font) { Cache()[key].reset(font); }

int StyleFontCount() { return int(Cache().size()); }

void ReleaseStyleFonts() {
  for (auto& [key, font] : Cache()) font->ReleaseFont();
  Cache().clear();
}
