// The running-animation list: adding, instances, preloading and unloading,
// hiding with owner counting, owners attaching again, the per-frame update
// with the end action and the hooks, menus, savegames and the hook names.
//
// [SECTION] The list and its hold  [SECTION] Adding   [SECTION] Preloading
// [SECTION] Hiding and owners      [SECTION] Update   [SECTION] Menus
// [SECTION] Savegames              [SECTION] Hooks

#include "runtime/RunningAnimations.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaHookCalls.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningHookName.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGAnimation.h"
#include "world/WorldRegistry.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] The list and its hold
namespace {

// The list in its order, and beside it each entry's number in the order of
// addition (rising along the list, so a binary search finds an entry's
// place). An entry deleted outside a walk leaves a null place that the next
// read of the list closes up: deleting many entries costs one pass.
std::vector<TGAnimation*> g_animations;
std::vector<uint64_t> g_sequences;
size_t g_vacant = 0;
uint64_t g_nextSequence = 0;
int g_listHolds = 0;

// What a listed entry was filed under when it was added: its number, the
// keys of its data row and of its owner object (a row's key changes only
// when the row leaves the data model).
struct TListedEntry {
  uint64_t sequence = 0;
  TObjectKey data;
  TObjectKey owner;
};

// The entries filed under one key, in list order.
using TKeyedEntries = std::vector<std::pair<uint64_t, TGAnimation*>>;
using TKeyIndex = std::unordered_map<TObjectKey, TKeyedEntries, TObjectKeyHash>;

std::unordered_map<const TGAnimation*, TListedEntry> g_listed;
TKeyIndex g_byData;
TKeyIndex g_byOwner;

bool Trace() { return (g_traceFlags & kTraceAnimations) != 0; }

#define ANIMATION_INFO(...)            \
  do {                                 \
    if (Trace()) LOG_INF(__VA_ARGS__); \
  } while (0)

bool IsHeld() { return g_listHolds > 0; }

// Closes the places of deleted entries.
void CloseVacancies() {
  if (g_vacant == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < g_animations.size(); ++i) {
    if (!g_animations[i]) continue;
    g_animations[kept] = g_animations[i];
    g_sequences[kept] = g_sequences[i];
    ++kept;
  }
  g_animations.resize(kept);
  g_sequences.resize(kept);
  g_vacant = 0;
}

// The list without vacant places.
std::vector<TGAnimation*>& List() {
  CloseVacancies();
  return g_animations;
}

void File(TKeyIndex& index, const TObjectKey& key, uint64_t sequence, TGAnimation* entry) {
  index[key].emplace_back(sequence, entry);
}

void Unfile(TKeyIndex& index, const TObjectKey& key, const TGAnimation* entry) {
  auto it = index.find(key);
  if (it == index.end()) return;
  TKeyedEntries& entries = it->second;
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.second == entry; }),
                entries.end());
  if (entries.empty()) index.erase(it);
}

// At the end of the list.
void Append(TGAnimation* entry) {
  const uint64_t sequence = g_nextSequence++;
  TListedEntry listed{sequence, entry->DataObject().GetKey(), entry->GetOwnerObject().GetKey()};
  g_animations.push_back(entry);
  g_sequences.push_back(sequence);
  File(g_byData, listed.data, sequence, entry);
  File(g_byOwner, listed.owner, sequence, entry);
  g_listed.emplace(entry, listed);
}

// Out of the lookups; its place in the list stays to the caller.
void Unlist(const TGAnimation* entry) {
  auto it = g_listed.find(entry);
  if (it == g_listed.end()) return;
  Unfile(g_byData, it->second.data, entry);
  Unfile(g_byOwner, it->second.owner, entry);
  g_listed.erase(it);
}

void ForgetAll() {
  g_animations.clear();
  g_sequences.clear();
  g_vacant = 0;
  g_listed.clear();
  g_byData.clear();
  g_byOwner.clear();
}

bool IsListed(const TGAnimation* entry) { return entry && g_listed.count(entry) != 0; }

bool IsActive(const TGAnimation* entry) { return entry->GetBool(F::AnimationActive); }

// In the list and neither ended nor waiting for the removal walk.
bool IsLive(const TGAnimation* entry) { return IsListed(entry) && (IsActive(entry) || entry->IsPreloaded()); }

// A row with no key of its own (gone from the data model, or standing for
// any object) equals rows under other keys: those are looked for along the
// whole list.
bool NeedsWalk(const TCorvantineObject* object) { return !object || object->IsEmpty() || object->IsAnyObject(); }

