// The list box: row geometry, the selection, drawing of the rows (also
// while rows are dragged), the mouse and keys, drag and drop, and the
// in-place edit box.
//
// [SECTION] Construction and the provider
// [SECTION] Geometry
// [SECTION] Selection
// [SECTION] Drawing
// [SECTION] Events
// [SECTION] Drag and drop
// [SECTION] Editing
#include "ui/widgets/ListBox.h"

#include <algorithm>
#include <cstring>

#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"

namespace {

// Relies on the function keys having consecutive codes.
inline constexpr int32_t kKeyF2 = kKeyF1 + 1;

// The length of the row's text that is drawn: at most kMaxDrawnItemBytes,
// ending at a character boundary.
size_t DrawnLength(const char* text) {
  // One byte past the limit is examined, so a text of exactly kMaxDrawnItemBytes is told apart
  // from a longer one.
  size_t length = strnlen(text, ListBox::kMaxDrawnItemBytes + 1);
  if (length <= ListBox::kMaxDrawnItemBytes) return length;
  // Only a longer text gets here, so text[length] is a readable byte. While that byte is a UTF-8
  // continuation byte (10xxxxxx) the cut lies inside a character and steps back to its lead byte;
  // cutting before the third byte of a three-byte character drops two more bytes.
  length = ListBox::kMaxDrawnItemBytes;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) --length;
  return length;
}

