// The running-action list: adding, stopping, the per-frame pass, removal,
// menus, savegames, the console report and the two small functions that
// sit with them.

#include "runtime/RunningActions.h"

#include <algorithm>

#include "base/HashMap.h"
#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/Profiler.h"
#include "data/schema/TCorvantineGame.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningAnimations.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// CharacterAnimState of an animation started by a script or an action part.
constexpr int kCharacterAnimScript = 4;

// Keeps the running actions in the order they were added, each entry pairing a data action with
// its active copy. The list owns its entries. Adding and loading append, the frame pass runs the
// entries in order, and stopping only marks them finished; RemoveFinishedActions later deletes
// those whose interpreter is not at work. The index below finds an entry by data action and holds
// positions, so it must be rebuilt whenever entries move.
std::vector<TGAction*> g_runningActions;
// Data action's object id -> position in g_runningActions.
TBucketHashMap<uint32_t, int> g_runningActionIndex(256);

bool Trace() { return (g_traceFlags & kTraceActions) != 0; }

uint32_t IndexKey(const TCorObjRef& action) { return static_cast<uint32_t>(action.GetKey().objectId); }

// Null for an empty reference, an unknown id or a position outside the list. A finished entry is
// still found until it is removed.
TGAction* FindByData(const TCorObjRef& action) {
  if (action.IsEmpty()) return nullptr;
  const int* position = g_runningActionIndex.Find(IndexKey(action));
  if (!position || *position < 0 || static_cast<size_t>(*position) >= g_runningActions.size()) return nullptr;
  return g_runningActions[static_cast<size_t>(*position)];
}

// Needed after a removal because later entries move up: with A, B, C at 0, 1, 2, taking out B puts
// C at 1.
void RebuildIndex() {
  g_runningActionIndex.Clear();
  for (size_t i = 0; i < g_runningActions.size(); ++i) {
    g_runningActionIndex.GetOrAdd(IndexKey(g_runningActions[i]->GetDataObject())) = static_cast<int>(i);
  }
}

// If the id is already indexed, the new position replaces the old one. After a load, a finished
// entry at 0 and its loaded successor at 2 share an id, and lookups give the one at 2.
void Append(TGAction* entry) {
  g_runningActions.push_back(entry);
  g_runningActionIndex.GetOrAdd(IndexKey(entry->GetDataObject())) = static_cast<int>(g_runningActions.size() - 1);
}

void LogEntry(const TGAction& entry) {
  LOG_INF(u"\"%s\" (active id: %d, data id: %d)", entry.GetDataObject().GetName(),
          entry.GetActiveObject().GetKey().objectId, entry.GetDataObject().GetKey().objectId);
}

}  // namespace

// Returns the entry, which the list owns and the caller must not delete; null when the action is
// empty, has no owner or gets no active copy.
TGAction* AddRunningAction(const TCorObjRef& action) {
  if (action.IsEmpty()) {
    if (Trace()) {
      LOG_WARN(u"Action not added because it is empty: \"%s\" (data id: %d)", action.GetName(),
               action.GetKey().objectId);
    }
    return nullptr;
  }
  // One data action gets one entry: a second request returns the first entry and creates no new
  // active copy.
  if (TGAction* running = FindByData(action)) {
    if (Trace()) {
      LOG_INF(u"Action not added because it is already running: \"%s\" (data id: %d)", action.GetName(),
              action.GetKey().objectId);
    }
    return running;
  }
  TCorvantine* registry = action.GetOwner();
  if (!registry) return nullptr;
  const TCorObjRef active = registry->CreateActiveObject(T::ActiveActions, action);
  if (active.IsEmpty()) return nullptr;
  TGAction* entry = new TGAction(active, action);
  if (Trace()) {
    LOG_INF(u"Action added: \"%s\" (active id: %d, data id: %d)", active.GetName(), active.GetKey().objectId,
            action.GetKey().objectId);
  }
  Append(entry);
  return entry;
}

// Marks the first unfinished match and leaves it in the list, because the call may come from a
// part that this entry is executing. byData chooses whether the object is compared with the data
// action or the active copy.
void StopRunningAction(const TCorObjRef& object, bool byData) {
  for (TGAction* entry : g_runningActions) {
    // An empty object matches nothing and ends at the trace message below.
    if (entry->IsFinished() || object.IsEmpty()) continue;
    const TCorObjRef& candidate = byData ? entry->GetDataObject() : entry->GetActiveObject();
    if (!(candidate.GetKey() == object.GetKey())) continue;
    entry->SetSuspended(true);
    entry->SetFinished(true);
    if (Trace()) {
      const TCorObjRef& active = entry->GetActiveObject();
      LOG_INF(u"Action stopped: \"%s\" (active id: %d, data id: %d)", active.GetName(), active.GetKey().objectId,
              entry->GetDataObject().GetKey().objectId);
    }
    return;
  }
  if (Trace()) {
    LOG_INF(u"Action was not stopped because it is not running: \"%s\" (data id: %d)", object.GetName(),
            object.GetKey().objectId);
  }
}

