// What the engine keeps of an entity past its life: every holder of an
// entity that can outlive it holds a checked handle. One row per holder: the
// entity is destroyed, a new entity takes its id, and the holder answers
// nothing for the new one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/CommandState.h"
#include "scene/SceneGameFixture.h"

using namespace scene_test;

namespace {

// Records the update and animation events of its entity; may act once on an
// update.
class TWatcher : public EComponent {
 public:
  explicit TWatcher(uint32_t entity) { Subscribe(entity); }
  void Subscribe(uint32_t entity) {
    m_entity = entity;
    TEntityRegistry& r = GetEntityRegistry();
    const int kind = SubscriberKind<TWatcher>();
    r.SetEntityHandler<&TWatcher::OnUpdate>(kind);
    r.SetEntityHandler<&TWatcher::OnReleased>(kind);
    r.SetEntityHandler<&TWatcher::OnAttached>(kind);
    RegisterEvent(kind);
  }
  static void OnUpdate(TWatcher& w, const UpdateEvent&) {
    w.log.push_back("update");
    const std::function<void()> action = std::move(w.onUpdate);
    w.onUpdate = nullptr;
    if (action) action();
  }
  static void OnReleased(TWatcher& w, const AnimationReleasedEvent&) { w.log.push_back("released"); }
  static void OnAttached(TWatcher& w, const AnimationAttachedEvent&) { w.log.push_back("attached"); }

  std::vector<std::string> log;
  std::function<void()> onUpdate;
};

class TStaleEntityHoldersTest : public TSceneGameTest {
 protected:
  TStaleEntityHoldersTest() : room(NewScene("room")), marker(NewValue(0)) {
    Game().SetInt(F::GameLeftClickBehaviour, 1);
    Game().SetInt(F::GameCommandBehaviour, kCommandResetNever);
    EnterScene(room);
  }
  ~TStaleEntityHoldersTest() override {
    for (uint32_t e : m_entities) {
      if (registry.IsAlive(e)) registry.DestroyEntity(e);
    }
    ClearRunningAnimations();
  }
  // A bare entity showing a data object of the room; with an action, a
  // left click on it runs the action, which sets the marker to mark.
  uint32_t Showing(const char* name, int mark) {
    TCorObjRef object = NewObject(room, name);
    if (mark != 0) AddAction(object, F::ObjectActions, 7, {{70, 0, mark, 0, marker}});
    const uint32_t e = registry.CreateEntity();
    registry.Emplace<TCorvantineObject*>(e, object.Get());
    m_entities.push_back(e);
    return e;
  }
  TCorObjRef NewAnimation(const char* name) {
    TCorObjRef owner = NewObject(room, name);
    TCorObjRef data = game.CreateObject(T::Animations, owner, F::ObjectAnimations, false);
    data.SetName(TUtf8Buffer(name));
    data.SetSprites(F::AnimationSprites, std::vector<TSprite>(4));
    data.SetInt(F::AnimationPause, 100);
    return data;
  }
  // The marker an action set in the running actions' next frame (0: none).
  int Ran() {
    ExecuteRunningActions(0, false);
    RemoveFinishedActions();
    const int ran = marker.GetInt(F::ValueInt);
    marker.SetInt(F::ValueInt, 0, kSetQuiet);
    return ran;
  }

  TCorObjRef room;
  TCorObjRef marker;

