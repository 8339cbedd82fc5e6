// Measuring a FreeType text: a warm TFreetypeFont::GetShapedTextWidth of a
// 1,000-character Latin text against a loop in the same run that decodes the
// same UTF-8 and sums advances from a flat array. The goal: the font within
// 1.5 times the loop's time. Needs the Debian DejaVu fonts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/WString.h"
#include "data/PlayerActive.h"
#include "media/fonts/TFreetypeFont.h"

namespace {

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string LatinText() {
  const std::string words = "The quick brown fox jumps over the lazy dog, then rests. ";
  std::string text;
  while (text.size() < 1000) text += words;
  text.resize(1000);
  return text;
}

void BM_ShapedTextWidth(benchmark::State& state) {
  SetPlayerActive(true);
  TFreetypeFont font;
  if (!font.LoadFont(MakeWideString(kFontPath), 30, 0xFFFFFF, TFontEffects::None, 0, 0, TPoint())) {
    state.SkipWithError("DejaVuSans.ttf is not installed");
    return;
  }
  const std::string text = LatinText();
  font.GetShapedTextWidth(text.data(), text.data() + text.size());  // warm: every glyph cached
  for (auto _ : state) {
    benchmark::DoNotOptimize(font.GetShapedTextWidth(text.data(), text.data() + text.size()));
  }
}
BENCHMARK(BM_ShapedTextWidth);

// The baseline: decode and sum from an array of advances by code point.
void BM_FlatAdvanceSum(benchmark::State& state) {
  const std::string text = LatinText();
  std::vector<int> advances(65536, 0);
  for (int c = 32; c < 128; ++c) advances[size_t(c)] = 10 + c % 7;
  const int spacing = 0;
  for (auto _ : state) {
    int width = 0;
    const char* end = text.data() + text.size();
    for (const char* cursor = text.data(); cursor < end;) {
      const int codePoint = NextUtf8CodePoint(cursor, end);
      width += advances[size_t(codePoint) & 0xFFFF] + spacing;
    }
    benchmark::DoNotOptimize(width);
  }
}
BENCHMARK(BM_FlatAdvanceSum);

}  // namespace
