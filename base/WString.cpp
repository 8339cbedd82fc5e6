// UTF-8 <-> UTF-16 conversions, the engine's wide printf and the small string
// helpers. Everything here works on its arguments only (no shared state), so
// any thread may call it.
#include "base/WString.h"

#include <clocale>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------
// UTF-8 <-> UTF-16
// ---------------------------------------------------------------------------
namespace {

// Continuation bytes that follow a lead byte; -1 marks bytes that cannot lead.
int ContinuationCount(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

constexpr unsigned kLeadMask[4] = {0x7F, 0x1F, 0x0F, 0x07};
constexpr int kSmallestValue[4] = {0, 0x80, 0x800, 0x10000};

// Units of one code point (0 when it has none); a value above U+10FFFF and a
// failed decode (-1) have none.
int Utf16Units(int codePoint, char16_t unit[2]) {
  if (codePoint < 0) return 0;
  if (codePoint <= 0xFFFF) {
    unit[0] = (char16_t)codePoint;
    return 1;
  }
  if (codePoint <= 0x10FFFF) {
    const int v = codePoint - 0x10000;
    unit[0] = (char16_t)(0xD800 | (v >> 10));
    unit[1] = (char16_t)(0xDC00 | (v & 0x3FF));
    return 2;
  }
  return 0;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

size_t CStringLength(const char* s) { return s ? std::strlen(s) : 0; }

size_t WCStringLength(const char16_t* s) {
  size_t n = 0;
  if (s) {
    while (s[n]) ++n;
  }
  return n;
}

}  // namespace

int Utf8SequenceLength(unsigned char lead) {
  const int n = ContinuationCount(lead);
  return n < 0 ? 1 : n + 1;
}

int Utf8DecodeCodePoint(unsigned char lead, const unsigned char*& cursor, const unsigned char* end) {
  const int count = ContinuationCount(lead);
  if (count < 0) return -1;
  if (count == 0) return lead;
  if (end - cursor < count) return -1;
  int value = (int)(lead & kLeadMask[count]);
  for (int i = 0; i < count; ++i) {
    const unsigned char c = *cursor;
    if (c < 0x80 || c > 0xBF) return -1;  // decoding resumes at this byte
    value = (value << 6) | (c & 0x3F);
    ++cursor;
  }
  if (value < kSmallestValue[count]) return -1;  // overlong form
  return value;
}

int Utf8ToUtf16Buffer(const char* utf8, size_t byteCount, char16_t* out, size_t capacity) {
  if (!utf8) byteCount = 0;
  const bool measuring = capacity == 0 || !out;
  const unsigned char* cursor = (const unsigned char*)utf8;
  const unsigned char* end = cursor + byteCount;
  size_t written = 0;
  while (cursor < end) {
    const unsigned char lead = *cursor++;
    if (lead < 0x80) {
      // The bulk of names, paths and texts; kept free of the decoder so that
      // the cursor stays in a register (twice as fast as through it).
      if (!measuring) {
        if (written >= capacity) return -1;
        out[written] = lead;
      }
      if (++written > (size_t)INT_MAX) return -1;
      continue;
    }
    const unsigned char* next = cursor;
    const int codePoint = Utf8DecodeCodePoint(lead, next, end);
    cursor = next;
    char16_t unit[2];
    const int n = Utf16Units(codePoint, unit);
    if (n == 0) continue;
    if (!measuring) {
      if (capacity - written < (size_t)n) return -1;  // a pair needs two free units
      for (int i = 0; i < n; ++i) out[written + i] = unit[i];
    }
    written += n;
    if (written > (size_t)INT_MAX) return -1;
  }
  return (int)written;
}

int Utf16ToUtf8Buffer(const char16_t* units, size_t unitCount, char* out, size_t capacity) {
  if (!units) unitCount = 0;
  const bool measuring = capacity == 0 || !out;
  size_t written = 0;
  for (size_t i = 0; i < unitCount; ++i) {
    const char16_t c = units[i];
    unsigned char bytes[4];
    int n;
    if (c < 0x80) {
      bytes[0] = (unsigned char)c;
      n = 1;
    } else if (c < 0x800) {
      bytes[0] = (unsigned char)(0xC0 | (c >> 6));
      bytes[1] = (unsigned char)(0x80 | (c & 0x3F));
      n = 2;
    } else if (IsHighSurrogate(c)) {
      if (i + 1 >= unitCount || !IsLowSurrogate(units[i + 1])) continue;  // unpaired: dropped
      const uint32_t cp = (((uint32_t)(c & 0x3FF) << 10) | (units[i + 1] & 0x3FF)) + 0x10000;
      ++i;
      bytes[0] = (unsigned char)(0xF0 | (cp >> 18));
      bytes[1] = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
      bytes[2] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
      bytes[3] = (unsigned char)(0x80 | (cp & 0x3F));
      n = 4;
    } else if (IsLowSurrogate(c)) {
      continue;  // a low surrogate without its high one: dropped
    } else {
      bytes[0] = (unsigned char)(0xE0 | (c >> 12));
      bytes[1] = (unsigned char)(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = (unsigned char)(0x80 | (c & 0x3F));
      n = 3;
    }
    if (!measuring) {
      if (capacity - written < (size_t)n) return -1;
      std::memcpy(out + written, bytes, n);
    }
    written += n;
    if (written > (size_t)INT_MAX) return -1;
  }
  return (int)written;
}

namespace {

// Appends the UTF-16 form of bytes to target; returns false when nothing valid was there.
bool AppendUtf8Bytes(WString& target, const char* utf8, size_t byteCount) {
  const int needed = Utf8ToUtf16Buffer(utf8, byteCount, nullptr, 0);
  if (needed <= 0) return false;
  const size_t start = target.size();
  target.resize(start + needed);
  Utf8ToUtf16Buffer(utf8, byteCount, target.data() + start, needed);
  return true;
}

void AppendWideAsUtf8(std::string& target, const char16_t* wide, size_t unitCount) {
  const int needed = Utf16ToUtf8Buffer(wide, unitCount, nullptr, 0);
  if (needed <= 0) return;
  const size_t start = target.size();
  target.resize(start + needed);
  Utf16ToUtf8Buffer(wide, unitCount, target.data() + start, needed);
}

}  // namespace

void Utf8ToWString(WString& target, const char* utf8) {
  // Callers rely on an empty (or wholly invalid) text leaving the target as it was.
  WString converted;
  if (AppendUtf8Bytes(converted, utf8, CStringLength(utf8))) target = std::move(converted);
}

void AppendUtf8ToWString(WString& target, const char* utf8) {
  AppendUtf8Bytes(target, utf8, CStringLength(utf8));
}

WString MakeWideString(const char* utf8) {
  WString result;
  AppendUtf8Bytes(result, utf8, CStringLength(utf8));
  return result;
}

WString Utf8StdStringToWString(const std::string& utf8) {
  WString result;
  AppendUtf8Bytes(result, utf8.data(), utf8.size());
  return result;
}

void AssignUtf8FromWide(std::string& target, const char16_t* wide) {
  std::string converted;
  AppendWideAsUtf8(converted, wide, WCStringLength(wide));
  if (!converted.empty()) target = std::move(converted);
}

std::string WStringToUtf8(std::u16string_view wide) {
  std::string result;
  AppendWideAsUtf8(result, wide.data(), wide.size());
  return result;
}

std::string WStringToUtf8(const WString& wide) { return WStringToUtf8(std::u16string_view(wide)); }

void WStringToUtf8StdString(const WString& wide, std::string& result) {
  result.clear();
  AppendWideAsUtf8(result, wide.data(), wide.size());
}

// ---------------------------------------------------------------------------
// The wide formatter
// ---------------------------------------------------------------------------
// Both forms share one core. They differ in where the text goes (a growing
// string, or a fixed array cut at capacity - 1), in "P" (a conversion only in
// the buffer form) and in the fraction digits of floating point numbers: the
// buffer form truncates the binary value digit by digit with six digits by
// default; the string form truncates the shortest decimal text of the number
// (as a float when it is exactly one) and by default shows the fewest of six
// digits that keep every non-zero one. So the string form gives "2.3" for 2.3,
// where the binary value would give 2.2999...; files written with it read back.
namespace {

// Protects against absurd widths and precisions in a format (a width of
// 10^9 would otherwise allocate gigabytes in the string form).
constexpr int kMaxWidth = 65536;

const char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

class TFormatSink {
 public:
  explicit TFormatSink(WString& s) : m_string(&s) {}
  TFormatSink(char16_t* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}

  bool IsStringForm() const { return m_string != nullptr; }
  // The buffer form stops producing once only the terminator's unit is left.
  bool Full() const { return !m_string && m_length + 1 >= m_capacity; }
  size_t Length() const { return m_length; }

  void Put(char16_t c) {
    if (m_string) {
      m_string->push_back(c);
      ++m_length;
    } else if (m_length + 1 < m_capacity) {
      m_buffer[m_length++] = c;
    }
  }
  void Repeat(char16_t c, size_t n) {
    if (m_string) {
      m_string->append(n, c);
      m_length += n;
    } else {
      for (size_t i = 0; i < n && !Full(); ++i) m_buffer[m_length++] = c;
    }
  }
  void Append(const char16_t* s, size_t n) {
    if (m_string) {
      m_string->append(s, n);
      m_length += n;
    } else {
      for (size_t i = 0; i < n && !Full(); ++i) m_buffer[m_length++] = s[i];
    }
  }
  void Terminate() {
    if (!m_string && m_capacity > 0) m_buffer[m_length] = 0;
  }

 private:
  WString* m_string = nullptr;
  char16_t* m_buffer = nullptr;
  size_t m_capacity = 0;
  size_t m_length = 0;
};

struct TConversionFlags {
  bool minus = false;  // read, no effect: there is no left justification
  bool plus = false;
  bool hash = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
};

// Pads in front of the whole piece (sign included), so a zero-padded negative
// number has its zeros before the "-".
void PutPadded(TFormatSink& sink, const TConversionFlags& flags, const char16_t* text, size_t length) {
  if (flags.width > 0 && (size_t)flags.width > length) {
    sink.Repeat(flags.zero ? u'0' : u' ', (size_t)flags.width - length);
  }
  sink.Append(text, length);
}

// A floating point value as an integer argument: truncated, saturated, NaN as 0.
int64_t DoubleToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775807.0) return INT64_MAX;
  if (d <= -9223372036854775808.0) return INT64_MIN;
  return (int64_t)d;
}

// The argument's bits as an integer conversion sees them.
uint64_t IntegerBits(const TFormatArg& arg) {
  switch (arg.kind) {
    case TFormatArg::Kind::Int: return (uint64_t)arg.i;
    case TFormatArg::Kind::UInt: return arg.u;
    case TFormatArg::Kind::Double: return (uint64_t)DoubleToInt64(arg.d);
    case TFormatArg::Kind::Ptr: return (uint64_t)(uintptr_t)arg.p;
    case TFormatArg::Kind::WStr: return 0;
  }
  return 0;
}

double FloatValue(const TFormatArg& arg) {
  switch (arg.kind) {
    case TFormatArg::Kind::Int: return (double)arg.i;
    case TFormatArg::Kind::UInt: return (double)arg.u;
    case TFormatArg::Kind::Double: return arg.d;
    case TFormatArg::Kind::Ptr:
    case TFormatArg::Kind::WStr: return 0.0;
  }
  return 0.0;
}

// Writes value's digits in base into the end of a 64-unit scratch; returns the start.
char16_t* UnsignedDigits(uint64_t value, unsigned base, bool lowercase, char16_t* end) {
  char16_t* p = end;
  do {
    const char16_t digit = kDigits[value % base];
    *--p = (lowercase && digit >= u'A') ? (char16_t)(digit + 32) : digit;
    value /= base;
  } while (value != 0);
  return p;
}

void FormatInteger(TFormatSink& sink, TConversionFlags flags, uint64_t bits, bool is64, char16_t conversion) {
  char16_t scratch[72];
  char16_t* end = scratch + sizeof(scratch) / sizeof(scratch[0]);
  char16_t* start;
  if (conversion == u'd' || conversion == u'i') {
    const int64_t value = is64 ? (int64_t)bits : (int64_t)(int32_t)(uint32_t)bits;
    const uint64_t magnitude = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
    start = UnsignedDigits(magnitude, 10, false, end);
    if (value < 0) *--start = u'-';
  } else {
    flags.zero = true;  // the unsigned conversions always pad with zeros
    unsigned base = 10;
    bool lowercase = false;
    bool wide = is64;
    switch (conversion) {
      case u'o': base = 8; break;
      case u'x': base = 16; lowercase = true; break;
      case u'X': base = 16; break;
      case u'p': base = 16; lowercase = true; wide = true; break;  // pointers are 64-bit here
      case u'P': base = 16; wide = true; break;
      default: break;  // 'u'
    }
    if (!wide) bits = (uint32_t)bits;
    start = UnsignedDigits(bits, base, lowercase, end);
  }
  PutPadded(sink, flags, start, (size_t)(end - start));
}

// Fraction digits of the shortest decimal text that reads back as the same
// number: as a float when the value is exactly one (floats passed to the
// formatter arrive widened), else as a double.
std::string ShortestFractionDigits(double magnitude) {
  char text[512];
  std::to_chars_result r;
  const float single = (float)magnitude;
  if ((double)single == magnitude) {
    r = std::to_chars(text, text + sizeof(text), single, std::chars_format::fixed);
  } else {
    r = std::to_chars(text, text + sizeof(text), magnitude, std::chars_format::fixed);
  }
  if (r.ec != std::errc()) return std::string();
  const char* dot = (const char*)std::memchr(text, '.', (size_t)(r.ptr - text));
  return dot ? std::string(dot + 1, (const char*)r.ptr) : std::string();
}

void FormatFloat(TFormatSink& sink, const TConversionFlags& flags, double value) {
  WString piece;
  if (value == 0.0) {
    piece = flags.hash ? u"0." : u"0";
  } else if (std::isnan(value)) {
    piece = u"nan";
  } else {
    if (value < 0) {
      piece.push_back(u'-');
      value = -value;
    } else if (flags.plus) {
      piece.push_back(u'+');
    }
    if (std::isinf(value)) {
      piece += u"inf";
    } else {
      const double whole = std::trunc(value);
      // The integer part wraps modulo 2^32, as the engine always printed it.
      const uint64_t integer = (uint64_t)std::fmod(whole, 4294967296.0);
      char16_t scratch[32];
      char16_t* end = scratch + 32;
      char16_t* start = UnsignedDigits(integer, 10, false, end);
      piece.append(start, end);

      if (!sink.IsStringForm()) {
        const int digits = flags.precision < 0 ? 6 : flags.precision;
        if (flags.hash || digits > 0) {
          piece.push_back(u'.');
          double fraction = value - whole;
          for (int i = 0; i < digits; ++i) {
            fraction *= 10.0;
            const int digit = std::clamp((int)fraction, 0, 9);
            fraction -= digit;
            piece.push_back((char16_t)(u'0' + digit));
          }
        }
      } else {
        const std::string text = ShortestFractionDigits(value);
        if (flags.precision < 0) {
          // The fewest digits (1 to 6) that show every non-zero digit of the first six.
          size_t count = std::min<size_t>(text.size(), 6);
          while (count > 0 && text[count - 1] == '0') --count;
          piece.push_back(u'.');
          if (count == 0) {
            piece.push_back(u'0');
          } else {
            for (size_t i = 0; i < count; ++i) piece.push_back((char16_t)text[i]);
          }
        } else if (flags.hash || flags.precision > 0) {
          piece.push_back(u'.');
          for (int i = 0; i < flags.precision; ++i) {
            piece.push_back((size_t)i < text.size() ? (char16_t)text[i] : u'0');
          }
        }
      }
    }
  }
  PutPadded(sink, flags, piece.data(), piece.size());
}

void FormatString(TFormatSink& sink, const TConversionFlags& flags, const char16_t* s) {
  if (!s) s = u"NULL";
  PutPadded(sink, flags, s, WCStringLength(s));
}

int ReadNumber(const char16_t*& p) {
  int n = 0;
  while (*p >= u'0' && *p <= u'9') {
    n = std::min(n * 10 + (*p - u'0'), kMaxWidth);
    ++p;
  }
  return n;
}

void FormatCore(TFormatSink& sink, const char16_t* format, const TFormatArg* args, size_t argCount) {
  if (!format) return;
  size_t next = 0;
  auto takeArg = [&]() -> const TFormatArg* { return next < argCount ? &args[next++] : nullptr; };

  const char16_t* p = format;
  while (*p && !sink.Full()) {
    if (*p != u'%') {
      sink.Put(*p++);
      continue;
    }
    ++p;
    TConversionFlags flags;
    for (;; ++p) {
      if (*p == u'#') flags.hash = true;
      else if (*p == u'+') flags.plus = true;
      else if (*p == u'-') flags.minus = true;
      else if (*p == u'0') flags.zero = true;
      else break;
    }
    flags.width = ReadNumber(p);
    if (*p == u'.') {
      ++p;
      flags.precision = ReadNumber(p);
    }
    int longs = 0;
    bool i64 = false;
    for (;;) {
      if (*p == u'h') {
        ++p;
      } else if (*p == u'l') {
        ++longs;
        ++p;
      } else if (*p == u'I') {
        if (p[1] == u'6' && p[2] == u'4') {
          i64 = true;
          p += 3;
        } else {
          ++p;
        }
      } else {
        break;
      }
    }
    const bool is64 = i64 || longs >= 2;  // "%ld" stays 32 bits, as on the engine's home platform
    const char16_t conversion = *p;
    if (conversion == 0) break;
    ++p;

    switch (conversion) {
      case u'%':
        sink.Put(u'%');
        break;
      case u'c':
        if (const TFormatArg* arg = takeArg()) {
          sink.Put((char16_t)(int16_t)(int8_t)(uint8_t)(IntegerBits(*arg) & 0xFF));
        }
        break;
      case u'd':
      case u'i':
      case u'u':
      case u'o':
      case u'x':
      case u'X':
      case u'p':
        if (const TFormatArg* arg = takeArg()) FormatInteger(sink, flags, IntegerBits(*arg), is64, conversion);
        break;
      case u'P':
        if (sink.IsStringForm()) break;  // not a conversion of the string form
        if (const TFormatArg* arg = takeArg()) FormatInteger(sink, flags, IntegerBits(*arg), is64, conversion);
        break;
      case u'f':
      case u'g':
        if (const TFormatArg* arg = takeArg()) FormatFloat(sink, flags, FloatValue(*arg));
        break;
      case u's':
        if (const TFormatArg* arg = takeArg()) {
          // A typed argument lets a number given for "%s" print as the number.
          switch (arg->kind) {
            case TFormatArg::Kind::WStr: FormatString(sink, flags, arg->s); break;
            case TFormatArg::Kind::Int: FormatInteger(sink, flags, arg->u, true, u'd'); break;
            case TFormatArg::Kind::UInt: {
              char16_t scratch[32];
              char16_t* end = scratch + 32;
              char16_t* start = UnsignedDigits(arg->u, 10, false, end);
              PutPadded(sink, flags, start, (size_t)(end - start));
              break;
            }
            case TFormatArg::Kind::Double: FormatFloat(sink, flags, arg->d); break;
            case TFormatArg::Kind::Ptr: FormatInteger(sink, flags, IntegerBits(*arg), true, u'p'); break;
          }
        }
        break;
      default:
        break;  // unknown: the "%", its flags and the character vanish, no argument is taken
    }
  }
}

}  // namespace

size_t FormatWStringV(WString& result, const char16_t* format, const TFormatArg* args, size_t argCount) {
  TFormatSink sink(result);
  FormatCore(sink, format, args, argCount);
  return result.size();
}

int FormatWBufferV(char16_t* buffer, size_t capacity, const char16_t* format, const TFormatArg* args,
                   size_t argCount) {
  if (!buffer || capacity == 0) return 0;
  TFormatSink sink(buffer, capacity);
  FormatCore(sink, format, args, argCount);
  sink.Terminate();
  return (int)std::min<size_t>(sink.Length(), INT_MAX);
}

// ---------------------------------------------------------------------------
// String helpers
// ---------------------------------------------------------------------------
namespace {

// A C locale of our own, so number parsing does not follow whatever locale a
// library may have set for the process.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return locale;
}

}  // namespace

