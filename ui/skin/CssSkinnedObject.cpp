// The style half's construction, its style reset and the down-casts
// between the two halves of a widget.
#include "ui/skin/CssSkinnedObject.h"

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/Component.h"
#include "ui/skin/SkinDefaultFont.h"

CssSkinnedObject::CssSkinnedObject() : m_font(&SkinDefaultFont()) {}

CssSkinnedObject::~CssSkinnedObject() = default;

void CssSkinnedObject::ApplyStyle() {
  // Waits for the skin code: styling resolves the skin's sheet.
}

void CssSkinnedObject::ReapplyStyle() {
  m_textBackground = kUnsetColor;
  m_textColor = kUnstyledTextColor;
  m_font = &SkinDefaultFont();
  ApplyStyle();
}

uint32_t CssSkinnedObject::GetTextColor() const {
  if (m_textColor == kUnstyledTextColor) return uint32_t(SkinDefaultFont().GetTextColour());
  return m_textColor;
}

CssSkinnedObject* SkinOf(Component* component) { return dynamic_cast<CssSkinnedObject*>(component); }

Component* ComponentOf(CssSkinnedObject* skinned) { return dynamic_cast<Component*>(skinned); }

TSkinEdges SkinMarginsOf(Component* component) {
  const CssSkinnedObject* skinned = SkinOf(component);
  return skinned != nullptr ? skinned->GetMargins() : TSkinEdges();
}
