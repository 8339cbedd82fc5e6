// Test helper: the counts of a serialized grammar network (version 3, the
// form the ANTLR tool writes into the generated code and the .interp file),
// for the lexer and the parser. Every section is walked, so a miscount
// anywhere shows as a wrong end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct TNetworkCounts {
  size_t words = 0;
  uint16_t version = 0;
  std::string feature;
  size_t grammarType = 0;  // 0 a lexer, 1 a parser
  size_t maxTokenType = 0;
  size_t states = 0;
  std::vector<uint16_t> nonGreedyStates;
  std::vector<uint16_t> precedenceStates;
  size_t rules = 0;
  std::vector<uint16_t> ruleStartStates;
  size_t modes = 0;
  size_t sets = 0;
  size_t transitions = 0;
  size_t decisions = 0;
  size_t lexerActions = 0;
  bool endsWhereTheWordsEnd = false;
};

inline TNetworkCounts CountNetwork(const std::vector<uint16_t>& serialized) {
  constexpr uint16_t kLoopEnd = 12;
  constexpr uint16_t kBlockStart = 3;
  constexpr uint16_t kStarBlockStart = 5;
  constexpr uint16_t kInvalidState = 0;
  constexpr size_t kLexer = 0;

  TNetworkCounts counts;
  counts.words = serialized.size();
  // Every word but the version is stored 2 higher.
  std::vector<uint16_t> w(serialized);
  for (size_t i = 1; i < w.size(); ++i) w[i] = static_cast<uint16_t>(w[i] - 2);
  size_t p = 0;
  auto next = [&]() -> uint16_t { return p < w.size() ? w[p++] : 0; };
  counts.version = next();
  // The feature identifier, least significant word first.
  uint16_t uuid[8];
  for (uint16_t& part : uuid) part = next();
  char hex[33];
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 4 * i, 5, "%04X", uuid[7 - i]);
  const std::string h(hex, 32);
  counts.feature = h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
                   h.substr(20);
  counts.grammarType = next();
  counts.maxTokenType = next();
  counts.states = next();
  for (size_t i = 0; i < counts.states; ++i) {
    const uint16_t type = next();
    if (type == kInvalidState) continue;
    next();  // rule
    if (type == kLoopEnd || (type >= kBlockStart && type <= kStarBlockStart)) next();
  }
  for (std::vector<uint16_t>* list : {&counts.nonGreedyStates, &counts.precedenceStates}) {
    const size_t n = next();
    for (size_t i = 0; i < n; ++i) list->push_back(next());
  }
  counts.rules = next();
  for (size_t i = 0; i < counts.rules; ++i) {
    counts.ruleStartStates.push_back(next());
    if (counts.grammarType == kLexer) next();  // the rule's token type
  }
  counts.modes = next();
  p += counts.modes;
  for (int width = 1; width <= 2; ++width) {  // 16-bit sets, then 32-bit ones
    const size_t n = next();
    counts.sets += n;
    for (size_t i = 0; i < n; ++i) {
      const size_t intervals = next();
      next();  // contains EOF
      p += intervals * 2 * width;
    }
  }
  counts.transitions = next();
  p += 6 * counts.transitions;
  counts.decisions = next();
  p += counts.decisions;
  if (counts.grammarType == kLexer) {
    counts.lexerActions = next();
    p += 3 * counts.lexerActions;
  }
  counts.endsWhereTheWordsEnd = p == w.size();
  return counts;
}

// The serialized network of a tool's .interp file (its "atn:" section, a
// bracketed list of the words); empty when the file cannot be read.
inline std::vector<uint16_t> ReadInterpNetwork(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line) && line != "atn:") {
  }
  std::vector<uint16_t> words;
  if (!std::getline(in, line)) return words;
  for (char& c : line) {
    if (c == '[' || c == ']' || c == ',') c = ' ';
  }
  std::istringstream numbers(line);
  for (unsigned value = 0; numbers >> value;) words.push_back(static_cast<uint16_t>(value));
  return words;
}
