// A scan of XML text for how deeply its elements nest, run before the text is
// handed to the parser: RapidXML parses nested elements by recursion, so a
// hostile file of a few megabytes of open tags would exhaust the stack.
// Comments, CDATA sections, processing instructions, declarations and quoted
// attribute values are stepped over, so their contents do not count.
#pragma once

#include <cstddef>

// Project files nest six levels; anything past this is refused.
constexpr int kMaxXmlNesting = 64;

// True when no element of the zero-terminated text lies deeper than limit.
bool XmlNestingWithin(const char* text, int limit = kMaxXmlNesting);
