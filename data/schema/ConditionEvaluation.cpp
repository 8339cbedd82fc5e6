// Condition evaluation over sub-conditions within a depth and a work
// budget; a cycle, excess depth or a used-up budget is logged and reads false.
#include "data/schema/ConditionEvaluation.h"

#include "base/Log.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;

namespace {

// Evaluation is a depth-first recursion in which Evaluate calls itself for each sub-condition and
// then combines the results. All levels share one TEvaluation: the path of conditions now being
// evaluated, which reveals cycles and limits depth, and a budget that is spent across the whole
// tree and not refilled per branch. The public functions differ only in the path and budget they
// start with.
struct TEvaluation {
  std::vector<TCorObjRef>& visited;
  int budget;
  // Members are initialised in declaration order, so this must stay below budget to copy its
  // starting value. It is kept for the log message, because budget itself counts down.
  int initialBudget = budget;
  bool budgetReported = false;
};

WString NameOf(const TCorObjRef& ref) { return ref.GetNameBuffer().ToWString(); }

// Compares object identity along the current path only. A condition reached twice through
// different branches is not a cycle and is evaluated both times.
bool OnPath(const std::vector<TCorObjRef>& visited, const TCorObjRef& condition) {
  for (const TCorObjRef& entry : visited) {
    if (entry.Get() == condition.Get()) {
      return true;
    }
  }
  return false;
}

// "'a' (id: 1) - 'b' (id: 2) - 'a' (id: 1)": the chain of a cycle.
WString CycleTrace(const std::vector<TCorObjRef>& visited, const TCorObjRef& condition) {
  WString trace;
  for (const TCorObjRef& entry : visited) {
    trace += FormatWString(u"'%s' (id: %d) - ", NameOf(entry), entry.GetKey().objectId);
  }
  trace += FormatWString(u"'%s' (id: %d)", NameOf(condition), condition.GetKey().objectId);
  return trace;
}

void ReportCycle(const std::vector<TCorObjRef>& visited, const TCorObjRef& condition) {
  if (visited.empty()) return;
  const TCorObjRef& outermost = visited.front();
  LOG_WARN(u"Tried to evaluate condition '%s' (id: %d) which has a cyclic reference: %s", NameOf(outermost),
           outermost.GetKey().objectId, CycleTrace(visited, condition));
}

void ReportTooDeep(const std::vector<TCorObjRef>& visited, const TCorObjRef& condition) {
  if (visited.empty()) return;
  const TCorObjRef& outermost = visited.front();
  LOG_WARN(u"Tried to evaluate condition '%s' (id: %d) which nests more than %d conditions deep (at '%s' (id: %d))",
           NameOf(outermost), outermost.GetKey().objectId, kMaxConditionDepth, NameOf(condition),
           condition.GetKey().objectId);
}

// The order of the checks matters. Empty references and variables return before the path is
// touched, so they can neither form a cycle nor count as depth, and a variable ignores
// ConditionReturnNegate. The cycle test comes before the depth test, so a repeated condition is
// reported as a cycle even at the depth limit.
bool Evaluate(const TCorObjRef& condition, TEvaluation& state) {
  if (condition.IsEmpty()) {
    return true;
  }
  if (condition.GetBool(F::ConditionIsVariable)) {
    return condition.GetBool(F::ConditionValue);
  }
  std::vector<TCorObjRef>& visited = state.visited;
  if (OnPath(visited, condition)) {
    ReportCycle(visited, condition);
    return false;
  }
  if (static_cast<int>(visited.size()) >= kMaxConditionDepth) {
    ReportTooDeep(visited, condition);
    return false;
  }

  // Must be matched by the pop after the loop; a return added in between would leave a stale entry
  // and make a later visit look like a cycle.
  visited.push_back(condition);
  std::vector<TCorObjRef> subConditions;
  condition.GetLinks(F::ConditionConditions, TLinkOrder::Stored, subConditions);
  std::vector<bool> negations;
  condition.GetBools(F::ConditionConditionsNegate, negations);

  std::vector<bool> results;
  results.reserve(subConditions.size());
  for (size_t i = 0; i < subConditions.size(); ++i) {
    const TCorObjRef& sub = subConditions[i];
    // Skipped entries cost no budget and add no result, yet i still advances, so negations stays
    // aligned with its sub-condition. If one entry of two is skipped, the other decides alone and
    // the operator is not read.
    if (sub.GetKey().objectId == -1) {
      continue;
    }
    bool result = false;
    if (state.budget > 0) {
      --state.budget;
      result = Evaluate(sub, state);
    } else if (!state.budgetReported) {
      state.budgetReported = true;
      const TCorObjRef& outermost = visited.front();
      LOG_WARN(u"Evaluation of condition '%s' (id: %d) stopped after %d sub-conditions", NameOf(outermost),
               outermost.GetKey().objectId, state.initialBudget);
    }
    // Negation comes after the limits, so a negated sub-condition that was cut off as false counts
    // as true. A negations list shorter than the conditions means no negation for the rest.
    if (i < negations.size() && negations[i]) {
      result = !result;
    }
    results.push_back(result);
  }
  visited.pop_back();

  // Stays false when there are no results or the operator is neither 0 nor 1;
  // ConditionReturnNegate below then turns even that into true.
  bool combined = false;
  if (results.size() == 1) {
    combined = results.front();
  } else if (results.size() > 1) {
    const int op = condition.GetInt(F::ConditionOperator);
    if (op == 0 || op == 1) {
      combined = results.front();
      for (size_t i = 1; i < results.size(); ++i) {
        // Operator 0 is AND, 1 is OR. Results true, false, true give false for 0 and true for 1.
        // All sub-conditions have been evaluated by now, so nothing is short-circuited.
        combined = op == 0 ? (combined && results[i]) : (combined || results[i]);
      }
    }
  }
  if (condition.GetBool(F::ConditionReturnNegate)) {
    combined = !combined;
  }
  return combined;
}

}  // namespace

bool EvaluateConditionBounded(const TCorObjRef& condition, std::vector<TCorObjRef>& visited, int budget) {
  TEvaluation state{visited, budget};
  return Evaluate(condition, state);
}

bool EvaluateCondition(const TCorObjRef& condition, std::vector<TCorObjRef>& visited) {
  return EvaluateConditionBounded(condition, visited, kMaxConditionEvaluations);
}

bool EvaluateConditionQuiet(const TCorObjRef& condition) {
  std::vector<TCorObjRef> visited;
  return EvaluateCondition(condition, visited);
}

bool SetConditionValue(const TCorObjRef& condition, bool value) {
  // An unchanged value returns before the write, so setting the same value again does not reach
  // the listeners.
  if (condition.IsEmpty() || !condition.GetBool(F::ConditionIsVariable) ||
      condition.GetBool(F::ConditionValue) == value) {
    return false;
  }
  TCorObjRef target(condition);
  return target.SetBool(F::ConditionValue, value, kSetIfChanged);
}
