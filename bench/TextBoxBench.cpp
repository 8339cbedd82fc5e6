// The text box's Relayout of a 2 MB script without wrapping (its rows, its
// lines and the flat map from every byte to its row) against the least such
// a layout must do: finding the text's line feeds and filling a flat
// per-byte row array. Relayout should stay within 3 times the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ui/text/TextBox.h"

namespace {

constexpr size_t kTextBytes = 2 * 1024 * 1024;

// Lines of 0 to 120 characters of script-like text.
const std::string& ScriptText() {
  static const std::string text = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 120);
    const std::string pattern = "local value = table.insert(items, call(x, \"text\")) -- note ";
    std::string out;
    out.reserve(kTextBytes + 200);
    while (out.size() < kTextBytes) {
      const int n = length(random);
      for (int i = 0; i < n; ++i) out += pattern[size_t(i) % pattern.size()];
      out += '\n';
    }
    out.resize(kTextBytes);
    return out;
  }();
  return text;
}

void BM_Baseline_LineFeedsAndRowArray(benchmark::State& state) {
  const std::string& text = ScriptText();
  std::vector<int32_t> rowOfByte;
  std::vector<int64_t> rowStarts;
  for (auto _ : state) {
    rowOfByte.resize(text.size() + 1);
    rowStarts.clear();
    size_t q = 0;
    int32_t row = 0;
    while (q < text.size()) {
      const void* feed = std::memchr(text.data() + q, '\n', text.size() - q);
      const size_t end = feed != nullptr ? size_t(static_cast<const char*>(feed) - text.data()) + 1 : text.size();
      std::fill(rowOfByte.begin() + int64_t(q), rowOfByte.begin() + int64_t(end), row);
      rowStarts.push_back(int64_t(q));
      ++row;
      q = end;
    }
    benchmark::DoNotOptimize(rowOfByte.data());
    benchmark::DoNotOptimize(rowStarts.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_Baseline_LineFeedsAndRowArray)->Unit(benchmark::kMillisecond);

void BM_TextBoxRelayout(benchmark::State& state) {
  TextBox box;
  box.SetBounds(TRectF(0, 0, 800, 600));
  box.SetText(ScriptText());
  if (box.GetRows().size() < 2) state.SkipWithError("the text has no lines");
  for (auto _ : state) {
    box.Relayout();
    benchmark::DoNotOptimize(box.GetRows().data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(ScriptText().size()));
}
BENCHMARK(BM_TextBoxRelayout)->Unit(benchmark::kMillisecond);

}  // namespace
