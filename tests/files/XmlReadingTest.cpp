// XML reading with RapidXML and the text conventions the XML reader and
// writer share: numbers, truth values and separators in attribute texts,
// malformed and deeply nested documents as false results, files.
#include "files/XmlReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Thread.h"
#include "support/TempFolder.h"
#include "support/XmlParseOutcome.h"

namespace {

TEST(XmlTextTest, DecimalInts) {
  EXPECT_EQ(ParseDecimalInt("-12"), -12);
  EXPECT_EQ(ParseDecimalInt(""), 0);
  EXPECT_EQ(ParseDecimalInt("1x"), 82);
  EXPECT_EQ(ParseDecimalInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(ParseDecimalInt(nullptr), 0);
  // Overflowing digits wrap instead of being undefined.
  (void)ParseDecimalInt("99999999999999999999");
}

TEST(XmlTextTest, BoolTexts) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"T", true}, {"t", true}, {"T ", false}, {"F", false}, {"1", false}, {"true", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBoolText(c.text, c.text + std::strlen(c.text)), c.expected) << c.text;
  }
}

TEST(XmlTextTest, ForwardSlashes) {
  char text[] = "a\\b\\c.png";
  ToForwardSlashes(text);
  EXPECT_STREQ(text, "a/b/c.png");
}

TEST(XmlReadingTest, ParsesEntitiesAndCharacterReferences) {
  char text[] = "<r a=\"&amp;&#x263A;\" b='&lt;&gt;&quot;&apos;&zz'>x</r>";
  TXmlDocument doc;
  ASSERT_TRUE(ParseXmlInPlace(doc, text));
  TXmlNode* root = doc.first_node();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->first_attribute("a")->value(), "&\xE2\x98\xBA");
  EXPECT_STREQ(root->first_attribute("b")->value(), "<>\"'&zz");
  EXPECT_STREQ(root->value(), "x");
}

TEST(XmlReadingTest, MalformedTextIsAFalseResultNotAnException) {
  const char* inputs[] = {"<r", "<r a=1/>", "<r a=\"&#x110000;\"/>", "", "<>"};
  for (const char* input : inputs) {
    std::string copy(input);
    TXmlDocument doc;
    std::string error;
    long offset = -2;
    bool ok = ParseXmlInPlace(doc, copy.data(), &error, &offset);
    if (std::strlen(input) == 0) {
      EXPECT_TRUE(ok);  // an empty text is an empty document
      continue;
    }
    EXPECT_FALSE(ok) << input;
    EXPECT_FALSE(error.empty()) << input;
    EXPECT_GE(offset, 0) << input;
  }
}

TEST(XmlReadingTest, DamagedDocumentsNeverCrash) {
  const std::string valid =
      "<?xml version=\"1.0\"?><CorvantineAdventure version=\"203\"><Game name=\"a&amp;b\"><p x=\"1\" "
      "y=\"2\"/><![CDATA[x]]><!-- c --></Game></CorvantineAdventure>";
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  const char alphabet[] = "<>/=\"'&;#x!?-[]a \0";
  for (int round = 0; round < 3000; ++round) {
    std::string text = valid;
    int edits = 1 + static_cast<int>(next() % 4);
    for (int e = 0; e < edits; ++e) {
      size_t at = next() % text.size();
      switch (next() % 3) {
        case 0:
          text[at] = alphabet[next() % (sizeof alphabet - 1)];
          break;
        case 1:
          text.erase(at, 1 + next() % 8);
          break;
        default:
          text.insert(at, 1, alphabet[next() % (sizeof alphabet - 1)]);
          break;
      }
      if (text.empty()) text.push_back('<');
    }
    TXmlDocument doc;
    (void)ParseXmlInPlace(doc, text.data());
  }
}

TEST(XmlReadingTest, DeepNestingIsRefusedNotRecursedInto) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  TXmlDocument doc;
  std::string error;
  EXPECT_FALSE(ParseXmlInPlace(doc, deep.data(), &error));
  EXPECT_EQ(error, "elements nested too deeply");

  // Quotes count only around attribute values: element names may hold them,
  // and a quote there must not hide the levels that follow from the count.
  for (const char* opener : {"<x\">", "<x=\">", "<x a='1' b\"=\"2\">"}) {
    std::string hidden = opener;
    for (int i = 0; i < 200000; ++i) hidden += "<a>";
    TXmlDocument refused;
    error.clear();
    EXPECT_FALSE(ParseXmlInPlace(refused, hidden.data(), &error)) << opener;
  }

  // Self-closing tags, quoted '>' and comments do not count as levels.
  std::string wide = "<r><!-- <a><a> --><![CDATA[<b><b>]]>";
  for (int i = 0; i < 5000; ++i) wide += "<a x=\"/>\" y='>'/>";
  for (int i = 0; i < 900; ++i) wide += "<b>";
  for (int i = 0; i < 900; ++i) wide += "</b>";
  wide += "</r>";
  TXmlDocument ok;
  EXPECT_TRUE(ParseXmlInPlace(ok, wide.data()));
}

