// FormSizer lays out rows of a label and a field from the top, flowing into
// as many columns as the height needs, up to max_columns; a field without a
// set minimum height gets a 30-pixel row.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/Sizer.h"

class FormSizer : public Sizer {
 public:
  FormSizer() = default;
  ~FormSizer() override;

  void Layout() override;
  // The minimum does not change.
  void CalcMin() override {}
  bool HasVisibleItems() override { return true; }
  void DrawDebug() override;

  // Appends a row (label may be null), makes both children of the owner,
  // then lays out.
  void AddRow(Component* field, Component* label = nullptr);
  void AddSizerRow(Sizer* sizer, Component* label = nullptr);
  void SetRowGap(int32_t gap) { m_rowGap = gap; }
  void SetBorder(int32_t border) { m_border = border; }
  // At least 1.
  void SetMaxColumns(int32_t columns) { m_maxColumns = columns < 1 ? 1 : columns; }

 private:
  struct TRow {
    Component* label;  // may be null
    Component* field;  // or
    Sizer* sizer;      // owned
  };

  bool IsShown(const TRow& row) const;

  std::vector<TRow> m_rows;
  int32_t m_border = 0;
  int32_t m_maxColumns = 1;
  int32_t m_rowGap = 0;
};
