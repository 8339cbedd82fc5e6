// The script string's IndexOf and Replace natives over a 1 MiB text,
// against std::string's find and a find-and-append replace loop over the same text
// in the same run (the goal: within 1.3x of the std::string baseline).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/NativeTables.h"

namespace {

constexpr size_t kTextBytes = 1 << 20;

// Words with a rare needle at the very end, and a frequent one throughout.
std::string MakeText() {
  std::string text;
  const char* const words[] = {"harbour ", "lantern ", "rope ", "gull ", "tide ", "anchor "};
  for (size_t i = 0; text.size() < kTextBytes - 16; ++i) text += words[i % 6];
  text += "needle";
  return text;
}

class TScriptValue {
 public:
  explicit TScriptValue(const std::string& text) {
    StringInit(m_bytes);
    ScriptStringSet(m_bytes, text);
  }
  ~TScriptValue() { StringCleanUp(m_bytes); }
  void* Raw() { return m_bytes; }

 private:
  alignas(8) char m_bytes[kScriptStringSize];
};

template <class F>
F Native(const char* cls, const char* member, int overload) {
  const NativeBinding* methods = FindRuntimeClass(cls)->methods;
  for (; methods->name; ++methods) {
    if (std::strcmp(methods->name, member) == 0 && overload-- == 0) {
      return reinterpret_cast<F>(methods->function.Value());
    }
  }
  return nullptr;
}

void BM_ScriptIndexOf(benchmark::State& state) {
  TScriptValue text(MakeText()), needle("needle");
  const auto indexOf = Native<int32_t (*)(const void*, const void*)>("string", "IndexOf", 0);
  for (auto _ : state) benchmark::DoNotOptimize(indexOf(text.Raw(), needle.Raw()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextBytes));
}
BENCHMARK(BM_ScriptIndexOf);

void BM_StdFind_Baseline(benchmark::State& state) {
  const std::string text = MakeText();
  const std::string needle = "needle";
  for (auto _ : state) benchmark::DoNotOptimize(text.find(needle));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextBytes));
}
BENCHMARK(BM_StdFind_Baseline);

void BM_ScriptReplace(benchmark::State& state) {
  TScriptValue text(MakeText()), search("rope"), repl("cable");
  const auto replace = Native<void (*)(void*, const void*, const void*, const void*)>("string", "Replace", 0);
  for (auto _ : state) {
    alignas(8) char result[kScriptStringSize];
    replace(result, text.Raw(), search.Raw(), repl.Raw());
    benchmark::DoNotOptimize(result);
    StringCleanUp(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextBytes));
}
BENCHMARK(BM_ScriptReplace);

// The loop a C++ programmer writes: find each occurrence and append the
// text before it and the replacement to a new string (replacing in place
// would move the rest of the text at every occurrence).
void BM_StdReplaceLoop_Baseline(benchmark::State& state) {
  const std::string text = MakeText();
  const std::string search = "rope", repl = "cable";
  for (auto _ : state) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t found = text.find(search); found != std::string::npos; found = text.find(search, at)) {
      out.append(text, at, found - at);
      out += repl;
      at = found + search.size();
    }
    out.append(text, at, std::string::npos);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextBytes));
}
BENCHMARK(BM_StdReplaceLoop_Baseline);

}  // namespace
