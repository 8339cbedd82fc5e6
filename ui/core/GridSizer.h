// GridSizer puts components into the cells of a grid: columns 0 to the
// largest used (an unused column still exists), rows the distinct row
// numbers used, in order. A column or row with a set minimum takes it; the
// others share what is left; a component keeps its set minimum inside its
// cell. The radio-button groups use it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/Sizer.h"

class GridSizer : public Sizer {
 public:
  GridSizer() = default;
  ~GridSizer() override;

  void Layout() override;
  void CalcMin() override;
  bool HasVisibleItems() override;
  void DrawDebug() override;

  // Makes the component a child of the owner. flags are kept with the item.
  void AddComponent(Component* component, int32_t row, int32_t column, int32_t flags = 0);
  void AddSizer(Sizer* sizer, int32_t row, int32_t column, int32_t flags = 0);
  // One column in reading order: row = columns x row + column, column 0.
  void Flatten();
  // Deletes the nested sizers and forgets the items.
  void ClearItems();
  // The same, and every component leaves its parent and is deleted at the
  // root's next routed event.
  void Clear();

 private:
  struct TItem {
    int32_t column;
    int32_t row;
    int32_t flags;
    Component* component;  // not owned, or
    Sizer* sizer;          // owned
  };
  struct TTracks {
    std::vector<int32_t> rowNumbers;  // the distinct rows, ascending
    std::vector<int32_t> columnWidths;
    std::vector<int32_t> rowHeights;
  };

  bool IsShown(const TItem& item) const;
  int32_t RowIndex(const TTracks& tracks, int32_t row) const;
  // Measures the items into minimum column widths and row heights.
  TTracks Measure();

  std::vector<TItem> m_items;
};
