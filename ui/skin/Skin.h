// The developer overlay's skin: its folder, its variant and the UI scale
// (the display's DPI divided by 96) by which widgets multiply the pixel sizes
// they ask for; the pictures of its folder, loaded once per file name; the
// named colours of the script editor and of the action parts; the faces of
// its description ("skin.xml") and the parsed description itself. One skin,
// reached through g_skin; the developer window makes it and fills it with
// LoadSkin (SkinLoader.h). Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/HashMap.h"
#include "render/RenderTypes.h"

class SkinFace;
class TPictureIO;

namespace rapidxml {
template <class Ch>
class xml_document;
template <class Ch>
class xml_node;
template <class Ch>
class xml_attribute;
}  // namespace rapidxml

class Skin {
 public:
  static constexpr uint32_t kPictureBuckets = 128;
  static constexpr uint32_t kColorBuckets = 64;

  // Empty folder, scale 1.0, no colours, faces or description, variant 0.
  Skin();
  // Deletes the cached pictures, the faces and the description.
  ~Skin();
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  // File names are appended to the folder unchanged (no separator added).
  void SetFolder(const std::string& utf8Folder) { m_folder = utf8Folder; }
  const std::string& GetFolder() const { return m_folder; }
  void SetScale(float scale) { m_scale = scale; }
  float GetScale() const { return m_scale; }
  void SetVariant(int32_t variant) { m_variant = variant; }
  int32_t GetVariant() const { return m_variant; }

  // --- named colours (0 for a name not there) ---
  // The script editor's colours ("keyword", "comment", ..., "background").
  int32_t GetNamedColor(const std::string& name) const;
  void SetNamedColor(const std::string& name, int32_t colour);
  // The action parts' colours, also the names the description's colour
  // texts may use.
  int32_t GetPartColor(const std::string& name) const;
  void SetPartColor(const std::string& name, int32_t colour);
  // Empties both tables.
  void ClearColors();

  // "#RGB" or "#RRGGBB" as 0x00BBGGRR (alpha 0), else a part colour's name;
  // the fallback for anything else.
  uint32_t ParseColour(const std::string& text, uint32_t fallback) const;
  // The text of a node, of its attribute of that name, or of an attribute,
  // read by ParseColour; the fallback when it is missing.
  uint32_t ParseNodeColour(const rapidxml::xml_node<char>* node, uint32_t fallback) const;
  uint32_t ParseNodeColour(const rapidxml::xml_node<char>* node, const char* attribute, uint32_t fallback) const;
  uint32_t ParseNodeColour(const rapidxml::xml_attribute<char>* attribute, uint32_t fallback) const;

  // --- pictures of the folder (folder + name, cached by name for good) ---
  // The picture at a point, its size times the scale, the colour's low 24
  // bits as its multiplier. Nothing when it does not load.
  void DrawImage(const std::string& name, const TPointF& point, uint32_t colour);
  // The cached picture with its texture, or null.
  TPictureIO* LoadPicture(const std::string& name);
  int GetPictureCount() const { return m_pictures.Count(); }

  // Loads a face's picture (its path as written) once, so that its texture
  // stays cached while the skin lives.
  void PreloadPicture(const std::string& path);

  // --- faces and the description ---
  const std::vector<std::unique_ptr<SkinFace>>& GetFaces() const { return m_faces; }
  void AddFace(std::unique_ptr<SkinFace> face);
  void ClearFaces();
  rapidxml::xml_document<char>* GetDocument() const { return m_document.get(); }
  void SetDocument(std::unique_ptr<rapidxml::xml_document<char>> document);

  // The text box's font colour after its rows; nothing sets it, it stays 0.
  uint32_t GetTextBoxColor() const { return m_textBoxColor; }

 private:
  // The cached entry of a name, made and loaded (folder + name) when missing.
  TPictureIO& CachedPicture(const std::string& name, bool scaled);

  std::string m_folder;
  float m_scale = 1.0f;
  TNameHashMap<std::unique_ptr<TPictureIO>> m_pictures;  // kPictureBuckets
  std::map<std::string, std::unique_ptr<TPictureIO>> m_preloaded;
  TNameIdMap m_partColors{kColorBuckets};
  TNameIdMap m_scriptColors{kColorBuckets};
  std::vector<std::unique_ptr<SkinFace>> m_faces;
  std::unique_ptr<rapidxml::xml_document<char>> m_document;
  int32_t m_variant = 0;
  uint32_t m_textBoxColor = 0;
};

// The one skin; null until the developer window has made it (not owned).
extern Skin* g_skin;

// The UI scale: g_skin's scale, 1.0 without a skin.
float GetUiScale();
