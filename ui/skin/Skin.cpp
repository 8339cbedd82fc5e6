// The skin object: its colour tables and colour texts, the picture cache of
// its folder, its faces and description; the one skin pointer and the UI
// scale read through it.
#include "ui/skin/Skin.h"

#include "base/NumberCast.h"
#include "base/Paths.h"
#include "files/XmlReading.h"
#include "media/pictures/TPictureIO.h"
#include "ui/skin/CssStyleSheet.h"
#include "ui/skin/SkinFace.h"
#include "ui/skin/SkinStyle.h"

// Backs every skin lookup with tables that live as long as the skin. Colours come from two
// separate name tables, and colour texts from the description resolve names through the part
// table, so part colours must be set before texts that use them are parsed. Pictures of the folder
// are made on first request and kept by name, while preloaded pictures sit in a map of their own,
// keyed by path. g_skin stays null until it is assigned elsewhere, and GetUiScale allows for that.
Skin* g_skin = nullptr;

float GetUiScale() { return g_skin != nullptr ? g_skin->GetScale() : 1.0f; }

Skin::Skin() : m_pictures(kPictureBuckets) {}

// Defined here because the owning pointers need SkinFace, TPictureIO and the XML document as
// complete types, and the header only declares them.
Skin::~Skin() = default;

int32_t Skin::GetNamedColor(const std::string& name) const {
  int value = 0;
  // A missing name and a stored 0 give the same answer, so a caller can't tell them apart.
  return m_scriptColors.Find(std::string_view(name), value) ? value : 0;
}

void Skin::SetNamedColor(const std::string& name, int32_t colour) { m_scriptColors.Set(name, colour); }

int32_t Skin::GetPartColor(const std::string& name) const {
  int value = 0;
  return m_partColors.Find(std::string_view(name), value) ? value : 0;
}

void Skin::SetPartColor(const std::string& name, int32_t colour) { m_partColors.Set(name, colour); }

void Skin::ClearColors() {
  m_partColors.Init(kColorBuckets);
  m_scriptColors.Init(kColorBuckets);
}

uint32_t Skin::ParseColour(const std::string& text, uint32_t fallback) const {
  // Unlike the sheet's colours these have no alpha.
  if ((text.size() == 4 || text.size() == 7) && text[0] == '#') return ReadRgbDigits(text.substr(1));
  // Texts of other lengths, such as "#12345", are not read as digits but looked up as names. The
  // script editor's colours are not searched.
  int named = 0;
  return m_partColors.Find(std::string_view(text), named) ? uint32_t(named) : fallback;
}

uint32_t Skin::ParseNodeColour(const rapidxml::xml_node<char>* node, uint32_t fallback) const {
  if (node == nullptr) return fallback;
  // Built from pointer and length, so the text need not end in a zero byte.
  return ParseColour(std::string(node->value(), node->value_size()), fallback);
}

uint32_t Skin::ParseNodeColour(const rapidxml::xml_node<char>* node, const char* attribute, uint32_t fallback) const {
  if (node == nullptr) return fallback;
  return ParseNodeColour(node->first_attribute(attribute), fallback);
}

uint32_t Skin::ParseNodeColour(const rapidxml::xml_attribute<char>* attribute, uint32_t fallback) const {
  if (attribute == nullptr) return fallback;
  return ParseColour(std::string(attribute->value(), attribute->value_size()), fallback);
}

TPictureIO& Skin::CachedPicture(const std::string& name, bool scaled) {
  // The key is the bare name, not the folder path, so entries made before a SetFolder call are
  // still returned after it.
  std::unique_ptr<TPictureIO>& slot = m_pictures.GetOrAdd(name);
  if (slot == nullptr) {
    // Entered once; one that does not load stays and is not loaded again.
    slot = std::make_unique<TPictureIO>();
    // The flag counts only while the entry is being made: the first request for a name settles
    // whether the scale is set, and later requests get that entry as it is.
    if (scaled) slot->SetScale(m_scale);
    slot->LoadFile(CanonicalizePath(MakeWideString((m_folder + name).c_str())), TPictureLoadMode::kCachedTexture);
  }
  return *slot;
}

void Skin::DrawImage(const std::string& name, const TPointF& point, uint32_t colour) {
  TPictureIO& picture = CachedPicture(name, true);
  if (!picture.EnsureTexture(TPictureLoadMode::kCachedTexture)) return;
  // Source and destination share the scaled size: a 20 by 10 picture at scale 1.5 uses 30 by 15
  // for both.
  const int32_t w = SaturatingFloatToInt(double(float(picture.GetWidth()) * m_scale));
  const int32_t h = SaturatingFloatToInt(double(float(picture.GetHeight()) * m_scale));
  DrawSkinTexture(picture.GetTexture(), TRect(0, 0, w, h), TRectF(point.x, point.y, float(w), float(h)), 1.0f,
                  colour);
}

TPictureIO* Skin::LoadPicture(const std::string& name) {
  TPictureIO& picture = CachedPicture(name, false);
  return picture.EnsureTexture(TPictureLoadMode::kCachedTexture) ? &picture : nullptr;
}

void Skin::PreloadPicture(const std::string& path) {
  // operator[] inserts a null entry for a new path, so a filled one means the load was already
  // tried, whether or not it succeeded.
  std::unique_ptr<TPictureIO>& slot = m_preloaded[path];
  if (slot != nullptr) return;
  slot = std::make_unique<TPictureIO>();
  slot->LoadFile(CanonicalizePath(MakeWideString(path.c_str())), TPictureLoadMode::kCachedTexture);
}

void Skin::AddFace(std::unique_ptr<SkinFace> face) { m_faces.push_back(std::move(face)); }

// Destroys the faces, so pointers taken from GetFaces must not be kept across this call.
void Skin::ClearFaces() { m_faces.clear(); }

void Skin::SetDocument(std::unique_ptr<rapidxml::xml_document<char>> document) { m_document = std::move(document); }
