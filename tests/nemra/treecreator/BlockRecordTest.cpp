// The records of visual-script blocks: their BlockConfig texts read from
// Block objects of the game registry and written back, the quote swap with
// its mended string state, the clamped numbers, the fixed pin layouts and
// the pins that come from a class and its members, and the default values
// of input pins.

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "TreeSupport.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/treecreator/BlockRecord.h"
#include "nemra/treecreator/TextParse.h"

namespace {

// Builds visual-script blocks and their records, then checks them by comparing plain text.
// NewBlock stores a configuration in a Block of the test's own game, and ReadAndWrite takes it
// through LoadBlockRecord and WriteBlockConfigText. Configured goes round the text and fills a
// BlockRecord directly before BuildBlockPins, so pin layouts can be tested without parsing. Pins
// turns a pin list into one string, which lets ExpectPins and the case tables state whole layouts
// as literals. Classes and enums that a configuration names have to be added to the fixture's api
// before the record is built or loaded, since names are resolved at that point.
class BlockRecords : public TreeCreatorTest {
 protected:
  // The order of the links matters: a connection's 't' in the configuration is an index into them,
  // so 't':1 means links[1].
  TCorObjRef NewBlock(int kind, const std::string& config, const std::vector<TCorObjRef>& links = {}) {
    TCorObjRef block = game.CreateObject(SchemaTable::Blocks, TCorObjRef(), -1, false);
    block.SetInt(SchemaId::BlockType, kind);
    block.SetStringBuffer(SchemaId::BlockConfig, TUtf8Buffer(config.c_str()));
    if (!links.empty()) block.SetLinks(SchemaId::BlockLinks, links, false);
    return block;
  }
  // The text of a record read from a block written again with the block's
  // own links.
  std::string ReadAndWrite(int kind, const std::string& config, const std::vector<TCorObjRef>& links = {}) {
    BlockRecord record;
    // EXPECT is used because the ASSERT macros of Google Test return without a value and cannot
    // stand in a function that returns a string. After a failure the rest still runs.
    EXPECT_TRUE(LoadBlockRecord(record, NewBlock(kind, config, links))) << config;
    std::vector<TCorObjRef> written;
    const std::string text = WriteBlockConfigText(record, written);
    EXPECT_EQ(written.size(), links.size()) << config;
    // Bounded by both sizes, so a wrong number of links is reported by the check above and does
    // not index past the shorter list.
    for (size_t i = 0; i < written.size() && i < links.size(); ++i) EXPECT_TRUE(written[i].Equals(links[i]));
    return text;
  }
  // Joins the pins in order as type, then a space and the name if there is one. A flow pin of kind
  // number 2 named "true" followed by an unnamed int gives "2 true, int"; an empty list gives "".
  static std::string Pins(const std::vector<BlockPin>& pins) {
    std::string text;
    for (const BlockPin& pin : pins) {
      if (!text.empty()) text += ", ";
      const TTypeKind kind = pin.type.kind;
      // The three graph kinds appear as their enum number, so renumbering TTypeKind changes the
      // expected strings in the tables below.
      text += (kind == kNemraKindGraphPoint || kind == kNemraKindGraphFlow || kind == kNemraKindGraphPoints)
                  ? std::to_string(static_cast<int>(pin.type.kind))
                  : ShapeOf(pin.type);
      if (!pin.name.empty()) text += " " + pin.name;
    }
    return text;
  }
  // The record of a block of that kind configured with the class and
  // function texts (and count).
  BlockRecord Configured(int kind, const std::string& classText, const std::string& functionText = "",
                         int count = 0) {
    // No configuration text is read here, so the clamping done by ParseBlockConfigText is not
    // applied to the count.
    BlockRecord record;
    record.kind = kind;
    record.classText = classText;
    record.functionText = functionText;
    record.count = count;
    // Must come after the fields are set: it derives the pins from them, and also the resolved
    // class type, the element type and, for kind 25, a default function text.
    BuildBlockPins(record);
    return record;
  }

