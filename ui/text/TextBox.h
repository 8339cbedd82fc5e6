// TextBox: the text entry widget of the developer overlay - one-line fields,
// read-only multi-line views, and the base of the script editor and the
// spinner. The text is UTF-8 bytes without a line feed of its own, and every
// position (carets, selections, spans, rows) is a byte offset into it.
//
// Relayout cuts the text into logical lines (each with its line feed) and
// visual rows (a row per line, or several when the box wraps at its width;
// a wrapped row keeps the blank it broke at), with a flat map from each byte
// offset to its row and from each line to its last row, so that caret and
// scroll questions are constant-time. Drawing shows every row (its first
// 300 bytes, one text cache slot a row), the placeholder of an empty,
// unfocused box, the caret (blinking) and the selection, run by run in rows
// of mixed direction. What keys, characters and the mouse do is
// TextBoxInput.cpp. Main thread only.
//
// [SECTION] Records
// [SECTION] TextBox
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "base/WString.h"
#include "files/Stopwatch.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/TextCacheSlot.h"
#include "ui/widgets/StaticWidgets.h"
#include "ui/widgets/Tooltip.h"

class LangInterface;
class TFreetypeFont;

// ---------------------------------------------------------------------------
// [SECTION] Records
// ---------------------------------------------------------------------------

// A caret with its selection, the bytes between selection_start and
// selection_end (either order; empty when equal). An operation that uses
// the selection orders it first and keeps that order. column: the
// characters from the row's start to the caret, kept across vertical moves
// (0: measured afresh at the next one).
struct TextBoxCaret {
  uint64_t position = 0;
  uint64_t selection_start = 0;
  uint64_t selection_end = 0;
  uint64_t column = 0;
  bool operator==(const TextBoxCaret&) const = default;
};

// A logical line; its length includes its line feed.
struct TextLine {
  int64_t offset = 0;
  int64_t length = 0;
  uint32_t highlight_color = 0;
  bool highlighted = false;
  bool operator==(const TextLine&) const = default;
};

// A visual row; its length includes the blank or line feed it consumed.
struct TextRow {
  int64_t offset = 0;
  int64_t length = 0;
  int32_t line = 0;
  bool operator==(const TextRow&) const = default;
};

// A coloured byte range [start, end).
struct TextSpan {
  int64_t start = 0;
  int64_t end = 0;
  uint32_t color = 0;
  bool flag = false;
  bool operator==(const TextSpan&) const = default;
};

// One edit as the edit listeners see it: an insertion of delta bytes at
// position (text: the new bytes), or a removal of -delta bytes there (text:
// the old bytes, cut at the end of the text).
struct TextEdit {
  bool removed = false;
  int32_t position = 0;
  int64_t delta = 0;
  std::string text;
  bool operator==(const TextEdit&) const = default;
};

using TEditListener = std::function<void(const TextEdit&)>;

// ---------------------------------------------------------------------------
// [SECTION] TextBox
// ---------------------------------------------------------------------------

class TextBox : public CssSkinnedObject, public Container, public TooltipHolder {
 public:
  // Rows drawn of a text box: at most this many bytes each.
  static constexpr int64_t kMaxDrawnRowBytes = 300;
  // Relayout stops after this many rows; the rest has no rows.
  static constexpr size_t kMaxRows = 100000;

  // Best width 200, marked, the text cursor, one caret, row and line at 0,
  // the skin's default font, no wrap, no service.
  TextBox();
  // Deletes the row caches and the language service.
  ~TextBox() override;

  // --- the two edit hooks the editor overrides ---
  // An edit at position: delta > 0 bytes inserted (in the text already),
  // delta < 0 bytes about to go (still there). Tells the edit listeners.
  virtual void OnTextEdited(int32_t position, int32_t delta);
  // Lines, rows and the offset maps from the text; the line highlights stay
  // with their line numbers.
  virtual void Relayout();

