// The graphics runtime over the game control, the running animations, the
// characters and the entity registry.
#include "game/GraphicsLuaRuntime.h"

#include "base/NumberCast.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/GameControl.h"
#include "game/SceneScroll.h"
#include "graphicslib/Matrix.h"
#include "lua/api/GraphicsRuntimeHooks.h"
#include "media/pictures/TPictureIO.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/TGCharacter.h"
#include "scene/TGScene.h"

namespace {

// A running animation as scripts drive it; one view, pointed at the
// animation of the last lookup.
class TAnimationView : public TScriptAnimation {
 public:
  // Gives null for no animation, so a caller never receives a view with nothing behind it. Each
  // lookup moves the same view: after finding A and then B, the pointer kept from A drives B, so
  // finish with one before looking up the next.
  TScriptAnimation* Show(TGAnimation* animation) {
    m_animation = animation;
    return animation != nullptr ? this : nullptr;
  }
  // Here and below m_animation is used without a null test; Show is what guarantees it.
  TPictureIO* GetFramePicture() override { return m_animation->GetFramePicture(); }
  bool HasModel() override { return m_animation->HasModel(); }
  void EnsureFramePicture() override {
    TPictureIO* picture = m_animation->GetFramePicture();
    // Animations with a model, and those without a frame picture, need no texture loaded here.
    if (!m_animation->HasModel() && picture != nullptr) picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
  }
  BonesSystem* GetBones() override { return m_animation->GetSkeleton(); }
  void Draw(float alpha, uint32_t colour) override {
    constexpr int kOwnDirection = -1;
    // Drawn with a default matrix. The colour only changes type: 0xFFFFFFFF goes in as -1 with the
    // same bits.
    m_animation->Draw(TMatrix3(), alpha, static_cast<int>(colour), kOwnDirection, nullptr);
  }
  void SetSkeletonTime(float seconds) override {
    // Scripts count in seconds, the animation in whole milliseconds: 1.5 becomes 1500.
    m_animation->SetElapsed(SaturatingFloatToInt(static_cast<double>(seconds * 1000.0f)));
  }

 private:
  TGAnimation* m_animation = nullptr;
};

class TGameGraphicsRuntime : public TGraphicsRuntimeHooks {
 public:
  explicit TGameGraphicsRuntime(TGameControl& control) : m_control(control) {}

  TFontManager* GetFontManager() override { return m_control.GetFontManager(); }

  bool GetScrollPosition(float& x, float& y) override {
    const RSceneScroll* scroll = SceneScroll();
    // On false x and y keep the caller's values.
    if (scroll == nullptr) return false;
    x = scroll->scrollX;
    y = scroll->scrollY;
    return true;
  }
  // Reading takes the component of the current scene directly, while writing goes through the
  // control's scroll object.
  void SetScrollPosition(float x, float y) override { m_control.Scroll().SetScrollPosition(x, y); }

  TCorObjRef GetCharacterAnimationObject(const TCorObjRef& character) override {
    TGCharacter* found = m_control.FindCharacterOrCurrent(character);
    TGAnimation* animation = found != nullptr ? found->GetCurrentAnimation() : nullptr;
    // Returns the reference of the running copy, not of the animation data it was started from;
    // empty when there is no character or no current animation.
    return animation != nullptr ? TCorObjRef(animation->GetActiveCopy()) : TCorObjRef();
  }
  bool GetCharacterAnimationRect(const TCorObjRef& character, TRect& rect) override {
    TGCharacter* found = m_control.FindCharacterOrCurrent(character);
    if (found == nullptr) return false;
    rect = found->GetAnimationRect();
    return true;
  }

  TScriptAnimation* FindRunningAnimation(const TCorObjRef& activeObject) override {
    // The leading :: is needed: the method hides the free function of the same name, and without
    // it the call would find the method itself.
    return m_view.Show(::FindRunningAnimation(activeObject));
  }
  TScriptAnimation* FindRunningAnimationByData(const TCorObjRef& dataObject) override {
    return m_view.Show(::FindRunningAnimationByData(dataObject));
  }
  TCorObjRef StartAnimationInstance(const TCorObjRef& animation, bool reverse, float size) override {
    TGAnimation* started = AddRunningAnimationInstance(animation, reverse, size);
    // The returned reference names this one instance, so a script can hand it to
    // FindRunningAnimation later.
    return started != nullptr ? TCorObjRef(started->GetActiveCopy()) : TCorObjRef();
  }

  bool GetObjectParticles(const TCorObjRef& object, TObjectParticles& out) override {
    const uint32_t entity = ObjectEntity(object);
    if (entity == kNoEntity) return false;
    TEntityRegistry& registry = GetEntityRegistry();
    // Clears what the caller passed in, so an entity with neither component gives true with
    // default values. False means only that the object has no entity in the current scene.
    out = TObjectParticles();
    if (const RParticlesLuaIndex* index = registry.TryGet<RParticlesLuaIndex>(entity)) {
      out.hasLuaIndex = true;
      out.luaRef = index->luaRef;
    }
    if (const RParticles* particles = registry.TryGet<RParticles>(entity)) out.particles = particles->particles;
    return true;
  }
  void SetObjectParticlesLuaRef(const TCorObjRef& object, int luaRef) override {
    const uint32_t entity = ObjectEntity(object);
    // Without an entity the reference is not stored, and the caller is not told.
    if (entity != kNoEntity) GetEntityRegistry().Emplace<RParticlesLuaIndex>(entity, RParticlesLuaIndex{luaRef});
  }

 private:
  // The entity of the object in the current scene; kNoEntity for none (an
  // id of 0 counts as none).
  uint32_t ObjectEntity(const TCorObjRef& object) const {
    TGScene* scene = m_control.GetCurrentScene();
    if (scene == nullptr) return kNoEntity;
    const uint32_t entity = scene->FindObjectEntity(object);
    return entity == 0 ? kNoEntity : entity;
  }
  RSceneScroll* SceneScroll() const {
    TGScene* scene = m_control.GetCurrentScene();
    // Null covers three cases: no current scene, a scene without an entity, and an entity without
    // the scroll component.
    if (scene == nullptr || scene->GetEntity() == kNoEntity) return nullptr;
    return GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity());
  }

  TGameControl& m_control;
  // Part of the runtime, so the pointers the lookups return end with it and must not be deleted.
  TAnimationView m_view;
};

}  // namespace

// The caller owns the new runtime, which keeps a reference to the control and must not outlive it.
TGraphicsRuntimeHooks* NewGraphicsLuaRuntime(TGameControl& control) { return new TGameGraphicsRuntime(control); }
