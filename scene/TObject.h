// A scene object at run time: a row of the Objects table that belongs to the
// current scene, living as an entity whose components follow the object's
// fields (picture, opacity, interaction polygon, walk position, sort key,
// parallax, transform, activity, light-map tint), a listener on the row and
// on the rows it depends on, and the owner of the object's script
// behaviours, custom shader, physics fixtures and movie settings. The scene
// creates one per scene object and deletes them with itself.
//
// The components of ObjectComponents are built at the end of construction
// (ObjectComponents.cpp), the physics body and fixtures in ObjectBody.cpp,
// the movie in ObjectMovie.cpp. Main thread only.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/ScriptRef.h"
#include "entity/EComponent.h"
#include "entity/EntitySetters.h"
#include "media/pictures/TPictureIO.h"
#include "scene/ComponentJson.h"

class TGAnimation;
class TMoviePlayer;
class TShader;
struct AnimationAttachedEvent;
struct AnimationReleasedEvent;
struct ContactBeginEvent;
struct ContactEndEvent;
struct FixedUpdateEvent;
struct UpdateEvent;

// Fixture kinds of ObjectComponentFixture.
inline constexpr int kFixtureBox = 0;
inline constexpr int kFixtureCircle = 1;
inline constexpr int kFixtureEdge = 2;

// One physics fixture of a scene object, kept so that the fixtures can be
// built again at a new scale. The geometry is in pixels and unscaled: a box's
// x, y, width, height; a circle's centre x, y; an edge's x1, y1, x2, y2.
struct ObjectComponentFixture {
  b2FixtureDef definition;  // its shape is set just before each creation
  int kind = kFixtureBox;
  int geometry[4] = {0, 0, 0, 0};
  float radius = 0;  // a circle's, in pixels
};

class TObject : public EComponent, public TEventHandlerInterface, public TCorObjRef {
 public:
  // Creates the entity under the registry's current parent and builds the
  // object's components; an empty data object gets an entity and components
  // with default values but no listener.
  explicit TObject(const TCorObjRef& dataObject);
  ~TObject() override;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Switches the object on or off; nothing when the entity already is (or
  // is not) active.
  void SetActive(bool active);
  // linked: the target a changed link pointed to before the change, or null.
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  void SetLightmapAffected(bool affected);
  void SetWalkPosition(const TPoint& position);
  // Starts the component movie: nothing without a movie path or while
  // movies are switched off (ObjectMovie.cpp).
  void CreateMovie();

  // The entity events (registered for the scene objects' subscriber kind).
  static void OnAnimationAttached(TObject& object, const AnimationAttachedEvent& event);
  static void OnAnimationReleased(TObject& object, const AnimationReleasedEvent& event);
  static void OnFixedUpdate(TObject& object, const FixedUpdateEvent& event);
  static void OnUpdate(TObject& object, const UpdateEvent& event);
  static void OnContactBegin(TObject& object, const ContactBeginEvent& event);
  static void OnContactEnd(TObject& object, const ContactEndEvent& event);

  const std::vector<TScriptRef>& GetBehaviours() const { return m_behaviours; }
  // The list the script natives AttachBehaviour and RemoveBehaviour change.
  std::vector<TScriptRef>& GetBehaviourList() { return m_behaviours; }
  TShader* GetShader() const { return m_shader; }
  const std::vector<ObjectComponentFixture>& GetFixtures() const { return m_fixtures; }
  TPictureIO& GetPicture() { return m_picture; }
  TGAnimation* GetOwnAnimation() const { return m_ownAnimation; }
  const std::vector<TGAnimation*>& GetAnimations() const { return m_animations; }
  const TEntityMovie& GetMovie() const { return m_movie; }

 private:
  // [ObjectComponents.cpp] The components of ObjectComponents in type order;
  // false from a component ends the building.
  void BuildComponents();
  bool BuildComponent(const TCorObjRef& component);
  void BuildTransform(const TJson& settings);
  void BuildBackgroundText(const TJson& settings, const std::vector<TCorObjRef>& links);
  void BuildParticles(const TJson& settings, const std::vector<TCorObjRef>& links);
  void BuildShader(rapidjson::Document& settings, const std::vector<TCorObjRef>& links);
  void BuildBehaviour(const TCorObjRef& component);
  // [ObjectBody.cpp]
  void BuildBody(const TJson& settings);
  void BuildFixture(TComponentType type, const TJson& settings);
  // False when a value of the record at the scale is refused (warned about).
  bool CreateFixture(ObjectComponentFixture& fixture, float scaleX, float scaleY);
  void OnTransformChanged(int fieldId);
  // [ObjectMovie.cpp]
  bool BuildMovie(const TJson& settings, const std::vector<TCorObjRef>& links);

  void SetPictureFromSprite();
  void ApplyActivity();
  void UpdateTransform();
  void CallBehaviours(int slot, float seconds);

  std::vector<TScriptRef> m_behaviours;  // one script reference each
  TShader* m_shader = nullptr;      // owned
  std::vector<TCorObjRef> m_watchedObjects;
  std::vector<ObjectComponentFixture> m_fixtures;
  TPictureIO m_picture;
  TGAnimation* m_ownAnimation = nullptr;
  std::vector<TGAnimation*> m_animations;
  TEntityMovie m_movie;
  // While the components are built: the body's position (pixels) and
  // angle, which a transform component replaces, and the latest body.
  TPoint m_bodyPosition;
  float m_bodyAngle = 0;
  b2Body* m_buildBody = nullptr;
  // The Sprites and Values rows the listener is attached to (detached from
  // these, also when the links changed quietly since).
  TCorObjRef m_spriteRow;
  TCorObjRef m_valueRow;
};

// The behaviours' "MouseEvent" of the runtime object on the entity, one
// operation per runtime kind: nothing unless the entity has that kind's
// back-pointer component and the object has behaviours; each behaviour is
// called in list order under its own failure guard with {kind, the
// position of the last mouse event, button 0}.
inline constexpr int kMouseEventEnter = 0;
inline constexpr int kMouseEventLeave = 1;
void SendObjectMouseEvent(int eventKind, uint32_t entity);
void SendButtonMouseEvent(int eventKind, uint32_t entity);
void SendCharacterMouseEvent(int eventKind, uint32_t entity);

// The body of the entity of the script object's data object; null when it
// has no entity or no body (the script native "GetBody").
b2Body* ObjectBodyNative(const TCorObjRef& dataObject);
