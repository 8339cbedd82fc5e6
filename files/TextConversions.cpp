// Numbers to wide text and text ranges to numbers and wide text.
#include "files/TextConversions.h"

#include <cstdlib>
#include <string>

WString IntToWString(int32_t value) { return FormatWString(u"%d", value); }
WString UIntToWString(uint32_t value) { return FormatWString(u"%u", value); }
WString LongToWString(int32_t value) { return FormatWString(u"%ld", value); }
WString ULongToWString(uint32_t value) { return FormatWString(u"%lu", value); }

WString StringRefToWString(const char* data, size_t length) {
  if (data == nullptr) return WString();
  return Utf8StdStringToWString(std::string(data, length));
}

float RangeToFloat(const char* begin, const char* end) {
  if (begin == nullptr || end <= begin) return 0.0f;
  std::string text(begin, static_cast<size_t>(end - begin));
  return std::strtof(text.c_str(), nullptr);
}

uint32_t RangeToUInt(const char* begin, const char* end) {
  if (begin == nullptr || end <= begin) return 0;
  std::string text(begin, static_cast<size_t>(end - begin));
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

WString RangeToWString(const char* begin, const char* end) {
  if (begin == nullptr || end <= begin) return WString();
  return StringRefToWString(begin, static_cast<size_t>(end - begin));
}