  // A block configured so, and the pins it has.
  struct TPinCase {
    int kind;
    const char* classText;
    const char* functionText;
    int count;
    // Expected pins in the format of Pins; "" means that the block has none on that side.
    const char* inputs;
    const char* outputs;
  };
  // N is deduced from the array, so a row can be added to a table without keeping a count
  // anywhere.
  template <size_t N>
  void ExpectPins(const TPinCase (&cases)[N]) {
    for (const TPinCase& c : cases) {
      const BlockRecord record = Configured(c.kind, c.classText, c.functionText, c.count);
      EXPECT_EQ(Pins(record.inputs), c.inputs) << c.kind << " " << c.classText << " " << c.functionText;
      EXPECT_EQ(Pins(record.outputs), c.outputs) << c.kind << " " << c.classText << " " << c.functionText;
    }
  }

  // A member, so each test starts with a game of its own and the blocks of one test are not seen
  // by another.
  TCorvantineGame game;
};

// Each text is compared with itself, so it must already be in the form the writer gives: the same
// key order, no spaces and the same number format.
TEST_F(BlockRecords, SampleTextsComeBackUnchanged) {
  // These two serve as links 0 and 1 of the linked sample; their own configuration does not
  // matter.
  const TCorObjRef a = NewBlock(5, "");
  const TCorObjRef b = NewBlock(5, "");
  struct Case {
    int kind;
    const char* text;
    bool linked;
  };
  // In the linked sample 'ic' refers to link 0 and 'oc' to links 1 and 0. The writer collects a
  // and then b, and the second use of a adds no third link, so both the indices and the link list
  // come back equal. The two samples of kind 32 show that an empty 'func' is left out at the front
  // but still written in the group at the end.
  const Case cases[] = {
      {5, "[{'func':'it\\'s','class':'int','ic':[],'oc':[],'df':[]}]", false},
      // A Windows path: the string ends in an escaped backslash.
      {5, "[{'func':'C:\\\\games\\\\','ic':[],'oc':[],'df':[]}]", false},
      {5, "[{'func':'say \\u0022hi\\u0022','ic':[],'oc':[],'df':[]}]", false},
      {1,
       "[{'class':'Foo','names':['a','b\\'c'],'count':2,'ic':[{'i':0,'t':0,'ti':1000}],"
       "'oc':[{'i':1000,'t':1,'ti':0},{'i':1001,'t':0,'ti':2}],'df':[{'i':1,'t':4,'v':1},{'i':2,'t':5,'v':-7},"
       "{'i':3,'t':6,'v':65},{'i':4,'t':7,'v':1.5},{'i':5,'t':8,'v':0.1},{'i':6,'t':11,'v':'x\\\\'},{'i':7,'t':12}]}]",
       true},
      {32, "[{'func':'a note','ic':[],'oc':[],'df':[],'func':'a note','color':-16711936,'w':200,'h':120}]", false},
      {32, "[{'ic':[],'oc':[],'df':[],'func':'','color':0,'w':0,'h':0}]", false},
      {8, "[{'count':3,'ic':[],'oc':[],'df':[]}]", false},
  };
  for (const Case& c : cases) {
    const std::vector<TCorObjRef> links = c.linked ? std::vector<TCorObjRef>{a, b} : std::vector<TCorObjRef>{};
    EXPECT_EQ(ReadAndWrite(c.kind, c.text, links), c.text);
  }
}

TEST_F(BlockRecords, QuotesAndBackslashesInStrings) {
  // The stored form of older writers reads as before; a string ending in a
  // backslash no longer loses the configuration.
  BlockRecord record;
  // Two levels of escaping meet here. The C++ literal 'C:\\\\dir\\\\' is the text 'C:\\dir\\', and
  // its last two characters before the quote are one escaped backslash, not an escape of the
  // closing quote.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'func':'it\\'s','class':'C:\\\\dir\\\\','ic':[]}]", {}));
  EXPECT_EQ(record.functionText, "it's");
  EXPECT_EQ(record.classText, "C:\\dir\\");
  // Ordinary JSON with double quotes is read too, and the single quotes inside such a string must
  // stay as they are.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{\"func\":\"plain 'json'\"}]", {}));
  EXPECT_EQ(record.functionText, "plain 'json'");
  // The reverse case: a bare double quote inside a single-quoted string is a character of the
  // string and does not end it.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'func':'a\"b'}]", {}));
  EXPECT_EQ(record.functionText, "a\"b");

  // A double quote is written as \u0022, so it reads back as itself.
  record = BlockRecord();
  record.kind = 5;
  // Puts the three characters that need escaping into one string, with the backslash last, where
  // it stands directly before the closing quote.
  record.functionText = "say \"hi\" it's \\";
  std::vector<TCorObjRef> links;
  const std::string text = WriteBlockConfigText(record, links);
  EXPECT_EQ(text, "[{'func':'say \\u0022hi\\u0022 it\\'s \\\\','ic':[],'oc':[],'df':[]}]");
  BlockRecord back;
  ASSERT_TRUE(ParseBlockConfigText(back, text, {}));
  EXPECT_EQ(back.functionText, record.functionText);
}

// All optional fields are set at once and only the kind changes, so the output shows which fields
// a kind lets through: names for 22 and 35, the count for 27, colour and size for 32, none of
// these for 5. No 'class' key appears because the class text is empty.
TEST_F(BlockRecords, WhatEachKindWrites) {
  BlockRecord record;
  record.functionText = "f";
  record.names = {"n"};
  record.count = 2;
  record.color = 7;
  record.width = 8;
  record.height = 9;
  std::vector<TCorObjRef> links;
  record.kind = 22;
  EXPECT_EQ(WriteBlockConfigText(record, links), "[{'func':'f','names':['n'],'ic':[],'oc':[],'df':[]}]");
  record.kind = 27;
  EXPECT_EQ(WriteBlockConfigText(record, links), "[{'func':'f','count':2,'ic':[],'oc':[],'df':[]}]");
  record.kind = 35;
  EXPECT_EQ(WriteBlockConfigText(record, links), "[{'func':'f','names':['n'],'ic':[],'oc':[],'df':[]}]");
  record.kind = 32;
  EXPECT_EQ(WriteBlockConfigText(record, links),
            "[{'func':'f','ic':[],'oc':[],'df':[],'func':'f','color':7,'w':8,'h':9}]");
  // A default of long or an unknown kind is written without a value; an
  // empty linked block as -1.
  record.kind = 5;
  // The long default has a pin but no 'v' in the result; the double one below leaves its pin unset
  // and is written with 'i':0.
  record.defaults.push_back(std::make_unique<BlockDefaultValue>());
  record.defaults.back()->valueKind = kNemraKindLong;
  record.defaults.back()->pin = 3;
  record.defaults.push_back(std::make_unique<BlockDefaultValue>());
  record.defaults.back()->valueKind = kNemraKindDouble;
  // JSON has no notation for infinity, so the writer puts 0.0 and the text stays readable.
  record.defaults.back()->doubleValue = std::numeric_limits<double>::infinity();
  record.inputConnections.push_back(BlockConnection{1, TCorObjRef(), 2, 0});
  EXPECT_EQ(WriteBlockConfigText(record, links),
            "[{'func':'f','ic':[{'i':1,'t':-1,'ti':2}],'oc':[],'df':[{'i':3,'t':9},{'i':0,'t':8,'v':0.0}]}]");
  // The connection without a block was written with 't':-1 and must not add an empty entry to the
  // links.
  EXPECT_TRUE(links.empty());
}

TEST_F(BlockRecords, ConnectionsAndDefaultsAsRead) {
  const TCorObjRef target = NewBlock(5, "");
  BlockRecord record;
  // "t" past the end or below 0 is dropped; a default of long, of an
  // unknown kind or without a number is skipped or zero.
  ASSERT_TRUE(ParseBlockConfigText(record,
                                   "[{'ic':[{'i':0,'t':0,'ti':1000},{'i':1,'t':1,'ti':0},{'i':2,'t':-1,'ti':0},"
                                   "{'i':3,'ti':0},{'i':4,'t':'0'}],'oc':[{'i':1000,'t':0}],"
                                   "'df':[{'i':0,'t':9,'v':5},{'i':1,'t':4,'v':2},{'i':2,'t':4,'v':1},"
                                   "{'i':3,'t':10,'v':4},{'i':4,'t':6,'v':66},{'i':5,'t':13,'v':1},"
                                   "{'i':6,'t':7,'v':1e300},{'i':7,'t':5,'v':'x'},{'i':8,'t':12,'v':3},"
                                   "{'i':9,'t':11,'v':7}]}]",
                                   {target}));
  // With one link only index 0 is valid. Of the five inputs, 't':1 is past the end, -1 is below 0,
  // one has no 't' and one has a string, which leaves pin 0.
  ASSERT_EQ(record.inputConnections.size(), 1u);
  EXPECT_TRUE(record.inputConnections[0].block.Equals(target));
  EXPECT_EQ(record.inputConnections[0].targetPin, 1000);
  ASSERT_EQ(record.outputConnections.size(), 1u);
  EXPECT_EQ(record.outputConnections[0].targetPin, 0);
  EXPECT_TRUE(IsInputConnected(record, 0));
  EXPECT_FALSE(IsInputConnected(record, 1));
  // Connections are looked up by the pin number given in the text, here 1000, not by their
  // position in the list.
  EXPECT_TRUE(IsOutputConnected(record, 1000));

  // Ten entries are read and two are dropped: pin 0 with type 9 and pin 5 with type 13.
  ASSERT_EQ(record.defaults.size(), 8u);
  // Gives null for a pin without a default, as the next two checks expect; the later ones rely on
  // the entry being there.
  auto byPin = [&](int pin) { return FindBlockDefaultValue(record, pin); };
  EXPECT_EQ(byPin(0), nullptr);
  EXPECT_EQ(byPin(5), nullptr);
  // A bool is true for the number 1 only, so 2 reads as false.
  EXPECT_FALSE(byPin(1)->boolValue);
  EXPECT_TRUE(byPin(2)->boolValue);
  EXPECT_EQ(byPin(3)->valueKind, kNemraKindInt);  // an enum value reads as int
  EXPECT_EQ(byPin(3)->intValue, 4);
  EXPECT_EQ(byPin(4)->valueKind, kNemraKindChar);
  EXPECT_EQ(byPin(4)->intValue, 66);
  // 1e300 does not fit a float and is limited to the largest finite value instead of becoming
  // infinity.
  EXPECT_EQ(byPin(6)->floatValue, std::numeric_limits<float>::max());
  // A string where a number is expected keeps the entry with the value 0; for pin 9 the opposite
  // mismatch gives an empty text.
  EXPECT_EQ(byPin(7)->intValue, 0);
  EXPECT_EQ(byPin(8)->valueKind, kNemraKindClass);
  // The value 3 given for a class default is ignored, since such a default starts without an
  // object.
  EXPECT_TRUE(byPin(8)->object.IsEmpty());
  EXPECT_EQ(byPin(9)->text, "");

  // Without "ic" the lists stay; a later element wins over an earlier one.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'func':'first','ic':[]},{'func':'second','oc':[]}]", {target}));
  EXPECT_EQ(record.functionText, "second");
  EXPECT_TRUE(record.inputConnections.empty());
  // Neither element has a 'df', yet the eight defaults of the parse before are gone.
  EXPECT_TRUE(record.defaults.empty());
  // A key met twice is read the first time.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'func':'one','func':'two'}]", {}));
  EXPECT_EQ(record.functionText, "one");
}

TEST_F(BlockRecords, NumbersAreClampedBeforeTheyBecomeInts) {
  BlockRecord record;
  record.kind = 8;
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'count':1e9,'w':1e300,'h':2.7,'color':-1e300}]", {}));
  EXPECT_EQ(record.count, kBlockMaxCount);
  // Kind 8 makes one input per count, so the limit on the count also bounds the number of pins
  // built from a text.
  EXPECT_EQ(record.inputs.size(), static_cast<size_t>(kBlockMaxCount));
  EXPECT_EQ(record.width, INT32_MAX);
  // Fractions are cut off, not rounded: 2.7 becomes 2, as 2.9 does for the count below.
  EXPECT_EQ(record.height, 2);
  EXPECT_EQ(record.color, INT32_MIN);
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'count':-5,'w':'wide'}]", {}));
  EXPECT_EQ(record.count, 0);
  // The count itself is stored as 0, but kind 8 keeps at least one input.
  EXPECT_EQ(record.inputs.size(), 1u);
  // A value that is not a number replaces the INT32_MAX of the previous parse with 0.
  EXPECT_EQ(record.width, 0);
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'count':2.9}]", {}));
  EXPECT_EQ(record.count, 2);
  // One below INT32_MIN. Converting such a double to int is undefined in C++, so the range has to
  // be applied before the conversion; the result is then 0 like that of other negative counts.
  ASSERT_TRUE(ParseBlockConfigText(record, "[{'count':-2147483649}]", {}));
  EXPECT_EQ(record.count, 0);
}

