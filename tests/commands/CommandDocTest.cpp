// Tests of the commands' documentation: the syntax lines, type texts and the
// syntax log a command writes when it is called wrongly.

#include "commands/framework/CommandDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>

#include "base/File.h"
#include "base/platform/NativePath.h"
#include "commands/framework/TArgSyntax.h"
#include "lua/host/TArgValue.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// The bytes WriteCommandSyntaxDoc puts into a fresh file.
std::string WrittenLine(const TArgSyntax& syntax, const WString& name) {
  TTempFolder folder("commanddoc");
  const std::string native = folder.Native() + "/doc.html";
  wxFile file;
  EXPECT_TRUE(file.Open(FromNativePath(native), wxFile::write));
  WriteCommandSyntaxDoc(syntax, name, file);
  // The file is closed before the stream opens it, so that all written bytes can be read.
  file.Close();
  // Binary mode keeps the "\r\n" at the end of the text as it was written, on platforms that would
  // translate it too.
  std::ifstream in(native, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(CommandDocTest, SyntaxLineOfStartSound) {
  TArgSyntax syntax;
  syntax.AddArgument(kArgPath, true);
  syntax.DocumentArgument(u"sounditem", u"");
  // Only the first entry spells out std::tuple; the element type is deduced from it and the other
  // brace lists are converted to that type.
  for (auto [shortName, longName, type] : {std::tuple{u"vol", u"volume", kArgInt}, {u"bal", u"balance", kArgInt},
                                           {u"lop", u"loop", kArgBool}, {u"ofs", u"offset", kArgInt}}) {
    syntax.AddFlag(shortName, longName, type, false);
    // The flag is addressed by its short name, while the syntax line shows the long one. With both
    // texts empty the line falls back to the text of the type, as in "volume = int".
    syntax.DocumentFlag(shortName, u"", u"");
  }
  EXPECT_EQ(WrittenLine(syntax, u"startSound"),
            "<pre class=\"command-syntax\">startSound(sounditem, {flags=1, \n"
            "    volume = int, \n"
            "    balance = int, \n"
            "    loop = true|false, \n"
            "    offset = int})</pre>\n\r\n");
}

TEST(CommandDocTest, SyntaxLines) {
  // Builds a syntax of int arguments, the mandatory ones first, and documents the leading ones as
  // a, b, c, d. The names array limits documented to 4. For example, build(2, 2, 4) makes a and b
  // mandatory and c and d optional, which gives "name(a, b [, c, d])".
  const auto build = [](int mandatory, int optional, int documented) {
    auto syntax = std::make_unique<TArgSyntax>();
    for (int i = 0; i < mandatory + optional; ++i) syntax->AddArgument(kArgInt, i < mandatory);
    const char16_t* names[] = {u"a", u"b", u"c", u"d"};
    for (int i = 0; i < documented; ++i) syntax->DocumentArgument(names[i], u"");
    return syntax;
  };
  const struct {
    std::unique_ptr<TArgSyntax> syntax;
    const char16_t* line;
  } cases[] = {
      {build(0, 0, 0), u"<pre class=\"command-syntax\">name()</pre>\n"},
      {build(2, 2, 4), u"<pre class=\"command-syntax\">name(a, b [, c, d])</pre>\n"},
      {build(0, 2, 2), u"<pre class=\"command-syntax\">name( [a, b])</pre>\n"},
      // Only documented arguments are shown.
      {build(1, 2, 1), u"<pre class=\"command-syntax\">name(a)</pre>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCommandSyntaxLine(*c.syntax, u"name"), c.line);
  // The same line as in the first case, followed by the "\r\n" that WriteCommandSyntaxDoc adds
  // when it writes to a file.
  EXPECT_EQ(WrittenLine(*cases[0].syntax, u"name"), "<pre class=\"command-syntax\">name()</pre>\n\r\n");

  TArgSyntax flags;
  flags.AddFlag(u"p", u"paths", kArgPathList, false);
  flags.AddFlag(u"b", u"bools", kArgBoolList, false);
  flags.AddFlag(u"s", u"sprite", kArgSprite, false);
  flags.AddFlag(u"v", u"value", kArgInt, false);
  // Undocumented flags are shown, unlike undocumented arguments. The third text replaces the
  // type's own, so value reads "0..100" and not "int"; the two list types have no text and leave
  // nothing after the equals sign.
  flags.DocumentFlag(u"v", u"", u"0..100");
  EXPECT_EQ(FormatCommandSyntaxLine(flags, u"f"),
            u"<pre class=\"command-syntax\">f({flags=1, \n    paths = , \n    bools = , \n    sprite = "
            u"{x=int,y=int,path=\"string\",cutting={x=int,y=int,width=int,height=int},transparent={x=int,y=int}}, \n"
            u"    value = 0..100})</pre>\n");
}

TEST(CommandDocTest, TypeTexts) {
  EXPECT_EQ(WString(ArgTypeDocText(kArgPath)), u"\"string\" (string should contain 'corpath:' prefix)");
  EXPECT_EQ(WString(ArgTypeDocText(kArgObject)), u"\"object path\"|\"object id\"|object");
  EXPECT_EQ(WString(ArgTypeDocText(kArgTextList)), u"{{text=\"string\",sound=\"string\",language=intlang},...}");
  EXPECT_EQ(WString(ArgTypeDocText(kArgVariant)), u"VARIANT");
  // A type number without a text, a negative one included, gives an empty text.
  for (int32_t type : {16, 20, 22, 23, -1}) EXPECT_EQ(WString(ArgTypeDocText(type)), u"") << type;
}

TEST(CommandDocTest, SyntaxLog) {
  TArgSyntax syntax;
  syntax.AddFlag(u"r", u"reset", kArgBool, false);
  syntax.AddArgument(kArgString, true);
  syntax.AddArgument(kArgTextList, false);
  {
    // The block ends this capture before the next one starts with a higher level. Four lines are
    // expected: the heading, one for the flag and one for each of the two arguments.
    TLogCapture log(LOG_INFO);
    LogCommandSyntax(syntax);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("command-syntax:"), std::string::npos);
    EXPECT_NE(lines[1].find(" Flag: r\treset\ttype: bool"), std::string::npos);
    EXPECT_NE(lines[2].find(" Arg[0]: string"), std::string::npos);
    EXPECT_NE(lines[3].find(" Arg[1]: textlist"), std::string::npos);
  }
  // The syntax is logged below warning level, so a capture that starts at warnings stays empty.
  TLogCapture quiet(LOG_WARNING);
  LogCommandSyntax(syntax);
  EXPECT_EQ(quiet.Text(), "");
}

}  // namespace
