// The Nemra input stream: UTF-8 decoded with the utility layer's decoder,
// each invalid byte replaced, where the runtime's stream threw on a bad byte
// inside the text and silently dropped a sequence cut off at its end.
#include "nemra/parser/NemraInputStream.h"

#include "base/WString.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsScalarValue(int codePoint) {
  return codePoint >= 0 && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

}  // namespace

NemraInputStream::NemraInputStream(std::string_view utf8) { load(utf8); }

void NemraInputStream::load(const std::string& input) { load(std::string_view(input)); }

void NemraInputStream::load(std::string_view utf8) {
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) utf8.remove_prefix(kByteOrderMark.size());
  _data.clear();
  _data.reserve(utf8.size());
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* const end = cursor + utf8.size();
  while (cursor < end) {
    const unsigned char lead = *cursor++;
    if (lead < 0x80) {
      _data.push_back(lead);
      continue;
    }
    const unsigned char* next = cursor;
    const int codePoint = Utf8DecodeCodePoint(lead, next, end);
    if (IsScalarValue(codePoint)) {
      _data.push_back(static_cast<char32_t>(codePoint));
      cursor = next;
    } else {
      // Only the lead byte is replaced; decoding goes on at the byte after
      // it, so every byte of a bad sequence gets its own replacement.
      _data.push_back(kReplacementCharacter);
    }
  }
  p = 0;
}
