// EComponent: subscription and the small shared operations on an entity.

#include "entity/EComponent.h"

EComponent::~EComponent() = default;

void EComponent::RegisterEvent(int subscriberKind) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (!registry.Has<EEvents>(m_entity)) registry.Emplace<EEvents>(m_entity);
  EEvents* events = registry.TryGet<EEvents>(m_entity);
  if (!events) return;  // a construct callback took it away again
  events->subscriptions.insert(events->subscriptions.begin(), TSubscription{subscriberKind, this});
}

bool EComponent::IsActive() const { return GetEntityRegistry().Has<EActive>(m_entity); }

void EComponent::MakeRenderable() { GetEntityRegistry().AddTag<ERenderable>(m_entity); }

RColor& EComponent::GetColor() { return GetEntityRegistry().Get<RColor>(m_entity); }

void EComponent::RemoveAnimations() { GetEntityRegistry().Remove<RAnimations>(m_entity); }