  // --- Component ---
  // TextBoxInput.cpp. Every kind is taken but the wheel, which the scroll
  // pane around the box scrolls by.
  bool HandleEvent(Event* event) override;
  void Draw() override;
  // Styles the selection child and copies its colour and opacity; re-wraps.
  void Layout() override;
  void CalculateMinSize() override;
  // The box answers for every point: its children are never hit.
  Component* ComponentAt(float x, float y) override;

  // --- text ---
  const std::string& GetText() const { return m_text; }
  // The text and Relayout; no listener or callback, the caret stays, the
  // line highlights go.
  virtual void SetText(const std::string& utf8);
  // Empties the text without Relayout.
  void ClearText() { m_text.clear(); }
  bool IsEmpty() const { return m_text.empty(); }
  void SetPlaceholder(const std::string& utf8);
  const std::string& GetPlaceholder() const { return m_placeholder; }
  void SetSingleLine() { m_singleLine = true; }
  bool IsSingleLine() const { return m_singleLine; }
  // n times the UI scale, truncated.
  void SetPreferredWidth(int32_t n);
  int32_t GetPreferredWidth() const { return m_preferredWidth; }
  void EnableWrap();
  // Lines end only at line feeds again (a log view keeps long lines whole).
  void DisableWrap();
  bool IsWrapped() const { return m_wrap; }
  TFreetypeFont* GetTextFont() const { return m_textFont; }
  void SetTextFont(TFreetypeFont* font) { m_textFont = font; }
  int32_t GetGutterWidth() const { return m_gutterWidth; }

  // --- edits made by code (a language service's completion) ---
  // Removes count bytes at offset (clamped to the text), telling the edit
  // listeners first; no Relayout.
  void RemoveBytes(uint64_t offset, uint64_t count);
  // Inserts the bytes at offset (clamped to the text), then tells the edit
  // listeners; no Relayout.
  void InsertBytes(uint64_t offset, const std::string& bytes);
  // The changed callbacks, in order (an edit made by code ends with them).
  void RunChangedCallbacks() { InvokeCallbacks(m_changedCallbacks); }

  // --- listeners ---
  void AddEditListener(TEditListener listener) { m_editListeners.push_back(std::move(listener)); }
  void AddChangedCallback(std::function<void()> callback) { m_changedCallbacks.push_back(std::move(callback)); }
  void AddCaretCallback(std::function<void()> callback) { m_caretCallbacks.push_back(std::move(callback)); }
  // Enables or greys out the box at the start of every draw.
  void SetEnabledQuery(std::function<bool()> query);

  // --- layout ---
  const std::vector<TextLine>& GetLines() const { return m_lines; }
  const std::vector<TextRow>& GetRows() const { return m_rows; }
  // The line (row) holding the offset; the last one when none does.
  uint64_t LineIndexOf(uint64_t offset) const;
  uint64_t RowIndexOf(uint64_t offset) const;
  // The line's last row; 0 for a line without rows.
  int32_t RowOfLine(uint32_t line) const;
  // The caret's row; 0 when it has none.
  int32_t CaretRow() const;
  // The row the offset is mapped to; -1 when it has none.
  int32_t RowOfOffset(uint64_t offset) const;
  // The byte offset at a point of the box: the character whose box holds
  // x in the row at y, a row's end beyond it, never past its line feed.
  int64_t OffsetAt(int32_t x, int32_t y) const;

  // --- scrolling (the offset is 0 or negative; a scroll pane follows) ---
  // The row at least two rows above the bottom edge and never above the top.
  void ScrollToRow(int32_t row);
  void EnsureCaretVisible();
  void CenterRow(int32_t row);

