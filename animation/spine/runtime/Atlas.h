// The Spine 3.8 text atlas: pages (a picture each, with its size, format,
// filters and repeat) holding named regions (place, size, rotation, the
// original size and offset of trimmed pictures, nine-patch splits and
// pads, index). Each page carries a renderer object of the engine's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/spine/runtime/SpineCommon.h"

namespace spine {

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasFilter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear,
                         MipMapLinearLinear };
enum class AtlasWrap { ClampToEdge, Repeat };

struct AtlasPage {
  std::string name;  // UTF-8, as the atlas names the picture
  AtlasFormat format = AtlasFormat::RGBA8888;
  AtlasFilter minFilter = AtlasFilter::Nearest;
  AtlasFilter magFilter = AtlasFilter::Nearest;
  AtlasWrap uWrap = AtlasWrap::ClampToEdge;
  AtlasWrap vWrap = AtlasWrap::ClampToEdge;
  int width = 0;
  int height = 0;
  RendererObject rendererObject;
};

// Texture coordinates run from the page's top left; a region stored turned
// (degrees 90) covers height x width pixels of its page.
struct AtlasRegion {
  AtlasPage* page = nullptr;
  std::string name;
  int x = 0;
  int y = 0;
  int width = 0;  // the stored picture, not turned
  int height = 0;
  float u = 0;
  float v = 0;
  float u2 = 0;
  float v2 = 0;
  float offsetX = 0;  // of the stored picture inside the original, from its bottom left
  float offsetY = 0;
  int originalWidth = 0;
  int originalHeight = 0;
  int index = -1;
  int degrees = 0;  // 0 or 90 (stored turned 90 degrees counter-clockwise)
  std::vector<int> splits;
  std::vector<int> pads;
};

class Atlas {
 public:
  // Reads the atlas text; folder (UTF-8) is kept for the loader of page
  // pictures, which the engine does itself (no texture loader here).
  Atlas(const char* text, size_t length, const std::string& folder);
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // False when the text was not an atlas (GetError says why); the atlas
  // then holds nothing.
  bool IsValid() const { return m_error.empty(); }
  const std::string& GetError() const { return m_error; }
  const std::string& GetFolder() const { return m_folder; }

  std::vector<std::unique_ptr<AtlasPage>>& GetPages() { return m_pages; }
  const std::vector<std::unique_ptr<AtlasRegion>>& GetRegions() const { return m_regions; }
  // The first region of that name, or null.
  AtlasRegion* FindRegion(const std::string& name) const;

 private:
  bool Parse(const char* text, size_t length);

  std::string m_folder;
  std::string m_error;
  std::vector<std::unique_ptr<AtlasPage>> m_pages;
  std::vector<std::unique_ptr<AtlasRegion>> m_regions;
};

}  // namespace spine
