// Activity by condition and value: the result for every rule and operator,
// and the watching of value and variable conditions (registered once per
// object, cycles and over-deep chains cut with the warning).

#include "scene/ObjectActivity.h"

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "data/TEventHandlerInterface.h"
#include "support/LogCapture.h"

using namespace scene_test;

namespace {

// Ignores which field and object changed; the tests only compare how many calls arrived.
class TCountingHandler : public TEventHandlerInterface {
 public:
  void OnFieldChanged(int, TCorvantineObject*) override { ++m_calls; }
  int m_calls = 0;
};

class TObjectActivityTest : public TSceneTest {
 protected:
  // A condition that carries its own truth value in ConditionValue, and so the kind the tests
  // expect to get a listener.
  TCorObjRef Variable(const char* name, bool value) {
    TCorObjRef c = NewObject(T::Conditions);
    c.SetName(TUtf8Buffer(name));
    c.SetBool(F::ConditionIsVariable, true);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  // A condition that is not a variable and starts without links; the tests fill in
  // ConditionConditions afterwards, which lets them build cycles and long chains.
  TCorObjRef Combined(const char* name) {
    TCorObjRef c = NewObject(T::Conditions);
    c.SetName(TUtf8Buffer(name));
    c.SetBool(F::ConditionIsVariable, false);
    return c;
  }
  TCorObjRef Value(int n) {
    TCorObjRef v = NewObject(T::Values);
    v.SetInt(F::ValueInt, n);
    return v;
  }
  // Counts the listeners registered on the object itself, which shows a double registration that
  // the watched list alone would not.
  static int Listeners(const TCorObjRef& object) { return static_cast<int>(object.Get()->GetListeners().size()); }
};

TEST_F(TObjectActivityTest, TheConditionOrTheValueMakesTheOwnerActive) {
  // kNone leaves the link unset, which is a different case from a linked condition that is false.
  enum TCond { kNone, kTrue, kFalse };
  struct TCase {
    TCond condition;
    bool negate;
    bool hasValue;
    int n, op, k;
    bool active;
  };
  // Columns are condition, negate, hasValue, n, op, k and the result, where the comparison reads
  // "n op k". With {kFalse, false, true, 5, 5, 2, true} the condition fails but 5 > 2 holds, so
  // the owner is active; with {kTrue, false, true, 5, 0, 2, true} 5 == 2 fails and the condition
  // decides. Without a condition the owner is active if it has no value either, unless negated;
  // once a value is linked, the comparison alone decides. Operators 7 and -1 lie outside 0 to 5
  // and give false.
  const TCase cases[] = {
      {kNone, false, false, 0, 0, 0, true},  {kNone, true, false, 0, 0, 0, false},
      {kTrue, true, false, 0, 0, 0, false},  {kFalse, true, false, 0, 0, 0, true},
      {kNone, false, true, 3, 0, 3, true},   {kNone, false, true, 3, 1, 3, false},
      {kNone, false, true, 3, 7, 3, false},  {kNone, true, true, 3, 7, 3, false},
      {kFalse, false, true, 5, 5, 2, true},  {kTrue, false, true, 5, 0, 2, true},
      // every operator, true and false
      {kNone, false, true, 2, 0, 2, true},   {kNone, false, true, 2, 0, 3, false},
      {kNone, false, true, 2, 1, 3, true},   {kNone, false, true, 3, 2, 3, true},
      {kNone, false, true, 4, 2, 3, false},  {kNone, false, true, 2, 3, 3, true},
      {kNone, false, true, 3, 3, 3, false},  {kNone, false, true, 3, 4, 3, true},
      {kNone, false, true, 2, 4, 3, false},  {kNone, false, true, 4, 5, 3, true},
      {kNone, false, true, 3, 5, 3, false},  {kNone, false, true, 3, -1, 3, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "condition " << c.condition << " negate " << c.negate << " value "
                                    << c.hasValue << " " << c.n << " op " << c.op << " " << c.k);
    // A new owner per row, so no link or operator from the row before carries over.
    TCorObjRef owner = NewObject();
    if (c.condition != kNone) owner.SetLink(F::ObjectCondition, Variable("c", c.condition == kTrue), false);
    owner.SetBool(F::ObjectConditionNegate, c.negate);
    if (c.hasValue) owner.SetLink(F::ObjectValue, Value(c.n), false);
    owner.SetInt(F::ObjectValueInt, c.k);
    owner.SetInt(F::ObjectValueOperator, c.op);
    EXPECT_EQ(EvaluateConditionAndValue(owner, kObjectActivityFields), c.active);
  }
}

// The same evaluation runs on a button because the last argument selects which fields are read.
// Value and constant are both 9, so changing only the operator flips the result.
TEST_F(TObjectActivityTest, ButtonsUseTheirOwnFields) {
  TCorObjRef button = NewObject(T::Buttons);
  button.SetLink(F::ButtonValue, Value(9), false);
  button.SetInt(F::ButtonValueInt, 9);
  button.SetInt(F::ButtonValueOperator, kValueEqual);
  EXPECT_TRUE(EvaluateConditionAndValue(button, kButtonActivityFields));
  button.SetInt(F::ButtonValueOperator, kValueNotEqual);
  EXPECT_FALSE(EvaluateConditionAndValue(button, kButtonActivityFields));
}

TEST_F(TObjectActivityTest, WatchingRegistersOncePerObjectAndOnlyOnVariables) {
  TCountingHandler handler;
  TCorObjRef x = Variable("X", true);
  TCorObjRef top = Combined("Top");
  TCorObjRef mid = Combined("Mid");
  // Gives three routes to x: twice directly from top and once through mid.
  top.SetLinks(F::ConditionConditions, {x, mid, x}, false);
  mid.SetLinks(F::ConditionConditions, {x}, false);
  TCorObjRef value = Value(1);
  TCorObjRef owner = NewObject();
  owner.SetLink(F::ObjectCondition, top, false);
  owner.SetLink(F::ObjectValue, value, false);

  std::vector<TCorObjRef> watched;
  WatchConditionAndValue(owner, &handler, F::ObjectCondition, F::ObjectValue, watched);
  // The repeated call with the same list must change nothing: neither the size of the list nor the
  // listener counts grow.
  WatchConditionAndValue(owner, &handler, F::ObjectCondition, F::ObjectValue, watched);
  EXPECT_EQ(watched.size(), 3u);  // x is reached three times
  EXPECT_EQ(Listeners(x), 1);
  EXPECT_EQ(Listeners(top), 0);
  EXPECT_EQ(Listeners(mid), 0);
  // The value has a listener but is not released through the list, as the separate removal at the
  // end of the test shows.
  EXPECT_EQ(Listeners(value), 1);

  // One change to each watched object gives two calls in total; a listener registered once per
  // route or per call would push the count higher.
  value.SetInt(F::ValueInt, 2);
  x.SetBool(F::ConditionValue, false);
  EXPECT_EQ(handler.m_calls, 2);

  // Releases the variable conditions in the list and empties it. The value keeps its listener
  // until UnwatchConditionAndValue is called with the value field.
  UnwatchObjects(&handler, watched);
  EXPECT_TRUE(watched.empty());
  EXPECT_EQ(Listeners(x), 0);
  EXPECT_EQ(Listeners(value), 1);
  UnwatchConditionAndValue(owner, &handler, F::ObjectValue, watched);
  EXPECT_EQ(Listeners(value), 0);
}

TEST_F(TObjectActivityTest, ACycleIsReportedOnceWithItsChainAndCut) {
  TCountingHandler handler;
  TCorObjRef a = Combined("A");
  TCorObjRef b = Combined("B");
  TCorObjRef x = Variable("X", true);
  TCorObjRef y = Variable("Y", true);
  // The loop runs from a to b and back to a. Each of the two also lists a variable ahead of the
  // link that continues the loop, so the test can see that both are still reached.
  a.SetLinks(F::ConditionConditions, {x, b}, false);
  b.SetLinks(F::ConditionConditions, {y, a}, false);
  TCorObjRef owner = NewObject();
  owner.SetLink(F::ObjectCondition, a, false);
  std::vector<TCorObjRef> watched;
  TLogCapture log;
  // No value is linked to this owner, so the condition is all there is to watch.
  WatchConditionAndValue(owner, &handler, F::ObjectCondition, F::ObjectValue, watched);
  // The ids are read from the objects' keys, so the expected text does not depend on which ids
  // they were given.
  const std::string ida = std::to_string(a.GetKey().objectId);
  const std::string idb = std::to_string(b.GetKey().objectId);
  const std::string expected = "Condition 'A' (id: " + ida + ") has a cyclic reference: 'A' (id: " + ida +
                               ") - 'B' (id: " + idb + ") - 'A' (id: " + ida + ")";
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
  // Only x and y are in the list; cutting the cycle loses neither of them, and a and b are not
  // entered.
  EXPECT_EQ(watched.size(), 2u);
  EXPECT_EQ(Listeners(x), 1);
  EXPECT_EQ(Listeners(y), 1);
  EXPECT_EQ(Listeners(a), 0);
  UnwatchObjects(&handler, watched);
}

// The chain has no cycle at all, yet running past the depth limit is reported with the same words.
TEST_F(TObjectActivityTest, AChainDeeperThanTheLimitIsCutWithTheWarning) {
  TCountingHandler handler;
  std::vector<TCorObjRef> chain;
  for (int i = 0; i < 300; ++i) chain.push_back(Combined("link"));
  // Stops one short of the end, because the last of the 300 conditions gets the leaf as its link
  // instead of a successor.
  for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i].SetLinks(F::ConditionConditions, {chain[i + 1]}, false);
  TCorObjRef leaf = Variable("leaf", true);
  chain.back().SetLinks(F::ConditionConditions, {leaf}, false);
  TCorObjRef owner = NewObject();
  owner.SetLink(F::ObjectCondition, chain.front(), false);
  std::vector<TCorObjRef> watched;
  TLogCapture log(LOG_WARNING);
  WatchConditionAndValue(owner, &handler, F::ObjectCondition, F::ObjectValue, watched);
  EXPECT_NE(log.Text().find("has a cyclic reference"), std::string::npos);
  // The leaf is the only variable and hangs below all 300 conditions, so an empty list shows that
  // the walk stopped before reaching it. With nothing registered, there is nothing to unwatch
  // here.
  EXPECT_TRUE(watched.empty());
}

}  // namespace
