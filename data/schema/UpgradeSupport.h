// What the upgrade rules of old game data share: the two set modes, table
// walks taken once before a rule starts (objects a rule creates are not
// visited by it), link reads and the creation of new objects.
#pragma once

#include <span>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TTableStructure.h"
#include "data/schema/SchemaIds.h"

namespace upgrade_detail {

// Values are stored only when they differ; "notifying" also tells the
// object's listeners.
inline constexpr int kQuiet = kSetQuiet;
inline constexpr int kNotify = kSetIfChanged;

// The objects of a table in table order.
inline std::vector<TCorObjRef> TableObjects(const TCorvantine& registry, int tableIndex) {
  std::vector<TCorObjRef> objects;
  registry.GetTableObjects(tableIndex, objects, false);
  return objects;
}

// A link list in stored order, or sorted by the objects' order values.
inline std::vector<TCorObjRef> StoredLinks(const TCorObjRef& object, int fieldId) {
  std::vector<TCorObjRef> links;
  object.GetLinks(fieldId, TLinkOrder::Stored, links);
  return links;
}
inline std::vector<TCorObjRef> SortedLinks(const TCorObjRef& object, int fieldId) {
  std::vector<TCorObjRef> links;
  object.GetSortedLinks(fieldId, links);
  return links;
}

// A new object of the table under parent in its list or link fieldId, with
// the creation defaults of its table (no runtime reset).
inline TCorObjRef CreateUnder(TCorvantine& registry, int tableIndex, const TCorObjRef& parent, int fieldId) {
  return registry.CreateObject(tableIndex, parent, fieldId, false);
}

// An int field that data of some versions lacks (the mouse settings of
// version 99, the shadow translucency of 143): 0 when the structure has no
// such field, without the object model's warning for a missing field.
inline int IntIfPresent(const TCorObjRef& object, int fieldId) {
  const TTableStructure* structure = object.Get() ? object.Get()->GetStructure() : nullptr;
  return structure && structure->FindField(fieldId) ? object.GetInt(fieldId) : 0;
}

inline bool HasField(const TCorObjRef& object, int fieldId) {
  const TTableStructure* structure = object.Get() ? object.Get()->GetStructure() : nullptr;
  return structure && structure->FindField(fieldId);
}

// Whether object owns one of the targets through its list fieldId: a list
// that owns its targets must not be replaced as a whole (the replacement
// would remove them).
inline bool OwnsAnyOf(const TCorObjRef& object, int fieldId, const std::vector<TCorObjRef>& targets) {
  for (const TCorObjRef& target : targets) {
    if (target.GetParentField() == fieldId && target.GetParent().Equals(object)) return true;
  }
  return false;
}

// The parent's table index, -2 when there is none.
inline int ParentTable(const TCorObjRef& object) {
  const TCorObjRef parent = object.GetParent();
  return parent.IsEmpty() ? -2 : parent.GetKey().tableIndex;
}

// One rule of a group: it runs on data whose version lies below below.
struct TRule {
  int below;
  void (*run)(TCorvantine&);
};

// Runs the rules whose bound lies above version, in the order given.
inline void RunRules(TCorvantine& registry, int version, std::span<const TRule> rules) {
  for (const TRule& rule : rules) {
    if (version < rule.below) rule.run(registry);
  }
}

// The parts of each rule group; each runs the rules whose bound lies above
// version, in ascending order.
void RunRulesBelow100To113(TCorvantine& registry, int version);
void RunRulesBelow114To173(TCorvantine& registry, int version);
void RunRepairs(TCorvantine& registry);
// False when the game must be refused.
bool RunValidation(TCorvantine& registry);
void RunRulesBelow180To203(TCorvantine& registry, int version);
void EnsureVolumeBuses(TCorvantine& registry);

// A volume in per cent as decibels: 100 gives 0, 50 gives -6, 0 and below
// -100 (the ratio is held at 0.00001 at least).
int PercentToDecibels(int percent);

}  // namespace upgrade_detail
