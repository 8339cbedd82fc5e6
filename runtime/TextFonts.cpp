// The empty fonts (no font is ever current) and the slot of the installed
// ones.

#include "runtime/TextFonts.h"

#include "data/hooks/HookSlot.h"

void TTextFonts::SelectFont(const TCorObjRef&, bool) {}
int TTextFonts::GetLineHeight() { return 0; }
TPoint TTextFonts::MeasureText(const WString&) { return TPoint(); }
void TTextFonts::WrapLines(std::vector<WString>&, int) {}
void TTextFonts::DrawText(const TMatrix3&, const WString&, int, const TPoint&, float, bool) {}

namespace {
constinit THookSlot<TTextFonts> g_textFonts;
}  // namespace

TTextFonts* InstallTextFonts(TTextFonts* fonts) { return g_textFonts.Install(fonts); }

TTextFonts& GetTextFonts() { return g_textFonts.Get(); }