void ExecuteRunningActions(int elapsedMs, bool skipMode) {
  // Lives for the whole program: no built-in part reads it outside skip mode.
  static TActionContext context;
  // The length is read again before every entry: entries added during the
  // pass run in it.
  for (size_t i = 0; i < g_runningActions.size(); ++i) {
    // The pointer is copied out of the list, so an append that reallocates the vector while the
    // parts run does not affect it.
    TGAction* entry = g_runningActions[i];
    TProfilerScope section(TProfilerKind::Update, entry->GetActiveObject().GetNameBuffer().CStr());
    ExecuteActionParts(entry, elapsedMs, skipMode, &context);
  }
}

void RemoveFinishedActions() {
  const size_t before = g_runningActions.size();
  std::vector<TGAction*> removed;
  // Stable, so the remaining actions keep their execution order. With A running, B finished, and C
  // finished but executing, A and C stay and B goes; C waits for a later pass.
  auto kept = std::stable_partition(g_runningActions.begin(), g_runningActions.end(),
                                    [](const TGAction* e) { return !e->IsFinished() || e->IsExecuting(); });
  removed.assign(kept, g_runningActions.end());
  g_runningActions.erase(kept, g_runningActions.end());
  // The count test catches an index that no longer fits although nothing was removed:
  // ClearRunningActions may leave one executing entry and an empty index, 1 against 0.
  if (g_runningActions.size() != before ||
      static_cast<size_t>(g_runningActionIndex.Count()) != g_runningActions.size()) {
    RebuildIndex();
  }
  // Deleted after the list is consistent again: a destructor may reach the
  // list through the listeners of the active copy.
  for (TGAction* entry : removed) delete entry;
}

// Empties the list at once except for entries whose interpreter is still on the call stack;
// deleting those would pull the object from under it.
void ClearRunningActions() {
  std::vector<TGAction*> removed;
  std::vector<TGAction*> executing;
  for (TGAction* entry : g_runningActions) {
    if (entry->IsExecuting()) {
      // Freed by the removal pass once its interpreter has returned.
      entry->SetFinished(true);
      executing.push_back(entry);
    } else {
      removed.push_back(entry);
    }
  }
  // List and index are settled before the deletes, as in the removal pass. The executing entries
  // left are not indexed, so lookups by data action miss them until the index is rebuilt.
  g_runningActions = std::move(executing);
  g_runningActionIndex.Clear();
  for (TGAction* entry : removed) delete entry;
}

void SuspendActionsForMenu() {
  if (Trace()) LOG_INF(u"The following actions are stopped because changing from scene to a menu:");
  for (TGAction* entry : g_runningActions) {
    // An action that is itself changing the scene is not suspended, so it can carry on through the
    // change.
    if (entry->IsFinished() || entry->IsChangingScene()) continue;
    entry->SetSuspended(true);
    if (Trace()) LogEntry(*entry);
  }
  if (Trace()) LOG_INF(u"---end of stopped actions---");
}

void ContinueActionsAfterMenu() {
  if (Trace()) LOG_INF(u"The following actions are continued because changing from menu to a scene:");
  for (TGAction* entry : g_runningActions) {
    // StopRunningAction sets suspended as well as finished, so the finished test keeps a stopped
    // action from being continued here.
    if (!entry->IsSuspended() || entry->IsFinished()) continue;
    entry->Continue();
    if (Trace()) LogEntry(*entry);
  }
  if (Trace()) LOG_INF(u"---end of continued actions---");
}

void FinishAllRunningActions() {
  for (TGAction* entry : g_runningActions) entry->SetFinished(true);
}

// Also true for an action that is finished but not yet removed.
bool IsActionRunning(const TCorObjRef& action) { return FindByData(action) != nullptr; }

TGAction* FindRunningEntry(const TCorObjRef& action) { return FindByData(action); }

TCorObjRef FindRunningAction(const TCorObjRef& action) {
  TGAction* entry = FindByData(action);
  return entry ? entry->GetActiveObject() : TCorObjRef();
}

// Searches the whole list, since the index knows only data ids.
TCorObjRef FindRunningActionByActiveId(int objectId) {
  for (TGAction* entry : g_runningActions) {
    if (entry->GetActiveObject().GetKey().objectId == objectId) return entry->GetActiveObject();
  }
  return TCorObjRef();
}

TCorObjRef FindRunningActionByName(const WString& name) {
  for (TGAction* entry : g_runningActions) {
    if (entry->GetActiveObject().GetNameBuffer().EqualsWString(name)) return entry->GetActiveObject();
  }
  return TCorObjRef();
}

// Replaces what the vector held; finished entries not yet removed are included.
void GetRunningActiveObjects(std::vector<TCorObjRef>& out) {
  out.clear();
  for (TGAction* entry : g_runningActions) out.push_back(entry->GetActiveObject());
}

