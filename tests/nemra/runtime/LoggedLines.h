// The captured log lines without their time stamps (the multi-line messages
// split), and whether one of them is exactly a text: what the Nemra tests
// check their failure and warning lines with.
#pragma once

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/LogCapture.h"

inline std::vector<std::string> LinesWithoutStamps(const TLogCapture& log) {
  static const std::regex stamp(R"(^\d+:\d\d:\d\d\.\d\d\d: )");
  std::vector<std::string> lines = log.Lines();
  for (std::string& line : lines) line = std::regex_replace(line, stamp, "");
  return lines;
}

inline bool HasLoggedLine(const TLogCapture& log, const std::string& wanted) {
  const std::vector<std::string> lines = LinesWithoutStamps(log);
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}
