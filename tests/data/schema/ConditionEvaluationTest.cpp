// Tests of condition evaluation: variables, combinations and negations,
// cycles, depth and the work budget.
#include "data/schema/ConditionEvaluation.h"

#include <gtest/gtest.h>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// Builds graphs of conditions and checks the truth value, the log text and the visited list that
// evaluation leaves behind. Variable makes leaves with a stored value, Combination makes nodes
// that join sub-conditions, and SetSubs rewires a node that already exists. Tests that read
// warnings create a TLogCapture before they evaluate. A cycle, too deep a chain or a spent budget
// makes the cut sub-condition count as false instead of failing the call.
class ConditionTest : public testing::Test {
 protected:
  TCorObjRef Variable(bool value) {
    TCorObjRef c = CreateNamed(m_game, T::Conditions, "var");
    c.SetBool(F::ConditionIsVariable, true);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  TCorObjRef Combination(const char* name, int op, const std::vector<TCorObjRef>& subs,
                         const std::vector<bool>& negate = {}, bool returnNegate = false) {
    TCorObjRef c = CreateNamed(m_game, T::Conditions, name);
    c.SetBool(F::ConditionIsVariable, false);
    c.SetInt(F::ConditionOperator, op);
    SetSubs(c, subs, negate);
    c.SetBool(F::ConditionReturnNegate, returnNegate);
    return c;
  }
  // A condition must exist before it can be listed, so a cycle is closed by a second call on an
  // existing node. Negation flags belong to sub-conditions by position; the default empty list
  // negates none.
  void SetSubs(TCorObjRef& c, const std::vector<TCorObjRef>& subs, const std::vector<bool>& negate = {}) {
    c.SetLinks(F::ConditionConditions, subs, false);
    c.SetBools(F::ConditionConditionsNegate, negate);
  }
  static std::string Id(const TCorObjRef& c) { return std::to_string(c.GetKey().objectId); }

  TCorvantineGame m_game;
};

}  // namespace

TEST_F(ConditionTest, VariablesAndEmptyReferences) {
  // An empty reference counts as fulfilled, unlike a combination with an empty list, which gives
  // false.
  EXPECT_TRUE(EvaluateConditionQuiet(TCorObjRef()));
  EXPECT_TRUE(EvaluateConditionQuiet(Variable(true)));
  EXPECT_FALSE(EvaluateConditionQuiet(Variable(false)));
  // A variable reads nothing else: its sub-conditions and negation are ignored.
  TCorObjRef v = Variable(true);
  v.SetBool(F::ConditionReturnNegate, true);
  SetSubs(v, {Variable(false)});
  EXPECT_TRUE(EvaluateConditionQuiet(v));
}

TEST_F(ConditionTest, CombinationsAndNegations) {
  struct Case {
    int op;
    std::vector<bool> values;
    std::vector<bool> negate;
    bool returnNegate;
    bool expected;
  };
  // Operator 0 needs every result true and 1 needs at least one; 2 gives false in both of its rows
  // before the final negation, even with all values true. Each value is negated first, then the
  // results are joined, then returnNegate applies: true, false with flags false, true becomes
  // true, true, and operator 0 gives true. An empty list gives false, which returnNegate turns
  // into true. Flags beyond the last sub-condition are ignored.
  const Case cases[] = {
      {0, {}, {}, false, false},
      {0, {}, {}, true, true},
      {0, {true}, {}, false, true},
      {1, {false}, {}, false, false},
      {5, {true}, {}, false, true},  // a single result ignores the operator
      {1, {true, false, true}, {}, false, true},
      {0, {true, false, true}, {}, false, false},
      {2, {true, false, true}, {}, false, false},
      {2, {true, true}, {}, true, true},
      {0, {true, false}, {false, true}, false, true},
      {0, {true, false}, {true}, false, false},   // negation list shorter than the list
      {1, {false, false}, {false, false, true}, false, false},
      {0, {true, true}, {}, true, false},
  };
  for (const Case& c : cases) {
    std::vector<TCorObjRef> subs;
    for (bool v : c.values) subs.push_back(Variable(v));
    TCorObjRef condition = Combination("c", c.op, subs, c.negate, c.returnNegate);
    EXPECT_EQ(EvaluateConditionQuiet(condition), c.expected) << "op " << c.op << " count " << c.values.size();
  }
}

TEST_F(ConditionTest, SelfReferenceIsACycle) {
  TLogCapture log;
  TCorObjRef a = Combination("A", 0, {});
  SetSubs(a, {a});
  EXPECT_FALSE(EvaluateConditionQuiet(a));
  const std::string trace = "'A' (id: " + Id(a) + ") - 'A' (id: " + Id(a) + ")";
  EXPECT_NE(log.Text().find("Tried to evaluate condition 'A' (id: " + Id(a) + ") which has a cyclic reference: " +
                            trace),
            std::string::npos)
      << log.Text();
  // The inner visit to A is cut and gives a plain false, and only the outer visit negates it. If
  // the cut result were negated too, the outer negation would turn it back to false.
  a.SetBool(F::ConditionReturnNegate, true);
  EXPECT_TRUE(EvaluateConditionQuiet(a));
}

