// Tests of the operating-system name: the distribution's name, else the
// kernel's.
#include "base/platform/SystemName.h"

#include <gtest/gtest.h>

TEST(SystemName, DistributionNameElseKernel) {
  struct TCase {
    const char* osRelease;
    const char* system;
    const char* release;
    int bits;
    const char* name;
  };
  // PRETTY_NAME wins over NAME and may stand without quotes. Without it the kernel's name and
  // release are joined, and if those are empty too, "unknown" is used. The bit count follows in
  // every case.
  const TCase cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n", "Linux", "6.1.0",
       64, "Debian GNU/Linux 12 (bookworm) 64bit"},
      {"PRETTY_NAME=Alpine\n", "Linux", "6.1.0", 32, "Alpine 32bit"},
      {"ID=custom\n", "Linux", "6.1.0", 64, "Linux 6.1.0 64bit"},
      {"", "", "", 64, "unknown 64bit"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ComposeOperatingSystemName(c.osRelease, c.system, c.release, c.bits), c.name);
  }
  // The real name differs from machine to machine, so the check is limited to the "bit" ending.
  EXPECT_NE(GetOperatingSystemName().find("bit"), std::string::npos);
}
