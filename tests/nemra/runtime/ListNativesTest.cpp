// The equality operators of engine-object wrappers.

#include <gtest/gtest.h>

#include <new>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/frontend/ListNatives.h"

namespace {

// A wrapper as the runtime lays it out: the header, then the reference.
struct TWrapper {
  // Zeroed, and aligned for the reference that starts right behind the header.
  alignas(8) unsigned char bytes[kObjectHeaderSize + sizeof(TCorObjRef)] = {};
  explicit TWrapper(const TCorObjRef& object) { new (bytes + kObjectHeaderSize) TCorObjRef(object); }
  // The array knows nothing of the object built inside it, so its destructor has to be called by
  // hand.
  ~TWrapper() { reinterpret_cast<TCorObjRef*>(bytes + kObjectHeaderSize)->~TCorObjRef(); }
  void* Get() { return bytes; }
};

TEST(ListNatives, WrappersCompareByTheirObjects) {
  // Declared first and so destroyed last, after the references to its objects.
  TCorvantineGame game;
  const TCorObjRef scene = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  const TCorObjRef other = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), SchemaId::GameSceneLinks, false);
  const TCorObjRef none;
  // a and same are separate wrappers at different addresses around one object, so equality has to
  // come from the references inside, not from the wrappers' pointers.
  TWrapper a(scene), same(scene), b(other), empty(none), alsoEmpty(none);
  EXPECT_TRUE(CorObjEq(a.Get(), same.Get()));
  EXPECT_FALSE(CorObjNeq(a.Get(), same.Get()));
  EXPECT_FALSE(CorObjEq(a.Get(), b.Get()));
  EXPECT_TRUE(CorObjNeq(a.Get(), b.Get()));
  EXPECT_TRUE(CorObjEq(empty.Get(), alsoEmpty.Get()));
  // Null on either side.
  EXPECT_FALSE(CorObjEq(a.Get(), nullptr));
  EXPECT_FALSE(CorObjEq(nullptr, a.Get()));
  EXPECT_TRUE(CorObjNeq(a.Get(), nullptr));
  EXPECT_TRUE(CorObjNeq(nullptr, a.Get()));
  // Two null wrappers count as equal.
  EXPECT_FALSE(CorObjNeq(nullptr, nullptr));
}

}  // namespace
