// The developer overlay's skin: its folder, its variant and the UI scale
// (the display's DPI divided by 96) by which widgets multiply the pixel sizes
// they ask for. One skin, reached through g_skin; the developer window makes
// it. This is the part the component tree needs; loading and drawing the
// skin come with the skin code.
#pragma once

#include <cstdint>
#include <string>

class Skin {
 public:
  Skin() = default;
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  // File names are appended to the folder unchanged (no separator added).
  void SetFolder(const std::string& utf8Folder) { m_folder = utf8Folder; }
  const std::string& GetFolder() const { return m_folder; }
  void SetScale(float scale) { m_scale = scale; }
  float GetScale() const { return m_scale; }
  void SetVariant(int32_t variant) { m_variant = variant; }
  int32_t GetVariant() const { return m_variant; }

 private:
  std::string m_folder;
  float m_scale = 1.0f;
  int32_t m_variant = 0;
};

// The one skin; null until the developer window has made it (not owned).
extern Skin* g_skin;

// The UI scale: g_skin's scale, 1.0 without a skin.
float GetUiScale();
