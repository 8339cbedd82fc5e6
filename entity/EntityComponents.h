// The component records of the scene runtime, beside EParent, EEvents and
// EComponents of the registry. E: structure, state and interaction; R: read
// by the drawing and the frame update. Back-pointer components are plain
// pointers to the owner's object (TObject*, TGScene*, ...) and own nothing;
// the records that own memory (the polygon list, a movie player, a particle
// system) are released by their destroy callbacks (InstallEntityCallbacks).
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "data/PolygonGeometry.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"

class b2Body;
class TGAnimation;
class TGText;
class TMoviePlayer;
class TParticles;
class TPictureIO;

// The back-pointer components are these pointer types, each added by its
// owner's constructor and gone with the entity: TCorvantineObject* (the data
// object), TObject*, TButton*, TGCharacter*, TGWaySystem* (a character's way
// system), TGInterface*, TGScene*, TextScrollPane* and TShader* (the custom
// shader the entity is drawn with).
class TCorvantineObject;
class TObject;
class TButton;
class TGCharacter;
class TGWaySystem;
class TGInterface;
class TGScene;
class TextScrollPane;
class TShader;

// ---- state tags -----------------------------------------------------------
struct EActive {};                 // drawn, advancing, hit-testable
struct ERenderable {};             // takes part in drawing
struct EInteractable {};           // takes part in mouse hit-testing
struct EInteractWithAnimation {};  // hit-testing uses the shown animation's rectangle
struct ECharacterOnScene {};       // the character stands on the current scene
struct EPlaceholder {};            // an interface element that only holds a place
struct TObjectBehaviour {};        // the scene object has script behaviours
struct RObjBehRender {};           // a behaviour overrides the script operation "Render"
struct RLightmapAffected {};       // the scene's light map tints the entity

// ---- interaction and position ---------------------------------------------
struct EInteractionArea {
  TPolygonList* polygons = nullptr;  // owned
  TRect bounds;                      // of all polygon points
};

struct EWalkPosition {
  TPoint position;
};

struct ESnoopField {
  int32_t animationField = -1;  // the highlight animation link
  int32_t positionField = -1;   // the highlight position
};

// Positions in metres: the interpolated one and the one before the last step.
struct EPhysicsBody {
  b2Body* body = nullptr;
  float x = 0;
  float y = 0;
  float previousX = 0;
  float previousY = 0;
  float angle = 0;
  float previousAngle = 0;
};

// ---- transform and appearance ---------------------------------------------
struct RTransform {
  TMatrix3 matrix;
  TMatrix3 inverse;
  float unused = 0;
};

// Present only while the entity is rotated, scaled or offset. A rotation
// centre of -1 stands for the centre of the shown picture.
struct RTransforms {
  float offsetX = 0;
  float offsetY = 0;
  float scaleX = 1;
  float scaleY = 1;
  float rotation = 0;  // radians
  int32_t centreX = -1;
  int32_t centreY = -1;
};

// Scroll factor percentages / 100 (parallax).
struct RScrollFactor {
  float x = 1;
  float y = 1;
};

struct RSceneScroll {
  float scrollX = 0;
  float scrollY = 0;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  TRect scrollArea;
  int32_t sceneWidth = 0;
  int32_t sceneHeight = 0;
  bool scrollOnEdges = false;
};

// Channels and opacity from 0 to 1.
struct RColor {
  float red = 1;
  float green = 1;
  float blue = 1;
  float alpha = 1;
};

// The field of the data object that mirrors the opacity as a percentage.
struct RAlphaField {
  int32_t fieldId = -1;
};

// Present only during an opacity fade; times in milliseconds.
struct RToDestAlpha {
  float start = 0;
  float target = 0;
  int32_t duration = 0;
  int32_t elapsed = 0;
};

struct RBrightness {
  float factor = 1;
};

struct RSnoop {
  float value = 0;  // highlight 0 to 1
  TPoint position;
  TGAnimation* animation = nullptr;
};

// Forces the shown animation to this place each frame; scale -1 keeps the size.
struct ROverridePos {
  TPoint position;
  float scale = -1;
};

// ---- what is drawn ----------------------------------------------------------
struct RSprite {
  TPictureIO* picture = nullptr;  // owned by the runtime object
};

struct RAnimation {
  TGAnimation* animation = nullptr;
};

struct RAnimations {
  std::vector<TGAnimation*>* animations = nullptr;  // the owner's list
};

struct RMovie {
  TMoviePlayer* player = nullptr;  // owned
  float x = 0;                     // the movie's place in the entity's space
  float y = 0;
  float scale = 1;
};

struct RParticles {
  TParticles* particles = nullptr;  // owned
};

struct RParticlesLuaIndex {
  int32_t luaRef = -1;  // the particle system's script object, -1 none
};

struct RText {
  TGText* text = nullptr;
};