namespace {

// The nesting scan in its plain form, a byte at a time, for comparison.
bool PlainNestingWithin(const char* text, int limit) {
  auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  auto nodeNameChar = [&](char c) { return c != 0 && !space(c) && c != '/' && c != '>' && c != '?'; };
  auto attributeNameChar = [&](char c) {
    return c != 0 && !space(c) && c != '/' && c != '<' && c != '>' && c != '=' && c != '?' && c != '!';
  };
  int depth = 0;
  const char* p = text;
  while (*p) {
    if (*p != '<') {
      ++p;
      continue;
    }
    if (std::strncmp(p, "<!--", 4) == 0) {
      const char* end = std::strstr(p + 4, "-->");
      if (!end) return true;
      p = end + 3;
      continue;
    }
    if (std::strncmp(p, "<![CDATA[", 9) == 0) {
      const char* end = std::strstr(p + 9, "]]>");
      if (!end) return true;
      p = end + 3;
      continue;
    }
    if (p[1] == '!' || p[1] == '?') {
      const char* end = std::strchr(p + 2, '>');
      if (!end) return true;
      p = end + 1;
      continue;
    }
    if (p[1] == '/') {
      if (depth > 0) --depth;
      const char* end = std::strchr(p + 2, '>');
      if (!end) return true;
      p = end + 1;
      continue;
    }
    ++p;
    while (nodeNameChar(*p)) ++p;
    for (;;) {
      while (space(*p)) ++p;
      if (!attributeNameChar(*p)) break;
      while (attributeNameChar(*p)) ++p;
      while (space(*p)) ++p;
      if (*p != '=') break;
      ++p;
      while (space(*p)) ++p;
      if (*p != '"' && *p != '\'') break;
      const char quote = *p++;
      while (*p && *p != quote) ++p;
      if (*p) ++p;
    }
    if (p[0] == '/' && p[1] == '>') {
      p += 2;
      continue;
    }
    if (*p == '>') ++p;
    if (++depth > limit) return false;
  }
  return true;
}

}  // namespace

// The scan that guards the parser's recursion takes names sixteen bytes at a
// time; on documents built from pieces that open, close, hide or fake levels
// (long and short names, control characters, quotes in names and values,
// comments, sections, instructions), around the limit, it refuses exactly
// what the plain scan refuses.
TEST(XmlReadingTest, TheNestingGuardAgreesWithThePlainScan) {
  const char* pieces[] = {
      "<a>", "<Element_With_A_Long_Name_Of_Many_Bytes>", "<a b=\"1\">", "<a b=\"x>\" c='/>'>", "<a/>",
      "<a b=\"2\"/>", "</a>", "</LongName>", "<!-- <a> -->", "<![CDATA[<a><a>]]>", "<?pi <a> ?>", "<!DOCTYPE x>",
      "<a b c>", "<a/b/>", "<a\x01b c\x02d=\"v\">", "<a b\"=\"c\">", "<a = \"v\" >", "<a\tb\n=\r'v'\t>",
      "<ThisAttributeNameIsLong_0123456789 ThisAttributeNameIsLong_0123456789=\"z\">", "text ", "\n\t\t",
      "<a b='<a>'>", "<a b=\"\" c=\"\"/>", "<a!b>", "<a?>", "<a b=c>", "<", "<!", "<!-",
      // A stop in an attribute name ends the tag there, so the '<' in the
      // would-be value counts; a control character does not stop the name.
      "<a b!=\"<c>\">", "<a b?=\"<c>\">", "<a b/=\"<c>\">", "<a b<=\"<c>\">", "<a b\x01=\"<c>\">",
      "<a LongAttributeName\x1f_With_More=\"<c>\">", "<a\"b=\"<c>\">", "<a=b c=\"<c>\">", "<ab\x05c d=\"<c>\">",
      "<a?/>", "<a>/>", "<ElementNameOfSeventeen?/>", "<a\x01/>",
  };
  const int count = static_cast<int>(sizeof pieces / sizeof pieces[0]);
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int refused = 0;
  for (int round = 0; round < 240; ++round) {
    std::string text;
    // Mostly openers, so that the depth wanders about the limit.
    const int length = 900 + static_cast<int>(next() % 600);
    for (int i = 0; i < length; ++i) {
      const int pick = static_cast<int>(next() % 100);
      text += pick < 55 ? "<a>" : pieces[next() % static_cast<uint32_t>(count)];
    }
    const bool within = PlainNestingWithin(text.c_str(), kMaxXmlNesting);
    TXmlDocument doc;
    std::string error;
    long offset = 0;
    std::string copy = text;
    const bool parsed = ParseXmlInPlace(doc, copy.data(), &error, &offset);
    const bool refusedForDepth = !parsed && offset == -1 && error == "elements nested too deeply";
    ASSERT_EQ(refusedForDepth, !within) << "round " << round;
    refused += refusedForDepth ? 1 : 0;
  }
  // Both outcomes were met often.
  EXPECT_GT(refused, 30);
  EXPECT_LT(refused, 210);
}

