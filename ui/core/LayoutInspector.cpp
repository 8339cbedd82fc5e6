// The layout inspector: every DrawDebug of the component tree and the
// sizers. Components are outlined in yellow with their class name,
// containers without a sizer say "Empty", sizers outline their area in red,
// nested sizers get a faint blue fill, and every item shows its minimum size.
#include "ui/core/LayoutInspector.h"

#include "base/WString.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "ui/core/Container.h"
#include "ui/core/FormSizer.h"
#include "ui/core/GridSizer.h"
#include "ui/core/ScrollPane.h"
#include "ui/core/Sizer.h"
#include "ui/skin/SkinDefaultFont.h"

namespace {

std::string MinimumText(const char* prefix, float width, float height) {
  return std::string(prefix) + " " + std::to_string(int(width)) + " " + std::to_string(int(height));
}

}  // namespace

void InspectOutline(float x, float y, float width, float height, uint32_t colour, float alpha) {
  if (g_renderer == nullptr) return;
  g_renderer->DrawRect(TRect(int(g_drawOrigin.x + x), int(g_drawOrigin.y + y), int(width), int(height)), colour,
                       alpha);
}

void InspectText(float x, float y, const std::string& text) {
  SkinDefaultFont().DrawString(g_drawOrigin.x + x, g_drawOrigin.y + y, text, 1.0f, nullptr, false, nullptr);
}

void InspectComponentItem(Component* component) {
  const TPointF origin = g_drawOrigin;
  g_drawOrigin.x += component->GetX() + 1;
  g_drawOrigin.y += component->GetY() + 1;
  component->DrawDebug();
  InspectText(5, 20, MinimumText("c", component->GetMinWidth(), component->GetMinHeight()));
  g_drawOrigin = origin;
}

void InspectNestedSizer(Sizer* sizer) {
  if (g_renderer != nullptr) {
    g_renderer->FillRect(TRect(int(g_drawOrigin.x) + sizer->GetAreaX() + 5, int(g_drawOrigin.y) + sizer->GetAreaY() + 5,
                               sizer->GetAreaWidth() - 10, sizer->GetAreaHeight() - 10),
                         kInspectNestedColor, kInspectNestedAlpha);
  }
  sizer->DrawDebug();
  InspectText(float(sizer->GetAreaX() + 45), float(sizer->GetAreaY() + 5),
              MinimumText("q", sizer->GetMinWidth(), sizer->GetMinHeight()));
}

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

void Component::DrawDebug() {
  InspectOutline(0, 0, m_width - 2, m_height - 2, kInspectComponentColor, kInspectComponentAlpha);
  InspectText(5, 5, GetClassName());
}

void Container::DrawDebug() {
  if (m_sizer != nullptr) {
    m_sizer->DrawDebug();
    return;
  }
  InspectOutline(0, 0, m_width - 2, m_height - 2, kInspectComponentColor, kInspectComponentAlpha);
  InspectText(5, 5, "Empty");
  // Hidden children too: the inspector shows what the layout holds.
  const TPointF origin = g_drawOrigin;
  for (size_t i = 0; i < m_children.size(); ++i) {
    Component* child = m_children[i];
    g_drawOrigin = TPointF{origin.x + child->GetX(), origin.y + child->GetY()};
    child->DrawDebug();
  }
  g_drawOrigin = origin;
}

void ScrollPane::DrawDebug() {
  if (m_content != nullptr) m_content->DrawDebug();
}

// ---------------------------------------------------------------------------
// The sizers
// ---------------------------------------------------------------------------

namespace {

// Component items first, then nested sizers, each in insertion order.
template <class Items>
void InspectItems(const Items& items) {
  for (const auto& item : items) {
    if (item.component != nullptr && item.component->IsVisible()) InspectComponentItem(item.component);
  }
  for (const auto& item : items) {
    if (item.sizer != nullptr && item.sizer->HasVisibleItems()) InspectNestedSizer(item.sizer);
  }
}

}  // namespace

void Sizer::InspectArea() {
  // The container's own sizer outlines the container's whole size.
  if (m_parent == nullptr && m_owner != nullptr) {
    SetArea(0, 0, int32_t(m_owner->GetWidth()), int32_t(m_owner->GetHeight()));
  }
  InspectOutline(float(m_x), float(m_y), float(m_width), float(m_height), kInspectSizerColor, 1.0f);
}

void AlignSizer::DrawDebug() {
  InspectArea();
  InspectItems(m_items);
}

void GridSizer::DrawDebug() {
  InspectArea();
  InspectItems(m_items);
}

void FormSizer::DrawDebug() {
  InspectArea();
  for (const TRow& row : m_rows) {
    if (row.label != nullptr) InspectComponentItem(row.label);
    if (row.field != nullptr) InspectComponentItem(row.field);
    if (row.sizer != nullptr) row.sizer->DrawDebug();
  }
}
