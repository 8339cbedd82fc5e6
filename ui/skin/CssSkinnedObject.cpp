// The style half of a widget: styling from the loaded sheet, state updates
// with their transitions, drawing the records, and the down-casts between
// the two halves of a widget.
//
// [SECTION] Styling
// [SECTION] States and transitions
// [SECTION] Drawing
// [SECTION] The two halves
#include "ui/skin/CssSkinnedObject.h"

#include <algorithm>

#include "base/Easing.h"
#include "base/Geometry.h"
#include "base/NumberCast.h"
#include "base/WString.h"
#include "data/PlayerActive.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/core/Component.h"
#include "ui/skin/CssStyleSheet.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/StyleFontCache.h"

namespace {

// The first name in a component's path must equal this, or the component counts as not attached
// and gets no style.
constexpr const char* kRootName = "basecontainer";

// The style path of a component, or empty while it is not under the root.
CssPath StylePathOf(const Component* component) {
  // AppendPath is called through a non-const pointer, hence the cast. The names must come root
  // first, since the test below looks at names[0].
  std::vector<std::string> names;
  const_cast<Component*>(component)->AppendPath(names);
  CssPath path;
  if (names.empty() || names[0] != kRootName) return path;
  path.reserve(names.size());
  for (std::string& name : names) {
    CssPathPart part;
    // Only the element name is set. The widget's state is no part of the path: the match keeps
    // separate declaration lists for hover, down, disabled and active, and ApplyState chooses
    // among them.
    part.element = std::move(name);
    path.push_back(std::move(part));
  }
  return path;
}

// The range test relies on the order of the property kinds: background_color, border_top,
// border_left, border_bottom and border_right follow one another as 4 to 8. A kind inserted
// between them would be taken for a colour.
bool IsColourKind(uint32_t kind) {
  return (kind >= uint32_t(kCssBackgroundColor) && kind <= uint32_t(kCssBorderRight)) || kind == uint32_t(kCssColor);
}

// Returns a pointer into the given style, or null for a kind that is no colour, so callers use the
// result to choose the branch. The cases must name the same kinds as IsColourKind, as callers test
// both.
uint32_t* ColourField(SkinStyle& style, uint32_t kind) {
  switch (kind) {
    case kCssBackgroundColor:
      return &style.background_color;
    case kCssBorderTop:
      return &style.border_top_color;
    case kCssBorderLeft:
      return &style.border_left_color;
    case kCssBorderBottom:
      return &style.border_bottom_color;
    case kCssBorderRight:
      return &style.border_right_color;
    case kCssColor:
      return &style.color;
    default:
      return nullptr;
  }
}

// The width of the bottom border has a transition kind of its own because kCssBorderBottom already
// stands for that border's colour.
float* ValueField(SkinStyle& style, uint32_t kind) {
  if (kind == uint32_t(kCssOpacity)) return &style.opacity;
  if (kind == kTransitionBorderBottomWidth) return &style.border_bottom_width;
  return nullptr;
}

bool StopsDiffer(const std::vector<GradientStop>& a, const std::vector<GradientStop>& b) { return !(a == b); }

}  // namespace

// Only the first two stops count. Halving before adding drops the low bits, so a byte can come out
// one too low: 0xFF and 0xFF give 0x7F + 0x7F = 0xFE.
uint32_t MeanBackground(const SkinStyle& style) {
  if (style.gradient.size() >= 2) {
    // Halving each byte first keeps the bytes from carrying into each other.
    return ((style.gradient[0].color >> 1) & 0x7F7F7F7Fu) + ((style.gradient[1].color >> 1) & 0x7F7F7F7Fu);
  }
  // This may be kUnsetColor; SetFontColours tests for that before it hands the colour to the font.
  return style.background_color;
}

// ---------------------------------------------------------------------------
// [SECTION] Styling
// ---------------------------------------------------------------------------

CssSkinnedObject::CssSkinnedObject() : m_font(&SkinDefaultFont()) {}

// m_font is not deleted here: it points to the default font or to one held in the style font
// cache, which other widgets may use too.
CssSkinnedObject::~CssSkinnedObject() = default;

