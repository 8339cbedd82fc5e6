// The library's records name its natives, each at its class, member and
// overload position.

#include <gtest/gtest.h>

#include <cstring>

#include "BindingsFixture.h"
#include "nemra/runtime/library/FileNatives.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/RegexNatives.h"

namespace {

// Finds binding records directly by class, member and overload, and compares the function each one
// holds with the address of the C++ native. Methods go through a table of cases, while properties
// are looked up one by one and checked at their setter or getter.
template <class F>
uint64_t AddressOf(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

TEST(LibraryRecords, EveryNativeStandsInItsRecord) {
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
    const NativeBinding* record = FindBinding(c.cls, c.member, c.overload);
    // Ends the test on a missing record, which the next line would otherwise dereference.
    ASSERT_NE(record, nullptr) << c.cls << "." << c.member;
    EXPECT_EQ(record->function.Value(), c.address) << c.cls << "." << c.member;
  }
  // The same guard for a property, which is looked up again for the comparison.
  ASSERT_NE(FindProperty("Picture", "Position"), nullptr);
  EXPECT_EQ(FindProperty("Picture", "Position")->setter.Value(), AddressOf(&PictureSetPosition));
  ASSERT_NE(FindProperty("File", "Length"), nullptr);
  EXPECT_EQ(FindProperty("File", "Length")->getter.Value(), AddressOf(&FileLength));
}

}  // namespace
