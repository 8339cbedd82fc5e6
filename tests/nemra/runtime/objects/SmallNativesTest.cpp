// GetHashCode, the texts of a byte and the empty method-table slots.

#include "nemra/runtime/objects/SmallNatives.h"

#include <gtest/gtest.h>

#include <cstring>

#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/runtime/RuntimeFixture.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/CallSlot.h"

namespace {

struct TText {
  alignas(8) unsigned char bytes[kScriptStringSize] = {};
  explicit TText(const char* text = "") { StringInitChar(bytes, text); }
  ~TText() { StringCleanUp(bytes); }
  std::string Get() const { return std::string(ScriptStringView(bytes)); }
};

TEST(SmallNatives, StringHashes) {
  struct TCase {
    const char* text;
    int32_t hash;
  };
  const TCase cases[] = {{"", 0}, {"a", -902917054}, {"abc", -1241047205}};
  for (const TCase& c : cases) {
    TText text(c.text);
    EXPECT_EQ(HashOfString(text.bytes), c.hash) << c.text;
  }
  // The 64-bit accumulator differs from the 32-bit form on longer texts;
  // a text is hashed up to its first zero byte.
  EXPECT_EQ(ScriptTextHash(std::string_view("ab\0cd", 5)), ScriptTextHash("ab"));
  EXPECT_EQ(HashOfString(nullptr), 0);
}

TEST(SmallNatives, ValueHashes) {
  EXPECT_EQ(HashOfInt(-17), -17);
  float f = 1.5f;
  int32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(HashOfFloat(1.5f), bits);
  EXPECT_EQ(HashOfDouble(1.0), 0);  // 0x3FF00000'00000000: low word 0
  double d = 0;
  const uint64_t pattern = 0x12345678'C0000001ull;
  std::memcpy(&d, &pattern, 8);
  EXPECT_EQ(HashOfDouble(d), static_cast<int32_t>(0xC0000001u * 2u));
  EXPECT_EQ(HashOfLong(0x1'00000005ll), 5);
  EXPECT_EQ(HashOfObject(reinterpret_cast<void*>(0x7'00000009ull)), 9);
}

TEST(SmallNatives, ByteTexts) {
  struct TCase {
    uint8_t value;
    const char* format;  // null: no format
    const char* text;
  };
  const TCase cases[] = {
      {0xFF, nullptr, "-1"},  {0x7F, nullptr, "127"},  {0x80, nullptr, "-128"},
      {0xFF, "%d", "-1"},     {0x0A, "%04x", "000a"},  {0x41, "[%c]", "[A]"},
      {0x05, "%s", "5"},      {0x05, "%d %d", "5"},    {0x05, "%f", "5"},
      {0x05, "%40d", "                                        5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.format ? c.format : "none");
    TText out;
    StringCleanUp(out.bytes);
    if (c.format) {
      TText format(c.format);
      ByteToStringFormat(out.bytes, c.value, format.bytes);
    } else {
      ByteToString(out.bytes, c.value);
    }
    // Formatted texts stop at 15 characters.
    std::string expected = c.text;
    if (c.format && expected.size() > 15) expected.resize(15);
    EXPECT_EQ(out.Get(), expected);
  }
}

// A class's empty slots fail the script call instead of jumping to null.
using TEmptySlotTest = TRuntimeTest;

TEST_F(TEmptySlotTest, AnEmptySlotFailsWithAbstractFunctionCalled) {
  ASSERT_TRUE(Compile("class Shape { virtual int Area() { return 1; } }"));
  ClassDef* shape = unit.classes.front().get();
  // One slot more than the class fills, as a native base's hook would be.
  shape->virtualSlots.push_back(nullptr);
  shape->methodTables.clear();
  FillTables(*shape);
  void* table = shape->MethodTable(0);
  const int empty = static_cast<int>(shape->virtualSlots.size()) - 1;
  ASSERT_NE(static_cast<void* const*>(table)[empty], nullptr);
  struct TObject {
    void* table;
    uint64_t count;
  } object{table, 1};
  int32_t result = -1;
  EXPECT_FALSE(RunScriptGuarded([&] { result = CallSlot<int32_t()>(&object, empty); }));
  EXPECT_TRUE(LoggedLine("fail: abstract function called"));
  EXPECT_EQ(result, -1);  // the call yields nothing; the guard's call yields 0
}

// A class with two interfaces has three tables; a call through the second
// interface's table, with the receiver pointing at that view, reaches the
// implementation with the receiver stepped back to the object.
TEST_F(TEmptySlotTest, SecondInterfaceTablesAdjustTheReceiver) {
  ASSERT_TRUE(Compile("interface IA { int A(); }\n"
                      "interface IB { int B(); }\n"
                      "class Both : IA, IB { int value = 40; int A() { return value + 1; } int B() { return value + 2; } }"));
  ClassDef* both = nullptr;
  for (const auto& cls : unit.classes) {
    if (cls && std::string_view(GetInternedName(cls->nameId)) == "Both") both = cls.get();
  }
  ASSERT_NE(both, nullptr);
  ASSERT_EQ(both->methodTables.size(), 3u);
  ASSERT_EQ(both->interfaceOffsets.size(), 2u);
  FunctionDef* make = nullptr;
  ASSERT_TRUE(both->constructors && !both->constructors->functions.empty());
  make = both->constructors->functions.front();
  void* object = reinterpret_cast<void*>(Invoke(*make));
  ASSERT_NE(object, nullptr);
  void* secondView = static_cast<unsigned char*>(object) + both->interfaceOffsets[1];
  void* firstView = static_cast<unsigned char*>(object) + both->interfaceOffsets[0];
  int slotA = 0, slotB = 0;
  for (const auto& f : both->interfaces[0]->interfaceFunctions) slotA = f->vtableSlot;
  for (const auto& f : both->interfaces[1]->interfaceFunctions) slotB = f->vtableSlot;
  EXPECT_EQ(CallSlot<int32_t()>(secondView, slotB), 42);
  EXPECT_EQ(CallSlot<int32_t()>(firstView, slotA), 41);
  ReleaseStrongRef(object);
}

TEST_F(TEmptySlotTest, StructsGetNoTables) {
  ASSERT_TRUE(Compile("struct P { int x; int y; }"));
  const ClassDef* point = unit.classes.front().get();
  EXPECT_TRUE(point->isStruct);
  EXPECT_TRUE(point->methodTables.empty());
}

}  // namespace
