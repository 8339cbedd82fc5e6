// Style matching: which rules of the loaded sheet apply to a widget's style
// path and in which state, the merge of their declarations into the lists
// of a CssMatchResult, the cached collections the skin loader reads its
// colours and font from, and the text forms of the rules for a path.
#include "ui/skin/CssStyleSheet.h"

namespace {

// Finds the sheet's rules for a widget path and merges their declarations, a later one replacing
// an earlier one of the same known kind. ResolveMatch ignores the widget's state and sorts
// declarations by the state their selector names, as pointers into m_rules; CollectDeclarations
// takes the state into account and caches copies for the exact path. Both go through m_ruleIndex,
// first the rules under "*", then those under the widget's element, which merge over them. Style
// names can be merged on top with AddStyleNameRules. Clear drops the cached copies but keeps the
// old rules alive for the pointers.
bool BeginsWithStar(const CssSelector& selector) {
  return !selector.parts.empty() && selector.parts[0].element == "*";
}

// The part a widget's rules are filed under: the last, or the one before a
// trailing "glyph".
size_t FilingPart(const CssPath& path) {
  // The path must not be empty, or size() - 1 wraps around. A path of button and glyph gives 0,
  // the button; a lone glyph also gives 0, itself.
  const size_t last = path.size() - 1;
  return path[last].element == "glyph" && last > 0 ? last - 1 : last;
}

bool SamePath(const CssPath& a, const CssPath& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].element != b[i].element || a[i].class_name != b[i].class_name || a[i].state != b[i].state) return false;
  }
  return true;
}

// The first selector of a rule that begins with "*" or matches the path
// with its states.
const CssSelector* MatchingSelector(const CssRule& rule, const CssPath& path) {
  for (const CssSelector& selector : rule.selectors) {
    if (BeginsWithStar(selector) || CssStyleSheet::MatchPath(path, selector)) return &selector;
  }
  return nullptr;
}

