// The fixture of the engine-object tests: a game registry built in memory
// and given to the runtime, the runtime's hooks, the log captured; the
// wrappers and the runtime released afterwards. TFakeScriptObject is a
// script object made in the test: the header and a native method table
// whose slots record their calls.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/TCorvantineObject.h"
#include "data/TEventHandlerInterface.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/ScriptHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"

// A script string value that cleans up after itself.
struct TScriptString {
  alignas(8) unsigned char bytes[kScriptStringSize] = {};
  TScriptString() { StringInit(bytes); }
  explicit TScriptString(const char* text) { StringInitChar(bytes, text); }
  ~TScriptString() { StringCleanUp(bytes); }
  TScriptString(const TScriptString&) = delete;
  TScriptString& operator=(const TScriptString&) = delete;
  void* Get() { return bytes; }
  std::string Text() const { return std::string(ScriptStringView(bytes)); }
};

// A field change listener of the engine side (not a script listener).
struct TChangeCounter : TEventHandlerInterface {
  void OnFieldChanged(int fieldId, TCorvantineObject*) override { fields.push_back(fieldId); }
  std::vector<int> fields;
};

class TObjectsTest : public testing::Test {
 protected:
  TObjectsTest() : log(LOG_INFO) {
    InstallNemraRuntime(&game);
    scene = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  }
  ~TObjectsTest() override {
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }

  TCorObjRef NewScene(const char* name) {
    TCorObjRef made = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
    made.SetName(TUtf8Buffer(name));
    return made;
  }

  // The first field of the kind in the object's table; -1 when none.
  static int FieldOfKind(const TCorObjRef& object, int kind) {
    const TTableStructure* structure = object.Get()->GetStructure();
    for (int id = 0; id < TCorvantineGame::kFieldDirectorySize; ++id) {
      if (structure->GetFieldKind(id, false) == kind) return id;
    }
    return -1;
  }

  // A new object of the first table with a field of the kind (the scenes
  // table first, then the game object); field receives the field.
  TCorObjRef ObjectWithKind(int kind, int& field) {
    field = FieldOfKind(scene, kind);
    if (field >= 0) return scene;
    field = FieldOfKind(game.GetGameObjectRef(), kind);
    if (field >= 0) return game.GetGameObjectRef();
    for (int t = 0; t < game.GetTableCount(); ++t) {
      TTable* table = game.GetTable(t);
      if (!table) continue;
      for (int id = 0; id < TCorvantineGame::kFieldDirectorySize; ++id) {
        if (table->GetStructure()->GetFieldKind(id, false) == kind) {
          field = id;
          return game.CreateObject(t, game.GetGameObjectRef(), -1, false);
        }
      }
    }
    field = -1;
    return TCorObjRef();
  }

  static int Count(void* object) { return static_cast<int>(CountWordOf(object) & kStrongRefMask); }

  std::vector<std::string> Logged() const { return LinesWithoutStamps(log); }
  bool LoggedLine(const std::string& line) const { return HasLoggedLine(log, line); }

  TLogCapture log;
  TCorvantineGame game;
  TCorObjRef scene;
};

// A script object of the test: the header, then a word the test sets; its
// table's slots 1 to 3 are the test's functions, slot 0 counts destroys.
struct TFakeScriptObject {
  void* table;
  uint64_t count;
  uint64_t word;

  static inline int destroyed = 0;
  static void Destroy(void* object, int32_t flag) {
    ++destroyed;
    if (flag & kDestroyFreeMemory) FreeScriptMemory(object);
  }
};

template <size_t Slots>
struct TFakeClass {
  TNativeTable<Slots> table;
  TFakeClass() { table.Set(0, reinterpret_cast<void*>(&TFakeScriptObject::Destroy)); }
  // A new object (count 1) of this class in script memory.
  void* New(uint64_t word = 0) {
    auto* object = static_cast<TFakeScriptObject*>(AllocateScriptMemory(sizeof(TFakeScriptObject)));
    *object = {table.Table(), kStrongRefUnit, word};
    return object;
  }
};
