// Plain subtitle lines out of ASS markup, and the language-code table's
// lookup.

#include "sound/movie/MovieText.h"

#include <cstring>

#include "sound/movie/LanguageCodes.h"

namespace {

// The character after `count` commas of the line [from, end), or null when
// the line has fewer.
const char* SkipCommas(const char* from, const char* end, int count) {
  for (; count > 0; --count) {
    const void* comma = std::memchr(from, ',', static_cast<size_t>(end - from));
    if (comma == nullptr) return nullptr;
    from = static_cast<const char*>(comma) + 1;
  }
  return from;
}

// The displayable text of [from, end): override blocks left out, escapes
// resolved, trailing line ends removed.
std::string PlainAssText(const char* from, const char* end) {
  std::string line;
  int depth = 0;
  for (const char* p = from; p < end; ++p) {
    const char c = *p;
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth > 0) --depth;
    } else if (depth > 0) {
      // inside an override block
    } else if (c == '\\') {
      if (p + 1 >= end) break;
      const char escaped = *++p;
      if (escaped == 'N' || escaped == 'n') {
        line += '\n';
      } else if (escaped == 'h') {
        line += ' ';
      }
    } else {
      line += c;
    }
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

const char* LineEnd(const char* from) {
  const char* end = std::strchr(from, '\n');
  return end != nullptr ? end : from + std::strlen(from);
}

}  // namespace

std::optional<std::string> ExtractAssDialogueText(const char* ass) {
  if (ass == nullptr) return std::nullopt;
  static constexpr char kDialogue[] = "Dialogue:";
  std::optional<std::string> result;
  const char* at = std::strstr(ass, kDialogue);
  while (at != nullptr) {
    const char* start = at + sizeof kDialogue - 1;
    const char* end = LineEnd(start);
    const char* text = SkipCommas(start, end, 9);
    if (text == nullptr) return std::nullopt;
    if (result) {
      *result += '\n';
    } else {
      result.emplace();
    }
    *result += PlainAssText(text, end);
    at = *end != '\0' ? std::strstr(end, kDialogue) : nullptr;
  }
  return result;
}

std::optional<std::string> ExtractAssEventText(const char* ass) {
  if (ass == nullptr) return std::nullopt;
  const char* end = ass + std::strlen(ass);
  const char* text = SkipCommas(ass, end, 8);
  if (text == nullptr) return std::nullopt;
  return PlainAssText(text, end);
}

std::string NormalizeLanguageCode(const std::string& code) {
  if (code.empty()) return code;
  for (size_t i = 0; i < kLanguageCodeRowCount; ++i) {
    const TLanguageCodeRow& row = kLanguageCodeRows[i];
    if (code == row.bibliographic || code == row.alpha2 || code == row.terminologic) return row.name;
  }
  return code;
}
