// Tests of the single-instance name: the user first, then the path with
// its separators as dashes.
#include "entry/SingleInstanceName.h"

#include <gtest/gtest.h>

TEST(SingleInstanceName, UserFirstThenPathWithSeparatorsAsDashes) {
  struct TCase {
    const char16_t* user;
    const char16_t* path;
    const char16_t* name;
  };
  const TCase cases[] = {
      {u"anna", u"C:\\Games\\P\\player.exe", u"Corvantine Player-anna-C--Games-P-player.exe"},
      {u"anna", u"C:/Games/P/player.exe", u"Corvantine Player-anna-C--Games-P-player.exe"},
      {u"anna", u"/opt/games//corplayer", u"Corvantine Player-anna--opt-games-corplayer"},
      {u"", u"/opt/corplayer", u"Corvantine Player---opt-corplayer"},
      {u"a/b", u"/x", u"Corvantine Player-a-b--x"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(MakeSingleInstanceName(c.user, c.path), c.name);
  }
}
