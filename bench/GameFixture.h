// A game built in memory through the registry's own operations: scenes with
// scene objects, each object with a value, names and a few fields of every
// common kind set, so that writers and readers see realistic rows.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TFieldDescriptor.h"
#include "data/TFieldKind.h"
#include "data/TTableStructure.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TUtf8Buffer.h"

namespace corv_bench {

// The first field of that kind in the table's current structure that lives
// inline (not in the extra block); -1 when there is none.
inline int FirstFieldOfKind(TCorvantine& game, int tableIndex, int kind) {
  TTableStructure* s = game.GetTableStructure(tableIndex);
  for (int i = 0; i < s->FieldCount(); ++i) {
    const TFieldDescriptor& d = s->FieldAt(i);
    if (d.kind == kind && d.extra == 0) return d.id;
  }
  return -1;
}

struct TGameShape {
  int scenes = 50;
  int objectsPerScene = 40;  // each with one value: 50 + 2000 + 2000 objects
};

// Fills a new game; returns the number of objects created.
inline int BuildGame(TCorvantineGame& game, const TGameShape& shape) {
  namespace T = SchemaTable;
  namespace F = SchemaId;
  game.ResetToNewGame();
  const int objInt = FirstFieldOfKind(game, T::Objects, FK_INT);
  const int objFloat = FirstFieldOfKind(game, T::Objects, FK_FLOAT);
  const int objString = FirstFieldOfKind(game, T::Objects, FK_STRING);
  const int objPoint = FirstFieldOfKind(game, T::Objects, FK_POINT);
  int created = 0;
  TCorObjRef gameRef = game.GetGameObjectRef();
  for (int s = 0; s < shape.scenes; ++s) {
    TCorObjRef scene = game.CreateObject(T::Scenes, gameRef, F::GameSceneLinks, false);
    scene.Get()->SetName(TUtf8Buffer(FormatWString(u"Scene %d", s)));
    ++created;
    for (int o = 0; o < shape.objectsPerScene; ++o) {
      TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
      TCorvantineObject* obj = object.Get();
      obj->SetName(TUtf8Buffer(FormatWString(u"Object %d of scene %d", o, s)));
      if (objInt >= 0) obj->SetInt(objInt, o * 7, kSetQuiet);
      if (objFloat >= 0) obj->SetFloat(objFloat, o * 0.25f, kSetQuiet);
      if (objString >= 0) obj->SetString(objString, u"Ein Türschild, rostig und schief", kSetQuiet);
      if (objPoint >= 0) obj->SetPoint(objPoint, TPoint(o * 10, s * 3), kSetQuiet);
      TCorObjRef value = game.CreateObject(T::Values, object, F::ObjectValues, false);
      value.Get()->SetName(TUtf8Buffer(FormatWString(u"Value %d", o)));
      value.Get()->SetInt(F::ValueInt, o, kSetQuiet);
      created += 2;
    }
  }
  return created;
}

}  // namespace corv_bench