TEST_F(BlockRecords, UnreadableTextsAreLogged) {
  // Has to exist before the parses below, as their messages are counted at the end.
  TLogCapture log;
  // The three bracket strings are adjacent literals and form one deeply nested text, so there are
  // five texts in all. In the fourth the backslash escapes the closing quote, so its string never
  // ends.
  for (const char* text : {"{'func':'x'}", "[{'func':'x'", "not json", "[{'func':'C:\\'}]",
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
                           "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["}) {
    BlockRecord record;
    // Set beforehand to show that a failed parse leaves the text already in the record alone.
    record.functionText = "kept";
    EXPECT_FALSE(ParseBlockConfigText(record, text, {})) << text;
    EXPECT_EQ(record.functionText, "kept");
  }
  EXPECT_EQ(log.Count("Block configuration is no JSON array: "), 5) << log.Text();
  // Elements that are no objects are passed over.
  BlockRecord record;
  EXPECT_TRUE(ParseBlockConfigText(record, "[1,'x',{'func':'f'},null]", {}));
  EXPECT_EQ(record.functionText, "f");
}

TEST_F(BlockRecords, FixedPinLayouts) {
  struct Case {
    int kind;
    const char* inputs;
    const char* outputs;
  };
  const Case cases[] = {
      {0, "", "1, 1, 1"},
      {8, "string, string, string", "string"},
      {19, "2, bool if", "2, 2 true, 2 false"},
      {23, "2", ""},
      {31, "2", ""},
      {24, "2, bool cond", "2, 2 do"},
      {28, "int from, int to", "range"},
      {33, "1, 2", "2 OnEnter, 2 OnExit, 23, 23, 23"},
      {34, "", ""},
  };
  for (const Case& c : cases) {
    // Every row gets the same class, function and count. "Foo" and "Bar" do not show up in any
    // expected layout, while the count of 3 gives three outputs for kind 0, three inputs for kind
    // 8 and three extra outputs for kind 33.
    const BlockRecord record = Configured(c.kind, "Foo", "Bar", 3);
    EXPECT_EQ(Pins(record.inputs), c.inputs) << c.kind;
    EXPECT_EQ(Pins(record.outputs), c.outputs) << c.kind;
  }
  // Without a count the repeated pins of kind 8 are one; of kinds 0 and 33 none.
  EXPECT_EQ(Pins(Configured(8, "").inputs), "string");
  EXPECT_EQ(Pins(Configured(0, "").outputs), "");
  EXPECT_EQ(Pins(Configured(33, "").outputs), "2 OnEnter, 2 OnExit");
}