// Folds A to Z only; every other value, bytes from 0x80 up included, comes back unchanged.
int32_t AsciiLower(int32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Construction and the provider
// ---------------------------------------------------------------------------

ListBox::ListBox(DataProvider* provider) : Container("listbox") {
  m_editBox.SetSingleLine();
  SetDataProvider(provider);
}

// The list owns the provider it holds at this point and deletes it.
ListBox::~ListBox() {
  m_rowCaches.clear();
  // Cleared first: a provider's destructor may detach itself from the list.
  DataProvider* provider = m_provider;
  m_provider = nullptr;
  delete provider;
  // The embedded parts only point here; they are no children of the list.
  ForgetChild(&m_editBox);
  m_editBox.SetParent(nullptr);
  m_itemStyle.SetParent(nullptr);
}

// A replaced provider is detached but not deleted, so it goes back to the caller's care. Setting
// the same provider again skips the detaching. The row caches are dropped in either case, since
// they hold the old provider's texts.
void ListBox::SetDataProvider(DataProvider* provider) {
  if (m_provider != nullptr && m_provider != provider) m_provider->SetOwner(nullptr);
  m_provider = provider;
  if (provider != nullptr) provider->SetOwner(this);
  InvalidateItem(-1);
}

uint64_t ListBox::Count() const { return m_provider != nullptr ? m_provider->GetCount() : 0; }

// -1 means every row. An index past the caches has no slot yet, so there is nothing to drop.
void ListBox::InvalidateItem(int64_t index) {
  if (index == -1) {
    for (const std::unique_ptr<TextCacheSlot>& slot : m_rowCaches) slot->Invalidate();
  } else if (index >= 0 && uint64_t(index) < m_rowCaches.size()) {
    m_rowCaches[size_t(index)]->Invalidate();
  }
}

// Slots are created on demand and held by pointer, so an address handed out here stays valid when
// the vector grows later.
TextCacheSlot* ListBox::RowCache(size_t index) {
  while (m_rowCaches.size() <= index) m_rowCaches.push_back(std::make_unique<TextCacheSlot>());
  return m_rowCaches[index].get();
}

// ---------------------------------------------------------------------------
// [SECTION] Geometry
// ---------------------------------------------------------------------------

float ListBox::RowStep() const {
  const TSkinEdges& item = m_itemStyle.GetPaddings();
  const float step = float(m_itemStyle.GetFont()->GetLineHeight()) + item.top + item.bottom;
  // A font that is not loaded, without paddings, must not divide by zero.
  return std::max(step, 1.0f);
}

// The step cut to whole pixels: a line height of 16 with paddings of 2.25 above and below gives
// 20.
int ListBox::GetRowHeight() const { return int(RowStep()); }

// Top of the row in the list's own coordinates, scroll offset included; a negative index counts as
// 0. With a step of 20, an item padding of 2, a list padding of 5 and m_scrollY at -40, row 3 is
// at 60 - 40 + 2 + 5 = 27.
int ListBox::GetItemTop(int64_t index) {
  float shown = float(std::max<int64_t>(index, 0));
  // Hidden rows take up no height, so a filtered list has to count the shown rows above the index,
  // which costs a pass over all of them.
  if (m_provider != nullptr && m_provider->IsFiltered()) {
    const uint64_t end = std::min<uint64_t>(uint64_t(std::max<int64_t>(index, 0)), Count());
    shown = 0;
    for (uint64_t i = 0; i < end; ++i) {
      m_provider->PrepareItem(int(i));
      if (m_provider->IsItemShown(int(i))) shown += 1;
    }
  }
  return int(RowStep() * shown + float(m_scrollY) + m_itemStyle.GetPaddings().top + m_padding.top);
}

// The reverse of GetItemTop: with its numbers, y = 27 gives d = 60 and row 3. Returns -1 below the
// last row and for an empty list.
int ListBox::ItemAt(int y) {
  int d = y - int(m_padding.top) - m_scrollY - int(m_itemStyle.GetPaddings().top);
  if (d < -1) d = -1;
  // Truncated toward zero: any y above the first row gives row 0.
  uint64_t k = uint64_t(std::max<int64_t>(int64_t(float(d) / RowStep()), 0));
  const uint64_t count = Count();
  // Here k is a place among the shown rows and is turned into an item index. With items 1 and 2
  // hidden, k = 1 passes item 0, skips both and stops at item 3. Running out of items leaves i at
  // count, which becomes -1.
  if (m_provider != nullptr && m_provider->IsFiltered()) {
    uint64_t counted = 0;
    uint64_t i = 0;
    for (; i < count; ++i) {
      if (counted >= k && m_provider->IsItemShown(int(i))) break;
      m_provider->PrepareItem(int(i));
      if (m_provider->IsItemShown(int(i))) ++counted;
    }
    k = i;
  }
  return k < count ? int(k) : -1;
}

// Every item counts, also those a filter hides: 10 rows with a step of 20 and item paddings of 2
// and 2 need 204.
void ListBox::CalculateMinSize() {
  if (m_provider == nullptr) {
    m_minHeight = kUnsetSize;
    return;
  }
  const TSkinEdges& item = m_itemStyle.GetPaddings();
  m_minHeight = RowStep() * float(Count()) + item.top + item.bottom;
}

void ListBox::Layout() {
  Container::Layout();
  m_itemStyle.SetParent(this);
  m_itemStyle.ApplyStyle();
  // Comes after ApplyStyle because the row height is computed from the item style's font and
  // paddings.
  if (m_scrollOwner != nullptr) m_scrollOwner->SetWheelStep(kWheelRows * GetRowHeight());
}

// The list claims every point, so mouse events for the edit box arrive here too and are passed on
// by HandleWhileEditing.
Component* ListBox::ComponentAt(float, float) { return this; }

// ---------------------------------------------------------------------------
// [SECTION] Selection
// ---------------------------------------------------------------------------

int32_t ListBox::GetSelection() const { return m_selection.empty() ? -1 : int32_t(m_selection[0]); }

// The lowest selected index, not the one selected first: m_selection is kept ascending.
int64_t ListBox::GetFirstSelected() const { return m_selection.empty() ? -1 : int64_t(m_selection[0]); }

// The binary search needs m_selection sorted; ToggleSelection inserts in order and DropDraggedRows
// sorts again.
bool ListBox::IsSelected(int64_t index) const {
  return index >= 0 && std::binary_search(m_selection.begin(), m_selection.end(), uint64_t(index));
}

// The provider's item count can shrink between calls, so Draw, HandleEvent and BeginEdit trim
// before they use the selection.
void ListBox::TrimSelection() {
  const uint64_t count = Count();
  std::erase_if(m_selection, [count](uint64_t index) { return index >= count; });
}

// An index out of range leaves the selection as it was, whereas SelectAlone would empty it. Nobody
// is notified.
void ListBox::SelectOnly(int64_t index) {
  if (index < 0 || uint64_t(index) >= Count()) return;
  SelectAlone(index, false);
}

// Clearing first makes the toggle always an insertion. For an index out of range the selection
// ends up empty and no notification is sent.
void ListBox::SelectAlone(int64_t index, bool notify) {
  m_selection.clear();
  ToggleSelection(index, notify);
}

// Adds the index at its sorted place or removes it when present. An index that passes the range
// check also proves that there is a provider, since Count is 0 without one.
void ListBox::ToggleSelection(int64_t index, bool notify) {
  if (index < 0 || uint64_t(index) >= Count()) return;
  const uint64_t wanted = uint64_t(index);
  const auto at = std::lower_bound(m_selection.begin(), m_selection.end(), wanted);
  // Taken before the vector changes, because erase and insert invalidate the iterator. An empty
  // selection counts as appending, so SelectAlone always scrolls to its row.
  const bool appended = at == m_selection.end();
  if (!appended && *at == wanted) {
    m_selection.erase(at);
  } else {
    m_selection.insert(at, wanted);
  }
  if (notify) {
    m_provider->OnSelectionChanged(m_selection);
    SendEvent(this, kEventSelectionChanged);
  }
  // Only appending scrolls.
  if (appended) EnsureVisible(index);
}

// Does nothing before the list has a height or when no scroll pane holds it.
void ListBox::EnsureVisible(int64_t index) {
  if (m_height == 0 || m_scrollOwner == nullptr) return;
  const float rowHeight = float(GetRowHeight());
  const int top = GetItemTop(index);
  if (float(top) > m_height - rowHeight) {
    // Leaves one spare row below the target: for index 20, rows of 20, no padding and a height of
    // 100 the offset is 340, so the view spans 340 to 440 and the row 400 to 420.
    m_scrollOwner->ScrollTo(-1, int(float(index) * rowHeight + m_padding.top - m_height + 2 * rowHeight));
  } else if (top < 0) {
    m_scrollOwner->ScrollTo(-1, int(float(index) * rowHeight + m_padding.top));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------

void ListBox::DrawRow(uint64_t index, int y, TListRowState state, bool customDraw) {
  // `y` is the top of the text below the list's padding; the row's rectangle starts item.top above
  // it. Horizontal scrolling shifts the text only, so the row's background keeps covering the
  // list's width.
  const TSkinEdges& item = m_itemStyle.GetPaddings();
  TFreetypeFont& font = *m_itemStyle.GetFont();
  const float lineHeight = float(font.GetLineHeight());
  const TPointF origin = g_drawOrigin;
  const TRectF rect(origin.x + m_padding.left, origin.y + m_padding.top + float(y) - item.top,
                    m_width - m_padding.left, lineHeight + item.top + item.bottom);
  const float penX = float(m_scrollX) + origin.x + m_padding.left + item.left;
  const float penY = origin.y + m_padding.top + float(y);
  TextCacheSlot* cache = RowCache(size_t(index));
  if (customDraw) {
    m_provider->DrawItem(int(index), rect, &m_itemStyle, state, int(penX), int(penY), cache);
  } else {
    m_itemStyle.DrawSkin(rect,
                         FlagIf(HasFlag(state, TListRowState::Hovered), TSkinState::Hovered) |
                             FlagIf(HasFlag(state, TListRowState::Selected), TSkinState::Pressed),
                         int32_t(index));
    font.SetTextColour(int(m_itemStyle.GetTextColor()));
    const char* text = m_provider->GetItemText(index);
    if (text == nullptr) text = "";
    DrawFontText(font, penX, penY, text, text + DrawnLength(text), 1.0f, nullptr, 0, cache->Cache(), true, nullptr);
  }
  // Drawn last, over custom and standard rows alike.
  m_provider->DrawItemOverlay(rect, int(index), &m_itemStyle, state);
}

void ListBox::Draw() {
  TrimSelection();
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), TSkinState::Normal);
  if (m_provider == nullptr) return;
  const bool clipped = m_parent != nullptr;
  if (clipped) ClipToSelf();
  const uint64_t count = Count();
  // All slots exist before the rows are drawn. With no items the test is false, so count - 1
  // cannot wrap around.
  if (m_rowCaches.size() < count) RowCache(size_t(count - 1));
  const bool customDraw = m_provider->HasCustomDraw();
  const bool filtered = m_provider->IsFiltered();
  TFreetypeFont& font = *m_itemStyle.GetFont();
  // DrawRow changes the font's text colour; the previous one is put back after the rows.
  const int keptColour = font.GetTextColour();
  const int lineHeight = font.GetLineHeight();
  const int rowHeight = GetRowHeight();
  const float itemTop = m_itemStyle.GetPaddings().top;
  const uint32_t background = m_style.background_color;
  // Each row adds the row height before it is drawn. With a line height of 16 and item paddings of
  // 2 and 2, the first text lands at m_scrollY + 4 and its rectangle at m_scrollY + 2.
  int y = m_scrollY - lineHeight;
  size_t cursor = 0;  // into the selection: its first element not below the index
  for (uint64_t i = 0; i < count; ++i) {
    // One step per item is enough because the selection is ascending without duplicates. It must
    // come before the `continue` below, or hidden items would leave the cursor behind.
    if (cursor < m_selection.size() && m_selection[cursor] < i) ++cursor;
    m_provider->PrepareItem(int(i));
    if (filtered && !m_provider->IsItemShown(int(i))) continue;
    y += rowHeight;
    if (y + lineHeight < 0) continue;
    // Rows only go further down from here, so the first one below the list ends the loop.
    if (float(y) - itemTop > m_height) break;
    const bool selected = cursor < m_selection.size() && m_selection[cursor] == i;
    const bool hovered = int64_t(i) == m_hoverItem;
    // Dragged rows leave their place empty; they are drawn where they go.
    if (selected && m_dragging && !hovered) continue;
    if (background != kUnsetColor) font.SetSubpixelBackground(int(background & 0xFFFFFFu));
    // The dragged rows appear above the hovered one and push it down, which previews where
    // DropDraggedRows will insert them.
    if (m_dragging && hovered && !selected) {
      for (uint64_t dragged : m_selection) {
        DrawRow(dragged, y, TListRowState::Hovered, customDraw);
        y += rowHeight;
      }
    }
    DrawRow(i, y, FlagIf(hovered, TListRowState::Hovered) | FlagIf(selected, TListRowState::Selected), customDraw);
  }
  // With no row under the pointer the dragged rows follow the last one, matching a drop at the
  // end.
  if (m_dragging && m_hoverItem == -1) {
    y += rowHeight;
    for (uint64_t dragged : m_selection) {
      DrawRow(dragged, y, TListRowState::Selected, customDraw);
      y += rowHeight;
    }
  }
  font.SetTextColour(keptColour);
  if (m_editing) {
    // The edit box's position is stored without the scroll offset, so it is added here and the box
    // moves along with its row.
    g_drawOrigin = TPointF{origin.x + m_editBox.GetX(), origin.y + float(m_scrollY) + m_editBox.GetY()};
    m_editBox.Draw();
    g_drawOrigin = origin;
  }
  // Pops only when ClipToSelf was called above, which keeps the root's clip stack balanced.
  if (clipped) {
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Events
// ---------------------------------------------------------------------------

bool ListBox::OfferToProvider(Event* event) {
  // The provider finds the row under the pointer in `extra`, -1 for none. A true answer means it
  // took the event and the list's own handling is skipped.
  event->extra = ItemAt(event->y);
  return m_provider->HandleMouse(*event);
}

bool ListBox::HandleEvent(Event* event) {
  TrimSelection();
  // Handled before the editing check, so selection handlers run during an edit and without a
  // provider.
  if (event->kind == kEventSelectionChanged) {
    RunHandlers(event);
    return true;
  }
  if (m_editing) return HandleWhileEditing(event);
  RunHandlers(event);  // their answer is not used
  if (m_provider == nullptr) return false;
  switch (event->kind) {
    case kEventKeyDown:
    case kEventKeyRouted:
      HandleKey(event);
      break;
    case kEventCharacter:
      HandleCharacter(*event);
      break;
    case kEventLeftDown:
      HandleLeftDown(event);
      break;
    case kEventLeftUp:
      HandleLeftUp(event);
      break;
    case kEventDoubleClick:
      if (!OfferToProvider(event)) {
        RequestFocus();
        BeginEdit();
      }
      break;
    case kEventMouseMove:
      if (!OfferToProvider(event)) {
        const int32_t at = ItemAt(event->y);
        if (at != m_hoverItem) Invalidate();
        m_hoverItem = at;
        // A drag starts once the pointer, with the button held, reaches a row other than the one
        // noted by the press.
        if (event->left_down && m_hoverItem != m_dragStartItem) m_dragging = true;
      }
      break;
    case kEventMouseLeave:
      m_hoverItem = -1;
      Invalidate();
      break;
    case kEventWheelAway:
    case kEventWheelToward:
      // Not taken: the scroll pane around the list scrolls.
      return false;
    default:
      break;
  }
  return true;
}

void ListBox::HandleKey(Event* event) {
  if (event->alt || event->control) return;
  const int32_t key = event->key;
  // Space, Return and F2 act on the key-down event only; the arrow keys below also act on routed
  // key events.
  if (event->kind == kEventKeyDown) {
    if (key == kKeySpace) {
      Invalidate();
      return;
    }
    if (key == kKeyReturn && !m_selection.empty()) {
      // In this mode the arrows and typed letters move the selection silently, and Return reports
      // it by selecting the row again with notification.
      if (m_confirmWithEnter) {
        SelectAlone(int64_t(m_selection[0]), true);
      } else {
        BeginEdit();
      }
      return;
    }
    if (key == kKeyF2 && !m_selection.empty()) {
      BeginEdit();
      return;
    }
  }
  if ((key != kKeyUp && key != kKeyDown) || m_selection.empty()) return;
  const bool filtered = m_provider->IsFiltered();
  const int64_t last = int64_t(Count()) - 1;
  // Moving starts at the lowest selected row and leaves a single row selected. Up from row 5 with
  // 4 and 3 filtered out lands on 2.
  int64_t i = int64_t(m_selection[0]);
  if (key == kKeyUp) {
    while (i > 0) {
      --i;
      m_provider->PrepareItem(int(i));
      if (i < 1 || !filtered || m_provider->IsItemShown(int(i))) break;
    }
  } else {
    while (i < last) {
      ++i;
      m_provider->PrepareItem(int(i));
      if (i >= last || !filtered || m_provider->IsItemShown(int(i))) break;
    }
  }
  SelectAlone(i, !m_confirmWithEnter);
  Invalidate();
}

void ListBox::HandleCharacter(const Event& event) {
  // Without a selection there is no row to start from; codes outside 1 to 127 are ignored.
  if (m_selection.empty() || event.key <= 0 || event.key >= 0x80) return;
  const int32_t wanted = AsciiLower(event.key);
  const uint64_t count = Count();
  const uint64_t first = m_selection[0];
  const auto matches = [&](uint64_t i) {
    const char* text = m_provider->GetItemText(i);
    return text != nullptr && text[0] != '\0' && AsciiLower(static_cast<unsigned char>(text[0])) == wanted;
  };
  // The rows after the first selected one, then those before it.
  for (uint64_t pass = 0; pass < 2; ++pass) {
    // With row 3 of 6 selected the order is 4, 5, 0, 1, 2. The selected row itself is not tried,
    // so without another match nothing changes.
    const uint64_t from = pass == 0 ? first + 1 : 0;
    const uint64_t to = pass == 0 ? count : first;
    for (uint64_t i = from; i < to; ++i) {
      if (!matches(i)) continue;
      SelectAlone(int64_t(i), !m_confirmWithEnter);
      Invalidate();
      return;
    }
  }
}

void ListBox::HandleLeftDown(Event* event) {
  RequestFocus();
  if (OfferToProvider(event)) return;
  // Remembered before the press alters the selection: HandleLeftUp uses it to tell a click on an
  // already selected row from one that has just selected it.
  m_pressAnchor = GetSelection();
  const int32_t at = ItemAt(event->y);
  // Extends from the highest selected row, which itself stays: from 3, a press on 6 toggles 4, 5
  // and 6, a press on 1 toggles 1 and 2. Rows in between that were selected become unselected. The
  // provider is told once, after all of them.
  if (event->shift && !m_selection.empty()) {
    const int64_t last = int64_t(m_selection.back());
    if (at < last) {
      for (int64_t k = at; k < last; ++k) ToggleSelection(k, false);
    } else {
      for (int64_t k = last + 1; k <= at; ++k) ToggleSelection(k, false);
    }
    m_provider->OnSelectionChanged(m_selection);
  } else if (!event->control) {
    // A press inside a multiple selection may begin a drag of all its rows, so it must not reduce
    // the selection yet; a release on the same row does that in HandleLeftUp.
    if (m_selection.size() >= 2 && IsSelected(m_hoverItem)) {
      m_dragging = true;  // the selection stays as it is
    } else {
      m_selection.clear();
      if (at == -1) {
        // ToggleSelection returns early for -1 without notifying, so the emptied selection is
        // reported here.
        m_provider->OnSelectionChanged(m_selection);
      } else {
        ToggleSelection(at, true);
      }
    }
  } else {
    ToggleSelection(at, true);
  }
  m_dragStartItem = m_hoverItem;
  Invalidate();
}

void ListBox::HandleLeftUp(Event* event) {
  if (!m_dragging) {
    // Clicking row 4 while 2 is selected only selects it, as the anchor is 2; a second click finds
    // the anchor at 4 and starts editing unless the provider takes the event.
    if (m_pressAnchor == m_hoverItem) {
      const int32_t at = ItemAt(event->y);
      event->extra = at;
      if (!m_selection.empty() && at == int64_t(m_selection[0]) && !m_provider->HandleMouse(*event)) BeginEdit();
    }
  } else if (m_hoverItem == m_dragStartItem) {
    m_dragging = false;
    // The drag ended where it began, so it counts as a plain click on that row.
    SelectAlone(m_dragStartItem, true);
  } else {
    m_dragging = false;
    DropDraggedRows();
  }
  Invalidate();
}

// ---------------------------------------------------------------------------
// [SECTION] Drag and drop
// ---------------------------------------------------------------------------

namespace {

// Where an item stands after MoveItem(from, to): out of `from`, back in
// right before the item that held `to` before the removal.
uint64_t PositionAfterMove(uint64_t index, uint64_t from, uint64_t to) {
  // Taking out an earlier item shifts the target down by one: moving 1 before 4 puts it at 3,
  // moving 4 before 1 puts it at 1.
  const uint64_t inserted = from >= to ? to : to - 1;
  if (index == from) return inserted;
  // First closes the gap left at `from`, then opens one at `inserted`. For a move of 1 before 4,
  // item 2 becomes 1 and item 4 goes to 3 and back to 4.
  if (index > from) --index;
  if (index >= inserted) ++index;
  return index;
}

}  // namespace

void ListBox::DropDraggedRows() {
  // Every dragged item in ascending order goes right before the item under
  // the pointer (after the last item when there is none); the positions of
  // the dragged items and of that item follow each move.
  std::vector<uint64_t> positions = m_selection;
  const bool toEnd = m_hoverItem < 0 || uint64_t(m_hoverItem) >= Count();
  uint64_t target = toEnd ? Count() : uint64_t(m_hoverItem);
  // Dragging 1 and 3 of A B C D E F onto F (5): the first move gives A C D E B F with positions 4
  // and 2, the second A C E B D F with 3 and 4. B and D keep their order.
  for (size_t k = 0; k < positions.size(); ++k) {
    const uint64_t count = Count();
    if (toEnd) target = count;
    const uint64_t from = positions[k];
    if (from >= count || target > count) continue;
    m_provider->MoveItem(from, target);
    // Uses the target as it was for MoveItem, so it must run before the target itself is updated.
    for (uint64_t& p : positions) p = PositionAfterMove(p, from, target);
    if (!toEnd) target = PositionAfterMove(target, from, target);
  }
  if (!toEnd) m_hoverItem = int32_t(target);
  // The moves can leave the positions out of order, and the binary searches on m_selection need
  // them ascending.
  std::sort(positions.begin(), positions.end());
  m_selection = std::move(positions);
  TrimSelection();
  // Caches belong to row numbers, and the moves have put other texts in those rows.
  InvalidateItem(-1);
}

// ---------------------------------------------------------------------------
// [SECTION] Editing
// ---------------------------------------------------------------------------

void ListBox::BeginEdit() {
  TrimSelection();
  if (m_provider == nullptr || !m_provider->IsEditable() || m_selection.empty() || m_editing) return;
  m_editing = true;
  const uint64_t first = m_selection[0];
  m_editBox.SetParent(this);
  m_editBox.CalculateMinSize();
  // Taking m_scrollY out makes the position independent of scrolling: a row top of 27 at a scroll
  // offset of -40 is stored as 67.
  m_editBox.SetBounds(TRectF(0, float(GetItemTop(int64_t(first)) - m_scrollY), m_width, m_editBox.GetMinHeight()));
  m_editBox.Layout();
  const char* text = m_provider->GetItemText(first);
  m_editBox.SetText(text != nullptr ? text : "");
  // The length is read back from the edit box, so the single caret fits the text it really holds.
  // It replaces any carets left by an earlier edit.
  const uint64_t end = m_editBox.GetText().size();
  m_editBox.Carets().assign(1, TextBoxCaret{end, end, end, 0});
  RequestFocus();
  // Keys reach the list box, which hands them on to the edit box.
  m_focusedChild = &m_editBox;
}

void ListBox::EndEdit() {
  // Released while still routed as the edit box's parent.
  if (m_editBox.HasMouseCapture()) m_editBox.ReleaseMouse();
  m_editing = false;
  ForgetChild(&m_editBox);
  m_editBox.SetParent(nullptr);
}

// Ends the edit without writing the text and without running the committed or cancelled callbacks.
void ListBox::CancelEditFlag() {
  if (m_editing) EndEdit();
}

void ListBox::CommitEdit(bool takeFocus) {
  // Text and row are read before EndEdit. From then on m_editing is false, so a focus loss caused
  // by the steps below cannot commit a second time.
  const std::string text = m_editBox.GetText();
  const int64_t first = GetFirstSelected();
  EndEdit();
  // Written only to an item that is still there.
  const bool written = first >= 0 && uint64_t(first) < Count();
  if (written) {
    m_provider->SetItemText(uint64_t(first), text);
    InvalidateItem(first);
  }
  if (takeFocus) RequestFocus();
  // An edit whose item has vanished is reported as cancelled.
  InvokeCallbacks(written ? m_editCommittedCallbacks : m_editCancelledCallbacks);
}

bool ListBox::HandleWhileEditing(Event* event) {
  switch (event->kind) {
    case kEventKeyDown:
      if (event->key == kKeyEscape) {
        EndEdit();
        InvokeCallbacks(m_editCancelledCallbacks);
        return true;
      }
      if (event->key == kKeyReturn || event->key == kKeyPadEnter) {
        CommitEdit(true);
        return true;
      }
      break;
    case kEventFocusLost:
      // The focus is going elsewhere: it is not taken back.
      CommitEdit(false);
      return true;
    case kEventCapture:
    case kEventRelease:
      // The edit box's capture goes up the tree as any container's.
      return RouteEvent(event);
    // A release above or below the box ends the edit by committing. Only the vertical position is
    // tested, as the box is as wide as the list.
    case kEventLeftUp: {
      const float top = float(m_scrollY) + m_editBox.GetY();
      if (!m_selection.empty() && (float(event->y) < top || float(event->y) > top + m_editBox.GetHeight())) {
        {
          // The box sees the release first, in its own coordinates; the inner scope restores the
          // event before CommitEdit runs.
          TPositionRestore restore(event);
          event->y = int(float(event->y) - top);
          m_editBox.HandleEvent(event);
        }
        CommitEdit(true);
        return true;
      }
      break;
    }
    default:
      break;
  }
  // Puts the caller's coordinates back on return.
  TPositionRestore restore(event);
  if (event->IsMouseEvent()) {
    // In the edit box's own coordinates (it is drawn at its place less the
    // scroll offset).
    event->x = int(float(event->x) - m_editBox.GetX());
    // A y of 30 with m_scrollY at -40 and the box stored at 67 becomes 3.
    event->y = int(float(event->y) - float(m_scrollY) - m_editBox.GetY());
  }
  m_editBox.HandleEvent(event);
  // Everything passed on counts as taken whatever the box answers, wheel events included, unlike
  // in HandleEvent outside an edit.
  return true;
}
