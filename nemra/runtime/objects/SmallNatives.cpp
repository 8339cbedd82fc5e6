// Small natives (see the header).

#include "nemra/runtime/objects/SmallNatives.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ValueTexts.h"

namespace {
// Computes hash codes of script values, mostly by reusing or cutting their bits, and writes the
// texts of signed bytes and of the script stack into a result string. Only strings are really
// mixed, through ScriptTextHash. A byte format goes to the C formatter only after it passes the
// format check; otherwise the plain conversion is used.
inline constexpr size_t kByteTextLimit = 15;  // the result fits a 16-byte buffer with its zero
}

int32_t ScriptTextHash(std::string_view text) {
  uint64_t h = 0;
  for (const char c : text) {
    // Text after an embedded zero byte does not count.
    if (c == '\0') break;
    // Bytes are sign-extended, so 0xFF adds -1 and not 255. For "A" (65) this gives 65 * 1025 =
    // 66625, and the next line turns it into 66625 ^ 1041 = 65616.
    h = (h + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)))) * 1025u;
    h ^= h >> 6;
  }
  const uint64_t g = h * 9u;
  const uint32_t low = static_cast<uint32_t>((g >> 11) ^ g);
  return static_cast<int32_t>(low * 32769u);
}

extern "C" {

int32_t HashOfString(const void* string) { return string ? ScriptTextHash(ScriptStringView(string)) : 0; }
int32_t HashOfInt(int32_t value) { return value; }
int32_t HashOfFloat(float value) {
  int32_t bits = 0;
  // Hashes the bit pattern, not the number: 1.0 gives 0x3F800000, and 0.0 and -0.0 differ.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
int32_t HashOfDouble(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Only the low 31 bits of the pattern count; 1.0 and 2.0 both give 0, as their low words are
  // zero.
  return static_cast<int32_t>(static_cast<uint32_t>(bits) * 2u);
}
// Keeps the low 32 bits: 4294967297 gives 1.
int32_t HashOfLong(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t HashOfObject(void* object) { return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object))); }
int32_t HashOfIntPtr(void* pointer) { return HashOfObject(pointer); }

// A value of 200 is written as "-56".
void ByteToString(void* result, uint8_t value) { IntToString(result, static_cast<int8_t>(value)); }

void ByteToStringFormat(void* result, uint8_t value, const void* format) {
  const std::string_view text = format ? ScriptStringView(format) : std::string_view();
  if (!IsSafeValueFormat(text, TFormatKind::Int)) {
    ByteToString(result, value);
    return;
  }
  char buffer[64] = {};
  // A string view need not end in a zero, which snprintf needs.
  const std::string zeroTerminated(text);
  std::snprintf(buffer, sizeof buffer, zeroTerminated.c_str(), static_cast<int>(static_cast<int8_t>(value)));
  // Cuts whatever was formatted: a padded result of 20 characters keeps its first 15.
  buffer[kByteTextLimit] = '\0';
  StringInitChar(result, buffer);
}

void DebugStack(void* result) { StringInitChar(result, ScriptStackTrace().c_str()); }

}  // extern "C"
