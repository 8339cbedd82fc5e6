// TUtf8Buffer: owned UTF-8 text, its conversions to wide text and
// numbers, and its comparisons.
#include "files/TUtf8Buffer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "base/Paths.h"


void TUtf8Buffer::Assign(const TUtf8Buffer& other) {
  if (this == &other) return;
  if (other.m_data == nullptr || other.m_size <= 0 || other.m_data[0] == 0) {
    Clear();
    return;
  }
  char* data = static_cast<char*>(std::malloc(static_cast<size_t>(other.m_size)));
  if (data == nullptr) {
    Clear();
    return;
  }
  std::memcpy(data, other.m_data, static_cast<size_t>(other.m_size));
  Clear();
  m_data = data;
  m_size = other.m_size;
}

void TUtf8Buffer::AssignCStr(const char* text) {
  if (text == nullptr || text[0] == 0) {
    Clear();
    return;
  }
  AssignRange(text, text + std::strlen(text));
}

void TUtf8Buffer::AssignWString(const WString& text) {
  if (text.empty()) {
    Clear();
    return;
  }
  std::string utf8 = WStringToUtf8(text);
  if (utf8.empty()) {
    Clear();
    return;
  }
  AssignRange(utf8.data(), utf8.data() + utf8.size());
}

void TUtf8Buffer::AssignWString(const char16_t* text) {
  if (text == nullptr || text[0] == 0) {
    Clear();
    return;
  }
  AssignWString(WString(text));
}

void TUtf8Buffer::AssignRange(const char* begin, const char* end) {
  if (begin == nullptr || end <= begin) {
    Clear();
    return;
  }
  size_t length = static_cast<size_t>(end - begin);
  bool terminated = end[-1] == 0;
  if (terminated && length == 1) {
    // Only the terminator: the empty text, never a one-byte buffer.
    Clear();
    return;
  }
  size_t size = terminated ? length : length + 1;
  char* data = static_cast<char*>(std::malloc(size));
  if (data == nullptr) {
    Clear();
    return;
  }
  std::memcpy(data, begin, length);
  data[size - 1] = 0;
  Clear();
  m_data = data;
  m_size = static_cast<int64_t>(size);
}

void TUtf8Buffer::Allocate(int64_t n) {
  if (n <= 0) {
    if (n == 0 && m_size == 0) return;
    Clear();
    return;
  }
  Clear();
  m_data = static_cast<char*>(std::malloc(static_cast<size_t>(n)));
  m_size = m_data ? n : 0;
}

WString TUtf8Buffer::ToWString() const {
  if (!m_data || m_size == 0) return WString();
  return MakeWideString(m_data);
}

WString TUtf8Buffer::ToWStringWithSlashes() const {
  WString text = ToWString();
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
}

WString TUtf8Buffer::ToCanonicalPath() const { return CanonicalizePath(ToWString()); }

std::string TUtf8Buffer::ToStdString() const {
  if (!m_data || m_size == 0) return std::string();
  return std::string(m_data, static_cast<size_t>(m_size));
}

long TUtf8Buffer::ToLong() const {
  long value = 0;
  WStringToLong(ToWString(), &value);
  return value;
}

bool TUtf8Buffer::Equals(const TUtf8Buffer& other) const {
  if (m_size == 0 || other.m_size == 0) return m_size == other.m_size;
  return m_size == other.m_size && std::memcmp(m_data, other.m_data, static_cast<size_t>(m_size)) == 0;
}

bool TUtf8Buffer::EqualsWString(const WString& text) const {
  if (m_size == 0) return false;
  std::string utf8 = WStringToUtf8(text);
  return static_cast<int64_t>(utf8.size()) == m_size - 1 &&
         std::memcmp(m_data, utf8.data(), utf8.size()) == 0;
}

bool TUtf8Buffer::EqualsCStr(const char* text) const {
  if (m_data == nullptr || text == nullptr) return m_data == nullptr && text == nullptr;
  return std::strcmp(m_data, text) == 0;
}

bool TUtf8Buffer::EqualsText(const WString& text) const {
  std::string utf8 = WStringToUtf8(text);
  return std::strcmp(CStr(), utf8.c_str()) == 0;
}

namespace {

int CompareBytes(const TUtf8Buffer& a, const TUtf8Buffer& b, bool noCase) {
  if (!a.IsSet() || !b.IsSet()) {
    if (a.IsSet() == b.IsSet()) return 0;
    return a.IsSet() ? 1 : -1;
  }
  const char* p = a.CStr();
  const char* q = b.CStr();
  for (;; ++p, ++q) {
    int x = static_cast<signed char>(*p);
    int y = static_cast<signed char>(*q);
    if (noCase) {
      x = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*p)));
      y = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*q)));
    }
    if (x != y) return x < y ? -1 : 1;
    if (*p == 0) return 0;
  }
}

}  // namespace

int TUtf8Buffer::Compare(const TUtf8Buffer& other) const { return CompareBytes(*this, other, false); }

int TUtf8Buffer::CompareNoCase(const TUtf8Buffer& other) const { return CompareBytes(*this, other, true); }


