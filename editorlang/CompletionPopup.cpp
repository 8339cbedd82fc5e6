// The completion pop-up of the language services: its model's drawing and
// selection, the key hook, showing under the caret and the acceptance.
#include "editorlang/CompletionPopup.h"

#include <algorithm>
#include <cctype>

#include "base/Utf8Words.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/skin/Skin.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/Tooltip.h"

namespace {

// Pixels (times the UI scale) the icon stands right of the row, and the
// text right of the list's pen.
constexpr float kIconInset = 4.0f;
constexpr float kTextInset = 20.0f;

// The cast is needed because isalnum is undefined for negative values, which bytes of UTF-8
// sequences can be as char. The second test rejects those bytes whatever the locale says of them.
// An underscore gives false.
bool IsAsciiWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && uint8_t(c) < 0x80; }

}  // namespace

// "list" comes before "ListBox" as its prefix, and "get_x" after "getX", since '_' (0x5F) is above
// 'X' (0x58). "Foo" and "foo" tie: neither is less, though the names differ.
bool CompletionNameLess(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::toupper(static_cast<unsigned char>(a[i]));
    const int y = std::toupper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// ---------------------------------------------------------------------------
// CompletionData
// ---------------------------------------------------------------------------

CompletionData::CompletionData(CompletionPopup* popup) : m_popup(popup) {
  SetEditable(false);
  const char* extension = GetUiScale() > 1.0f ? ".svg" : ".png";
  for (size_t i = 0; i < m_iconNames.size(); ++i) {
    m_iconNames[i] = std::string(CompletionPopup::kIconStems[i]) + extension;
  }
  // The one range that DrawItem rewrites for each row; it must exist before the first draw.
  m_detailRanges.push_back(TextColorRange{0, 0, kDetailColour, false});
}

// An index past the end gives an empty string, not null. The pointer holds until the items change.
const char* CompletionData::GetItemText(uint64_t index) {
  return index < m_items.size() ? m_items[size_t(index)].name.c_str() : "";
}

// A click accepts by a detour: the forged Tab release enters the editor, whose event filter is
// KeyHook, and that calls Accept. This works only with the hook installed and the pop-up shown.
// While KeyHook forwards an arrow key the flag is set, and the selection just moves.
void CompletionData::OnSelectionChanged(const std::vector<uint64_t>&) {
  ScriptEditor* editor = m_popup->GetEditor();
  if (!m_forwardingKey) {
    // The pick goes through the editor as a released Tab, as the key does.
    Event release(kEventKeyUp);
    release.key = kKeyTab;
    editor->HandleEvent(&release);
  }
  editor->RequestFocus();
}

void CompletionData::DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state,
                              int textX, int textY, TextCacheSlot* cache) {
  if (index < 0 || size_t(index) >= m_items.size() || itemStyle == nullptr) return;
  CompletionItem& item = m_items[size_t(index)];
  itemStyle->DrawSkin(rect,
                      FlagIf(HasFlag(state, TListRowState::Hovered), TSkinState::Hovered) |
                          FlagIf(HasFlag(state, TListRowState::Selected), TSkinState::Pressed),
                      index);
  const float scale = GetUiScale();
  // The cast turns a negative icon into a huge number, so one test catches both ends; such an item
  // gets picture 0.
  const size_t icon = size_t(item.icon) < m_iconNames.size() ? size_t(item.icon) : 0;
  if (g_skin != nullptr) {
    g_skin->DrawImage(m_iconNames[icon], TPointF{float(rect.x + kIconInset * scale), float(rect.y + itemStyle->GetPaddings().top)},
                      0xFFFFFF);
  }
  // Made once and kept: whoever changes the name or detail later must empty it. "Count" and "int"
  // give "Count int".
  if (item.display.empty()) item.display = item.name + " " + item.detail;
  TFreetypeFont* font = itemStyle->GetFont();
  if (font == nullptr) return;
  font->SetTextColour(int(itemStyle->GetTextColor()));
  // The detail in grey: its characters, counted from the display's start.
  const char* text = item.display.c_str();
  const int64_t nameChars = Utf8CharsInBytes(text, 0, int64_t(item.name.size()));
  const int64_t allChars = Utf8CharsInBytes(text, 0, int64_t(item.display.size()));
  // Counted in characters, not bytes, or a name with non-ASCII letters would shift the grey part.
  // "Größe int" has 5 characters in the name and 9 in all, giving 6 and 10, although the name
  // takes 7 bytes.
  m_detailRanges[0].first = uint64_t(nameChars + 1);
  m_detailRanges[0].end = uint64_t(allChars + 1);
  DrawFontText(*font, float(textX) + kTextInset * scale, float(textY), text, text + item.display.size(), 1.0f,
               &m_detailRanges, 0, cache != nullptr ? cache->Cache() : nullptr, true, nullptr);
}