TEST_F(ConditionTest, CycleThroughTwoConditions) {
  TLogCapture log;
  TCorObjRef a = Combination("A", 0, {});
  TCorObjRef b = Combination("B", 0, {a});
  // B was created listing A, so this link closes the loop A, B, A. The logged trace names the
  // repeated condition at both ends.
  SetSubs(a, {b});
  std::vector<TCorObjRef> visited;
  EXPECT_FALSE(EvaluateCondition(a, visited));
  // Entries are removed on the cut path too, so a caller can go on using the same list.
  EXPECT_TRUE(visited.empty());
  const std::string expected = "Tried to evaluate condition 'A' (id: " + Id(a) + ") which has a cyclic reference: 'A' (id: " +
                               Id(a) + ") - 'B' (id: " + Id(b) + ") - 'A' (id: " + Id(a) + ")";
  EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
}

TEST_F(ConditionTest, CycleIsNotLoggedWithoutWarnings) {
  TLogCapture log;
  // The level affects only the message; the cycle must still be found and give false.
  SetLogLevel(LOG_ERROR);
  TCorObjRef a = Combination("A", 0, {});
  SetSubs(a, {a});
  EXPECT_FALSE(EvaluateConditionQuiet(a));
  EXPECT_EQ(log.Text().find("cyclic"), std::string::npos);
}

TEST_F(ConditionTest, SharedSubConditionIsNoCycle) {
  TLogCapture log;
  TCorObjRef shared = Combination("S", 1, {Variable(true)});
  // The list holds the current path, not everything seen so far. The first visit to S has left it
  // before the second begins, so S may appear twice side by side.
  TCorObjRef top = Combination("Top", 0, {shared, shared});
  EXPECT_TRUE(EvaluateConditionQuiet(top));
  EXPECT_EQ(log.Text().find("cyclic"), std::string::npos);
}

TEST_F(ConditionTest, VisitedListIsRestored) {
  TCorObjRef outer = Combination("Outer", 0, {});
  // Starting with an entry shows that evaluation takes away only what it added and does not clear
  // the list.
  std::vector<TCorObjRef> visited{outer};
  TCorObjRef inner = Combination("Inner", 0, {Variable(true)});
  EXPECT_TRUE(EvaluateCondition(inner, visited));
  ASSERT_EQ(visited.size(), 1u);
  EXPECT_TRUE(visited[0].Equals(outer));
}

TEST_F(ConditionTest, DeepChainIsCutLikeACycle) {
  TLogCapture log;
  // chain[0] -> chain[1] -> ... -> a true variable.
  auto buildChain = [&](int length) {
    TCorObjRef next = Variable(true);
    // Wraps the previous result, so the condition made last is the top one. The length counts
    // combinations only, without the variable at the end.
    for (int i = 0; i < length; ++i) next = Combination("link", 0, {next});
    return next;
  };
  EXPECT_TRUE(EvaluateConditionQuiet(buildChain(kMaxConditionDepth)));
  EXPECT_EQ(log.Text().find("deep"), std::string::npos);
  // A chain of exactly the limit still evaluates; one more link is cut. Each link passes its
  // single result on, so the false at the bottom reaches the top although the variable is true.
  EXPECT_FALSE(EvaluateConditionQuiet(buildChain(kMaxConditionDepth + 1)));
  EXPECT_NE(log.Text().find("nests more than 256 conditions deep"), std::string::npos) << log.Text();
}

TEST_F(ConditionTest, ExponentialLatticeStopsAtTheBudget) {
  TLogCapture log;
  // Each level lists the next one twice: 2^30 paths, no cycle.
  TCorObjRef next = Variable(true);
  for (int i = 0; i < 30; ++i) next = Combination("level", 0, {next, next});
  std::vector<TCorObjRef> visited;
  // Only 31 conditions exist, nested far less deep than the limit and without a cycle, so nothing
  // but the budget can end this early. The leaf is true, so a false result can only come from the
  // stop.
  EXPECT_FALSE(EvaluateConditionBounded(next, visited, 1000));
  EXPECT_NE(log.Text().find("stopped after 1000 sub-conditions"), std::string::npos) << log.Text();
  // Within its budget the same lattice evaluates normally.
  TCorObjRef small = Variable(true);
  // Five doubled levels expand to 2 + 4 + 8 + 16 + 32 = 62 sub-conditions, well below 1000.
  for (int i = 0; i < 5; ++i) small = Combination("level", 0, {small, small});
  EXPECT_TRUE(EvaluateConditionBounded(small, visited, 1000));
}

TEST_F(ConditionTest, SetConditionValue) {
  struct TCounter : TEventHandlerInterface {
    int changes = 0;
    void OnFieldChanged(int, TCorvantineObject*) override { ++changes; }
  } counter;
  EXPECT_FALSE(SetConditionValue(TCorObjRef(), true));
  TCorObjRef combination = Combination("c", 0, {});
  // A combination takes its result from its sub-conditions, so the call is refused and the stored
  // value stays untouched.
  EXPECT_FALSE(SetConditionValue(combination, true));
  EXPECT_FALSE(combination.GetBool(F::ConditionValue));
  TCorObjRef variable = Variable(false);
  variable.AttachRuntimeObject(&counter, false);
  // The result means changed, not accepted: writing the value already held returns false and
  // raises no change event.
  EXPECT_FALSE(SetConditionValue(variable, false));
  EXPECT_EQ(counter.changes, 0);
  EXPECT_TRUE(SetConditionValue(variable, true));
  EXPECT_EQ(counter.changes, 1);
  EXPECT_TRUE(variable.GetBool(F::ConditionValue));
  variable.DetachRuntimeObject(&counter);
}
