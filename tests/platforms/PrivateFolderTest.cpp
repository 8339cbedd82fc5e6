// The user's own folder under a shared one (the EOS cache): made private,
// an open one of this user's closed, and a link or a file in its place
// never followed or used.
#include "platforms/platform/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

TEST(PrivateFolder, TheFolderIsTheUsersOwnAndPrivate) {
  TTempFolder shared("corv-shared");
  const std::string expected = shared.Native("cache-" + std::to_string(geteuid()));
  const mode_t mask = umask(0);  // the widest umask
  const std::string made = platform::MakeUserPrivateFolder(shared.Native() + "/", "cache");
  umask(mask);
  EXPECT_EQ(made, expected);
  EXPECT_EQ(ModeOf(made) & 07777, 0700u);
  // Found again; an open one of this user's is closed.
  ASSERT_EQ(chmod(made.c_str(), 0755), 0);
  EXPECT_EQ(platform::MakeUserPrivateFolder(shared.Native(), "cache"), expected);
  EXPECT_EQ(ModeOf(made) & 07777, 0700u);
}

TEST(PrivateFolder, ALinkOrAFileInItsPlaceGivesAFreshFolder) {
  for (bool link : {true, false}) {
    SCOPED_TRACE(link);
    TTempFolder shared("corv-shared");
    TTempFolder elsewhere("corv-elsewhere");
    ASSERT_EQ(chmod(elsewhere.Native().c_str(), 0755), 0);
    const std::string path = shared.Native("cache-" + std::to_string(geteuid()));
    if (link) {
      ASSERT_EQ(symlink(elsewhere.Native().c_str(), path.c_str()), 0);
    } else {
      ASSERT_TRUE(shared.WriteFile("cache-" + std::to_string(geteuid()), "x"));
    }
    const std::string made = platform::MakeUserPrivateFolder(shared.Native(), "cache");
    ASSERT_EQ(made.rfind(path + "-", 0), 0u) << made;
    EXPECT_TRUE(S_ISDIR(ModeOf(made)));
    EXPECT_EQ(ModeOf(made) & 07777, 0700u);
    EXPECT_EQ(ModeOf(elsewhere.Native()) & 07777, 0755u) << "the link's target was left alone";
  }
}

}  // namespace
