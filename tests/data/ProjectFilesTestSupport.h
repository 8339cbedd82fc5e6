// Shared pieces of the project-file tests: a populated test registry and the
// comparison of two registries by what a load must reproduce (objects,
// fields, links, parents and back-links). Includes the temporary folder.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>


#include "TestRegistry.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "support/TempFolder.h"

namespace projtest {

using namespace testreg;

// Scenes with one value of every kind, things owned through a single parent
// link and a parent-link list, ordinary links and link lists between them,
// and a value object.
inline void Populate(TTestRegistry& r) {
  r.SetProjectType(3);
  r.SetRevision(17);
  TCorvantineObject* game = r.GetGameObject();
  game->SetInt(kGameNumber, 42);
  // A load gives the game object an empty name and keeps its stamp.
  game->SetLoadedHeader(1, 1, 0x123456, TUtf8Buffer());
  TCorvantineObject* scene = r.New(kScenes, game, kGameScenes);
  scene->SetName(TUtf8Buffer("Hall & \"Tower\" <1>"));
  scene->SetBool(kBool, true);
  scene->SetInt(kInt, -2147483647 - 1);
  scene->SetString(kString, u"caf\u00e9 'quoted'");
  scene->SetPath(kPath, u"pics/hall.png");
  scene->SetFloat(kFloat, 2.5f);
  scene->SetRects(kRectList, {TRect{1, 2, 3, 4}, TRect{-5, -6, 7, 8}});
  TSprite sprite(u"anim/walk.png");
  sprite.SetName(TUtf8Buffer("walk"));
  sprite.SetPause(-3);
  sprite.SetPosition(TPoint{11, -12});
  scene->SetSprites(kSpriteList, {sprite, TSprite(u"anim/b.png")});
  scene->SetPoints(kPointList, {TPoint{1, 2}, TPoint{-3, 4}});
  scene->SetStrings(kStringList, {TUtf8Buffer("one"), TUtf8Buffer("two")});
  scene->SetInts(kIntList, {1, -2, 3});
  scene->SetPaths(kPathList, {TUtf8Buffer("a/b.ogg"), TUtf8Buffer("c.ogg")});
  scene->SetFloats(kFloatList, {0.5f, -1.25f});
  scene->SetPoint(kPoint, TPoint{100, 200});
  scene->SetRect(kRect, TRect{10, 20, 5, 3});
  scene->SetSprite(kSprite, sprite);
  TTextEntry hello;
  hello.text.AssignCStr("Hello");
  hello.soundFile.AssignCStr("speech/hello.ogg");
  hello.languageId = 2;
  TTextEntry hallo;
  hallo.text.AssignCStr("Hallo");
  hallo.languageId = 3;
  scene->SetTexts(kTextList, {hello, hallo});
  scene->SetBools(kBoolList, {true, false, true});

  TCorvantineObject* hero = r.New(kThings, scene, kSceneHero);
  hero->SetName(TUtf8Buffer("Hero"));
  hero->SetInt(kThingNumber, 7);
  TCorvantineObject* lamp = r.New(kThings, scene, kSceneThings);
  lamp->SetName(TUtf8Buffer("Lamp"));
  TCorvantineObject* bulb = r.New(kThings, lamp, kThingParts);
  bulb->SetName(TUtf8Buffer("Bulb"));
  scene->SetLink(kFavourite, lamp->GetKey(), false);
  hero->SetLink(kThingTarget, bulb->GetKey(), false);
  std::vector<TCorObjRef> friends = {TCorObjRef(lamp), TCorObjRef(bulb)};
  hero->SetLinks(kThingFriends, friends, false);
  TCorvantineObject* value = r.New(kValues);
  value->SetName(TUtf8Buffer("Score"));
  value->SetInt(kValueInt, 99);
  value->SetFloat(kValueFloat, 99.0f);
}

inline std::vector<TBackLink> SortedBackLinks(const TCorvantine& r) {
  std::vector<TBackLink> links = r.GetAllBackLinks();
  std::sort(links.begin(), links.end(), BackLinkLess);
  return links;
}

// Everything a load must reproduce, as text, so a difference shows in the
// failure message.
inline std::string Describe(TCorvantine& r) {
  std::string out = WStringToUtf8(r.SaveToString());
  for (const TBackLink& b : SortedBackLinks(r)) {
    out += "backlink " + std::to_string(b.source.objectId) + "," + std::to_string(b.source.tableIndex) + " -> " +
           std::to_string(b.target.objectId) + "," + std::to_string(b.target.tableIndex) + " field " +
           std::to_string(b.fieldId) + "\n";
  }
  for (int t = 0; t < r.GetTableCount(); ++t) {
    TTable* table = r.GetTable(t);
    for (int i = 0; table && i < table->GetObjectCount(); ++i) {
      TCorvantineObject* o = nullptr;
      table->GetObjectAt(i, o);
      out += "parent of " + std::to_string(o->GetKey().objectId) + "," + std::to_string(t) + " = " +
             std::to_string(o->GetParentKey().objectId) + "," + std::to_string(o->GetParentKey().tableIndex) +
             " field " + std::to_string(o->GetParentFieldId()) + "\n";
    }
  }
  return out;
}

}  // namespace projtest
