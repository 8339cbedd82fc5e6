// The engine's records and the physics records name their natives, each
// at its class, member and overload position.

#include <gtest/gtest.h>

#include <cstring>

#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/PhysicsBindings.h"
#include "nemra/engine/NativeClassTable.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/NativeTables.h"

namespace {

// Gives a native's address in the integer form that a record's Value() returns, whatever the
// native's signature, so that one array can hold all cases.
template <class F>
uint64_t AddressOf(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

// Reads the records directly and enters no overrides, so a match means that the record itself
// carries the native. Nothing is changed, hence there is nothing to clear at the end.
TEST(EngineRecords, EveryNativeStandsInItsRecord) {
  struct TMethodCase {
    const char* cls;
    const char* member;
    int32_t overload;
    uint64_t address;
  };
  // The two Init cases differ only in their overload, 0 and 1, and must lead to different natives;
  // a lookup that ignored the position would fail one of them.
  const TMethodCase methods[] = {
      {"Graphics", "RemoveDrawFunc", 1, AddressOf(&GraphicsRemoveCurrentDrawFunction)},
      {"Graphics", "ShaderUniform", 5, AddressOf(&GraphicsUniformMat4)},
      {"Graphics", "ShaderUniform", 8, AddressOf(&GraphicsUniformFramebuffer)},
      {"Animation", "Start", 1, AddressOf(&AnimationStartReversed)},
      {"Movie", "Draw", 1, AddressOf(&MovieDrawAt)},
      {"Object", "GetEntity", 0, AddressOf(&CorObjEntityId)},
      {"ObjectBehaviour", "GetBehaviours", 1, AddressOf(&ObjectBehaviourGetBehavioursOf)},
      {"Cor", "ExecuteObject", 0, AddressOf(&CorExecuteObject)},
      {"b2AABB", "Init", 0, AddressOf(&AABBInit)},
      {"b2AABB", "Init", 1, AddressOf(&AABBInitCorners)},
      {"b2AABB", "Combine", 1, AddressOf(&AABBCombineTwo)},
      {"b2World", "CreateBody", 0, AddressOf(&WorldCreateBody)},
  };
  for (const TMethodCase& c : methods) {
    // Found by class name, member name and overload position in one step. A null record ends the
    // test before it is dereferenced, with the class and member in the message.
    const NativeBinding* record = FindNativeMethod(c.cls, c.member, c.overload);
    ASSERT_NE(record, nullptr) << c.cls << "." << c.member;
    EXPECT_EQ(record->function.Value(), c.address) << c.cls << "." << c.member;
  }
  // The flag says which half of the property's record is compared: true for the setter, false for
  // the getter.
  struct TPropertyCase {
    const char* cls;
    const char* property;
    bool setter;
    uint64_t address;
  };
  const TPropertyCase properties[] = {
      {"System", "CursorPos", true, AddressOf(&SystemSetCursorPos)},
      {"Graphics", "FontIndizes", false, AddressOf(&GraphicsGetFontIndices)},
      {"Character", "TextPosition", false, AddressOf(&CharacterGetTextPosition)},
      {"Dialog", "ScrollPosition", true, AddressOf(&DialogSetScrollPosition)},
      {"b2Body", "Object", false, AddressOf(&BodyObject)},
      {"b2World", "Instance", false, AddressOf(&WorldInstance)},
      {"b2Contact", "TangentSpeed", true, AddressOf(&ContactSetTangentSpeed)},
  };
  for (const TPropertyCase& c : properties) {
    // One record holds both accessors, so the lookup needs no accessor; the choice is made
    // afterwards.
    const NativeProperty* record = FindNativeProperty(c.cls, c.property);
    ASSERT_NE(record, nullptr) << c.cls << "." << c.property;
    // ScrollPosition has the flag true and is compared through record->setter; TextPosition has it
    // false and goes through record->getter. The other accessor of each stays unchecked.
    const NativeFunction& accessor = c.setter ? record->setter : record->getter;
    EXPECT_EQ(accessor.Value(), c.address) << c.cls << "." << c.property;
  }
}

}  // namespace
