// The hall's effects: a fire whose embers are a particle system, a box on
// the mantelpiece that falls to the floor through the physics world when
// the player nudges it, a light map that warms or darkens characters by
// where they stand, and a highlight key that marks what the player can use.
// Their pictures are the demo/art/effects-*.svg files.
//
// [SECTION] The fireplace and its embers
// [SECTION] The box and the floor it lands on
// [SECTION] The light map
// [SECTION] The highlight key
#include <string>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

namespace {

// The highlight part (ShowHideSnoopAnimations) shows the highlight of the
// scene's objects with 0 and hides it with 1.
constexpr int kShowHighlight = 0;
constexpr int kHideHighlight = 1;
// The highlight's key, by its SDL key code.
constexpr int kSpaceKey = 32;

// The mantelpiece's top, where the box stands, and the floor line the box
// lands on (just in front of the skirting board, behind the rug).
constexpr int kFireplaceLeft = 232;
constexpr int kFireplaceTop = 170;
constexpr int kMantelTop = kFireplaceTop + 2;
constexpr int kMantelRight = kFireplaceLeft + 170;
constexpr int kFloorLine = 318;
constexpr int kBoxSize = 28;
constexpr int kBoxLeft = kMantelRight - 36;
// A nudge pushes the box this far right, past the mantelpiece's end.
constexpr int kNudge = 40;
constexpr int kNudgeMs = 200;

// The highlight fades in and out over this.
constexpr int kHighlightFadeMs = 150;

constexpr bool kNotify = false;

// The embers: a box-shaped emitter over the fire gives off about 36 embers a
// second; each rises for one to one and a half seconds, drifting a little,
// and cools from yellow to a dull red as it fades. The system is warmed up
// for 90 steps, so the fire burns from the first frame. Curves are lists of
// (time, value) pairs, ranges a minimum and a maximum curve; directions are
// radians (-1.57 straight up), speeds pixels per 60th of a second, colours
// 0xBBGGRR.
constexpr const char* kEmbers = R"({
  images = {"pictures\\effects-ember.png"},
  transferMode = "add",
  creationRate = 3,
  maximum = 80,
  warmup = 90,
  emitter = {
    emitterType = "box", center = {317, 284}, sizeX = 56, sizeY = 6, duration = 1,
    numberOfEmitted = {0, 0.6, 1, 0.6},
    life = {0, 0.9, 0, 1.5},
    emissionDirection = {0, -1.9, 0, -1.25},
    velocity = {0, 0.3, 0, 0.8},
    velocityOverLife = {0, 1, 1, 0.4},
    weight = {0, -0.5, 0, -0.25},
    weightOverLife = {0, 1, 1, 1},
    motionRandomness = {0, 0.15, 0, 0.35},
    motionRandomnessOverLife = {0, 1, 1, 1},
    size = {0, 4, 0, 7},
    sizeOverLife = {0, 1, 1, 0.3},
    visibility = {0, 0.8, 0, 1},
    visibilityOverLife = {0, 1, 0.6, 0.9, 1, 0},
    colorOverLife = {0, 0x60D8FF, 0.5, 0x2080FF, 1, 0x1020A0},
  },
})";

TCorObjRef AddComponent(TCorvantineGame& registry, const TCorObjRef& object, TComponentType type,
                        const char* settings) {
  TCorObjRef component = Add(registry, T::Components, object, F::ObjectComponents, nullptr);
  component.SetInt(F::ComponentType, type);
  component.SetStringBuffer(F::ComponentData, TUtf8Buffer(settings));
  return component;
}

// The picture of an object, at its place in the scene.
void SetPicture(TCorvantineGame& registry, const TCorObjRef& object, const char* entry, TPoint position) {
  TCorObjRef sprite = Add(registry, T::Sprites, object, F::ObjectSprite, nullptr);
  sprite.SetSprite(F::SpriteSprite, Sprite(entry, position));
}