  // --- carets, highlights, the service ---
  std::vector<TextBoxCaret>& Carets() { return m_carets; }
  const std::vector<TextBoxCaret>& Carets() const { return m_carets; }
  void SetLineHighlight(int32_t line, uint32_t colour);
  void ClearLineHighlights();
  // Every occurrence of the needle (overlapping ones too), in green.
  void HighlightAll(const std::string& needle);
  std::vector<TextSpan>& Highlights() { return m_highlights; }
  // The service's text for the character at the point; empty without one.
  WString HoverTextAt(float x, float y) const;
  LangInterface* GetLang() const { return m_lang.get(); }
  uint32_t GetSelectionColor() const { return m_selectionColor; }
  float GetSelectionOpacity() const { return m_selectionOpacity; }
  ItemStyle& GetSelectionStyle() { return m_selectionStyle; }
  TStopwatch& GetBlink() { return m_blink; }
  size_t GetRowCacheCount() const { return m_rowCaches.size(); }

 protected:
  // The carets and the selection of each, every point drawn at the caret's
  // or selection's row; the caret in `caretColour`.
  void DrawCaretsAndSelection(uint32_t caretColour);
  // The cache slot of row i, made when missing.
  TextCacheSlot* RowCache(size_t row);
  // The x at which byte `count` of the row starts (its first count bytes'
  // width); edges get the runs' x edges when the row has runs of mixed
  // direction.
  int64_t CaretXInRow(const TextRow& row, int64_t count, std::vector<int>* edges) const;
  // The line height of the text font, never below 1.
  int32_t LineHeight() const;
  // Stores the vertical scroll offset and scrolls the pane to match.
  void SetVerticalOffset(int32_t offset);
  // Carets and selections kept within the text (what the next event does).
  void ClampCarets();
  // The selection child under this box, styled; its colour and opacity.
  void StyleSelection();

  // --- input (TextBoxInput.cpp) ---
  // The compound steps of every caret move: the service, the callbacks,
  // the scroll to the caret.
  void NotifyCaretMoved();
  // The ordered selection's bytes go (when there are any); then Relayout,
  // the changed callbacks and the caret notices.
  void DeleteSelection();
  // Inserts at the caret, replacing a selection; tells the listeners.
  void InsertAtCaret(const std::string& bytes);
  bool HandleKeyDown(Event* event, bool enabled);
  void HandleCharacter(Event* event, int32_t character, bool enabled);
  void HandleMouse(Event* event);
  void IndentBlock(bool outdent);
  // The offset under a mouse event: 5 scaled pixels to the right of it.
  int64_t HitOffset(const Event& event) const;

  std::vector<TEditListener> m_editListeners;
  TCallbackList m_changedCallbacks;
  TCallbackList m_caretCallbacks;
  std::function<bool()> m_enabledQuery;
  bool m_hasEnabledQuery = false;
  int32_t m_preferredWidth = int32_t(kUnsetSize);
  std::string m_text;
  std::string m_placeholder;
  int32_t m_gutterWidth = 0;
  ItemStyle m_selectionStyle{"selection"};
  uint32_t m_selectionColor = 0;
  float m_selectionOpacity = 1.0f;
  std::vector<TextBoxCaret> m_carets;
  std::vector<TextLine> m_lines;
  std::vector<TextRow> m_rows;
  // Row index by byte offset (one entry per byte, and one for the text's
  // end when the text ends with a line feed); -1 where there is no row.
  std::vector<int32_t> m_rowOfOffset;
  // The last row of each line.
  std::vector<int32_t> m_rowOfLine;
  std::vector<TextSpan> m_highlights;
  std::vector<std::unique_ptr<TextCacheSlot>> m_rowCaches;
  TextCacheSlot m_placeholderSlot;
  bool m_wrap = false;
  bool m_noPadding = false;
  TFreetypeFont* m_textFont;  // not owned
  bool m_singleLine = false;
  TStopwatch m_blink;
  std::unique_ptr<LangInterface> m_lang;
  // The first half of a character typed as two UTF-16 units; 0 for none.
  char16_t m_pendingHighSurrogate = 0;
};
