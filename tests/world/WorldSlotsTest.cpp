// The world's slots: an interface installed by a running game is what its
// accessor gives until that game takes it out; a game installed later
// keeps its own; the serving games come back in the order they started.

#include <gtest/gtest.h>

#include "world/Serving.h"
#include "world/WorldDevices.h"
#include "world/WorldState.h"

namespace {

// Stands in for a running game. The tests tell instances apart by address, and the size handed to
// the constructor shows that a call through the slot reaches the right object.
class TFakeState final : public TWorldState {
 public:
  explicit TFakeState(TPoint size) : m_size(size) {}
  TPoint GetGameSize() const override { return m_size; }
  bool IsTearingDown() const override { return false; }
  bool IsRestoringSavegame() const override { return false; }
  bool AreMoviesEnabled() const override { return true; }
  void RequestQuit() override {}
  bool IsQuitRequested() const override { return false; }
  bool ReplaceGame(const WString&, bool) override { return false; }
  const WString& GetGamePath() const override { return m_path; }

 private:
  TPoint m_size;
  WString m_path;
};

// Every accessor gives null, because the test compares only the address of the object itself.
class TNoDevices final : public TWorldDevices {
 public:
  TCursorControl* GetCursorControl() const override { return nullptr; }
  TFontManager* GetFontManager() const override { return nullptr; }
  TGameController* GetGameController() const override { return nullptr; }
  TGameClientSDK* GetGameClientSDK() const override { return nullptr; }
  TSoundInterface* GetSoundManager() const override { return nullptr; }
};

// The slots outlive a single test, so this holds in any test order only while every other test
// empties what it filled.
TEST(WorldSlots, NoGameNoWorld) {
  EXPECT_EQ(GetWorldState(), nullptr);
  EXPECT_EQ(GetWorldDevices(), nullptr);
  EXPECT_FALSE(IsServed(TServed::Scripts));
  EXPECT_FALSE(IsServed(TServed::Graphics));
}

TEST(WorldSlots, AnInstalledInterfaceAnswersUntilItsGameTakesItOut) {
  TFakeState first(TPoint(640, 480));
  TFakeState second(TPoint(800, 600));
  // Installing hands back the interface that was in the slot before: null here, &first when the
  // second game installs.
  EXPECT_EQ(InstallWorldState(&first), nullptr);
  ASSERT_EQ(GetWorldState(), &first);
  EXPECT_EQ(GetWorldState()->GetGameSize(), TPoint(640, 480));

  // A second game installs its own; the first one's going leaves it.
  EXPECT_EQ(InstallWorldState(&second), &first);
  // Takes out only the interface it names: the slot holds &second by now, so it must stay. Taking
  // out &second then leaves null, as &first does not come back.
  UninstallWorldState(&first);
  EXPECT_EQ(GetWorldState(), &second);
  UninstallWorldState(&second);
  EXPECT_EQ(GetWorldState(), nullptr);
}

TEST(WorldSlots, EachInterfaceHasItsOwnSlot) {
  TNoDevices devices;
  InstallWorldDevices(&devices);
  EXPECT_EQ(GetWorldDevices(), &devices);
  EXPECT_EQ(GetWorldState(), nullptr);
  UninstallWorldDevices(&devices);
  EXPECT_EQ(GetWorldDevices(), nullptr);
}

TEST(WorldSlots, ServingGamesComeBackInTheOrderTheyStarted) {
  // Only the addresses matter, as the identities of two games; the values are not read.
  const int outer = 1;
  const int inner = 2;
  for (TServed served : {TServed::Scripts, TServed::Graphics}) {
    // Each start returns the game that served before, and the matching stop needs it back,
    // innermost first. The slot goes null, &outer, &inner, &outer, null.
    const void* before = StartServing(served, &outer);
    EXPECT_EQ(before, nullptr);
    const void* beforeInner = StartServing(served, &inner);
    EXPECT_EQ(beforeInner, &outer);
    EXPECT_EQ(GetServingGame(served), &inner);
    StopServing(served, beforeInner);
    EXPECT_EQ(GetServingGame(served), &outer);
    StopServing(served, before);
    EXPECT_FALSE(IsServed(served));
  }
  // The two are apart.
  const void* before = StartServing(TServed::Graphics, &outer);
  EXPECT_FALSE(IsServed(TServed::Scripts));
  // Puts the null from before back, so no pointer to the local outlives the test.
  StopServing(TServed::Graphics, before);
}

}  // namespace
