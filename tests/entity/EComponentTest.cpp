// EComponent: subscription, activity, the renderable tag and the shared
// operations on the object's entity with their callbacks.

#include "entity/EComponent.h"

#include <gtest/gtest.h>

#include "entity/EntityComponents.h"

namespace {

// Checks that the shared operations of a component change the process-wide registry and fire
// construct and destroy callbacks once for a real addition or removal. The test's component owns a
// fresh entity from its constructor to its destructor, and the callbacks count into globals.
class TThing : public EComponent {
 public:
  TThing() { m_entity = GetEntityRegistry().CreateEntity(); }
  ~TThing() override { GetEntityRegistry().DestroyEntity(m_entity); }
};

int g_renderableConstructs = 0;
int g_animationsDestroys = 0;
int g_eventsConstructs = 0;

TEST(EComponentTest, SharedOperationsFireTheirCallbacksOnce) {
  TEntityRegistry& registry = GetEntityRegistry();
  registry.SetConstructCallback<ERenderable>([](uint32_t) { ++g_renderableConstructs; });
  registry.SetDestroyCallback<RAnimations>([](uint32_t) { ++g_animationsDestroys; });
  registry.SetConstructCallback<EEvents>([](uint32_t) { ++g_eventsConstructs; });
  {
    TThing thing;
    EXPECT_FALSE(thing.IsActive());
    registry.AddTag<EActive>(thing.GetEntity());
    EXPECT_TRUE(thing.IsActive());

    thing.MakeRenderable();
    // The tag is already there, so the second call must not count again.
    thing.MakeRenderable();
    EXPECT_EQ(g_renderableConstructs, 1);
    EXPECT_TRUE(registry.Has<ERenderable>(thing.GetEntity()));

    // There is nothing to remove yet, so no callback runs; after the Emplace below the same call
    // counts one.
    thing.RemoveAnimations();
    EXPECT_EQ(g_animationsDestroys, 0);
    std::vector<TGAnimation*> list;
    registry.Emplace<RAnimations>(thing.GetEntity(), {&list});
    thing.RemoveAnimations();
    EXPECT_EQ(g_animationsDestroys, 1);
    EXPECT_FALSE(registry.Has<RAnimations>(thing.GetEntity()));

    registry.Emplace<RColor>(thing.GetEntity(), {0.5f, 0.25f, 1, 1});
    EXPECT_EQ(thing.GetColor().green, 0.25f);

    thing.RegisterEvent(3);
    thing.RegisterEvent(4);
    // Both kinds share one EEvents, made by the first call. The newest subscription is at index 0,
    // so kind 4 stands before kind 3.
    EXPECT_EQ(g_eventsConstructs, 1);
    const EEvents& events = registry.Get<EEvents>(thing.GetEntity());
    ASSERT_EQ(events.subscriptions.size(), 2u);
    EXPECT_EQ(events.subscriptions[0].kind, 4);
    EXPECT_EQ(events.subscriptions[0].subscriber, &thing);
  }
  // The registry outlives the test, so counters left in place would also run in later tests.
  registry.SetConstructCallback<ERenderable>(nullptr);
  registry.SetDestroyCallback<RAnimations>(nullptr);
  registry.SetConstructCallback<EEvents>(nullptr);
}

}  // namespace
