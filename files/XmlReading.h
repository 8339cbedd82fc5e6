// XML reading with RapidXML (default flags: entities translated, UTF-8
// character references, data nodes, names and values terminated in place)
// and the small text conventions that the XML reader and writer share.
// RapidXML reports malformed text by an exception; ParseXmlInPlace and
// LoadXMLDocument catch it at the call and return false/null with a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <rapidxml.hpp>

#include "base/WString.h"

using TXmlDocument = rapidxml::xml_document<char>;
using TXmlNode = rapidxml::xml_node<char>;
using TXmlAttribute = rapidxml::xml_attribute<char>;

// Optional '-', then every character up to the zero taken as a digit,
// unvalidated (wrapping arithmetic, never undefined).
// Inline: the readers' walks parse many small numbers and flags.
int ParseDecimalInt(const char* text);
inline int ParseDecimalInt(const char* begin, const char* end) {
  if (begin == nullptr) return 0;
  const char* p = begin;
  bool negative = false;
  if (p < end && *p == '-') {
    negative = true;
    ++p;
  }
  // Unsigned arithmetic wraps where the plain form would overflow.
  uint32_t value = 0;
  for (; p < end; ++p) value = value * 10u + static_cast<uint32_t>(static_cast<int>(*p) - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}
// True only for the one-character texts "T" and "t".
inline bool ParseBoolText(const char* begin, const char* end) {
  return begin != nullptr && end - begin == 1 && (*begin == 'T' || *begin == 't');
}
// Every '\' becomes '/', in place.
void ToForwardSlashes(char* text);

// Deeper nesting is refused before parsing (the parser recurses per level).
inline constexpr int kMaxXmlNesting = 1000;
// The longest XML text the readers take, from a file or from memory: they
// count positions in 32 bits.
inline constexpr uint64_t kMaxXmlTextBytes = 0x7FFFFFF0;

// Parses a zero-terminated buffer in place; the buffer must outlive the
// document. On a parse error: false, and errorText/errorOffset (when given)
// receive RapidXML's text and the byte offset of the error (-1 when the
// text was refused for its nesting).
bool ParseXmlInPlace(TXmlDocument& document, char* buffer, std::string* errorText = nullptr,
                     long* errorOffset = nullptr);
// How the nesting of a text is scanned: in stretches on helper threads once
// the text is large (what the readers do), or in one plain pass from its
// start, which tests and fuzzers hold the stretches to.
enum class TXmlNestingScan { Stretched, Plain };

// The nesting scan of a large text begun while the text is still being
// read: each part that has arrived is scanned on helper threads while the
// rest arrives, and ParseXmlInPlace finishes it. Between Arrived and the
// parse (or Stop) the text stays in place and the caller changes none of
// the bytes that arrived (a few of which are changed for the time being).
class TXmlHeadScan {
 public:
  TXmlHeadScan();
  ~TXmlHeadScan();  // Stop
  TXmlHeadScan(const TXmlHeadScan&) = delete;
  TXmlHeadScan& operator=(const TXmlHeadScan&) = delete;

  // text[0, length) has arrived (the length grows from call to call).
  void Arrived(char* text, size_t length);
  // Waits for the scans begun, puts the text's bytes back and scans nothing
  // more: before the text's memory moves or its bytes change.
  void Stop();

  struct TState;

 private:
  friend bool ParseXmlInPlace(TXmlDocument&, char*, size_t, std::string*, long*, TXmlHeadScan*, TXmlNestingScan);
  std::unique_ptr<TState> m_state;
};

// The same for a text whose length the caller knows: buffer[length] is its
// terminating zero (a zero before it ends the text, as above). A head scan
// of the same buffer is finished (any other is stopped) and ends; a plain
// scan stops any head scan.
bool ParseXmlInPlace(TXmlDocument& document, char* buffer, size_t length, std::string* errorText = nullptr,
                     long* errorOffset = nullptr, TXmlHeadScan* head = nullptr,
                     TXmlNestingScan scan = TXmlNestingScan::Stretched);
// Reads a whole file into the document's own pool and parses it. Null when
// the file cannot be opened (no message) or does not parse (an error line
// naming the file, the error and its offset).
std::unique_ptr<TXmlDocument> LoadXMLDocument(const WString& path);
