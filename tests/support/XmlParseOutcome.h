// What one ParseXmlInPlace gave: the result, the message (RapidXML's, or
// the nesting scan's refusal) and its offset, to compare parses by.
#pragma once

#include <string>

struct TXmlParseOutcome {
  bool parsed = false;
  std::string error;
  long offset = 0;
  bool operator==(const TXmlParseOutcome&) const = default;
};
