// Tests of a character's items: adding, finding and removing them, and
// scrolling the item interfaces.
#include "data/schema/CharacterItems.h"

#include <gtest/gtest.h>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// Gives each test a fresh game with one character, and checks the carried items and the scroll
// position after items are added or removed. Items enter through CharacterAddItem or
// CharacterAddItems, and Carried reads them back for comparison. Scrolling tests first link an
// interface through ItemInterface, and the last argument of CharacterAddItem decides whether an
// add may scroll it.
class CharacterItemsTest : public testing::Test {
 protected:
  CharacterItemsTest() {
    m_character = Create(m_game, T::Characters, m_game.GetGameObjectRef(), F::GameCharacterLinks);
  }

  TCorObjRef Item() { return Create(m_game, T::Objects, m_game.GetGameObjectRef(), F::GameItems); }

  // An item interface of the character with slots item buttons and one other.
  TCorObjRef ItemInterface(int slots, int step) {
    TCorObjRef ui = Create(m_game, T::Interfaces, m_game.GetGameObjectRef(), F::GameInterfaces);
    for (int i = 0; i < slots; ++i) {
      // Type 0 makes a button an item slot. The extra button below is there so that counting all
      // buttons, instead of slots only, would shift the expected positions.
      Create(m_game, T::Buttons, ui, F::InterfaceButtons).SetInt(F::ButtonType, 0);
    }
    Create(m_game, T::Buttons, ui, F::InterfaceButtons);  // type 4: no item slot
    ui.SetInt(F::InterfaceScrollStepSize, step);
    ui.SetInt(F::InterfaceItemsScrollPosition, 0);
    m_character.SetLink(F::CharacterInterfaces, ui, false);
    return ui;
  }

  // Returns keys in stored order, so a comparison checks the sequence as well as the contents.
  std::vector<TObjectKey> Carried() {
    std::vector<TCorObjRef> items;
    m_character.GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
    std::vector<TObjectKey> keys;
    for (const TCorObjRef& i : items) keys.push_back(i.GetKey());
    return keys;
  }

  // Must stay declared before m_character: members are destroyed in reverse order, so the
  // reference goes before the game it points into.
  TCorvantineGame m_game;
  TCorObjRef m_character;
};

}  // namespace

TEST_F(CharacterItemsTest, AddHasRemove) {
  TCorObjRef a = Item(), b = Item(), c = Item();
  EXPECT_FALSE(CharacterHasItem(m_character, a));
  EXPECT_TRUE(CharacterAddItem(m_character, a, false));
  EXPECT_TRUE(CharacterAddItem(m_character, b, false));
  EXPECT_TRUE(CharacterAddItem(m_character, c, false));
  EXPECT_FALSE(CharacterAddItem(m_character, b, false));
  EXPECT_TRUE(CharacterHasItem(m_character, b));
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{a.GetKey(), b.GetKey(), c.GetKey()}));
  EXPECT_TRUE(CharacterRemoveItem(m_character, b));
  EXPECT_FALSE(CharacterRemoveItem(m_character, b));
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{a.GetKey(), c.GetKey()}));
  EXPECT_FALSE(CharacterHasItem(m_character, b));
}

TEST_F(CharacterItemsTest, AddItemsSkipsCarriedAndRepeated) {
  TCorObjRef a = Item(), b = Item(), c = Item();
  CharacterAddItem(m_character, b, false);
  // b keeps its first place, a and c are appended in argument order, and the second a is dropped,
  // giving b, a, c.
  CharacterAddItems(m_character, {a, b, c, a});
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{b.GetKey(), a.GetKey(), c.GetKey()}));
}

TEST_F(CharacterItemsTest, DuplicateNeitherWritesNorScrolls) {
  struct TCounter : TEventHandlerInterface {
    int changes = 0;
    void OnFieldChanged(int, TCorvantineObject*) override { ++changes; }
  } counter;
  TCorObjRef ui = ItemInterface(1, 1);
  TCorObjRef a = Item(), b = Item();
  CharacterAddItem(m_character, a, true);
  CharacterAddItem(m_character, b, true);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 1);
  // Two items in one slot had moved the position to 1. Back at 0, a scroll by the refused add
  // would show.
  ui.SetInt(F::InterfaceItemsScrollPosition, 0);
  // Attached only after the setup, so that the earlier adds are not counted.
  m_character.AttachRuntimeObject(&counter, false);
  EXPECT_FALSE(CharacterAddItem(m_character, b, true));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 0);
  // The counter is a local object and the character outlives it, so it has to be detached before
  // the test returns.
  m_character.DetachRuntimeObject(&counter);
}

TEST_F(CharacterItemsTest, ScrollingMovesInWholeSteps) {
  struct Case {
    int step;
    std::vector<int> positions;  // after adding items 1..n
  };
  // With four slots and step 2, item 5 does not fit, so the position becomes 2 and items 3 to 6
  // show; item 7 moves it to 4. With step 3, item 5 moves it to 3, which has room up to item 7,
  // and item 8 moves it to 6. A negative step acts like its positive value, and step 0 never
  // scrolls.
  const Case cases[] = {
      {2, {0, 0, 0, 0, 2, 2, 4, 4, 6}},
      {-2, {0, 0, 0, 0, 2, 2, 4, 4, 6}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 0, 3, 3, 3, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // All cases share one character, so leftover items would change the count and an old interface
    // would stay linked.
    m_character.SetLinks(F::CharacterItems, {}, false);
    m_character.SetLinks(F::CharacterInterfaces, {}, false);
    TCorObjRef ui = ItemInterface(4, c.step);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      ASSERT_TRUE(CharacterAddItem(m_character, Item(), true));
      EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), c.positions[i]) << "item " << i + 1;
    }
  }
}

TEST_F(CharacterItemsTest, NoScrollWithoutFlagOrSlots) {
  TCorObjRef ui = ItemInterface(0, 1);
  TCorObjRef slotted = ItemInterface(1, 1);
  for (int i = 0; i < 3; ++i) CharacterAddItem(m_character, Item(), false);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 0);
  // The three earlier adds left the position at 0. This one catches up in a single call: four
  // items in one slot with step 1 need position 3.
  CharacterAddItem(m_character, Item(), true);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 0);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 3);
  // The position never moves back.
  slotted.SetInt(F::InterfaceItemsScrollPosition, 10);
  // Five items need only position 4, which is below 10, so nothing is written back.
  CharacterAddItem(m_character, Item(), true);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 10);
}
