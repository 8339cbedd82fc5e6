// The flag operators of CORV_FLAGS: HasFlag asks for all the bits it names,
// HasAnyFlag for one of them.
#include "base/Flags.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class TTestFlags : uint8_t { None = 0, A = 1, B = 2, C = 4, High = 0x80 };
CORV_FLAGS(TTestFlags)

using F = TTestFlags;

}  // namespace

// Asking for None is the edge case: no named bit is missing, so HasFlag is true, but none is
// present either, so HasAnyFlag is false.
TEST(Flags, Operators) {
  struct Case {
    F set;
    F asked;
    bool all;
    bool any;
  };
  const Case cases[] = {
      {F::None, F::None, true, false},
      {F::A, F::None, true, false},
      {F::None, F::A, false, false},
      {F::A, F::A, true, true},
      {F::A, F::B, false, false},
      {F::A | F::B, F::A, true, true},
      {F::A | F::B, F::A | F::B, true, true},
      {F::A, F::A | F::B, false, true},
      {F::C | F::High, F::A | F::High, false, true},
      {F::A | F::B | F::C | F::High, F::B | F::C, true, true},
  };
  for (const Case& c : cases) {
    // The conversion to int prints the bits as a number; a uint8_t would go to the stream as a
    // character.
    SCOPED_TRACE(testing::Message() << int(FlagBits(c.set)) << " asked " << int(FlagBits(c.asked)));
    EXPECT_EQ(HasFlag(c.set, c.asked), c.all);
    EXPECT_EQ(HasAnyFlag(c.set, c.asked), c.any);
  }

  // These checks run at compile time, so the operators and FlagBits have to stay constexpr.
  static_assert(FlagBits(F::A | F::C) == 5);
  static_assert(FlagBits((F::A | F::B) & F::B) == 2);
  static_assert(FlagBits(~F::A & (F::A | F::C)) == 4);
  F set = F::A;
  set |= F::High;
  EXPECT_EQ(FlagBits(set), 0x81);
  // 0x81 without bit 1 leaves 0x80.
  set &= ~F::A;
  EXPECT_EQ(set, F::High);
  EXPECT_EQ(FlagIf(true, F::B), F::B);
  EXPECT_EQ(FlagIf(false, F::B), F::None);
}
