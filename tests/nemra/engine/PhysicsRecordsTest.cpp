// The physics definition values as their constructors make them: the
// physics engine's defaults.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "nemra/engine/NativeClassTable.h"

namespace {

// The "Init" native of a definition value's class.
void Init(const char* cls, void* storage) {
  const NativeBinding* init = FindNativeMethod(cls, "Init");
  // A failed ASSERT leaves this helper but not the calling test, so the checks there would go on
  // with the storage untouched.
  ASSERT_NE(init, nullptr) << cls;
  reinterpret_cast<void (*)(void*)>(init->function.Value())(storage);
}

TEST(DefinitionValues, PhysicsDefaults) {
  alignas(8) unsigned char body[64], fixture[40], filter[6], mouse[64];
  // Filled with a non-zero pattern, so that a default of zero is seen only if Init really wrote
  // it.
  std::memset(body, 0xAB, sizeof body);
  std::memset(fixture, 0xAB, sizeof fixture);
  Init("b2BodyDef", body);
  Init("b2FixtureDef", fixture);
  Init("b2Filter", filter);
  Init("b2MouseJointDef", mouse);
  int32_t type = -1;
  float x = -1, gravity = 0, friction = 0, frequency = 0, damping = 0;
  // The values are copied out by byte offset, which pins the layout scripts see along with the
  // defaults.
  std::memcpy(&type, body, 4);
  std::memcpy(&x, body + 4, 4);
  std::memcpy(&gravity, body + 56, 4);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(gravity, 1.0f);
  EXPECT_EQ(body[36], 1);  // sleeping allowed
  EXPECT_EQ(body[37], 1);  // awake
  EXPECT_EQ(body[40], 1);  // active
  EXPECT_EQ(body[39], 0);  // no bullet
  std::memcpy(&friction, fixture + 16, 4);
  EXPECT_FLOAT_EQ(friction, 0.2f);
  uint16_t category = 0, mask = 0;
  // The filter sits inside the fixture definition at offset 30, so its mask is at 30 + 2 = 32; in
  // the filter alone it is at 2.
  std::memcpy(&category, fixture + 30, 2);
  std::memcpy(&mask, fixture + 32, 2);
  EXPECT_EQ(category, 1);
  EXPECT_EQ(mask, 0xFFFF);
  std::memcpy(&mask, filter + 2, 2);
  EXPECT_EQ(mask, 0xFFFF);
  std::memcpy(&type, mouse, 4);
  std::memcpy(&frequency, mouse + 52, 4);
  std::memcpy(&damping, mouse + 56, 4);
  // Box2D's e_mouseJoint.
  EXPECT_EQ(type, 5);
  EXPECT_EQ(frequency, 5.0f);
  EXPECT_FLOAT_EQ(damping, 0.7f);
}

}  // namespace