namespace {

std::string Repeat(const char* chunk, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += chunk;
  return s;
}

// About `size` bytes of self-closing tags, with each insert starting at its
// fraction of the text (where a large text's stretches begin). The text
// opens with a tag the parser refuses at once, so that only the scan reads
// it all.
std::string LargeDocument(size_t size, const std::vector<std::pair<double, std::string>>& inserts) {
  std::string text = "<q b>";
  text.reserve(size + 64);
  for (const auto& [fraction, insert] : inserts) {
    const size_t at = static_cast<size_t>(fraction * static_cast<double>(size));
    while (text.size() + 5 <= at) text += "<f/>\n";
    while (text.size() < at) text += ' ';
    text += insert;
  }
  while (text.size() + 5 <= size) text += "<f/>\n";
  return text;
}

// Whether ParseXmlInPlace refused the text for its nesting.
bool RefusedForDepth(std::string text) {
  TXmlDocument doc;
  std::string error;
  long offset = 0;
  return !ParseXmlInPlace(doc, text.data(), &error, &offset) && offset == -1 &&
         error == "elements nested too deeply";
}

}  // namespace

// A large text is scanned in stretches on threads of their own; levels that
// open in one stretch and close in another, levels closed below zero,
// stretches that begin inside a comment, section, value or an unclosed
// comment, and texts cut anywhere give the plain scan's outcome.
TEST(XmlReadingTest, TheStretchedNestingGuardAgreesWithThePlainScan) {
  constexpr size_t kTwo = size_t{17} << 19;   // 8.5 MiB: two stretches
  constexpr size_t kFour = size_t{33} << 19;  // 16.5 MiB: four
  struct Case {
    const char* what;
    size_t size;
    std::vector<std::pair<double, std::string>> inserts;
  };
  const Case cases[] = {
      {"wide", kTwo, {}},
      {"deep across a start", kTwo, {{0.5, Repeat("<b>", 1200)}}},
      {"deep in two stretches", kFour, {{0.25, Repeat("<b>", 600)}, {0.5, Repeat("<b>", 600)}}},
      {"at the limit", kTwo, {{0.5, Repeat("<b>", 999)}}},
      {"one past the limit", kTwo, {{0.5, Repeat("<b>", 1000)}}},
      {"closed below zero", kFour, {{0.25, Repeat("<b>", 500)}, {0.5, Repeat("</b>", 800) + Repeat("<b>", 900)}}},
      {"closed below zero, then deep", kFour,
       {{0.25, Repeat("<b>", 500)}, {0.5, Repeat("</b>", 800) + Repeat("<b>", 1100)}}},
      {"deep, closed in the next stretch", kFour,
       {{0.25, Repeat("<b>", 900)}, {0.5, Repeat("</b>", 400)}, {0.75, Repeat("<b>", 450)}}},
      {"comment over a start", kTwo, {{0.49, "<!--" + Repeat("<c>", 5000) + "-->"}}},
      {"comment over a start, then deep", kFour,
       {{0.49, "<!--" + Repeat("<c>", 5000) + "-->"}, {0.75, Repeat("<b>", 1001)}}},
      {"section over a start", kTwo, {{0.49, "<![CDATA[" + Repeat("<c>", 5000) + "]]>" + Repeat("<b>", 990)}}},
      {"value over a start", kTwo, {{0.49, "<v x=\"" + Repeat("<c>", 5000) + "\" y='>'/>" + Repeat("<b>", 999)}}},
      {"apostrophe value over a start", kTwo, {{0.49, "<v x='" + Repeat("<c>", 5000) + "'>" + Repeat("<b>", 999)}}},
      {"quote in a name over a start", kTwo, {{0.49, "<x\">" + Repeat("<c>", 1000)}}},
      {"unclosed comment, then deep", kFour, {{0.3, "<!--"}, {0.6, Repeat("<b>", 2000)}}},
      {"unclosed section at a start", kTwo, {{0.5, "<![CDATA[" + Repeat("<b>", 2000)}}},
      {"deep, then cut in a tag", kFour, {{0.8, Repeat("<b>", 1001) + "<c x=\"1"}}},
      {"cut in a value", kTwo, {{0.99, "<c x=\"<b>"}}},
  };
  for (const Case& c : cases) {
    const std::string text = LargeDocument(c.size, c.inserts);
    EXPECT_EQ(RefusedForDepth(text), !PlainNestingWithin(text.c_str(), kMaxXmlNesting)) << c.what;
  }

  // Random texts of the pieces that open, close, hide and fake levels
  // (comments and sections only in the cases above: the address sanitizer
  // measures the whole rest of the text at each search for their ends).
  const char* pieces[] = {"<a b=\"x>\" c='/>'>", "<a/>", "<a b=\"2\"/>", "<?pi <a> ?>", "<a b c>", "<a/b/>", "<a b\"=\"c\">", "<a b='<a>'>", "<a!b>", "<a?>",
                          "<", "<!", "\n\t", "<a b!=\"<c>\">", "<a\"b=\"<c>\">", "</LongName>", "text "};
  const uint32_t count = sizeof pieces / sizeof pieces[0];
  uint32_t seed = 38;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int refused = 0;
  for (int round = 0; round < 2; ++round) {
    // The share of closing tags sets whether the depth drifts up (most
    // pieces open a level) or stays low.
    const uint32_t closing = round == 0 ? 50 : 40;
    std::string text = "<q b>";
    const size_t size = round == 0 ? kTwo : kFour;
    text.reserve(size + 64);
    while (text.size() < size) {
      const uint32_t pick = next() % 100;
      text += pick < 30 ? "<a>" : pick < 30 + closing ? "</a>" : pieces[next() % count];
    }
    const bool plainRefuses = !PlainNestingWithin(text.c_str(), kMaxXmlNesting);
    EXPECT_EQ(RefusedForDepth(text), plainRefuses) << "round " << round;
    refused += plainRefuses ? 1 : 0;
  }
  EXPECT_EQ(refused, 1);
}

