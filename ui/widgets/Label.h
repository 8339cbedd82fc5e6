// Labels: Label shows a text of one or more lines ("label"), optionally
// word-wrapped to its width, and acts as a link when it has click handlers
// (a left button release); LabelWithRightText shows a second text
// right-aligned on the same line, in the disabled text colour (a key and
// its value, a name and a shortcut). Both take every event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/WidgetBasics.h"

class Label : public CssSkinnedObject, public Component, public TooltipHolder {
 public:
  // Best size (10, the font's line height), minimum width the text's width,
  // minimum height unset; no lines until the first layout.
  explicit Label(const std::string& text, const std::string& name = "label");

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // Styles the label and breaks its text into lines for its width.
  void Layout() override;
  // Lines times the line step and the text's (or the fixed) width, with
  // the paddings; nothing for a label whose size is fixed.
  void CalculateMinSize() override;

  // Breaks the text again; unless the size is fixed, the minimum becomes
  // one line of the text's width (the next measuring adds the paddings).
  void SetText(const std::string& utf8);
  const std::string& GetText() const { return m_text; }
  // The width the minimum size reports, times the UI scale.
  void SetFixedWidth(int pixels);
  // Lines also end at the label's width.
  void SetWrap() { m_wrap = true; }
  // Nothing while the label has no width.
  void WrapLines();

  TWidgetActions& Actions() { return m_actions; }
  const std::vector<TTextLine>& GetLines() const { return m_lines; }
  const TLineSlots& GetLineSlots() const { return m_lineSlots; }

 private:
  float LineStep() const;

  TWidgetActions m_actions;
  std::vector<TTextLine> m_lines;
  TLineSlots m_lineSlots;
  std::string m_text;
  int32_t m_fixedWidth = -1;
  bool m_wrap = false;
};

class LabelWithRightText : public CssSkinnedObject, public Component, public TooltipHolder {
 public:
  LabelWithRightText(const std::string& text, const std::string& rightText);

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // One line; both texts with 20 pixels (times the UI scale) between them.
  void CalculateMinSize() override;

  TWidgetActions& Actions() { return m_actions; }
  const std::string& GetText() const { return m_text; }
  const std::string& GetRightText() const { return m_rightText; }

 private:
  TWidgetActions m_actions;
  TextCacheSlot m_leftSlot;
  TextCacheSlot m_rightSlot;
  std::string m_text;
  std::string m_rightText;
};