// The first entry in list order that is no instance and whose data row
// equals the row.
TGAnimation* FindByData(const TCorObjRef& data) {
  if (NeedsWalk(data.Get())) {
    for (TGAnimation* entry : List()) {
      if (!entry->IsInstance() && entry->DataObject().Equals(data)) return entry;
    }
    return nullptr;
  }
  auto it = g_byData.find(data.GetKey());
  if (it == g_byData.end()) return nullptr;
  for (const auto& [sequence, entry] : it->second) {
    if (!entry->IsInstance() && entry->DataObject().Equals(data)) return entry;
  }
  return nullptr;
}

int ActiveId(const TGAnimation* entry) { return entry->GetKey().objectId; }
int DataId(const TGAnimation* entry) { return entry->DataObject().GetKey().objectId; }
WString NameOf(const TGAnimation* entry) { return entry->DataObject().GetName(); }

// Ends an entry for the removal walk: it shows nothing and its owners let go.
void EndEntry(TGAnimation* entry) {
  entry->SetBool(F::AnimationActive, false, kSetQuiet);
  entry->SetBool(F::AnimationPreloaded, false, kSetQuiet);
  entry->ReleaseOwners();
}

// Leaves the list first, is deleted then; held, the entry only ends.
void RemoveEntry(TGAnimation* entry) {
  if (IsHeld()) {
    EndEntry(entry);
    return;
  }
  auto listed = g_listed.find(entry);
  if (listed == g_listed.end()) return;
  const uint64_t sequence = listed->second.sequence;
  Unlist(entry);
  auto place = std::lower_bound(g_sequences.begin(), g_sequences.end(), sequence);
  if (place != g_sequences.end() && *place == sequence) {
    g_animations[size_t(place - g_sequences.begin())] = nullptr;
    ++g_vacant;
  }
  delete entry;
}

void DeleteAll() {
  if (IsHeld()) {
    for (TGAnimation* entry : std::vector<TGAnimation*>(List())) EndEntry(entry);
    return;
  }
  std::vector<TGAnimation*> entries;
  entries.swap(List());
  ForgetAll();
  TAnimationListHold hold;
  for (TGAnimation* entry : entries) delete entry;
}

bool PreloaderRuns() { return g_renderer && g_renderer->GetLoadQueue().GetThreadCount() > 0; }

// Outfit and button animations load in bulk; others frame by frame.
bool LoadsInBulk(const TCorObjRef& data) {
  const int table = data.GetParent().GetKey().tableIndex;
  return table == T::Outfits || table == T::Buttons;
}

bool HasFrames(const TCorObjRef& data) {
  if (data.GetListCount(F::AnimationSprites) > 0) return true;
  const bool outfitModel = data.GetParent().GetKey().tableIndex == T::Outfits && OutfitHasModel(data);
  return outfitModel || UsesSkeletonModel(data);
}

bool CheckFrames(const TCorObjRef& data) {
  if (HasFrames(data)) return true;
  if (Trace()) LOG_WARN(u"Animation has no frames: \"%s\" (Id: %d)", data.GetName(), data.GetKey().objectId);
  return false;
}

TCorObjRef NewActiveCopy(const TCorObjRef& data) {
  TCorvantine* registry = data.GetOwner();
  return registry ? registry->CreateActiveObject(T::ActiveAnimations, data) : TCorObjRef();
}

void CallHook(const WString& name, const char* hookName, const TCorObjRef& activeCopy) {
  if (name.empty()) return;
  TAnimationListHold hold;
  NameRunningHook(hookName);
  CallLuaHookWithObject(WStringToUtf8(name).c_str(), activeCopy);
}

}  // namespace

TAnimationListHold::TAnimationListHold() { ++g_listHolds; }
TAnimationListHold::~TAnimationListHold() { --g_listHolds; }

const std::vector<TGAnimation*>& GetRunningAnimationList() { return List(); }

// [SECTION] Adding

