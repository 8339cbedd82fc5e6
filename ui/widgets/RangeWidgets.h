// Widgets that show or hold a number within a range: the progress bar
// ("progressbar", its glyph as wide as the value's share of the maximum)
// and the slider ("slider"), which only holds its value. The scroll bar is
// ScrollBar.h; the spinner comes with the text box.
#pragma once

#include <cstdint>

#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"

class ProgressBar : public Component, public CssSkinnedObject {
 public:
  // A fixed minimum height of 20 (times the UI scale); maximum and value 0.
  ProgressBar();

  void Draw() override;

  void SetMaximum(int32_t maximum) { m_maximum = maximum; }
  void SetValue(int32_t value) { m_value = value; }
  int32_t GetMaximum() const { return m_maximum; }
  int32_t GetValue() const { return m_value; }
  // value / maximum within [0, 1]; 0 for a maximum of 0 or less.
  float Fraction() const;

 private:
  int32_t m_maximum = 0;
  int32_t m_value = 0;
};

class Slider : public Component {
 public:
  Slider(int32_t value, int32_t minimum, int32_t maximum);

  // Takes nothing and draws nothing.
  bool HandleEvent(Event* event) override;
  void Draw() override;

  void SetRange(int32_t minimum, int32_t maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
  }
  void SetValue(int32_t value) { m_value = value; }
  int32_t GetValue() const { return m_value; }
  int32_t GetMinimum() const { return m_minimum; }
  int32_t GetMaximum() const { return m_maximum; }

 private:
  int32_t m_maximum;
  int32_t m_minimum;
  int32_t m_value;
};