namespace {

// length < 0: the text's length is measured by the parser.
TXmlParseOutcome ParseCopy(const std::string& text, long length = -1) {
  std::string copy = text;
  TXmlDocument doc;
  TXmlParseOutcome outcome;
  outcome.parsed = length < 0 ? ParseXmlInPlace(doc, copy.data(), &outcome.error, &outcome.offset)
                              : ParseXmlInPlace(doc, copy.data(), static_cast<size_t>(length), &outcome.error,
                                                &outcome.offset);
  return outcome;
}

}  // namespace

// A caller that knows the text's length passes it; the parse still ends at
// the first zero byte, and a length that does not end at a zero is measured
// again. Small and large (stretched) texts, zeros before and after deep
// parts, texts cut inside a tag, the empty text.
TEST(XmlReadingTest, AKnownLengthGivesTheOutcomeOfAMeasuredOne) {
  constexpr size_t kLarge = size_t{17} << 19;  // 8.5 MiB: scanned in stretches
  const std::string zero(1, '\0');
  struct Case {
    const char* what;
    std::string text;
    long cut;  // bytes left out of the length given (the byte there is no zero)
  };
  const Case cases[] = {
      {"small", "<r><a/><b x=\"1\"/></r>", 0},
      {"empty", "", 0},
      {"small, deep", Repeat("<b>", 1001), 0},
      {"small, zero before a deep part", "<r/>" + zero + Repeat("<b>", 2000), 0},
      {"small, cut in a tag", "<r><a x=\"1", 0},
      {"small, length short of the end", "<r><a/></r>", 4},
      {"large", LargeDocument(kLarge, {}), 0},
      {"large, deep", LargeDocument(kLarge, {{0.6, Repeat("<b>", 1001)}}), 0},
      {"large, zero before a deep part", LargeDocument(kLarge, {{0.3, zero}, {0.6, Repeat("<b>", 1001)}}), 0},
      {"large, zero at a start, then deep", LargeDocument(kLarge, {{0.5, zero + Repeat("<b>", 1001)}}), 0},
      {"large, deep before a zero", LargeDocument(kLarge, {{0.3, Repeat("<b>", 1001)}, {0.6, zero}}), 0},
      {"large, cut in a tag", LargeDocument(kLarge, {{0.999, "<c x=\"<b>"}}), 0},
      {"large, length short of the end", LargeDocument(kLarge, {{0.6, Repeat("<b>", 1001)}}), 100},
  };
  for (const Case& c : cases) {
    const long length = static_cast<long>(c.text.size()) - c.cut;
    EXPECT_EQ(ParseCopy(c.text, length), ParseCopy(c.text)) << c.what;
  }
  EXPECT_TRUE(ParseCopy("<r/>" + zero + Repeat("<b>", 2000), 4004).parsed);
  EXPECT_EQ(ParseCopy(Repeat("<b>", 1001), 3003).error, "elements nested too deeply");
}

