// The object highlight: one fade for every scene object that has an
// ObjectSnoopAnimation, shown at its ObjectSnoopAnimationPos. Each
// highlighted entity carries RSnoop with the running animation and the
// common fade value, which the drawing uses as the highlight's opacity. A
// new show or hide while the other fade runs continues from the value it
// has reached, over the share of the new duration that is left.

#include "data/schema/SchemaIds.h"
#include "runtime/RunningAnimations.h"
#include "scene/TGScene.h"
#include "scene/TObject.h"

namespace F = SchemaId;

namespace {
int ShareOf(int duration, int elapsed, int oldDuration) {
  const double share = static_cast<double>(duration) * elapsed / oldDuration;
  return static_cast<int>(share);
}
}  // namespace

void TGScene::SetSnoop(bool show, int durationMs) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (show) {
    if (m_snoopState == kSnoopFadingIn || m_snoopState == kSnoopShown) return;
    m_snoopStart = 0.0f;
    m_snoopTarget = 1.0f;
    if (m_snoopState == kSnoopFadingOut && m_snoopDuration > 0 && m_snoopElapsed < m_snoopDuration) {
      m_snoopStart = 1.0f - static_cast<float>(m_snoopElapsed) / static_cast<float>(m_snoopDuration);
      durationMs = ShareOf(durationMs, m_snoopElapsed, m_snoopDuration);
    }
    m_snoopDuration = durationMs;
    m_snoopState = kSnoopFadingIn;
    m_snoopElapsed = 0;
    for (TObject* object : std::vector<TObject*>(m_objects)) {
      const TCorObjRef animation = object->GetLink(F::ObjectSnoopAnimation);
      const uint32_t entity = object->GetEntity();
      if (animation.IsEmpty() || registry.Has<RSnoop>(entity)) continue;
      // The object owns its mark: when the animation ends by itself the
      // object hears of it and drops its RSnoop, and hiding the mark stops
      // the animation. (Owned by the scene, an ended animation left RSnoop
      // pointing at a deleted animation, and a hidden one never stopped.)
      TGAnimation* started = AddRunningAnimation(animation, entity, false, 100.0f, -1);
      if (!started) continue;
      registry.Emplace<RSnoop>(entity, RSnoop{0.0f, object->GetPoint(F::ObjectSnoopAnimationPos), started});
    }
    return;
  }
  if (m_snoopState == kSnoopIdle || m_snoopState == kSnoopFadingOut) return;
  m_snoopStart = 1.0f;
  m_snoopTarget = 0.0f;
  if (m_snoopState == kSnoopFadingIn && m_snoopDuration > 0 && m_snoopElapsed < m_snoopDuration) {
    m_snoopStart = static_cast<float>(m_snoopElapsed) / static_cast<float>(m_snoopDuration);
    durationMs = ShareOf(durationMs, m_snoopElapsed, m_snoopDuration);
  }
  m_snoopDuration = durationMs;
  m_snoopState = kSnoopFadingOut;
  m_snoopElapsed = 0;
}

void TGScene::UpdateSnoopFade(int elapsedMs) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (m_snoopValue != m_snoopTarget) {
    // Frame times below 0 do not turn the fade back.
    if (elapsedMs > 0) {
      m_snoopElapsed = elapsedMs > m_snoopDuration - m_snoopElapsed ? m_snoopDuration : m_snoopElapsed + elapsedMs;
    }
    if (m_snoopDuration > 0 && m_snoopElapsed < m_snoopDuration) {
      m_snoopValue = static_cast<float>(m_snoopElapsed) / static_cast<float>(m_snoopDuration) *
                         (m_snoopTarget - m_snoopStart) +
                     m_snoopStart;
    } else {
      m_snoopValue = m_snoopTarget;
    }
    if (TStorage<RSnoop>* snoops = registry.FindStorage<RSnoop>()) {
      for (size_t i = snoops->Size(); i-- > 0;) snoops->Get(snoops->Entities()[i]).value = m_snoopValue;
    }
    return;
  }
  if (m_snoopState == kSnoopFadingOut) {
    for (TObject* object : std::vector<TObject*>(m_objects)) registry.Remove<RSnoop>(object->GetEntity());
    m_snoopState = kSnoopIdle;
  } else if (m_snoopState == kSnoopFadingIn) {
    m_snoopState = kSnoopShown;
  }
}
