// The engine's natives and the physics bindings replace the "not
// implemented" natives of their records through the override table, each
// at its class, member and overload position.

#include <gtest/gtest.h>

#include <cstring>

#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/PhysicsBindings.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/natives/DrawNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/MediaNatives.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/NativeOverrides.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "support/LogCapture.h"

namespace {

// Turns natives of different signatures into the one integer form in which the tables hold them,
// so that they fit a single case array. F is deduced from the argument, so the name passed must
// stand for one function, not an overload set.
template <class F>
uint64_t AddressOf(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

// Fills the override table once, then looks up a sample of natives by name and compares addresses.
// A native entered under a neighbouring overload or the wrong accessor shows as a different
// address.
TEST(EngineOverrides, EveryNativeFindsItsRecord) {
  // Must exist before the overrides are entered, because the check below relies on errors logged
  // during that call.
  TLogCapture log(LOG_ERROR);
  // The table outlives a single test: clearing it first means that the values found below come
  // from this call, and clearing it at the end leaves no overrides to later tests.
  ClearNativeOverrides();
  EnterEngineNativeOverrides();
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
  struct TMethodCase {
    const char* cls;
    const char* member;
    int32_t overload;
    uint64_t address;
  };
  // Overloads count from 0 among the members of one name: ShaderUniform 5 is the matrix native and
  // ShaderUniform 8 the framebuffer one.
  const TMethodCase methods[] = {
      {"Graphics", "RemoveDrawFunc", 1, AddressOf(&GraphicsRemoveCurrentDrawFunction)},
      {"Graphics", "ShaderUniform", 5, AddressOf(&GraphicsUniformMat4)},
      {"Graphics", "ShaderUniform", 8, AddressOf(&GraphicsUniformFramebuffer)},
      {"Animation", "Start", 1, AddressOf(&AnimationStartReversed)},
      {"Movie", "Draw", 1, AddressOf(&MovieDrawAt)},
      {"Object", "GetEntity", 0, AddressOf(&CorObjEntityId)},
      {"ObjectBehaviour", "GetBehaviours", 1, AddressOf(&ObjectBehaviourGetBehavioursOf)},
      {"Cor", "ExecuteObject", 0, AddressOf(&CorExecuteObject)},
      {"b2AABB", "Combine", 1, AddressOf(&AABBCombineTwo)},
      {"b2World", "CreateBody", 0, AddressOf(&WorldCreateBody)},
  };
  for (const TMethodCase& c : methods) {
    // The method lookup takes the class as an index, so a negative result stops the test here and
    // names the class.
    const int32_t cls = NativeClassIndex(c.cls);
    ASSERT_GE(cls, 0) << c.cls;
    EXPECT_EQ(NativeFunctionValue(cls, NativeMethodIndex(cls, c.member, c.overload)), c.address)
        << c.cls << "." << c.member;
  }
  // One property can have two natives, so a case also says which accessor its address belongs to.
  struct TPropertyCase {
    const char* cls;
    const char* property;
    TAccessor accessor;
    uint64_t address;
  };
  const TPropertyCase properties[] = {
      {"System", "CursorPos", TAccessor::Setter, AddressOf(&SystemSetCursorPos)},
      {"Graphics", "FontIndizes", TAccessor::Getter, AddressOf(&GraphicsGetFontIndices)},
      {"Character", "TextPosition", TAccessor::Getter, AddressOf(&CharacterGetTextPosition)},
      {"Dialog", "ScrollPosition", TAccessor::Setter, AddressOf(&DialogSetScrollPosition)},
      {"b2Body", "Object", TAccessor::Getter, AddressOf(&BodyObject)},
      {"b2World", "Instance", TAccessor::Getter, AddressOf(&WorldInstance)},
      {"b2Contact", "TangentSpeed", TAccessor::Setter, AddressOf(&ContactSetTangentSpeed)},
  };
  for (const TPropertyCase& c : properties) {
    const int32_t cls = NativeClassIndex(c.cls);
    ASSERT_GE(cls, 0) << c.cls;
    // For CursorPos with Setter this must give the address of SystemSetCursorPos; the property's
    // getter is not compared.
    EXPECT_EQ(NativePropertyValue(cls, NativePropertyIndex(cls, c.property), c.accessor), c.address)
        << c.cls << "." << c.property;
  }
  ClearNativeOverrides();
}

}  // namespace
