// libFuzzer target of the skin style sheet: arbitrary bytes parsed as
// "skin.css", then matched, collected and printed the way the skin loader
// and the style inspection use a sheet. Every rule must keep at least one
// selector of at least one part, and every rule must be filed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/skin/CssStyleSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CssStyleSheet sheet;
  sheet.ParseSkinCss(std::string(reinterpret_cast<const char*>(data), size));
  for (const CssRule& rule : sheet.GetRules()) {
    if (rule.selectors.empty()) std::abort();
    for (const CssSelector& selector : rule.selectors) {
      if (selector.parts.empty()) std::abort();
    }
    for (const CssDeclaration& d : rule.declarations) {
      if (d.kind == kCssBackground || d.kind == kCssBorder || d.kind == kCssPadding || d.kind == kCssMargin) std::abort();
      d.ToCss();
    }
  }
  size_t filed = 0;
  for (const auto& [element, numbers] : sheet.GetRuleIndex()) filed += numbers.size();
  if (filed < sheet.GetRules().size()) std::abort();

  CssPath path(3);
  path[0].element = "basecontainer";
  path[1].element = "dialog";
  path[2].element = "button";
  delete sheet.ResolveMatch(path);
  sheet.GetMatchingCss(path);
  CssPath one(1);
  for (const char* name : {"script", "actionparts", "global"}) {
    one[0].element = name;
    sheet.CollectDeclarations(one);
  }
  sheet.FindSelectorDeclarations("checkbox glyph:checked", "button:hover");
  return 0;
}