TEST_F(BlockRecords, PinsFromTheClass) {
  // Added first, because the rows naming "Color" are resolved against the api when the record is
  // built.
  api.AddEnum("Color", {"Red", "Green"});
  // In several kinds the function text is itself a type: kind 10 takes it as its input type and
  // falls back to object when it is empty. For kinds 16 and 17 the last argument of FuncPtr is the
  // result, so <int, float, string> gives the inputs int and float and the output string, and a
  // void result gives no pin. The count repeats a group: a Map<string, int> with count 2 in kind
  // 29 has string, int, string, int as inputs.
  const TPinCase cases[] = {
      {1, "int", "", 0, "1", "2"},
      {2, "int", "", 0, "1", ""},
      {3, "string", "", 0, "1, string value", "1 get, 1 set"},
      {4, "Color", "", 0, "1, Color value", ""},
      {5, "int[]", "", 0, "", "int[]"},
      {9, "", "", 0, "object", "bool"},
      {10, "int", "", 0, "object", "int"},
      {10, "int", "float", 0, "float", "int"},
      {11, "float", "", 0, "float, float", "float"},
      {12, "Map<int, string>", "", 3, "int, int, int", "Map<int,string>"},
      {12, "", "", 0, "any", "any"},
      {15, "", "", 0, "2", "2"},
      {18, "bool", "", 0, "2, bool", "2"},
      {20, "int", "", 0, "2, int", ""},
      {20, "void", "", 0, "2", ""},
      {21, "int", "", 0, "2, int, int", "2"},
      {22, "string", "", 0, "", "string, 2"},
      {25, "int[]", "", 0, "2, int[] value", "2, 2 foreach"},
      {26, "", "", 0, "2, bool while", "2, 2 var, 2 incr, 2 do"},
      {27, "int", "", 2, "2, int on, int, int", "2, 2 default, 2, 2"},
      {29, "Map<string, int>", "", 2, "string, int, string, int", "Map<string,int>"},
      {29, "", "", 0, "any, any", "any"},
      {30, "int", "", 0, "bool isA, int A, int B", "int"},
      {16, "", "FuncPtr<int, float, string>", 0, "FuncPtr<int,float,string> func, int, float", "string"},
      {17, "", "FuncPtr<int, void>", 0, "2, FuncPtr<int,void> func, int", "2"},
      {16, "", "FuncPtr<void>", 0, "FuncPtr<void> func", ""},
      // Member kinds without a class have no member pins.
      {6, "", "x", 0, "", ""},
      {32, "", "a note", 0, "", ""},
      {7, "NoSuchClass", "x", 0, "", ""},
      {14, "", "F(int)", 0, "", ""},
  };
  ExpectPins(cases);

  const BlockRecord resolved = Configured(4, "Color");
  EXPECT_EQ(resolved.classType.kind, kNemraKindEnum);
  EXPECT_NE(resolved.classType.enumDef, nullptr);
  // Underscores can replace the angle brackets and commas of a type. The closing one may be
  // missing: "FuncPtr_int" still gives FuncPtr<int>.
  EXPECT_EQ(Configured(5, "MemFuncPtr_int_").classType.ToString(), "MemFuncPtr<int>");
  EXPECT_EQ(Configured(5, "FuncPtr_int_float_").classType.ToString(), "FuncPtr<int,float>");
  EXPECT_EQ(Configured(5, "FuncPtr_int").classType.ToString(), "FuncPtr<int>");
  EXPECT_EQ(Configured(5, "").classType.kind, kNemraKindAny);
}