int WStringCompare(const WString& a, const WString& b) {
  const int c = a.compare(b);  // char16_t compares as unsigned 16-bit units
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Case mapping of our own: the same in every process locale. Covers Latin-1,
// Latin Extended-A, Greek and Cyrillic, which is what game texts and file
// names hold in practice.
char16_t WCharToLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? (char16_t)(c + 32) : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return (char16_t)(c + 32);
  if (c >= 0x100 && c <= 0x137) return (char16_t)(c | 1);
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? (char16_t)(c + 1) : c;
  if (c >= 0x14A && c <= 0x177) return (char16_t)(c | 1);
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? (char16_t)(c + 1) : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return (char16_t)(c + 32);
  if (c >= 0x400 && c <= 0x40F) return (char16_t)(c + 80);
  if (c >= 0x410 && c <= 0x42F) return (char16_t)(c + 32);
  return c;
}

char16_t WCharToUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? (char16_t)(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return (char16_t)(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x137) return (char16_t)(c & ~1);
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : (char16_t)(c - 1);
  if (c >= 0x14A && c <= 0x177) return (char16_t)(c & ~1);
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c : (char16_t)(c - 1);
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return (char16_t)(c - 32);
  if (c >= 0x430 && c <= 0x44F) return (char16_t)(c - 32);
  if (c >= 0x450 && c <= 0x45F) return (char16_t)(c - 80);
  return c;
}

