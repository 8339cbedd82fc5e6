// The sizer base and AlignSizer: rows and columns. Items whose minimum
// along the axis fits an equal share are fixed at it, one at a time (the
// walk starts again after each, so a fixed item leaves a larger share to
// the rest); the others share what is left equally.
#include "ui/core/Sizer.h"

#include <algorithm>
#include <cassert>

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

namespace {

// Measures a container's items and divides its space among them along one axis. CalcMin combines
// the minimum sizes of the visible items, going down into nested sizers; Layout measures again,
// sorts, divides the inner area and gives each visible item its cell. A nested sizer needs its
// area set before its Layout, while the outermost one reads the size of its owner. kUnsetSize is a
// mark for no limit rather than an amount, so it is kept out of sums and passed on as it is.
float WithEdges(float size, float before, float after) { return IsSizeSet(size) ? size + before + after : size; }

// A sum or largest value that reaches exactly the unset size without an
// unset item is 0.
float Settled(float size, bool unset) { return unset ? kUnsetSize : (size == kUnsetSize ? 0.0f : size); }

}  // namespace

TItemMinimum MeasureWithMargins(Component* component) {
  component->CalculateMinSize();
  const TSkinEdges margins = SkinMarginsOf(component);
  return {WithEdges(component->GetMinWidth(), margins.left, margins.right),
          WithEdges(component->GetMinHeight(), margins.top, margins.bottom)};
}

// ---------------------------------------------------------------------------
// Sizer
// ---------------------------------------------------------------------------

Component* Sizer::NextAfterSizer(Sizer*) { return nullptr; }

Component* Sizer::NextAfter(Component*) { return nullptr; }

void Sizer::SetArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
}

void Sizer::SetMargins(float left, float top, float right, float bottom) {
  m_marginLeft = left;
  m_marginTop = top;
  m_marginRight = right;
  m_marginBottom = bottom;
}

Sizer::TArea Sizer::InnerArea() const {
  // The outermost sizer's cells are relative to its owner, which must have its size by then. An
  // owner 200 wide with margins of 5 gives x 5 and width 190.
  if (m_parent == nullptr) {
    const float width = m_owner != nullptr ? m_owner->GetWidth() : 0.0f;
    const float height = m_owner != nullptr ? m_owner->GetHeight() : 0.0f;
    return {int32_t(m_marginLeft), int32_t(m_marginTop), int32_t(width - m_marginRight - m_marginLeft),
            int32_t(height - m_marginBottom - m_marginTop)};
  }
  return {int32_t(float(m_x) + m_marginLeft), int32_t(float(m_y) + m_marginTop),
          int32_t(float(m_width) - m_marginRight - m_marginLeft),
          int32_t(float(m_height) - m_marginBottom - m_marginTop)};
}

// ---------------------------------------------------------------------------
// AlignSizer
// ---------------------------------------------------------------------------

AlignSizer::~AlignSizer() { ClearItems(); }

void AlignSizer::AddComponent(Component* component, int32_t position, int32_t group) {
  assert(m_owner != nullptr && "a sizer gets its owner before its items");
  // A third item appended by default gets position 2, and so sorts level with an item of its group
  // given 2 explicitly.
  if (position == kAppendPosition) position = int32_t(m_items.size());
  m_items.push_back({component, nullptr, position, group});
  if (m_owner != nullptr) m_owner->AppendChild(component);
}

void AlignSizer::AddSizer(Sizer* sizer, int32_t position, int32_t group) {
  if (position == kAppendPosition) position = int32_t(m_items.size());
  // AddComponent asks for an owner, so a sizer that has none yet is nested here before it gets its
  // own components.
  sizer->SetOwner(m_owner);
  sizer->SetParent(this);
  m_items.push_back({nullptr, sizer, position, group});
}

void AlignSizer::ClearItems() {
  for (const TItem& item : m_items) delete item.sizer;
  m_items.clear();
}

bool AlignSizer::HasVisibleItems() {
  for (const TItem& item : m_items) {
    // Asked down through nested sizers, so one whose components are all hidden takes no room in
    // CalcMin or Layout.
    if (item.component != nullptr ? item.component->IsVisible() : item.sizer->HasVisibleItems()) return true;
  }
  return false;
}