TEST_F(BlockRecords, ForEachFindsItsElementType) {
  BlockRecord array = Configured(25, "float[]");
  EXPECT_EQ(ShapeOf(array.elementType), "float");
  // An empty function text is filled in with "i"; a given one, like "k" below, is kept.
  EXPECT_EQ(array.functionText, "i");
  BlockRecord range = Configured(25, "range", "k");
  EXPECT_EQ(ShapeOf(range.elementType), "int");
  EXPECT_EQ(range.functionText, "k");
  // A class with an enumerator: the enumerator's Current.
  ClassDef* cursor = api.AddClass("WordCursor");
  auto current = std::make_unique<FieldDef>();
  current->nameId = kNameCurrent;
  current->type = TypeDesc(kNemraKindString);
  // The property is moved into the class, so its name and type are set before this call and the
  // pointer is not used after it.
  api.AddProperty(cursor, std::move(current));
  ClassDef* words = api.AddClass("Words");
  auto enumerate = std::make_unique<FunctionDef>(TokenRangeNone());
  enumerate->nameId = kNameGetEnumerator;
  // Links the two classes: Words returns a WordCursor, whose Current is a string, so the element
  // type of Words is string.
  enumerate->returnType = ClassType("WordCursor");
  api.AddFunction(words, std::move(enumerate));
  EXPECT_EQ(ShapeOf(Configured(25, "Words").elementType), "string");
  ClassDef* list = api.AddClass("IntList");
  auto index = std::make_unique<FunctionDef>(TokenRangeNone());
  // This class has no enumerator, so the element type comes from the result of its index function.
  index->nameId = kNameIndex;
  index->returnType = TypeDesc(kNemraKindChar);
  api.AddFunction(list, std::move(index));
  EXPECT_EQ(ShapeOf(Configured(25, "IntList").elementType), "char");
  // A type that cannot be iterated gets void as its element type.
  EXPECT_EQ(Configured(25, "int").elementType.kind, kNemraKindVoid);
}

