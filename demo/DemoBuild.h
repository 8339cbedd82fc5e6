// What the parts of the demo's builder share: the rows every part refers to
// and the helpers that make rows the way the editor would. Each part of the
// game (the hall, the hero, the verb bar, ...) is one BuildDemo... function,
// called in order by BuildDemoGame (DemoGame.cpp).
#pragma once

#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TSprite.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "DemoGame.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// The rows the parts of the game link to, filled in as the parts are built.
struct TDemoRows {
  explicit TDemoRows(TCorvantineGame& gameRegistry) : registry(gameRegistry) {}
  TCorvantineGame& registry;
  TCorObjRef game;
  TCorObjRef font;     // "Default", DejaVu Sans
  TCorObjRef hall;     // the first scene
  TCorObjRef heroStart;  // where the hero begins, in the hall
  TCorObjRef floor;    // the hall's way system
  TCorObjRef hero;     // the player's character
  TCorObjRef outfit;   // the hero's only outfit
  TCorObjRef verbs;    // the hero's verb bar
  TCorObjRef key;      // the key on the hall's floor, an item
  TCorObjRef door;     // the hall's door to the study
  TCorObjRef study;    // the room behind the door
  TCorObjRef studyEntry;  // where the hero arrives in the study
  TCorObjRef inventory;   // the hero's inventory interface
  TCorObjRef menu;     // the menu scene: savegame slots, new game, quit
  TCorObjRef butler;   // the second character, standing in the hall
  TCorObjRef english;  // the game's languages: its standard one,
  TCorObjRef german;   // and the one the menu switches to
};

// A text the game shows, in each of its languages.
struct TDemoText {
  const char* english;
  const char* german;
};

// The game data names files by their path inside the game, with '\'.
WString GamePath(const char* entry);
// A picture of the game at a position.
TSprite Sprite(const char* entry, TPoint position = TPoint(0, 0));
// A frame of an animation that shows its own pause.
TSprite PausedSprite(const char* entry, int pauseMs);
// A new object of the table, listed (or linked) in parent's field; name may
// be null.
TCorObjRef Add(TCorvantineGame& registry, int table, const TCorObjRef& parent, int parentField, const char* name);
// A text row's entries, one for each language, keyed by the language row's
// object id: the engine finds a text's entry by the current language's id,
// with no fallback to another language. suffix (or null) follows the words
// in each language; speech (or null) is the entry's speech file.
void SetTextEntries(const TDemoRows& rows, TCorObjRef& text, const TDemoText& words, const char* suffix = nullptr,
                    const char* speech = nullptr);
// The name players see, as a text of the row's own in its name field.
void SetShownName(TDemoRows& rows, TCorObjRef& row, int nameField, const TDemoText& shown);

// An action of parent's list field (ObjectActions, SceneActions,
// GameActions ...), run as its execution type says.
TCorObjRef AddAction(TCorvantineGame& registry, const TCorObjRef& parent, int parentField, const char* name,
                     TExecutionType executionType);
// A game action (GameActions) run by a key: its execution type is the key's
// SDL key code, plus kKeyReleaseOffset for the key's release.
TCorObjRef AddKeyAction(TCorvantineGame& registry, const TCorObjRef& game, const char* name, int keyCode);
// What a game action's execution type adds to a key code for the release.
inline constexpr int kKeyReleaseOffset = 10000;
// A new part of the command's kind at the end of the action's list.
TCorObjRef AddPart(TCorvantineGame& registry, const TCorObjRef& action, TActionCommand command);
// One part of an action, appended to its list: the part's kind and the
// fields it reads (see TDemoPart).
struct TDemoPart {
  TDemoPart(TActionCommand partCommand, const TCorObjRef& partLink = TCorObjRef(), int partValue = 0,
            int partAltValue = 0, const char* partText = nullptr)
      : command(partCommand), link(partLink), value(partValue), altValue(partAltValue), text(partText) {}
  TActionCommand command;
  TCorObjRef link;
  int value;         // ActionPartInt
  int altValue;      // ActionPartAltInt
  const char* text;  // ActionPartString, or null
};
void AddParts(TCorvantineGame& registry, TCorObjRef& action, const std::vector<TDemoPart>& parts);

// A way point of a floor (a Points row of its WaySystemPoints): where it
// lies and, for a scale point, the size in percent of a character there.
inline constexpr int kNoScale = -1;  // a way point that is no scale point
struct TDemoWayPoint {
  const char* name;
  TPoint position;
  int size = kNoScale;
};
// Two way points a walk may go between straight, by their names.
struct TDemoWayLink {
  const char* from;
  const char* to;
};
// The floor's way points, in this order, and their links, each stored on
// both of its points (PointRelations). A link names points of the list.
void AddWayPoints(TDemoRows& rows, TCorObjRef& floor, const std::vector<TDemoWayPoint>& points,
                  const std::vector<TDemoWayLink>& links);

// A direction as the engine counts them: degrees, 270 facing the player.
inline constexpr int kFacingPlayer = 270;

// The verb bar lies along the bottom; the scene shows above it.
inline constexpr int kVerbBarTop = kDemoHeight - 56;
// The demo's interfaces are placed at their offset (0,0 unless set),
// TInterfaceDisplacement::Absolute, rather than along an edge of the
// screen: their pictures and buttons lie where their own positions say, in
// screen pixels.

// The parts, in the order BuildDemoGame builds them.
void BuildDemoSettings(TDemoRows& rows, const std::string& startupScript);
void BuildDemoHallBehaviour(TDemoRows& rows, const std::string& hallModule);
void BuildDemoHall(TDemoRows& rows);
void BuildDemoHero(TDemoRows& rows);
void BuildDemoVerbs(TDemoRows& rows);
// The story (demo/Story.cpp): the study first, so the door can lead there.
void BuildDemoStudy(TDemoRows& rows);
// The study's hanging lamp, a skeleton (demo/Lamp.cpp).
void BuildDemoLamp(TDemoRows& rows);
// The globe on the study's desk, a 3D model (demo/Globe.cpp).
void BuildDemoGlobe(TDemoRows& rows);
void BuildDemoInventory(TDemoRows& rows);
void BuildDemoKey(TDemoRows& rows);
void BuildDemoDoor(TDemoRows& rows);
void BuildDemoEffects(TDemoRows& rows);  // Effects.cpp
void BuildDemoMenu(TDemoRows& rows);
void BuildDemoClock(TDemoRows& rows);
// The Butler in the hall (demo/Talk.cpp), then looking at him, talking to
// him: the dialog, the spoken lines and the cutscene.
void BuildDemoButler(TDemoRows& rows);
void BuildDemoTalk(TDemoRows& rows);
// What the player hears and the painting's movie (Media.cpp): the bus
// graph, then the floorboard and the painting it calls.
void BuildDemoMedia(TDemoRows& rows);
void BuildDemoFloorboard(TDemoRows& rows);
void BuildDemoPainting(TDemoRows& rows);
// The hall's extra objects of the scale benchmark's games (Crowd.cpp).
void BuildDemoCrowd(TDemoRows& rows, const TDemoCrowd& crowd);