// Styles the widget once: a non-null m_match marks it as done. It stays null while the widget has
// no component half or is not under the root, so the call can be repeated until it succeeds.
void CssSkinnedObject::ApplyStyle() {
  if (m_match != nullptr) return;
  Component* component = ComponentOf(this);
  if (component == nullptr) return;
  m_component = component;
  CssPath path = StylePathOf(component);
  if (path.empty()) return;  // not under the root yet: a later call styles it

  m_match.reset(g_styleSheet.ResolveMatch(path));
  // The style name's rules must join the base list before anything reads it. The loops below and
  // every later ApplyState then see them as ordinary base declarations.
  if (!component->GetStyleName().empty()) g_styleSheet.AddStyleNameRules(m_match->base, path, component->GetStyleName());

  // Declarations are taken in list order, so a later one of the same kind overwrites an earlier
  // one.
  for (const CssDeclaration* d : m_match->base) {
    // A property written without a value, such as "margin-left;", is kept with an empty list, and
    // values[0] would then read out of bounds.
    if (d->values.empty()) continue;
    // Only the first value is used. With "margin: 4px 8px" the shorthand expansion gives all four
    // sides the list 4, 8, so all four margins become 4.
    const double number = d->values[0].number;
    switch (d->kind) {
      case kCssPaddingLeft:
        m_padding.left = float(number);
        break;
      case kCssPaddingTop:
        m_padding.top = float(number);
        break;
      case kCssPaddingRight:
        m_padding.right = float(number);
        break;
      case kCssPaddingBottom:
        m_padding.bottom = float(number);
        break;
      case kCssMarginLeft:
        m_margin.left = float(number);
        break;
      case kCssMarginTop:
        m_margin.top = float(number);
        break;
      case kCssMarginRight:
        m_margin.right = float(number);
        break;
      case kCssMarginBottom:
        m_margin.bottom = float(number);
        break;
      case kCssLineHeight:
        m_lineHeight = SaturatingFloatToInt(number);
        break;
      case kCssMinHeight:
        m_styleMinHeight = SaturatingFloatToInt(number);
        break;
      default:
        break;
    }
  }

  m_style.Reset();
  m_glyphStyle.Reset();
  m_glyphCheckedStyle.Reset();
  m_glyph2Style.Reset();
  m_style.ApplyDeclarations(m_match->base, TStyleSizes::AsGiven);
  if (!m_match->glyph.empty()) m_glyphStyle.ApplyDeclarations(m_match->glyph, TStyleSizes::Scaled);
  if (!m_match->glyph2.empty()) m_glyph2Style.ApplyDeclarations(m_match->glyph2, TStyleSizes::Scaled);
  if (!m_match->glyph_checked.empty()) {
    m_glyphCheckedStyle.ApplyDeclarations(m_match->glyph_checked, TStyleSizes::Scaled);
  }

  // Filled only while unset, so a background colour already present is kept.
  if (m_textBackground == kUnsetColor) m_textBackground = MeanBackground(m_style);
  m_textColor = m_disabledTextColor = m_style.color;
  // The disabled colour starts as the normal one and changes only for a real colour value, the
  // last one winning. The mask drops the alpha byte: "#112233" is parsed as 0xFF332211 and stored
  // as 0x332211.
  for (const CssDeclaration* d : m_match->disabled) {
    if (d->kind == kCssColor && !d->values.empty() && d->values[0].kind == CssValueKind::Color) {
      m_disabledTextColor = d->values[0].color & 0xFFFFFFu;
    }
  }
  // Must come after the style record is filled, as it reads the font family, size and opacity from
  // there.
  ResolveFont();
}

void CssSkinnedObject::ResolveFont() {
  const std::string& family = m_style.font_family;
  const double size = m_style.font_size;
  if (family.empty() && size == kUnsetFontSize) {
    m_font = &SkinDefaultFont();
    return;
  }
  // The key holds the size as the style gives it, before the default replaces an unset one below.
  const std::string key = WStringToUtf8(FormatWString(u"%s;%f", Utf8StdStringToWString(family), size));
  // Widgets with the same family and size share one font object. Its colour and alpha are
  // therefore no lasting property of a widget, and SetFontColours sets them again at every draw.
  if (TFreetypeFont* cached = FindStyleFont(key)) {
    m_font = cached;
    return;
  }
  // Loaded once per family and size; a font that does not load is cached
  // all the same (it draws no text).
  auto* font = new TFreetypeFont();
  const std::string file = SkinFontFile(family);
  const double fontSize = size == kUnsetFontSize ? kDefaultSkinFontSize : size;
  LoadSkinFont(*font, file, fontSize);
  // In the player the game is running before the overlay exists: no
  // companions there.
  if (!IsPlayerActive()) {
    if (TFreetypeFont* bold = MakeBoldCompanion(file, fontSize)) font->SetAlternateFont(bold);
  }
  FinishSkinFont(*font);
  font->SetAlpha(m_style.opacity);
  AddStyleFont(key, font);
  m_font = font;
}

