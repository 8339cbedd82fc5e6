// The editor's colour theme: the global foreground as every token class's
// colour and the "scope" blend, scope entries by their scope texts, the
// default of a scope without a foreground, a byte-order mark, and themes
// that do not parse or lack an element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "base/Geometry.h"
#include "support/LogCapture.h"
#include "ui/text/EditorTheme.h"

namespace {

using ui_test::TextTest;

// Loads small theme files and reads the resulting named colours back from the skin. Theme wraps
// entries in the plist skeleton, Settings makes an entry without a scope for the global colours,
// and Scope makes one tied to a scope text. LoadTheme writes the result to disk and hands the path
// to the loader, so the tests go through the real file reading. The skin is shared state: a second
// load in a test adds to what the first one set. Themes write red first, while the skin holds red
// in the lowest byte, so #102030 reads back as 0x302010.
const std::vector<std::string> kForegroundNames = {
    "foreground", "autocompletefg", "comment", "string",  "keyword",    "numeric",       "unknown",  "field",
    "knownglobal", "operator",      "upvalue", "error",   "invisibles", "lineHighlight", "selection"};

// A theme file of the given entries.
std::string Theme(const std::string& entries) {
  // The entries land directly inside the array, so each must be a complete dict element for the
  // document to parse.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "  <key>name</key><string>Test</string>\n  <key>settings</key>\n  <array>\n" +
         entries + "  </array>\n</dict>\n</plist>\n";
}
std::string Settings(const std::string& pairs) {
  return "    <dict><key>settings</key><dict>" + pairs + "</dict></dict>\n";
}
// The scope text is inserted without escaping, so it must not hold a bare < or &.
std::string Scope(const std::string& scope, const std::string& settings) {
  return "    <dict><key>name</key><string>An entry</string><key>scope</key><string>" + scope +
         "</string><key>settings</key><dict>" + settings + "</dict></dict>\n";
}

class EditorThemeTest : public TextTest {
 protected:
  // Repeated calls reuse one file name, so what carries over from one load to the next in a test
  // is the skin's colours, not the file.
  void LoadTheme(const std::string& text) {
    Write("theme.tmTheme", text);
    LoadEditorTheme(Folder() + "theme.tmTheme");
  }
  int32_t Named(const std::string& name) { return skin.GetNamedColor(name); }
};

TEST_F(EditorThemeTest, TheGlobalForegroundColoursEveryTokenClassAndTheScopeBlendsTowardIt) {
  // The background is set before the load because the blend for "scope" starts from whatever
  // background the skin holds then.
  skin.SetNamedColor("background", 0x808080);
  skin.SetNamedColor("warning", 0x0000AA);
  // The theme's own white selection does not win: "selection" is among the names expected to hold
  // the foreground.
  LoadTheme(Theme(Settings("<key>foreground</key><string>#102030</string>"
                           "<key>selection</key><string>#ffffff</string>")));
  for (const std::string& name : kForegroundNames) EXPECT_EQ(Named(name), 0x302010) << name;
  // The expected value goes through the same BlendColor, so the check pins down the two colours
  // and the weight 0.15, not the rounding.
  EXPECT_EQ(uint32_t(Named("scope")), BlendColor(0x808080, 0x302010, 0.15f));
  EXPECT_EQ(Named("warning"), 0x0000AA) << "names the theme does not set stay";

  // No foreground here, so the one from the first load stays in the skin. The short form doubles
  // each digit: #f00 is #ff0000, which is stored as 0x0000FF.
  LoadTheme(Theme(Settings("<key>background</key><string>#000</string><key>caret</key><string>#f00</string>")));
  EXPECT_EQ(Named("background"), 0);
  EXPECT_EQ(Named("autocompletebg"), 0);
  EXPECT_EQ(Named("caret"), 0x0000FF);
  // The blend is made again on this load, from the new background 0 and the kept foreground
  // 0x302010.
  EXPECT_EQ(uint32_t(Named("scope")), BlendColor(0, 0x302010, 0.15f));
}

TEST_F(EditorThemeTest, ScopeEntriesColourTheClassesTheirScopeNames) {
  const struct {
    const char* scope;
    // The classes expected to take the colour; an empty list means the scope text colours nothing,
    // as for "comment.line", where a known beginning is not enough.
    std::vector<std::string> names;
  } cases[] = {
      {"comment, punctuation.definition.comment", {"comment"}},
      {"comment.line", {}},
      {"comment", {"comment"}},
      {"string", {"string"}},
      {"keyword", {"keyword"}},
      {"constant.numeric.integer", {"numeric"}},
      {"variable", {"unknown", "field"}},
      {"variable.other", {}},
      {"storage.type, keyword.operator", {"knownglobal", "operator"}},
      {"variable.parameter", {"upvalue"}},
      {"sublimelinter.mark.error", {"error"}},
  };
  // Each case checks all ten classes, so a scope that also coloured a class it should not would
  // fail.
  const std::vector<std::string> every = {"comment", "string", "keyword", "numeric", "unknown", "field",
                                          "knownglobal", "operator", "upvalue", "error"};
  for (const auto& c : cases) {
    // Without clearing, colours from the previous case would remain and the expected 0 for the
    // other classes would not hold.
    skin.ClearColors();
    LoadTheme(Theme(Scope(c.scope, "<key>foreground</key><string>#123456</string>")));
    for (const std::string& name : every) {
      const bool set = std::find(c.names.begin(), c.names.end(), name) != c.names.end();
      EXPECT_EQ(Named(name), set ? 0x563412 : 0) << c.scope << ": " << name;
    }
  }
}

TEST_F(EditorThemeTest, AScopeWithoutAForegroundGetsTheDefaultGreyAndTheLastForegroundHolds) {
  LoadTheme(Theme(Scope("comment", "<key>fontStyle</key><string>italic</string>") +
                  Scope("string", "<key>foreground</key><string>#111111</string>"
                                  "<key>foreground</key><string>#222222</string>")));
  // The entry has a fontStyle but no foreground, and still sets its class: to the default grey
  // rather than leaving it at 0.
  EXPECT_EQ(Named("comment"), 0xCCCCCC);
  EXPECT_EQ(Named("string"), 0x222222);
}

TEST_F(EditorThemeTest, AByteOrderMarkIsReadPast) {
  LoadTheme("\xEF\xBB\xBF" + Theme(Settings("<key>caret</key><string>#00ff00</string>")));
  EXPECT_EQ(Named("caret"), 0x00FF00);
}

TEST_F(EditorThemeTest, AThemeThatDoesNotParseChangesNothingAndIsLoggedOnce) {
  skin.SetNamedColor("caret", 0x010101);
  TLogCapture log;
  // An element opened after the closing plist tag breaks the document as a whole, so even the
  // well-formed caret entry before it must not be applied.
  LoadTheme(Theme(Settings("<key>caret</key><string>#00ff00</string>")) + "<unclosed>");
  EXPECT_EQ(Named("caret"), 0x010101);
  EXPECT_EQ(Named("scope"), 0);
  EXPECT_EQ(log.Count("Editor theme"), 1);
  LoadEditorTheme(Folder() + "missing.tmTheme");
  Write("empty.tmTheme", "");
  LoadEditorTheme(Folder() + "empty.tmTheme");
  EXPECT_EQ(Named("caret"), 0x010101);
  // The capture spans all three loads, so a count still at 1 shows that the missing and the empty
  // file logged nothing.
  EXPECT_EQ(log.Count("Editor theme"), 1) << "a missing or empty file is no theme";
}

TEST_F(EditorThemeTest, AMissingElementEndsTheLoadKeepingTheColoursSetSoFar) {
  TLogCapture log;
  // Entries are applied one after another: "comment" is set, the dict without a key stops the
  // load, and "string" behind it is not reached.
  LoadTheme(Theme(Scope("comment", "<key>foreground</key><string>#0000ff</string>") +
                  "    <dict><string>no key</string></dict>\n" +
                  Scope("string", "<key>foreground</key><string>#00ff00</string>")));
  EXPECT_EQ(Named("comment"), 0xFF0000);
  EXPECT_EQ(Named("string"), 0) << "after the entry without a key";
  EXPECT_EQ(Named("scope"), 0) << "the blend is not made";
  // The log names the missing element in quotes; the two loads below do the same for an absent
  // array and an absent value.
  EXPECT_TRUE(log.Contains("\"key\""));

  LoadTheme("<plist><dict><key>settings</key></dict></plist>");
  EXPECT_TRUE(log.Contains("\"array\""));
  LoadTheme(Theme(Settings("<key>caret</key>")));
  EXPECT_TRUE(log.Contains("\"value\""));
  EXPECT_EQ(Named("caret"), 0);
}

}  // namespace