TGAnimation* AddRunningAnimation(const TCorObjRef& animation, uint32_t ownerEntity, bool reverse, float size,
                                 int startFrame) {
  if (animation.IsEmpty() || !CheckFrames(animation)) return nullptr;
  if (TGAnimation* entry = FindByData(animation)) {
    const bool preloaded = entry->IsPreloaded();
    const bool active = IsActive(entry);
    if (!preloaded && !active) return nullptr;  // ended, waiting for the removal walk
    if (!preloaded) {
      ANIMATION_INFO(u"Animation is already running: \"%s\" (active id: %d, data id: %d)", NameOf(entry),
                     ActiveId(entry), DataId(entry));
    } else if (!active) {
      ANIMATION_INFO(u"Showing preloaded animation: \"%s\" (active id: %d, data id: %d)", NameOf(entry),
                     ActiveId(entry), DataId(entry));
      entry->Start(reverse, size);
      if (!IsLive(entry)) return nullptr;
      entry->SetStartFrame(startFrame);
    } else {
      ANIMATION_INFO(u"Preloaded animation is already running: \"%s\" (active id: %d, data id: %d)", NameOf(entry),
                     ActiveId(entry), DataId(entry));
    }
    if (!IsLive(entry)) return nullptr;
    entry->AddOwner(ownerEntity);
    return entry;
  }
  const TCorObjRef activeCopy = NewActiveCopy(animation);
  if (activeCopy.IsEmpty()) return nullptr;
  THAnimation* entry = new THAnimation(activeCopy, animation);
  entry->Start(reverse, size);
  if (PreloaderRuns()) entry->QueueFramePictures(LoadsInBulk(animation));
  entry->SetStartFrame(startFrame);
  Append(entry);
  ANIMATION_INFO(u"Animation added: \"%s\" (active id: %d, data id: %d)", NameOf(entry), ActiveId(entry),
                 DataId(entry));
  entry->AddOwner(ownerEntity);
  return entry;
}

TGAnimation* AddRunningAnimationInstance(const TCorObjRef& animation, bool reverse, float size) {
  if (animation.IsEmpty() || !CheckFrames(animation)) return nullptr;
  const TCorObjRef activeCopy = NewActiveCopy(animation);
  if (activeCopy.IsEmpty()) return nullptr;
  THAnimation* entry = new THAnimation(activeCopy, animation);
  entry->Start(reverse, size);
  if (PreloaderRuns()) entry->QueueFramePictures(true);
  entry->Update(false);
  entry->SetInstance(true);
  Append(entry);
  ANIMATION_INFO(u"Animation added: \"%s\" (active id: %d, data id: %d)", NameOf(entry), ActiveId(entry),
                 DataId(entry));
  return entry;
}

bool IsAnimationActive(const TCorObjRef& animation) {
  const TGAnimation* entry = FindByData(animation);
  return entry && IsActive(entry);
}

// [SECTION] Preloading

void PreloadAnimation(const TCorObjRef& animation) {
  if (animation.IsEmpty()) return;
  if (TGAnimation* entry = FindByData(animation)) {
    ANIMATION_INFO(u"Already existing animation preloaded: \"%s\" (Id: %d)", animation.GetName(),
                   animation.GetKey().objectId);
    entry->SetBool(F::AnimationPreloaded, true, kSetQuiet);
    return;
  }
  ANIMATION_INFO(u"Animation preloaded: \"%s\" (id: %d)", animation.GetName(), animation.GetKey().objectId);
  const TCorObjRef activeCopy = NewActiveCopy(animation);
  if (activeCopy.IsEmpty()) return;
  TGAnimation* entry = new TGAnimation(activeCopy, animation);
  entry->SetBool(F::AnimationPreloaded, true, kSetQuiet);
  entry->SetBool(F::AnimationActive, false, kSetQuiet);
  if (PreloaderRuns()) entry->QueueFramePictures(true);
  Append(entry);
}

void UnloadAnimation(const TCorObjRef& animation) {
  TGAnimation* entry = FindByData(animation);
  if (!entry) {
    ANIMATION_INFO(u"Animation could not be unloaded because it is not preloaded: \"%s\" (id: %d)",
                   animation.GetName(), animation.GetKey().objectId);
    return;
  }
  if (!entry->IsPreloaded()) return;
  ANIMATION_INFO(u"Animation unloaded: \"%s\" (id: %d)", NameOf(entry), DataId(entry));
  RemoveEntry(entry);
}

// [SECTION] Hiding and owners

namespace {

// The stopped hook runs when a playing entry stops: hiding one that does not
// play (a hook hiding its own animation again) calls no hook.
void HideEntry(TGAnimation* entry) {
  const bool wasActive = IsActive(entry);
  entry->SetBool(F::AnimationActive, false, kSetQuiet);
  if (wasActive) CallHook(GetAnimationStoppedHandler(), "AnimationStoppedHook", entry->GetActiveCopy());
  if (!IsListed(entry)) return;  // the hook's own doing
  if (entry->IsPreloaded()) {
    ANIMATION_INFO(u"Preloaded animation hidden: \"%s\" (Id: %d)", NameOf(entry), DataId(entry));
    entry->ReleaseOwners();
    return;
  }
  ANIMATION_INFO(u"Animation removed: \"%s\" (active id: %d, data id: %d)", NameOf(entry), ActiveId(entry),
                 DataId(entry));
  RemoveEntry(entry);
}

}  // namespace

