// The grid sizer: minimum column widths and row heights from the items,
// the unset ones sharing what the set ones leave, and each component kept
// at its set minimum inside its cell.
#include "ui/core/GridSizer.h"

#include <algorithm>
#include <cassert>

#include "ui/core/BaseContainer.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

// Arranges components and nested sizers in rows and columns. Both CalcMin and Layout start from a
// fresh Measure, which turns the shown items into column widths and row heights; CalcMin adds
// these up, while Layout spreads them over the inner area and gives each item its cell. Hidden
// items are left out of the measuring and placing, and so are those with a negative column. The
// owner must be set before items are added, because components become its children. Nested sizers
// belong to the grid and are deleted with their items; components are not.
GridSizer::~GridSizer() { ClearItems(); }

void GridSizer::AddComponent(Component* component, int32_t row, int32_t column, int32_t flags) {
  assert(m_owner != nullptr && "a sizer gets its owner before its items");
  // The item stores column before row, the reverse of the parameter order.
  m_items.push_back({column, row, flags, component, nullptr});
  if (m_owner != nullptr) m_owner->AppendChild(component);
}

void GridSizer::AddSizer(Sizer* sizer, int32_t row, int32_t column, int32_t flags) {
  // The nested sizer gets the same owner, so components added to it later become children of the
  // same container.
  sizer->SetOwner(m_owner);
  sizer->SetParent(this);
  m_items.push_back({column, row, flags, nullptr, sizer});
}

void GridSizer::Flatten() {
  int32_t columns = 0;
  // Counted in full first, since the next loop overwrites the columns. Hidden items count too.
  // With 3 columns, row 1 column 2 becomes row 5; a second call then finds one column and changes
  // nothing.
  for (const TItem& item : m_items) columns = std::max(columns, item.column + 1);
  for (TItem& item : m_items) {
    item.row = columns * item.row + item.column;
    item.column = 0;
  }
}

void GridSizer::ClearItems() {
  // For component items the sizer is null and the delete does nothing; the components stay
  // children of the owner.
  for (const TItem& item : m_items) delete item.sizer;
  m_items.clear();
}

void GridSizer::Clear() {
  std::vector<TItem> items;
  // The items are moved out first, so the grid is already empty while components leave their
  // parents.
  items.swap(m_items);
  for (const TItem& item : items) {
    delete item.sizer;
    if (item.component == nullptr) continue;
    // Asks the component for its parent instead of using the owner, as it may have been moved.
    // Leaving also clears it as focused, hovered or capturing child before its deletion.
    if (Container* parent = item.component->GetParent()) parent->RemoveChild(item.component);
    DeleteComponentLater(item.component);
  }
}

bool GridSizer::IsShown(const TItem& item) const {
  // An item has either a component or a sizer, so without a component the sizer is used unchecked.
  return item.component != nullptr ? item.component->IsVisible() : item.sizer->HasVisibleItems();
}

bool GridSizer::HasVisibleItems() {
  for (const TItem& item : m_items) {
    if (IsShown(item)) return true;
  }
  return false;
}

int32_t GridSizer::RowIndex(const TTracks& tracks, int32_t row) const {
  // Relies on ascending row numbers that contain the row: with rows 0, 2 and 5, row 5 has index 2.
  return int32_t(std::lower_bound(tracks.rowNumbers.begin(), tracks.rowNumbers.end(), row) - tracks.rowNumbers.begin());
}

GridSizer::TTracks GridSizer::Measure() {
  TTracks tracks;
  int32_t columns = 0;
  for (const TItem& item : m_items) {
    columns = std::max(columns, item.column + 1);
    // A row of hidden items takes no space; a column without items does.
    if (IsShown(item)) tracks.rowNumbers.push_back(item.row);
  }
  // Sorted first because unique drops only neighbouring duplicates: 4, 0, 4 becomes 0, 4.
  std::sort(tracks.rowNumbers.begin(), tracks.rowNumbers.end());
  tracks.rowNumbers.erase(std::unique(tracks.rowNumbers.begin(), tracks.rowNumbers.end()), tracks.rowNumbers.end());
  // Columns without shown items stay at 0, which Distribute treats as flexible.
  tracks.columnWidths.assign(size_t(columns), 0);
  tracks.rowHeights.assign(tracks.rowNumbers.size(), 0);
  for (const TItem& item : m_items) {
    if (item.column < 0 || !IsShown(item)) continue;
    float width = 0;
    float height = 0;
    if (item.component != nullptr) {
      const TItemMinimum minimum = MeasureWithMargins(item.component);
      width = minimum.width;
      height = minimum.height;
    } else {
      item.sizer->CalcMin();
      width = item.sizer->GetMinWidth();
      height = item.sizer->GetMinHeight();
    }
    int32_t& columnWidth = tracks.columnWidths[size_t(item.column)];
    int32_t& rowHeight = tracks.rowHeights[size_t(RowIndex(tracks, item.row))];
    // The largest item decides the track; fractions are cut, so 80.9 counts as 80.
    columnWidth = std::max(columnWidth, int32_t(width));
    rowHeight = std::max(rowHeight, int32_t(height));
  }
  return tracks;
}