int WStringCompareNoCase(const WString& a, const WString& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = WCharToLower(a[i]);
    const char16_t y = WCharToLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int WStringFind(const WString& s, const WString& what) {
  const size_t pos = s.find(what);
  return pos == WString::npos ? -1 : (int)pos;
}

bool WStringContains(const WString& s, const WString& what) { return s.find(what) != WString::npos; }

bool WStringStartsWith(const WString& s, const WString& what) { return s.starts_with(what); }

bool WStringEndsWith(const WString& s, const WString& what) { return s.ends_with(what); }

char16_t WStringGetChar(const WString& s, size_t index) { return index < s.size() ? s[index] : 0; }

bool StdWStringEmpty(const WString& s) { return s.empty(); }

bool StdWStringNotEmpty(const WString& s) { return !s.empty(); }

size_t WStringLength(const WString& s) { return s.size(); }

void WStringMakeLower(WString& s) {
  for (char16_t& c : s) c = WCharToLower(c);
}

WString WStringMid(const WString& s, size_t start, int count) {
  if (start >= s.size()) return WString();
  if (count < 0) return s.substr(start);
  return s.substr(start, (size_t)count);
}

void WStringPrepend(WString& s, const WString& text) { s.insert(0, text); }

WString WStringAfterFirst(const WString& s, char16_t c) {
  const size_t pos = s.find(c);
  return pos == WString::npos ? WString() : s.substr(pos + 1);
}

WString WStringBeforeFirst(const WString& s, char16_t c) {
  const size_t pos = s.find(c);
  return pos == WString::npos ? s : s.substr(0, pos);
}

void WStringTrim(WString& s) {
  const char16_t* blanks = u" \n\t\r";
  const size_t first = s.find_first_not_of(blanks);
  if (first == WString::npos) {
    s.clear();
    return;
  }
  const size_t last = s.find_last_not_of(blanks);
  s = s.substr(first, last - first + 1);
}

namespace {

// Builds the result in one pass (replacing in place would move the rest of
// a long text once per occurrence). The search goes on behind each
// occurrence, so a replacement is never searched again and "a" -> "aa" ends.
int ReplaceOccurrences(WString& s, const WString& from, const WString& to, size_t start, bool all) {
  if (from.empty() || start > s.size()) return 0;
  size_t pos = s.find(from, start);
  if (pos == WString::npos) return 0;
  WString out;
  out.reserve(s.size());
  out.append(s, 0, pos);
  int count = 0;
  size_t copied = pos;
  while (pos != WString::npos) {
    out += to;
    ++count;
    copied = pos + from.size();
    if (!all) break;
    pos = s.find(from, copied);
    if (pos != WString::npos) out.append(s, copied, pos - copied);
  }
  out.append(s, copied, WString::npos);
  s.swap(out);
  return count;
}

}  // namespace

int WStringReplace(WString& s, const WString& from, const WString& to, bool all) {
  return ReplaceOccurrences(s, from, to, 0, all);
}

int WStringReplaceFrom(WString& s, const WString& from, const WString& to, size_t start) {
  return ReplaceOccurrences(s, from, to, start, true);
}

WString WStringReplaced(const WString& s, const WString& from, const WString& to, size_t start) {
  WString copy = s;
  ReplaceOccurrences(copy, from, to, start, true);
  return copy;
}

bool WStringToLong(const WString& s, long* value, int base) {
  // The engine's longs are 32 bits: a number out of that range is clamped and
  // reported as a failure, as is a text without any digits.
  const std::string utf8 = WStringToUtf8(s);
  const char* begin = utf8.c_str();
  char* end = nullptr;
  long long parsed = 0;
  bool ok = false;
  if (base == 0 || (base >= 2 && base <= 36)) {
    errno = 0;
    parsed = strtoll_l(begin, &end, base, CLocale());
    ok = end != begin && errno != ERANGE;
  }
  if (parsed > INT32_MAX) {
    parsed = INT32_MAX;
    ok = false;
  } else if (parsed < INT32_MIN) {
    parsed = INT32_MIN;
    ok = false;
  }
  if (value) *value = (long)parsed;
  return ok;
}

bool WStringToDouble(const WString& s, double* value) { return StringToDouble(WStringToUtf8(s).c_str(), value); }

bool StringToDouble(const char* s, double* value) {
  char* end = nullptr;
  const double parsed = s ? strtod_l(s, &end, CLocale()) : 0.0;
  if (value) *value = parsed;
  return s && end != s;
}

double ParseWFloat(const char16_t* s) {
  // Only "-", digits, "." and digits are read (no exponent); the matched text
  // is handed to strtod, which cannot overflow however many digits there are.
  if (!s) return 0.0;
  std::string text;
  const char16_t* p = s;
  if (*p == u'-') text.push_back((char)*p++);
  while (*p >= u'0' && *p <= u'9') text.push_back((char)*p++);
  if (*p == u'.') {
    text.push_back((char)*p++);
    while (*p >= u'0' && *p <= u'9') text.push_back((char)*p++);
  }
  if (text.find_first_of("0123456789") == std::string::npos) return 0.0;
  return strtod_l(text.c_str(), nullptr, CLocale());
}

namespace {

// Pieces between separators; an empty piece before a leading separator or
// between two is kept, a trailing separator gives no piece after it.
template <class Char, class Piece, class Out>
void SplitRange(const Char* s, size_t length, Char sep, Out&& emit) {
  size_t start = 0;
  for (size_t i = 0; i < length; ++i) {
    if (s[i] == sep) {
      emit(Piece(s + start, s + i));
      start = i + 1;
    }
  }
  if (start < length) emit(Piece(s + start, s + length));
}

}  // namespace

std::vector<WString> SplitWString(const WString& s, char16_t sep) {
  std::vector<WString> out;
  SplitRange<char16_t, WString>(s.data(), s.size(), sep, [&](WString piece) { out.push_back(std::move(piece)); });
  return out;
}

void SplitWCString(const char16_t* s, char16_t sep, std::vector<WString>& out) {
  out.clear();
  SplitRange<char16_t, WString>(s, WCStringLength(s), sep, [&](WString piece) { out.push_back(std::move(piece)); });
}

void SplitString(const char* s, char sep, std::vector<std::string>& out) {
  out.clear();
  SplitRange<char, std::string>(s, CStringLength(s), sep,
                                [&](std::string piece) { out.push_back(std::move(piece)); });
}

void SplitUtf8String(const char* s, char sep, std::vector<WString>& out) {
  out.clear();
  SplitRange<char, std::string>(s, CStringLength(s), sep,
                                [&](std::string piece) { out.push_back(Utf8StdStringToWString(piece)); });
}
