// Tests of the engine's random generator: its sequence and its state per
// thread.
#include "data/schema/EngineRandom.h"

#include <gtest/gtest.h>

#include <thread>

TEST(EngineRandom, LinearCongruentialSequence) {
  EngineRandomSeed(1);
  EXPECT_EQ(EngineRandom(), 41);
  EXPECT_EQ(EngineRandom(), 18467);
  EXPECT_EQ(EngineRandom(), 6334);
  EngineRandomSeed(0);
  EXPECT_EQ(EngineRandom(), 38);
  EngineRandomSeed(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    const int r = EngineRandom();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kEngineRandomMax);
  }
}

TEST(EngineRandom, EachThreadHasItsOwnState) {
  EngineRandomSeed(1);
  int other = -1;
  std::thread([&] {
    EngineRandomSeed(1);
    EngineRandom();
    other = EngineRandom();
  }).join();
  EXPECT_EQ(other, 18467);
  EXPECT_EQ(EngineRandom(), 41);  // untouched by the other thread
}
