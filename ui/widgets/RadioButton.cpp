// Radio buttons and their group: checking, drawing, measuring, and the
// group's grid of a title and options with one selection.
#include "ui/widgets/RadioButton.h"

#include <algorithm>

#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "ui/core/EventKinds.h"
#include "ui/core/GridSizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"

// ---------------------------------------------------------------------------
// RadioButton
// ---------------------------------------------------------------------------

RadioButton::RadioButton(const std::string& label) : Component("option"), m_label(label) { m_minHeight = 20; }

void RadioButton::SetLabel(const std::string& utf8) {
  m_label = utf8;
  m_labelSlot.Invalidate();
}

void RadioButton::CalculateMinSize() {
  if (m_fixedSize) return;
  const TPointF minimum = OneLineMinimum(*this, m_label);
  m_bestWidth = m_minWidth = minimum.x;
  m_bestHeight = m_minHeight = minimum.y;
}

bool RadioButton::HandleEvent(Event* event) {
  TooltipHolder::HandleEvent(event);
  if (event->kind == kEventLeftUp && IsEnabled()) {
    m_checked = true;
    // A handler may replace the group's options, this one among them:
    // nothing of this button is touched afterwards.
    InvokeBoolCallbacks(m_selectedHandlers, true);
  }
  return false;
}

void RadioButton::Draw() {
  Tick();
  const TRectF rect(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height);
  DrawSkin(rect, FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(IsHovered(), TSkinState::Hovered) |
                     FlagIf(IsFocused(), TSkinState::Active));
  if (m_checked) DrawGlyph(rect, TSkinGlyph::Checked);
  ApplyTextBackgroundFrom(m_parent, *m_font);
  SetWidgetTextColour(*this, *m_font);
  const char* begin = m_label.data();
  DrawFontText(*m_font, rect.x + m_padding.left, rect.y + m_padding.top, begin, begin + m_label.size(), 1.0f, nullptr,
               0, m_labelSlot.Cache(), false, nullptr);
  RestoreTextColour(*m_font);
}

// ---------------------------------------------------------------------------
// RadioButtonCollector
// ---------------------------------------------------------------------------

RadioButtonCollector::RadioButtonCollector(int32_t columns)
    : Container("radiobuttons"), m_columns(std::max<int32_t>(1, columns)), m_grid(new GridSizer()) {
  SetSizer(m_grid);
  m_titleLabel = new Label(std::string());
  m_grid->AddComponent(m_titleLabel, 0, 0, kCellFlags);
}

bool RadioButtonCollector::HandleEvent(Event* event) { return Container::HandleEvent(event); }

void RadioButtonCollector::Draw() { Container::Draw(); }

void RadioButtonCollector::SetOptions(const std::string& title, const std::vector<WString>& options) {
  for (RadioButton* button : m_buttons) {
    RemoveChild(button);
    delete button;
  }
  m_buttons.clear();
  m_grid->ClearItems();
  // The title stays a child; it is placed again.
  RemoveChild(m_titleLabel);
  m_titleLabel->SetText(title);
  m_grid->AddComponent(m_titleLabel, 0, 0, kCellFlags);
  for (size_t i = 0; i < options.size(); ++i) {
    const auto index = int32_t(i);
    auto* button = new RadioButton(WStringToUtf8(options[i]));
    button->AddSelectedHandler([this, index](bool) { SetSelection(index); });
    button->SetChecked(m_selection == index);
    m_grid->AddComponent(button, index / m_columns + 1, index % m_columns, kCellFlags);
    m_buttons.push_back(button);
  }
}

void RadioButtonCollector::CheckOnly(int32_t index) {
  m_selection = index;
  for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->SetChecked(int32_t(i) == index);
}

void RadioButtonCollector::SetSelection(int32_t index) {
  CheckOnly(index);
  InvokeIntCallbacks(m_changedHandlers, index);
}

void RadioButtonCollector::SetSelectionSilently(int32_t index) { CheckOnly(index); }
