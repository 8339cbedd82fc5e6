// The form sizer: label and field rows from the top of the first column,
// moving to the next column when a row would reach the bottom.
#include "ui/core/FormSizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "ui/core/Container.h"

namespace {

// The height of a row whose field leaves its minimum height unset.
constexpr int32_t kUnsetRowHeight = 30;
// Kept free right of every field.
constexpr float kFieldRightGap = 20.0f;

}  // namespace

FormSizer::~FormSizer() {
  for (const TRow& row : m_rows) delete row.sizer;
}

void FormSizer::AddRow(Component* field, Component* label) {
  assert(m_owner != nullptr && "a sizer gets its owner before its items");
  m_rows.push_back({label, field, nullptr});
  if (m_owner != nullptr) {
    m_owner->AppendChild(field);
    if (label != nullptr) m_owner->AppendChild(label);
  }
  Layout();
}

void FormSizer::AddSizerRow(Sizer* sizer, Component* label) {
  sizer->SetOwner(m_owner);
  sizer->SetParent(this);
  m_rows.push_back({label, nullptr, sizer});
  if (m_owner != nullptr && label != nullptr) m_owner->AppendChild(label);
  Layout();
}

bool FormSizer::IsShown(const TRow& row) const {
  return row.field != nullptr ? row.field->IsVisible() : row.sizer->HasVisibleItems();
}

void FormSizer::Layout() {
  if (m_owner == nullptr || m_owner->GetWidth() == 0 || m_owner->GetHeight() == 0) return;
  TArea area = m_parent != nullptr ? TArea{m_x, m_y, m_width, m_height}
                                   : TArea{0, 0, int32_t(m_owner->GetWidth()), int32_t(m_owner->GetHeight())};
  area.x += m_border;
  area.y += m_border;
  area.width -= 2 * m_border;
  // At least 1: the column count divides by it.
  area.height = std::max(area.height - 2 * m_border, 1);

  // Row heights (0 for an unset field minimum) and the total height.
  std::vector<int32_t> heights(m_rows.size(), 0);
  int64_t total = 1;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const TRow& row = m_rows[i];
    if (!IsShown(row)) continue;
    float minimum = 0;
    if (row.field != nullptr) {
      row.field->CalculateMinSize();
      minimum = row.field->GetMinHeight();
    } else {
      row.sizer->CalcMin();
      minimum = row.sizer->GetMinHeight();
    }
    heights[i] = IsSizeSet(minimum) ? int32_t(minimum) : 0;
    total += m_rowGap + heights[i];
    if (row.label != nullptr) row.label->CalculateMinSize();
  }
  const int64_t needed = (total + area.height - 1) / area.height;
  const int32_t columns = int32_t(std::max<int64_t>(std::min<int64_t>(m_maxColumns, needed), 1));
  const int32_t columnWidth = area.width / columns;

  int32_t column = 0;
  int32_t x = area.x;
  int32_t y = 0;  // from the area's top
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const TRow& row = m_rows[i];
    if (!IsShown(row)) continue;
    const int32_t height = heights[i] != 0 ? heights[i] : kUnsetRowHeight;
    if (y + height >= area.height && column + 1 < columns) {
      ++column;
      x += columnWidth;
      y = 0;
    }
    const float top = float(area.y + y);
    float fieldX = float(x);
    float fieldWidth = float(columnWidth) - kFieldRightGap;
    if (row.label != nullptr) {
      const float labelWidth = row.label->GetMinWidth();
      const float labelHeight = row.label->GetMinHeight();
      row.label->SetBounds(TRectF(float(x), top + float(height / 2) - labelHeight * 0.5f, labelWidth, labelHeight));
      row.label->Layout();
      fieldX = float(x) + labelWidth + float(m_rowGap);
      fieldWidth = float(columnWidth) - kFieldRightGap - labelWidth - float(m_rowGap);
    }
    if (row.field != nullptr) {
      row.field->SetBounds(TRectF(fieldX, top, fieldWidth, float(height)));
      row.field->Layout();
    } else {
      row.sizer->SetArea(int32_t(fieldX), int32_t(top), int32_t(fieldWidth), height);
      row.sizer->Layout();
    }
    y += m_rowGap + height;
  }
}