// The live list, not a copy: adding or removing actions changes it, and removal deletes the
// entries it points to.
const std::vector<TGAction*>& GetRunningActionList() { return g_runningActions; }

void PrepareRunningActionsForSave() {
  for (TGAction* entry : g_runningActions) entry->PrepareForSave();
}

void LoadRunningAction() {
  if (GetWorldRegistry()) {
    if (TCorvantineGame* registry = GetWorldRegistry()->GetGameRegistry()) LoadRunningAction(*registry);
  }
}

void LoadRunningAction(TCorvantine& registry) {
  // Marked only: an entry may be executing (the load came from one of its
  // parts or from a script it ran); the removal pass deletes them.
  for (TGAction* entry : g_runningActions) entry->SetFinished(true);
  std::vector<TCorObjRef> loaded;
  // The active copies already exist in the registry, so entries are built around them and
  // CreateActiveObject is not called.
  registry.GetTableObjects(T::ActiveActions, loaded, false);
  for (const TCorObjRef& active : loaded) {
    // The active copy links back to its data action; without that link there are no parts to run,
    // and the copy is passed over.
    const TCorObjRef data = active.GetLink(F::ActionSavedObject);
    if (data.IsEmpty()) {
      if (Trace()) {
        LOG_WARN(u"Failed to load action: \"%s\" (active id: %d). Could not find original action.", active.GetName(),
                 active.GetKey().objectId);
      }
      continue;
    }
    if (data.GetKey().tableIndex != T::Actions) {
      if (Trace()) {
        LOG_WARN(u"Failed to load action: \"%s\" (active id: %d, data id: %d). Could not add action to running "
                 u"actions.",
                 data.GetName(), active.GetKey().objectId, data.GetKey().objectId);
      }
      continue;
    }
    TGAction* entry = new TGAction(active, data);
    entry->RestoreState(active);
    // Appended behind the old, finished entries, so the index now leads to the loaded one even for
    // the same data action.
    Append(entry);
    if (Trace()) {
      LOG_INF(u"Action loaded: \"%s\" (active id: %d, data id: %d)", data.GetName(), active.GetKey().objectId,
              data.GetKey().objectId);
    }
  }
}

void DumpRunningActions(std::vector<WString>& out) {
  if (g_runningActions.empty()) {
    out.push_back(u"No actions running");
    return;
  }
  out.push_back(u"Running Actions:");
  std::vector<TCorObjRef> parts;
  for (TGAction* entry : g_runningActions) {
    const TCorObjRef& active = entry->GetActiveObject();
    out.push_back(FormatWString(u"Action \"%s\" (active id: %d, data id: %d)", active.GetName(),
                                active.GetKey().objectId, entry->GetDataObject().GetKey().objectId));
    entry->GetDataObject().GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
    // The parts belong to the data action, but the position in them is kept by the active copy.
    const int index = active.GetInt(F::ActionActionPartIndex);
    const int count = static_cast<int>(parts.size());
    // Printed counting from 1: index 2 of 5 parts gives "3/5". Index -1 of 5 names no part and
    // gives "0/5".
    if (index >= 0 && index < count) {
      const TCorObjRef& part = parts[static_cast<size_t>(index)];
      out.push_back(FormatWString(u"Current action part: \"%s\" (id: %d, nr: %d/%d)", part.GetName(),
                                  part.GetKey().objectId, index + 1, count));
    } else {
      out.push_back(FormatWString(u"Current action part: none (nr: %d/%d)", index + 1, count));
    }
    out.push_back(WString());
  }
}

// Only animations and characters can be busy; a character counts as busy only in the script
// animation state, not in other states.
bool IsObjectBusy(const TCorObjRef& object) {
  if (object.IsEmpty()) return false;
  switch (object.GetKey().tableIndex) {
    case T::Animations:
      return IsAnimationActive(object);
    case T::Characters:
      return object.GetInt(F::CharacterAnimState) == kCharacterAnimScript;
    default:
      return false;
  }
}

// Press and release of a button give the same interaction, so the result alone cannot tell them
// apart.
TInteractionKind MouseKindToInteraction(TMouseKind mouseKind) {
  using M = TMouseKind;
  using I = TInteractionKind;
  switch (mouseKind) {
    case M::LeftButtonDoubleClick:
      return I::DoubleClick;
    case M::LeftButtonDown:
    case M::LeftButtonUp:
      return I::LeftClick;
    case M::LeftButtonHold:
      return I::Hold;
    case M::RightButtonDown:
    case M::RightButtonUp:
      return I::RightClick;
    case M::MiddleButtonDown:
    case M::MiddleButtonUp:
      return I::MiddleClick;
    case M::WheelUp:
      return I::WheelUp;
    case M::WheelDown:
      return I::WheelDown;
    default:
      // Mouse kinds without an interaction give the zero value of the enum.
      return I{};
  }
}
