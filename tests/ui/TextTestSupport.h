// Helpers of the text box and script editor tests: a language service that
// notes every call into a shared log, key and character events made in
// code, and a fixture with DejaVu Sans as the skin's default font and as
// the editor font, both released when the test ends.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "ui/core/EventKinds.h"
#include "ui/text/EditorFont.h"
#include "ui/text/LangInterface.h"
#include "ui/text/TextBox.h"

// Readable failures of the text records.
inline std::ostream& operator<<(std::ostream& out, const TextRow& r) {
  return out << "{" << r.offset << ", " << r.length << ", line " << r.line << "}";
}
inline std::ostream& operator<<(std::ostream& out, const TextLine& l) {
  return out << "{" << l.offset << ", " << l.length << "}";
}
inline std::ostream& operator<<(std::ostream& out, const TextSpan& s) {
  return out << "{" << s.start << ", " << s.end << ", " << std::hex << s.color << std::dec << "}";
}
inline std::ostream& operator<<(std::ostream& out, const TextBoxCaret& c) {
  return out << "{" << c.position << ", " << c.selection_start << ", " << c.selection_end << ", " << c.column << "}";
}
inline std::ostream& operator<<(std::ostream& out, const TextEdit& e) {
  return out << "{" << (e.removed ? "removed" : "inserted") << ", " << e.position << ", " << e.delta << ", '"
             << e.text << "'}";
}

namespace ui_test {

// Notes its calls ("Refresh", "OnCharTyped 97", ...) into `calls`, which
// other observers of a test share; HoverText answers `hover` and notes the
// position.
class TRecordingLang : public LangInterface {
 public:
  explicit TRecordingLang(std::vector<std::string>* calls) : m_calls(calls) {}
  void HoverText(std::string& out, int32_t position) override {
    Note("HoverText " + std::to_string(position));
    out = hover;
  }
  void Reset() override { Note("Reset"); }
  void Refresh() override {
    Note("Refresh");
    if (onRefresh) onRefresh();
  }
  void OnKeyF11() override { Note("OnKeyF11"); }
  void OnMouseReleased() override { Note("OnMouseReleased"); }
  void OnCharTyped(int32_t character) override {
    Note("OnCharTyped " + std::to_string(character));
    if (onCharTyped) onCharTyped();
  }
  void SetContextObject(void*) override { Note("SetContextObject"); }
  void OnCaretMoved() override { Note("OnCaretMoved"); }

  std::string hover;
  std::function<void()> onRefresh;
  std::function<void()> onCharTyped;

 private:
  void Note(const std::string& call) { m_calls->push_back(call); }
  std::vector<std::string>* m_calls;
};

// A key or character event with modifiers, in the receiver's coordinates.
struct TKey {
  int32_t kind = kEventKeyDown;
  int32_t key = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
};

inline bool Press(Component* target, const TKey& k) {
  TTestEvent e(k.kind);
  e.key = k.key;
  e.control = k.control;
  e.shift = k.shift;
  e.alt = k.alt;
  return target->HandleEvent(&e);
}
inline bool PressKey(Component* target, int32_t key, bool shift = false) {
  return Press(target, {kEventKeyDown, key, false, shift, false});
}
inline bool PressCtrl(Component* target, int32_t key) { return Press(target, {kEventKeyDown, key, true, false, false}); }
// A character event for each byte of an ASCII text.
inline void Type(Component* target, const std::string& ascii) {
  for (char c : ascii) Press(target, {kEventCharacter, int32_t(uint8_t(c)), false, false, false});
}

class TextTest : public WidgetTest {
 protected:
  TextTest() {
    LoadSkinCss("");
    EXPECT_TRUE(EditorFont().LoadFont(MakeWideString(kSansPath), 12.0f, 0xFFFFFF, TFontEffects::None, 0, 0, TPoint(0, 0)));
  }
  ~TextTest() override {
    TFreetypeFont& font = EditorFont();
    font.ReleaseFont();
    font.SetSubpixel(false);
    font.SetSubpixelBackground(0);
    font.SetTextColour(TFreetypeFont::kDefaultColour);
    g_editorFontPath.clear();
  }

  // A focused text box (or subclass) at (x, y) of a window, laid out.
  template <class T>
  T* Focused(T* box, float width, float height, float x = 0, float y = 0) {
    Placed(box, width, height, x, y);
    box->Layout();
    box->RequestFocus();
    return box;
  }
  // The carets' first record.
  static const TextBoxCaret& Caret(const TextBox* box) { return box->Carets()[0]; }
  static void SetCaret(TextBox* box, uint64_t position, uint64_t start = 0, uint64_t end = 0) {
    box->Carets()[0] = TextBoxCaret{position, start, end, 0};
  }

  std::vector<std::string> calls;
};

}  // namespace ui_test
