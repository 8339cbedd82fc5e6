// The script editor: its service, relayout with the function list, gutter
// and colouring rules, edits moving spans and diagnostics, markers, zoom
// and the events it adds to the text box's. Drawing is
// ScriptEditorDrawing.cpp.
#include "ui/text/ScriptEditor.h"

#include <algorithm>

#include "media/fonts/TFreetypeFont.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/skin/Skin.h"
#include "ui/text/EditorFont.h"
#include "ui/text/FunctionDataProvider.h"
#include "ui/text/LangInterface.h"
#include "ui/text/ScriptPatterns.h"

namespace {

inline constexpr int32_t kKeyF11 = kKeyF1 + 10;

// A bound after an edit at `position`: bounds behind it move by delta; a
// bound inside a removed range goes to the range's start.
int64_t MovedBound(int64_t bound, int64_t position, int64_t delta) {
  // Inserting 3 bytes at 10 leaves a bound at 10 in place and moves 12 to 15. Removing 4 bytes at
  // 10 (delta -4) sends 12 to 10, as it lay inside the removed 10..14, and moves 20 to 16.
  if (bound <= position) return bound;
  if (delta < 0 && bound < position - delta) return position;
  return bound + delta;
}

}  // namespace

ScriptEditor::ScriptEditor() : m_functions(new FunctionDataProvider(this)) {
  // The font must be set before the Relayout below, because UpdateGutterWidth measures with it. No
  // service is attached yet, so that first pass neither refreshes one nor fills the function list.
  m_textFont = &EditorFont();
  m_noPadding = true;
  m_wrap = true;
  ScriptEditor::Relayout();
}

ScriptEditor::~ScriptEditor() {
  // The provider's destructor calls back into ForgetFunctionProvider, so this must run while the
  // editor's members still exist.
  delete m_functions;  // leaves the editor and its list box
  m_functions = nullptr;
  // While the editor is whole: a service's destructor may still look at it.
  m_lang.reset();
}

// Only stores the pair and does not lay out: the new service first analyses the text at the next
// Relayout.
void ScriptEditor::SetLanguage(LangInterface* service, TEditorLanguage language) {
  m_lang.reset(service);
  m_language = language;
}

void ScriptEditor::ForgetFunctionProvider(const FunctionDataProvider* provider) {
  if (m_functions == provider) m_functions = nullptr;
}

void ScriptEditor::OnTextEdited(int32_t position, int32_t delta) {
  for (TextSpan& span : m_colorSpans) {
    span.start = MovedBound(span.start, position, delta);
    span.end = MovedBound(span.end, position, delta);
  }
  for (ScriptDiagnostic& diagnostic : m_diagnostics) {
    diagnostic.start = MovedBound(diagnostic.start, position, delta);
    diagnostic.end = MovedBound(diagnostic.end, position, delta);
  }
  TextBox::OnTextEdited(position, delta);
}

void ScriptEditor::Relayout() {
  if (m_lang != nullptr) m_lang->Refresh();
  TextBox::Relayout();
  if (IsLua() && m_functions != nullptr) {
    std::vector<FunctionEntry> entries;
    // Declarations are collected before assignments, so the list is grouped by form and follows
    // text order only within each group.
    FindFunctionDefinitions(TFunctionForm::Declaration, m_text, entries);
    FindFunctionDefinitions(TFunctionForm::Assignment, m_text, entries);
    m_functions->SetEntries(std::move(entries));
  }
  UpdateGutterWidth();
  if (!m_colorRules.empty()) {
    // With rules present, the spans the service wrote in Refresh are thrown away. Rules run in
    // their order and their matches are mixed by start, so the merge afterwards lets the earlier
    // start win, and the earlier rule on a tie.
    m_colorSpans.clear();
    for (const ColorRule& rule : m_colorRules) {
      ApplyColorRule(rule.pattern, m_text, m_colorSpans,
                     g_skin != nullptr ? uint32_t(g_skin->GetNamedColor(rule.color_name)) : 0);
    }
    MergeColorSpans(m_colorSpans);
  }
}

void ScriptEditor::UpdateGutterWidth() {
  std::string zeros = "00";
  const int64_t lines = int64_t(m_lines.size());
  if (lines > 10) {
    // Up to 10 lines keep two zeros, 11 to 100 lines get three, 101 to 1000 get four.
    for (int64_t n = 10; n < lines; n *= 10) zeros += '0';
  }
  m_gutterWidth = m_textFont->GetTextWidth(zeros) + 30;
}

