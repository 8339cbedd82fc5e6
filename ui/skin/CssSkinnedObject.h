// The style half of a skinnable widget, next to its Component half: what the
// skin's sheet says about the widget (its match, made once when the widget
// first sits under the root), the records it draws (the widget in its
// current state and three glyph records), the paddings and margins the
// sizers and the scroll pane read, line and minimum height, the font and the
// text colours, and the running 200 ms state transitions - of the widget, or
// of each item for widgets that draw many items with one record. A widget
// class derives from both halves; each finds the other by a checked
// down-cast (SkinOf, ComponentOf). Main thread only.
//
//   ApplyStyle   once: path -> match -> paddings, records, colours, font
//   DrawSkin     each draw: UpdateState (state change, transitions), then
//                the font's colours and the records on the screen
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "render/RenderTypes.h"
#include "ui/skin/SkinStyle.h"

class Component;
class TFreetypeFont;
struct CssMatchResult;

// text_color before the widget is styled.
inline constexpr uint32_t kUnstyledTextColor = 0xFFFFFFFF;
// The item index of the widget itself.
inline constexpr int32_t kNoItem = -1;
// The transition step of one state update, and a transition's length.
inline constexpr int32_t kTransitionStepMs = 16;
inline constexpr int32_t kTransitionMs = 200;

// A widget's state as its style sees it; the bits are the numbers kept in
// state_flags.
enum class TSkinState : int32_t { Normal = 0, Disabled = 1, Hovered = 2, Pressed = 4, Active = 8 };
CORV_FLAGS(TSkinState)

// Which checked glyph DrawGlyph draws.
enum class TSkinGlyph { Checked, Second };

// Four float pixel widths around a box.
struct TSkinEdges {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

class CssSkinnedObject {
 public:
  // No state applied, the default font, paddings and margins 0, colours
  // unset, no match.
  CssSkinnedObject();
  virtual ~CssSkinnedObject();
  CssSkinnedObject(const CssSkinnedObject&) = delete;
  CssSkinnedObject& operator=(const CssSkinnedObject&) = delete;

  // Styles the widget from the loaded sheet once it sits under the root;
  // a widget with a match, or not yet under the root, is left as it is.
  void ApplyStyle();
  // The default font and unset text colours again, then ApplyStyle.
  void ReapplyStyle();
  // Re-applies the declarations of a state to `style` when the state (of
  // the widget, or of an item) changed, starting transitions from what is
  // on the screen, and advances the running transitions one 16 ms step.
  void UpdateState(TSkinState state, int32_t item = kNoItem);
  // The state update, the font's colours, then `style` and `glyph_style`
  // into the rectangle (screen pixels). Nothing without a match.
  void DrawSkin(const TRectF& rect, TSkinState state, int32_t item = kNoItem);
  void DrawSkin(const TRectD& rect, TSkinState state);
  // The checked glyph (check boxes while checked, list items while
  // selected), only when the widget has rules for "glyph:checked".
  void DrawGlyph(const TRectF& rect, TSkinGlyph glyph);
  // Leaves `style` at the end values of an item's transitions.
  void ApplyItemTransitionTargets(int32_t item);
  // The sheet's rules for the widget's path as text; empty while the
  // widget is not under the root.
  std::string GetMatchingCss() const;

  const TSkinEdges& GetPaddings() const { return m_padding; }
  void SetPaddings(const TSkinEdges& padding) { m_padding = padding; }
  const TSkinEdges& GetMargins() const { return m_margin; }
  void SetMargins(const TSkinEdges& margin) { m_margin = margin; }
  TFreetypeFont* GetFont() const { return m_font; }
  void SetFont(TFreetypeFont* font) { m_font = font; }
  int32_t GetStateFlags() const { return m_stateFlags; }
  int32_t GetLineHeight() const { return m_lineHeight; }
  int32_t GetStyleMinHeight() const { return m_styleMinHeight; }
  uint32_t GetTextBackground() const { return m_textBackground; }
  // The styled text colour; the default font's colour before styling.
  uint32_t GetTextColor() const;
  uint32_t GetDisabledTextColor() const { return m_disabledTextColor; }
  // The widget's Component half; null until the widget is first styled.
  Component* GetComponent() const { return m_component; }
  const CssMatchResult* GetMatch() const { return m_match.get(); }
  SkinStyle& GetStyle() { return m_style; }
  SkinStyle& GetGlyphStyle() { return m_glyphStyle; }
  SkinStyle& GetGlyphCheckedStyle() { return m_glyphCheckedStyle; }
  SkinStyle& GetGlyph2Style() { return m_glyph2Style; }
  const std::vector<StyleTransition>& GetTransitions() const { return m_transitions; }
  // An item's running transitions; null when it has none.
  const std::vector<StyleTransition>* GetItemTransitions(int32_t item) const;

 protected:
  // Bit 0 disabled, 1 hovered, 2 pressed, 3 active; -1 before any state.
  int32_t m_stateFlags = -1;
  TFreetypeFont* m_font;  // not owned
  TSkinEdges m_padding;
  TSkinEdges m_margin;
  Component* m_component = nullptr;
  int32_t m_lineHeight = 0;      // pixels, 0 = not given
  int32_t m_styleMinHeight = 0;  // pixels, 0 = not given (the style's min_height)
  std::unique_ptr<CssMatchResult> m_match;
  std::vector<StyleTransition> m_transitions;
  std::vector<int32_t> m_itemStateFlags;
  std::vector<std::unique_ptr<std::vector<StyleTransition>>> m_itemTransitions;  // null: none
  SkinStyle m_style;
  SkinStyle m_glyphStyle;
  SkinStyle m_glyphCheckedStyle;
  SkinStyle m_glyph2Style;
  // The colour text of the widget is drawn over; unset: look among the
  // ancestors.
  uint32_t m_textBackground = kUnsetColor;
  uint32_t m_textColor = kUnstyledTextColor;
  uint32_t m_disabledTextColor = kUnstyledTextColor;

 private:
  void ResolveFont();
  void ApplyState(int32_t state);
  void StartTransitions(const SkinStyle& before, std::vector<StyleTransition>& into);
  // Writes a transition's value after `elapsed` into `style`; true at its end.
  bool WriteTransition(const StyleTransition& transition);
  void Advance(std::vector<StyleTransition>& list);
  void SetFontColours(uint32_t textColor);
};

// The style half of a component (null for a widget without one), and back.
CssSkinnedObject* SkinOf(Component* component);
Component* ComponentOf(CssSkinnedObject* skinned);
const Component* ComponentOf(const CssSkinnedObject* skinned);

// The skin margins of a component: its style half's, zeros without one.
TSkinEdges SkinMarginsOf(Component* component);

// Each byte of the two gradient colours halved and added, or the background
// colour: the colour text over the record is drawn on.
uint32_t MeanBackground(const SkinStyle& style);
