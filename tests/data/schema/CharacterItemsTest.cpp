#include "data/schema/CharacterItems.h"

#include <gtest/gtest.h>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

class CharacterItemsTest : public testing::Test {
 protected:
  CharacterItemsTest() { character = Create(game, T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks); }

  TCorObjRef Item() { return Create(game, T::Objects, game.GetGameObjectRef(), F::GameItems); }

  // An item interface of the character with slots item buttons and one other.
  TCorObjRef ItemInterface(int slots, int step) {
    TCorObjRef ui = Create(game, T::Interfaces, game.GetGameObjectRef(), F::GameInterfaces);
    for (int i = 0; i < slots; ++i) {
      Create(game, T::Buttons, ui, F::InterfaceButtons).SetInt(F::ButtonType, 0);
    }
    Create(game, T::Buttons, ui, F::InterfaceButtons);  // type 4: no item slot
    ui.SetInt(F::InterfaceScrollStepSize, step);
    ui.SetInt(F::InterfaceItemsScrollPosition, 0);
    character.SetLink(F::CharacterInterfaces, ui, false);
    return ui;
  }

  std::vector<TObjectKey> Carried() {
    std::vector<TCorObjRef> items;
    character.GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
    std::vector<TObjectKey> keys;
    for (const TCorObjRef& i : items) keys.push_back(i.GetKey());
    return keys;
  }

  TCorvantineGame game;
  TCorObjRef character;
};

}  // namespace

TEST_F(CharacterItemsTest, AddHasRemove) {
  TCorObjRef a = Item(), b = Item(), c = Item();
  EXPECT_FALSE(CharacterHasItem(character, a));
  EXPECT_TRUE(CharacterAddItem(character, a, false));
  EXPECT_TRUE(CharacterAddItem(character, b, false));
  EXPECT_TRUE(CharacterAddItem(character, c, false));
  EXPECT_FALSE(CharacterAddItem(character, b, false));
  EXPECT_TRUE(CharacterHasItem(character, b));
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{a.GetKey(), b.GetKey(), c.GetKey()}));
  EXPECT_TRUE(CharacterRemoveItem(character, b));
  EXPECT_FALSE(CharacterRemoveItem(character, b));
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{a.GetKey(), c.GetKey()}));
  EXPECT_FALSE(CharacterHasItem(character, b));
}

TEST_F(CharacterItemsTest, AddItemsSkipsCarriedAndRepeated) {
  TCorObjRef a = Item(), b = Item(), c = Item();
  CharacterAddItem(character, b, false);
  CharacterAddItems(character, {a, b, c, a});
  EXPECT_EQ(Carried(), (std::vector<TObjectKey>{b.GetKey(), a.GetKey(), c.GetKey()}));
}

TEST_F(CharacterItemsTest, DuplicateNeitherWritesNorScrolls) {
  struct TCounter : TEventHandlerInterface {
    int changes = 0;
    void OnFieldChanged(int, TCorvantineObject*) override { ++changes; }
  } counter;
  TCorObjRef ui = ItemInterface(1, 1);
  TCorObjRef a = Item(), b = Item();
  CharacterAddItem(character, a, true);
  CharacterAddItem(character, b, true);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 1);
  ui.SetInt(F::InterfaceItemsScrollPosition, 0);
  character.AttachRuntimeObject(&counter, false);
  EXPECT_FALSE(CharacterAddItem(character, b, true));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 0);
  character.DetachRuntimeObject(&counter);
}

TEST_F(CharacterItemsTest, ScrollingMovesInWholeSteps) {
  struct Case {
    int step;
    std::vector<int> positions;  // after adding items 1..n
  };
  const Case cases[] = {
      {2, {0, 0, 0, 0, 2, 2, 4, 4, 6}},
      {-2, {0, 0, 0, 0, 2, 2, 4, 4, 6}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {3, {0, 0, 0, 0, 3, 3, 3, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    character.SetLinks(F::CharacterItems, {}, false);
    character.SetLinks(F::CharacterInterfaces, {}, false);
    TCorObjRef ui = ItemInterface(4, c.step);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      ASSERT_TRUE(CharacterAddItem(character, Item(), true));
      EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), c.positions[i]) << "item " << i + 1;
    }
  }
}

TEST_F(CharacterItemsTest, NoScrollWithoutFlagOrSlots) {
  TCorObjRef ui = ItemInterface(0, 1);
  TCorObjRef slotted = ItemInterface(1, 1);
  for (int i = 0; i < 3; ++i) CharacterAddItem(character, Item(), false);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 0);
  CharacterAddItem(character, Item(), true);
  EXPECT_EQ(ui.GetInt(F::InterfaceItemsScrollPosition), 0);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 3);
  // The position never moves back.
  slotted.SetInt(F::InterfaceItemsScrollPosition, 10);
  CharacterAddItem(character, Item(), true);
  EXPECT_EQ(slotted.GetInt(F::InterfaceItemsScrollPosition), 10);
}