void ScriptEditor::SetText(const std::string& utf8) {
  m_scrollY = 0;
  if (m_scrollOwner != nullptr) m_scrollOwner->ScrollTo(-1, 0);
  if (m_lang != nullptr) m_lang->Reset();
  m_diagnostics.clear();
  m_markers.clear();
  m_colorSpans.clear();
  m_text = utf8;
  m_lines.clear();  // a new text has none of the old lines' highlights
  // Rows are wrapped before the gutter is measured, so going from 9 to 200 lines would leave the
  // first pass wrapped for a gutter that is too narrow. The service's Refresh runs both times as
  // well.
  Relayout();
  Relayout();
}

void ScriptEditor::SetLineMarker(int32_t line, const std::string& image) {
  for (LineMarker& marker : m_markers) {
    if (marker.line != line) continue;
    if (marker.image.empty()) {
      marker.image = image;
      return;
    }
    if (marker.image2.empty()) {
      marker.image2 = image;
      return;
    }
  }
  m_markers.push_back({line, image, std::string()});
  std::stable_sort(m_markers.begin(), m_markers.end(),
                   [](const LineMarker& a, const LineMarker& b) { return a.line < b.line; });
}

void ScriptEditor::RemoveLineMarker(const std::string& image) {
  if (image.empty()) {
    m_markers.clear();
    return;
  }
  for (LineMarker& marker : m_markers) {
    if (marker.image == image) marker.image.clear();
    if (marker.image2 == image) marker.image2.clear();
  }
  std::erase_if(m_markers, [](const LineMarker& m) { return m.image.empty() && m.image2.empty(); });
}

std::string ScriptEditor::DiagnosticAt(float x, float y) const {
  const int64_t offset = OffsetAt(int32_t(x), int32_t(y));
  for (const ScriptDiagnostic& diagnostic : m_diagnostics) {
    // Relies on diagnostics ordered by position: the first one ending behind the offset decides.
    // With ranges 5..9 and 20..25, offset 9 passes the first, since ends are exclusive, and gets
    // an empty string because the second starts later.
    if (diagnostic.end <= offset) continue;
    return diagnostic.start <= offset ? diagnostic.message : std::string();
  }
  return std::string();
}

void ScriptEditor::CalculateMinSize() {
  const int32_t step = m_textFont->GetLineHeight() + m_lineHeight;
  if (m_scrollOwner != nullptr) m_scrollOwner->SetWheelStep(3 * step);
  Component::Layout();
  // Rows wrap to whatever width is given, so only the height is demanded.
  m_minWidth = kUnsetSize;
  m_minHeight = float(m_rows.size()) * float(step) + m_padding.top + m_padding.bottom;
}

bool ScriptEditor::Zoom(int32_t step) {
  const int32_t size = m_fontSize + step;
  if (size < kMinFontSize || size > kMaxFontSize) return false;
  m_fontSize = size;
  if (m_fontSizeChanged) m_fontSizeChanged(m_fontSize);
  if (!g_editorFontPath.empty()) {
    EditorFont().LoadFont(Utf8StdStringToWString(g_editorFontPath), float(m_fontSize) * GetUiScale(), 0xFFFFFF,
                          TFontEffects::None, 0, 0, TPoint(0, 0));
  }
  // SetText overwrites m_text, so it is handed a copy. It lays the text out again for the new
  // glyph widths, and also scrolls to the top and drops the markers.
  const std::string text = m_text;
  SetText(text);
  return true;
}

bool ScriptEditor::HandleEvent(Event* event) {
  if (m_eventFilter && !m_eventFilter(event)) return false;
  // The text box goes first so that OnCharTyped below finds the character already in the text.
  bool taken = TextBox::HandleEvent(event);
  switch (event->kind) {
    case kEventKeyUp:
      if (event->key == kKeyF11 && m_lang != nullptr) m_lang->OnKeyF11();
      break;
    case kEventWheelAway:
    case kEventWheelToward:
      // Ctrl and the wheel zoom (also at the end of the range); the plain
      // wheel is left to the scroll pane.
      if (event->control) {
        Zoom(event->kind == kEventWheelAway ? 1 : -1);
        taken = true;
      }
      Invalidate();
      break;
    case kEventMouseEnter:
      SetCursorKind(kCursorText);
      break;
    case kEventMouseLeave:
      SetCursorKind(kCursorDefault);
      break;
    case kEventLeftUp:
      if (m_lang != nullptr) m_lang->OnMouseReleased();
      break;
    case kEventCharacter:
      if (m_lang != nullptr) m_lang->OnCharTyped(event->key);
      break;
    default:
      break;
  }
  // The offset is zero at the top and negative further down; a positive one would push the first
  // row down.
  m_scrollY = std::min(m_scrollY, 0);
  return taken;
}
