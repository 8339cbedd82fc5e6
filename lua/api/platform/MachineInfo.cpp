// The machine description from /proc/cpuinfo, cpufreq and /proc/meminfo.

#include "lua/api/platform/MachineInfo.h"

#include <algorithm>
#include <cstdlib>

#include "base/File.h"
#include "base/WString.h"

namespace {

// /proc files report no length: read until the end.
std::string ReadSystemFile(const char16_t* path) {
  wxFile file;
  std::string text;
  // A file that cannot be opened yields the empty text, the same as an empty file; the parsers
  // below take that as "no such value" and leave or set their defaults.
  if (!file.OpenWithMode(path, u"r")) return text;
  char buffer[4096];
  // A bound for a file that never ends.
  for (int i = 0; i < 1024; ++i) {
    // 1024 rounds of at most 4096 bytes cap the text at 4 MiB; whatever lies beyond is dropped
    // silently.
    const int32_t n = file.Read(buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, (size_t)n);
  }
  return text;
}

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  // Text of blanks alone must leave here, since the length computed below needs a first and a last
  // character that exist.
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// The value after the colon of the first line whose key (trimmed) is key.
bool FindValue(const std::string& text, const char* key, std::string& value) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t colon = line.find(':');
    // The whole trimmed key has to match, so "model" does not answer for "model name". Only the
    // first colon splits the line; later ones stay in the value.
    if (colon == std::string::npos || Trim(line.substr(0, colon)) != key) continue;
    value = Trim(line.substr(colon + 1));
    return true;
  }
  return false;
}

int64_t KibToMib(const std::string& text, const char* key) {
  std::string value;
  if (!FindValue(text, key, value)) return 0;
  // strtoll stops at the blank before the unit: "16384256 kB" gives 16384256, and the shift rounds
  // down to 16000.
  return std::strtoll(value.c_str(), nullptr, 10) >> 10;
}

}  // namespace

void ParseCpuInfo(const std::string& cpuinfo, const std::string& maxFreqKHz, TMachineInfo& info) {
  std::string model;
  // Without a model name nothing in info changes, not even the clock when maxFreqKHz holds one.
  if (!FindValue(cpuinfo, "model name", model)) return;
  info.hasCpu = true;
  info.cpuModel = model;
  const std::string khz = Trim(maxFreqKHz);
  std::string mhz;
  if (!khz.empty()) {
    // Whole MHz, rounded down: "4700000" gives 4700. Any text that is not blank wins over "cpu
    // MHz".
    info.cpuFreqMHz = std::strtoll(khz.c_str(), nullptr, 10) / 1000;
  } else if (FindValue(cpuinfo, "cpu MHz", mhz)) {
    info.cpuFreqMHz = (int64_t)std::strtod(mhz.c_str(), nullptr);
  }
}

void ParseMemInfo(const std::string& meminfo, TMachineInfo& info) {
  info.ramMiB = KibToMib(meminfo, "MemTotal");
  info.ramFreeMiB = KibToMib(meminfo, "MemAvailable");
  std::string limit, committed;
  // The results can go unchecked: a missing key leaves its string empty, which strtoll turns into
  // 0.
  FindValue(meminfo, "CommitLimit", limit);
  FindValue(meminfo, "Committed_AS", committed);
  const int64_t limitKib = std::strtoll(limit.c_str(), nullptr, 10);
  const int64_t committedKib = std::strtoll(committed.c_str(), nullptr, 10);
  info.pagefileMiB = limitKib >> 10;
  // The difference is taken in KiB and shifted afterwards, so rounding happens once: 2048 - 1025 =
  // 1023 gives 0 MiB, where shifting first would give 2 - 1 = 1.
  info.pagefileFreeMiB = std::max<int64_t>(limitKib - committedKib, 0) >> 10;
}

TMachineInfo ReadMachineInfo() {
  TMachineInfo info;
  ParseCpuInfo(ReadSystemFile(u"\\proc\\cpuinfo"), ReadSystemFile(u"\\sys\\devices\\system\\cpu\\cpu0\\cpufreq\\cpuinfo_max_freq"),
               info);
  ParseMemInfo(ReadSystemFile(u"\\proc\\meminfo"), info);
  return info;
}
