// The library's records name its natives, each at its class, member and
// overload position.

#include <gtest/gtest.h>

#include <cstring>

#include "nemra/runtime/bindings/NativeOverrides.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/library/FileNatives.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/RegexNatives.h"

namespace {

// Compares the addresses found through the binding tables with those of the C++ natives. Class
// names become indexes first, then members within that class, and the value is read by both
// indexes. Overrides are cleared before and after, so none set elsewhere takes part in the
// lookups.
template <class F>
uint64_t AddressOf(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

TEST(LibraryOverrides, EveryNativeFindsItsRecord) {
  ClearNativeOverrides();
  struct TCase {
    const char* cls;
    const char* member;
    int32_t overload;
    uint64_t address;
  };
  const TCase cases[] = {
      {"Regex", "Match", 0, AddressOf(&RegexMatch)},
      {"File", "Seek", 1, AddressOf(&FileSeekFrom)},
      {"Shader", "Compile", 1, AddressOf(&ShaderCompileObject)},
      {"Picture", "Draw", 2, AddressOf(&PictureDrawMat4)},
  };
  for (const TCase& c : cases) {
    const int32_t cls = NativeClassIndex(c.cls);
    // A negative index means the class was not found, so the test stops before using it for the
    // member lookup.
    ASSERT_GE(cls, 0) << c.cls;
    EXPECT_EQ(NativeFunctionValue(cls, NativeMethodIndex(cls, c.member, c.overload)), c.address)
        << c.cls << "." << c.member;
  }
  // Properties have an index lookup of their own, and the accessor chooses between getter and
  // setter.
  const int32_t picture = NativeClassIndex("Picture");
  EXPECT_EQ(NativePropertyValue(picture, NativePropertyIndex(picture, "Position"), TAccessor::Setter),
            AddressOf(&PictureSetPosition));
  const int32_t file = NativeClassIndex("File");
  EXPECT_EQ(NativePropertyValue(file, NativePropertyIndex(file, "Length"), TAccessor::Getter), AddressOf(&FileLength));
  ClearNativeOverrides();
}

}  // namespace
