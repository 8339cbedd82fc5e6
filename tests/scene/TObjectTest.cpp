// Scene objects: the components their construction derives from the fields,
// activation by condition and value, the reactions to field changes, the
// animation and frame events, and what destruction leaves behind.
#include <gtest/gtest.h>

#include "entity/EntityEvents.h"
#include "runtime/TGAnimation.h"
#include "scene/ObjectActivity.h"
#include "scene/CommandState.h"
#include "scene/SceneGameFixture.h"

using namespace scene_test;

namespace {

// Checks how a scene object turns a data row into entity components and keeps them in step with
// it. The tests fill a row, hand it to MakeObject, then write fields or send entity events and
// read the result from the registry under the object's entity id. Construction picks up what is in
// the row beforehand, while later writes must arrive through the listeners the object attached.
// DeleteObjects ends the objects but leaves rows, registry and command state in place, so what
// destruction cleans up can still be inspected. The scene member is declared before row because
// row is created from it.
class TObjectTest : public TSceneGameTest {
 protected:
  TObjectTest() : scene(NewScene()), row(NewObject(scene)) {}
  TCorObjRef scene;
  TCorObjRef row;
};

// One row with many fields set is built once, and each group of expectations traces a component
// back to its field. The fields must be filled before MakeObject, since construction is what is
// being tested here.
TEST_F(TObjectTest, ConstructionDerivesTheComponentsFromTheFields) {
  TCorObjRef sprite = NewSprite(u"pics\\door.png", 40, 80);
  row.SetLink(F::ObjectSprite, sprite, false);
  row.SetPoint(F::ObjectPosition, TPoint(100, 200));
  row.SetPoint(F::ObjectOffset, TPoint(5, -7));
  row.SetInt(F::ObjectCenter, 42);
  // The current and the target visibility are given the same value, so the opacity has no other
  // value to move to. The percentage becomes a fraction: 50 gives an alpha of 0.5.
  row.SetInt(F::ObjectVisibility, 50);
  row.SetInt(F::ObjectDestVisibility, 50);
  row.SetPoints(F::ObjectPolygon, {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10)});
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();

  EXPECT_EQ(registry.Get<TObject*>(e), &object);
  EXPECT_EQ(registry.Get<TCorvantineObject*>(e), row.Get());
  EXPECT_EQ(registry.Get<RSprite>(e).picture, &object.GetPicture());
  EXPECT_EQ(object.GetPicture().GetPath(), u"pics\\door.png");
  EXPECT_TRUE(registry.Has<RTransform>(e));
  EXPECT_EQ(registry.Get<RAlphaField>(e).fieldId, F::ObjectVisibility);
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 0.5f);
  // The walk position is position plus offset: 100 + 5 = 105 and 200 - 7 = 193.
  EXPECT_EQ(registry.Get<EWalkPosition>(e).position, TPoint(105, 193));
  EXPECT_EQ(registry.Get<ESnoopField>(e).animationField, F::ObjectSnoopAnimation);
  EXPECT_EQ(registry.Get<ESnoopField>(e).positionField, F::ObjectSnoopAnimationPos);
  EXPECT_FLOAT_EQ(registry.Get<EParent>(e).sortKey, 42.0f);
  EXPECT_TRUE(registry.Has<EInteractable>(e));
  // The bounds include the outermost polygon points, so x values from 0 to 10 give a width of 11,
  // not 10.
  EXPECT_EQ(registry.Get<EInteractionArea>(e).bounds, TRect(0, 0, 11, 11));
  EXPECT_FALSE(registry.Has<RScrollFactor>(e));
  // Active without a condition, renderable with a picture.
  EXPECT_TRUE(registry.Has<EActive>(e));
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  ASSERT_TRUE(registry.Has<EEvents>(e));
  EXPECT_EQ(registry.Get<EEvents>(e).subscriptions.front().subscriber, &object);

  // The listener is attached: moving the object moves its walk position.
  row.SetPoint(F::ObjectPosition, TPoint(1, 2), kSetIfChanged);
  // The offset (5, -7) set before construction still counts: 1 + 5 = 6 and 2 - 7 = -5.
  EXPECT_EQ(registry.Get<EWalkPosition>(e).position, TPoint(6, -5));
}

