// Tests of the XML project writer: a project byte for byte, values and
// numbers, indentation, and the string and file writers.
#include "data/TXMLWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Log.h"
#include "TestField.h"
#include "data/FieldValueOps.h"
#include "data/schema/RegisterNameIds.h"
#include "files/XmlNames.h"
#include "files/XmlReading.h"
#include "support/TempFolder.h"

namespace {

// The tests here drive the XML writers by hand and compare the text that comes out. A document is
// built from BeginElement, the attributes, EndStartTag, the children and EndElement, and the order
// of these calls is the order of the output. Elements and attributes are given as ids, so the
// fixtures first register the names that the expected texts spell out. Close ends a document: the
// string writer then leaves its result in its buffer, the file writer on disk, and Text turns
// buffer bytes into a string to compare.
std::string Text(const TMemoryBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

class TXMLWriterTest : public ::testing::Test {
 protected:
  // The name registry outlives a single test, and one test below registers only part of the names.
  // Each test therefore starts from a reset and a full registration.
  void SetUp() override {
    ResetXmlNamesForTest();
    RegisterNameIds();
  }
};

// Ids of the schema used below only as names.
enum {
  // The numbers have to agree with what RegisterNameIds registers, since the expected document
  // spells the names: 100 comes out as CorvantineAdventure, 352 as Loading.
  kRoot = 100,
  kGame = 116,
  kSceneLinks = 117,
  kCharacterLinks = 118,
  kBagLinks = 119,
  kFontLinks = 120,
  kFirstScene = 121,
  kFixtureScreen = 122,
  kCurrentBag = 123,
  kDescription = 124,
  kAbout = 125,
  kResolution = 126,
  kCurrentFont = 127,
  kComments = 128,
  kScene = 129,
  kLoadings = 351,
  kLoading = 352,
  kLoadingSprite = 353,
};

TEST_F(TXMLWriterTest, WritesAProjectByteForByte) {
  TXMLStringWriter w;
  w.BeginElement(kRoot);
  w.WriteIntAttribute(XML_PROJECT_TYPE, 1);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int literal.
  w.WriteIntAttribute(XML_REVISION, -2147483647 - 1);
  w.WriteIntAttribute(XML_VERSION, 203);
  // True leaves the element open for children, which then stand one tab deeper; false would end it
  // at once with "/>".
  w.EndStartTag(true);

  // The game element: header, scalar attributes, element fields.
  w.BeginElement(kGame);
  // Ampersand, double quote and both angle brackets must come out escaped. The apostrophe stays as
  // it is, since attribute values stand in double quotes.
  w.WriteStringAttribute(XML_NAME, TUtf8Buffer("Tom & \"Jerry\" it's <b>"));
  w.WriteIntAttribute(XML_ID, 1);
  w.WriteIntAttribute(XML_ORDER, 0);
  w.WriteIntAttribute(XML_LAST_MODIFIED, 0);
  // The description is left at its initial empty value: an empty string still writes its
  // attribute, as GameDescription="".
  TTestField description(FK_STRING), about(FK_BOOL), resolution(FK_FLOAT);
  ValueAsBool(about.Get()) = true;
  ValueAsFloat(resolution.Get()) = 0.5f;
  WriteFieldAttribute(w, FK_STRING, kDescription, description.Get());
  WriteFieldAttribute(w, FK_BOOL, kAbout, about.Get());
  WriteFieldAttribute(w, FK_FLOAT, kResolution, resolution.Get());
  WriteFieldAttribute(w, FK_RECT, kFixtureScreen, nullptr);  // not an attribute kind: nothing
  w.EndStartTag(true);

  TTestField firstScene(FK_LINK), sceneLinks(FK_LINKLIST), screen(FK_RECT), bag(FK_POINT), comments(FK_FLOATLIST),
      font(FK_SPRITE), characters(FK_INTLIST), bags(FK_BOOLLIST), fonts(FK_TEXTLIST), scenes(FK_PATHLIST);
  ValueAsLink(firstScene.Get())->Set(5, 4, kFirstScene, 0);
  {
    // The block ends the life of the reference before WriteFieldElement reads the same storage.
    TValueRef<TLinkList> links = ValueAsLinkList(sceneLinks.Get());
    links->PushBack(TLink(TObjectKey(2, 4), kSceneLinks, true));
    // A link to anything has no target of its own, so it is written with id and tableId -1 and
    // LinkAny "T".
    links->PushBack(TLink::TLinkAny(true));
  }
  // The file holds edges, not sizes, and both edges belong to the rectangle: x 10 with width 5
  // gives right 10 + 5 - 1 = 14, and y 20 with height 3 gives bottom 22.
  ValueAsRect(screen.Get()) = TRect(10, 20, 5, 3);
  ValueAsPoint(bag.Get()) = TPoint(3, -4);
  {
    TValueRef<TSprite> sprite = ValueAsSprite(font.Get());
    // The writer keeps the backslash of a path as it is; turning it into a slash happens on
    // reading.
    sprite->SetPath(TUtf8Buffer("fonts\\big.png"));
    sprite->SetPosition(TPoint(-1, 2));
    // Transparency is not set on either sprite, so the 2 in the expected text is a new sprite's
    // own value.
    sprite->SetPause(40);
  }
  ValueAsIntList(characters.Get())->PushBack(0);
  ValueAsIntList(characters.Get())->PushBack(-7);
  ValueAsBoolList(bags.Get())->PushBack(true);
  ValueAsBoolList(bags.Get())->PushBack(false);
  {
    TValueRef<TTextList> texts = ValueAsTextList(fonts.Get());
    TTextEntry entry;
    entry.text.AssignCStr("Hi <you>");
    entry.soundFile.AssignCStr("speech/hi.ogg");
    entry.languageId = 3;
    texts->PushBack(entry);
  }
  ValueAsPathList(scenes.Get())->PushBack(TUtf8Buffer("a/b.png"));
  WriteFieldElement(w, FK_LINK, kFirstScene, firstScene.Get());
  WriteFieldElement(w, FK_LINKLIST, kSceneLinks, sceneLinks.Get());
  WriteFieldElement(w, FK_RECT, kFixtureScreen, screen.Get());
  WriteFieldElement(w, FK_POINT, kCurrentBag, bag.Get());
  // This float list is empty and still writes its start and end tags, unlike the empty bool and
  // text lists further down.
  WriteFieldElement(w, FK_FLOATLIST, kComments, comments.Get());
  WriteFieldElement(w, FK_SPRITE, kCurrentFont, font.Get());
  WriteFieldElement(w, FK_INTLIST, kCharacterLinks, characters.Get());
  WriteFieldElement(w, FK_BOOLLIST, kBagLinks, bags.Get());
  WriteFieldElement(w, FK_TEXTLIST, kFontLinks, fonts.Get());
  WriteFieldElement(w, FK_PATHLIST, kScene, scenes.Get());
  WriteFieldElement(w, FK_INT, kScene, nullptr);  // not an element kind: nothing
  w.EndElement(kGame);

  // A table with one object; its empty bool and text lists write nothing.
  w.BeginElement(kLoadings);
  w.WriteIntAttribute(XML_NEW_ID, 2);
  w.WriteIntAttribute(XML_VERSIONED_ID, 0);
  w.WriteIntAttribute(XML_TABLE_ID, 21);
  w.EndStartTag(true);
  w.BeginElement(kLoading);
  w.WriteStringAttribute(XML_NAME, TUtf8Buffer());
  w.WriteIntAttribute(XML_ID, 1);
  w.WriteIntAttribute(XML_ORDER, 1);
  w.WriteIntAttribute(XML_LAST_MODIFIED, 77);
  w.EndStartTag(true);
  TTestField sprites(FK_SPRITELIST), noBools(FK_BOOLLIST), noTexts(FK_TEXTLIST);
  {
    // Pause and position stay unset and are written as -1 and 0, 0. In a list each sprite gets a
    // sprite element of its own, while the single sprite above puts its attributes on the field's
    // element.
    TSprite s(u"load.png");
    s.SetName(TUtf8Buffer("first"));
    ValueAsSpriteList(sprites.Get())->PushBack(s);
  }
  WriteFieldElement(w, FK_SPRITELIST, kLoadingSprite, sprites.Get());
  WriteFieldElement(w, FK_BOOLLIST, kBagLinks, noBools.Get());
  WriteFieldElement(w, FK_TEXTLIST, kFontLinks, noTexts.Get());
  w.EndElement(kLoading);
  w.EndElement(kLoadings);
  w.EndElement(kRoot);
  EXPECT_EQ(w.GetDepth(), 0);
  ASSERT_TRUE(w.Close());

  // The XML declaration comes from the writer without a call for it. Lines end in \r\n, and each
  // level of depth adds one tab.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<CorvantineAdventure projectType=\"1\" revision=\"-2147483648\" version=\"203\">\r\n"
      "\t<Game name=\"Tom &amp; &quot;Jerry&quot; it's &lt;b&gt;\" id=\"1\" order=\"0\" lastModified=\"0\""
      " GameDescription=\"\" GameAbout=\"T\" GameWindowResolution=\"0.500000\">\r\n"
      "\t\t<GameFirstScene parentLink=\"F\" id=\"5\" tableId=\"4\" LinkAny=\"F\"/>\r\n"
      "\t\t<GameSceneLinks>\r\n"
      "\t\t\t<Link parentLink=\"T\" id=\"2\" tableId=\"4\" LinkAny=\"F\"/>\r\n"
      "\t\t\t<Link parentLink=\"F\" id=\"-1\" tableId=\"-1\" LinkAny=\"T\"/>\r\n"
      "\t\t</GameSceneLinks>\r\n"
      "\t\t<FixtureScreen top=\"20\" left=\"10\" bottom=\"22\" right=\"14\"/>\r\n"
      "\t\t<CurrentBag x=\"3\" y=\"-4\"/>\r\n"
      "\t\t<Comments>\r\n"
      "\t\t</Comments>\r\n"
      "\t\t<CurrentFont name=\"\" pause=\"40\" path=\"fonts\\big.png\" Transparency=\"2\">\r\n"
      "\t\t\t<position x=\"-1\" y=\"2\"/>\r\n"
      "\t\t</CurrentFont>\r\n"
      "\t\t<GameCharacterLinks>\r\n"
      "\t\t\t<int int=\"0\"/>\r\n"
      "\t\t\t<int int=\"-7\"/>\r\n"
      "\t\t</GameCharacterLinks>\r\n"
      "\t\t<GameBagLinks>\r\n"
      "\t\t\t<value value=\"T\"/>\r\n"
      "\t\t\t<value value=\"F\"/>\r\n"
      "\t\t</GameBagLinks>\r\n"
      "\t\t<GameFontLinks>\r\n"
      "\t\t\t<text Text=\"Hi &lt;you&gt;\" path=\"speech/hi.ogg\" int=\"3\"/>\r\n"
      "\t\t</GameFontLinks>\r\n"
      "\t\t<Scene>\r\n"
      "\t\t\t<path path=\"a/b.png\"/>\r\n"
      "\t\t</Scene>\r\n"
      "\t</Game>\r\n"
      "\t<Loadings newId=\"2\" versionedId=\"0\" tableId=\"21\">\r\n"
      "\t\t<Loading name=\"\" id=\"1\" order=\"1\" lastModified=\"77\">\r\n"
      "\t\t\t<LoadingSprite>\r\n"
      "\t\t\t\t<sprite name=\"first\" pause=\"-1\" path=\"load.png\" Transparency=\"2\">\r\n"
      "\t\t\t\t\t<position x=\"0\" y=\"0\"/>\r\n"
      "\t\t\t\t</sprite>\r\n"
      "\t\t\t</LoadingSprite>\r\n"
      "\t\t</Loading>\r\n"
      "\t</Loadings>\r\n"
      "</CorvantineAdventure>\r\n";
  EXPECT_EQ(Text(w.GetBuffer()), expected);

  // The document reads back with RapidXML.
  std::string copy = Text(w.GetBuffer());
  // RapidXML parses in place: it changes the text and its nodes point into it. So it gets a copy,
  // declared before the document in order to outlive it.
  TXmlDocument doc;
  ASSERT_TRUE(ParseXmlInPlace(doc, copy.data()));
  TXmlNode* game = doc.first_node("CorvantineAdventure")->first_node("Game");
  ASSERT_NE(game, nullptr);
  EXPECT_STREQ(game->first_attribute("name")->value(), "Tom & \"Jerry\" it's <b>");
}

TEST_F(TXMLWriterTest, ValueAttributesAndNumbers) {
  // Floats get six decimals, strings are escaped, and UTF-16 becomes UTF-8, so U+00E9 turns into
  // the bytes C3 A9.
  struct Case {
    TXMLValue value;
    const char* text;
  } cases[] = {
      {TXMLValue(), ""},
      {TXMLValue::FromInt(-42), "-42"},
      {TXMLValue::FromInt(0), "0"},
      {TXMLValue::FromBool(true), "T"},
      {TXMLValue::FromBool(false), "F"},
      {TXMLValue::FromFloat(-1.25f), "-1.250000"},
      {TXMLValue::FromString(u"a&b\"<>'"), "a&amp;b&quot;&lt;&gt;'"},
      {TXMLValue::FromPath(u"x\\\u00e9.png"), "x\\\xc3\xa9.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToXmlText(), c.text);
  EXPECT_EQ(TXMLWriter::IntText(2147483647), "2147483647");
  // The smallest int has no positive counterpart, so it cannot be written by negating it first.
  EXPECT_EQ(TXMLWriter::IntText(-2147483647 - 1), "-2147483648");
}

TEST_F(TXMLWriterTest, IndentationIsClampedAndDepthNeverNegative) {
  TXMLStringWriter w;
  // Twelve open elements put x at depth 12, past the nine tabs at which indentation stops growing.
  for (int i = 0; i < 12; ++i) w.BeginElementWithChildren(XML_VALUE);
  w.BeginElement(XML_X);
  w.EndStartTag(false);
  // The two surplus calls still write their end tags, but the depth stays at 0 and they get no
  // indentation.
  for (int i = 0; i < 14; ++i) w.EndElement(XML_VALUE);  // two too many
  EXPECT_EQ(w.GetDepth(), 0);
  std::string text = Text(w.GetBuffer());
  EXPECT_NE(text.find("\n\t\t\t\t\t\t\t\t\t<x/>\r\n"), std::string::npos);  // nine tabs, the deepest string
  EXPECT_EQ(text.find("\t\t\t\t\t\t\t\t\t\t"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\r\n</value>\r\n</value>\r\n"));
}

TEST_F(TXMLWriterTest, UnregisteredIdsAreWrittenInNumericForm) {
  // This undoes the registration of SetUp and brings back only the format's own names, so 700 and
  // 701 have none.
  ResetXmlNamesForTest();
  RegisterXMLFormatNames();
  TXMLStringWriter w;
  w.BeginElement(700);
  w.WriteIntAttribute(701, 5);
  w.EndStartTag(false);
  std::string text = Text(w.GetBuffer());
  EXPECT_TRUE(text.ends_with("<T700 T701=\"5\"/>\r\n"));
  // The numeric form must also read back to its id, or such a file could not be loaded again.
  EXPECT_EQ(XmlNameToId("T700"), 700);
}

TEST_F(TXMLWriterTest, StringWriterCompressesAndScrambles) {
  // The plain writer supplies both the text to compare with and the size that decompression needs.
  TXMLStringWriter plain;
  plain.BeginElement(XML_X);
  plain.EndStartTag(false);
  ASSERT_TRUE(plain.Close());
  std::string original = Text(plain.GetBuffer());

  TXMLStringWriter w;
  w.BeginElement(XML_X);
  w.EndStartTag(false);
  // The flags and the password come after the elements and still take effect, because the text is
  // transformed in Close.
  w.SetFlags(TProjectFileWriter::kCompress | TProjectFileWriter::kScramble);
  w.SetPassword(u"secret");
  ASSERT_TRUE(w.Close());
  TMemoryBuffer& buffer = w.GetBuffer();
  // Scrambling twice with the same password restores the bytes. It has to be undone before
  // decompressing, as Close compresses first and scrambles last.
  ASSERT_TRUE(buffer.ApplyPasswordScramble(u"secret"));
  ASSERT_TRUE(buffer.DecompressInPlace(original.size()));
  EXPECT_EQ(Text(buffer), original);
}

class TXMLFileWriterTest : public TXMLWriterTest {
 protected:
  TTempFolder m_temp{"corvxml"};
  // Initialised from m_temp, so it must stay declared after it.
  const std::string m_dir = m_temp.Native();
};

TEST_F(TXMLFileWriterTest, WritesOnCloseAndReportsFailures) {
  WString path = MakeWideString((m_dir + "/out.xml").c_str());
  {
    TXMLFileWriter w(path);
    ASSERT_TRUE(w.IsOpened());
    w.BeginElement(XML_X);
    w.EndStartTag(false);
    EXPECT_TRUE(w.Close());
    EXPECT_FALSE(w.Close());  // already closed
  }
  std::unique_ptr<TXmlDocument> doc = LoadXMLDocument(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(doc->first_node("x"), nullptr);

  // A scrambled file holds the scrambled text; compression is not the file writer's.
  {
    TXMLFileWriter w(path);
    w.SetFlags(TProjectFileWriter::kScramble | TProjectFileWriter::kCompress);
    w.SetPassword(u"pw");
    w.BeginElement(XML_X);
    w.EndStartTag(false);
    EXPECT_TRUE(w.Close());
  }
  TFile in;
  ASSERT_TRUE(in.Open(path));
  TMemoryBuffer bytes;
  in.ReadAll(bytes, 0);
  ASSERT_TRUE(bytes.ApplyPasswordScramble(u"pw"));
  EXPECT_TRUE(Text(bytes).ends_with("<x/>\r\n"));

  // The level is global and must be put back at the end. Only EXPECT checks stand in between,
  // since a failing ASSERT would return early and leave it changed.
  int saved = gLogLevel;
  gLogLevel = -1;
  // The writer does not create missing folders, so opening fails and Close reports it too.
  TXMLFileWriter missing(MakeWideString((m_dir + "/no/such/dir/out.xml").c_str()));
  EXPECT_FALSE(missing.IsOpened());
  EXPECT_FALSE(missing.Close());
  // On Linux this device opens normally but fails each write for lack of space, so the error can
  // only show in Close. The condition skips the check where the device cannot be opened.
  TXMLFileWriter full(u"/dev/full");
  if (full.IsOpened()) {
    EXPECT_FALSE(full.Close());
  }
  gLogLevel = saved;
}

}  // namespace
