// Test helper: an ANTLR error listener that keeps the message of every
// error reported to it, for the lexer and parser tests of our grammars.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "antlr4-runtime.h"

class TErrorRecorder : public antlr4::BaseErrorListener {
 public:
  void syntaxError(antlr4::Recognizer*, antlr4::Token*, size_t, size_t, const std::string& message,
                   std::exception_ptr) override {
    messages.push_back(message);
  }
  std::vector<std::string> messages;
};
