// The empty fonts (no font is ever current) and the slot of the installed
// ones.

#include "runtime/texts/TextFonts.h"

#include <algorithm>

#include "data/hooks/HookSlot.h"

// These base versions do nothing, so callers can measure and draw before real fonts are installed.
// MeasureLines and DrawLines build on the virtual calls, so an implementation that overrides only
// the single-text methods gets both.
void TTextFonts::SelectFont(const TCorObjRef&, bool) {}
int TTextFonts::GetLineHeight() { return 0; }
TPoint TTextFonts::MeasureText(const WString&) { return TPoint(); }
void TTextFonts::WrapLines(std::vector<WString>&, int) {}
void TTextFonts::DrawText(const TMatrix3&, const WString&, int, const TPoint&, float, bool) {}

TPoint TTextFonts::MeasureLines(const std::vector<WString>& lines) {
  TPoint size;
  for (const WString& line : lines) {
    const TPoint one = MeasureText(line);
    size.x = std::max(size.x, one.x);
    size.y += one.y;
  }
  return size;
}

void TTextFonts::DrawLines(const TMatrix3& transform, const std::vector<WString>& lines, const std::vector<int>&,
                           int alignment, const TPoint& position, float alpha, TTextLinesFlags flags) {
  const bool untransformedPosition = HasFlag(flags, TTextLinesFlags::UntransformedPosition);
  const int height = GetLineHeight();
  TPoint at = position;
  for (const WString& line : lines) {
    // An empty line is not drawn but still moves the position down, which keeps blank lines
    // visible as gaps.
    if (!line.empty()) DrawText(transform, line, alignment, at, alpha, untransformedPosition);
    at.y += height;
  }
}

namespace {
// Constant initialization makes the slot ready before dynamic initializers run, including the
// registration below.
constinit THookSlot<TTextFonts> g_textFonts;
const bool g_textFontsSeam = RegisterSeam("InstallTextFonts", [] { return g_textFonts.SeamState(); });
}  // namespace

TTextFonts* InstallTextFonts(TTextFonts* fonts) { return g_textFonts.Install(fonts); }

TTextFonts& GetTextFonts() { return g_textFonts.Get(); }