void HideAnimationObject(const TCorObjRef& animation) {
  TGAnimation* entry = FindByData(animation);
  if (!entry) {
    ANIMATION_INFO(u"Cannot hide animation \"%s\" (Id: %d) because it is not running.", animation.GetName(),
                   animation.GetKey().objectId);
    return;
  }
  HideEntry(entry);
}

void HideAnimation(TGAnimation* animation, uint32_t ownerEntity) {
  if (!animation) return;
  // Only a listed entry is touched: a pointer the list no longer holds is
  // not read.
  if (!IsListed(animation)) {
    ANIMATION_INFO(u"Cannot hide animation \"%s\" (id: %d) because it is not running.", WString(), -1);
    return;
  }
  animation->RemoveOwner(ownerEntity);
  if (animation->GetOwners().empty()) {
    HideEntry(animation);
    return;
  }
  ANIMATION_INFO(u"Animation \"%s\" (id: %d) not hidden because there are still other owners of this animation.",
                 NameOf(animation), DataId(animation));
}

namespace {

bool AttachesTo(const TGAnimation* entry, const TCorvantineObject& object, uint32_t entity) {
  return IsActive(entry) && entry->GetOwnerObject().EqualsObject(object) && !entry->HasOwner(entity);
}

void Attach(TEntityRegistry& registry, TGAnimation* entry, uint32_t entity) {
  entry->AddOwner(entity);
  registry.SendEvent(entity, AnimationAttachedEvent{entry});
}

}  // namespace

void AttachAnimationOwner(uint32_t entity) {
  TEntityRegistry& registry = GetEntityRegistry();
  TCorvantineObject** data = registry.TryGet<TCorvantineObject*>(entity);
  if (!data || !*data) return;
  const TCorvantineObject* object = *data;
  if (NeedsWalk(object)) {
    // The list may change while the owner hears of an entry: each step
    // reads it again.
    for (size_t i = 0; i < List().size(); ++i) {
      TGAnimation* entry = g_animations[i];
      if (AttachesTo(entry, *object, entity)) Attach(registry, entry, entity);
    }
    return;
  }
  // The entries of the owner object in list order; the owner's handler may
  // add or delete entries, so each step looks for the next entry after the
  // last one visited.
  const TObjectKey key = object->GetKey();
  uint64_t next = 0;
  for (;;) {
    auto it = g_byOwner.find(key);
    if (it == g_byOwner.end()) return;
    const TKeyedEntries& entries = it->second;
    auto step = std::lower_bound(entries.begin(), entries.end(), next,
                                 [](const auto& e, uint64_t sequence) { return e.first < sequence; });
    if (step == entries.end()) return;
    next = step->first + 1;
    TGAnimation* entry = step->second;
    if (AttachesTo(entry, *object, entity)) Attach(registry, entry, entity);
  }
}

// [SECTION] Update

void UpdateRunningAnimations(int elapsedMs) {
  {
    TAnimationListHold hold;
    // The list may grow while actions and hooks run: each step reads it
    // again (held, no place falls vacant).
    List();
    for (size_t i = 0; i < g_animations.size(); ++i) {
      TGAnimation* entry = g_animations[i];
      if (entry->IsAwaitingStart() || entry->IsPaused() || !IsActive(entry)) continue;
      entry->AddElapsed(static_cast<float>(elapsedMs));
      entry->Update(false);
      if (IsActive(entry)) continue;
      // It has just ended.
      if (entry->IsPreloaded()) entry->ReleaseOwners();
      const TCorObjRef action = entry->DataObject().GetLink(F::AnimationAction);
      if (!action.IsEmpty()) AddRunningAction(action);
      CallHook(GetAnimationStoppedHandler(), "AnimationStoppedHook", entry->GetActiveCopy());
    }
  }
  if (IsHeld()) return;  // an outer walk removes them
  // The ended entries leave the list in one pass, keeping its order; then
  // they are deleted.
  CloseVacancies();
  std::vector<TGAnimation*> ended;
  size_t kept = 0;
  for (size_t i = 0; i < g_animations.size(); ++i) {
    TGAnimation* entry = g_animations[i];
    if (!IsActive(entry) && !entry->IsPreloaded()) {
      ended.push_back(entry);
      Unlist(entry);
      continue;
    }
    g_animations[kept] = entry;
    g_sequences[kept] = g_sequences[i];
    ++kept;
  }
  if (ended.empty()) return;
  g_animations.resize(kept);
  g_sequences.resize(kept);
  TAnimationListHold hold;
  for (TGAnimation* entry : ended) delete entry;
}