void EraseAll(std::vector<const CssDeclaration*>& list, const std::vector<const CssDeclaration*>& base) {
  std::erase_if(list, [&base](const CssDeclaration* d) {
    for (const CssDeclaration* b : base) {
      // The same declaration object is meant, not equal contents: an identical declaration from
      // another rule stays in the list.
      if (b == d) return true;
    }
    return false;
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Merging
// ---------------------------------------------------------------------------

void MergeDeclarations(std::vector<const CssDeclaration*>& list, const CssRule& rule) {
  for (const CssDeclaration& d : rule.declarations) {
    bool replaced = false;
    // Unknown properties share one kind, so replacing by kind would let one push out another; they
    // are appended instead.
    if (d.kind != kCssUnknownProperty) {
      for (const CssDeclaration*& entry : list) {
        if (entry->kind == d.kind) {
          entry = &d;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) list.push_back(&d);
  }
}

void MergeDeclarationCopies(std::vector<CssDeclaration>& list, const CssRule& rule) {
  for (const CssDeclaration& d : rule.declarations) {
    bool replaced = false;
    if (d.kind != kCssUnknownProperty) {
      for (CssDeclaration& entry : list) {
        if (entry.kind == d.kind) {
          entry.values = d.values;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) list.push_back(d);
  }
}

// What remains in a state list is what differs from base, since ResolveMatch also merges
// state-less rules into the four state lists.
void RemoveBaseDuplicates(CssMatchResult& match) {
  EraseAll(match.down, match.base);
  EraseAll(match.disabled, match.base);
  EraseAll(match.hover, match.base);
  EraseAll(match.active, match.base);
}

bool PathEquals(const CssPath& a, const CssPath& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].element != b[i].element || a[i].class_name != b[i].class_name) return false;
    // Not symmetric: a missing state in b accepts any state in a, but not the reverse. With a as
    // button:hover and b as button the paths are equal; swapped they are not.
    if (b[i].state != kCssNoState && b[i].state != a[i].state) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// CssStyleSheet: matching
// ---------------------------------------------------------------------------

void CssStyleSheet::Clear() {
  // Moving a vector keeps its elements where they are.
  if (!m_rules.empty()) m_retired.push_back(std::move(m_rules));
  m_rules.clear();
  m_ruleIndex.clear();
  // References from CollectDeclarations end here; pointers held by a CssMatchResult still reach
  // the retired rules.
  m_collected.clear();
  m_found.clear();
}

const std::vector<int32_t>& CssStyleSheet::RulesFiledUnder(const std::string& element) const {
  static const std::vector<int32_t> kNone;
  const auto it = m_ruleIndex.find(element);
  return it == m_ruleIndex.end() ? kNone : it->second;
}

bool CssStyleSheet::MatchPath(const CssPath& path, const CssSelector& selector) {
  const size_t count = selector.parts.size();
  size_t i = 0;
  // Selector parts are taken in order and path parts in between may be skipped, but the last
  // selector part has to fall on the widget's own part. On the path window, panel, button the
  // selector "window button" fits, while "window panel" is used up at panel and fails at button.
  for (const CssPathPart& part : path) {
    if (i == count) return false;  // used up before the widget's own part
    const CssPathPart& want = selector.parts[i];
    // Class names must be equal, so a selector part without a class does not fit a path part that
    // has one.
    if (part.element == want.element && (want.state == kCssNoState || want.state == part.state) &&
        part.class_name == want.class_name) {
      ++i;
    }
  }
  return i == count;
}

// Lets ResolveMatch find rules for any state in one walk. A closing glyph part may remain
// unmatched: for a path ending in button, "button glyph" stops at one of two parts and still fits.
bool CssStyleSheet::MatchPathIgnoringState(const CssPath& path, const CssSelector& selector) {
  const size_t count = selector.parts.size();
  size_t i = 0;
  for (const CssPathPart& part : path) {
    if (i == count) return false;
    const CssPathPart& want = selector.parts[i];
    if (part.element == want.element && part.class_name == want.class_name) ++i;
  }
  if (i == count) return true;
  // The glyph stands for a child of the widget's own part.
  return count > 0 && i == count - 1 &&
         (selector.parts.back().element == "glyph" || selector.parts.back().element == "glyph2");
}

CssMatchResult* CssStyleSheet::ResolveMatch(const CssPath& path) const {
  CssMatchResult* match = new CssMatchResult;
  if (path.empty()) return match;
  for (int32_t number : RulesFiledUnder("*")) {
    const CssRule& rule = m_rules[size_t(number)];
    if (MatchingSelector(rule, path) != nullptr) MergeDeclarations(match->base, rule);
  }
  for (int32_t number : RulesFiledUnder(path.back().element)) {
    const CssRule& rule = m_rules[size_t(number)];
    const CssSelector* chosen = nullptr;
    for (const CssSelector& selector : rule.selectors) {
      if (BeginsWithStar(selector) || MatchPathIgnoringState(path, selector)) {
        chosen = &selector;
        break;
      }
    }
    if (chosen == nullptr) continue;
    const CssPathPart& last = chosen->parts.back();
    std::vector<const CssDeclaration*>* list = &match->base;
    // The glyph tests come before the state tests, so a glyph's hover state does not put its
    // declarations among the widget's own.
    if (last.element == "glyph") {
      list = last.state == kCssChecked ? &match->glyph_checked : &match->glyph;
    } else if (last.element == "glyph2") {
      list = &match->glyph2;
    } else if (last.state == kCssHover) {
      list = &match->hover;
    } else if (last.state == kCssDown) {
      list = &match->down;
    } else if (last.state == kCssDisabled) {
      list = &match->disabled;
    } else if (last.state == kCssActive) {
      list = &match->active;
    } else {
      // A state-less rule also overrides what earlier state rules said.
      MergeDeclarations(match->down, rule);
      MergeDeclarations(match->disabled, rule);
      MergeDeclarations(match->hover, rule);
      MergeDeclarations(match->active, rule);
    }
    MergeDeclarations(*list, rule);
  }
  // If button:hover sets a blue colour and a later button rule a red one, the hover list takes the
  // red and loses it again here, so base decides. In the other order blue stays in hover.
  RemoveBaseDuplicates(*match);
  return match;
}

namespace {

// The path's filing part named `extraName` while fn runs.
template <class F>
void WithExtraName(CssPath& path, const std::string& extraName, F&& fn) {
  if (path.empty()) return;
  // With extraName okbutton the path window, button is matched as window, okbutton, keeping class
  // and state. The caller's path is changed in place and put back after fn.
  CssPathPart& part = path[FilingPart(path)];
  std::string saved = std::move(part.element);
  part.element = extraName;
  fn();
  part.element = std::move(saved);
}

}  // namespace

void CssStyleSheet::AddStyleNameRules(std::vector<const CssDeclaration*>& list, CssPath& path,
                                      const std::string& extraName) const {
  WithExtraName(path, extraName, [&] {
    for (int32_t number : RulesFiledUnder(extraName)) {
      const CssRule& rule = m_rules[size_t(number)];
      if (MatchingSelector(rule, path) != nullptr) MergeDeclarations(list, rule);
    }
  });
}

void CssStyleSheet::AddStyleNameRules(std::vector<CssDeclaration>& list, CssPath& path,
                                      const std::string& extraName) const {
  WithExtraName(path, extraName, [&] {
    for (int32_t number : RulesFiledUnder(extraName)) {
      const CssRule& rule = m_rules[size_t(number)];
      if (MatchingSelector(rule, path) != nullptr) MergeDeclarationCopies(list, rule);
    }
  });
}

int32_t CssStyleSheet::PathHash(const CssPath& path) {
  // 32-bit arithmetic that wraps; right shifts keep the sign.
  uint32_t h = uint32_t(path.size());
  const auto mix = [&h](const std::string& s) {
    uint32_t c = 0;
    // Strings of up to two characters add just their length, so different short names can hash
    // alike; CollectDeclarations therefore compares the full paths.
    if (s.size() > 2) c = uint32_t(int32_t(static_cast<signed char>(s[0])) + int32_t(static_cast<signed char>(s[1]))) << 8;
    h = (h + uint32_t(s.size()) + c) * 1025u;
    h ^= uint32_t(int32_t(h) >> 6);
  };
  for (const CssPathPart& part : path) {
    mix(part.class_name);
    mix(part.element);
    h += uint32_t(part.state);
  }
  h *= 9u;
  h ^= uint32_t(int32_t(h) >> 11);
  h *= 32769u;
  return int32_t(h);
}

const std::vector<CssDeclaration>& CssStyleSheet::CollectDeclarations(const CssPath& path) {
  std::list<TCachedDeclarations>& entries = m_collected[PathHash(path)];
  for (const TCachedDeclarations& entry : entries) {
    if (SamePath(entry.path, path)) return entry.declarations;
  }
  std::vector<CssDeclaration> list;
  if (!path.empty()) {
    for (int32_t number : RulesFiledUnder("*")) {
      const CssRule& rule = m_rules[size_t(number)];
      if (MatchingSelector(rule, path) != nullptr) MergeDeclarationCopies(list, rule);
    }
    for (int32_t number : RulesFiledUnder(path[FilingPart(path)].element)) {
      const CssRule& rule = m_rules[size_t(number)];
      if (MatchingSelector(rule, path) != nullptr) MergeDeclarationCopies(list, rule);
    }
  }
  // A std::list keeps its entries in place, so references returned earlier survive this insertion
  // until Clear.
  entries.push_back(TCachedDeclarations{path, std::move(list)});
  return entries.back().declarations;
}

void CssStyleSheet::CollectSelectorText(const std::string& text, std::vector<CssDeclaration>& out) const {
  CssPath parts;
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    SkipSpaces(p, end);
    if (p == end || !IsCssNameChar(*p)) break;  // any other character ends the text
    CssPathPart part;
    // The text has no form for a class here, so the parts have empty class names and fit just
    // selectors without classes.
    part.element = ReadCssName(p, end);
    if (p < end && *p == ':') {
      ++p;
      part.state = CssPseudoClass(ReadCssName(p, end));
    }
    parts.push_back(std::move(part));
  }
  for (const CssRule& rule : m_rules) {
    for (const CssSelector& selector : rule.selectors) {
      // Unlike in MatchPath, no part may be skipped: "window button" does not find a rule for
      // button alone.
      if (selector.parts.size() != parts.size()) continue;
      bool equal = true;
      for (size_t i = 0; i < parts.size() && equal; ++i) {
        const CssPathPart& want = selector.parts[i];
        // The text "button:hover" also takes in a plain button rule, as a selector without a state
        // accepts any.
        equal = want.element == parts[i].element && want.class_name == parts[i].class_name &&
                (want.state == kCssNoState || want.state == parts[i].state);
      }
      if (equal) {
        MergeDeclarationCopies(out, rule);
        break;
      }
    }
  }
}

const std::vector<CssDeclaration>& CssStyleSheet::FindSelectorDeclarations(const std::string& text) {
  // Both overloads reuse m_found, so a returned reference shows new contents after the next call
  // and none after Clear.
  m_found.clear();
  CollectSelectorText(text, m_found);
  return m_found;
}

const std::vector<CssDeclaration>& CssStyleSheet::FindSelectorDeclarations(const std::string& text,
                                                                           const std::string& second) {
  m_found.clear();
  CollectSelectorText(text, m_found);
  // Merged second, so it wins. The same text twice would append its unknown properties again.
  if (!second.empty() && second != text) CollectSelectorText(second, m_found);
  return m_found;
}

std::string CssStyleSheet::GetMatchingCss(const CssPath& path) const {
  std::string out;
  if (path.empty()) return out;
  for (int32_t number : RulesFiledUnder("*")) {
    const CssRule& rule = m_rules[size_t(number)];
    const CssSelector* selector = MatchingSelector(rule, path);
    if (selector == nullptr) continue;
    // Shows the selector that matched, not the rule's whole list, and the declarations unmerged,
    // so ones overridden later still appear.
    for (const CssPathPart& part : selector->parts) out += part.ToCss() + " ";
    out += "{\n";
    for (const CssDeclaration& d : rule.declarations) out += d.ToCss() + "\n";
    out += "}\n";
  }
  for (int32_t number : RulesFiledUnder(path[FilingPart(path)].element)) {
    const CssRule& rule = m_rules[size_t(number)];
    const CssSelector* selector = MatchingSelector(rule, path);
    if (selector == nullptr) continue;
    for (const CssPathPart& part : selector->parts) out += part.ToCss() + " ";
    out += "\n{\n";
    for (const CssDeclaration& d : rule.declarations) out += "  " + d.ToCss() + "\n";
    out += "}\n";
  }
  return out;
}
