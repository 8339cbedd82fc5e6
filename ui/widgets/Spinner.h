// Spinner: a text box for an integer or fixed-point number within a range.
// The value is an int in units of 10^-decimals ("12.34" is 1234 with 2
// decimals). Typing sets it after every edit (a text ending in "." waits for
// its next digit); the arrow zone (the rightmost 30 scaled pixels) steps it
// by a click (+1 in its upper 16 pixels, -1 below) or by dragging (a unit a
// pixel, up increasing); the up and down keys and the wheel step it too.
// Steps keep within the range; SetValue does not. Losing the focus parses
// the text and writes it again in its own form.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/CallbackList.h"
#include "ui/text/TextBox.h"

class Spinner : public TextBox {
 public:
  // Decimals are kept within 0..9 (10^9 is the largest power of ten an int
  // holds).
  static constexpr int32_t kMaxDecimals = 9;
  // The arrow zone's width (times the UI scale) and where its lower half
  // starts.
  static constexpr float kArrowZoneWidth = 30.0f;
  static constexpr int32_t kUpperArrowHeight = 16;

  // maximum the larger and minimum the smaller of a and b; the value as
  // given; preferred width 80.
  Spinner(int32_t a, int32_t b, int32_t value);
  // 0..100, value 0.
  Spinner();

  bool HandleEvent(Event* event) override;
  // The text box, then the arrows (the glyph over the whole spinner).
  void Draw() override;
  void CalculateMinSize() override;

  // The value (not clamped) and its text; no handlers.
  void SetValue(int32_t value);
  int32_t GetValue() const { return m_value; }
  void SetDecimals(int32_t decimals);
  int32_t GetDecimals() const { return m_decimals; }
  // The smaller bound is the minimum.
  void SetRange(int32_t minimum, int32_t maximum);
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }
  void AddChangedHandler(std::function<void(int)> handler) { m_changedHandlers.push_back(std::move(handler)); }
  // The value as text, unless the user is typing in the focused spinner
  // and force is false.
  void SetValueText(bool force);
  // The value's text: "%d", or the value divided by 10^decimals with its
  // decimals and no trailing zeros.
  std::string FormatValue() const;
  bool IsDragging() const { return m_dragging; }

 private:
  // The value a text gives (clamped), or nothing when it does not parse;
  // `waitForDigit`: a text ending in "." gives nothing.
  std::optional<int32_t> ParseValue(const std::string& text, bool waitForDigit) const;
  // After an edit: the value from the text as it is after the edit.
  void ParseEdit(const TextEdit& edit);
  void Step(int64_t step);
  int32_t Clamped(int64_t value) const;
  int32_t Scale() const;
  void SetUp();

  TIntCallbackList m_changedHandlers;
  int32_t m_decimals = 0;
  int32_t m_maximum = 100;
  int32_t m_minimum = 0;
  int32_t m_value = 0;
  int32_t m_dragStartX = 0;
  int32_t m_dragStartY = 0;
  bool m_dragging = false;
  bool m_moved = false;
};
