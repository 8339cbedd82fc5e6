// Tests of the savegame upgrade: the runtime fields of newer savegames,
// and empty tables.
#include "data/schema/SavegameUpgrade.h"

#include <gtest/gtest.h>

#include <functional>

#include "UpgradeTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using upgrade_test::TOldGame;

namespace {

const TCorObjRef kNone;

// A savegame's runtime state as an older version left it: a running text
// spoken by a character, a running animation and the game's own settings.
void OldRuntimeState(TOldGame& g) {
  TCorObjRef speaker = g.New(T::Characters, kNone, -1, "speaker");
  TCorObjRef text = g.New(T::ActiveTexts, kNone, -1, "text");
  // The speaker field exists only in savegames before 124, so newer versions must not be given
  // one.
  if (g.Version() < 124) text.SetLink(F::TextSpeaker, speaker, false);
  // These values all differ from what the upgrade writes, so a rule that runs, or wrongly runs,
  // shows up in the checks.
  text.SetInt(F::TextAlignment, 2);
  g.New(T::ActiveAnimations, kNone, -1, "animation").SetBool(F::AnimationStartedByUser, false);
  g.Game().SetBool(F::GameScrollCenterCharacter, false);
  g.Game().SetInt(F::GameTextOutput, 3);
}

// The after function runs once the upgrade is done and finds objects by the names given in
// OldRuntimeState.
struct TCase {
  int version;
  const char* rule;
  std::function<void(TOldGame&)> after;
};

// The versions sit between the rules' limits: 49 triggers all of them, 124 no longer resets the
// text output, 154 keeps only the alignment rule, and 203 none.
const TCase kCases[] = {
    {49, "every rule",
     [](TOldGame& g) {
       EXPECT_TRUE(g.Game().GetBool(F::GameScrollCenterCharacter));
       EXPECT_EQ(g.Game().GetInt(F::GameTextOutput), 0);
       EXPECT_TRUE(g["text"].GetLink(F::TextOwner).Equals(g["speaker"]));
       EXPECT_TRUE(g["animation"].GetBool(F::AnimationStartedByUser));
       EXPECT_EQ(g["text"].GetInt(F::TextAlignment), 0);
     }},
    {124, "124 has no speaker: the owner is empty",
     [](TOldGame& g) {
       // The loop has already upgraded once. The owner is set by hand and the upgrade repeated, to
       // show that at 124 the owner is overwritten from a speaker that does not exist and so ends
       // up empty.
       g["text"].SetLink(F::TextOwner, g["speaker"], false);  // what the file held
       EXPECT_TRUE(UpgradeOldVersionData(g.Registry(), 124));
       EXPECT_TRUE(g["text"].GetLink(F::TextOwner).IsEmpty());
       EXPECT_TRUE(g["animation"].GetBool(F::AnimationStartedByUser));
       EXPECT_EQ(g.Game().GetInt(F::GameTextOutput), 3);
     }},
    {154, "only the text alignment",
     [](TOldGame& g) {
       EXPECT_EQ(g["text"].GetInt(F::TextAlignment), 0);
       EXPECT_FALSE(g["animation"].GetBool(F::AnimationStartedByUser));
       EXPECT_FALSE(g.Game().GetBool(F::GameScrollCenterCharacter));
     }},
    {203, "nothing",
     [](TOldGame& g) {
       EXPECT_EQ(g["text"].GetInt(F::TextAlignment), 2);
       EXPECT_FALSE(g["animation"].GetBool(F::AnimationStartedByUser));
       EXPECT_EQ(g.Game().GetInt(F::GameTextOutput), 3);
     }},
};

TEST(UpgradeOldVersionData, AddsTheRuntimeFieldsOfNewerSavegames) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ": " << c.rule);
    // A new game for each case, since the upgrade changes the objects in place.
    TOldGame old(c.version);
    OldRuntimeState(old);
    EXPECT_TRUE(UpgradeOldVersionData(old.Registry(), c.version));
    c.after(old);
  }
}

// OldRuntimeState is not called, so the tables hold no objects. The game object exists regardless,
// which is why its scroll flag is still set.
TEST(UpgradeOldVersionData, EmptyTablesChangeNothingAndNeverFail) {
  TOldGame old(10);
  EXPECT_TRUE(UpgradeOldVersionData(old.Registry(), 10));
  EXPECT_TRUE(old.Game().GetBool(F::GameScrollCenterCharacter));
}

}  // namespace