namespace {

// The sum of the tracks, unset as soon as one is.
float SumOf(const std::vector<int32_t>& tracks) {
  float sum = 0;
  for (int32_t size : tracks) {
    if (!IsSizeSet(float(size))) return kUnsetSize;
    sum += float(size);
  }
  return sum;
}

// Unset tracks become flexible and share what the set ones leave of the
// length; the result is the tracks' start positions.
std::vector<int32_t> Distribute(std::vector<int32_t>& tracks, int32_t length) {
  int32_t used = 0;
  int32_t flexible = 0;
  for (int32_t& size : tracks) {
    // Unset and zero become the same here, so a track measured as 0 also takes a share.
    if (!IsSizeSet(float(size))) size = 0;
    if (size == 0) {
      ++flexible;
    } else {
      used += size;
    }
  }
  // The maximum avoids a division by zero when no track is flexible. For a length of 301 and
  // tracks 100, 0, 0 the share is 100, the starts are 0, 100 and 200, and the odd pixel stays
  // unused.
  const int32_t share = (length - used) / std::max(flexible, 1);
  std::vector<int32_t> starts;
  int32_t start = 0;
  for (int32_t& size : tracks) {
    // Written into the caller's tracks, from which Layout then reads the cell sizes.
    if (size == 0) size = share;
    starts.push_back(start);
    start += size;
  }
  return starts;
}

}  // namespace

void GridSizer::CalcMin() {
  const TTracks tracks = Measure();
  // One unset column leaves the whole width unset; the height is judged separately.
  m_minWidth = SumOf(tracks.columnWidths);
  m_minHeight = SumOf(tracks.rowHeights);
}

void GridSizer::Layout() {
  // Not const, because Distribute replaces the flexible sizes in it.
  TTracks tracks = Measure();
  const TArea area = InnerArea();
  const std::vector<int32_t> columnStarts = Distribute(tracks.columnWidths, area.width);
  const std::vector<int32_t> rowStarts = Distribute(tracks.rowHeights, area.height);
  for (const TItem& item : m_items) {
    if (item.column < 0 || !IsShown(item)) continue;
    const size_t row = size_t(RowIndex(tracks, item.row));
    const size_t column = size_t(item.column);
    const TRectF cell(float(area.x + columnStarts[column]), float(area.y + rowStarts[row]),
                      float(tracks.columnWidths[column]), float(tracks.rowHeights[row]));
    if (item.sizer != nullptr) {
      // The area must be set first, as the nested sizer places its items inside it.
      item.sizer->SetArea(int32_t(cell.x), int32_t(cell.y), int32_t(cell.width), int32_t(cell.height));
      item.sizer->Layout();
      continue;
    }
    Component* component = item.component;
    const TSkinEdges margins = SkinMarginsOf(component);
    const float minWidth = component->GetMinWidth();
    const float minHeight = component->GetMinHeight();
    // An unset minimum fills the cell; a set one keeps the component at it.
    TRectF bounds(cell.x, cell.y, std::min(cell.width, minWidth + margins.left + margins.right),
                  std::min(cell.height, minHeight + margins.top + margins.bottom));
    bounds.x += margins.left;
    bounds.y += margins.top;
    // The margins were added to the minimum above and come off again here. With a minimum of 60
    // and margins of 5 on both sides, a cell of 100 gives a width of 60, a cell of 50 only 40.
    bounds.width = std::min(bounds.width - margins.left - margins.right, minWidth);
    bounds.height = std::min(bounds.height - margins.top - margins.bottom, minHeight);
    component->SetBounds(bounds);
    // Runs after the bounds are set, so that a container in the cell arranges its children for its
    // new size.
    component->Layout();
  }
}
