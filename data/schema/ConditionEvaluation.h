// Evaluation of condition objects (table Conditions): a variable holding a
// truth value, or an AND/OR of sub-conditions, each optionally negated, with
// the whole result optionally negated. Conditions may refer to each other; a
// reference cycle is reported and yields false at the repeated condition, so
// evaluation always ends.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"

// Nesting deeper than this is treated like a cycle: a crafted chain of
// distinct conditions must not exhaust the stack.
inline constexpr int kMaxConditionDepth = 256;
// Sub-evaluations one outer evaluation may make; a crafted lattice in which
// each condition lists the next one several times would otherwise take
// exponential time. Past the budget every further sub-condition yields false.
inline constexpr int kMaxConditionEvaluations = 1000000;

// visited: the conditions being evaluated, outermost first (the recursion
// path); it holds the same entries on return as on entry. An empty reference
// is true.
bool EvaluateCondition(const TCorObjRef& condition, std::vector<TCorObjRef>& visited);
// EvaluateCondition with a smaller work budget (kMaxConditionEvaluations for
// the form above).
bool EvaluateConditionBounded(const TCorObjRef& condition, std::vector<TCorObjRef>& visited, int budget);
// EvaluateCondition with a new, empty path: the entry used by all callers.
bool EvaluateConditionQuiet(const TCorObjRef& condition);
// Stores value in a variable condition, notifying its listeners. False for an
// empty reference, a non-variable condition, or an unchanged value.
bool SetConditionValue(const TCorObjRef& condition, bool value);