void CssSkinnedObject::ReapplyStyle() {
  m_textBackground = kUnsetColor;
  m_textColor = kUnstyledTextColor;
  m_font = &SkinDefaultFont();
  ApplyStyle();
}

uint32_t CssSkinnedObject::GetTextColor() const {
  if (m_textColor == kUnstyledTextColor) return uint32_t(SkinDefaultFont().GetTextColour());
  return m_textColor;
}

// Builds the path anew instead of using m_match, so it also works before the widget is styled.
// Rules added through the style name are not asked for here.
std::string CssSkinnedObject::GetMatchingCss() const {
  const Component* component = ComponentOf(this);
  if (component == nullptr) return std::string();
  const CssPath path = StylePathOf(component);
  return path.empty() ? std::string() : g_styleSheet.GetMatchingCss(path);
}

// ---------------------------------------------------------------------------
// [SECTION] States and transitions
// ---------------------------------------------------------------------------

void CssSkinnedObject::ApplyState(int32_t state) {
  // The record is rebuilt from the base list every time, so leaving a state needs no undo. Later
  // lists override earlier ones: hovered and pressed applies base, hover, down; disabled, hovered
  // and active applies base, disabled, active. m_match must not be null.
  m_style.Reset();
  m_style.ApplyDeclarations(m_match->base, TStyleSizes::AsGiven);
  // Disabled hides hover; pressed and active win over both.
  if (state & FlagBits(TSkinState::Disabled)) {
    m_style.ApplyDeclarations(m_match->disabled, TStyleSizes::AsGiven);
  } else if (state & FlagBits(TSkinState::Hovered)) {
    m_style.ApplyDeclarations(m_match->hover, TStyleSizes::AsGiven);
  }
  if (state & FlagBits(TSkinState::Pressed)) m_style.ApplyDeclarations(m_match->down, TStyleSizes::AsGiven);
  if (state & FlagBits(TSkinState::Active)) m_style.ApplyDeclarations(m_match->active, TStyleSizes::AsGiven);
}

// Expects m_style to hold the new state's final look already and `before` to hold the look it
// replaces. It only appends, so callers empty the list first.
void CssSkinnedObject::StartTransitions(const SkinStyle& before, std::vector<StyleTransition>& into) {
  const SkinStyle& now = m_style;
  const struct {
    uint32_t from;
    uint32_t to;
    int32_t kind;
  } colours[] = {
      {before.border_left_color, now.border_left_color, kCssBorderLeft},
      {before.border_right_color, now.border_right_color, kCssBorderRight},
      {before.border_top_color, now.border_top_color, kCssBorderTop},
      {before.border_bottom_color, now.border_bottom_color, kCssBorderBottom},
      {before.color, now.color, kCssColor},
      {before.background_color, now.background_color, kCssBackgroundColor},
  };
  for (const auto& c : colours) {
    if (c.from != c.to) into.push_back(StyleTransition::Colour(c.from, c.to, uint32_t(c.kind)));
  }
  // A gradient that comes or goes (fewer than two stops on a side) changes
  // at once: there is no pair of stops to blend.
  if (before.gradient.size() >= 2 && now.gradient.size() >= 2 && StopsDiffer(before.gradient, now.gradient)) {
    into.push_back(StyleTransition::Gradient(before.gradient, now.gradient));
  }
  // A NaN counts as different.
  if (!(before.opacity == now.opacity)) into.push_back(StyleTransition::Value(before.opacity, now.opacity, kCssOpacity));
  if (!(before.border_bottom_width == now.border_bottom_width)) {
    into.push_back(
        StyleTransition::Value(before.border_bottom_width, now.border_bottom_width, kTransitionBorderBottomWidth));
  }
}