// The threads that scan a large text in stretches help one caller at a
// time; callers on several threads at once (and again after them) get the
// plain scan's outcome.
TEST(XmlReadingTest, LargeTextsParsedOnSeveralThreadsAtOnceGiveThePlainOutcome) {
  constexpr size_t kLarge = size_t{17} << 19;
  const std::string texts[] = {
      LargeDocument(kLarge, {{0.5, Repeat("<b>", 1001)}}),
      LargeDocument(kLarge, {{0.25, Repeat("<b>", 999)}, {0.5, Repeat("</b>", 999)}, {0.75, Repeat("<b>", 999)}}),
      LargeDocument(kLarge, {{0.75, Repeat("<b>", 1001) + "<c x=\"1"}}),
  };
  constexpr int kTexts = 3;
  bool plainRefuses[kTexts];
  for (int i = 0; i < kTexts; ++i) plainRefuses[i] = !PlainNestingWithin(texts[i].c_str(), kMaxXmlNesting);
  EXPECT_TRUE(plainRefuses[0]);
  EXPECT_FALSE(plainRefuses[1]);
  EXPECT_TRUE(plainRefuses[2]);
  for (int round = 0; round < 2; ++round) {
    bool refused[kTexts] = {};
    std::vector<std::unique_ptr<TFunctionThread<std::function<void()>>>> threads;
    for (int i = 0; i < kTexts; ++i) {
      threads.push_back(std::make_unique<TFunctionThread<std::function<void()>>>(
          [&texts, &refused, i] { refused[i] = RefusedForDepth(texts[i]); }));
      ASSERT_NE(threads.back()->Run("XmlParseTest"), nullptr);
    }
    for (auto& thread : threads) thread->Wait();
    for (int i = 0; i < kTexts; ++i) EXPECT_EQ(refused[i], plainRefuses[i]) << "round " << round << ", text " << i;
  }
}

