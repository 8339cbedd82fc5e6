// The small test registry: a game structure and a few tables whose fields
// cover every kind.
#include "TestRegistry.h"

#include "data/schema/RegisterNameIds.h"

using namespace testreg;

namespace {
// The registry is built in two steps: the constructor adds the tables once, and SetupSchema fills
// their structures with the fields of one version. Loading an older file runs SetupSchema again,
// which replaces the fields and keeps the tables. Link fields name their target table through Add;
// other kinds take its default of -2.
void Add(TTableStructure& s, int id, int kind, int linkTable = -2) { s.AddField(TFieldDescriptor(id, kind, linkTable, -1, -1)); }
}  // namespace

TTestRegistry::TTestRegistry() : TCorvantine(new TTableStructure(nullptr, 116, -1, -1, -1), kCurrentVersion) {
  RegisterNameIds();
  // The count matches the four AddTable calls below, whose indexes run from 0 to 3.
  ReserveTables(4);
  AddTable(101, kScenes, u"eScenes", u"Scene", u"Scenes", new TTableStructure(nullptr, 102, kScenes, -1, -1), -1, 0);
  AddTable(103, kThings, u"eThings", u"Thing", u"Things", new TTableStructure(nullptr, 104, kThings, -1, -1), -1, 0);
  AddTable(105, kValues, u"eValues", u"Value", u"Values", new TTableStructure(nullptr, 106, kValues, -1, -1), -1, 0);
  AddTable(532, kActive, u"eActive", u"ActiveText", u"ActiveTexts",
           new TTableStructure(nullptr, 531, kActive, TFieldDescriptor::kSavegameOnly, -1, -1, -1, -1), kActiveSaved,
           0);
  // The fields must be in place before NewProject creates the game object from them. Called from a
  // constructor, this runs the override of this class.
  SetupSchema(kCurrentVersion);
  NewProject();
}

void TTestRegistry::SetupSchema(int version) {
  // A file of the version already set up leaves the structures untouched.
  if (version == GetSchemaVersion()) return;
  GetFieldIdMap().Allocate(929);
  GetFieldIdMap().ClearPresent();

  TTableStructure& game = *GetTableStructure(-1);
  // Reset comes before the Add calls, as the structure may still hold the fields of the version
  // set up before.
  game.Reset(version, kCurrentVersion);
  Add(game, kGameNumber, FK_INT);
  Add(game, kGameScenes, FK_LINKLIST, kScenes);

  TTableStructure& scenes = *GetTableStructure(kScenes);
  scenes.Reset(version, kCurrentVersion);
  Add(scenes, kBool, FK_BOOL);
  Add(scenes, kInt, FK_INT);
  Add(scenes, kString, FK_STRING);
  Add(scenes, kPath, FK_PATH);
  Add(scenes, kFloat, FK_FLOAT);
  Add(scenes, kRectList, FK_RECTLIST);
  Add(scenes, kSpriteList, FK_SPRITELIST);
  Add(scenes, kPointList, FK_POINTLIST);
  Add(scenes, kStringList, FK_STRINGLIST);
  Add(scenes, kIntList, FK_INTLIST);
  Add(scenes, kPathList, FK_PATHLIST);
  Add(scenes, kFloatList, FK_FLOATLIST);
  Add(scenes, kPoint, FK_POINT);
  Add(scenes, kRect, FK_RECT);
  Add(scenes, kSprite, FK_SPRITE);
  Add(scenes, kFavourite, FK_LINK, kThings);
  Add(scenes, kSceneThings, FK_LINKLIST, kThings);
  Add(scenes, kTextList, FK_TEXTLIST);
  Add(scenes, kBoolList, FK_BOOLLIST);
  Add(scenes, kSceneHero, FK_LINK, kThings);

  TTableStructure& things = *GetTableStructure(kThings);
  things.Reset(version, kCurrentVersion);
  Add(things, kThingNumber, FK_INT);
  Add(things, kThingTarget, FK_LINK, kThings);
  Add(things, kThingFriends, FK_LINKLIST, kThings);
  Add(things, kThingParts, FK_LINKLIST, kThings);
  // The limit of 150 makes this field one of older files: at version 149 its value is read into
  // the object's extra block.
  things.AddField(TFieldDescriptor(kThingOld, FK_INT, -1, 150));

  TTableStructure& values = *GetTableStructure(kValues);
  values.Reset(version, kCurrentVersion);
  Add(values, kValueInt, FK_INT);
  Add(values, kValueFloat, FK_FLOAT);
  Add(values, kComponentLinks, FK_LINKLIST, kThings);

  TTableStructure& active = *GetTableStructure(kActive);
  active.Reset(version, kCurrentVersion);
  Add(active, kActiveSaved, FK_LINK, kThings);

  SetSchemaVersion(version);
}

TCorvantineObject* TTestRegistry::New(int tableIndex, TCorvantineObject* parent, int fieldId) {
  // In a new registry a table hands out ids from 0, so the third object made in it has id 2.
  return Table(tableIndex).CreateObject(parent, fieldId, true);
}
