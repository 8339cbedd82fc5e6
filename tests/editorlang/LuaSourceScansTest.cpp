// The one-shot scans of Lua sources: string literals, required modules,
// the uses of globals and of the fields beneath them, and ReplaceAll.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "LuaTestSupport.h"
#include "editorlang/lua/LuaSourceScans.h"

namespace lua_lang_test {
namespace {

// Runs the one-shot scans over short sources and compares the strings they report. Literals and
// Uses turn the callback-style scans into plain lists, so that a test can compare contents and
// order in one step. Uses also hands out the required modules that the same scan collects. The
// tests cover broken and non-UTF-8 sources too, where a scan has to end with few results or none.
std::vector<std::string> Literals(const std::string& source) {
  std::vector<std::string> literals;
  ForEachLuaStringLiteral(source, [&literals](const std::string& text) { literals.push_back(text); });
  return literals;
}

// "t.a.b@3 write" for each report.
std::vector<std::string> Uses(const std::string& source, std::vector<std::string>* modules = nullptr) {
  std::vector<std::string> uses;
  // Starts with an entry so that the tests notice if the scan adds to the list instead of
  // replacing it.
  std::vector<std::string> found = {"left over"};
  CollectLuaGlobalUses(
      source,
      [&uses](const TLuaUsePath& path, int32_t line, bool write) {
        // The path is flattened to text inside the callback, so nothing of it is kept once the
        // callback returns.
        std::string text = path.global->name;
        for (const LField* field : path.fields) text += "." + field->name;
        uses.push_back(text + "@" + std::to_string(line) + (write ? " write" : ""));
      },
      found);
  if (modules != nullptr) *modules = found;
  return uses;
}

TEST(LuaSourceScans, StringLiteralsAsWritten) {
  // Delimiters stay on the literals, and quoted words inside a comment are not reported.
  EXPECT_EQ(Literals("a = 'one' .. \"two\" .. [==[three]==] -- 'not' \"this\""),
            (std::vector<std::string>{"'one'", "\"two\"", "[==[three]==]"}));
  EXPECT_EQ(Literals("x = 'broken"), std::vector<std::string>{});
  // The source does not parse, yet its literal is found: the scan does not depend on a valid tree.
  EXPECT_EQ(Literals("if then 'still' end end"), std::vector<std::string>{"'still'"});
  EXPECT_EQ(Literals("x = 'caf\xe9'"), std::vector<std::string>{});
  // The callable goes before the scan returns.
  auto held = std::make_shared<int>(0);
  ForEachLuaStringLiteral("'a'", [held](const std::string&) { ++*held; });
  EXPECT_EQ(*held, 1);
  // A kept copy of the callable would hold a second reference and the count would be 2.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(LuaSourceScans, RequiredModulesOfCallStatements) {
  std::vector<std::string> modules;
  Uses("require(\"m1\") require \"m2\" local m = require('m3') require('m1')", &modules);
  // Repeated modules are listed again, in source order. m3 is not listed because its call is part
  // of a local's value and not a statement of its own.
  EXPECT_EQ(modules, (std::vector<std::string>{"m1", "m1"}));
  const std::unique_ptr<TScoped> scoped = BuildScope("require('a') f('b') x.require('c')", false);
  // x.require does not count: its callee is a field access and not the plain name require.
  EXPECT_EQ(CollectRequiredModules(scoped->root.get()), std::vector<std::string>{"a"});
  EXPECT_TRUE(CollectRequiredModules(nullptr).empty());
}

TEST(LuaSourceScans, GlobalUsesWithTheirLines) {
  // Reports go global by global, not by position: the read of x comes before its write, although
  // the write stands first in the source.
  EXPECT_EQ(Uses("x = 1; print(x)"), (std::vector<std::string>{"x@1", "x@1 write", "print@1"}));
  // The write mark goes to the global at the head of the path; the fields beneath it are reported
  // without one.
  EXPECT_EQ(Uses("t.a.b = 1"), (std::vector<std::string>{"t@1 write", "t.a@1", "t.a.b@1"}));
  // l is a local, so neither l.k nor the read of l is reported.
  EXPECT_EQ(Uses("local l = 1\nl.k = 2\ng = l\n\nfunction h.m() end"),
            (std::vector<std::string>{"g@3 write", "h@5 write"}));
  std::vector<std::string> modules = {"kept?"};
  EXPECT_TRUE(Uses("x = 'caf\xe9'", &modules).empty());
  // Text that cannot be lexed still empties the list, both the caller's entry and the one Uses
  // starts with.
  EXPECT_TRUE(modules.empty());
  // Fields as deep as a long chain.
  std::string chain = "x = a";
  for (int i = 0; i < 30000; ++i) chain += ".b";
  size_t reports = 0;
  size_t deepest = 0;
  std::vector<std::string> modules2;
  CollectLuaGlobalUses(
      chain,
      [&](const TLuaUsePath& path, int32_t, bool) {
        ++reports;
        deepest = std::max(deepest, path.fields.size());
      },
      modules2);
  // One report each for x and a, and one for each of the 30000 nested fields.
  EXPECT_EQ(reports, 30002u);
  EXPECT_EQ(deepest, 30000u);
}

TEST(LuaSourceScans, ReplaceAllGoesOnAfterWhatItInserted) {
  // Searching again inside the inserted text would find a new "a" each time and not end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("a.b.c", ".", "::"), "a::b::c");
  // An empty pattern would match at each position, so the text comes back as it was.
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll("abc", "d", "x"), "abc");
  EXPECT_EQ(ReplaceAll("xx", "x", ""), "");
}

}  // namespace
}  // namespace lua_lang_test
