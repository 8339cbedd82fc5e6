// Value texts and number conversions (see the header).

#include "nemra/runtime/frontend/ValueTexts.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "data/TCorObjRef.h"
#include "data/TTextEntry.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"

namespace {

// Turns script values into text and back for the natives that scripts call. The plain conversions
// build a C string and hand it to SetResult; the formatted ones first ask IsSafeValueFormat and
// fall back to the plain text when it refuses. The number parsers copy the script string so that
// the C library gets a terminated one. Object texts look up the class name through the object's
// table, and the wide-string routines at the end build the text of an entry. No state is kept
// between calls.
void SetResult(void* result, const char* text) { StringInitChar(result, text); }

// The text cut to at most limit characters.
void SetCut(void* result, const char* text, size_t limit) {
  // strnlen never looks past the limit, which counts bytes: "123456" with limit 4 is stored as
  // "1234".
  std::string cut(text, strnlen(text, limit));
  SetResult(result, cut.c_str());
}

// A null format becomes an empty text, which has no conversion in it, so IsSafeValueFormat refuses
// it and the caller writes the plain number.
std::string FormatText(const void* format) { return format ? std::string(ScriptStringView(format)) : std::string(); }

void* WordAt(const void* base, ptrdiff_t offset) {
  void* word = nullptr;
  std::memcpy(&word, static_cast<const char*>(base) + offset, sizeof word);
  return word;
}

}  // namespace

// The format comes from a script and goes to snprintf with a single argument, so it has to consume
// exactly that one. A '*', "%s", "%n" or a second conversion is refused; for Float, "%5.2f kg"
// passes and "100%%" does not, as it converts nothing.
bool IsSafeValueFormat(std::string_view format, TFormatKind kind) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i >= format.size()) return false;
    if (format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i]) && format[i] != '\0') ++i;
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      width = width * 10 + (format[i++] - '0');
      // Tested after each digit, so a long run of digits cannot overflow width: "%999d" is refused
      // at the second 9.
      if (width > 64) return false;
    }
    if (i < format.size() && format[i] == '.') {
      ++i;
      int precision = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        precision = precision * 10 + (format[i++] - '0');
        if (precision > 64) return false;
      }
    }
    if (kind == TFormatKind::Long) {
      // The value is passed as a long long, so the format must say so: "%lld" passes, while "%d"
      // would read an int.
      if (format.substr(i, 2) != "ll") return false;
      i += 2;
    }
    if (i >= format.size()) return false;
    const char conversion = format[i];
    const char* allowed = kind == TFormatKind::Float ? "fFeEgGaA" : "diuxXoc";
    // strchr also finds the terminator of the allowed list, so a NUL in the format has to be ruled
    // out separately.
    if (conversion == '\0' || !std::strchr(allowed, conversion)) return false;
    ++conversions;
  }
  return conversions == 1;
}

