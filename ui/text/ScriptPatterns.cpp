// The PCRE2 match loop and what the function list and the colouring rules
// make of its matches.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "ui/text/ScriptPatterns.h"

#include <pcre2.h>

#include <algorithm>
#include <functional>

#include "base/Log.h"
#include "base/Utf8Words.h"
#include "base/WString.h"

namespace {

// The offset vector's pairs: the whole match and up to 14 groups.
inline constexpr uint32_t kMatchPairs = 15;

// One capture group of a match: [start, end), or unset.
struct TGroup {
  PCRE2_SIZE start = PCRE2_UNSET;
  PCRE2_SIZE end = PCRE2_UNSET;
  bool IsSet() const { return start != PCRE2_UNSET && end != PCRE2_UNSET && end >= start; }
};

using TMatchGroups = std::vector<TGroup>;

// Runs the pattern over the text from byte 0, calling `onMatch` with the
// groups of each match (index 0 the whole match). The first match checks
// the text's UTF-8 (invalid text matches nothing); the next search starts
// at the end of the match, one character further after an empty match, and
// the loop ends when a search fails or a match reaches the text's end.
void ForEachMatch(const char* pattern, const std::string& text, const std::function<void(const TMatchGroups&)>& onMatch) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                                   &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(errorCode, message, sizeof(message));
    LOG_WARN(u"Script pattern '%s' does not compile at %d: %s", MakeWideString(pattern), int(errorOffset),
             MakeWideString(reinterpret_cast<const char*>(message)));
    return;
  }
  pcre2_match_data* data = pcre2_match_data_create(kMatchPairs, nullptr);
  const PCRE2_SPTR subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  const PCRE2_SIZE length = text.size();
  PCRE2_SIZE start = 0;
  uint32_t options = 0;  // the first search checks the text
  TMatchGroups groups;
  while (start <= length) {
    const int rc = pcre2_match(code, subject, length, start, options, data, nullptr);
    if (rc < 0) break;
    options = PCRE2_NO_UTF_CHECK;
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
    const uint32_t pairs = rc == 0 ? kMatchPairs : uint32_t(rc);
    groups.assign(kMatchPairs, TGroup());
    for (uint32_t i = 0; i < pairs; ++i) groups[i] = {vector[2 * i], vector[2 * i + 1]};
    onMatch(groups);
    const PCRE2_SIZE end = vector[1];
    if (end >= length) break;
    // An empty match would be found again: the next search starts one
    // character on (a whole character, the text being valid UTF-8).
    start = end > vector[0] ? end : end + PCRE2_SIZE(std::max<int64_t>(1, Utf8CharLength(text.c_str() + end)));
  }
  pcre2_match_data_free(data);
  pcre2_code_free(code);
}

std::string Piece(const std::string& text, PCRE2_SIZE from, PCRE2_SIZE to) {
  if (from == PCRE2_UNSET || to == PCRE2_UNSET || to <= from || to > text.size()) return std::string();
  return text.substr(from, to - from);
}

}  // namespace

const char* FunctionPattern(TFunctionForm form) {
  return form == TFunctionForm::Declaration
             ? R"(\b(function)\s+([a-zA-Z_.:]+[.:])?([a-zA-Z_]\w*)\s*(\()([^)]*)(\)))"
             : R"(\b([a-zA-Z_.:]+[.:])?([a-zA-Z_]\w*)\s*=\s*(function)\s*(\()([^)]*)(\)))";
}

void FindFunctionDefinitions(TFunctionForm form, const std::string& text, std::vector<FunctionEntry>& entries) {
  ForEachMatch(FunctionPattern(form), text, [&](const TMatchGroups& g) {
    FunctionEntry entry;
    if (form == TFunctionForm::Declaration) {
      entry.label = Piece(text, g[3].start, g[0].end);
      entry.position = g[3].IsSet() ? int32_t(g[3].start) : 0;
    } else {
      const TGroup& head = g[1].IsSet() ? g[1] : g[2];
      entry.label = Piece(text, head.start, g[2].end) + Piece(text, g[4].start, g[6].end);
      entry.position = head.IsSet() ? int32_t(head.start) : 0;
    }
    entries.push_back(std::move(entry));
  });
}

void ApplyColorRule(const std::string& pattern, const std::string& text, std::vector<TextSpan>& spans,
                    uint32_t colour) {
  ForEachMatch(pattern.c_str(), text, [&](const TMatchGroups& g) {
    const TextSpan span{int64_t(g[0].start), int64_t(g[0].end), colour, false};
    const auto at = std::upper_bound(spans.begin(), spans.end(), span.start,
                                     [](int64_t start, const TextSpan& s) { return start < s.start; });
    spans.insert(at, span);
  });
}

void MergeColorSpans(std::vector<TextSpan>& spans) {
  std::vector<TextSpan> kept;
  kept.reserve(spans.size());
  for (const TextSpan& span : spans) {
    if (!kept.empty() && span.start < kept.back().end) continue;
    kept.push_back(span);
  }
  spans.swap(kept);
}
