// The machine as the system table's "systemInfo" describes it, read from
// Linux's /proc and /sys: the processor's model and top clock, the physical
// memory and the commit limit (the Linux counterpart of the page file).
#pragma once

#include <cstdint>
#include <string>

struct TMachineInfo {
  bool hasCpu = false;  // cpuModel and cpuFreq are known
  std::string cpuModel;
  int64_t cpuFreqMHz = 0;
  // MiB: MemTotal, MemAvailable, CommitLimit, CommitLimit - Committed_AS
  // (never below 0).
  int64_t ramMiB = 0;
  int64_t ramFreeMiB = 0;
  int64_t pagefileMiB = 0;
  int64_t pagefileFreeMiB = 0;
};

TMachineInfo ReadMachineInfo();

// From the texts of /proc/cpuinfo and cpufreq's cpuinfo_max_freq (kHz; an
// empty text when there is none, then "cpu MHz" counts): the first "model
// name", trimmed, and the clock in MHz.
void ParseCpuInfo(const std::string& cpuinfo, const std::string& maxFreqKHz, TMachineInfo& info);
// From the text of /proc/meminfo (values in kB).
void ParseMemInfo(const std::string& meminfo, TMachineInfo& info);
