// The activity test by condition and value, and the watching of the objects
// it depends on.

#include "scene/ObjectActivity.h"

#include "base/Log.h"
#include "data/schema/ConditionEvaluation.h"

bool EvaluateConditionAndValue(const TCorObjRef& owner, const TActivityFields& fields) {
  const TCorObjRef condition = owner.GetLink(fields.condition);
  const TCorObjRef value = owner.GetLink(fields.value);
  const bool negate = owner.GetBool(fields.negate);
  bool part;
  if (!condition.IsEmpty()) {
    // Comparing with != flips the result when negate is set.
    part = negate != EvaluateConditionQuiet(condition);
  } else if (value.IsEmpty()) {
    // With neither link set the owner is active, unless negate is set, which switches it off by
    // itself.
    part = !negate;
  } else {
    // Starting from false leaves the decision to the comparison alone; negate has no effect here.
    part = false;
  }
  if (value.IsEmpty()) return part;
  const int n = value.GetInt(SchemaId::ValueInt);
  const int k = owner.GetInt(fields.operand);
  switch (owner.GetInt(fields.op)) {
    // Either side suffices: with a false condition, value 5, operand 3 and kValueAtLeast, 5 >= 3
    // makes the owner active.
    case kValueEqual: return part || n == k;
    case kValueNotEqual: return part || n != k;
    case kValueAtMost: return part || n <= k;
    case kValueBelow: return part || n < k;
    case kValueAtLeast: return part || n >= k;
    case kValueAbove: return part || n > k;
    default: return part;
  }
}

namespace {
WString NameAndId(const TCorObjRef& condition) {
  return FormatWString(u"'%s' (id: %d)", condition.GetName(), condition.GetKey().objectId);
}

void LogCycle(const std::vector<TCorObjRef>& path, const TCorObjRef& repeated) {
  if (!LogEnabled(LOG_WARNING) || path.empty()) return;
  WString chain;
  for (const TCorObjRef& c : path) chain += NameAndId(c) + u" - ";
  chain += NameAndId(repeated);
  LOG_WARN(u"Condition '%s' (id: %d) has a cyclic reference: %s", path.front().GetName(),
           path.front().GetKey().objectId, chain);
}

void WalkConditions(TEventHandlerInterface* handler, const TCorObjRef& condition, std::vector<TCorObjRef>& watchList,
                    std::vector<TCorObjRef>& path) {
  // Variables are leaves and are handled before the depth test, so one just past the limit is
  // still watched. The list entry is what UnwatchObjects later detaches, one detach for one
  // attach.
  if (condition.GetBool(SchemaId::ConditionIsVariable)) {
    TCorObjRef watched = condition;
    watched.AttachRuntimeObject(handler, false);
    watchList.push_back(watched);
    return;
  }
  // The path holds only the ancestors of this condition. If two branches share a condition, the
  // second visit is no cycle, because the pop below has removed the first.
  bool repeated = static_cast<int>(path.size()) >= kMaxConditionDepth;
  for (const TCorObjRef& c : path) repeated = repeated || c.Equals(condition);
  if (repeated) {
    LogCycle(path, condition);
    return;
  }
  path.push_back(condition);
  std::vector<TCorObjRef> parts;
  condition.GetLinks(SchemaId::ConditionConditions, TLinkOrder::Stored, parts);
  for (const TCorObjRef& part : parts) {
    if (part.IsEmpty()) continue;
    WalkConditions(handler, part, watchList, path);
  }
  path.pop_back();
}
}  // namespace

void WatchConditionAndValue(const TCorObjRef& owner, TEventHandlerInterface* handler, int conditionField,
                            int valueField, std::vector<TCorObjRef>& watchList) {
  UnwatchObjects(handler, watchList);
  TCorObjRef value = owner.GetLink(valueField);
  if (!value.IsEmpty()) value.AttachRuntimeObject(handler, false);
  const TCorObjRef condition = owner.GetLink(conditionField);
  if (condition.IsEmpty()) return;
  std::vector<TCorObjRef> path;
  WalkConditions(handler, condition, watchList, path);
}

void UnwatchConditionAndValue(const TCorObjRef& owner, TEventHandlerInterface* handler, int valueField,
                              std::vector<TCorObjRef>& watchList) {
  // The value object is not on the watch list and is found again through the owner's link, so call
  // this while the link still names the object that was attached.
  TCorObjRef value = owner.GetLink(valueField);
  if (!value.IsEmpty()) value.DetachRuntimeObject(handler);
  UnwatchObjects(handler, watchList);
}

void UnwatchObjects(TEventHandlerInterface* handler, std::vector<TCorObjRef>& watchList) {
  // Detach first: clearing the list drops the only record of which conditions were attached.
  for (TCorObjRef& watched : watchList) watched.DetachRuntimeObject(handler);
  ObjRefVectorClear(watchList);
}
