// What keys, typed characters, the mouse and the clipboard do to a text
// box: caret moves and selections, deletion, insertion, block indentation
// with Tab, and the order of the notices after an edit:
//   edit listeners -> Relayout -> changed callbacks -> the service's
//   OnCaretMoved -> caret callbacks -> the scroll to the caret
// A disabled box still moves the caret, selects and copies.
//
// [SECTION] Compound steps
// [SECTION] Keys
// [SECTION] Characters
// [SECTION] Mouse
#include <algorithm>

#include "base/Clipboard.h"
#include "base/Utf8Words.h"
#include "base/WString.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"
#include "ui/text/LangInterface.h"
#include "ui/text/TextBox.h"

namespace {

// Letter keys are reckoned from kKeyA by their place in the alphabet: C lies 2 further, V 21 and X
// 23.
inline constexpr int32_t kKeyC = kKeyA + 2;
inline constexpr int32_t kKeyV = kKeyA + 21;
inline constexpr int32_t kKeyX = kKeyA + 23;
inline constexpr int32_t kCharacterTab = 9;
inline constexpr int32_t kCharacterLineFeed = 10;
inline constexpr int32_t kCharacterEscape = 27;
// Pixels (times the UI scale) the hit point lies right of the mouse.
inline constexpr float kHitSlack = 5.0f;

// An unsigned end - start is a length only once this has run; with start 9 and end 4 the
// difference would wrap to a huge count.
void Order(TextBoxCaret& caret) {
  if (caret.selection_start > caret.selection_end) std::swap(caret.selection_start, caret.selection_end);
}

bool HasSelection(const TextBoxCaret& caret) { return caret.selection_start != caret.selection_end; }

// Any two equal ends mean no selection, so both go to 0 whatever the caret's position. The ends of
// an empty selection therefore say nothing about where the caret is, and a shifted key move has to
// seed them from the old caret offset first.
void ClearSelection(TextBoxCaret& caret) { caret.selection_start = caret.selection_end = 0; }

void SetClipboardBytes(const std::string& utf8) { TSystemClipboard::SetText(Utf8StdStringToWString(utf8)); }

// Dropping every carriage return turns "a\r\nb" (4 bytes) into "a\nb" (3 bytes). The layout breaks
// lines at line feeds alone, so a carriage return left in would become part of a line's text.
std::string ClipboardBytes() {
  TClipboardText text;
  TSystemClipboard::GetText(text);
  std::string utf8 = WStringToUtf8(text.GetText());
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\r'), utf8.end());
  return utf8;
}

}  // namespace