TEST_F(BlockRecords, PinsFromMembers) {
  ClassDef* counter = api.AddClass("Counter");
  const TypeDesc self = ClassType("Counter");
  auto add = std::make_unique<FunctionDef>(TokenRangeNone());
  add->nameId = Name("Add");
  // "this" is an explicit first parameter here. It becomes the Counter pin of a call, but is left
  // out of the function type Func<int,float> and of the signature "Add(int)".
  add->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  add->params.push_back(std::make_unique<bpParam>(Name("n"), TypeDesc(kNemraKindInt), TokenRangeNone()));
  add->returnType = TypeDesc(kNemraKindFloat);
  api.AddFunction(counter, std::move(add));
  // No result type is set, which is why the row for "Reset()" expects no output.
  auto reset = std::make_unique<FunctionDef>(TokenRangeNone());
  reset->nameId = Name("Reset");
  reset->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  api.AddFunction(counter, std::move(reset));
  api.AddVariable(counter, "count", TypeDesc(kNemraKindInt));
  auto name = std::make_unique<FieldDef>();
  name->nameId = Name("Name");
  name->type = TypeDesc(kNemraKindString);
  api.AddProperty(counter, std::move(name));
  auto index = std::make_unique<FunctionDef>(TokenRangeNone());
  index->nameId = kNameIndex;
  index->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  index->params.push_back(std::make_unique<bpParam>(Name("at"), TypeDesc(kNemraKindInt), TokenRangeNone()));
  index->returnType = TypeDesc(kNemraKindBool);
  api.AddFunction(counter, std::move(index));
  ClassDef* shape = api.AddClass("IShape");
  shape->isInterface = 1;
  auto area = std::make_unique<IFunctionDef>();
  area->nameId = Name("Area");
  area->params.push_back(std::make_unique<bpParam>(kNameThis, ClassType("IShape"), TokenRangeNone()));
  area->params.push_back(std::make_unique<bpParam>(Name("scale"), TypeDesc(kNemraKindFloat), TokenRangeNone()));
  area->returnType = TypeDesc(kNemraKindInt);
  // The member table gets a plain pointer while interfaceFunctions owns the function. The pointer
  // must be taken before the move, since area is null afterwards.
  shape->members.GetOrAdd(area->nameId) = area.get();
  shape->interfaceFunctions.push_back(std::move(area));

  // An unknown member still gives kinds 6 and 7 a void output, whereas an unknown signature in
  // kind 14 gives no pins at all. Pins of an interface function carry the parameter names, those
  // of a class method do not.
  const TPinCase cases[] = {
      // A method as a value, a variable, a property, no such member.
      {6, "Counter", "Add", 0, "Counter", "Func<int,float>"},
      {6, "Counter", "count", 0, "Counter", "int"},
      {6, "Counter", "Name", 0, "Counter", "string"},
      {6, "Counter", "missing", 0, "Counter", "void"},
      {7, "Counter", "Name", 0, "", "string"},
      {7, "Counter", "missing", 0, "", "void"},
      {13, "Counter", "int", 0, "Counter, int", "bool"},
      // Named by a signature: its parameters in, its result out (not for 15).
      {14, "Counter", "Add(int)", 0, "Counter, int", "float"},
      {15, "Counter", "Add(int)", 0, "2, Counter, int", "2"},
      {14, "Counter", "Reset()", 0, "Counter", ""},
      {14, "Counter", "Nothing()", 0, "", ""},
      {14, "int", "Add(int, int)", 0, "int, int", "int"},
      {14, "IShape", "Area(float)", 0, "IShape this, float scale", "int"},
  };
  ExpectPins(cases);
}