// ---------------------------------------------------------------------------
// CompletionPopup
// ---------------------------------------------------------------------------

CompletionPopup::CompletionPopup(ScriptEditor* editor, TInsertRule rule)
    : m_editor(editor),
      m_rule(std::move(rule)),
      m_data(new CompletionData(this)),
      m_list(new ListBox(m_data)),
      m_pane(new ScrollPane(m_list)) {
  // The service owns the pane: a root that goes first leaves it alone.
  m_pane->SetOwnedByRoot(false);
}

CompletionPopup::~CompletionPopup() {
  // Comes before the delete, or the root would keep a pointer to a pane that is gone. The editor
  // must still be alive here.
  Hide();
  // The hook would call a pop-up that has gone (a service replaced while
  // its editor lives on).
  if (m_hookInstalled) m_editor->SetEventFilter(nullptr);
  delete m_pane;
}

void CompletionPopup::InstallKeyHook() {
  m_editor->SetEventFilter([this](Event* event) { return KeyHook(event); });
  m_hookInstalled = true;
}

bool CompletionPopup::KeyHook(Event* event) {
  // The hook stays installed while the pop-up is hidden; the editor then gets its events
  // untouched.
  if (!m_shown) return true;
  const int32_t kind = event->kind;
  const bool keyEvent = kind == kEventKeyDown || kind == kEventKeyRouted || kind == kEventKeyUp;
  if (!keyEvent) return true;
  switch (event->key) {
    case kKeyUp:
    case kKeyDown:
      // The flag must enclose the pane's handling: the list reports the new selection to the
      // model, which would otherwise accept the item at the first arrow key.
      m_data->SetForwardingKey(true);
      m_pane->HandleEvent(event);
      m_data->SetForwardingKey(false);
      return false;
    case kKeyEscape:
      Hide();
      return false;
    // Tab acts on its release. Both a real key and the release forged by the model for a click end
    // here.
    case kKeyTab:
      if (kind == kEventKeyDown) return false;  // no tab goes into the text
      if (kind == kEventKeyUp) {
        Accept();
        return false;
      }
      return true;
    default:
      return true;
  }
}

bool CompletionPopup::Show(std::vector<CompletionItem> candidates) {
  // Sorting comes first because unique drops only neighbours. It compares names exactly, so "Foo"
  // and "foo" both stay.
  std::sort(candidates.begin(), candidates.end(),
            [](const CompletionItem& a, const CompletionItem& b) { return CompletionNameLess(a.name, b.name); });
  candidates.erase(std::unique(candidates.begin(), candidates.end(),
                               [](const CompletionItem& a, const CompletionItem& b) { return a.name == b.name; }),
                   candidates.end());
  m_data->Items() = std::move(candidates);
  // The new list may be shorter than the old one, whose selection could lie past its end.
  m_list->TrimSelection();
  if (m_data->Items().empty()) return false;
  BaseContainer* root = m_editor->GetRoot();
  if (root == nullptr) return false;
  // Taking the pane off first avoids adding it twice when it is already shown, and puts it after
  // the root's other components.
  root->RemoveComponent(m_pane);
  root->AddComponent(m_pane);
  m_shown = true;
  m_list->ClearSelection();
  // A toggle selects row 0 only because the selection was cleared just before; on a selected row
  // it would do the opposite.
  m_list->ToggleSelection(0, false);
  Place();
  return true;
}

// With the editor at (40, 100), a gutter of 30, 56 pixels of text before the caret, row index 2
// and a line height of 16, the point is (126, 148). The editor must have at least one caret.
TPointF PointUnderCaret(ScriptEditor& editor) {
  int x0 = 0;
  int y0 = 0;
  editor.LocalToScreen(x0, y0);
  const std::string& text = editor.GetText();
  // The stored position may lie past the text; the pointers below must not.
  const uint64_t caret = std::min<uint64_t>(editor.Carets()[0].position, text.size());
  const uint64_t row = editor.RowIndexOf(caret);
  const std::vector<TextRow>& rows = editor.GetRows();
  TFreetypeFont* font = editor.GetTextFont();
  int width = 0;
  int lineHeight = 0;
  if (font != nullptr) {
    lineHeight = font->GetLineHeight();
    // Guards the row lookup and keeps the measured range from running backwards; otherwise the
    // point stays at the row's left edge.
    if (row < rows.size() && uint64_t(rows[row].offset) <= caret) {
      width = font->GetRangeWidth(text.c_str() + rows[row].offset, text.c_str() + caret);
    }
  }
  return TPointF{float(x0 + width + editor.GetGutterWidth()), float(y0 + lineHeight * int(row + 1))};
}