// Visibility is a percentage that may lie outside 0 to 100 in the row. The alpha stays within 0
// and 1, so 150 gives 1.0 and -20 gives 0.0.
TEST_F(TObjectTest, VisibilityIsClampedIntoTheOpacity) {
  const struct {
    int visibility;
    float alpha;
  } cases[] = {{150, 1.0f}, {-20, 0.0f}, {50, 0.5f}, {100, 1.0f}};
  for (const auto& c : cases) {
    row.SetInt(F::ObjectVisibility, c.visibility);
    row.SetInt(F::ObjectDestVisibility, c.visibility);
    TObject& object = MakeObject(row);
    EXPECT_FLOAT_EQ(registry.Get<RColor>(object.GetEntity()).alpha, c.alpha) << c.visibility;
    // The same row serves the next case, so its object is removed first. The reference and the
    // entity id must not be used after this.
    DeleteObjects();
  }
}

// The component exists as long as one axis differs from 100 percent, which is the neutral factor
// 1.0. It is removed, not set to 1.0 on both axes, once both fields are back at 100.
TEST_F(TObjectTest, ScrollFactorsComeAndGoWithTheFields) {
  row.SetInt(F::ObjectScrollFactorX, 100);
  row.SetInt(F::ObjectScrollFactorY, 50);
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  // X is neutral here, but Y at 50 is enough to need the component, which then carries both
  // factors.
  ASSERT_TRUE(registry.Has<RScrollFactor>(e));
  EXPECT_FLOAT_EQ(registry.Get<RScrollFactor>(e).x, 1.0f);
  EXPECT_FLOAT_EQ(registry.Get<RScrollFactor>(e).y, 0.5f);
  row.SetInt(F::ObjectScrollFactorX, 25, kSetIfChanged);
  EXPECT_FLOAT_EQ(registry.Get<RScrollFactor>(e).x, 0.25f);
  row.SetInt(F::ObjectScrollFactorX, 100, kSetIfChanged);
  row.SetInt(F::ObjectScrollFactorY, 100, kSetIfChanged);
  EXPECT_FALSE(registry.Has<RScrollFactor>(e));
}

TEST_F(TObjectTest, ActivityFollowsTheConditionAndTheValue) {
  TCorObjRef condition = NewCondition(false);
  row.SetLink(F::ObjectCondition, condition, false);
  // The sprite gives the object something to draw. Without it ERenderable would be missing in both
  // states and would say nothing about the condition.
  row.SetLink(F::ObjectSprite, NewSprite(u"a.png", 4, 4), false);
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  EXPECT_FALSE(registry.Has<EActive>(e));
  EXPECT_FALSE(registry.Has<ERenderable>(e));

  condition.SetBool(F::ConditionValue, true, kSetIfChanged);
  EXPECT_TRUE(registry.Has<EActive>(e));
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  condition.SetBool(F::ConditionValue, false, kSetIfChanged);
  EXPECT_FALSE(registry.Has<EActive>(e));
  EXPECT_FALSE(registry.Has<ERenderable>(e));

  // A value joins the condition: active when either holds.
  TCorObjRef value = NewValue(3);
  row.SetLink(F::ObjectValue, value, true);
  row.SetInt(F::ObjectValueOperator, kValueEqual, kSetIfChanged);
  row.SetInt(F::ObjectValueInt, 4, kSetIfChanged);
  // The condition is false and the value row holds 3 where 4 is asked for, so neither side makes
  // the object active.
  EXPECT_FALSE(registry.Has<EActive>(e));
  value.SetInt(F::ValueInt, 4, kSetIfChanged);
  EXPECT_TRUE(registry.Has<EActive>(e)) << "the new value row is listened to";
  // The value row before is not listened to any more.
  TCorObjRef other = NewValue(0);
  row.SetLink(F::ObjectValue, other, true);
  // 9 is not equal to the wanted 4 and the condition is still false, so the object stays inactive
  // after the link has moved to this row.
  other.SetInt(F::ValueInt, 9, kSetIfChanged);
  EXPECT_FALSE(registry.Has<EActive>(e));
  // The former row already holds 4, so kSetAlways is used to force the write. That row matches the
  // comparison, yet it must not bring the object back to life, because the link now names the
  // other row.
  value.SetInt(F::ValueInt, 4, kSetAlways);
  EXPECT_FALSE(registry.Has<EActive>(e));
}