TEST_F(BlockRecords, DefaultValuesOfInputPins) {
  struct Case {
    TTypeKind pinKind;
    int valueKind;  // -1: none
    const char* display;
  };
  // The kind of the value can differ from that of the pin: an enum is held as an int, and arrays
  // and functions share the class kind with its "null" text.
  const Case cases[] = {
      {kNemraKindBool, kNemraKindBool, "false"},     {kNemraKindInt, kNemraKindInt, "0"},
      {kNemraKindEnum, kNemraKindInt, "0"},          {kNemraKindChar, kNemraKindChar, "32"},
      {kNemraKindFloat, kNemraKindFloat, "0"},       {kNemraKindDouble, kNemraKindDouble, "0"},
      {kNemraKindString, kNemraKindString, ""},      {kNemraKindClass, kNemraKindClass, "null"},
      {kNemraKindArray, kNemraKindClass, "null"},    {kNemraKindFunc, kNemraKindClass, "null"},
      {kNemraKindLong, -1, ""},                      {kNemraKindRange, -1, ""},
      {kNemraKindGraphFlow, -1, ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<BlockDefaultValue> value = NewBlockDefaultValue(2, c.pinKind);
    // Kinds that take no default give null, so the row ends here before the value is used.
    if (c.valueKind < 0) {
      EXPECT_EQ(value, nullptr) << int(c.pinKind);
      continue;
    }
    ASSERT_NE(value, nullptr) << int(c.pinKind);
    EXPECT_EQ(value->valueKind, c.valueKind);
    EXPECT_EQ(value->pin, 2);
    BlockDefaultValueText(*value, BlockPin{"", TypeDesc(c.pinKind)});
    EXPECT_EQ(value->display, c.display) << int(c.pinKind);
  }

  // Made on demand for an input pin that takes one.
  BlockRecord record = Configured(30, "float");
  EXPECT_TRUE(PinAcceptsDefault(record, 0));
  EXPECT_FALSE(PinAcceptsDefault(record, 3));
  EXPECT_FALSE(PinAcceptsDefault(record, -1));
  EXPECT_EQ(BlockDefaultValueTextFor(record, 0), "false");
  // Asking for the text was enough to create the default of pin 0.
  EXPECT_EQ(record.defaults.size(), 1u);
  BlockDefaultValueFor(record, 1)->floatValue = 2.5f;
  // Changing the value does not refresh its stored text, so this call has to follow before the
  // text is read.
  BlockDefaultValueText(*FindBlockDefaultValue(record, 1), record.inputs[1]);
  EXPECT_EQ(BlockDefaultValueTextFor(record, 1), "2.5");
  EXPECT_EQ(BlockDefaultValueFor(record, 7), nullptr);
  EXPECT_EQ(BlockDefaultValueTextFor(record, 7), "");
  // The two requests for pin 7, which does not exist, have added nothing.
  EXPECT_EQ(record.defaults.size(), 2u);
  // Input 0 of kind 24 is a flow pin, which carries no value.
  EXPECT_FALSE(PinAcceptsDefault(Configured(24, ""), 0));
}

TEST_F(BlockRecords, DisplayTextsOnLoad) {
  // Needed before the load, because the display texts are made while loading and look up the names
  // of the enum.
  api.AddEnum("Color", {"Red", "Green"});
  // Only the defaults of input pins get a text; an enum pin shows the name.
  const TCorObjRef block = NewBlock(
      4, "[{'class':'Color','ic':[],'oc':[],'df':[{'i':1,'t':10,'v':1},{'i':2,'t':5,'v':3},{'i':-1,'t':5,'v':4}]}]");
  BlockRecord record;
  ASSERT_TRUE(LoadBlockRecord(record, block));
  EXPECT_EQ(record.kind, 4);
  ASSERT_EQ(record.defaults.size(), 3u);
  // The value 1 selects the second name of the enum. Kind 4 has the inputs 0 and 1, so the
  // defaults for pins 2 and -1 are kept but get no text.
  EXPECT_EQ(record.defaults[0]->display, "Green");
  EXPECT_EQ(record.defaults[1]->display, "");
  EXPECT_EQ(record.defaults[2]->display, "");
  // No name of the enum has the value 9, so the number itself is shown.
  record.defaults[0]->intValue = 9;
  BlockDefaultValueText(*record.defaults[0], record.inputs[1]);
  EXPECT_EQ(record.defaults[0]->display, "9");

  BlockRecord number;
  ASSERT_TRUE(LoadBlockRecord(number, NewBlock(4, "[{'class':'int','ic':[],'df':[{'i':1,'t':5,'v':-3}]}]")));
  EXPECT_EQ(number.defaults.at(0)->display, "-3");

  // An unconfigured block has its kind's pins; an empty handle no record.
  BlockRecord fresh;
  ASSERT_TRUE(LoadBlockRecord(fresh, NewBlock(19, "")));
  EXPECT_EQ(Pins(fresh.inputs), "2, bool if");
  EXPECT_FALSE(LoadBlockRecord(fresh, TCorObjRef()));
}

}  // namespace
