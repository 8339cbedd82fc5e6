// The skin's style sheet: the parsed form of "skin.css" (rules with their
// selectors and declarations, every value parsed, shorthands expanded, and
// the index from element names to rule numbers), the parser and printers of
// its CSS-like text, and the matching of a widget's style path against it.
// One sheet is loaded at a time (g_styleSheet); pointers into it stay valid
// until the next skin load empties it. Main thread only.
//
// [SECTION] Names and numbers
// [SECTION] Parsed form
// [SECTION] CssStyleSheet
// [SECTION] Text helpers shared by the parser and the matcher
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// [SECTION] Names and numbers
// ---------------------------------------------------------------------------

// Property kinds (CssDeclaration::kind). 0 is a name the sheet does not know.
inline constexpr int32_t kCssUnknownProperty = 0;
inline constexpr int32_t kCssBackground = 1;  // shorthand, expanded by the parser
inline constexpr int32_t kCssBackgroundImage = 2;
inline constexpr int32_t kCssBackgroundRepeat = 3;
inline constexpr int32_t kCssBackgroundColor = 4;
inline constexpr int32_t kCssBorderTop = 5;
inline constexpr int32_t kCssBorderLeft = 6;
inline constexpr int32_t kCssBorderBottom = 7;
inline constexpr int32_t kCssBorderRight = 8;
inline constexpr int32_t kCssBorder = 9;  // shorthand
inline constexpr int32_t kCssBorderRadius = 10;
inline constexpr int32_t kCssRight = 11;
inline constexpr int32_t kCssTop = 12;
inline constexpr int32_t kCssLeft = 13;
inline constexpr int32_t kCssBottom = 14;
inline constexpr int32_t kCssPaddingLeft = 15;
inline constexpr int32_t kCssPaddingRight = 16;
inline constexpr int32_t kCssPaddingTop = 17;
inline constexpr int32_t kCssPaddingBottom = 18;
inline constexpr int32_t kCssPadding = 19;  // shorthand
inline constexpr int32_t kCssMarginLeft = 20;
inline constexpr int32_t kCssMarginRight = 21;
inline constexpr int32_t kCssMarginTop = 22;
inline constexpr int32_t kCssMarginBottom = 23;
inline constexpr int32_t kCssMargin = 24;  // shorthand
inline constexpr int32_t kCssWidth = 25;
inline constexpr int32_t kCssHeight = 26;
inline constexpr int32_t kCssColor = 27;
inline constexpr int32_t kCssFontFamily = 28;
inline constexpr int32_t kCssFontSize = 29;
inline constexpr int32_t kCssOpacity = 30;
inline constexpr int32_t kCssNinerect = 31;
inline constexpr int32_t kCssLineHeight = 32;
inline constexpr int32_t kCssTextBackgroundColor = 33;
inline constexpr int32_t kCssMinHeight = 34;
inline constexpr int32_t kCssPropertyCount = 35;  // kinds 0 to 34

// Pseudo-classes (CssPathPart::state).
inline constexpr int32_t kCssNoState = 0;
inline constexpr int32_t kCssChecked = 1;
inline constexpr int32_t kCssHover = 2;
inline constexpr int32_t kCssDown = 3;
inline constexpr int32_t kCssDisabled = 4;
inline constexpr int32_t kCssActive = 5;

// The kind of one parsed value.
enum class CssValueKind : int32_t {
  Number = 0,          // "-" or a digit first, an optional "px"
  Color = 1,           // "#RGB", "#RRGGBB", "#RRGGBBAA"
  Solid = 2,
  LinearGradient = 3,  // "linear-gradient(" values ")"
  Url = 4,             // "url(" text ")"
  NoRepeat = 5,
  RepeatX = 6,
  RepeatY = 7,
  Repeat = 8,
  None = 9,
  Transparent = 10,
  Text = 11,           // any other word: the whole value text
};