TEST_F(TObjectTest, ActivatingAnActiveObjectChangesNothing) {
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  ASSERT_TRUE(registry.Has<EActive>(e));
  // Without a picture there is nothing to draw.
  EXPECT_FALSE(registry.Has<ERenderable>(e));
  // The tag is set by hand as a marker. This object has no picture, so working out its state again
  // would take the tag away; that it survives SetActive(true) shows that the call returns early
  // for an object that is already active.
  registry.AddTag<ERenderable>(e);
  object.SetActive(true);
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  object.SetActive(false);
  EXPECT_FALSE(registry.Has<EActive>(e));
  EXPECT_FALSE(registry.Has<ERenderable>(e));
  object.SetActive(false);
  EXPECT_FALSE(registry.Has<EActive>(e));
}

TEST_F(TObjectTest, FieldChangesReachTheEntity) {
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();

  // Visibility sets the target and the opacity at once.
  row.SetInt(F::ObjectVisibility, 30, kSetIfChanged);
  // The write to ObjectVisibility is copied into the target field as well. Otherwise the old
  // target would differ from the new opacity and start a fade, which the missing RToDestAlpha
  // rules out.
  EXPECT_EQ(row.GetInt(F::ObjectDestVisibility), 30);
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 0.3f);
  EXPECT_FALSE(registry.Has<RToDestAlpha>(e));
  // A new target with a time fades.
  row.SetInt(F::ObjectTimeToDestVisibility, 500);
  // The duration is in the row before the target changes, because the fade is created in reaction
  // to this write. The target 90 becomes 0.9, while the 500 is passed on unchanged.
  row.SetInt(F::ObjectDestVisibility, 90, kSetIfChanged);
  ASSERT_TRUE(registry.Has<RToDestAlpha>(e));
  EXPECT_FLOAT_EQ(registry.Get<RToDestAlpha>(e).target, 0.9f);
  EXPECT_EQ(registry.Get<RToDestAlpha>(e).duration, 500);

  // ObjectScale sets both scales, which transform the entity.
  row.SetFloat(F::ObjectScale, 2.0f, kSetIfChanged);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ObjectScaleX), 2.0f);
  EXPECT_FLOAT_EQ(row.GetFloat(F::ObjectScaleY), 2.0f);
  ASSERT_TRUE(registry.Has<RTransforms>(e));
  EXPECT_FLOAT_EQ(registry.Get<RTransforms>(e).scaleX, 2.0f);
  // An offset moves the walk position too.
  row.SetPoint(F::ObjectOffset, TPoint(3, 4), kSetIfChanged);
  // No position was set in this test, so the walk position equals the offset alone.
  EXPECT_EQ(registry.Get<EWalkPosition>(e).position, TPoint(3, 4));

  row.SetBool(F::ObjectLightmapAffected, true, kSetIfChanged);
  EXPECT_TRUE(registry.Has<RLightmapAffected>(e));
  row.SetBool(F::ObjectLightmapAffected, false, kSetIfChanged);
  EXPECT_FALSE(registry.Has<RLightmapAffected>(e));
}

