// Spaces, separators, titled boxes, skinned containers, bars and paint boxes.
#include "ui/widgets/StaticWidgets.h"

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/Sizer.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/WidgetBasics.h"

namespace {

constexpr float kBoxMargin = 5;

TRectF OwnRect(const Component& component) {
  return TRectF(g_drawOrigin.x, g_drawOrigin.y, component.GetWidth(), component.GetHeight());
}

}  // namespace

EmptySpace::EmptySpace(float width, float height) : Component("emptyspace") {
  m_bestWidth = m_minWidth = width;
  m_bestHeight = m_minHeight = height;
}

StaticLine::StaticLine() : Component("staticline") { m_minHeight = 5; }

bool StaticLine::HandleEvent(Event*) { return false; }

void StaticLine::Draw() {}

StaticBox::StaticBox(const std::string& title) : Container("staticbox"), m_title(title) {}

void StaticBox::CalculateMinSize() {
  Container::CalculateMinSize();
  m_margin = TSkinEdges{kBoxMargin, float(m_font->GetLineHeight()) + kBoxMargin, kBoxMargin, kBoxMargin};
}

void StaticBox::Layout() { Container::Layout(); }

void StaticBox::Draw() {
  ApplyTextBackgroundFrom(m_parent, *m_font);
  m_textBackground = uint32_t(m_font->GetSubpixelBackground());
  m_font->DrawString(g_drawOrigin.x, g_drawOrigin.y - 2 - float(m_font->GetLineHeight()), m_title, 1.0f, nullptr, false,
                     nullptr);
  Container::Draw();
}

CssContainer::CssContainer(const std::string& name) : Container(name) {}

void CssContainer::SetFixedMinWidth(int pixels) { m_fixedMinWidth = int32_t(float(pixels) * GetUiScale()); }

void CssContainer::CalculateMinSize() {
  if (m_sizer != nullptr) m_sizer->SetMargins(m_padding.left, m_padding.top, m_padding.right, m_padding.bottom);
  Container::CalculateMinSize();
  if (m_fixedMinWidth != -1) m_minWidth = float(m_fixedMinWidth);
}

void CssContainer::Draw() {
  DrawSkin(OwnRect(*this), TSkinState::Normal);
  Container::Draw();
}

Bar::Bar(int32_t orientation) : Container("bar") {
  m_bestWidth = m_minWidth = 25;
  SetSizer(new AlignSizer(orientation));
}

void Bar::Draw() { Container::Draw(); }

Viewport::Viewport() : Component("paintbox") {}

void Viewport::Draw() {
  DrawSkin(OwnRect(*this), FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(IsHovered(), TSkinState::Hovered));
  if (m_paint != nullptr) m_paint(this);
}
