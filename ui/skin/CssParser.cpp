// The style sheet's text: the scan of "skin.css" into rules, selectors and
// declarations, value parsing, the shorthand expansion, the rule index, the
// name tables and the printers of declarations and selector parts.
//
// [SECTION] Name tables
// [SECTION] Text helpers
// [SECTION] Values
// [SECTION] The scan
// [SECTION] Shorthands and the index
// [SECTION] Printers
#include <algorithm>
#include <charconv>

#include "base/Log.h"
#include "base/WString.h"
#include "ui/skin/CssStyleSheet.h"

CssStyleSheet g_styleSheet;

// ---------------------------------------------------------------------------
// [SECTION] Name tables
// ---------------------------------------------------------------------------

namespace {

// By kind, 1 to 34; index 0 is the unknown kind.
const char* const kPropertyNames[kCssPropertyCount] = {
    "",           "background",  "background_image", "background_repeat", "background_color", "border_top",
    "border_left", "border_bottom", "border_right",   "border",            "border_radius",    "right",
    "top",        "left",        "bottom",           "padding_left",      "padding_right",    "padding_top",
    "padding_bottom", "padding", "margin_left",      "margin_right",      "margin_top",       "margin_bottom",
    "margin",     "width",       "height",           "color",             "font_family",      "font_size",
    "opacity",    "ninerect",    "line_height",      "text_background_color", "min_height",
};

// By state, 1 to 5, as compared (first letter upper case) and as printed.
const char* const kPseudoClassNames[] = {"", "Checked", "Hover", "Down", "Disabled", "Active"};
const char* const kPseudoClassTexts[] = {"", ":checked", ":hover", ":down", ":disabled", ":active"};

}  // namespace

const char* CssPropertyName(int32_t kind) {
  if (kind <= kCssUnknownProperty || kind >= kCssPropertyCount) return "";
  return kPropertyNames[kind];
}

int32_t CssStyleSheet::CssPropertyKind(const std::string& name) {
  // Up to two hyphens become underscores, the first one first.
  std::string key = name;
  for (int i = 0; i < 2; ++i) {
    const size_t at = key.find('-');
    if (at == std::string::npos) break;
    key[at] = '_';
  }
  for (int32_t kind = 1; kind < kCssPropertyCount; ++kind) {
    if (key == kPropertyNames[kind]) return kind;
  }
  return kCssUnknownProperty;
}

int32_t CssStyleSheet::CssPseudoClass(const std::string& name) {
  if (name.empty()) return kCssNoState;
  std::string key = name;
  if (key[0] >= 'a' && key[0] <= 'z') key[0] = char(key[0] - 'a' + 'A');
  for (int32_t state = kCssChecked; state <= kCssActive; ++state) {
    if (key == kPseudoClassNames[state]) return state;
  }
  return kCssNoState;
}

// ---------------------------------------------------------------------------
// [SECTION] Text helpers
// ---------------------------------------------------------------------------

bool IsCssNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

namespace {
bool IsCssSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
}  // namespace

void SkipSpaces(const char*& cursor, const char* end) {
  while (cursor < end && IsCssSpace(*cursor)) ++cursor;
}

void SkipComment(const char*& cursor, const char* end) {
  // From the opener's "*": "/*/" is a whole comment.
  for (const char* p = cursor + 1; p + 1 < end; ++p) {
    if (p[0] == '*' && p[1] == '/') {
      cursor = p + 2;
      return;
    }
  }
  cursor = end;
}

std::string ReadUntil(const char*& cursor, const char* end, char stop) {
  const char* start = cursor;
  while (cursor < end && *cursor != stop) ++cursor;
  return std::string(start, cursor);
}

std::string ReadCssName(const char*& cursor, const char* end) {
  const char* start = cursor;
  while (cursor < end && IsCssNameChar(*cursor)) ++cursor;
  return std::string(start, cursor);
}

// ---------------------------------------------------------------------------
// [SECTION] Values
// ---------------------------------------------------------------------------

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint32_t ReadHex(const std::string& digits) {
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) break;  // reading stops at the first character that is no digit
    value = value << 4 | uint32_t(digit);
  }
  return value;
}

}  // namespace

uint32_t ReadRgbDigits(const std::string& digits) {
  std::string full = digits;
  if (digits.size() == 3) full = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (full.size() != 6) return 0;
  return ReadHex(full.substr(4, 2) + full.substr(2, 2) + full.substr(0, 2));
}

