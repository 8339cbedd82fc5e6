// ScriptEditor: the source editor of the developer window, a wrapping text
// box in the skin's script colours with a line-number gutter, colour spans,
// diagnostics (underlines or filled ranges), pictures in the gutter of a
// line (markers), a hint box under the caret, zoom by Ctrl and the wheel,
// and the list of a Lua text's function definitions. The language itself
// (analysis, colours, diagnostics, completion, hover texts) is its service,
// a LangInterface it owns; its own colouring rules (patterns with named
// colours) replace the service's spans when there are any.
//
//   Relayout: service Refresh -> rows -> function list (Lua) -> gutter
//             -> colouring rules
//   Draw:     background -> rows above the view skipped -> per row: line
//             highlight, diagnostics, number, text in its spans -> caret
//             and selection -> children -> highlights -> markers -> hint
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/text/TextBox.h"

class FunctionDataProvider;

// A colouring rule: matches of the pattern take the skin's named colour.
struct ColorRule {
  std::string pattern;
  std::string color_name;
};

// Skin picture names drawn in the gutter of a logical line (both at the
// same place).
struct LineMarker {
  int32_t line = 0;
  std::string image;
  std::string image2;
  bool operator==(const LineMarker&) const = default;
};

// A range drawn as a 4-pixel underline (underline != 0) or filled (0),
// with its message.
struct ScriptDiagnostic {
  int64_t start = 0;
  int64_t end = 0;
  uint32_t color = 0;
  int32_t underline = 0;
  std::string message;
  bool operator==(const ScriptDiagnostic&) const = default;
};

// Whether the attached service is the Lua one: only Lua texts get a
// function list.
enum class TEditorLanguage { Lua, Other };

class ScriptEditor : public TextBox {
 public:
  static constexpr int32_t kDefaultFontSize = 16;
  static constexpr int32_t kMinFontSize = 6;
  static constexpr int32_t kMaxFontSize = 100;

  // Wrapping, without paddings, in the shared editor font at size 16, with
  // its function list and no service.
  ScriptEditor();
  // The function list goes, then the service.
  ~ScriptEditor() override;

  // Spans and diagnostics behind the edit move with it (a removed range's
  // bounds go to its start), then the edit listeners.
  void OnTextEdited(int32_t position, int32_t delta) override;
  void Relayout() override;
  // The event filter first (false: the event is ignored), the text box,
  // then F11, zoom, the cursor, the service's notices. The wheel is taken
  // only for a zoom step.
  bool HandleEvent(Event* event) override;
  void Draw() override;
  void CalculateMinSize() override;
  // To the top; the service resets; diagnostics, markers and spans go; the
  // text; Relayout twice (the second wraps with the first's gutter).
  void SetText(const std::string& utf8) override;

  // The editor owns the service from now on (a previous one is deleted).
  void SetLanguage(LangInterface* service, TEditorLanguage language);
  bool IsLua() const { return m_lang != nullptr && m_language == TEditorLanguage::Lua; }
  FunctionDataProvider* GetFunctionProvider() const { return m_functions; }
  // The provider's destructor: the editor no longer has it.
  void ForgetFunctionProvider(const FunctionDataProvider* provider);

  // The name into a free slot of the line's entries, else a new entry.
  void SetLineMarker(int32_t line, const std::string& image);
  // An empty name removes every entry; else the name is cleared wherever it
  // stands and entries left empty go.
  void RemoveLineMarker(const std::string& image);
  // The message of the first diagnostic holding the offset at the point.
  std::string DiagnosticAt(float x, float y) const;
  // Two digits' room, one more per power of ten beyond ten lines, + 30.
  void UpdateGutterWidth();

  std::vector<ColorRule>& ColorRules() { return m_colorRules; }
  std::vector<LineMarker>& Markers() { return m_markers; }
  std::vector<TextSpan>& ColorSpans() { return m_colorSpans; }
  std::vector<ScriptDiagnostic>& Diagnostics() { return m_diagnostics; }
  const std::string& GetHint() const { return m_hint; }
  void SetHint(const std::string& utf8) { m_hint = utf8; }
  int32_t GetFontSize() const { return m_fontSize; }
  // Told the new size after a zoom step.
  void SetFontSizeChanged(std::function<void(int32_t)> callback) { m_fontSizeChanged = std::move(callback); }
  // Sees every event first; false makes the editor ignore it.
  void SetEventFilter(std::function<bool(Event*)> filter) { m_eventFilter = std::move(filter); }
  const std::function<bool(Event*)>& GetEventFilter() const { return m_eventFilter; }

 private:
  // One zoom step (+1 or -1) within 6..100: the callback, the shared font
  // at the new size, the own text again. False when the size stays.
  bool Zoom(int32_t step);
  void DrawHighlights(int32_t lineHeight);
  void DrawMarkers(int32_t lineHeight);
  void DrawHint(int32_t lineHeight);

  std::function<void(int32_t)> m_fontSizeChanged;
  std::vector<ColorRule> m_colorRules;
  std::vector<LineMarker> m_markers;
  FunctionDataProvider* m_functions;  // owned
  std::vector<TextSpan> m_colorSpans;
  std::vector<ScriptDiagnostic> m_diagnostics;
  std::string m_hint;
  int32_t m_fontSize = kDefaultFontSize;
  std::function<bool(Event*)> m_eventFilter;
  TEditorLanguage m_language = TEditorLanguage::Other;
};
