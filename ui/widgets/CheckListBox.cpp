// The check list box: its items and marks, the check zone of each row and
// the drawing of a row with its check box.
#include "ui/widgets/CheckListBox.h"

#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

namespace {

// The check box stands this far right of the row (times the UI scale); the
// check zone of kCheckZoneWidth is not scaled.
constexpr float kCheckBoxShift = 5;

// The sign is tested before the cast, since -1 as unsigned would become a huge number. With a
// count of 3, indexes 0 to 2 pass.
bool InRange(int64_t index, size_t count) { return index >= 0 && uint64_t(index) < count; }

}  // namespace

CheckListBox::CheckListBox() {
  // Attached here, once the provider part is whole.
  SetEditable(false);
  SetDataProvider(this);
}

CheckListBox::~CheckListBox() {
  // The provider base is destroyed before the ListBox base, so the list must let go of it while
  // both are still whole.
  SetDataProvider(nullptr);
  m_checkBox.SetParent(nullptr);
}

bool CheckListBox::HandleEvent(Event* event) {
  // x = 34 toggles and x = 35 does not. The row is checked as well, because the release may lie on
  // no item.
  if (event->kind == kEventLeftUp && event->x < kCheckZoneWidth) {
    const int row = ItemAt(event->y);
    if (InRange(row, m_checked.size())) {
      m_checked[size_t(row)] = !m_checked[size_t(row)];
      // The mark is already flipped, so a callback can read the new state with IsChecked(row).
      InvokeIntCallbacks(m_checkCallbacks, row);
    }
  }
  // The list box gets the release too, even when it has just toggled a mark.
  return ListBox::HandleEvent(event);
}

void CheckListBox::Layout() {
  ListBox::Layout();
  // DrawItem() takes paddings and skin from this box, so it is styled with each layout although it
  // is never laid out as a child here.
  m_checkBox.SetParent(this);
  m_checkBox.ApplyStyle();
}

// The pointer refers to the stored string and is good only until the items change.
const char* CheckListBox::GetItemText(uint64_t index) {
  return index < m_items.size() ? m_items[size_t(index)].c_str() : "";
}

void CheckListBox::OnSelectionChanged(const std::vector<uint64_t>&) { InvokeIntCallbacks(m_selectionCallbacks, 0); }

void CheckListBox::DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state, int textX,
                            int textY, TextCacheSlot* cache) {
  const bool hovered = HasFlag(state, TListRowState::Hovered);
  const bool selected = HasFlag(state, TListRowState::Selected);
  const float shift = kCheckBoxShift * GetUiScale();
  const TSkinState skinState = FlagIf(hovered, TSkinState::Hovered) | FlagIf(selected, TSkinState::Pressed);
  itemStyle->DrawSkin(rect, skinState, index);
  TFreetypeFont& font = *itemStyle->GetFont();
  const char* text = GetText(index);
  // The text clears the box by its left padding plus the shift: at UI scale 2, textX 20 and
  // padding 18, it starts at 20 + 18 + 10 = 48.
  DrawFontText(font, float(textX) + m_checkBox.GetPaddings().left + shift, float(textY), text,
               text + std::char_traits<char>::length(text), 1.0f, nullptr, 0, cache != nullptr ? cache->Cache() : nullptr,
               true, nullptr);
  const TRectF box(rect.x + shift, rect.y, rect.width, rect.height);
  // One embedded box serves all rows, so its own checked state is not used; the mark comes from
  // m_checked.
  m_checkBox.DrawSkin(box, skinState);
  if (IsChecked(index)) m_checkBox.DrawGlyph(box, TSkinGlyph::Checked);
}

void CheckListBox::AddItemNoInvalidate(const char* text) {
  // A null text is stored as an empty string. Both vectors must grow together, since an item and
  // its mark share one index.
  m_items.emplace_back(text != nullptr ? text : "");
  m_checked.push_back(false);
}

void CheckListBox::AddItem(const char* text) {
  AddItemNoInvalidate(text);
  InvalidateItem(-1);
}

void CheckListBox::SetText(uint64_t index, const char* text) {
  if (index >= m_items.size()) return;
  m_items[size_t(index)] = text != nullptr ? text : "";
  InvalidateItem(-1);
}

const char* CheckListBox::GetText(int index) const {
  return InRange(index, m_items.size()) ? m_items[size_t(index)].c_str() : "";
}

void CheckListBox::SetChecked(int index, bool checked) {
  // Calls no check callbacks, unlike a toggle by the mouse.
  if (InRange(index, m_checked.size())) m_checked[size_t(index)] = checked;
}

bool CheckListBox::IsChecked(int index) const { return InRange(index, m_checked.size()) && m_checked[size_t(index)]; }

void CheckListBox::RemoveItem(uint64_t index) {
  InvalidateItem(-1);
  if (index >= m_items.size()) return;
  m_items.erase(m_items.begin() + std::ptrdiff_t(index));
  // Erased at the same index, so the marks of later rows move up with their items.
  m_checked.erase(m_checked.begin() + std::ptrdiff_t(index));
  // Comes last, when GetCount() already gives the reduced number.
  TrimSelection();
}

void CheckListBox::Clear() {
  InvalidateItem(-1);
  m_items.clear();
  m_checked.clear();
  TrimSelection();
}
