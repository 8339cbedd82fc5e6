// The running-animation list: adding, instances, preloading and unloading,
// hiding with owner counting, owners attaching again, the per-frame update
// with the end action and the hooks, menus, savegames and the hook names.
//
// [SECTION] The list and its hold  [SECTION] Adding   [SECTION] Preloading
// [SECTION] Hiding and owners      [SECTION] Update   [SECTION] Menus
// [SECTION] Savegames              [SECTION] Hooks

#include "runtime/RunningAnimations.h"

#include <algorithm>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaHookCalls.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningHookName.h"
#include "runtime/ScriptHookNames.h"
#include "runtime/TGAnimation.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] The list and its hold
namespace {

std::vector<TGAnimation*> g_animations;
int g_listHolds = 0;

bool Trace() { return (g_traceFlags & kTraceAnimations) != 0; }

#define ANIMATION_INFO(...)            \
  do {                                 \
    if (Trace()) LOG_INF(__VA_ARGS__); \
  } while (0)

bool IsHeld() { return g_listHolds > 0; }

bool IsListed(const TGAnimation* entry) {
  return entry && std::find(g_animations.begin(), g_animations.end(), entry) != g_animations.end();
}

bool IsActive(const TGAnimation* entry) { return entry->GetBool(F::AnimationActive); }

// In the list and neither ended nor waiting for the removal walk.
bool IsLive(const TGAnimation* entry) { return IsListed(entry) && (IsActive(entry) || entry->IsPreloaded()); }

TGAnimation* FindByData(const TCorObjRef& data) {
  for (TGAnimation* entry : g_animations) {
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
  auto it = std::find(g_animations.begin(), g_animations.end(), entry);
  if (it == g_animations.end()) return;
  g_animations.erase(it);
  delete entry;
}

void DeleteAll() {
  if (IsHeld()) {
    for (TGAnimation* entry : std::vector<TGAnimation*>(g_animations)) EndEntry(entry);
    return;
  }
  std::vector<TGAnimation*> entries;
  entries.swap(g_animations);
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

const std::vector<TGAnimation*>& GetRunningAnimationList() { return g_animations; }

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
  g_animations.push_back(entry);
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
  g_animations.push_back(entry);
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
  g_animations.push_back(entry);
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

void AttachAnimationOwner(uint32_t entity) {
  TEntityRegistry& registry = GetEntityRegistry();
  TCorvantineObject** data = registry.TryGet<TCorvantineObject*>(entity);
  if (!data || !*data) return;
  const TCorvantineObject* object = *data;
  for (size_t i = 0; i < g_animations.size(); ++i) {
    TGAnimation* entry = g_animations[i];
    if (!IsActive(entry) || !entry->GetOwnerObject().EqualsObject(*object) || entry->HasOwner(entity)) continue;
    entry->AddOwner(entity);
    registry.SendEvent(entity, AnimationAttachedEvent{entry});
  }
}

// [SECTION] Update

void UpdateRunningAnimations(int elapsedMs) {
  {
    TAnimationListHold hold;
    // The list may grow while actions and hooks run: each step reads it again.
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
  std::vector<TGAnimation*> ended;
  for (TGAnimation* entry : g_animations) {
    if (!IsActive(entry) && !entry->IsPreloaded()) ended.push_back(entry);
  }
  if (ended.empty()) return;
  g_animations.erase(std::remove_if(g_animations.begin(), g_animations.end(),
                                    [](const TGAnimation* e) { return !IsActive(e) && !e->IsPreloaded(); }),
                     g_animations.end());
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
  for (TGAnimation* entry : g_animations) {
    const TCorObjRef grandparent = entry->DataObject().GetParent().GetParent();
    if (grandparent.GetKey().tableIndex == T::Scenes && grandparent.GetBool(F::SceneIsMenu)) continue;
    entry->SetAwaitingStart(true);
    TraceEntry(entry);
  }
  ANIMATION_INFO(u"---end of stopped animations---");
}

void ContinueAnimationsAfterMenu() {
  ANIMATION_INFO(u"The following animations are continued because changing from menu to a scene:");
  for (TGAnimation* entry : g_animations) {
    if (!entry->IsAwaitingStart()) continue;
    entry->SetAwaitingStart(false);
    TraceEntry(entry);
  }
  ANIMATION_INFO(u"---end of continued animations---");
}

// [SECTION] Savegames

void PrepareRunningAnimationsForSave() {
  for (TGAnimation* entry : g_animations) {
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
  if (g_gameControl && g_gameControl->GetGameRegistry()) LoadRunningAnimations(*g_gameControl->GetGameRegistry());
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
    g_animations.push_back(entry);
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