// The property name of a kind ("background" to "min_height", with "_");
// empty for any other kind.
const char* CssPropertyName(int32_t kind);

// ---------------------------------------------------------------------------
// [SECTION] Parsed form
// ---------------------------------------------------------------------------

// One step of a style path or of a selector.
struct CssPathPart {
  std::string class_name;  // printed after a "."; neither the parser nor the path builder fills it
  std::string element;     // a widget's style name, "*", "glyph", "glyph2"
  int32_t state = kCssNoState;

  // The element, "." and the class when there is one, the pseudo-class.
  std::string ToCss() const;
};

// A style path: the root's part first, the widget's own part last.
using CssPath = std::vector<CssPathPart>;

// A selector: parts in the same order (descendants to the right).
struct CssSelector {
  std::vector<CssPathPart> parts;
};

struct CssValue {
  CssValueKind kind = CssValueKind::Number;
  double number = 0;
  uint32_t color = 0;  // 0xAABBGGRR; every parsed colour has alpha 0xFF
  std::string text;    // of Url and Text values
  std::vector<CssValue> arguments;  // of a LinearGradient value
};

struct CssDeclaration {
  int32_t kind = kCssUnknownProperty;
  // A kind-0 declaration keeps its property name as written as its first
  // value (a Text value); its own values follow.
  std::vector<CssValue> values;

  // "name:" then the values and ";" (" %.0gpx" numbers, " #%06x" colours
  // with the alpha byte first).
  std::string ToCss() const;
};

struct CssRule {
  std::vector<CssSelector> selectors;  // the rule applies when any matches
  std::vector<CssDeclaration> declarations;
};

// The declarations that apply to one widget, sorted by where they apply;
// the pointers point into the sheet that made them.
struct CssMatchResult {
  std::vector<const CssDeclaration*> base;  // universal rules and state-less element rules
  std::vector<const CssDeclaration*> down;
  std::vector<const CssDeclaration*> disabled;
  std::vector<const CssDeclaration*> hover;
  std::vector<const CssDeclaration*> active;
  std::vector<const CssDeclaration*> glyph;          // "glyph" without ":checked"
  std::vector<const CssDeclaration*> glyph_checked;  // "glyph:checked"
  std::vector<const CssDeclaration*> glyph2;
};

// Adds a rule's declarations to a list in order: one of a kind already in
// the list (kind 0 never counts) takes that entry's place, the others are
// appended. A later rule thus overrides an earlier one property by property.
void MergeDeclarations(std::vector<const CssDeclaration*>& list, const CssRule& rule);
// The same with copies: a kind already present gets the new values.
void MergeDeclarationCopies(std::vector<CssDeclaration>& list, const CssRule& rule);
// Drops from the four state lists every declaration that is also in base.
void RemoveBaseDuplicates(CssMatchResult& match);
// Equal part counts and parts: element and class equal, b's state 0 or a's.
bool PathEquals(const CssPath& a, const CssPath& b);

// ---------------------------------------------------------------------------
// [SECTION] CssStyleSheet
// ---------------------------------------------------------------------------

class CssStyleSheet {
 public:
  CssStyleSheet() = default;
  CssStyleSheet(const CssStyleSheet&) = delete;
  CssStyleSheet& operator=(const CssStyleSheet&) = delete;

  // No rules, an empty index and an empty CollectDeclarations cache (its
  // copies belong to the sheet they were collected from). The rules go
  // aside rather than away: widgets styled from them keep pointers into
  // them, so they stay in memory until the program ends.
  void Clear();

  const std::vector<CssRule>& GetRules() const { return m_rules; }
  std::vector<CssRule>& GetRules() { return m_rules; }
  const std::map<std::string, std::vector<int32_t>>& GetRuleIndex() const { return m_ruleIndex; }
  // The rule numbers filed under an element name, ascending (empty: none).
  const std::vector<int32_t>& RulesFiledUnder(const std::string& element) const;

