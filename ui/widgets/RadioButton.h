// Radio buttons: RadioButton ("option") is one choice, checked by a left
// button release, which it passes on to its parent; RadioButtonCollector
// ("radiobuttons") lays out a title and its options in a grid of a given
// number of columns and keeps one of them selected, telling its changed
// handlers the selected index (also when the selected option is clicked
// again).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "base/WString.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/WidgetBasics.h"

class GridSizer;
class Label;

class RadioButton : public Component, public CssSkinnedObject, public TooltipHolder {
 public:
  // Minimum height 20 until measured.
  explicit RadioButton(const std::string& label);

  // Takes nothing: the event goes on to the parent.
  bool HandleEvent(Event* event) override;
  void Draw() override;
  // One line of the label with the paddings, as best and minimum size;
  // nothing when fixed.
  void CalculateMinSize() override;

  // No handler is called.
  void SetChecked(bool checked) { m_checked = checked; }
  bool IsChecked() const { return m_checked; }
  void SetLabel(const std::string& utf8);
  const std::string& GetLabel() const { return m_label; }
  // Called with true when the user picked this option.
  void AddSelectedHandler(std::function<void(bool)> handler) { m_selectedHandlers.push_back(std::move(handler)); }

 private:
  TBoolCallbackList m_selectedHandlers;
  bool m_checked = false;
  std::string m_label;
  TextCacheSlot m_labelSlot;
};

class RadioButtonCollector : public Container, public CssSkinnedObject {
 public:
  // Grid alignment flags of the title and the options.
  static constexpr int32_t kCellFlags = 2;

  // Options per grid row (at least 1); no options, nothing selected, an
  // empty title.
  explicit RadioButtonCollector(int32_t columns);

  bool HandleEvent(Event* event) override;
  void Draw() override;

  // Replaces the title and the options: the title in row 0, column 0,
  // option i in row i / columns + 1, column i % columns.
  void SetOptions(const std::string& title, const std::vector<WString>& options);
  // Checks only that option and tells the changed handlers.
  void SetSelection(int32_t index);
  void SetSelectionSilently(int32_t index);
  int32_t GetSelection() const { return m_selection; }
  int32_t GetOptionCount() const { return int32_t(m_buttons.size()); }
  const std::vector<RadioButton*>& GetButtons() const { return m_buttons; }
  Label* GetTitleLabel() const { return m_titleLabel; }
  void AddChangedHandler(std::function<void(int)> handler) { m_changedHandlers.push_back(std::move(handler)); }

 private:
  void CheckOnly(int32_t index);

  TIntCallbackList m_changedHandlers;
  int32_t m_columns;
  int32_t m_selection = -1;
  Label* m_titleLabel;                  // a child
  std::vector<RadioButton*> m_buttons;  // children
  GridSizer* m_grid;                    // the sizer
};
