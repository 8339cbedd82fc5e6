// The tree creator's postfix chain and literals: names, default(T), calls,
// member access, "?.", indexing; numbers (in any process locale),
// characters, regular expressions, regular and verbatim interpolated
// strings, map and array literals.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TreeSupport.h"
#include "nemra/treecreator/LiteralText.h"

namespace {

using CreatorLiterals = TreeCreatorTest;

// The one statement of a block fragment that calls f: its arguments.
std::vector<std::unique_ptr<INode>>* ArgumentsOfF(TSnippet& snippet) {
  // The fragment must parse without errors to exactly one call statement. Anything else gives
  // null, so callers assert on the pointer before they index it. The callee's name is not compared
  // with f.
  if (!snippet.Errors().empty() || !snippet.Block() || snippet.Block()->statements.size() != 1) return nullptr;
  INode* statement = snippet.Block()->statements[0].get();
  if (statement->kind != TNodeKind::FunctionCall) return nullptr;
  // The result points into the tree that the snippet owns, so the snippet has to outlive every use
  // of the arguments.
  return &static_cast<FunctionCallNode*>(statement)->arguments;
}

// Whether a tree holds a name node (VarNode) anywhere.
bool HoldsAName(INode* root) {
  bool found = false;
  // The walk goes on after a hit, so the flag is combined with its old value; a plain assignment
  // would let a later node of another kind clear it.
  WalkChild(root, nullptr, [&found](INode*, INode* node) { found = found || node->kind == TNodeKind::Var; });
  return found;
}

// [SECTION] Calls, member access and indexing

TEST_F(CreatorLiterals, TheChainOfCallsAndAccesses) {
  // Each pair is a source text and the tree printed back. An operator prints as a method call, so
  // "j + 1" becomes "j.Add(1)", and parentheses show only through the grouping they caused: "((x +
  // y)).z" prints as "x.Add(y).z".
  const TShapeCase cases[] = {
      {"f()", "f()"},
      {"f(a, b)", "f(a, b)"},
      {"f(a)(b)", "f(a)(b)"},
      {"a.b", "a.b"},
      {"a.b.c", "a.b.c"},
      {"a?.b", "a?.b"},
      {"a?.b.c?.d", "a?.b.c?.d"},
      {"a[i]", "a[i]"},
      {"a[i][j + 1]", "a[i][j.Add(1)]"},
      {"a.b(c)[d].e", "a.b(c)[d].e"},
      {"a.b<int, Foo>(x)", "a.b<int,Foo>(x)"},
      {"(x)", "x"},
      {"((x + y)).z", "x.Add(y).z"},
      {"default", "default"},
      {"default(int)", "default(int)"},
      {"default(float)", "default(float)"},
      {"default(Foo)", "default(Foo)"},
      {"default(a, b)", "default(a, b)"},
      {"default(x.y)", "default(x.y)"},
      {"default()", "default()"},
      {"default(int).x", "default(int).x"},
      {"f(default(string))", "f(default(string))"},
  };
  ExpectValueTrees(cases);
}

TEST_F(CreatorLiterals, NodesOfTheChain) {
  // One call carries all the forms, and the checks below pick them by position, so a form added or
  // moved here shifts the indices and the expected count of seven.
  TSnippet snippet("f(a.b, a?.b, a[i], (x), a.b.c, f(), default);", TEntry::BlockEof);
  auto* arguments = ArgumentsOfF(snippet);
  ASSERT_NE(arguments, nullptr) << (snippet.Errors().empty() ? "" : snippet.Errors().front());
  ASSERT_EQ(arguments->size(), 7u);
  auto* member = static_cast<IndexNode*>((*arguments)[0].get());
  EXPECT_EQ(member->isMemberAccess, 1);
  EXPECT_EQ(member->isOptionalChain, 0);
  EXPECT_EQ(member->isStatement, 0);
  // Text joins the tokens of a node's range with single spaces, so the expected strings show token
  // boundaries and not the source spacing.
  EXPECT_EQ(snippet.Text(member), "a . b");
  // The name after a dot is a StringVar, while the name inside brackets, checked further down, is
  // an ordinary Var. Name lookups therefore don't mistake a member for a variable.
  ASSERT_EQ(member->member->kind, TNodeKind::StringVar);
  EXPECT_EQ(snippet.Text(member->member.get()), "b");
  EXPECT_EQ(member->wantsReference, 0);
  EXPECT_EQ(member->refInSource, 0);
  EXPECT_TRUE(member->templateArguments.empty());

  auto* optional = static_cast<IndexNode*>((*arguments)[1].get());
  EXPECT_EQ(optional->isMemberAccess, 1);
  EXPECT_EQ(optional->isOptionalChain, 1);
  // "?." is a single token, so no space appears inside it.
  EXPECT_EQ(snippet.Text(optional), "a ?. b");
  EXPECT_EQ(snippet.Text(optional->member.get()), "b");

  auto* index = static_cast<IndexNode*>((*arguments)[2].get());
  EXPECT_EQ(index->isMemberAccess, 0);
  EXPECT_EQ(index->isOptionalChain, 0);
  EXPECT_EQ(index->member->kind, TNodeKind::Var);
  EXPECT_EQ(snippet.Text(index), "a [ i ]");

  // The parentheses leave no node and are outside the name's range.
  EXPECT_EQ((*arguments)[3]->kind, TNodeKind::Var);
  EXPECT_EQ(snippet.Text((*arguments)[3].get()), "x");

  auto* outer = static_cast<IndexNode*>((*arguments)[4].get());
  // Chains nest to the left: in "a.b.c" the outer node holds the member c, and its object is the
  // complete node for "a.b".
  ASSERT_EQ(outer->object->kind, TNodeKind::Index);
  EXPECT_EQ(Shape(outer->member.get()), "c");
  EXPECT_EQ(snippet.Text(outer->object.get()), "a . b");

  auto* call = static_cast<FunctionCallNode*>((*arguments)[5].get());
  EXPECT_TRUE(call->arguments.empty());
  // A call has isStatement set to 1 even here, where it is an argument, unlike the member access
  // checked first, which has 0.
  EXPECT_EQ(call->isStatement, 1);
  EXPECT_EQ(snippet.Text(call), "f ( )");

  auto* keyword = static_cast<VarNode*>((*arguments)[6].get());
  ASSERT_EQ(keyword->kind, TNodeKind::Var);
  // Without parentheses the keyword stays a plain name node, recognisable only by its name id.
  EXPECT_EQ(keyword->nameId, kNameDefault);

  TSnippet typed("x = a.b<int, Foo>;", TEntry::BlockEof);
  auto* generic = static_cast<IndexNode*>(AssignedValue(typed));
  ASSERT_NE(generic, nullptr) << (typed.Errors().empty() ? "" : typed.Errors().front());
  ASSERT_EQ(generic->templateArguments.size(), 2u);
  EXPECT_EQ(generic->templateArguments[0].kind, kNemraKindInt);
  EXPECT_EQ(ShapeOf(generic->templateArguments[1]), "Foo");
  // The range of a generic access runs to the closing angle bracket, so the type arguments are
  // part of the node's text.
  EXPECT_EQ(typed.Text(generic), "a . b < int , Foo >");
}

TEST_F(CreatorLiterals, DefaultValues) {
  struct Case {
    const char* source;
    TTypeKind kind;
    const char* name;
  };
  // Built-in types are told apart by kind alone and carry no name. Any other single name, such as
  // Foo or Color, becomes a class type that keeps its name.
  const Case cases[] = {{"default(int)", kNemraKindInt, ""},    {"default(string)", kNemraKindString, ""},
                        {"default(bool)", kNemraKindBool, ""},  {"default(long)", kNemraKindLong, ""},
                        {"default(Foo)", kNemraKindClass, "Foo"}, {"default(Color)", kNemraKindClass, "Color"}};
  for (const Case& c : cases) {
    TSnippet snippet("x = " + std::string(c.source) + ";", TEntry::BlockEof);
    INode* value = AssignedValue(snippet);
    ASSERT_NE(value, nullptr) << c.source;
    ASSERT_EQ(value->kind, TNodeKind::Default) << c.source;
    auto* node = static_cast<DefaultNode*>(value);
    EXPECT_EQ(node->type.kind, c.kind) << c.source;
    EXPECT_EQ(node->type.isRef, 0);
    // A name id of 0 means that the type has no name, so it is compared as empty text and not
    // looked up.
    EXPECT_EQ(node->type.nameId == 0 ? "" : NameText(node->type.nameId), c.name) << c.source;
    EXPECT_TRUE(node->type.args.empty());
    EXPECT_EQ(node->rewrite, nullptr);
    // The type's text is cut from the source: "default(" takes 8 characters and the closing
    // parenthesis one. For "default(int)", 12 characters long, that leaves 12 - 9 = 3 characters
    // from position 8, "int".
    EXPECT_EQ(snippet.Text(node), "default ( " + std::string(c.source).substr(8, std::string(c.source).size() - 9) + " )");
    // Neither the keyword nor the type's name is left as a name.
    EXPECT_FALSE(HoldsAName(node)) << c.source;
  }
  // Other forms stay calls of the name "default".
  for (const char* source : {"default(a, b)", "default(x.y)", "default()", "default(1)"}) {
    // None of these has a single type name between the parentheses: two arguments, a member
    // access, nothing, and a number.
    TSnippet snippet("x = " + std::string(source) + ";", TEntry::BlockEof);
    INode* value = AssignedValue(snippet);
    ASSERT_NE(value, nullptr) << source;
    ASSERT_EQ(value->kind, TNodeKind::FunctionCall) << source;
    auto* callee = static_cast<FunctionCallNode*>(value)->callee.get();
    ASSERT_EQ(callee->kind, TNodeKind::Var) << source;
    EXPECT_EQ(static_cast<VarNode*>(callee)->nameId, kNameDefault) << source;
  }
}

// [SECTION] Numbers and characters

TEST_F(CreatorLiterals, Numbers) {
  // A point or an exponent makes a float unless "d" follows. Whole numbers without "L" keep their
  // low 32 bits: 4294967306 is 2^32 + 10 and gives 10. 1e40 is beyond the float range and becomes
  // infinity, but fits a double. Hexadecimal floats scale by a power of two: 0x1.8p1 is 1.5 * 2 =
  // 3.
  const TShapeCase cases[] = {
      {"10", "10"},           {"0x1F", "31"},        {"10L", "10L"},          {"0x1Fl", "31L"},
      {"4294967306", "10"},   {"1.5", "1.5f"},       {"1.5d", "1.5d"},        {"2e3", "2000f"},
      {"2.5E-1", "0.25f"},    {"1e40", "inff"},      {"1e40d", "1e+40d"},     {"0x1.8p1", "3f"},
      {"0x1p-2d", "0.25d"},   {"0x.8p0", "0.5f"},    {"0.1", "0.1f"},         {"0.1d", "0.1d"},
  };
  ExpectValueTrees(cases);

  TSnippet snippet("f(1.5, 1.5d, 7L);", TEntry::BlockEof);
  auto* arguments = ArgumentsOfF(snippet);
  ASSERT_NE(arguments, nullptr);
  ASSERT_EQ((*arguments)[0]->kind, TNodeKind::Float);
  // 1.5 has an exact binary form, so plain equality holds for both the float and the double.
  EXPECT_EQ(static_cast<FloatNode*>((*arguments)[0].get())->value, 1.5f);
  EXPECT_EQ(snippet.Text((*arguments)[0].get()), "1.5");
  ASSERT_EQ((*arguments)[1]->kind, TNodeKind::Double);
  EXPECT_EQ(static_cast<DoubleNode*>((*arguments)[1].get())->value, 1.5);
  ASSERT_EQ((*arguments)[2]->kind, TNodeKind::Int64);
  for (const auto& argument : *arguments) EXPECT_EQ(argument->isStatement, 0);

  // Only a lower-case "d" makes a double; an upper-case "D" (which the lexer
  // leaves as a name of its own) does not.
  const TFloatLiteral upper = FloatLiteralValue("1.5D");
  EXPECT_FALSE(upper.isDouble);
  EXPECT_EQ(upper.value, 1.5);
  EXPECT_TRUE(FloatLiteralValue("1.5d").isDouble);
  EXPECT_EQ(FloatLiteralValue("3.25f").value, 3.25);  // the longest prefix
  // Empty text has no digits to read and gives zero.
  EXPECT_EQ(FloatLiteralValue("").value, 0.0);
}

// Once any code of the process selects a locale with a decimal comma (a
// game's Lua os.setlocale, for one), strtod reads "1.5" as 1; literals read
// the same in every locale. The locale is built for the test (it needs the
// Debian package "locales"), with its decimal comma the only setting.
TEST_F(CreatorLiterals, NumbersDoNotFollowTheProcessLocale) {
  TTempFolder folder("nemra-locale");
  ASSERT_TRUE(folder.WriteFile("comma.src",
                               "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                               "grouping 3;3\nEND LC_NUMERIC\n"));
  // The command's output and exit status are ignored, because the setlocale call below decides
  // whether a usable locale came out. The -c option makes localedef write its result in spite of
  // warnings, which a source with one category brings.
  const std::string command = "localedef -c -i '" + folder.Native("comma.src") + "' '" +
                              folder.Native("xx_XX") + "' >/dev/null 2>&1";
  (void)std::system(command.c_str());
  // LOCPATH tells the C library where to look for locales, so it has to be set before setlocale is
  // called.
  TScopedEnv path("LOCPATH", folder.Native().c_str());
  // On failure setlocale returns null and leaves the current locale as it was, so skipping here
  // needs no restoring.
  if (!std::setlocale(LC_NUMERIC, "xx_XX")) GTEST_SKIP() << "no locale with a decimal comma could be made";
  // The locale belongs to the whole process. The destructor puts "C" back on every way out,
  // including the early return of a failed ASSERT, so that later tests don't run with a decimal
  // comma.
  struct TRestore {
    ~TRestore() { std::setlocale(LC_NUMERIC, "C"); }
  } restore;
  // This proves that the locale is in force: strtod stops at the point and returns 1. Without the
  // check, the expectations below could pass in an ordinary locale and show nothing.
  ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale reads a decimal comma";

  // The expected text has a point as well, so printing the tree must not follow the locale either.
  EXPECT_EQ(ValueTree("1.5"), "1.5f");
  EXPECT_EQ(ValueTree("2.75d"), "2.75d");
  EXPECT_EQ(ValueTree("1e3"), "1000f");
  TSnippet snippet("x = 0.5;", TEntry::BlockEof);
  ASSERT_EQ(AssignedValue(snippet)->kind, TNodeKind::Float);
  EXPECT_EQ(static_cast<FloatNode*>(AssignedValue(snippet))->value, 0.5f);
}

TEST_F(CreatorLiterals, CharactersAndRegularExpressions) {
  // A character prints as "#" and its numeric code. One outside the 16-bit range keeps only its
  // first UTF-16 unit: for 1F600, subtracting 10000 hex leaves F600, whose top ten bits are 3D,
  // and D800 + 3D = D83D, or 55357. The escape "\9" gives the code 9, not the digit's own code 57.
  const TShapeCase characters[] = {
      {"'A'", "#65"}, {"'\\n'", "#10"}, {"'\\x41'", "#65"}, {"'\\u{e9}'", "#233"}, {"'é'", "#233"},
      {"'\\u{1F600}'", "#55357"}, {"'\\''", "#39"}, {"'\\\\'", "#92"}, {"'\\9'", "#9"},
  };
  ExpectValueTrees(characters);
  TSnippet character("x = 'q';", TEntry::BlockEof);
  ASSERT_EQ(AssignedValue(character)->kind, TNodeKind::Char);
  EXPECT_EQ(character.Text(AssignedValue(character)), "'q'");

  struct Case {
    const char* source;
    const char* pattern;
    const char* flags;
  };
  // A slash ends the pattern only when it is neither escaped nor inside a character class. The
  // backslash of "\/" stays in the pattern text.
  const Case regexes[] = {{"/a\\/b/g", "a\\/b", "g"},
                          {"/abc/", "abc", ""},
                          {"/[/]x/m", "[/]x", "m"},
                          {"/\\d+\\.\\d*/", "\\d+\\.\\d*", ""}};
  for (const Case& c : regexes) {
    TSnippet snippet("x = " + std::string(c.source) + ";", TEntry::BlockEof);
    ASSERT_TRUE(snippet.Errors().empty()) << c.source << ": " << snippet.Errors().front();
    INode* value = AssignedValue(snippet);
    // A regular expression literal becomes the creation of an object with two string arguments,
    // the pattern and the flags. The second is there even when the literal has no flags, as an
    // empty string.
    ASSERT_EQ(value->kind, TNodeKind::New) << c.source;
    auto* creation = static_cast<NewNode*>(value);
    EXPECT_EQ(creation->type.kind, kNemraKindClass);
    EXPECT_EQ(creation->type.nameId, kNameRegex);
    EXPECT_EQ(creation->type.isRef, 0);
    EXPECT_TRUE(creation->initialisers.empty());
    ASSERT_EQ(creation->arguments.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_EQ(creation->arguments[i]->kind, TNodeKind::String);
      auto* text = static_cast<StringNode*>(creation->arguments[i].get());
      EXPECT_EQ(text->text, i == 0 ? c.pattern : c.flags) << c.source;
      EXPECT_EQ(text->isWide, 0);
      EXPECT_TRUE(text->parts.empty());
      // The two strings have no tokens of their own, so they share the range of the whole literal.
      EXPECT_EQ(text->range, creation->range);
    }
    EXPECT_EQ(snippet.Text(creation), c.source);
  }
  // The lexer takes one flag letter: "/a/gi" is a literal and a name.
  EXPECT_EQ(ValueTree("/a\\/b/gi").rfind("error: ", 0), 0u);
  // The flags are whatever follows the last slash.
  const TRegexLiteral both = RegexLiteralParts("/a\\/b/gi");
  EXPECT_EQ(both.pattern, "a\\/b");
  EXPECT_EQ(both.flags, "gi");
  // Text too short to hold a pair of slashes yields empty parts.
  EXPECT_EQ(RegexLiteralParts("/").pattern, "");
  EXPECT_EQ(RegexLiteralParts("").flags, "");
}

// [SECTION] Interpolated strings

TEST_F(CreatorLiterals, RegularInterpolatedStrings) {
  // The leading text prints first, even when empty, and then each part in "${...}". Empty text
  // after or between values makes no part, so "${x}${y}" has two. "$$" stands for one dollar sign,
  // and an escaped backslash before "${" does not stop the interpolation.
  const TShapeCase cases[] = {
      {"\"\"", "\"\""},
      {"\"plain text\"", "\"plain text\""},
      {"\"tab\\there\\n\"", "\"tab\there\n\""},
      {"\"a${x}b\"", "\"a\" ${x} ${\"b\"}"},
      {"\"${x}\"", "\"\" ${x}"},
      {"\"${x}${y}\"", "\"\" ${x} ${y}"},
      {"\"a $name b\"", "\"a \" ${name} ${\" b\"}"},
      {"\"cost: $$5\"", "\"cost: $5\""},
      {"\"$$${x}$$\"", "\"$\" ${x} ${\"$\"}"},
      {"\"${x|F2}!\"", "\"\" ${x|F2} ${\"!\"}"},
      {"\"${a + 1, b}\"", "\"\" ${a.Add(1)}"},
      {"\"${f(\"in\")} out\"", "\"\" ${f(\"in\")} ${\" out\"}"},
      {"\"\\\\${x}\\\"\"", "\"\\\" ${x} ${\"\"\"}"},
      {"L\"wide ${x}\"", "L\"wide \" ${x}"},
  };
  ExpectValueTrees(cases);

  // The text before the first value is kept in the node itself and the rest becomes parts: here
  // "a", then x, "b" and y.
  TSnippet snippet("x = \"a${x|N}b$y\";", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  auto* string = static_cast<StringNode*>(AssignedValue(snippet));
  ASSERT_EQ(string->kind, TNodeKind::String);
  EXPECT_EQ(string->isStatement, 0);
  EXPECT_EQ(string->isWide, 0);
  EXPECT_EQ(string->partsWrapped, 0);
  EXPECT_EQ(string->text, "a");
  ASSERT_EQ(string->parts.size(), 3u);
  // Formats run parallel to parts, with an empty entry for a part without one, so the same index
  // serves both lists.
  ASSERT_EQ(string->formats.size(), 3u);
  EXPECT_EQ(string->formats[0], "N");
  EXPECT_EQ(string->formats[1], "");
  EXPECT_EQ(string->formats[2], "");
  EXPECT_EQ(snippet.Text(string->parts[0].get()), "x");
  // A text chunk between values is a node made without tokens, so it has the empty range and can't
  // be traced back to the source by itself.
  EXPECT_EQ(string->parts[1]->range, TokenRangeNone());
  EXPECT_EQ(static_cast<StringNode*>(string->parts[1].get())->isWide, 0);
  // A "$name" takes its part's range.
  ASSERT_EQ(string->parts[2]->kind, TNodeKind::Var);
  EXPECT_EQ(snippet.Text(string->parts[2].get()), "$y");
  EXPECT_EQ(snippet.Text(string).front(), '"');

  TSnippet wide("x = L\"w\";", TEntry::BlockEof);
  auto* wideString = static_cast<StringNode*>(AssignedValue(wide));
  EXPECT_EQ(wideString->isWide, 1);
  EXPECT_EQ(wideString->text, "w");
  EXPECT_TRUE(wideString->parts.empty());
}

TEST_F(CreatorLiterals, VerbatimInterpolatedStrings) {
  // A backslash is an ordinary character here: "\n" stays two characters, and a backslash before
  // the closing quote does not escape it. A doubled quote gives one quote, line breaks are kept,
  // and "$$" still gives one dollar sign. The format "yyyy-MM" is taken as text, not as a
  // subtraction.
  const TShapeCase cases[] = {
      {"@\"\"", "\"\""},
      {"@\"C:\\games\\n\"", "\"C:\\games\\n\""},
      {"@\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
      {"@\"$$5\"", "\"$5\""},
      {"@\"a $name b\"", "\"a \" ${name} ${\" b\"}"},
      {"@\"${e} tail\"", "\"\" ${e} ${\" tail\"}"},
      {"@\"${e|F}\"", "\"\" ${e|F}"},
      {"@\"x${a|yyyy-MM}y${b}\"", "\"x\" ${a|yyyy-MM} ${\"y\"} ${b}"},
      {"@\"two\nlines\"", "\"two\nlines\""},
      {"@L\"wide\\\"", "L\"wide\\\""},
  };
  ExpectValueTrees(cases);

  TSnippet snippet("x = @\"a $name b\";", TEntry::BlockEof);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  auto* string = static_cast<StringNode*>(AssignedValue(snippet));
  ASSERT_EQ(string->kind, TNodeKind::String);
  EXPECT_EQ(string->isWide, 0);
  // "a " is the node's own text, which leaves the name and the chunk " b" as parts.
  ASSERT_EQ(string->parts.size(), 2u);
  ASSERT_EQ(string->formats.size(), 2u);
  EXPECT_EQ(string->formats[0], "");
  EXPECT_EQ(string->formats[1], "");
  // A "$name" of a verbatim string takes the whole literal's range.
  ASSERT_EQ(string->parts[0]->kind, TNodeKind::Var);
  EXPECT_EQ(string->parts[0]->range, string->range);
  EXPECT_EQ(string->parts[1]->range, TokenRangeNone());

  TSnippet wide("x = @L\"w${x}\";", TEntry::BlockEof);
  auto* wideString = static_cast<StringNode*>(AssignedValue(wide));
  EXPECT_EQ(wideString->isWide, 1);
  EXPECT_EQ(wideString->text, "w");
  ASSERT_EQ(wideString->parts.size(), 1u);
  // Its chunks are plain strings.
  TSnippet chunked("x = @L\"${x}w\";", TEntry::BlockEof);
  // Part 0 is x and part 1 is the chunk "w", since the empty leading text is kept in the node and
  // not counted as a part.
  auto* chunk = static_cast<StringNode*>(static_cast<StringNode*>(AssignedValue(chunked))->parts.at(1).get());
  EXPECT_EQ(chunk->isWide, 0);
}

// [SECTION] Map and array literals

TEST_F(CreatorLiterals, MapsAndArrays) {
  // A colon after the first expression makes a map, and "[:]" is the empty one. One trailing comma
  // is allowed and adds nothing. In "[k ? 1 : 2 : 3]" the first colon completes the conditional,
  // so the whole conditional is the key and 3 the value.
  const TShapeCase cases[] = {
      {"[:]", "[:]"},
      {"[]", "[]"},
      {"[1]", "[1]"},
      {"[1, 2, 3,]", "[1, 2, 3]"},
      {"[a: 1, b: 2, c: 3,]", "[a: 1, b: 2, c: 3]"},
      {"[f(x): a + b, \"k\" + n: [1]]", "[f(x): a.Add(b), \"k\".Add(n): [1]]"},
      {"[[1, 2], [:]]", "[[1, 2], [:]]"},
      {"[k ? 1 : 2 : 3]", "[(k ? 1 : 2): 3]"},
  };
  ExpectValueTrees(cases);

  TSnippet snippet("f([:], [], [a: 1, b: 2, c: 3,], [x, y,]);", TEntry::BlockEof);
  auto* arguments = ArgumentsOfF(snippet);
  ASSERT_NE(arguments, nullptr);
  auto* emptyMap = static_cast<MapConstructor*>((*arguments)[0].get());
  ASSERT_EQ(emptyMap->kind, TNodeKind::MapConstructor);
  EXPECT_TRUE(emptyMap->keys.empty());
  EXPECT_TRUE(emptyMap->values.empty());
  EXPECT_EQ(snippet.Text(emptyMap), "[ : ]");
  auto* emptyArray = static_cast<ArrayConstructor*>((*arguments)[1].get());
  ASSERT_EQ(emptyArray->kind, TNodeKind::ArrayConstructor);
  EXPECT_TRUE(emptyArray->elements.empty());
  // "[]" is a single token, hence no space inside, whereas "[:]" is three tokens.
  EXPECT_EQ(snippet.Text(emptyArray), "[]");
  auto* map = static_cast<MapConstructor*>((*arguments)[2].get());
  ASSERT_EQ(map->keys.size(), 3u);
  // Keys and values are two lists in source order, joined by index, so their sizes must agree.
  ASSERT_EQ(map->values.size(), 3u);
  EXPECT_EQ(snippet.Text(map), "[ a : 1 , b : 2 , c : 3 , ]");
  EXPECT_EQ(snippet.Text(map->keys[2].get()), "c");
  // The literal names no types, so the tree creator leaves the key, value and element types void.
  EXPECT_EQ(map->keyType.kind, kNemraKindVoid);
  EXPECT_EQ(map->type.kind, kNemraKindVoid);
  auto* array = static_cast<ArrayConstructor*>((*arguments)[3].get());
  ASSERT_EQ(array->elements.size(), 2u);
  // The trailing comma lies within the literal's range although it adds no element: three
  // separators and brackets aside, only x and y count.
  EXPECT_EQ(snippet.Text(array), "[ x , y , ]");
  EXPECT_EQ(array->elementType.kind, kNemraKindVoid);
  for (const auto& argument : *arguments) EXPECT_EQ(argument->isStatement, 0);
}

}  // namespace