extern "C" {

void BoolToString(ScriptResult<kTypeString> result, bool value) { SetResult(result, value ? "true" : "false"); }

void IntToString(ScriptResult<kTypeString> result, int32_t value) { SetResult(result, std::to_string(value).c_str()); }

void LongToString(ScriptResult<kTypeString> result, int64_t value) { SetResult(result, std::to_string(value).c_str()); }

void FloatToString(ScriptResult<kTypeString> result, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  // "%g" writes six significant digits (1234567 becomes "1.23457e+06"), so the plain text stays
  // well below this cut.
  SetCut(result, text, 29);
}

void DoubleToString(ScriptResult<kTypeString> result, double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%g", value);
  SetCut(result, text, 39);
}

void IntToStringFormat(ScriptResult<kTypeString> result, int32_t value, ScriptArg<kTypeString> format) {
  const std::string text = FormatText(format);
  if (!IsSafeValueFormat(text, TFormatKind::Int)) return IntToString(result, value);
  char out[160];
  std::snprintf(out, sizeof out, text.c_str(), value);
  // snprintf has bounded the text to out, and the script gets its first 20 bytes: 7 with "%030d"
  // gives twenty zeros.
  SetCut(result, out, 20);
}

void LongToStringFormat(ScriptResult<kTypeString> result, int64_t value, ScriptArg<kTypeString> format) {
  const std::string text = FormatText(format);
  if (!IsSafeValueFormat(text, TFormatKind::Long)) return LongToString(result, value);
  char out[160];
  std::snprintf(out, sizeof out, text.c_str(), static_cast<long long>(value));
  SetCut(result, out, 49);
}

void FloatToStringFormat(ScriptResult<kTypeString> result, float value, ScriptArg<kTypeString> format) {
  const std::string text = FormatText(format);
  if (!IsSafeValueFormat(text, TFormatKind::Float)) return FloatToString(result, value);
  char out[160];
  std::snprintf(out, sizeof out, text.c_str(), static_cast<double>(value));
  SetCut(result, out, 29);
}

int32_t IntParse(ScriptArg<kTypeString> text) {
  if (!text) return 0;
  const std::string s(ScriptStringView(text));
  // Base 0 goes by the prefix: "0x1F" is 31, "010" is 8, and "12abc" stops at 12. Parsing in 64
  // bits lets the checks below see an overflow, so "3000000000" returns 2147483647.
  const long long value = std::strtoll(s.c_str(), nullptr, 0);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int64_t LongParse(ScriptArg<kTypeString> text) {
  if (!text) return 0;
  const std::string s(ScriptStringView(text));
  // No clamp is needed here, because strtoll itself stops at the 64-bit limits.
  return std::strtoll(s.c_str(), nullptr, 0);
}

float FloatParse(ScriptArg<kTypeString> text) {
  if (!text) return 0.0f;
  const std::string s(ScriptStringView(text));
  return static_cast<float>(std::atof(s.c_str()));
}

void ObjectToString(void* result, void* object) {
  if (!object) return SetResult(result, "{object:null}");
  const char* name = "object";
  void* complete = CompleteObjectOf(object);
  if (void* table = WordAt(complete, kObjectTableOffset)) {
    // The word just before the table points to the locator, which holds the class and an offset. A
    // missing link, or an offset of 100 or more, leaves the name "object".
    if (void* locator = WordAt(table, -static_cast<ptrdiff_t>(sizeof(void*)))) {
      int32_t offset = 0;
      std::memcpy(&offset, static_cast<const char*>(locator) + kLocatorOffset, sizeof offset);
      auto* cls = static_cast<const ClassDef*>(WordAt(locator, kLocatorClass));
      if (cls && offset < 100) name = GetInternedName(cls->nameId);
    }
  }
  char text[160];
  // The address is that of the pointer passed in, not of the complete object: 0x7f3412345678 of a
  // class Door gives "{Door:12345678}".
  std::snprintf(text, sizeof text, "{%s:%x}", name,
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(object) & 0xFFFFFFFFu));
  SetResult(result, text);
}

void CorObjToString(void* result, void* wrapper) {
  // Stands in for a null wrapper, so both cases share the code below; it must outlive the pointer
  // to it.
  TCorObjRef empty;
  const TCorObjRef* reference =
      wrapper ? reinterpret_cast<const TCorObjRef*>(static_cast<char*>(wrapper) + kObjectHeaderSize) : &empty;
  const TObjectKey& key = reference->GetKey();
  const std::string name = reference->IsEmpty() ? std::string() : reference->GetNameBuffer().CStr();
  const std::string text = "corobj:" + name + "," + std::to_string(reference->IsEmpty() ? -1 : key.objectId) + "," +
                           std::to_string(reference->IsEmpty() ? -1 : key.tableIndex);
  SetResult(result, text.c_str());
}

int32_t ObjectRefcount(void* object) {
  if (!object) return 0;
  return static_cast<int32_t>(CountWordOf(CompleteObjectOf(object)) & kStrongRefMask);
}

}  // extern "C"

// The order of the two passes matters: with apostrophes first, their new backslashes would be
// doubled by the other pass. The text a\b'c becomes a\\b\'c.
WString EscapeEntryText(const WString& text) {
  WString escaped;
  for (char16_t unit : text) {
    if (unit == u'\\') escaped += u"\\\\";
    else escaped += unit;
  }
  WString out;
  for (char16_t unit : escaped) {
    if (unit == u'\'') out += u'\\';
    out += unit;
  }
  return out;
}

WString TextEntryText(const TTextEntry& entry) {
  WString sound = Utf8StdStringToWString(entry.soundFile.CStr());
  for (char16_t& unit : sound) {
    if (unit == u'\\') unit = u'/';
  }
  return u"{text='" + EscapeEntryText(Utf8StdStringToWString(entry.text.CStr())) + u"',sound='" + sound +
         u"',language=" + Utf8StdStringToWString(std::to_string(entry.languageId)) + u"}";
}

WString LowerCaseCopy(const WString& text) {
  WString lower = text;
  // Each UTF-16 unit is mapped alone, so the length stays the same and the halves of a surrogate
  // pair are not joined. The mapping follows the process locale.
  for (char16_t& unit : lower) unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
  return lower;
}
