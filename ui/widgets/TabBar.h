// Tabs: TabButton is one tab, a label with optional pin and close icons at
// its right end ("pin_small.png", "close_small.png" of the skin), each with
// its own handlers; tabs act when the button goes down. TabBar lines tabs
// up in a row or a column and remembers which was clicked last. Every event
// reaching a tab is taken.
#pragma once

#include <cstdint>
#include <string>

#include "base/CallbackList.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/TextCacheSlot.h"

class TabButton : public Component, public CssSkinnedObject {
 public:
  // The icons' places from the tab's right edge, and the skin pictures.
  static constexpr float kCloseFromRight = 13;
  static constexpr float kPinFromRight = 24;
  static constexpr float kIconTop = 5;

  // onClick becomes the first click handler; extraWidth pixels (times the
  // UI scale) are added once to the left margin at the first measuring.
  TabButton(const std::string& label, const std::string& name, std::function<void()> onClick, int32_t extraWidth);

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // The label's width and the line height with the paddings, as best and
  // minimum size.
  void CalculateMinSize() override;

  void EnablePin() { m_pinEnabled = true; }
  void EnableClose() { m_closeEnabled = true; }
  // Drawn as the pressed state.
  void SetSelected(bool selected) { m_selected = selected; }
  bool IsSelected() const { return m_selected; }
  const std::string& GetLabel() const { return m_label; }
  bool IsPinHovered() const { return m_pinHovered; }
  bool IsCloseHovered() const { return m_closeHovered; }

  void AddClickHandler(std::function<void()> handler) { m_clickHandlers.push_back(std::move(handler)); }
  void AddPinHandler(std::function<void()> handler) { m_pinHandlers.push_back(std::move(handler)); }
  void AddCloseHandler(std::function<void()> handler) { m_closeHandlers.push_back(std::move(handler)); }

 private:
  std::string m_label;
  TextCacheSlot m_labelSlot;
  bool m_selected = false;
  bool m_pinEnabled = false;
  bool m_closeEnabled = false;
  bool m_pinHovered = false;
  bool m_closeHovered = false;
  bool m_extraApplied = false;
  int32_t m_extraWidth;
  TCallbackList m_clickHandlers;
  TCallbackList m_pinHandlers;
  TCallbackList m_closeHandlers;
};

// TabBar orientations.
inline constexpr int32_t kTabRow = 0;
inline constexpr int32_t kTabColumn = 1;

class TabBar : public Container, public CssSkinnedObject {
 public:
  // The thickness of an empty bar: a row's height, a column's width.
  static constexpr float kThickness = 23;

  // Tabs added get the component name buttonStyle.
  TabBar(int32_t orientation, const std::string& name, const std::string& buttonStyle);

  void Draw() override;
  // A column: its widest tab; a row: its first tab's height; the other
  // side unset. Nothing without tabs.
  void CalculateMinSize() override;

  // Appends the tab (owned from now on); clicking it selects its index.
  void AddTab(TabButton* tab);
  int32_t GetSelectedIndex() const { return m_selectedIndex; }
  void SetSelectedIndex(int32_t index) { m_selectedIndex = index; }
  const std::string& GetButtonStyle() const { return m_buttonStyle; }
  int32_t GetOrientation() const { return m_orientation; }

 private:
  int32_t m_selectedIndex = 0;
  int32_t m_orientation;
  std::string m_buttonStyle;
};
