// Whether a scene object or button is active, from its condition and value
// links, and the watching that makes the owner test again when something it
// depends on changes. Field ids are arguments, so the Object… and Button…
// families share one implementation.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"

class TEventHandlerInterface;

struct TActivityFields {
  int condition = -1;  // link
  int negate = -1;     // bool
  int value = -1;      // link
  int operand = -1;    // int
  int op = -1;         // int, the comparison below
};

inline constexpr TActivityFields kObjectActivityFields{SchemaId::ObjectCondition, SchemaId::ObjectConditionNegate,
                                                       SchemaId::ObjectValue, SchemaId::ObjectValueInt,
                                                       SchemaId::ObjectValueOperator};
inline constexpr TActivityFields kButtonActivityFields{SchemaId::ButtonCondition, SchemaId::ButtonConditionNegate,
                                                       SchemaId::ButtonValue, SchemaId::ButtonValueInt,
                                                       SchemaId::ButtonValueOperator};

// Value comparisons n op k, n the value's ValueInt, k the owner's operand.
inline constexpr int kValueEqual = 0;
inline constexpr int kValueNotEqual = 1;
inline constexpr int kValueAtMost = 2;
inline constexpr int kValueBelow = 3;
inline constexpr int kValueAtLeast = 4;
inline constexpr int kValueAbove = 5;

// P is the condition's result (inverted by the negate flag; an empty
// condition is true), but false when only a value is set. Without a value the
// result is P, else P or (n op k); an unknown operator leaves P.
bool EvaluateConditionAndValue(const TCorObjRef& owner, const TActivityFields& fields);

// Drops what was watched, then attaches the handler to the value object
// (kept off the watch list) and to every variable condition under the
// condition link (appended to the watch list, a repeated one twice). A cycle
// among combined conditions, or a chain deeper than kMaxConditionDepth, logs
// "Condition '%s' (id: %d) has a cyclic reference: %s" and is cut there.
void WatchConditionAndValue(const TCorObjRef& owner, TEventHandlerInterface* handler, int conditionField,
                            int valueField, std::vector<TCorObjRef>& watchList);
// Detaches the handler from the value object, then UnwatchObjects.
void UnwatchConditionAndValue(const TCorObjRef& owner, TEventHandlerInterface* handler, int valueField,
                              std::vector<TCorObjRef>& watchList);
// Detaches the handler from every watched object and empties the list.
void UnwatchObjects(TEventHandlerInterface* handler, std::vector<TCorObjRef>& watchList);