void AlignSizer::CalcMin() {
  const bool column = m_orientation == kSizerColumn;
  float along = 0;   // the sum along the axis
  float across = 0;  // the largest across it
  bool alongUnset = false;
  bool acrossUnset = false;
  bool anyItem = false;
  for (const TItem& item : m_items) {
    float width = 0;
    float height = 0;
    if (item.component != nullptr) {
      if (!item.component->IsVisible()) continue;
      const TItemMinimum minimum = MeasureWithMargins(item.component);
      width = minimum.width;
      height = minimum.height;
    } else {
      if (!item.sizer->HasVisibleItems()) continue;
      item.sizer->CalcMin();
      width = item.sizer->GetMinWidth();
      height = item.sizer->GetMinHeight();
    }
    anyItem = true;
    const float itemAlong = column ? height : width;
    const float itemAcross = column ? width : height;
    if (!alongUnset) {
      if (IsSizeSet(itemAlong)) {
        along += itemAlong;
      } else {
        alongUnset = true;
      }
    }
    if (!IsSizeSet(itemAcross)) {
      acrossUnset = true;
    } else {
      // Cross margins go onto each item before the maximum is taken, the margins along the axis
      // once at the end. A column with margins of 5 and items 80 x 30 and 100 x 50 comes to 110 x
      // 90.
      const float withMargins =
          itemAcross + (column ? m_marginLeft + m_marginRight : m_marginTop + m_marginBottom);
      across = std::max(across, withMargins);
    }
  }
  if (column) {
    m_minHeight = Settled(along + m_marginTop + m_marginBottom, alongUnset);
    m_minWidth = anyItem ? Settled(across, acrossUnset) : 0.0f;
  } else {
    m_minWidth = Settled(along + m_marginLeft + m_marginRight, alongUnset);
    m_minHeight = anyItem ? Settled(across, acrossUnset) : kUnsetSize;
  }
}

void AlignSizer::Layout() {
  const bool column = m_orientation == kSizerColumn;
  struct TPlaced {
    // Points into m_items, so no item may be added or cleared while Layout runs, the components'
    // own Layout calls included.
    const TItem* item;
    float minimum;  // along the axis, margins included
    bool fixed;
    int32_t size;
  };
  std::vector<TPlaced> placed;
  for (const TItem& item : m_items) {
    float minimum = 0;
    if (item.component != nullptr) {
      if (!item.component->IsVisible()) continue;
      const TItemMinimum m = MeasureWithMargins(item.component);
      minimum = column ? m.height : m.width;
    } else {
      if (!item.sizer->HasVisibleItems()) continue;
      item.sizer->CalcMin();
      minimum = column ? item.sizer->GetMinHeight() : item.sizer->GetMinWidth();
    }
    placed.push_back({&item, minimum, false, 0});
  }
  // Stable, so items with equal group and position keep the order they were added in.
  std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) {
    if (a.item->group != b.item->group) return a.item->group < b.item->group;
    return a.item->position < b.item->position;
  });

  const TArea area = InnerArea();
  int32_t free = int32_t(placed.size());
  int32_t rest = column ? area.height : area.width;
  // In 300 units with minimums 120, 50 and unset, the first share is 100, so 50 is fixed and 250
  // remain for two. The new share of 125 now holds 120, and the unset item gets the last 130. Each
  // pass fixes one item or ends the loop.
  for (bool fixedOne = true; fixedOne;) {
    fixedOne = false;
    for (TPlaced& p : placed) {
      if (p.fixed) continue;
      const int32_t share = free != 0 ? rest / free : rest;
      // An item whose minimum is not below the share stays unfixed and gets the plain share, even
      // if that is too small: three minimums of 80 in 150 become 50 each.
      if (IsSizeSet(p.minimum) && p.minimum < float(share)) {
        p.fixed = true;
        p.size = int32_t(p.minimum);
        rest -= p.size;
        --free;
        fixedOne = true;
        break;
      }
    }
  }
  // Integer division: 100 among three gives 33 each, and the last unit stays empty at the end.
  const int32_t flexible = free != 0 ? rest / free : rest;

  int32_t offset = 0;
  for (const TPlaced& p : placed) {
    const int32_t size = p.fixed ? p.size : flexible;
    TRectF cell = column ? TRectF(float(area.x), float(area.y + offset), float(area.width), float(size))
                         : TRectF(float(area.x + offset), float(area.y), float(size), float(area.height));
    offset += size;
    if (p.item->component != nullptr) {
      const TSkinEdges margins = SkinMarginsOf(p.item->component);
      // The minimum included the margins, so they come off the cell again: 88 with margins of 4 on
      // both sides leaves the component 80.
      cell.x += margins.left;
      cell.y += margins.top;
      cell.width -= margins.left + margins.right;
      cell.height -= margins.top + margins.bottom;
      p.item->component->SetBounds(cell);
      p.item->component->Layout();
    } else {
      p.item->sizer->SetArea(int32_t(cell.x), int32_t(cell.y), int32_t(cell.width), int32_t(cell.height));
      p.item->sizer->Layout();
    }
  }
}

Component* AlignSizer::NextAfter(Component* component) {
  // Follows m_items as filled, not the group and position order Layout sorts by. The last item
  // hands the question to the enclosing sizer.
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].component != component) continue;
    if (i + 1 < m_items.size()) return m_items[i + 1].component;
    return m_parent != nullptr ? m_parent->NextAfterSizer(this) : nullptr;
  }
  return nullptr;
}