bool TextBox::HandleEvent(Event* event) {
  TooltipHolder::HandleEvent(event);
  RunHandlers(event);
  // The handlers just run may have shortened the text (ClearText, for one, leaves the carets
  // alone). The key and mouse code below indexes the text by these offsets, so they are cut to its
  // size first.
  ClampCarets();
  const bool enabled = IsEnabled();
  switch (event->kind) {
    case kEventKeyDown:
    case kEventKeyRouted:
      HandleKeyDown(event, enabled);
      break;
    case kEventCharacter:
      HandleCharacter(event, event->key, enabled);
      break;
    case kEventLeftDown:
    case kEventLeftUp:
    case kEventDoubleClick:
    case kEventMouseMove:
      HandleMouse(event);
      break;
    case kEventWheelAway:
    case kEventWheelToward:
      // Not taken: the scroll pane around the box scrolls.
      return false;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Compound steps
// ---------------------------------------------------------------------------

void TextBox::NotifyCaretMoved() {
  if (m_lang != nullptr) m_lang->OnCaretMoved();
  InvokeCallbacks(m_caretCallbacks);
  // The scroll looks up the caret's row in the offset map, so after an edit Relayout must have run
  // before this method is called.
  EnsureCaretVisible();
}

// Callers may widen an empty selection first: Backspace and Delete select one character and then
// come here. With nothing selected no edit is announced, but the layout and the notices below
// still run.
void TextBox::DeleteSelection() {
  TextBoxCaret& caret = m_carets[0];
  Order(caret);
  if (HasSelection(caret)) {
    const uint64_t start = caret.selection_start;
    // Announced before the erase, because OnTextEdited copies the removed bytes out of m_text. The
    // delta is start - end: a selection of 2 to 5 gives -3 at position 2.
    OnTextEdited(int32_t(start), int32_t(int64_t(start) - int64_t(caret.selection_end)));
    m_text.erase(size_t(start), size_t(caret.selection_end - start));
    caret.position = caret.selection_end = caret.selection_start;
  }
  Relayout();
  InvokeCallbacks(m_changedCallbacks);
  NotifyCaretMoved();
}

// Changes the text and the caret only. Rows, lines and the offset map are stale on return, so the
// caller runs Relayout, then the changed callbacks, then NotifyCaretMoved.
void TextBox::InsertAtCaret(const std::string& bytes) {
  TextBoxCaret& caret = m_carets[0];
  if (HasSelection(caret)) {
    Order(caret);
    const uint64_t start = caret.selection_start;
    OnTextEdited(int32_t(start), int32_t(int64_t(start) - int64_t(caret.selection_end)));
    m_text.erase(size_t(start), size_t(caret.selection_end - start));
    caret.position = start;
  }
  if (!bytes.empty()) {
    // An insertion is announced after it is made, the reverse of a removal, since the listeners
    // are given the new bytes as read back from m_text. The caret still stands at the insertion
    // point during that call.
    m_text.insert(size_t(caret.position), bytes);
    OnTextEdited(int32_t(caret.position), int32_t(bytes.size()));
  }
  caret.position += bytes.size();
  caret.selection_start = caret.selection_end = caret.position;
}

void TextBox::RemoveBytes(uint64_t offset, uint64_t count) {
  offset = std::min<uint64_t>(offset, m_text.size());
  // The offset is clamped first, so the subtraction cannot wrap. In a text of 10 bytes, offset 8
  // with count 5 removes 2.
  count = std::min<uint64_t>(count, m_text.size() - offset);
  if (count == 0) return;
  OnTextEdited(int32_t(offset), -int32_t(count));
  m_text.erase(size_t(offset), size_t(count));
}

void TextBox::InsertBytes(uint64_t offset, const std::string& bytes) {
  offset = std::min<uint64_t>(offset, m_text.size());
  if (bytes.empty()) return;
  m_text.insert(size_t(offset), bytes);
  OnTextEdited(int32_t(offset), int32_t(bytes.size()));
}

// ---------------------------------------------------------------------------
// [SECTION] Keys
// ---------------------------------------------------------------------------

bool TextBox::HandleKeyDown(Event* event, bool enabled) {
  TextBoxCaret& caret = m_carets[0];
  const uint64_t o = caret.position;
  // The lower end of the selection as it was before the key. The shift handling after the switch
  // compares it with the old caret offset to tell which end the caret stood at.
  const uint64_t m = std::min(caret.selection_start, caret.selection_end);
  const uint64_t size = m_text.size();
  const char* text = m_text.c_str();
  switch (event->key) {
    case kKeyBackspace:
      if (!enabled) break;
      // With a selection, Backspace removes just that. Otherwise the whole UTF-8 character before
      // the caret is selected, so a character of three bytes goes in one step.
      if (!HasSelection(caret) && o > 0) {
        caret.selection_start = o - uint64_t(Utf8PrevCharLength(text, o));
        caret.selection_end = o;
      }
      DeleteSelection();
      break;
    case kKeyDelete:
      if (!HasSelection(caret)) {
        // At the end there is nothing to delete: nothing at all happens.
        if (o >= size) return true;
        if (!enabled) break;
        caret.selection_start = o;
        caret.selection_end = std::min<uint64_t>(o + uint64_t(Utf8CharLength(text + o)), size);
      } else if (!enabled) {
        break;
      }
      DeleteSelection();
      break;
    case kKeyHome:
    case kKeyEnd: {
      if (!event->shift) ClearSelection(caret);
      // Home and End work on the logical line, not the visual row, so in a wrapped box they may
      // cross several rows.
      const TextLine& line = m_lines[LineIndexOf(o)];
      if (event->key == kKeyHome) {
        caret.position = uint64_t(line.offset);
      } else {
        const int64_t end = line.offset + line.length;
        // End stops before the line feed, which counts in the line's length. In "ab\ncd" the first
        // line has length 3 and its end is 3, so the caret goes to 2; the second has no feed and
        // the caret goes to 5.
        const bool feed = line.length > 0 && end <= int64_t(size) && text[end - 1] == '\n';
        caret.position = uint64_t(std::min<int64_t>(feed ? end - 1 : end, int64_t(size)));
      }
      if (m_lang != nullptr) m_lang->OnCaretMoved();
      InvokeCallbacks(m_caretCallbacks);
      m_blink.Restart();
      break;
    }
    case kKeyLeft:
    case kKeyRight: {
      if (!event->shift) ClearSelection(caret);
      // A sideways move gives up the remembered column, so the next Up or Down measures it from
      // the new position.
      caret.column = 0;
      const bool left = event->key == kKeyLeft;
      if (left ? o == 0 : o >= size) break;
      if (left) {
        caret.position = event->control ? WordStartBefore(text, o, true) : o - uint64_t(Utf8PrevCharLength(text, o));
      } else {
        caret.position = event->control ? WordEndAfter(text, o, true)
                                        : std::min<uint64_t>(o + uint64_t(Utf8CharLength(text + o)), size);
      }
      NotifyCaretMoved();
      m_blink.Restart();
      break;
    }
    case kKeyUp:
    case kKeyDown: {
      if (m_rows.empty()) break;
      if (!event->shift) ClearSelection(caret);
      const uint64_t r = RowIndexOf(o);
      const bool up = event->key == kKeyUp;
      if (up ? r == 0 : r + 1 >= m_rows.size()) break;
      const TextRow& from = m_rows[r];
      // Measured once, then kept through a run of vertical moves, so that passing a short row does
      // not lose the column.
      if (caret.column == 0) {
        caret.column = uint64_t(Utf8CharsInBytes(text, uint64_t(from.offset), int64_t(o) - from.offset));
      }
      const TextRow& target = m_rows[up ? r - 1 : r + 1];
      const int64_t walked = Utf8BytesOfChars(text, uint64_t(target.offset), int64_t(caret.column));
      // The caret stays before the character that ends the row (its line
      // feed or break blank, or the last character of a row broken inside
      // a word), at its start; only the text's last row lets it reach the
      // row's end.
      const int64_t rowEnd = target.offset + target.length;
      // Example: with column 8 and a middle row "abc\n" of length 4, the limit is 3 and the caret
      // lands before the feed. The column stays 8, so a longer row after it takes the caret back
      // out to 8.
      const int64_t limit =
          rowEnd >= int64_t(size) ? target.length
                                  : std::max<int64_t>(0, target.length - Utf8PrevCharLength(text, uint64_t(rowEnd)));
      caret.position = uint64_t(target.offset + std::min(walked, limit));
      NotifyCaretMoved();
      m_blink.Restart();
      break;
    }
    default:
      break;
  }

  if (event->shift && caret.position != o) {
    // A selection begun by this move is anchored at the offset the caret left.
    if (!HasSelection(caret)) caret.selection_start = caret.selection_end = o;
    const uint64_t a = caret.selection_start;
    const uint64_t b = caret.selection_end;
    // The end the caret stood at follows it; the other stays.
    if (o == m) {
      // With 5 to 9 selected and the caret at 5, moving to 4 gives 4 to 9; with the caret at 9,
      // moving to 10 gives 5 to 10. A move past the anchor may leave start above end, which is why
      // users of the selection order it or take min and max.
      caret.selection_start = caret.position;
      caret.selection_end = std::max(a, b);
    } else {
      caret.selection_start = std::min(a, b);
      caret.selection_end = caret.position;
    }
    // The move itself was already announced inside the switch, before the selection followed; this
    // second notice shows the service and the callbacks both in step.
    if (m_lang != nullptr) m_lang->OnCaretMoved();
    InvokeCallbacks(m_caretCallbacks);
  }
  if (event->control) {
    Order(caret);
    // A copy taken up front, so it holds the selected bytes whatever the cases below do to the
    // text.
    const std::string selected =
        m_text.substr(size_t(caret.selection_start), size_t(caret.selection_end - caret.selection_start));
    switch (event->key) {
      case kKeyA:
        caret.selection_start = 0;
        caret.selection_end = caret.position = m_text.size();
        if (m_lang != nullptr) m_lang->OnCaretMoved();
        InvokeCallbacks(m_caretCallbacks);
        break;
      case kKeyC:
        SetClipboardBytes(selected);
        break;
      case kKeyV:
        if (!enabled) break;
        InsertAtCaret(ClipboardBytes());
        // The caret now stands after the pasted bytes, and its new offset has a row only once the
        // layout is redone.
        Relayout();
        InvokeCallbacks(m_changedCallbacks);
        NotifyCaretMoved();
        break;
      case kKeyX:
        if (!enabled) break;
        SetClipboardBytes(selected);
        DeleteSelection();
        break;
      default:
        break;
    }
  }
  Invalidate();
  // The Tab key is fed in as a character, after the shift and control steps above. HandleCharacter
  // still turns it away when Control is held without Alt or the box is disabled.
  if (event->key == kKeyTab) HandleCharacter(event, kCharacterTab, enabled);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Characters
// ---------------------------------------------------------------------------

void TextBox::IndentBlock(bool outdent) {
  TextBoxCaret& caret = m_carets[0];
  // Both line numbers and the line offsets used in the loop come from the last layout, which stays
  // as it was until the Relayout after the loop.
  const uint64_t firstLine = LineIndexOf(caret.selection_start);
  const uint64_t lastLine = LineIndexOf(caret.selection_end);
  // From the last line up, so that the offsets of the lines above hold.
  for (uint64_t i = lastLine + 1; i-- > firstLine;) {
    const size_t s = size_t(m_lines[size_t(i)].offset);
    if (s > m_text.size()) continue;
    if (outdent) {
      // The comparison matches only two whole spaces; a line with a single leading space is left
      // alone. Failing that, one tab is removed instead.
      if (m_text.compare(s, 2, "  ") == 0) {
        OnTextEdited(int32_t(s), -2);
        m_text.erase(s, 2);
        caret.selection_end -= 2;
      } else if (s < m_text.size() && m_text[s] == '\t') {
        OnTextEdited(int32_t(s), -1);
        m_text.erase(s, 1);
        caret.selection_end -= 1;
      }
    } else {
      m_text.insert(s, "  ");
      OnTextEdited(int32_t(s), 2);
      // The end moves by 2 for each line indented while the start stays. For "ab\ncd\nef" selected
      // from 0 to 8, three lines push the end to 14, the new size of the text.
      caret.selection_end += 2;
    }
  }
  Relayout();
  InvokeCallbacks(m_changedCallbacks);
  EnsureCaretVisible();
}

void TextBox::HandleCharacter(Event* event, int32_t character, bool enabled) {
  // Control with Alt is let through because Windows reports AltGr that way, and many keyboard
  // layouts type ordinary characters with it.
  if ((event->control && !event->alt) || !enabled) return;
  if (m_singleLine && (character == kCharacterLineFeed || character == kCharacterReturn)) return;
  TextBoxCaret& caret = m_carets[0];
  std::string bytes;
  if (character == kCharacterTab) {
    Order(caret);
    // Tab indents or outdents only when the selection's ends lie on different lines. Within one
    // line it replaces the selection with two spaces, like any typed text.
    if (HasSelection(caret) && LineIndexOf(caret.selection_start) != LineIndexOf(caret.selection_end)) {
      IndentBlock(event->shift);
      return;
    }
    bytes = "  ";
  } else if (character == kCharacterReturn) {
    bytes = "\n";
  } else if (character == kCharacterEscape) {
    return;
  } else {
    // One UTF-16 unit an event: a character beyond the first plane comes
    // as two, and half of one is no text.
    const char16_t unit = char16_t(character);
    WString units;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // Kept until the next unit arrives, with the text untouched. U+1F600 comes as D83D and then
      // DE00; the pair is joined below and inserted as one character of four UTF-8 bytes. An
      // ordinary character arriving instead discards the kept half.
      m_pendingHighSurrogate = unit;
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (m_pendingHighSurrogate == 0) return;
      units = {m_pendingHighSurrogate, unit};
    } else {
      units = {unit};
    }
    m_pendingHighSurrogate = 0;
    bytes = WStringToUtf8(units);
  }
  InsertAtCaret(bytes);
  Relayout();
  Invalidate();
  InvokeCallbacks(m_changedCallbacks);
  NotifyCaretMoved();
}

// ---------------------------------------------------------------------------
// [SECTION] Mouse
// ---------------------------------------------------------------------------

int64_t TextBox::HitOffset(const Event& event) const {
  // OffsetAt picks the character whose box holds x, so the shift makes a click on a character's
  // last few pixels land after it. At a UI scale of 1.5, x = 100 is tested as 107 (107.5
  // truncated).
  return OffsetAt(int32_t(float(event.x) + kHitSlack * GetUiScale()), event.y);
}

void TextBox::HandleMouse(Event* event) {
  TextBoxCaret& caret = m_carets[0];
  switch (event->kind) {
    case kEventLeftDown: {
      CaptureMouse();
      RequestFocus();
      Order(caret);
      const uint64_t h = uint64_t(HitOffset(*event));
      if (event->shift) {
        // The end at which the caret stands follows the click. With 3 to 7 selected and the caret
        // at 7, a shifted click at 1 leaves 3 and 1, ordered below to 1 and 3 with the caret at 1.
        if (caret.selection_end == caret.position) {
          caret.selection_end = h;
        } else {
          caret.selection_start = h;
        }
        caret.position = h;
        Order(caret);
      } else {
        caret.position = caret.selection_start = caret.selection_end = h;
      }
      caret.column = 0;
      if (m_lang != nullptr) m_lang->OnCaretMoved();
      InvokeCallbacks(m_caretCallbacks);
      m_blink.Restart();
      Invalidate();
      break;
    }
    case kEventLeftUp:
      ReleaseMouse();
      break;
    case kEventDoubleClick:
      // A double click stands for the second release.
      ReleaseMouse();
      if (event->shift || event->control) break;
      caret.selection_start = WordStartBefore(m_text.c_str(), caret.position, false);
      caret.selection_end = WordEndAfter(m_text.c_str(), caret.position, false);
      // The caret goes to the word's end, so a shifted arrow key afterwards moves that end and
      // keeps the word's start.
      caret.position = caret.selection_end;
      if (m_lang != nullptr) m_lang->OnCaretMoved();
      InvokeCallbacks(m_caretCallbacks);
      Invalidate();
      break;
    case kEventMouseMove: {
      if (!event->left_down) break;
      const uint64_t h = uint64_t(HitOffset(*event));
      // A plain press put both ends and the caret on one offset, so the end follows the drag and
      // the start stays as anchor. Pressing at 4 and dragging to 9 gives 4 to 9; dragging back to
      // 2 gives 4 to 2, left unordered.
      if (caret.selection_end == caret.position) {
        caret.selection_end = h;
      } else {
        caret.selection_start = h;
      }
      caret.position = h;
      NotifyCaretMoved();
      Invalidate();
      m_blink.Restart();
      break;
    }
    default:
      break;
  }
}
