// The spinner: its value and text, parsing, stepping, and the arrow zone's
// clicks and drags.
#include "ui/widgets/Spinner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

Spinner::Spinner(int32_t a, int32_t b, int32_t value)
    : m_maximum(std::max(a, b)), m_minimum(std::min(a, b)), m_value(value) {
  SetValueText(false);
  SetPreferredWidth(80);
  SetUp();
}

Spinner::Spinner() {
  SetValueText(false);
  SetUp();
}

void Spinner::SetUp() {
  m_bestWidth = m_minWidth = 100;
  AddEditListener([this](const TextEdit& edit) { ParseEdit(edit); });
}

int32_t Spinner::Scale() const {
  int32_t scale = 1;
  for (int32_t i = 0; i < m_decimals; ++i) scale *= 10;
  return scale;
}

int32_t Spinner::Clamped(int64_t value) const {
  return int32_t(std::min<int64_t>(std::max<int64_t>(value, m_minimum), m_maximum));
}

void Spinner::SetValue(int32_t value) {
  m_value = value;
  SetValueText(false);
}

void Spinner::SetDecimals(int32_t decimals) {
  m_decimals = std::clamp(decimals, 0, kMaxDecimals);
  SetValueText(false);
}

void Spinner::SetRange(int32_t minimum, int32_t maximum) {
  m_minimum = std::min(minimum, maximum);
  m_maximum = std::max(minimum, maximum);
}

std::string Spinner::FormatValue() const {
  char buffer[64];
  if (m_decimals <= 0) {
    std::snprintf(buffer, sizeof(buffer), "%d", m_value);
    return buffer;
  }
  // Every decimal the value has, without the zeros "%g" would drop: "%g"
  // keeps six significant digits, and the text it gave for a larger value
  // would read back as another value.
  std::snprintf(buffer, sizeof(buffer), "%.*f", m_decimals, double(m_value) / double(Scale()));
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

void Spinner::SetValueText(bool force) {
  if (IsFocused() && !force) return;
  SetText(FormatValue());
}

std::optional<int32_t> Spinner::ParseValue(const std::string& text, bool waitForDigit) const {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  if (m_decimals <= 0) {
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin) return std::nullopt;
    return Clamped(int64_t(number));  // strtoll saturates
  }
  if (waitForDigit && !text.empty() && text.back() == '.') return std::nullopt;
  const double number = std::strtod(begin, &end);
  if (end == begin || std::isnan(number)) return std::nullopt;
  // Truncated to the decimals kept, past the binary form's error ("12.34"
  // is 1233.99... hundredths, read as 1234).
  const double scaled = number * double(Scale());
  const double nearest = std::round(scaled);
  const double units = std::fabs(scaled - nearest) < 1e-6 * std::max(1.0, std::fabs(scaled)) ? nearest
                                                                                              : std::trunc(scaled);
  return Clamped(int64_t(std::clamp(units, -9.0e18, 9.0e18)));
}

void Spinner::ParseEdit(const TextEdit& edit) {
  // A removal is told while its bytes are still there: the value is that of
  // the text after it.
  std::string text = GetText();
  if (edit.removed) {
    const size_t from = std::min(size_t(std::max(edit.position, 0)), text.size());
    text.erase(from, size_t(-edit.delta));
  }
  const std::optional<int32_t> value = ParseValue(text, true);
  if (!value) return;
  m_value = *value;
  InvokeIntCallbacks(m_changedHandlers, m_value);
}

void Spinner::Step(int64_t step) {
  m_value = Clamped(int64_t(m_value) + step);
  SetValueText(true);
  InvokeIntCallbacks(m_changedHandlers, m_value);
}

bool Spinner::HandleEvent(Event* event) {
  if (!IsEnabled()) return TextBox::HandleEvent(event);
  const bool inArrows = float(event->x) >= m_width - kArrowZoneWidth * GetUiScale();
  switch (event->kind) {
    case kEventMouseMove:
      if (!m_dragging) {
        SetCursorKind(inArrows ? kCursorHand : kCursorText);
      } else if (HasMouseCapture()) {
        m_moved = true;
        Step(int64_t(m_dragStartY) - event->y);
        m_dragStartX = event->x;
        m_dragStartY = event->y;
        return true;
      }
      break;
    case kEventLeftDown:
      if (!inArrows) break;
      m_dragging = true;
      m_moved = false;
      m_dragStartX = event->x;
      m_dragStartY = event->y;
      CaptureMouse();
      return true;
    case kEventLeftUp:
    case kEventDoubleClick:
      // A double click stands for the release of a second click on the
      // arrows; one in the text selects a word there.
      if (!m_dragging) break;
      if (!m_moved) Step(event->y < kUpperArrowHeight ? 1 : -1);
      m_dragging = false;
      m_moved = false;
      ReleaseMouse();
      return true;
    case kEventKeyDown:
      if (event->key == kKeyUp) {
        Step(1);
        return true;
      }
      if (event->key == kKeyDown) {
        Step(-1);
        return true;
      }
      break;
    case kEventWheelAway:
      Step(1);
      return true;
    case kEventWheelToward:
      Step(-1);
      return true;
    case kEventFocusLost:
      if (const std::optional<int32_t> value = ParseValue(GetText(), false)) {
        m_value = *value;
        // Written even while the spinner is still its parent's focused
        // child, which it is while the loss is routed down to it.
        SetValueText(true);
        InvokeIntCallbacks(m_changedHandlers, m_value);
      }
      break;
    default:
      break;
  }
  return TextBox::HandleEvent(event);
}

void Spinner::Draw() {
  TextBox::Draw();
  DrawGlyph(TRectF(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height), TSkinGlyph::Checked);
}

void Spinner::CalculateMinSize() { TextBox::CalculateMinSize(); }