TEST_F(TObjectTest, TheSpriteRowIsFollowedAcrossLinkChanges) {
  TCorObjRef first = NewSprite(u"first.png", 4, 4);
  TCorObjRef second = NewSprite(u"second.png", 4, 4);
  row.SetLink(F::ObjectSprite, first, false);
  TObject& object = MakeObject(row);
  EXPECT_EQ(object.GetPicture().GetPath(), u"first.png");

  TSprite changed;
  changed.SetPath(TUtf8Buffer(WString(u"first-b.png")));
  // The object's own row is untouched here. The change is made in the linked sprite row, so the
  // picture can follow it only if the object listens to that row too.
  first.SetSprite(F::SpriteSprite, changed, kSetIfChanged);
  EXPECT_EQ(object.GetPicture().GetPath(), u"first-b.png");

  row.SetLink(F::ObjectSprite, second, true);
  EXPECT_EQ(object.GetPicture().GetPath(), u"second.png");
  // The old row is not listened to any more, the new one is.
  changed.SetPath(TUtf8Buffer(WString(u"first-c.png")));
  first.SetSprite(F::SpriteSprite, changed, kSetIfChanged);
  EXPECT_EQ(object.GetPicture().GetPath(), u"second.png");
  changed.SetPath(TUtf8Buffer(WString(u"second-b.png")));
  second.SetSprite(F::SpriteSprite, changed, kSetIfChanged);
  EXPECT_EQ(object.GetPicture().GetPath(), u"second-b.png");
  EXPECT_TRUE(registry.Has<ERenderable>(object.GetEntity()));

  // A quiet link change leaves the listener on the row it was attached to,
  // and destruction detaches it from there.
  TCorObjRef third = NewSprite(u"third.png", 4, 4);
  row.SetLink(F::ObjectSprite, third, false);
  DeleteObjects();
  // Nothing is expected after these writes; the test is that they do not reach the deleted object.
  // The second row already holds this sprite, hence kSetAlways. It is also the row the listener
  // was attached to, so detaching by the current link, which names the third row, would miss it.
  second.SetSprite(F::SpriteSprite, changed, kSetAlways);
  third.SetSprite(F::SpriteSprite, changed, kSetAlways);
}

TEST_F(TObjectTest, AnimationsShownForTheEntityAreListedOnce) {
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  TGAnimation a;
  TGAnimation b;
  registry.SendEvent(e, AnimationAttachedEvent{&a});
  registry.SendEvent(e, AnimationAttachedEvent{&a});
  registry.SendEvent(e, AnimationAttachedEvent{&b});
  // The list keeps the order of attachment, and the second event for the same animation adds
  // nothing.
  EXPECT_EQ(object.GetAnimations(), (std::vector<TGAnimation*>{&a, &b}));
  ASSERT_TRUE(registry.Has<RAnimations>(e));
  // The component points to the object's own list instead of holding a copy, so later changes show
  // up in it without an update. It has to be removed when the list becomes empty.
  EXPECT_EQ(registry.Get<RAnimations>(e).animations, &object.GetAnimations());
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  // An object without ObjectAnimation takes no animation as its own.
  EXPECT_EQ(object.GetOwnAnimation(), nullptr);
  // A null animation is ignored and the list stays at two entries.
  registry.SendEvent(e, AnimationAttachedEvent{nullptr});
  EXPECT_EQ(object.GetAnimations().size(), 2u);

  registry.SendEvent(e, AnimationReleasedEvent{&a});
  EXPECT_EQ(object.GetAnimations(), (std::vector<TGAnimation*>{&b}));
  registry.SendEvent(e, AnimationReleasedEvent{&b});
  EXPECT_TRUE(object.GetAnimations().empty());
  EXPECT_FALSE(registry.Has<RAnimations>(e));
}

TEST_F(TObjectTest, ReleasingTheHighlightAnimationRemovesOnlyTheHighlight) {
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  TGAnimation snoop;
  registry.SendEvent(e, AnimationAttachedEvent{&snoop});
  // The same animation is now known twice, in the object's list and as the highlight. The release
  // event finds the highlight first and stops there, so the list keeps its entry.
  registry.Emplace<RSnoop>(e, RSnoop{0.5f, TPoint(), &snoop});
  registry.SendEvent(e, AnimationReleasedEvent{&snoop});
  EXPECT_FALSE(registry.Has<RSnoop>(e));
  EXPECT_EQ(object.GetAnimations().size(), 1u) << "the release ends at the highlight";
}