  // --- parsing (CssParser.cpp) ---
  // Appends the rules of a whole sheet text, expands the shorthands of every
  // rule and files every rule into the index. Never fails: what is not part
  // of the format is skipped.
  void ParseSkinCss(const std::string& text);
  static std::vector<CssValue> ParseCssValues(const std::string& text);
  static int32_t CssPropertyKind(const std::string& name);
  static int32_t CssPseudoClass(const std::string& name);

  // --- matching (CssMatching.cpp) ---
  // The declarations for a widget's path (the caller owns the result).
  CssMatchResult* ResolveMatch(const CssPath& path) const;
  // The selector's parts in order in the path, greedily from the root, used
  // up exactly at the path's last part; a part's state 0 matches any state.
  static bool MatchPath(const CssPath& path, const CssSelector& selector);
  // The same without states; a selector ending in "glyph" or "glyph2" also
  // matches when everything before that part matched.
  static bool MatchPathIgnoringState(const CssPath& path, const CssSelector& selector);
  // The rules written for a widget's extra style name, merged into a list.
  void AddStyleNameRules(std::vector<const CssDeclaration*>& list, CssPath& path, const std::string& extraName) const;
  void AddStyleNameRules(std::vector<CssDeclaration>& list, CssPath& path, const std::string& extraName) const;
  // Copies of the declarations for a path, state-aware; cached by the path
  // (valid until the next Clear).
  const std::vector<CssDeclaration>& CollectDeclarations(const CssPath& path);
  // The declarations of the rules written for a selector text ("checkbox
  // glyph:checked"), or for two texts the second on top; valid until the
  // next call.
  const std::vector<CssDeclaration>& FindSelectorDeclarations(const std::string& text);
  const std::vector<CssDeclaration>& FindSelectorDeclarations(const std::string& text, const std::string& second);
  // The rules matching a path as sheet text: universal rules, then the
  // element's own.
  std::string GetMatchingCss(const CssPath& path) const;

  // The hash CollectDeclarations keys its cache with.
  static int32_t PathHash(const CssPath& path);

 private:
  struct TCachedDeclarations {
    CssPath path;
    std::vector<CssDeclaration> declarations;
  };

  void ExpandShorthands(CssRule& rule);
  void FileRule(int32_t number);
  void CollectSelectorText(const std::string& text, std::vector<CssDeclaration>& out) const;

  std::vector<CssRule> m_rules;
  std::vector<std::vector<CssRule>> m_retired;  // earlier sheets' rules, kept in place
  std::map<std::string, std::vector<int32_t>> m_ruleIndex;
  // CollectDeclarations' results by path hash; a hash holds every path that
  // gave it, so a collision is a miss, never another path's declarations.
  std::map<int32_t, std::list<TCachedDeclarations>> m_collected;
  std::vector<CssDeclaration> m_found;
};

// The loaded sheet of the developer overlay's skin.
extern CssStyleSheet g_styleSheet;

// ---------------------------------------------------------------------------
// [SECTION] Text helpers shared by the parser and the matcher
// ---------------------------------------------------------------------------

// "a" to "z", "A" to "Z", "0" to "9", "-", "." and "_".
bool IsCssNameChar(char c);
// Over tab, line feed, carriage return and space.
void SkipSpaces(const char*& cursor, const char* end);
// cursor on a "/" of "/*": to just behind the next "*/" (the "*" of the
// opener may close it), or to the end.
void SkipComment(const char*& cursor, const char* end);
// The text up to the character or the end; the cursor stays on the character.
std::string ReadUntil(const char*& cursor, const char* end, char stop);
// The run of name characters at the cursor (possibly empty), passed over.
std::string ReadCssName(const char*& cursor, const char* end);
// "RGB" doubled to "RRGGBB", then reordered blue, green, red and read as a
// hexadecimal number up to its first character that is no digit: the
// 0x00BBGGRR colour of three or six digits (0 for other lengths).
uint32_t ReadRgbDigits(const std::string& digits);
