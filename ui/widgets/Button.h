// The push button ("button", a centred caption, clicked by a left button
// release while enabled) and the check box ("checkbox", toggled by a click
// on its label or by the space key's release, its glyph drawn while
// checked).
#pragma once

#include <cstdint>
#include <string>

#include "base/CallbackList.h"
#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/WidgetBasics.h"

class Button : public CssSkinnedObject, public Component, public TooltipHolder {
 public:
  // Minimum height 30 (not scaled) until measured.
  explicit Button(const std::string& caption);

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // One line of the caption with the paddings; nothing when fixed.
  void CalculateMinSize() override;

  // A caption of more than 2 bytes loses a leading "&" (the mnemonic mark).
  void SetCaption(const std::string& utf8);
  const std::string& GetCaption() const { return m_caption; }

  TWidgetActions& Actions() { return m_actions; }

 private:
  void StoreCaption(const std::string& utf8);

  TWidgetActions m_actions;
  std::string m_caption;
  TextCacheSlot m_captionSlot;
};

class CheckBox : public CssSkinnedObject, public Component, public TooltipHolder {
 public:
  // Best and minimum height 30 until measured.
  CheckBox();
  explicit CheckBox(const std::string& label);

  // Every event is taken. Only an enabled box changes, by the mouse or by
  // the space key alike: a disabled box ignores the space key's release
  // too (it only lets go of a press), since a control drawn disabled that
  // still changes is a fault the user would see.
  bool HandleEvent(Event* event) override;
  void Draw() override;
  // One line of the label with the paddings, as best and minimum size;
  // always measured.
  void CalculateMinSize() override;

  // No handler is called.
  void SetChecked(bool checked) { m_checked = checked; }
  bool IsChecked() const { return m_checked; }
  void SetLabel(const std::string& utf8) { m_label = utf8; }
  const std::string& GetLabel() const { return m_label; }
  bool IsPressed() const { return m_pressed; }
  // Called with the new state after the user toggled the box.
  void AddChangedHandler(std::function<void(bool)> handler) { m_changedHandlers.push_back(std::move(handler)); }

 private:
  // Only the label (and the box before it) takes clicks.
  bool OverLabel(int32_t x);
  void Toggle();

  TBoolCallbackList m_changedHandlers;
  int32_t m_mouseX = 0;
  bool m_pressed = false;
  bool m_checked = false;
  std::string m_label;
};

// The minimum of a one-line widget: the font's line height and the text's
// width, each with its paddings.
TPointF OneLineMinimum(CssSkinnedObject& widget, const std::string& text);