// The highlight's mark over an object: a one-picture animation of its own,
// centred on the point (in the object's own space, so it moves with it).
void MarkForHighlight(TCorvantineGame& registry, TCorObjRef& object, TPoint point) {
  TCorObjRef mark = Add(registry, T::Animations, object, F::ObjectAnimations, "Mark");
  mark.SetPoint(F::AnimationCenter, TPoint(12, 12));
  // Shown for as long as the highlight lasts: it loops without end.
  mark.SetInt(F::AnimationNumberOfLoops, 0);
  mark.SetSprites(F::AnimationSprites, {Sprite("pictures/effects-mark.png")});
  object.SetLink(F::ObjectSnoopAnimation, mark, kNotify);
  object.SetPoint(F::ObjectSnoopAnimationPos, point);
}

TCorObjRef AddHighlightAction(TCorvantineGame& registry, const TCorObjRef& game, const char* name, int keyCode,
                              int show) {
  TCorObjRef action = AddKeyAction(registry, game, name, keyCode);
  TCorObjRef part = AddPart(registry, action, TActionCommand::ShowHideSnoopAnimations);
  part.SetInt(F::ActionPartInt, show);
  part.SetInt(F::ActionPartAltInt, kHighlightFadeMs);
  return action;
}

}  // namespace

