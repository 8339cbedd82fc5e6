// The utility layer's text work on the hot paths: UTF-8 <-> UTF-16 of the
// lengths that names, paths and dialog lines have, the wide formatter on the
// forms the log and the game code use, a disabled log message (which must
// cost one comparison), the name hash and the name -> id map.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/HashMap.h"
#include "base/Log.h"
#include "base/WString.h"

namespace {

const char* const kAsciiPath = "Scenes\\Harbour\\Backgrounds\\harbour_night_01.png";
// Latin with accents, Cyrillic and a character outside the BMP (a surrogate pair).
const char* const kMixedLine = "Señor Müller sagte: \"Привет, мир!\" und ging fort. \xF0\x9F\x98\x80 Ende.";

std::string LongText(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += kMixedLine;
  return text;
}

void BM_Utf8ToWString_AsciiPath(benchmark::State& state) {
  WString out;
  for (auto _ : state) {
    out.clear();
    Utf8ToWString(out, kAsciiPath);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::char_traits<char>::length(kAsciiPath)));
}
BENCHMARK(BM_Utf8ToWString_AsciiPath);

void BM_Utf8ToWString_MixedLine(benchmark::State& state) {
  WString out;
  for (auto _ : state) {
    out.clear();
    Utf8ToWString(out, kMixedLine);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::char_traits<char>::length(kMixedLine)));
}
BENCHMARK(BM_Utf8ToWString_MixedLine);

void BM_Utf8ToWString_Long(benchmark::State& state) {
  const std::string text = LongText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    WString out = Utf8StdStringToWString(text);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWString_Long)->Arg(4 << 10)->Arg(1 << 20);

void BM_WStringToUtf8_MixedLine(benchmark::State& state) {
  const WString wide = MakeWideString(kMixedLine);
  for (auto _ : state) {
    std::string out = WStringToUtf8(wide);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wide.size() * 2));
}
BENCHMARK(BM_WStringToUtf8_MixedLine);

void BM_WStringToUtf8_Long(benchmark::State& state) {
  const WString wide = Utf8StdStringToWString(LongText(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    std::string out = WStringToUtf8(wide);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(wide.size() * 2));
}
BENCHMARK(BM_WStringToUtf8_Long)->Arg(4 << 10)->Arg(1 << 20);

// A typical log line of the loaders: text, an int and a float.
void BM_FormatWString_Typical(benchmark::State& state) {
  const WString name = u"harbour_night_01.png";
  int n = 0;
  for (auto _ : state) {
    WString s = FormatWString(u"Loaded '%s' (%d of %d) in %.2f ms", name, ++n & 1023, 1024, 12.375);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatWString_Typical);

void BM_FormatWString_IntOnly(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    WString s = FormatWString(u"%d", ++n);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatWString_IntOnly);

// The shortest-decimal rule of the string form for floats.
void BM_FormatWString_Float(benchmark::State& state) {
  float f = 0.1f;
  for (auto _ : state) {
    WString s = FormatWString(u"%f", f);
    f += 0.37f;
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK(BM_FormatWString_Float);

// Entry keys as the container code builds them.
void BM_FormatWBuffer_EntryKey(benchmark::State& state) {
  char16_t buffer[64];
  int i = 0;
  for (auto _ : state) {
    int n = FormatWBuffer(buffer, 64, u"png#s#%03d#%05d#", i % 7, i);
    ++i;
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_FormatWBuffer_EntryKey);

// A message below the log level: the arguments are never built.
void BM_LogDisabled(benchmark::State& state) {
  const int saved = gLogLevel;
  gLogLevel = LOG_ERROR;
  const WString name = u"harbour_night_01.png";
  for (auto _ : state) {
    LOG_TRACE(u"Trace of '%s': %d", name, 42);
    benchmark::ClobberMemory();
  }
  gLogLevel = saved;
}
BENCHMARK(BM_LogDisabled);

void BM_NameHash_Wide(benchmark::State& state) {
  const WString name = MakeWideString(kAsciiPath);
  for (auto _ : state) {
    benchmark::DoNotOptimize(NameHash32(std::u16string_view(name)));
  }
}
BENCHMARK(BM_NameHash_Wide);

// The 929 schema names in a name -> id map, as the XML reader looks them up.
void BM_NameIdMap_Find(benchmark::State& state) {
  const uint32_t buckets = static_cast<uint32_t>(state.range(0));
  TNameIdMap map(buckets);
  std::vector<std::string> names;
  for (int i = 0; i < 929; ++i) {
    names.push_back("SchemaFieldName" + std::to_string(i));
    map.Set(names.back(), i);
  }
  size_t i = 0;
  int out = 0;
  for (auto _ : state) {
    map.Find(std::string_view(names[i]), out);
    benchmark::DoNotOptimize(out);
    i = (i + 97) % names.size();
  }
}
BENCHMARK(BM_NameIdMap_Find)->Arg(128)->Arg(1024);

void BM_WStringReplace_All(benchmark::State& state) {
  WString base;
  for (int i = 0; i < 200; ++i) base += u"Scenes\\Harbour\\";
  for (auto _ : state) {
    WString s = base;
    benchmark::DoNotOptimize(WStringReplace(s, u"\\", u"/", true));
  }
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_WStringReplace_All);

void BM_WStringCompareNoCase(benchmark::State& state) {
  const WString a = MakeWideString("Scenes\\Harbour\\Backgrounds\\Harbour_Night_01.PNG");
  const WString b = MakeWideString(kAsciiPath);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WStringCompareNoCase(a, b));
  }
}
BENCHMARK(BM_WStringCompareNoCase);

}  // namespace
