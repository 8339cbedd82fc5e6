// The character stream every Nemra front end builds its lexer over: the
// runtime's input stream with a UTF-8 decoder that never throws and never
// drops text, since scripts are outside input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "antlr4-runtime.h"

class NemraInputStream : public antlr4::ANTLRInputStream {
 public:
  NemraInputStream() = default;
  explicit NemraInputStream(std::string_view utf8);

  // Decodes the text into code points. Valid UTF-8 comes out as the runtime
  // decodes it (a leading byte-order mark dropped); each byte that begins no
  // valid sequence becomes one U+FFFD, also the bytes of an encoded surrogate,
  // of a value above U+10FFFF and of a sequence the text cuts off.
  void load(const std::string& input) override;
  void load(std::string_view utf8);
  using antlr4::ANTLRInputStream::load;
};