 private:
  std::vector<uint32_t> m_entities;
};

TEST_F(TStaleEntityHoldersTest, AHolderOfAGoneEntityAnswersNothingForTheNewEntityOnItsId) {
  TCommandState& state = *control.GetCommandState();
  struct THolder {
    const char* name;
    // Makes the old entity and lets the holder take it.
    std::function<uint32_t()> hold;
    // The entity goes, and the new one comes, while the holder works (a
    // dispatch); else the test destroys it and makes the new one.
    bool replacedWhileHeld;
    // After the new entity took the id: what the holder does now, checked.
    std::function<void(uint32_t fresh)> expectNothing;
  };
  TGAnimation* walk = nullptr;
  uint32_t killer = kNoEntity;
  std::unique_ptr<TWatcher> watcher;
  std::unique_ptr<TWatcher> bystander;
  b2Body* body = nullptr;
  const THolder holders[] = {
      {"the object under the cursor",
       [&] {
         const uint32_t old = Showing("old door", 0);
         state.currentObject = registry.GetHandle(old);
         return old;
       },
       false,
       [&](uint32_t fresh) {
         EXPECT_EQ(CurrentObjectEntity(state), kNoEntity);
         ExecuteActiveCommand(state, TInteractionKind::LeftClick);
         EXPECT_EQ(Ran(), 0) << "the click ran the new entity's action";
         EXPECT_EQ(GetCurrentObjectId(state), static_cast<int>(kNoEntity));
         state.currentObject = registry.GetHandle(fresh);
         ExecuteActiveCommand(state, TInteractionKind::LeftClick);
         EXPECT_EQ(Ran(), 9) << "a click on the new entity itself runs its action";
       }},
      {"the saved object",
       [&] {
         const uint32_t old = Showing("old window", 0);
         state.savedObject = registry.GetHandle(old);
         return old;
       },
       false,
       [&](uint32_t fresh) {
         EXPECT_EQ(SavedObjectEntity(state), kNoEntity);
         MakeSavedObjectCurrent(state);
         EXPECT_EQ(Ran(), 0) << "the saved object's click ran the new entity's action";
         EXPECT_EQ(CurrentObjectEntity(state), kNoEntity);
         state.savedObject = registry.GetHandle(fresh);
         MakeSavedObjectCurrent(state);
         EXPECT_EQ(Ran(), 9) << "the new entity saved itself is clicked";
       }},
      {"the owners of a running animation",
       [&] {
         const uint32_t old = registry.CreateEntity();
         walk = AddRunningAnimation(NewAnimation("walk"), old, false, 100.0f, -1);
         EXPECT_NE(walk, nullptr);
         return old;
       },
       false,
       [&](uint32_t fresh) {
         watcher = std::make_unique<TWatcher>(fresh);
         EXPECT_FALSE(walk->HasOwner(fresh));
         EXPECT_TRUE(walk->GetOwners().empty());
         walk->ReleaseOwners();
         EXPECT_TRUE(watcher->log.empty()) << "the new entity was told of the old one's animation";
       }},
      {"the highlight mark",
       [&] {
         const uint32_t old = registry.CreateEntity();
         TGAnimation* mark = AddRunningAnimation(NewAnimation("mark"), old, false, 100.0f, -1);
         EXPECT_NE(mark, nullptr);
         registry.Emplace<RSnoop>(old, RSnoop{0.0f, TPoint(), mark});
         return old;
       },
       false,
       [&](uint32_t fresh) {
         // The mark went with its entity (its destroy callback hid it).
         for (const TGAnimation* running : GetRunningAnimationList()) EXPECT_FALSE(running->HasOwner(fresh));
         EXPECT_FALSE(registry.Has<RSnoop>(fresh));
       }},
      {"an entity's subscriber list during a dispatch",
       [&] {
         const uint32_t old = registry.CreateEntity();
         watcher = std::make_unique<TWatcher>(old);
         // Subscribed last, so served first: it destroys the entity, and
         // the older subscriber moves to the new entity on the same id.
         bystander = std::make_unique<TWatcher>(old);
         bystander->onUpdate = [&, old] {
           registry.DestroyEntity(old);
           const uint32_t fresh = registry.CreateEntity();
           EXPECT_EQ(fresh, old);
           watcher->Subscribe(fresh);
         };
         registry.SendEvent(old, UpdateEvent{});
         return old;
       },
       true,
       [&](uint32_t fresh) {
         EXPECT_TRUE(watcher->log.empty()) << "a handler of the old list ran for the new entity";
         registry.SendEvent(fresh, UpdateEvent{});
         EXPECT_EQ(watcher->log, std::vector<std::string>{"update"}) << "the new entity's own list is served";
       }},
      {"a broadcast's snapshot",
       [&] {
         const uint32_t old = registry.CreateEntity();
         killer = registry.CreateEntity();
         watcher = std::make_unique<TWatcher>(old);
         bystander = std::make_unique<TWatcher>(killer);  // subscribed last: served first
         bystander->onUpdate = [&, old] {
           registry.DestroyEntity(old);
           EXPECT_EQ(registry.CreateEntity(), old);
           watcher->Subscribe(old);
         };
         registry.BroadcastEvent(UpdateEvent{});
         return old;
       },
       true,
       [&](uint32_t) {
         EXPECT_TRUE(watcher->log.empty()) << "the broadcast served the new entity";
         bystander.reset();
         registry.DestroyEntity(killer);
       }},
      {"a physics body's user data",
       [&] {
         const uint32_t old = registry.CreateEntity();
         b2BodyDef definition;
         body = GetPhysicsSystem().GetWorld().CreateBody(&definition);
         EPhysicsSystem::SetBodyEntity(body, registry.GetHandle(old));
         EXPECT_EQ(GetPhysicsSystem().GetBodyEntity(body), old);
         return old;
       },
       false,
       [&](uint32_t) { EXPECT_EQ(GetPhysicsSystem().GetBodyEntity(body), kNoEntity); }},
  };
  for (const THolder& holder : holders) {
    SCOPED_TRACE(holder.name);
    const uint32_t old = holder.hold();
    uint32_t fresh = old;
    if (!holder.replacedWhileHeld) {
      registry.DestroyEntity(old);
      // The new entity: a data object with a click action of its own.
      fresh = Showing("new", 9);
    }
    ASSERT_EQ(fresh, old) << "the most recently freed id comes back first";
    holder.expectNothing(fresh);
    watcher.reset();
    bystander.reset();
    registry.DestroyEntity(fresh);
    state.currentObject = TEntityHandle{};
    state.savedObject = TEntityHandle{};
  }
}

}  // namespace