// [SECTION] Menus

namespace {
void TraceEntry(const TGAnimation* entry) {
  ANIMATION_INFO(u"\"%s\" (active id: %d, data id: %d)", NameOf(entry), ActiveId(entry), DataId(entry));
}
}  // namespace

void StopAnimationsForMenu() {
  ANIMATION_INFO(u"The following animations are stopped because changing from scene to a menu:");
  for (TGAnimation* entry : List()) {
    const TCorObjRef grandparent = entry->DataObject().GetParent().GetParent();
    if (grandparent.GetKey().tableIndex == T::Scenes && grandparent.GetBool(F::SceneIsMenu)) continue;
    entry->SetAwaitingStart(true);
    TraceEntry(entry);
  }
  ANIMATION_INFO(u"---end of stopped animations---");
}

void ContinueAnimationsAfterMenu() {
  ANIMATION_INFO(u"The following animations are continued because changing from menu to a scene:");
  for (TGAnimation* entry : List()) {
    if (!entry->IsAwaitingStart()) continue;
    entry->SetAwaitingStart(false);
    TraceEntry(entry);
  }
  ANIMATION_INFO(u"---end of continued animations---");
}

// [SECTION] Savegames

void PrepareRunningAnimationsForSave() {
  for (TGAnimation* entry : List()) {
    TCorObjRef activeCopy = entry->GetActiveCopy();
    const bool kept = entry->IsPreloaded() || (IsActive(entry) && entry->GetBool(F::AnimationStartedByUser));
    if (kept) {
      activeCopy.SetInt(F::AnimationCalledTime, entry->GetElapsed(), kSetQuiet);
      activeCopy.SetTemporary(false);
    } else {
      activeCopy.SetTemporary(true);
    }
  }
}

void LoadRunningAnimations() {
  TCorvantineGame* registry = GetWorldRegistry() ? GetWorldRegistry()->GetGameRegistry() : nullptr;
  if (registry) LoadRunningAnimations(*registry);
}

void LoadRunningAnimations(TCorvantine& registry) {
  DeleteAll();
  std::vector<TCorObjRef> rows;
  registry.GetTableObjects(T::ActiveAnimations, rows, false);
  for (TCorObjRef& row : rows) {
    const TCorObjRef saved = row.GetLink(F::AnimationSavedObject);
    if (saved.IsEmpty()) {
      ANIMATION_INFO(u"Failed to load animation: \"%s\" (active id: %d). Could not find original animation.",
                     row.GetName(), row.GetKey().objectId);
      continue;
    }
    THAnimation* entry = new THAnimation(row, saved);
    entry->SetElapsed(row.GetInt(F::AnimationCalledTime));
    int index = row.GetInt(F::AnimationCurrentSpriteIndex);
    if (index == -1) {
      row.SetInt(F::AnimationCurrentSpriteIndex, 0, kSetIfChanged);
      index = 0;
    }
    const int pictures = static_cast<int>(entry->GetFramePictures().size());
    if (index < 0 || index >= pictures) {
      entry->RestoreCurrentPicture(-1);
      row.SetInt(F::AnimationCurrentSpriteIndex, -1, kSetQuiet);
    } else {
      entry->RestoreCurrentPicture(index);
    }
    if (entry->GetOwnerObject().GetKey().tableIndex == T::Cursors) row.SetBool(F::AnimationActive, false, kSetQuiet);
    entry->SetAwaitingStart(false);
    Append(entry);
    if (PreloaderRuns()) entry->QueueFramePictures(LoadsInBulk(saved));
    ANIMATION_INFO(u"Animation loaded: \"%s\" (active id: %d, data id: %d)", NameOf(entry), ActiveId(entry),
                   DataId(entry));
  }
}

void ClearRunningAnimations() { DeleteAll(); }

// [SECTION] Hooks


void RunAnimationStartedHook(const TCorObjRef& activeCopy) {
  CallHook(GetAnimationStartedHandler(), "AnimationStartedHook", activeCopy);
}