void BuildDemoEffects(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hall = rows.hall;

  // -------------------------------------------------------------------------
  // [SECTION] The fireplace and its embers
  // -------------------------------------------------------------------------
  // The fireplace stands against the back wall between the window and the
  // door; characters pass in front of it (its centre line is the wall's
  // foot, above the floor's back edge). Its embers are a particle system: the game's particle container
  // holds the system's description, a particles component puts it on the
  // fireplace, which draws it over its picture.
  TCorObjRef fireplace = Add(registry, T::Objects, hall, F::SceneObjects, "Fireplace");
  fireplace.SetPoint(F::ObjectPosition, TPoint(317, 300));
  fireplace.SetInt(F::ObjectCenter, 300);
  SetPicture(registry, fireplace, "pictures/effects-fireplace.png", TPoint(kFireplaceLeft, kFireplaceTop));
  fireplace.SetPoints(F::ObjectPolygon, {TPoint(kFireplaceLeft, kMantelTop), TPoint(kMantelRight, kMantelTop),
                                         TPoint(kMantelRight, 300), TPoint(kFireplaceLeft, 300)});
  SetShownName(rows, fireplace, F::ObjectName, {"fireplace", "Kamin"});
  TCorObjRef embers = Add(registry, T::ParticleContainers, rows.game, F::GameParticleContainerLinks, "Embers");
  embers.SetStringBuffer(F::ParticleContainerSettings, TUtf8Buffer(kEmbers));
  TCorObjRef particles = AddComponent(registry, fireplace, TComponentType::Particles, "{'pt':0}");
  particles.SetLinks(F::ComponentLinks, {embers}, kNotify);

  // -------------------------------------------------------------------------
  // [SECTION] The box and the floor it lands on
  // -------------------------------------------------------------------------
  // Two static bodies: the mantelpiece's top, an edge of the fireplace, and
  // the floor line, an object of its own with no picture. The box is a
  // dynamic body (gravity scale 1, kept upright) with a box fixture over its
  // picture. Physics moves it by its offset, which the game data keeps. A
  // click nudges it over the mantelpiece's end, and it falls to the floor.
  AddComponent(registry, fireplace, TComponentType::Body, "{'st':true}");
  const std::string mantel = "{'p':[" + std::to_string(kFireplaceLeft) + "," + std::to_string(kMantelTop) + "," +
                             std::to_string(kMantelRight) + "," + std::to_string(kMantelTop) + "],'fr':0.6}";
  AddComponent(registry, fireplace, TComponentType::EdgeFixtures, mantel.c_str());

  TCorObjRef floorLine = Add(registry, T::Objects, hall, F::SceneObjects, "FloorLine");
  AddComponent(registry, floorLine, TComponentType::Body, "{'st':true}");
  const std::string line = "{'p':[0," + std::to_string(kFloorLine) + "," + std::to_string(kDemoWidth) + "," +
                           std::to_string(kFloorLine) + "],'fr':0.8}";
  AddComponent(registry, floorLine, TComponentType::EdgeFixtures, line.c_str());

  const TPoint boxTopLeft(kBoxLeft, kMantelTop - kBoxSize);
  TCorObjRef box = Add(registry, T::Objects, hall, F::SceneObjects, "Box");
  box.SetPoint(F::ObjectPosition, TPoint(boxTopLeft.x + kBoxSize / 2, kFloorLine));
  // Drawn in front of the fireplace, where it ends up. A scene stacks its
  // objects from the last of its list (at the back) to the first: each one
  // is drawn at its centre line or, when that is not above the ones after
  // it, just above them. So the list runs from the front of the room to its
  // back, and the box, the nearest of the hall's objects, moves to its
  // front; listed after the fireplace, it would lift the fireplace (and the
  // open door) above a character at the foot of the back wall.
  box.SetInt(F::ObjectCenter, kFloorLine);
  box.Move(TMoveKind::ToFront);
  SetPicture(registry, box, "pictures/effects-box.png", boxTopLeft);
  box.SetPoints(F::ObjectPolygon, {boxTopLeft, TPoint(boxTopLeft.x + kBoxSize, boxTopLeft.y),
                                   TPoint(boxTopLeft.x + kBoxSize, kMantelTop), TPoint(boxTopLeft.x, kMantelTop)});
  SetShownName(rows, box, F::ObjectName, {"box", "Kästchen"});
  AddComponent(registry, box, TComponentType::Body, "{'gs':1,'fr':true}");
  const std::string fixture = "{'b':{'x':" + std::to_string(boxTopLeft.x) + ",'y':" + std::to_string(boxTopLeft.y) +
                              ",'w':" + std::to_string(kBoxSize) + ",'h':" + std::to_string(kBoxSize) +
                              "},'d':1,'fr':0.6}";
  AddComponent(registry, box, TComponentType::BoxFixture, fixture.c_str());
  TCorObjRef nudge = AddAction(registry, box, F::ObjectActions, "Nudge", TExecutionType::LeftMouseClickIm);
  TCorObjRef push = AddPart(registry, nudge, TActionCommand::MoveObject);
  push.SetLink(F::ActionPartLink, box, kNotify);
  push.SetInt(F::ActionPartInt, kNudge);
  push.SetInt(F::ActionPartAltInt, 0);
  push.SetInt(F::ActionPartAltInt2, kNudgeMs);

  // -------------------------------------------------------------------------
  // [SECTION] The light map
  // -------------------------------------------------------------------------
  // A picture the size of the hall; characters standing on a pixel take its
  // colour as their tint.
  hall.SetPath(F::SceneLightMap, GamePath("pictures/effects-lightmap.png"));

  // -------------------------------------------------------------------------
  // [SECTION] The highlight key
  // -------------------------------------------------------------------------
  // While Space is held, every object with a highlight animation shows it:
  // the fireplace, the box, the key and the door get a mark. Two game
  // actions, one for the key's press and one for its release.
  MarkForHighlight(registry, fireplace, TPoint(317, 196));
  MarkForHighlight(registry, box, TPoint(boxTopLeft.x + kBoxSize / 2, boxTopLeft.y + kBoxSize / 2));
  if (!rows.key.IsEmpty()) MarkForHighlight(registry, rows.key, TPoint(404, 392));
  if (!rows.door.IsEmpty()) MarkForHighlight(registry, rows.door, TPoint(530, 170));
  AddHighlightAction(registry, rows.game, "HighlightOn", kSpaceKey, kShowHighlight);
  AddHighlightAction(registry, rows.game, "HighlightOff", kSpaceKey + kKeyReleaseOffset, kHideHighlight);
}