bool CssSkinnedObject::WriteTransition(const StyleTransition& t) {
  // The clamp keeps a step past the end from overshooting: once elapsed exceeds kTransitionMs,
  // progress stays at 1.
  const float progress = std::clamp(float(t.elapsed) / float(kTransitionMs), 0.0f, 1.0f);
  const float e = float(Easing::QuadOut(progress));
  if (uint32_t* field = ColourField(m_style, t.kind); field != nullptr && IsColourKind(t.kind)) {
    *field = e == 1.0f && t.to_unset ? kUnsetColor : BlendColor(t.from_color, t.to_color, e);
  } else if (t.kind == kTransitionGradient) {
    if (m_style.gradient.size() >= 2 && t.from_stops.size() >= 2 && t.to_stops.size() >= 2) {
      for (size_t i = 0; i < 2; ++i) m_style.gradient[i].color = BlendColor(t.from_stops[i].color, t.to_stops[i].color, e);
    }
  } else if (float* value = ValueField(m_style, t.kind)) {
    *value = (1 - e) * t.from_value + e * t.to_value;
  }
  // True tells the caller to drop the transition. The last write has then left the end value in
  // the record, or kUnsetColor for a colour that ends unset, which a blend could not produce.
  return e == 1.0f;
}

void CssSkinnedObject::Advance(std::vector<StyleTransition>& list) {
  for (size_t i = 0; i < list.size();) {
    // Time advances by a fixed step per call, not by a clock, so the speed of a transition follows
    // how often UpdateState runs.
    list[i].elapsed += kTransitionStepMs;
    if (WriteTransition(list[i])) {
      // The index stays put after an erase because the next entry moves into this place.
      list.erase(list.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

void CssSkinnedObject::UpdateState(TSkinState state, int32_t item) {
  if (m_match == nullptr) return;
  const int32_t k = FlagBits(state);
  if (item < 0) {
    if (k != m_stateFlags) {
      // The snapshot holds what running transitions wrote: new transitions
      // start from what is on the screen.
      const SkinStyle before = SkinStyle::Snapshot(m_style);
      // The old transitions can go, since the snapshot already carries the values they had
      // reached.
      m_transitions.clear();
      ApplyState(k);
      m_stateFlags = k;
      StartTransitions(before, m_transitions);
    }
    // Runs on unchanged states too, as repeated calls are what moves a transition on. After a
    // change it writes the first step at once, so the final look set by ApplyState does not flash
    // up.
    Advance(m_transitions);
    return;
  }

  // The items share `style` and keep their own state and transitions.
  const size_t index = size_t(item);
  // Both vectors grow to fit the highest item seen: a first call for item 4 makes five entries
  // with state 0 and no transitions. The references below are taken after the resizing, which
  // could invalidate them.
  if (m_itemStateFlags.size() <= index) m_itemStateFlags.resize(index + 1, 0);
  if (m_itemTransitions.size() <= index) m_itemTransitions.resize(index + 1);
  std::unique_ptr<std::vector<StyleTransition>>& list = m_itemTransitions[index];
  int32_t& stored = m_itemStateFlags[index];
  if (stored != m_stateFlags) {
    // The record holds another item's look.
    ApplyState(stored);
    m_stateFlags = stored;
  }
  if (k != stored) {
    if (list != nullptr) {
      // The record holds the stored state's final look here, so the running transitions are
      // written into it first, without advancing them. The snapshot then starts from what the item
      // last showed.
      std::erase_if(*list, [this](const StyleTransition& t) { return WriteTransition(t); });
    }
    const SkinStyle before = SkinStyle::Snapshot(m_style);
    if (list != nullptr) list->clear();
    ApplyState(k);
    stored = k;
    m_stateFlags = k;
    if (list == nullptr) list = std::make_unique<std::vector<StyleTransition>>();
    StartTransitions(before, *list);
  }
  if (list != nullptr) {
    Advance(*list);
    // A finished list is freed, so a null entry means that the item has nothing running.
    if (list->empty()) list.reset();
  }
}

// Puts the end values of the item's running transitions into the shared record. UpdateState skips
// the rebuild when the next item has the same state flags, and that item would otherwise inherit
// half-blended colours.
void CssSkinnedObject::ApplyItemTransitionTargets(int32_t item) {
  if (item < 0 || size_t(item) >= m_itemTransitions.size() || m_itemTransitions[size_t(item)] == nullptr) return;
  for (const StyleTransition& t : *m_itemTransitions[size_t(item)]) {
    if (uint32_t* field = ColourField(m_style, t.kind); field != nullptr && IsColourKind(t.kind)) {
      *field = t.to_unset ? kUnsetColor : t.to_color;
    } else if (t.kind == kTransitionGradient) {
      if (m_style.gradient.size() >= 2 && t.to_stops.size() >= 2) {
        m_style.gradient[0].color = t.to_stops[0].color;
        m_style.gradient[1].color = t.to_stops[1].color;
      }
    } else if (float* value = ValueField(m_style, t.kind)) {
      *value = t.to_value;
    }
  }
}

// The list stays owned by the widget. The pointer is null for an item with no running transition
// and dangles once UpdateState frees the finished list, so it should not be kept across draws.
const std::vector<StyleTransition>* CssSkinnedObject::GetItemTransitions(int32_t item) const {
  if (item < 0 || size_t(item) >= m_itemTransitions.size()) return nullptr;
  return m_itemTransitions[size_t(item)].get();
}

// ---------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------

void CssSkinnedObject::SetFontColours(uint32_t textColor) {
  const uint32_t mean = MeanBackground(m_style);
  m_textBackground = mean;
  if (m_font == nullptr) return;
  // An explicit text background wins over the mean of the background. If both are unset, the font
  // keeps the subpixel background it had.
  if (m_style.text_background_color != kUnsetColor) {
    m_textBackground = m_style.text_background_color;
    m_font->SetSubpixelBackground(int(m_style.text_background_color & 0xFFFFFFu));
  } else if (mean != kUnsetColor) {
    m_font->SetSubpixelBackground(int(mean & 0xFFFFFFu));
  }
  // The current colour must be saved before the next line replaces it.
  m_font->SetSavedColour(m_font->GetTextColour());
  m_font->SetTextColour(int(textColor));
  m_font->SetAlpha(m_style.opacity);
}

void CssSkinnedObject::DrawSkin(const TRectF& rect, TSkinState state, int32_t item) {
  if (m_match == nullptr) return;
  // Must come first: the text colour read next may be in transition, and this call writes its
  // current step into the record.
  UpdateState(state, item);
  m_textColor = m_style.color;
  SetFontColours(m_textColor);
  m_style.Draw(rect);
  m_glyphStyle.Draw(rect);
  // Only after drawing, or the item would jump straight to its final look.
  if (item != kNoItem) ApplyItemTransitionTargets(item);
}

void CssSkinnedObject::DrawSkin(const TRectD& rect, TSkinState state) {
  if (m_match == nullptr) return;
  UpdateState(state, kNoItem);
  m_textColor = m_style.color;
  // The font gets the colour without its top byte, while m_textColor keeps the full value.
  SetFontColours(m_textColor & 0xFFFFFFu);
  m_style.Draw(rect);
  m_glyphStyle.Draw(rect);
}

void CssSkinnedObject::DrawGlyph(const TRectF& rect, TSkinGlyph glyph) {
  if (m_match == nullptr || m_match->glyph_checked.empty()) return;
  (glyph == TSkinGlyph::Second ? m_glyph2Style : m_glyphCheckedStyle).Draw(rect);
}

// ---------------------------------------------------------------------------
// [SECTION] The two halves
// ---------------------------------------------------------------------------

CssSkinnedObject* SkinOf(Component* component) { return dynamic_cast<CssSkinnedObject*>(component); }

// A cast sideways between two bases of one object, so it works only through the run-time type. The
// result is null for a null pointer or an object without a Component half.
Component* ComponentOf(CssSkinnedObject* skinned) { return dynamic_cast<Component*>(skinned); }

const Component* ComponentOf(const CssSkinnedObject* skinned) { return dynamic_cast<const Component*>(skinned); }

// A null component or one without a style half yields default edges, so callers need no test of
// their own.
TSkinEdges SkinMarginsOf(Component* component) {
  const CssSkinnedObject* skinned = SkinOf(component);
  return skinned != nullptr ? skinned->GetMargins() : TSkinEdges();
}
