// Operations on interfaces and buttons: special button types and conditions,
// the next command of an interface, and the name texts of objects.
#include "data/schema/InterfaceOperations.h"

#include <gtest/gtest.h>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

class InterfaceOperationsTest : public testing::Test {
 protected:
  // Every test gets a fresh game with one interface. Button appends to that interface's list, so
  // the order of the calls is the order in which commands are stepped through.
  InterfaceOperationsTest() { m_ui = Create(m_game, T::Interfaces, m_game.GetGameObjectRef(), F::GameInterfaces); }
  TCorObjRef Button(int type) {
    TCorObjRef b = Create(m_game, T::Buttons, m_ui, F::InterfaceButtons);
    b.SetInt(F::ButtonType, type);
    return b;
  }
  TCorObjRef Condition(bool value) {
    // Conditions are created without a parent; a button refers to one only through its
    // ButtonCondition link.
    TCorObjRef c = Create(m_game, T::Conditions, TCorObjRef(), -1);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  TCorvantineGame m_game;
  TCorObjRef m_ui;
};

TEST_F(InterfaceOperationsTest, ButtonQuestions) {
  // Of the types 0 to 7 only 3 and 6 count as special.
  for (int type = 0; type < 8; ++type) {
    EXPECT_EQ(ButtonHasSpecialType(Button(type)), type == 3 || type == 6) << type;
  }
  TCorObjRef b = Button(3);
  // A button without a condition counts as true, and the negate flag flips that as well. The four
  // checks cover no condition, no condition negated, false negated, and false.
  EXPECT_TRUE(ButtonConditionHolds(b));
  b.SetBool(F::ButtonConditionNegate, true);
  EXPECT_FALSE(ButtonConditionHolds(b));
  b.SetLink(F::ButtonCondition, Condition(false), false);
  EXPECT_TRUE(ButtonConditionHolds(b));
  b.SetBool(F::ButtonConditionNegate, false);
  EXPECT_FALSE(ButtonConditionHolds(b));

  EXPECT_FALSE(IsStandardCommandOfInterface(b));
  m_ui.SetLink(F::InterfaceStandardCommand, b, false);
  EXPECT_TRUE(IsStandardCommandOfInterface(b));
  // The question is about this very button: another one of the same type is not the standard
  // command, and an empty reference gives false instead of failing.
  EXPECT_FALSE(IsStandardCommandOfInterface(Button(3)));
  EXPECT_FALSE(IsStandardCommandOfInterface(TCorObjRef()));
}

TEST_F(InterfaceOperationsTest, SelectNextCommandWrapsAndSkips) {
  TCorObjRef first = Button(3);
  TCorObjRef item = Button(0);
  TCorObjRef blocked = Button(6);
  blocked.SetLink(F::ButtonCondition, Condition(false), false);
  TCorObjRef last = Button(6);
  // Reads the link anew on each call, because InterfaceSelectNextCommand replaces it.
  auto active = [&] { return m_ui.GetLink(F::InterfaceActiveCommand); };

  m_ui.SetLink(F::InterfaceActiveCommand, first, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(last));  // skips the item slot and the blocked command
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(first));  // wraps
  // With no other usable button the active command stays.
  first.SetInt(F::ButtonType, 0);
  // Now first, item and last have type 0 and blocked still has a false condition, so the search
  // comes round without finding a candidate.
  last.SetInt(F::ButtonType, 0);
  m_ui.SetLink(F::InterfaceActiveCommand, item, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(item));
  // An active command that is not one of the buttons: nothing changes.
  TCorObjRef stranger = Create(m_game, T::Buttons, TCorObjRef(), -1);
  // Both the stranger and last get a usable type, so the unchanged result can only come from the
  // stranger missing in the interface's list.
  stranger.SetInt(F::ButtonType, 3);
  last.SetInt(F::ButtonType, 3);
  m_ui.SetLink(F::InterfaceActiveCommand, stranger, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(stranger));
  // An empty active command has no place in the list to start from, so it stays empty although
  // last is usable.
  m_ui.ClearLink(F::InterfaceActiveCommand, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().IsEmpty());
}

TEST_F(InterfaceOperationsTest, NameTexts) {
  TCorObjRef object = Create(m_game, T::Objects, m_game.GetGameObjectRef(), F::GameItems);
  object.SetName(TUtf8Buffer("lamp"));
  TCorObjRef b = Button(3);
  // Without a text runtime no language is current: the internal name stands in.
  EXPECT_EQ(ObjectNameText(object), u"lamp");
  // This button was given no internal name, so there is nothing to fall back on.
  EXPECT_EQ(ButtonNameText(b), u"");
  {
    // While this object lives, the name of a text object serves as its text. The checks above must
    // therefore run before it exists.
    TNameAsTextHooks texts;
    object.GetLink(F::ObjectName).SetName(TUtf8Buffer("Brass lamp"));
    b.GetLink(F::ButtonName).SetName(TUtf8Buffer("Use"));
    b.GetLink(F::ButtonConjunction).SetName(TUtf8Buffer("with"));
    EXPECT_EQ(ObjectNameText(object), u"Brass lamp");
    EXPECT_EQ(ButtonNameText(b), u"Use");
    EXPECT_EQ(ButtonConjunctionText(b), u"with");
    // An empty text is treated like a missing one, and the internal name returns.
    object.GetLink(F::ObjectName).SetName(TUtf8Buffer(""));
    EXPECT_EQ(ObjectNameText(object), u"lamp");
  }
  EXPECT_EQ(ObjectNameText(TCorObjRef()), u"");
  EXPECT_EQ(ButtonNameText(TCorObjRef()), u"");
  EXPECT_EQ(ButtonConjunctionText(TCorObjRef()), u"");
}

}  // namespace
