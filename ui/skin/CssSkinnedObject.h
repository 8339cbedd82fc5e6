// The style half of a skinnable widget, next to its Component half: the
// paddings and margins the sizers and the scroll pane read, the widget's font
// and text colours, and the state the last style was applied for. A widget
// class derives from both halves; each finds the other by a checked
// down-cast (SkinOf, ComponentOf). Resolving a style from the skin's sheet
// comes with the skin code: until then ApplyStyle leaves the fields as they
// are.
#pragma once

#include <cstdint>

class Component;
class TFreetypeFont;

// The colour value that marks "unset" throughout the toolkit.
inline constexpr uint32_t kUnsetColor = 0xFEFEFEFC;
// text_color before the widget is styled.
inline constexpr uint32_t kUnstyledTextColor = 0xFFFFFFFF;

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
  // unset.
  CssSkinnedObject();
  virtual ~CssSkinnedObject();
  CssSkinnedObject(const CssSkinnedObject&) = delete;
  CssSkinnedObject& operator=(const CssSkinnedObject&) = delete;

  // Styles the widget from the skin once it sits under the root; later
  // calls change nothing. Does nothing until the skin code fills it.
  void ApplyStyle();
  // The default font and unset text colours again, then ApplyStyle.
  void ReapplyStyle();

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

 protected:
  // Bit 0 disabled, 1 hovered, 2 pressed, 3 active; -1 before any state.
  int32_t m_stateFlags = -1;
  TFreetypeFont* m_font;  // not owned
  TSkinEdges m_padding;
  TSkinEdges m_margin;
  Component* m_component = nullptr;
  int32_t m_lineHeight = 0;  // pixels, 0 = not given
  int32_t m_styleMinHeight = 0;  // pixels, 0 = not given (the style's min_height)
  uint32_t m_textBackground = kUnsetColor;
  uint32_t m_textColor = kUnstyledTextColor;
  uint32_t m_disabledTextColor = kUnstyledTextColor;
};

// The style half of a component (null for a widget without one), and back.
CssSkinnedObject* SkinOf(Component* component);
Component* ComponentOf(CssSkinnedObject* skinned);

// The skin margins of a component: its style half's, zeros without one.
TSkinEdges SkinMarginsOf(Component* component);
