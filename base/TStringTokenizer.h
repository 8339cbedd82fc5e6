// Hands out the pieces of a wide text cut at one delimiter, one after the
// other (";"-separated lists and the like).
#pragma once

#include <cstdint>
#include <vector>

#include "base/WString.h"

class TStringTokenizer {
 public:
  // An empty piece between two delimiters is a token; a trailing delimiter
  // gives no empty last token; an empty text gives none.
  TStringTokenizer(WString text, char16_t delimiter);

  int CountTokens() const;
  // True while a token follows the one last returned.
  bool HasMoreTokens() const;
  // The next token; past the end a shared empty string, and the index keeps counting.
  const WString& GetNextToken();

 private:
  int32_t m_index = -1;  // of the token last returned
  std::vector<WString> m_tokens;
};