namespace {

// "#" and the name characters after it: #RRGGBBAA, #RRGGBB or #RGB read as
// 0xAABBGGRR with the alpha always 0xFF; other lengths are no colour.
bool ParseHexColour(const std::string& digits, uint32_t& colour) {
  if (digits.size() == 8) {
    colour = ReadHex(digits.substr(6, 2) + digits.substr(4, 2) + digits.substr(2, 2) + digits.substr(0, 2));
  } else if (digits.size() == 6 || digits.size() == 3) {
    colour = ReadRgbDigits(digits);
  } else {
    return false;
  }
  colour |= 0xFF000000u;
  return true;
}

// A decimal number at the start of the text ("px" already removed); what
// does not fit ends it; no digits give 0.
double ParseCssNumber(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes no "+" and no hexadecimal, like the sheet's numbers.
  std::from_chars(begin, end, value, std::chars_format::general);
  return value;
}

}  // namespace

std::vector<CssValue> CssStyleSheet::ParseCssValues(const std::string& text) {
  std::vector<CssValue> top;
  // Values go to `target`: the top list, or the arguments of the open
  // linear-gradient. Only `target` is ever appended to, so the pointer stays
  // valid while it is open.
  std::vector<CssValue>* target = &top;
  const char* p = text.data();
  const char* end = p + text.size();
  SkipSpaces(p, end);
  while (p < end) {
    const char c = *p;
    if (c == '#') {
      ++p;
      const std::string digits = ReadCssName(p, end);
      CssValue value;
      value.kind = CssValueKind::Color;
      if (ParseHexColour(digits, value.color)) target->push_back(std::move(value));
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::string number = ReadCssName(p, end);
      if (number.back() == 'x') number.resize(number.size() >= 2 ? number.size() - 2 : 0);
      CssValue value;
      value.number = ParseCssNumber(number);
      target->push_back(std::move(value));
    } else if (c == ')') {
      ++p;
      target = &top;
    } else if (c == ',') {
      ++p;
    } else {
      const std::string word = ReadCssName(p, end);
      CssValue value;
      if (word == "url") {
        if (p < end) ++p;  // its "("
        value.kind = CssValueKind::Url;
        value.text = ReadUntil(p, end, ')');
      } else if (word == "linear-gradient") {
        if (p < end) ++p;  // its "("
        value.kind = CssValueKind::LinearGradient;
      } else if (word == "solid") {
        value.kind = CssValueKind::Solid;
      } else if (word == "no-repeat") {
        value.kind = CssValueKind::NoRepeat;
      } else if (word == "repeat-x") {
        value.kind = CssValueKind::RepeatX;
      } else if (word == "repeat-y") {
        value.kind = CssValueKind::RepeatY;
      } else if (word == "repeat") {
        value.kind = CssValueKind::Repeat;
      } else if (word == "none") {
        value.kind = CssValueKind::None;
      } else if (word == "transparent") {
        value.kind = CssValueKind::Transparent;
      } else {
        // Any other word: the whole value text is one text value.
        value.kind = CssValueKind::Text;
        value.text = text;
        target->push_back(std::move(value));
        return top;
      }
      const bool opens = value.kind == CssValueKind::LinearGradient;
      target->push_back(std::move(value));
      if (opens) target = &target->back().arguments;
    }
    SkipSpaces(p, end);
  }
  return top;
}

// ---------------------------------------------------------------------------
// [SECTION] The scan
// ---------------------------------------------------------------------------

namespace {

enum class TScanMode { NewRule, NextSelector, AfterPart, PseudoClass, Property, Value };

// Parts the scan may make for a text of `size` bytes. Only nested rules
// copy parts they did not read (their parent's selectors), so a sheet of
// real rules stays far below it; a text that would go beyond it ends there.
size_t PartBudget(size_t size) { return size + 4096; }

class TSheetScanner {
 public:
  TSheetScanner(std::vector<CssRule>& rules, const std::string& text)
      : m_rules(rules), m_p(text.data()), m_end(text.data() + text.size()), m_budget(PartBudget(text.size())) {}

  void Run();

 private:
  void Punctuation(char c);
  void Other(char c);
  void StartRule(std::string element);
  void StartSelector(std::string element);
  void AppendPart(const std::string& element);
  void SetState(int32_t state);
  void StartNestedRule();
  void CopyParentSelectors();
  void Property();
  void Value();
  // Skips a block that has no rule before it, up to its closing brace.
  void SkipBlock();
  bool Spend(size_t parts);
  // The position of the first "{", ";" or "}" at or after the cursor.
  const char* NextStop();

