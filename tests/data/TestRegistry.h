// A small registry for tests: three tables and the game object whose fields
// cover every field kind, parent links in single links and link lists,
// ordinary links, the number pair of a value object, the component links
// field and a table of active objects. Field ids are real schema ids, so log
// lines name them, but the layout is this file's own.
#pragma once

#include "data/DataFormat.h"
#include "data/TCorvantine.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"

namespace testreg {

constexpr int kCurrentVersion = kDataFormatVersion;

// Table indexes.
constexpr int kScenes = 0;
constexpr int kThings = 1;
constexpr int kValues = 2;
constexpr int kActive = 3;

// Game object fields.
constexpr int kGameNumber = 600;       // int
constexpr int kGameScenes = 601;       // link list, parent links to scenes

// Scene fields: one of every kind.
constexpr int kBool = 602;
constexpr int kInt = 603;
constexpr int kString = 604;
constexpr int kPath = 605;
constexpr int kFloat = 606;
constexpr int kRectList = 607;
constexpr int kSpriteList = 608;
constexpr int kPointList = 609;
constexpr int kStringList = 610;
constexpr int kIntList = 611;
constexpr int kPathList = 612;
constexpr int kFloatList = 613;
constexpr int kPoint = 614;
constexpr int kRect = 615;
constexpr int kSprite = 616;
constexpr int kFavourite = 617;        // link to a thing (ordinary)
constexpr int kSceneThings = 618;      // link list, parent links to things
constexpr int kTextList = 619;
constexpr int kBoolList = 620;
constexpr int kSceneHero = 621;        // link, a parent link to one owned thing

// Thing fields.
constexpr int kThingNumber = 630;      // int
constexpr int kThingTarget = 631;      // link (ordinary)
constexpr int kThingFriends = 632;     // link list (ordinary)
constexpr int kThingParts = 633;       // link list, parent links to things
constexpr int kThingOld = 634;         // int, only in files before version 150 (extra block)

// Value fields.
constexpr int kValueInt = 328;         // "ValueInt"
constexpr int kValueFloat = 805;       // "ValueFloat"
constexpr int kComponentLinks = 901;   // "ComponentLinks"

// Active-thing fields.
constexpr int kActiveSaved = 640;      // link to the thing it was started from

}  // namespace testreg

class TTestRegistry : public TCorvantine {
 public:
  // Registers the tables, builds the schema for the current version and
  // creates the game object.
  TTestRegistry();
  void SetupSchema(int version) override;

  TTable& Table(int index) { return *GetTable(index); }
  // A new object in a table, under a parent's field or without a parent.
  TCorvantineObject* New(int tableIndex, TCorvantineObject* parent = nullptr, int fieldId = -1);
};