// The list must be measured before its height is read. At a UI scale of 1.5 the pane is 750 wide
// and at most 600 high: a list of 180 gets 180, one of 900 gets 600 and scrolls.
void CompletionPopup::Place() {
  m_list->CalculateMinSize();
  const float scale = GetUiScale();
  const int height = std::min(int(m_list->GetMinHeight()), int(kMaxHeight * scale));
  const TPointF at = PointUnderCaret(*m_editor);
  m_pane->SetBounds(TRectF(at.x, at.y, kWidth * scale, float(height)));
  m_pane->Layout();
  m_list->InvalidateItem(-1);
}

void CompletionPopup::Hide() {
  if (!m_shown) return;
  m_shown = false;
  // The editor may have left its root by now.
  if (BaseContainer* root = m_editor->GetRoot()) root->RemoveComponent(m_pane);
}

// Unlike the sort order this minds case: for "to" it passes over "ToString" and takes "toUpper".
// An empty prefix matches item 0, and without a match the selection stays as it was.
void CompletionPopup::SelectFirstWithPrefix(const std::string& prefix) {
  const std::vector<CompletionItem>& items = m_data->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name.compare(0, prefix.size(), prefix) == 0) {
      m_list->SelectOnly(int64_t(i));
      return;
    }
  }
}

// Take "foo.Co" with the caret at 6, the word starting at 4 and the item "Count": two bytes are
// removed at 4, "Count" goes in there and the caret ends at 9. If the rule makes it "Count()" with
// caretAdvance 6, the caret ends at 10, between the parentheses.
void CompletionPopup::Accept() {
  const int32_t selected = m_list->GetSelection();
  std::vector<CompletionItem>& items = m_data->Items();
  if (selected < 0 || size_t(selected) >= items.size()) {
    Hide();
    return;
  }
  // A copy, so that the item given to the rule stays valid even if the list changes meanwhile.
  const CompletionItem item = items[size_t(selected)];
  const std::string& text = m_editor->GetText();
  const int64_t caret = int64_t(std::min<uint64_t>(m_editor->Carets()[0].position, text.size()));
  TCompletionInsert insert;
  insert.start = caret;
  // After a byte such as '.' there is no word to replace: start stays at the caret and nothing is
  // removed.
  if (caret >= 1 && IsAsciiWordByte(text[size_t(caret - 1)])) {
    insert.start = int64_t(WordStartBefore(text.c_str(), uint64_t(caret), false));
  }
  insert.text = item.name;
  if (m_rule) m_rule(item, insert);
  // The rule may have moved start. Past the caret, the unsigned length computed below would wrap
  // to a huge number.
  insert.start = std::clamp<int64_t>(insert.start, 0, caret);

  TextBoxCaret& first = m_editor->Carets()[0];
  if (insert.start != caret) {
    m_editor->RemoveBytes(uint64_t(insert.start), uint64_t(caret - insert.start));
    // The old position lay behind the removed bytes. Setting all three fields also leaves no
    // selection.
    first.position = first.selection_start = first.selection_end = uint64_t(insert.start);
  }
  const int64_t at = insert.start;
  // The caret stands after the prefix too when the rule places it.
  const int64_t prefixBytes = int64_t(m_insertPrefix.size());
  std::string inserted = m_insertPrefix + insert.text;
  m_insertPrefix.clear();
  // A negative advance means the end of everything inserted. Otherwise the rule counts from its
  // own text, so the prefix's bytes are added.
  const int64_t advance = insert.caretAdvance >= 0 ? prefixBytes + insert.caretAdvance : int64_t(inserted.size());
  m_editor->InsertBytes(uint64_t(at), inserted);
  first.position = first.selection_start = first.selection_end = uint64_t(at + advance);
  // Rows are laid out before the callbacks run, so these see rows that match the new text.
  m_editor->Relayout();
  m_editor->RunChangedCallbacks();
  Hide();
}

TCompletionState::TCompletionState() = default;

// Defined here, where Tooltip is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TCompletionState::~TCompletionState() = default;
