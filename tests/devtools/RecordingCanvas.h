// Test helper: a console canvas that records every call as one line of
// text, with fixed metrics: every character is 8 pixels wide, a line 10
// high; the target is 640 x 480 unless a test says otherwise. Installed for
// its scope.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"
#include "devtools/console/ConsoleDrawing.h"
#include "runtime/AnimationLookups.h"

// Stands in for the console's drawing target and turns drawing calls into text lines that tests
// compare as plain strings. Construction swaps it in through InstallConsoleCanvas and keeps the
// canvas it displaced; destruction puts that one back, so nested instances must end in reverse
// order. Size, font and text queries, as well as WrapLines, answer from public fields or the fixed
// metrics and leave no line in calls. Calls, Has and Texts read the log back, and the static
// formatters are public so that a test can build its expected strings from them.
class TRecordingCanvas final : public TConsoleCanvas {
 public:
  static constexpr int kCharWidth = 8;
  static constexpr int kLineHeight = 10;

  TRecordingCanvas() { m_previous = InstallConsoleCanvas(this); }
  ~TRecordingCanvas() override { InstallConsoleCanvas(m_previous); }
  // A copy would hold the same m_previous and reinstall it when destroyed, while the first canvas
  // is still meant to be in use.
  TRecordingCanvas(const TRecordingCanvas&) = delete;
  TRecordingCanvas& operator=(const TRecordingCanvas&) = delete;

  int GetWidth() override { return width; }
  int GetHeight() override { return height; }
  void FillRect(const TRect& r, uint32_t colour, float alpha) override { Record("fill", r, colour, alpha); }
  void DrawRect(const TRect& r, uint32_t colour, float alpha) override { Record("rect", r, colour, alpha); }
  void DrawLine(const TPoint& a, const TPoint& b, uint32_t colour, float alpha) override {
    calls.push_back("line " + Point(a) + " " + Point(b) + " " + Colour(colour, alpha));
  }
  void FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha) override {
    calls.push_back("triangle " + Point(a) + " " + Point(b) + " " + Point(c) + " " + Colour(colour, alpha));
  }
  // No colour or alpha appears in the line because the call receives none; an empty list records
  // just "polygon".
  void DrawPolygonOutline(const std::vector<TPoint>& points) override {
    std::string call = "polygon";
    for (const TPoint& p : points) call += " " + Point(p);
    calls.push_back(call);
  }
  void ShiftProjection(float x, float y) override {
    // The casts cut towards zero, so 2.9 is logged as 2 and -0.5 as 0.
    calls.push_back("shift " + std::to_string(int(x)) + "," + std::to_string(int(y)));
  }

  void SelectFont(int& index) override {
    // Without fonts, index and selectedFont keep their values, and the modulo below never divides
    // by zero.
    if (fontCount <= 0) return;
    // A negative index picks the last font, and one past the end wraps round: with two fonts -1
    // becomes 1 and 2 becomes 0. The caller sees the corrected number through the reference.
    if (index < 0) index = fontCount - 1;
    index %= fontCount;
    selectedFont = index;
  }
  int GetFontCount() override { return fontCount; }
  int GetLineHeight() override { return fontCount > 0 ? kLineHeight : 0; }
  int MeasureText(const WString& text) override { return fontCount > 0 ? int(text.size()) * kCharWidth : 0; }
  void DrawText(const WString& text, const TPoint& position, float alpha) override {
    calls.push_back("text " + Point(position) + " " + Alpha(alpha) + " " + WStringToUtf8(text));
  }
  // Cuts a line into pieces of width / 8 characters.
  void WrapLines(std::vector<WString>& lines, int maxWidth) override {
    // A width of 100 gives 12 characters. The lower limit of 1 matters for widths below 8, where a
    // step of 0 would keep the cutting loop from ever ending.
    const size_t per = size_t(std::max(maxWidth / kCharWidth, 1));
    std::vector<WString> out;
    for (const WString& line : lines) {
      // This branch also keeps empty lines, which the loop below would drop because it never runs
      // for size 0.
      if (line.size() <= per) {
        out.push_back(line);
        continue;
      }
      // The last piece may be shorter: 20 characters at 8 per line give 8, 8 and 4.
      for (size_t at = 0; at < line.size(); at += per) out.push_back(line.substr(at, per));
    }
    lines = out;
  }

  int GetTexturePageCount() override { return texturePages; }
  bool DrawTexturePage(int pageIndex, TPoint& position, uint32_t background, float alpha, WString& line, float scale,
                       const TPoint&) override {
    // Logged before the range check, so a request for a page that does not exist can be seen too.
    // The scale is written with six decimals, as in "scale 1.000000".
    calls.push_back("page " + std::to_string(pageIndex) + " " + Point(position) + " " + Colour(background, alpha) +
                    " scale " + std::to_string(scale));
    // A refused page leaves position and line untouched; with the default of 0 pages this holds
    // for every index.
    if (pageIndex < 0 || pageIndex >= texturePages) return false;
    position.y += 100;
    line = u"Ratio: 50%";
    return true;
  }
  // The list's own answer ("Invalid Animation" for a number outside it).
  void DrawAnimationPreview(int n, const TPoint& position, uint32_t background, float alpha,
                            std::vector<WString>& lines) override {
    calls.push_back("preview " + std::to_string(n) + " " + Point(position) + " " + Colour(background, alpha));
    if (n < 0 || n >= GetRunningAnimationCount()) {
      lines.push_back(u"Invalid Animation");
    } else {
      lines.push_back(u"Animation details");
    }
  }

  // The recorded calls that begin with prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      // Searching backwards from position 0 can match only at the start, which makes this a
      // "begins with" test.
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }
  bool Has(const std::string& call) const {
    for (const std::string& c : calls) {
      if (c == call) return true;
    }
    return false;
  }
  // The texts drawn, without their positions.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& call : Calls("text ")) {
      // In "text 8,20 1.00 hello" the inner find, starting at the position, stops at the space
      // after "8,20" and the outer one at the space after "1.00". What follows is the text,
      // including any spaces of its own.
      const size_t at = call.find(' ', call.find(' ', 5) + 1);
      texts.push_back(call.substr(at + 1));
    }
    return texts;
  }

  static std::string Point(const TPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  static std::string Rect(const TRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
  }
  static std::string Alpha(float alpha) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", alpha);
    return buffer;
  }
  static std::string Colour(uint32_t colour, float alpha) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%06X@%.2f", colour, alpha);
    return buffer;
  }

  int width = 640;
  int height = 480;
  // Setting this to 0 also makes the line height and text widths 0.
  int fontCount = 2;
  int texturePages = 0;
  // Stays -1 until SelectFont has chosen a font.
  int selectedFont = -1;
  std::vector<std::string> calls;

 private:
  void Record(const char* kind, const TRect& r, uint32_t colour, float alpha) {
    calls.push_back(std::string(kind) + " " + Rect(r) + " " + Colour(colour, alpha));
  }
  TConsoleCanvas* m_previous = nullptr;
};