  CssRule& Current() { return m_rules[size_t(m_current)]; }

  std::vector<CssRule>& m_rules;
  const char* m_p;
  const char* m_end;
  TScanMode m_mode = TScanMode::NewRule;
  int64_t m_current = -1;  // rule numbers; -1: none
  int64_t m_parent = -1;
  // The selectors of the current rule that the parts being read extend:
  // the last one, or all copies of the parent's selectors in a nested rule.
  size_t m_segment = 0;
  size_t m_parts = 0;
  size_t m_budget;
  bool m_stopped = false;
  const char* m_lookahead = nullptr;
};

void TSheetScanner::Run() {
  SkipSpaces(m_p, m_end);
  while (m_p < m_end && !m_stopped) {
    const char* before = m_p;
    const TScanMode modeBefore = m_mode;
    const char c = *m_p;
    if ((c == '/' && m_p + 1 < m_end && m_p[1] == '*') || c == '{' || c == '}' || c == ',' || c == ';' ||
        (c == ':' && (m_mode == TScanMode::Property || m_mode == TScanMode::AfterPart))) {
      Punctuation(c);
    } else {
      Other(c);
    }
    // Every step moves on: it consumes a byte or changes the mode, and no
    // mode change comes back to a mode that consumes nothing.
    if (m_p == before && m_mode == modeBefore) ++m_p;
    SkipSpaces(m_p, m_end);
  }
}

void TSheetScanner::Punctuation(char c) {
  if (c == '/') {
    SkipComment(m_p, m_end);
    return;
  }
  ++m_p;
  switch (c) {
    case '{':
      if (m_current < 0) {
        SkipBlock();
      } else {
        m_mode = TScanMode::Property;
      }
      break;
    case '}':
      if (m_parent >= 0) {
        m_current = m_parent;
        m_parent = -1;
        m_mode = TScanMode::Property;
      } else {
        m_current = -1;
        m_mode = TScanMode::NewRule;
      }
      break;
    case ',':
      if (m_current >= 0) m_mode = TScanMode::NextSelector;
      break;
    case ';':
      if (m_current >= 0) m_mode = TScanMode::Property;
      break;
    case ':':
      m_mode = m_mode == TScanMode::Property ? TScanMode::Value : TScanMode::PseudoClass;
      break;
    default:
      break;
  }
}

void TSheetScanner::Other(char c) {
  switch (m_mode) {
    case TScanMode::NewRule:
      if (c == '*') {
        ++m_p;
        StartRule("*");
      } else if (IsCssNameChar(c)) {
        StartRule(ReadCssName(m_p, m_end));
      } else {
        ++m_p;  // not part of the format: skipped
      }
      break;
    case TScanMode::NextSelector:
      if (m_parent >= 0) {
        // A further selector of a nested rule starts from the parent's again.
        if (c == '&' || IsCssNameChar(c)) {
          if (c == '&') ++m_p;
          CopyParentSelectors();
          m_mode = TScanMode::AfterPart;
        } else {
          ++m_p;
        }
      } else if (c == '*') {
        ++m_p;
        StartSelector("*");
      } else if (IsCssNameChar(c)) {
        StartSelector(ReadCssName(m_p, m_end));
      } else {
        ++m_p;
      }
      break;
    case TScanMode::AfterPart:
      if (IsCssNameChar(c)) {
        AppendPart(ReadCssName(m_p, m_end));
      } else {
        ++m_p;  // a combinator, "#", "&", "*" inside a selector: skipped
      }
      break;
    case TScanMode::PseudoClass:
      SetState(CssStyleSheet::CssPseudoClass(ReadCssName(m_p, m_end)));
      m_mode = TScanMode::AfterPart;
      break;
    case TScanMode::Property:
      Property();
      break;
    case TScanMode::Value:
      Value();
      break;
  }
}

bool TSheetScanner::Spend(size_t parts) {
  if (m_parts + parts > m_budget) {
    LOG_WARN(u"Skin style sheet: too many selector parts, the rest of the sheet is ignored");
    m_stopped = true;
    return false;
  }
  m_parts += parts;
  return true;
}

void TSheetScanner::StartRule(std::string element) {
  if (!Spend(1)) return;
  m_rules.emplace_back();
  m_current = int64_t(m_rules.size()) - 1;
  m_parent = -1;
  CssPathPart part;
  part.element = std::move(element);
  Current().selectors.push_back(CssSelector{{std::move(part)}});
  m_segment = 0;
  m_mode = TScanMode::AfterPart;
}

void TSheetScanner::StartSelector(std::string element) {
  if (!Spend(1)) return;
  CssPathPart part;
  part.element = std::move(element);
  m_segment = Current().selectors.size();
  Current().selectors.push_back(CssSelector{{std::move(part)}});
  m_mode = TScanMode::AfterPart;
}

void TSheetScanner::AppendPart(const std::string& element) {
  std::vector<CssSelector>& selectors = Current().selectors;
  if (!Spend(selectors.size() - m_segment)) return;
  for (size_t i = m_segment; i < selectors.size(); ++i) {
    CssPathPart part;
    part.element = element;
    selectors[i].parts.push_back(std::move(part));
  }
}

void TSheetScanner::SetState(int32_t state) {
  std::vector<CssSelector>& selectors = Current().selectors;
  for (size_t i = m_segment; i < selectors.size(); ++i) selectors[i].parts.back().state = state;
}

void TSheetScanner::CopyParentSelectors() {
  const std::vector<CssSelector>& from = m_rules[size_t(m_parent)].selectors;
  size_t parts = 0;
  for (const CssSelector& s : from) parts += s.parts.size();
  if (!Spend(parts)) return;
  std::vector<CssSelector> copies = from;
  std::vector<CssSelector>& selectors = Current().selectors;
  m_segment = selectors.size();
  selectors.insert(selectors.end(), copies.begin(), copies.end());
}

void TSheetScanner::StartNestedRule() {
  // One level deep: a rule nested in a nested rule makes that one the parent.
  m_parent = m_current;
  m_rules.emplace_back();
  m_current = int64_t(m_rules.size()) - 1;
  CopyParentSelectors();
  if (m_stopped) {
    m_rules.pop_back();  // a rule has at least one selector
    m_current = m_parent;
    return;
  }
  m_segment = 0;
  if (m_p < m_end && *m_p == '&') ++m_p;
  m_mode = TScanMode::AfterPart;
}

const char* TSheetScanner::NextStop() {
  // The stop found for an earlier position holds for every position up to it.
  if (m_lookahead == nullptr || m_lookahead < m_p) {
    const char* q = m_p;
    while (q < m_end && *q != '{' && *q != ';' && *q != '}') ++q;
    m_lookahead = q;
  }
  return m_lookahead;
}

void TSheetScanner::Property() {
  const char* stop = NextStop();
  if (stop < m_end && *stop == '{') {
    StartNestedRule();
    return;
  }
  const std::string name = ReadCssName(m_p, m_end);
  if (name.empty()) {
    ++m_p;  // no property name starts here: skipped
    return;
  }
  CssDeclaration declaration;
  declaration.kind = CssStyleSheet::CssPropertyKind(name);
  if (declaration.kind == kCssUnknownProperty) {
    CssValue value;
    value.kind = CssValueKind::Text;
    value.text = name;
    declaration.values.push_back(std::move(value));
  }
  Current().declarations.push_back(std::move(declaration));
}

void TSheetScanner::Value() {
  std::string text = ReadUntil(m_p, m_end, ';');
  // Blanks before the ";" are not part of the value ('Arial ;').
  while (!text.empty() && IsCssSpace(text.back())) text.pop_back();
  std::vector<CssDeclaration>& declarations = Current().declarations;
  if (declarations.empty()) return;  // a ":" with no property name before it
  std::vector<CssValue> values = CssStyleSheet::ParseCssValues(text);
  std::vector<CssValue>& into = declarations.back().values;
  into.insert(into.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
}

void TSheetScanner::SkipBlock() {
  int depth = 1;
  while (m_p < m_end && depth > 0) {
    if (*m_p == '{') ++depth;
    if (*m_p == '}') --depth;
    ++m_p;
  }
}

}  // namespace

void CssStyleSheet::ParseSkinCss(const std::string& text) {
  TSheetScanner(m_rules, text).Run();
  for (CssRule& rule : m_rules) ExpandShorthands(rule);
  m_ruleIndex.clear();
  for (size_t i = 0; i < m_rules.size(); ++i) FileRule(int32_t(i));
}

// ---------------------------------------------------------------------------
// [SECTION] Shorthands and the index
// ---------------------------------------------------------------------------

void CssStyleSheet::ExpandShorthands(CssRule& rule) {
  // The sides in the order the expansion leaves them.
  static const int32_t kMarginSides[] = {kCssMarginBottom, kCssMarginTop, kCssMarginRight, kCssMarginLeft};
  static const int32_t kBorderSides[] = {kCssBorderBottom, kCssBorderTop, kCssBorderRight, kCssBorderLeft};
  static const int32_t kPaddingSides[] = {kCssPaddingBottom, kCssPaddingTop, kCssPaddingRight, kCssPaddingLeft};
  std::vector<CssDeclaration> out;
  out.reserve(rule.declarations.size());
  for (CssDeclaration& d : rule.declarations) {
    const int32_t* sides = d.kind == kCssMargin    ? kMarginSides
                           : d.kind == kCssBorder  ? kBorderSides
                           : d.kind == kCssPadding ? kPaddingSides
                                                   : nullptr;
    if (sides != nullptr) {
      // Every side gets the whole value list.
      for (int i = 0; i < 4; ++i) out.push_back(CssDeclaration{sides[i], d.values});
    } else if (d.kind == kCssBackground) {
      // Each value inserted right behind the shorthand, so the last value's
      // declarations come first.
      std::vector<CssDeclaration> expanded;
      for (const CssValue& v : d.values) {
        std::vector<CssDeclaration> group;
        switch (v.kind) {
          case CssValueKind::Url:
          case CssValueKind::Transparent:
            group.push_back(CssDeclaration{kCssBackgroundColor, {v, v}});
            group.push_back(CssDeclaration{kCssBackgroundImage, {v}});
            break;
          case CssValueKind::LinearGradient:
            group.push_back(CssDeclaration{kCssBackgroundImage, {v}});
            break;
          case CssValueKind::Color:
            group.push_back(CssDeclaration{kCssBackgroundColor, {v}});
            break;
          case CssValueKind::Repeat:
            group.push_back(CssDeclaration{kCssBackgroundRepeat, {v}});
            break;
          default:
            break;  // numbers, other repeat words, "none", "solid", texts
        }
        expanded.insert(expanded.begin(), group.begin(), group.end());
      }
      out.insert(out.end(), std::make_move_iterator(expanded.begin()), std::make_move_iterator(expanded.end()));
    } else {
      out.push_back(std::move(d));
    }
  }
  rule.declarations = std::move(out);
}

void CssStyleSheet::FileRule(int32_t number) {
  for (const CssSelector& selector : m_rules[size_t(number)].selectors) {
    const std::vector<CssPathPart>& parts = selector.parts;
    if (parts.empty()) continue;
    // A trailing "glyph" is filed under its widget; a lone "glyph" under itself.
    const size_t keyPart = parts.back().element == "glyph" && parts.size() >= 2 ? parts.size() - 2 : parts.size() - 1;
    std::vector<int32_t>& list = m_ruleIndex[parts[keyPart].element];
    if (list.empty() || list.back() != number) list.push_back(number);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Printers
// ---------------------------------------------------------------------------

std::string CssPathPart::ToCss() const {
  std::string out = element;
  if (!class_name.empty()) out += "." + class_name;
  if (state > kCssNoState && state <= kCssActive) out += kPseudoClassTexts[state];
  return out;
}

std::string CssDeclaration::ToCss() const {
  std::string out = CssPropertyName(kind);
  out += ":";
  for (const CssValue& v : values) {
    switch (v.kind) {
      case CssValueKind::Number:
        out += WStringToUtf8(FormatWString(u" %.0gpx", v.number));
        break;
      case CssValueKind::Color:
        out += WStringToUtf8(FormatWString(u" #%06x", v.color));
        break;
      case CssValueKind::Solid:
        out += " solid";
        break;
      case CssValueKind::LinearGradient:
        out += " linear-gradient()";
        break;
      case CssValueKind::Url:
        out += " url(" + v.text + ")";
        break;
      case CssValueKind::NoRepeat:
        out += " no-repeat";
        break;
      case CssValueKind::RepeatX:
        out += " repeat-x";
        break;
      case CssValueKind::RepeatY:
        out += " repeat-y";
        break;
      case CssValueKind::Repeat:
        out += " repeat";
        break;
      case CssValueKind::Transparent:
        out += " transparent";
        break;
      case CssValueKind::None:
        break;
      case CssValueKind::Text:
        out += v.text;
        break;
    }
  }
  out += ";";
  return out;
}
