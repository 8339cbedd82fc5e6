// Tests of argument syntaxes: the arguments with their documentation, the flag
// names with their messages, and the type names.

#include "commands/framework/TArgSyntax.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "lua/host/TArgValue.h"

namespace {

TEST(TArgSyntaxTest, ArgumentsAndTheirDocs) {
  TArgSyntax syntax;
  TLogCapture log;
  syntax.AddArgument(kArgInt, true);
  syntax.AddArgument(kArgInt, false);
  // The call succeeds although the wish for a mandatory argument is not met. It is added as
  // optional with a message, which is why three arguments give a mandatory count of 1.
  EXPECT_TRUE(syntax.AddArgument(kArgString, true));
  EXPECT_EQ(syntax.GetArgumentCount(), 3);
  EXPECT_EQ(syntax.GetMandatoryCount(), 1);
  EXPECT_TRUE(log.Contains("Can't add mandatory argument after optional argument (argument added as optional)."));
  // Docs go to the arguments in the order they were added, one for each call. An empty description
  // uses up its argument too, so the fourth call finds none left.
  syntax.DocumentArgument(u"a", u"first");
  syntax.DocumentArgument(u"b", u"");
  syntax.DocumentArgument(u"c", u"");
  EXPECT_FALSE(log.Contains("Can't add doc"));
  syntax.DocumentArgument(u"d", u"");
  EXPECT_EQ(log.Count("Can't add doc, no undocumented arguments present"), 1);
  ASSERT_EQ(syntax.GetArgumentDocs().size(), 3u);
  EXPECT_EQ(syntax.GetArgumentDocs()[0].text, u"first");
  // One call adds two entries, the one for true before the one for false.
  syntax.DocumentBoolResult(u"yes", u"no");
  ASSERT_EQ(syntax.GetResultDocs().size(), 2u);
  EXPECT_EQ(syntax.GetResultDocs()[1].name, u"false");
}

TEST(TArgSyntaxTest, FlagNamesAndTheirMessages) {
  const struct {
    const char16_t* shortName;
    const char16_t* longName;
    const char* message;  // exact text after the stamp; empty: accepted
  } cases[] = {
      {u"vol", u"volume", ""},
      {u"", u"volume", "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
      {u"v", u"", "TArgSyntax::AddFlag You must specify both short and long name for the flag."},
      {u"volu", u"volume",
       "TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang sein."},
      {u"v", u"vol",
       "TArgSyntax::AddFlag Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang sein."},
      {u"vol", u"volumeTwo", "The flag \"volumeTwo\" already exists."},
      {u"vl", u"volume", ""},  // a long name in use goes to the newer flag
  };
  // One syntax is shared by all rows, so their order matters: the refused second use of "vol" and
  // the reused "volume" both depend on the flag accepted in the first row.
  TArgSyntax syntax;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new capture for each row, so that the check for exactly one line sees only that row's
    // message.
    TLogCapture log;
    EXPECT_EQ(syntax.AddFlag(c.shortName, c.longName, kArgInt, false), *c.message == 0);
    const auto lines = log.Lines();
    if (*c.message == 0) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u);
      const std::string& line = lines[0];
      // Compares just the end of the line, which leaves the stamp in front of the message out of
      // the test.
      EXPECT_EQ(line.substr(line.size() - std::string(c.message).size()), c.message);
    }
  }
  // Refused flags leave nothing behind: of seven rows only the two accepted ones are listed, in
  // the order they were added.
  EXPECT_EQ(syntax.GetFlagShortNames(), (std::vector<WString>{u"vol", u"vl"}));
  WString name = u"volume";
  // The name is replaced in place. Both flags are called volume, and the long name now leads to
  // the newer one, while the older vol still translates to volume below.
  EXPECT_TRUE(syntax.LongToShortName(name));
  EXPECT_EQ(name, u"vl");
  name = u"vol";
  EXPECT_TRUE(syntax.ShortToLongName(name));
  EXPECT_EQ(name, u"volume");
  name = u"Vol";
  // On failure the name keeps its old text.
  EXPECT_FALSE(syntax.ShortToLongName(name));
  EXPECT_EQ(name, u"Vol");

  syntax.DocumentFlag(u"vol", u"loudness", u"0..100");
  syntax.DocumentFlag(u"volume", u"newer", u"");  // a long name finds the newer flag
  syntax.DocumentFlag(u"nope", u"x", u"x");       // not a flag: nothing happens
  EXPECT_EQ(syntax.FindFlagByShortName(u"vol")->displayName, u"vol/volume");
  EXPECT_EQ(syntax.FindFlagByShortName(u"vol")->valueText, u"0..100");
  EXPECT_EQ(syntax.FindFlagByShortName(u"vl")->description, u"newer");

  // Clearing also frees the names: without it, adding "vol" again at the end would be refused as
  // already existing.
  syntax.Clear();
  EXPECT_FALSE(syntax.HasFlags());
  EXPECT_EQ(syntax.FindFlagByLongName(u"volume"), nullptr);
  EXPECT_TRUE(syntax.AddFlag(u"vol", u"volume", kArgInt, false));
}

// Pins each type's number as well as its name. Numbers outside 0 to 22, here 23 and -1, give
// "none", the same as type 0.
TEST(TArgSyntaxTest, TypeNames) {
  const struct {
    int32_t type;
    const char16_t* name;
  } cases[] = {
      {0, u"none"},        {1, u"bool"},        {2, u"int"},         {3, u"float"},          {4, u"point"},
      {5, u"rect"},        {6, u"string"},      {7, u"path"},        {8, u"sprite"},         {9, u"corobject"},
      {10, u"text"},       {11, u"intlist"},    {12, u"floatlist"},  {13, u"pointlist"},     {14, u"rectlist"},
      {15, u"stringlist"}, {16, u"pathlist"},   {17, u"spritelist"}, {18, u"corobjectlist"}, {19, u"textlist"},
      {20, u"boollist"},   {21, u"variant"},    {22, u"table"},      {23, u"none"},          {-1, u"none"},
  };
  for (const auto& c : cases) EXPECT_EQ(WString(ArgTypeName(c.type)), c.name) << c.type;
}

}  // namespace
