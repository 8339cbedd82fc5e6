// The Nemra library's text natives against their libraries alone, in one
// run: Regex.Replace over 1 MiB against a plain pcre2_match loop with the
// same pattern building the same result (goal: within 1.2x), and Json.Parse
// against RapidJSON's iterative parse of the same text (goal: within 1.1x).
#include <benchmark/benchmark.h>

// PCRE2's header needs this width defined before it is included; 8 maps generic names such as
// pcre2_match to the functions that read 8-bit units, which fit the bytes of a std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <rapidjson/document.h>

#include <string>

#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/library/JsonNatives.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/RegexNatives.h"

namespace {

constexpr const char* kPattern = "[0-9]+";
// $0 stands for the whole match. The PCRE2 loop below writes the angle brackets by hand, so a
// change here must be repeated there or the two results differ.
constexpr const char* kReplacement = "<$0>";

// 1 MiB of words and numbers, one match every 12 bytes or so.
const std::string& Subject() {
  static const std::string text = [] {
    std::string s;
    // Numbers have one to three digits, so each turn adds 12 to 14 bytes and the last may
    // overshoot; the resize cuts the text to exactly 1,048,576 bytes.
    for (int i = 0; s.size() < (1u << 20); ++i) s += "word " + std::to_string(i % 1000) + " more ";
    s.resize(1u << 20);
    return s;
  }();
  return text;
}

// An array of 20,000 small objects, about 1 MiB.
const std::string& JsonText() {
  static const std::string text = [] {
    std::string s = "[";
    for (int i = 0; i < 20000; ++i) {
      if (i) s += ",";
      s += "{\"name\":\"item " + std::to_string(i) + "\",\"value\":" + std::to_string(i * 7) +
           ",\"tags\":[\"a\",\"b\"],\"ok\":true}";
    }
    return s + "]";
  }();
  return text;
}

// Owns a script string built in place in raw storage: the destructor's StringCleanUp pairs with
// ConstructString. Hand its bytes to the natives rather than copy the object, as a copy would
// clean up the same contents again.
struct TValue {
  alignas(8) unsigned char bytes[kScriptStringSize];
  explicit TValue(std::string_view text) { ConstructString(bytes, text); }
  ~TValue() { StringCleanUp(bytes); }
};

void BM_RegexReplace_Native(benchmark::State& state) {
  TValue pattern(kPattern);
  TValue options("");
  // Made once, outside the timed loop, as the baseline compiles its pattern once.
  void* regex = RegexInit(pattern.bytes, options.bytes);
  TValue subject(Subject());
  TValue replacement(kReplacement);
  for (auto _ : state) {
    alignas(8) unsigned char result[kScriptStringSize];
    RegexReplace(regex, result, subject.bytes, replacement.bytes);
    benchmark::DoNotOptimize(result);
    // RegexReplace fills raw storage that has no destructor, so each round cleans up its result.
    // That cost is timed, like the destruction of the baseline's `out`.
    StringCleanUp(result);
  }
  ReleaseStrongRef(regex);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Subject().size()));
}
BENCHMARK(BM_RegexReplace_Native)->Unit(benchmark::kMillisecond);

// The baseline: the same pattern and depth limit, the whole-match
// replacement appended directly.
void BM_RegexReplace_Pcre2Loop(benchmark::State& state) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF, &error,
                                   &offset, nullptr);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_set_depth_limit(context, kRegexDepthLimit);
  const std::string& text = Subject();
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  for (auto _ : state) {
    std::string out;
    PCRE2_SIZE at = 0;
    // The subject is plain ASCII, so the UTF check can be skipped; otherwise PCRE2 would validate
    // the remaining text on each call. A negative result, no match or an error, ends the loop.
    while (at < text.size() && pcre2_match(code, subject, text.size(), at, PCRE2_NO_UTF_CHECK, data, context) >= 0) {
      const PCRE2_SIZE* v = pcre2_get_ovector_pointer(data);
      out.append(text, at, v[0] - at);
      out += '<';
      out.append(text, v[0], v[1] - v[0]);
      out += '>';
      // In "word 0 more " the first match spans 5 to 6: "word " and "<0>" are appended and the
      // search resumes at 6. The pattern needs at least one digit, so `at` always advances; a
      // pattern matching empty text could loop forever here.
      at = v[1];
    }
    // The text after the last match, or nothing when `at` has reached the end.
    out.append(text, at, std::string::npos);
    benchmark::DoNotOptimize(out.data());
  }
  pcre2_match_context_free(context);
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RegexReplace_Pcre2Loop)->Unit(benchmark::kMillisecond);

void BM_JsonParse_Native(benchmark::State& state) {
  TValue json(JsonText());
  for (auto _ : state) {
    void* document = JsonParse(json.bytes);
    benchmark::DoNotOptimize(document);
    // Released inside the loop, so freeing the tree is timed here as it is for the RapidJSON
    // document.
    ReleaseStrongRef(document);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(JsonText().size()));
}
BENCHMARK(BM_JsonParse_Native)->Unit(benchmark::kMillisecond);

void BM_JsonParse_RapidJson(benchmark::State& state) {
  const std::string& text = JsonText();
  for (auto _ : state) {
    // With a null allocator the document creates its own, so each round starts with no memory pool
    // kept from the last.
    rapidjson::Document document(nullptr, 1024);
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    benchmark::DoNotOptimize(document.HasParseError());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParse_RapidJson)->Unit(benchmark::kMillisecond);

}  // namespace
