// Tests of the callback list: every element called in order, also when a
// callback changes its own list.
#include "base/CallbackList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CallbackListTest, CallsEveryElementInOrder) {
  std::vector<int> calls;
  TCallbackList list;
  InvokeCallbacks(list);  // empty: nothing
  list.push_back([&] { calls.push_back(1); });
  list.push_back(nullptr);  // an empty function object is skipped
  list.push_back([&] { calls.push_back(2); });
  InvokeCallbacks(list);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));

  TIntCallbackList ints;
  InvokeIntCallbacks(ints, 3);
  ints.push_back([&](int v) { calls.push_back(v * 10); });
  ints.push_back([&](int v) { calls.push_back(v * 100); });
  InvokeIntCallbacks(ints, 3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 30, 300}));
}

TEST(CallbackListTest, ACallbackMayChangeItsOwnList) {
  TCallbackList list;
  int count = 0;
  list.push_back([&] {
    ++count;
    list.push_back([&] { count += 100; });
  });
  list.push_back([&] {
    ++count;
    list.clear();
  });
  InvokeCallbacks(list);
  EXPECT_EQ(count, 2);  // changes show with the next call
  EXPECT_TRUE(list.empty());
}

}  // namespace
