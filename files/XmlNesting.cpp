/*
 * Walks the text once, raising the depth at start tags and lowering it at end tags, and stops at
 * the first start tag past the limit.
 */
#include "files/XmlNesting.h"

#include <cstring>

namespace {

// Moves past the first occurrence of end; to the terminating zero when absent.
const char* SkipPast(const char* p, const char* end) {
  const char* found = std::strstr(p, end);
  return found ? found + std::strlen(end) : p + std::strlen(p);
}

}  // namespace

bool XmlNestingWithin(const char* text, int limit) {
  int depth = 0;
  const char* p = text;
  while (*p) {
    if (*p != '<') {
      ++p;
      continue;
    }
    if (std::strncmp(p, "<!--", 4) == 0) {
      // The search starts after the four opening characters, so the dashes of "<!-->" do not close
      // it.
      p = SkipPast(p + 4, "-->");
    } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      p = SkipPast(p + 9, "]]>");
    } else if (p[1] == '?') {
      p = SkipPast(p + 2, "?>");
    } else if (p[1] == '!') {
      p = SkipPast(p + 2, ">");
    } else if (p[1] == '/') {
      // Held at zero, so stray end tags cannot offset later openings.
      if (depth > 0) --depth;
      p = SkipPast(p + 2, ">");
    } else {
      // A start tag: step over its attributes, quoted values included.
      ++p;
      char quote = 0;
      bool selfClosing = false;
      while (*p) {
        if (quote) {
          if (*p == quote) quote = 0;
        } else if (*p == '"' || *p == '\'') {
          quote = *p;
        } else if (*p == '>') {
          selfClosing = p[-1] == '/';
          ++p;
          break;
        }
        ++p;
      }
      // With limit 2, "<a><b><c>" fails at c, while "<c/>" there adds no level.
      if (!selfClosing && ++depth > limit) return false;
    }
  }
  return true;
}
