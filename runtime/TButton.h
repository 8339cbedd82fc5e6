// An interface button (a Buttons row) at run time: an entity with the
// components that drawing and interaction read (pictures, colour, transform,
// interaction polygon, animations, a movie), kept in step with the row's
// later changes. Its interface decides when it is active (shown and usable)
// and which button shows its active picture. Components of the row
// (transform, background text, particles, shader, script behaviours, movie)
// are set up once the game's scripts are ready (SetupComponents).
// Main thread only.
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "entity/EntitySetters.h"
#include "media/pictures/TPictureIO.h"

class TGAnimation;
class TGInterface;
class TShader;
struct AnimationAttachedEvent;
struct AnimationReleasedEvent;
struct FixedUpdateEvent;
struct UpdateEvent;

class TButton : public EComponent, public TCorObjRef, public TEventHandlerInterface {
 public:
  // The entity is made under the registry's current parent; owner may be
  // null.
  TButton(const TCorObjRef& button, TGInterface* owner);
  ~TButton() override;

  // Activates (shows, makes usable, starts ButtonAnimation and the movie) or
  // deactivates; nothing when the entity already is so.
  void SetActive(bool active);
  // The ButtonCondition / ButtonValue test.
  bool EvaluateCondition() const;
  // The active picture (true) or the inactive one.
  void ShowActiveSprite(bool active);
  // Hides every animation the button shows.
  void ClearAnimations();
  // Active, with a ButtonAnimation and none running: off and on again.
  void RestartAnimation();
  // Starts the movie of a movie component (when set and movies are on).
  void CreateMovie();
  // The components of ButtonComponents, by type (in ButtonComponents.cpp).
  void SetupComponents();

  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  void OnAnimationAttached(TGAnimation* animation);
  void OnAnimationReleased(TGAnimation* animation);
  void OnUpdate(float seconds);
  void OnFixedUpdate();

  TGInterface* GetOwnerInterface() const { return m_owner; }
  TGAnimation* GetOwnAnimation() const { return m_ownAnimation; }
  const std::vector<TGAnimation*>& GetAnimations() const { return m_animations; }
  const std::vector<TScriptRef>& GetBehaviours() const { return m_behaviours; }
  // The list the script natives AttachBehaviour and RemoveBehaviour change.
  std::vector<TScriptRef>& GetBehaviourList() { return m_behaviours; }
  TShader* GetCustomShader() const { return m_customShader; }
  TPictureIO& GetActivePicture() { return m_activePicture; }
  TPictureIO& GetInactivePicture() { return m_inactivePicture; }
  const TEntityMovie& GetMovie() const { return m_movie; }

 private:
  static void OnAttachedEvent(TButton& button, const AnimationAttachedEvent& event);
  static void OnReleasedEvent(TButton& button, const AnimationReleasedEvent& event);
  static void OnUpdateEvent(TButton& button, const UpdateEvent& event);
  static void OnFixedUpdateEvent(TButton& button, const FixedUpdateEvent& event);
  void LoadPictures();
  void AttachToSprites();
  void ApplyPolygon();
  // The components of one type (ButtonComponents.cpp); false ends the set-up
  // of the button (a movie without a file).
  bool SetupComponent(const TCorObjRef& component);
  void SetupParticles(const TCorObjRef& container);
  void SetupShader(const TCorObjRef& shaderRow, const void* uniforms);
  void SetupBehaviour(const TCorObjRef& component);

  std::vector<TScriptRef> m_behaviours;  // one reference each
  TShader* m_customShader = nullptr;
  std::vector<TCorObjRef> m_watchList;
  TGInterface* m_owner = nullptr;
  TPictureIO m_activePicture;
  TPictureIO m_inactivePicture;
  TGAnimation* m_ownAnimation = nullptr;
  std::vector<TGAnimation*> m_animations;
  TEntityMovie m_movie;
};