TEST_F(TObjectTest, FrameAndContactEventsReachEveryBehaviourInOrder) {
  behaviours.classes = {"First", "Second"};
  // Behaviours are created while the object is constructed, so their components must be in the row
  // before MakeObject. Their order in the row decides the order of the calls.
  AddComponent(row, TComponentType::Behaviour, "{'sh':'First'}");
  AddComponent(row, TComponentType::Behaviour, "{'sh':'Second'}");
  TObject& object = MakeObject(row);
  const uint32_t e = object.GetEntity();
  ASSERT_EQ(object.GetBehaviours().size(), 2u);
  // Construction may already have recorded calls, so the record starts afresh before the events
  // are sent.
  behaviours.calls.clear();
  // The first behaviour is made to fail in its update. The expected calls still contain the second
  // one's update and the first one's later events, so a failure neither ends the round nor
  // switches the behaviour off.
  behaviours.failing = {"First:" + std::to_string(kObjectBehaviourUpdate)};

  registry.SendEvent(e, UpdateEvent{0.5f});
  registry.SendEvent(e, FixedUpdateEvent{});
  registry.SendEvent(e, ContactBeginEvent{nullptr});
  registry.SendEvent(e, ContactEndEvent{nullptr});
  SendObjectMouseEvent(kMouseEventEnter, e);
  const std::string u = std::to_string(kObjectBehaviourUpdate);
  const std::string f = std::to_string(kObjectBehaviourFixedUpdate);
  const std::string c = std::to_string(kObjectBehaviourContact);
  const std::string ce = std::to_string(kObjectBehaviourContactEnd);
  const std::string m = std::to_string(kObjectBehaviourMouseEvent) + " mouse 0";
  EXPECT_EQ(behaviours.calls,
            (std::vector<std::string>{"First:" + u, "Second:" + u, "First:" + f, "Second:" + f,
                                      "First:" + c + " contact", "Second:" + c + " contact",
                                      "First:" + ce + " contact", "Second:" + ce + " contact", "First:" + m,
                                      "Second:" + m}));

  behaviours.calls.clear();
  DeleteObjects();
  const std::string d = std::to_string(kObjectBehaviourDestroy);
  EXPECT_EQ(behaviours.calls, (std::vector<std::string>{"First:" + d, "Second:" + d}));
  // One release per behaviour, both made by the time the object is gone.
  EXPECT_EQ(guard.released, 2);
}

TEST_F(TObjectTest, DestructionForgetsTheCurrentAndSavedObjects) {
  TObject& object = MakeObject(row);
  TCommandState& state = *control.GetCommandState();
  // The object is referenced in two ways, by entity handles in the command state and by row links
  // in the game data. Destruction has to clear both, or they would go on naming an entity that is
  // no longer alive.
  state.currentObject = registry.GetHandle(object.GetEntity());
  state.savedObject = registry.GetHandle(object.GetEntity());
  Game().SetLink(F::GameCurrentObject, row, false);
  Game().SetLink(F::GameSavedObject, row, false);
  // The id is copied because the object cannot be asked for it after DeleteObjects.
  const uint32_t e = object.GetEntity();
  DeleteObjects();
  EXPECT_FALSE(registry.IsAlive(e));
  EXPECT_EQ(state.currentObject, TEntityHandle{});
  EXPECT_EQ(state.savedObject, TEntityHandle{});
  EXPECT_TRUE(Game().GetLink(F::GameCurrentObject).IsEmpty());
  EXPECT_TRUE(Game().GetLink(F::GameSavedObject).IsEmpty());
  // Nothing listens any more.
  row.SetPoint(F::ObjectPosition, TPoint(9, 9), kSetAlways);
}

TEST_F(TObjectTest, AnEmptyDataObjectGetsDefaultComponents) {
  // An empty reference has no fields to read, yet the usual components are still created. The
  // opacity comes out as 0, so such an object starts fully transparent.
  TObject& object = MakeObject(TCorObjRef());
  const uint32_t e = object.GetEntity();
  EXPECT_TRUE(registry.Has<RSprite>(e));
  EXPECT_TRUE(registry.Has<EWalkPosition>(e));
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 0.0f);
  EXPECT_TRUE(object.GetPicture().IsEmpty());
}

}  // namespace
