// The texts of values and the number conversions, called as natives.

#include "RuntimeFixture.h"
#include "data/TCorObjRef.h"
#include "data/TTextEntry.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/ValueTexts.h"

namespace {

// A script string value that frees its text.
struct TText {
  // The storage is aligned to 8 and zeroed because the string natives build their value straight
  // into raw bytes. Both constructors start a string there and the destructor ends it, so storage
  // must hold a live string whenever a TText goes out of scope.
  alignas(8) unsigned char storage[kScriptStringSize] = {};
  TText() { StringInit(storage); }
  explicit TText(const char* text) { StringInitChar(storage, text); }
  ~TText() { StringCleanUp(storage); }
  std::string Get() const { return std::string(ScriptStringView(storage)); }
};

template <class F>
std::string TextOf(F&& write) {
  TText result;
  // A native that returns text builds a new string in the storage it is given, so the empty string
  // made by the constructor is ended first. The result is copied into a std::string before the
  // TText destructor cleans up what the native built.
  StringCleanUp(result.storage);
  write(result.storage);
  return result.Get();
}

TEST(ValueTexts, NumbersBecomeTheirTexts) {
  EXPECT_EQ(TextOf([](void* r) { BoolToString(r, 1); }), "true");
  EXPECT_EQ(TextOf([](void* r) { BoolToString(r, 0); }), "false");
  // The smallest values have no positive counterpart in their type, so a conversion that negates
  // first and prints digits afterwards would overflow here.
  EXPECT_EQ(TextOf([](void* r) { IntToString(r, INT32_MIN); }), "-2147483648");
  EXPECT_EQ(TextOf([](void* r) { LongToString(r, 0); }), "0");
  EXPECT_EQ(TextOf([](void* r) { LongToString(r, INT64_MIN); }), "-9223372036854775808");
  EXPECT_EQ(TextOf([](void* r) { FloatToString(r, 0.1f); }), "0.1");
  EXPECT_EQ(TextOf([](void* r) { FloatToString(r, 1e20f); }), "1e+20");
  EXPECT_EQ(TextOf([](void* r) { DoubleToString(r, 2.5); }), "2.5");
}

TEST(ValueTexts, AFormatIsUsedOnlyWithOneConversionOfTheValuesKind) {
  struct TCase {
    const char* format;
    TFormatKind kind;
    bool safe;
  };
  // Text around the conversion is fine and "%%" does not count as one. "%*d" would take a second
  // argument and "%n" would write through a pointer, so both are refused. A width of 65 fails
  // while a precision of 64 passes. The length has to fit the kind: Long needs "%lld", and "%lf"
  // is refused for Float.
  const TCase cases[] = {
      {"%d", TFormatKind::Int, true},        {"%05x items", TFormatKind::Int, true},
      {"100%% %i", TFormatKind::Int, true},  {"%s", TFormatKind::Int, false},
      {"%d %d", TFormatKind::Int, false},    {"plain", TFormatKind::Int, false},
      {"%n", TFormatKind::Int, false},       {"%*d", TFormatKind::Int, false},
      {"%65d", TFormatKind::Int, false},     {"%.64d", TFormatKind::Int, true},
      {"%lld", TFormatKind::Long, true},     {"%d", TFormatKind::Long, false},
      {"%.2f", TFormatKind::Float, true},    {"%d", TFormatKind::Float, false},
      {"%", TFormatKind::Int, false},        {"%lf", TFormatKind::Float, false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsSafeValueFormat(c.format, c.kind), c.safe) << c.format;
  TText hex("%04X");
  EXPECT_EQ(TextOf([&](void* r) { IntToStringFormat(r, 255, hex.storage); }), "00FF");
  TText bad("%s%s%s");
  // A refused format is not an error: the native falls back to the plain text of the number.
  EXPECT_EQ(TextOf([&](void* r) { IntToStringFormat(r, 12, bad.storage); }), "12");
  TText wide("%020d and more");
  // Twenty digits and the nine characters of " and more" would make 29; the result ends after 20.
  EXPECT_EQ(TextOf([&](void* r) { IntToStringFormat(r, 1, wide.storage); }).size(), 20u);
  TText two("%.2f");
  EXPECT_EQ(TextOf([&](void* r) { FloatToStringFormat(r, 1.5f, two.storage); }), "1.50");
  TText longFormat("%lld!");
  EXPECT_EQ(TextOf([&](void* r) { LongToStringFormat(r, 5000000000LL, longFormat.storage); }), "5000000000!");
}

TEST(ValueTexts, ParseFollowsStrtolAndClampsToTheIntRange) {
  struct TCase {
    const char* text;
    int32_t value;
  };
  // The base comes from the prefix: "0x1F" is 31, "010" is octal 8, and "08" stops at the 8, which
  // is no octal digit, leaving 0. Values outside the int range end at its limits instead of
  // wrapping.
  const TCase cases[] = {{"0x1F", 31}, {"010", 8},  {"08", 0},  {"12abc", 12}, {"", 0},
                         {"  -7", -7}, {"2147483648", 2147483647}, {"-2147483649", -2147483647 - 1}};
  for (const TCase& c : cases) {
    TText text(c.text);
    EXPECT_EQ(IntParse(text.storage), c.value) << c.text;
  }
  TText big("0x100000000");
  EXPECT_EQ(LongParse(big.storage), 4294967296LL);
  TText number("2.5e1x");
  EXPECT_EQ(FloatParse(number.storage), 25.0f);
}

TEST(ValueTexts, EntriesWrappersAndObjects) {
  TTextEntry entry;
  entry.text = TUtf8Buffer("it's a \\ here");
  entry.soundFile = TUtf8Buffer("speech\\line.ogg");
  entry.languageId = 3;
  // The two fields treat a backslash differently: in the text it is escaped, as the quote is,
  // while in the sound path it becomes a forward slash.
  EXPECT_EQ(WStringToUtf8(TextEntryText(entry)), "{text='it\\'s a \\\\ here',sound='speech/line.ogg',language=3}");
  EXPECT_EQ(WStringToUtf8(TextEntryText(TTextEntry())), "{text='',sound='',language=0}");
  EXPECT_EQ(LowerCaseCopy(u"ABC-d"), u"abc-d");  // the C locale of the tests

  EXPECT_EQ(TextOf([](void* r) { ObjectToString(r, nullptr); }), "{object:null}");
  // A wrapper of an empty reference: header, then the reference.
  alignas(8) unsigned char wrapper[kObjectHeaderSize + sizeof(TCorObjRef)] = {};
  new (wrapper + kObjectHeaderSize) TCorObjRef();
  EXPECT_EQ(TextOf([&](void* r) { CorObjToString(r, wrapper); }), "corobj:,-1,-1");
  EXPECT_EQ(ObjectRefcount(nullptr), 0);
}

using ObjectTexts = TRuntimeTest;

TEST_F(ObjectTexts, AnObjectShowsItsClassAndAddressAndItsCount) {
  ASSERT_TRUE(Compile("class Crate { int v = 1; static Crate Make() { return new Crate(); } }"));
  void* crate = reinterpret_cast<void*>(CallBody(*Function(unit, "Crate", "Make")));
  ASSERT_NE(crate, nullptr);
  char expected[64];
  // The text shows only the low 32 bits of the address, so the expected value is cut the same way
  // before printing.
  std::snprintf(expected, sizeof expected, "{Crate:%x}", static_cast<unsigned>(reinterpret_cast<uintptr_t>(crate)));
  EXPECT_EQ(TextOf([&](void* r) { ObjectToString(r, crate); }), expected);
  // The one reference is the one Make returned, so writing the text has left the count alone. It
  // is released below.
  EXPECT_EQ(ObjectRefcount(crate), 1);
  ReleaseStrongRef(crate);
}

}  // namespace
