// What the language-service tests of every language share: the test skin
// with one colour per colour class, runs and markers read back as
// {start, end, class}, the names a completion pop-up lists.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "editorlang/CompletionPopup.h"
#include "ui/TextTestSupport.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/ListBox.h"

namespace editor_lang_test {

// The colours of the test skin: one for each class.
inline constexpr const char* kColourClasses[] = {"keyword", "string",  "comment", "field",   "knownglobal", "foreground",
                                                 "upvalue", "unknown", "error",   "warning", "scope"};
inline uint32_t ColourOf(const std::string& colourClass) {
  for (size_t i = 0; i < std::size(kColourClasses); ++i) {
    if (colourClass == kColourClasses[i]) return 0x010101u * uint32_t(i + 1);
  }
  return 0;
}
// The class of a colour of the test skin; "?" for another.
inline std::string ClassOf(uint32_t colour) {
  for (const char* colourClass : kColourClasses) {
    if (ColourOf(colourClass) == colour) return colourClass;
  }
  return "?";
}
// Every class's colour into the skin.
inline void SetTestColours(Skin& skin) {
  for (const char* colourClass : kColourClasses) skin.SetNamedColor(colourClass, int32_t(ColourOf(colourClass)));
}

// A run as {start, end, class}.
struct TRun {
  int64_t start;
  int64_t end;
  std::string colourClass;
  bool operator==(const TRun&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const TRun& r) {
  return out << "{" << r.start << ", " << r.end << " " << r.colourClass << "}";
}

inline std::vector<TRun> RunsOf(ScriptEditor& editor) {
  std::vector<TRun> runs;
  for (const TextSpan& span : editor.ColorSpans()) runs.push_back({span.start, span.end, ClassOf(span.color)});
  return runs;
}
inline std::vector<TRun> MarkersOf(ScriptEditor& editor) {
  std::vector<TRun> markers;
  for (const ScriptDiagnostic& m : editor.Diagnostics()) markers.push_back({m.start, m.end, ClassOf(m.color)});
  return markers;
}
inline std::vector<std::string> NamesOf(const CompletionPopup* popup) {
  std::vector<std::string> names;
  if (popup == nullptr) return names;
  for (const CompletionItem& item : popup->GetData()->Items()) names.push_back(item.name);
  return names;
}

// Selects the pop-up's item of that name (silently), as a click would.
inline void SelectItem(CompletionPopup& popup, const std::string& name) {
  const std::vector<std::string> names = NamesOf(&popup);
  const auto at = std::find(names.begin(), names.end(), name);
  ASSERT_NE(at, names.end()) << name;
  popup.GetList()->SelectOnly(at - names.begin());
}
// A key pressed and released in the editor.
inline void PressAndRelease(ScriptEditor& editor, int32_t key) {
  ui_test::Press(&editor, {kEventKeyDown, key});
  ui_test::Press(&editor, {kEventKeyUp, key});
}

// Enter typed at the end of each text, then at the very start of one more
// (where the line above is empty): each text after, the caret at its end.
using TIndentCases = std::vector<std::pair<std::string, std::string>>;
inline void ExpectIndentsAfterEnter(ScriptEditor& editor, const TIndentCases& cases) {
  for (const auto& [line, after] : cases) {
    editor.SetText(line);
    const uint64_t end = editor.GetText().size();
    editor.Carets()[0] = TextBoxCaret{end, end, end, 0};
    ui_test::Type(&editor, "\r");
    EXPECT_EQ(editor.GetText(), after) << line;
    EXPECT_EQ(editor.Carets()[0].position, after.size()) << line;
  }
  editor.SetText("  x");
  editor.Carets()[0] = TextBoxCaret{};
  ui_test::Press(&editor, {kEventCharacter, kCharacterReturn});
  EXPECT_EQ(editor.GetText(), "\n  x");
}

}  // namespace editor_lang_test
