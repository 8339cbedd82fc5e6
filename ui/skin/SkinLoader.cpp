// Skin loading: the sheet and what the skin takes from it, the default font,
// and the description's walk over its skin and part elements, colours and
// faces.
#include "ui/skin/SkinLoader.h"

#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "files/XmlReading.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/skin/CssStyleSheet.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/SkinFace.h"
#include "ui/skin/StyleFontCache.h"
#include "ui/skin/TextCacheSlot.h"

namespace {

std::string CanonicalUtf8(const std::string& utf8Path) {
  return WStringToUtf8(CanonicalizePath(Utf8StdStringToWString(utf8Path)));
}

std::string ValueOf(const TXmlAttribute* attribute) {
  return attribute != nullptr ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

std::string NameOf(const TXmlAttribute* attribute) { return std::string(attribute->name(), attribute->name_size()); }

bool IsElement(const TXmlNode* node, const char* name) {
  return node->type() == rapidxml::node_element && std::string(node->name(), node->name_size()) == name;
}

// The numbers of the kinds whose first number the UI scale multiplies.
bool IsScaledKind(int32_t kind) {
  return (kind >= kCssRight && kind <= kCssHeight) || kind == kCssFontSize || kind == kCssMinHeight;
}

// The named colours of a one-part path's rules: every kind-0 declaration
// "name: colour;" (a declaration without a value is skipped); with
// `background`, also its background-color under "background".
template <class SetColour>
void ReadNamedColours(const char* element, bool background, SetColour set) {
  CssPath path(1);
  path[0].element = element;
  for (const CssDeclaration& d : g_styleSheet.CollectDeclarations(path)) {
    if (d.kind == kCssUnknownProperty) {
      if (d.values.size() < 2) continue;
      set(d.values[0].text, d.values[1].kind == CssValueKind::Color ? int32_t(d.values[1].color) : 0);
    } else if (background && d.kind == kCssBackgroundColor && !d.values.empty()) {
      set("background", int32_t(d.values[0].color));
    }
  }
}

void LoadDefaultFont() {
  CssPath path(1);
  path[0].element = "global";
  std::string family;
  double size = kDefaultSkinFontSize;
  for (const CssDeclaration& d : g_styleSheet.CollectDeclarations(path)) {
    if (d.values.empty()) continue;
    if (d.kind == kCssFontFamily) family = d.values[0].text;
    if (d.kind == kCssFontSize) size = d.values[0].number;
  }
  const std::string file = SkinFontFile(family);
  TFreetypeFont& font = SkinDefaultFont();
  if (!LoadSkinFont(font, file, size)) LOG_WARN(u"Skin font '%s' could not be loaded", Utf8StdStringToWString(file));
  if (TFreetypeFont* bold = MakeBoldCompanion(file, size)) font.SetAlternateFont(bold);
  FinishSkinFont(font);
}

void ReadSkinChildren(Skin& skin, const TXmlNode* parent) {
  for (const TXmlNode* node = parent->first_node(); node != nullptr; node = node->next_sibling()) {
    if (IsElement(node, "color")) {
      const TXmlAttribute* name = node->first_attribute("name");
      if (name == nullptr) continue;  // a colour needs its name
      skin.SetPartColor(ValueOf(name), int32_t(skin.ParseColour(std::string(node->value(), node->value_size()), 0)));
    } else if (IsElement(node, "sprite")) {
      const std::string picture = ValueOf(node->first_attribute("src"));
      if (node->first_attribute("name") != nullptr) LoadFace(skin, node, picture);
      for (const TXmlNode* face = node->first_node(); face != nullptr; face = face->next_sibling()) {
        if (IsElement(face, "face")) LoadFace(skin, face, picture);
      }
    } else if (IsElement(node, "face")) {
      LoadFace(skin, node, std::string());
    }
  }
}

void ReadDescription(Skin& skin, const std::string& descriptionName) {
  if (skin.GetDocument() == nullptr) {
    WString path = Utf8StdStringToWString(descriptionName);
    if (!IsAbsolutePath(path)) path = Utf8StdStringToWString(skin.GetFolder() + "/" + descriptionName);
    // A malformed description is logged by the reader and counts as missing.
    std::unique_ptr<TXmlDocument> document = LoadXMLDocument(CanonicalizePath(path));
    if (document == nullptr) return;
    skin.SetDocument(std::move(document));
  }
  const TXmlNode* root = skin.GetDocument()->first_node();
  if (root == nullptr || !IsElement(root, "plist")) return;
  const char variantDigit = char('0' + skin.GetVariant());
  std::string selected;  // the part named last; none yet
  for (const TXmlNode* node = root->first_node(); node != nullptr; node = node->next_sibling()) {
    if (IsElement(node, "skin")) {
      const TXmlAttribute* id = node->first_attribute("id");
      if (id == nullptr || id->value_size() == 0 || id->value()[0] != variantDigit) continue;
    } else if (IsElement(node, "part")) {
      const TXmlAttribute* name = node->first_attribute("name");
      if (name == nullptr || selected.empty() || ValueOf(name) != selected) continue;
    } else {
      continue;
    }
    if (const TXmlAttribute* next = node->first_attribute("part")) selected = ValueOf(next);
    ReadSkinChildren(skin, node);
  }
}

}  // namespace

TRectF ReadSpriteRect(const TXmlNode* element) {
  if (element == nullptr) return TRectF();
  const auto read = [element](const char* name, float missing) {
    const TXmlAttribute* a = element->first_attribute(name);
    return a != nullptr ? float(ParseDecimalInt(a->value(), a->value() + a->value_size())) : missing;
  };
  return TRectF(read("x", 0), read("y", 0), read("w", -1), read("h", -1));
}

void LoadFace(Skin& skin, const TXmlNode* element, const std::string& picture) {
  // The picture is loaded before the element is looked at; the skin keeps
  // it, so its texture stays cached.
  if (!picture.empty()) skin.PreloadPicture(picture);
  std::vector<const TXmlAttribute*> attributes;
  for (const TXmlAttribute* a = element->first_attribute(); a != nullptr; a = a->next_attribute()) {
    attributes.push_back(a);
  }
  // The type is the second attribute, or the third after a second "name".
  size_t typeIndex = 1;
  if (attributes.size() >= 2 && NameOf(attributes[1]) == "name") typeIndex = 2;
  const TXmlAttribute* nameAttribute = element->first_attribute("name");
  if (attributes.size() <= typeIndex || nameAttribute == nullptr) {
    LOG_ERR(u"skinxml: malformed face node");
    return;
  }
  const TXmlAttribute* type = attributes[typeIndex];
  const std::string typeName = NameOf(type);
  const std::string faceName = ValueOf(nameAttribute);

  if (typeName == "x" || typeName == "w") {
    auto face = std::make_unique<SkinFaceSprite>(faceName);
    face->source = ReadSpriteRect(element);
    const TXmlNode* inner = element->first_node("innerrect");
    face->inner = ReadSpriteRect(inner);
    face->color = skin.ParseColour(ValueOf(element->first_attribute("color")), 0xFFFFFF);
    face->file = picture;
    skin.AddFace(std::move(face));
    return;
  }
  if (typeName != "solid" && typeName != "gradient") {
    LOG_INF(u"%s face type unrecognized", Utf8StdStringToWString(typeName));
    return;
  }
  auto face = std::make_unique<SkinFaceGradient>(faceName);
  const std::string value = ValueOf(type);
  if (typeName == "solid") {
    face->has_solid = true;
    face->color = skin.ParseColour(value, 0);
  } else {
    face->has_gradient = true;
    // Each piece as cut, blanks included.
    size_t start = 0;
    for (;;) {
      const size_t comma = value.find(',', start);
      face->stops.push_back({skin.ParseColour(value.substr(start, comma - start), 0), 0.0f});
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  for (size_t i = typeIndex + 1; i < attributes.size(); ++i) {
    const std::string name = NameOf(attributes[i]);
    const uint32_t colour = skin.ParseColour(ValueOf(attributes[i]), 0);
    if (name == "outline") {
      face->has_outline = true;
      face->outline_color = colour;
    } else if (name == "topline") {
      face->has_topline = true;
      face->topline_color = colour;
    } else if (name == "bottomline") {
      face->has_bottomline = true;
      face->bottomline_color = colour;
    } else {
      LOG_INF(u"%s unrecognized", Utf8StdStringToWString(name));
    }
  }
  skin.AddFace(std::move(face));
}

void LoadSkin(Skin& skin, const std::string& descriptionName) {
  const std::string& folder = skin.GetFolder();
  // 1. The sheet (an unreadable file is an empty text).
  g_styleSheet.Clear();
  g_styleSheet.ParseSkinCss(ReadFileToString(CanonicalUtf8(folder + "/skin.css").c_str()));
  // 2, 3. Absolute picture references; sizes times the UI scale.
  for (CssRule& rule : g_styleSheet.GetRules()) {
    for (CssDeclaration& d : rule.declarations) {
      if (d.kind == kCssBackgroundImage) {
        for (CssValue& v : d.values) {
          if (v.kind == CssValueKind::Url) v.text = CanonicalUtf8(folder + "/" + v.text);
        }
      }
      if (IsScaledKind(d.kind) && !d.values.empty()) d.values[0].number *= double(skin.GetScale());
    }
  }
  // 4. Every cached text drawing is prepared again with the new fonts.
  InvalidateAllTextCacheSlots();
  // 5. Tables, faces and the default font start empty; pictures stay.
  skin.ClearColors();
  skin.ClearFaces();
  SkinDefaultFont().ReleaseFont();
  SkinDefaultFont().SetAlternateFont(nullptr);
  // 6 - 10. Colours and the default font from the sheet.
  ReadNamedColours("script", true, [&skin](const std::string& name, int32_t c) { skin.SetNamedColor(name, c); });
  ReadNamedColours("actionparts", false, [&skin](const std::string& name, int32_t c) { skin.SetPartColor(name, c); });
  LoadDefaultFont();
  // 11 - 13. The description.
  ReadDescription(skin, descriptionName);
}
