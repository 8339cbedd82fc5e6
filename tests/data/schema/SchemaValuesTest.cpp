// The generated value vocabularies: the numbers that game files, savegames
// and scripts store, their names, and the name lookup.
#include "data/schema/SchemaValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>

namespace {

// Checks one vocabulary table row by row. The strict less-than rejects a repeated number as well
// as a wrong order, and the set rejects a repeated name. A failure prints the vocabulary or the
// name, because the helper is shared by nine enums and the line alone would not tell them apart.
template <class E>
void ExpectAscendingAndDistinct() {
  std::set<std::string> names;
  // Starts below the whole 32-bit range, so the first row passes whatever 32-bit number it holds,
  // negative ones included.
  int64_t previous = INT64_MIN;
  for (const TSchemaValueName& row : TSchemaValues<E>::kNames) {
    EXPECT_LT(previous, row.value) << TSchemaValues<E>::kVocabulary;
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    previous = row.value;
  }
}

}  // namespace

// The numbers are pinned with static_assert, so renumbering one of these enumerators stops the
// build instead of failing at run time. Stored data holds the numbers, not the names, and a
// shifted value would give old files another meaning.
TEST(SchemaValues, StoredNumbers) {
  static_assert(int32_t(TActionCommand::Else) == 5);
  static_assert(int32_t(TActionCommand::ShowText) == 23);
  static_assert(int32_t(TActionCommand::SkipCurrentText) == 107);
  static_assert(int32_t(TActionCommand::ShowHideSnoopAnimations) == 153);
  static_assert(int32_t(TActionCommand::IfNemra) == 171);
  static_assert(int32_t(TActionCommand::MaxActionpartCommand) == 173);
  static_assert(int32_t(TExecutionType::AreaEntered) == 29);
  static_assert(int32_t(TExecutionType::AtEndOfScene) == 32);
  static_assert(int32_t(TComponentType::EdgeFixtures) == 102);
  static_assert(int32_t(TButtonType::CommandInGroup) == 6);
  static_assert(int32_t(TInterfaceDisplacement::Relative) == 5);
  static_assert(int32_t(TCharacterState::Turning) == 5);
  static_assert(int32_t(TMouseKind::TouchMove) == 18);
  static_assert(int32_t(TInteractionKind::WheelDown) == 9);
  static_assert(int32_t(TKeyKind::ControllerRemapped) == 9);
  // The Nemra engine API publishes ActionCommand with these 122 names.
  EXPECT_EQ(std::size(TSchemaValues<TActionCommand>::kNames), 122u);
  EXPECT_STREQ(TSchemaValues<TActionCommand>::kVocabulary, "ActionCommand");
}

TEST(SchemaValues, NamesAreAscendingAndDistinct) {
  ExpectAscendingAndDistinct<TActionCommand>();
  ExpectAscendingAndDistinct<TExecutionType>();
  ExpectAscendingAndDistinct<TComponentType>();
  ExpectAscendingAndDistinct<TButtonType>();
  ExpectAscendingAndDistinct<TInterfaceDisplacement>();
  ExpectAscendingAndDistinct<TCharacterState>();
  ExpectAscendingAndDistinct<TMouseKind>();
  ExpectAscendingAndDistinct<TInteractionKind>();
  ExpectAscendingAndDistinct<TKeyKind>();
}

// Mouse, interaction and key kinds share numbers but are three types: one
// passed where another is wanted does not compile, nor does a bare number.
TEST(SchemaValues, KindsDoNotMix) {
  static_assert(!std::is_convertible_v<TMouseKind, TInteractionKind>);
  static_assert(!std::is_convertible_v<TInteractionKind, TMouseKind>);
  static_assert(!std::is_convertible_v<TMouseKind, TKeyKind>);
  static_assert(!std::is_convertible_v<TKeyKind, TMouseKind>);
  static_assert(!std::is_convertible_v<TInteractionKind, TKeyKind>);
  static_assert(!std::is_convertible_v<TKeyKind, TInteractionKind>);
  static_assert(!std::is_convertible_v<int, TMouseKind>);
  static_assert(!std::is_convertible_v<TMouseKind, int>);
  static_assert(!std::is_convertible_v<TExecutionType, TActionCommand>);
  // The fixed 32-bit underlying type is what lets a number without an enumerator be held in the
  // enum, which the lookup test below relies on.
  static_assert(std::is_same_v<std::underlying_type_t<TMouseKind>, int32_t>);
  // The checks above are settled at compile time; this gives the test something to report when it
  // runs.
  SUCCEED();
}

TEST(SchemaValues, NameLookup) {
  EXPECT_STREQ(SchemaValueName(TActionCommand::Empty), "Empty");
  EXPECT_STREQ(SchemaValueName(TActionCommand::CallExitAction), "CallExitAction");
  EXPECT_STREQ(SchemaValueName(TExecutionType::LeftMouseClickIm), "LeftMouseClickIm");
  EXPECT_STREQ(SchemaValueName(TMouseKind::LeftButtonUp), "LeftButtonUp");
  // Numbers without a name stay representable and have no name.
  EXPECT_EQ(SchemaValueName(TActionCommand(4)), nullptr);
  // 174 lies just past MaxActionpartCommand (173), while 4 above is a gap in front of Else (5).
  // Both ends and the gaps must give null, so callers have to test the result before printing it.
  EXPECT_EQ(SchemaValueName(TActionCommand(174)), nullptr);
  EXPECT_EQ(SchemaValueName(TExecutionType(-1)), nullptr);
  EXPECT_EQ(int32_t(TComponentType(55)), 55);
  // Compiles only if the lookup can run at compile time, so SchemaValueName has to stay constexpr.
  static_assert(SchemaValueName(TKeyKind::KeyUp)[0] == 'K');
}
