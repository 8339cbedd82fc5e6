// The list data providers: reordering by the list box's rule, the string
// provider's selection callbacks, replacing strings under a list box, the
// user pointers that stay in place, and the base class's defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"

namespace {

std::vector<std::string> Abcd() { return {"A", "B", "C", "D"}; }

std::vector<std::string> Joined(StringVecDataProvider& provider) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < provider.GetCount(); ++i) out.emplace_back(provider.GetItemText(i));
  return out;
}

TEST(DataProviderTest, MovingPutsTheItemBeforeTheOneThatHeldTheTarget) {
  struct TCase {
    uint64_t from, to;
    std::vector<std::string> want;
  };
  const TCase cases[] = {
      {1, 3, {"A", "C", "B", "D"}},
      {1, 4, {"A", "C", "D", "B"}},  // the count appends
      {3, 1, {"A", "D", "B", "C"}},
      {2, 2, {"A", "B", "C", "D"}},  // onto its own place
      {0, 0, {"A", "B", "C", "D"}},
      {4, 1, {"A", "B", "C", "D"}},  // no such item
      {1, 5, {"A", "B", "C", "D"}},  // beyond the end
  };
  for (const TCase& c : cases) {
    StringVecDataProvider provider;
    provider.SetStrings(Abcd());
    provider.MoveItem(c.from, c.to);
    EXPECT_EQ(Joined(provider), c.want) << c.from << " to " << c.to;
  }
}

TEST(DataProviderTest, OnlyASingleSelectedItemReachesTheSelectionCallbacks) {
  StringVecDataProvider provider;
  provider.SetStrings(Abcd());
  std::vector<std::string> told;
  provider.SelectionCallbacks().push_back([&](int i) { told.push_back("first " + std::to_string(i)); });
  provider.SelectionCallbacks().push_back([&](int i) { told.push_back("second " + std::to_string(i)); });
  provider.OnSelectionChanged({2});
  EXPECT_EQ(told, (std::vector<std::string>{"first 2", "second 2"}));
  told.clear();
  provider.OnSelectionChanged({});
  provider.OnSelectionChanged({1, 2});
  EXPECT_TRUE(told.empty());
}

TEST(DataProviderTest, StringsAreReplacedEditedAndReadSafely) {
  StringVecDataProvider provider;
  EXPECT_EQ(provider.GetOwner(), nullptr);
  provider.SetStrings(Abcd());  // no owner: only the strings
  EXPECT_EQ(Joined(provider), Abcd());
  provider.SetStrings(provider.GetStrings());  // its own vector
  EXPECT_EQ(Joined(provider), Abcd());
  provider.SetItemText(1, "b");
  provider.SetItemText(9, "z");
  provider.AddString("E");
  EXPECT_EQ(Joined(provider), (std::vector<std::string>{"A", "b", "C", "D", "E"}));
  EXPECT_STREQ(provider.GetItemText(9), "");
  provider.Clear();
  EXPECT_EQ(provider.GetCount(), 0u);
}

TEST(DataProviderTest, UserPointersStayWhereTheyAreWhenStringsMove) {
  StringPtrVecDataProvider provider;
  int a = 0, b = 0, c = 0;
  provider.AddItem("A", &a);
  provider.AddItem("B", &b);
  provider.AddItem("C", &c);
  provider.MoveItem(0, 3);
  EXPECT_STREQ(provider.GetItemText(0), "B");
  EXPECT_STREQ(provider.GetItemText(2), "A");
  EXPECT_EQ(provider.GetItemData(0), &a);
  EXPECT_EQ(provider.GetItemData(2), &c);
  provider.SetItemData(1, &a);
  EXPECT_EQ(provider.GetItemData(1), &a);
  EXPECT_EQ(provider.GetItemData(3), nullptr);
  EXPECT_EQ(provider.GetItemData(-1), nullptr);
  provider.SetItemText(0, "b");
  EXPECT_STREQ(provider.GetItemText(0), "b");
  provider.Clear();
  EXPECT_EQ(provider.GetCount(), 0u);
  EXPECT_EQ(provider.GetItemData(0), nullptr);
}

TEST(DataProviderTest, TheBaseShowsEveryItemAndTakesNoMouse) {
  StringVecDataProvider provider;
  EXPECT_TRUE(provider.IsEditable());
  EXPECT_FALSE(provider.IsFiltered());
  EXPECT_TRUE(provider.IsItemShown(0));
  EXPECT_TRUE(provider.IsItemShown(1000));
  EXPECT_FALSE(provider.HasCustomDraw());
  Event event(kEventLeftDown);
  EXPECT_FALSE(provider.HandleMouse(event));
}

// Replacing or clearing the strings under a list box leaves no selected
// index behind the new end, and every row is measured again.
TEST(DataProviderTest, ASelectionNeverOutlivesTheStrings) {
  auto* provider = new StringVecDataProvider();
  provider->SetStrings({"A", "B", "C", "D", "E"});
  ListBox list(provider);
  EXPECT_EQ(provider->GetOwner(), &list);
  list.ToggleSelection(1, false);
  list.ToggleSelection(4, false);
  provider->SetStrings({"A", "B", "C"});
  EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<uint64_t>{1}));
  provider->Clear();
  EXPECT_TRUE(list.GetSelectedIndexes().empty());
}

}  // namespace