// The nesting scan begun while a large text arrives gives the plain scan's
// outcome: parts that end inside deep runs, comments, values, after a zero
// of the text's own, and the text's bytes come back as they were when the
// scan is stopped. The bytes that have not arrived are deep garbage, written
// while the parts before them are being scanned.
TEST(XmlReadingTest, AHeadScanWhileTheTextArrivesGivesThePlainOutcome) {
  constexpr size_t kLarge = size_t{17} << 19;
  const std::string zero(1, '\0');
  auto at = [](double fraction, long offset) {
    return static_cast<size_t>(static_cast<long>(fraction * static_cast<double>(kLarge)) + offset);
  };
  struct Case {
    const char* what;
    std::vector<std::pair<double, std::string>> inserts;
    std::vector<size_t> arrivals;  // the lengths that arrive one after another
  };
  const Case cases[] = {
      {"deep across a part's end", {{0.5, Repeat("<b>", 1200)}}, {at(0.5, 1000)}},
      {"comment over a part's end", {{0.4, "<!--" + Repeat("<c>", 5000) + "-->" + Repeat("<b>", 999)}},
       {at(0.4, 2000)}},
      {"value over a part's end", {{0.4, "<v x=\"" + Repeat("<c>", 5000) + "\" y='>'/>" + Repeat("<b>", 1000)}},
       {at(0.4, 2000), at(0.7, 0)}},
      {"unclosed comment, then deep", {{0.3, "<!--"}, {0.6, Repeat("<b>", 2000)}}, {at(0.35, 0), at(0.65, 0)}},
      {"a zero of its own, then deep", {{0.3, zero}, {0.6, Repeat("<b>", 2000)}}, {at(0.5, 0)}},
      {"past the limit over two parts", {{0.25, Repeat("<b>", 500)}, {0.5, Repeat("<b>", 501)}},
       {at(0.25, 800), at(0.5, 900), at(0.8, 0)}},
      {"closed below zero across parts", {{0.25, Repeat("</b>", 800)}, {0.5, Repeat("<b>", 999)}},
       {at(0.25, 1500), at(0.5, 1500)}},
      {"cut in a tag at the end", {{0.999, "<c x=\"<b>"}}, {at(0.3, 0), at(0.999, 0)}},
  };
  const std::string garbage = Repeat("<b>", static_cast<int>(kLarge / 3) + 2);
  for (const Case& c : cases) {
    const std::string text = LargeDocument(kLarge, c.inserts);
    const TXmlParseOutcome plain = ParseCopy(text);
    std::vector<std::vector<size_t>> schedules = {c.arrivals, {}};
    for (size_t length = size_t{5} << 19; length < text.size(); length += size_t{5} << 19) {
      schedules.back().push_back(length);
    }
    for (const std::vector<size_t>& arrivals : schedules) {
      std::string buffer = garbage.substr(0, text.size()) + zero;
      TXmlHeadScan head;
      size_t arrived = 0;
      for (size_t length : arrivals) {
        std::memcpy(buffer.data() + arrived, text.data() + arrived, length - arrived);
        arrived = length;
        head.Arrived(buffer.data(), arrived);
      }
      std::memcpy(buffer.data() + arrived, text.data() + arrived, text.size() - arrived);
      TXmlParseOutcome outcome;
      TXmlDocument doc;
      outcome.parsed = ParseXmlInPlace(doc, buffer.data(), text.size(), &outcome.error, &outcome.offset, &head);
      EXPECT_EQ(outcome, plain) << c.what << ", " << arrivals.size() << " parts";
    }
    // Stopped: the bytes that arrived are the text's again.
    std::string buffer = text + zero;
    TXmlHeadScan head;
    for (size_t length : c.arrivals) head.Arrived(buffer.data(), length);
    head.Stop();
    EXPECT_TRUE(buffer.compare(0, text.size(), text) == 0) << c.what;
  }
}

// Names that run to the text's end, in buffers that end with its zero: the
// name scan reads nothing past them, in small texts and in the stretches of
// a large one (the sanitizers of the test builds report any such read).
TEST(XmlReadingTest, NamesThatRunToTheTextsEndAreScannedInsideIt) {
  const char* const tails[] = {"<",      "<a",        "<abcdefghijklmnopqrstuvwxyz0123", "<a b",
                               "<a bcdefghijklmnopqrstuvwxyz", "<a b=", "<a b='c' de", "<a\x01" "b\x02"};
  auto parseExactCopy = [](const std::string& text) {
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.data(), text.size());
    buffer[text.size()] = 0;
    TXmlDocument doc;
    std::string error;
    long offset = 0;
    return ParseXmlInPlace(doc, buffer.get(), text.size(), &error, &offset);
  };
  for (const char* tail : tails) {
    for (size_t pad = 0; pad < 48; ++pad) {
      const std::string text = "<r>" + std::string(pad, ' ') + tail;
      EXPECT_FALSE(parseExactCopy(text)) << text;
    }
  }
  const std::string large = LargeDocument(size_t{9} << 20, {});
  for (const char* tail : tails) EXPECT_FALSE(parseExactCopy(large + tail)) << tail;
}

TEST(XmlReadingTest, LoadXMLDocumentOfAMissingFileIsNull) {
  EXPECT_EQ(LoadXMLDocument(u"/nonexistent/dir/file.xml"), nullptr);
  int saved = gLogLevel;
  gLogLevel = -1;
  EXPECT_EQ(LoadXMLDocument(u"/tmp"), nullptr);  // a folder opens but is no file
  gLogLevel = saved;
}

TEST(XmlReadingTest, LoadXMLDocumentReportsParseErrors) {
  TTempFolder temp;
  const std::string file = temp.Native("out.xml");
  ASSERT_TRUE(WriteText(file, "<a><b></a"));
  int saved = gLogLevel;
  gLogLevel = -1;
  EXPECT_EQ(LoadXMLDocument(MakeWideString(file.c_str())), nullptr);
  gLogLevel = saved;
}

}  // namespace
