// The Nemra language service on small sources through the real front end:
// colours by token and use, syntax warnings and semantic errors (markers,
// log lines, the diagnostic text), the stored compiled tree, action parts,
// hover texts with their highlights, texts that cannot be read, and random
// edits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "NemraTestSupport.h"
#include "antlr4-runtime.h"
#include "files/Digest.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/TreeStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/runtime/frontend/Modules.h"
#include "support/LogCapture.h"
#include "ui/skin/Skin.h"

namespace nemra_lang_test {
namespace {

using NemraService = TNemraEditorTest;

// The nodes of a stored text, read as the game's script load reads them.
bool ReadStored(const std::string& text, std::vector<std::unique_ptr<INode>>& nodes) {
  return text.size() > 1 && text[0] == '#' && ReadModuleNodes(Base64Decode(text.substr(1)), nodes);
}

// [SECTION] Colours
TEST_F(NemraService, KeywordsNumbersAndCommentsTakeTheirClasses) {
  SetText("virtual sealed var outlet extension yield class weak 12 0x1F 1.5 // note");
  const std::vector<TRun> runs = Runs();
  const std::vector<std::string> expected = {"foreground", "foreground", "keyword",     "keyword",
                                             "keyword",    "keyword",    "keyword",     "keyword",
                                             "knownglobal", "knownglobal", "knownglobal", "comment"};
  std::vector<std::string> classes;
  for (const TRun& run : runs) classes.push_back(run.colourClass);
  EXPECT_EQ(classes, expected);
  // The end-of-file token gets neither span nor run.
  EXPECT_EQ(service->TokenSpans().size(), 2 * runs.size());
  EXPECT_EQ(service->Tokens().back()->getType(), antlr4::Token::EOF);

  SetText("");
  EXPECT_TRUE(Runs().empty());
  EXPECT_TRUE(Markers().empty());
  SetText("x");
  EXPECT_EQ(Runs(), (std::vector<TRun>{{0, 1, "foreground"}}));
}

TEST_F(NemraService, NamesAreColouredByWhatTheyName) {
  SetText(R"(class A {
  int field;
  A other;
  int g(int p) {
    int local = p;
    return local + field + other.field;
  }
})");
  EXPECT_EQ(RunOf("local", 1).colourClass, "knownglobal");  // a local's use
  EXPECT_EQ(RunOf("p", 1).colourClass, "field");            // a parameter
  EXPECT_EQ(RunOf("field", 1).colourClass, "field");        // a field
  EXPECT_EQ(RunOf("int", 0).colourClass, "keyword");        // int written as a type
  EXPECT_EQ(RunOf("A", 1).colourClass, "field");            // a class written as a type
  EXPECT_EQ(RunOf("field", 2).colourClass, "foreground");   // a member after "."
  EXPECT_EQ(RunOf("g").colourClass, "foreground");
}

TEST_F(NemraService, RunsSitOnTheTokensBytes) {
  // A two-byte character on an earlier line and on the token's line.
  SetText("// \xC3\xA9\nclass A { string s = \"\xC3\xA9\"; }");
  EXPECT_EQ(RunOf("class"), (TRun{6, 11, "keyword"}));
  const int32_t close = At("}");
  EXPECT_EQ(RunOf("}"), (TRun{close, close + 1, "foreground"}));
  // A byte-order mark shifts nothing.
  SetText("\xEF\xBB\xBF" "class A {}");
  EXPECT_EQ(RunOf("class"), (TRun{3, 8, "keyword"}));
  EXPECT_EQ(RunOf("A"), (TRun{9, 10, "foreground"}));
}

// [SECTION] Diagnostics
TEST_F(NemraService, SyntaxErrorsAreWarningsThatAreNotLogged) {
  TLogCapture log;
  std::string joined = "unset";
  service->SetErrorTextCallback([&joined](const std::string& text) { joined = text; });
  SetText("class A { int f( }");
  EXPECT_TRUE(service->HadSyntaxError());
  const std::vector<TRun> markers = Markers();
  ASSERT_FALSE(markers.empty());
  for (const TRun& marker : markers) EXPECT_EQ(marker.colourClass, "warning");
  EXPECT_FALSE(log.Contains("line 1:"));
  EXPECT_FALSE(joined.empty());
  EXPECT_EQ(joined.back(), '\n');

  // A lexer error is a syntax error too.
  SetText("class A { int f() { return 1 \x01; } }");
  EXPECT_TRUE(service->HadSyntaxError());
  ASSERT_FALSE(Markers().empty());
  EXPECT_EQ(Markers()[0].colourClass, "warning");

  SetText("class A {}");
  EXPECT_FALSE(service->HadSyntaxError());
  EXPECT_EQ(joined, "");
  EXPECT_TRUE(Markers().empty());
}

TEST_F(NemraService, SemanticErrorsAreLoggedErrorsUnderlinedFromTheirColumn) {
  TLogCapture log(LOG_INFO);
  std::string joined;
  service->SetErrorTextCallback([&joined](const std::string& text) { joined = text; });
  SetText("class A {\n  void f() {\n\t\tmissing;\n  }\n}");
  ASSERT_EQ(service->Scope()->diagnostics.size(), 1u);
  const Diagnostic& error = service->Scope()->diagnostics[0];
  EXPECT_EQ(error.severity, kSeverityError);
  const int32_t at = At("missing");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{at, at + 7, "error"}}));
  EXPECT_EQ(editor->Diagnostics()[0].message, error.message);
  EXPECT_EQ(editor->Diagnostics()[0].underline, 1);
  EXPECT_EQ(joined, error.message + "\n");
  // Two tabs count 4 each: the underline starts at column 8.
  const std::string expected = "line 3: " + error.message + ":\n\t\tmissing;\n        #######\n";
  EXPECT_TRUE(log.Contains(expected)) << log.Text();
}

TEST_F(NemraService, ADiagnosticAtTheEndOfTheInputGoesOnTheLastRealToken) {
  SetText("class A { void f() { ");
  ASSERT_FALSE(Markers().empty());
  const int32_t brace = At("{", 1);
  for (const TRun& marker : Markers()) {
    EXPECT_EQ(marker.start, brace);
    EXPECT_EQ(marker.end, brace + 1);
  }
}

TEST_F(NemraService, InvalidUtf8LeavesOneWarningAtTheFirstBadByte) {
  SetText("class A {}");
  ASSERT_FALSE(Runs().empty());
  std::string joined;
  service->SetErrorTextCallback([&joined](const std::string& text) { joined = text; });
  service->SetContextObject(block.Get());
  SetText("class A { string s = \"caf\xE9\"; }");
  EXPECT_TRUE(service->Tokens().empty());
  EXPECT_TRUE(service->TokenNodes().empty());
  EXPECT_TRUE(Runs().empty());
  const int32_t bad = At("\xE9");
  EXPECT_EQ(Markers(), (std::vector<TRun>{{bad, bad + 1, "warning"}}));
  EXPECT_EQ(editor->Diagnostics()[0].message, NemraLangInterface::kInvalidUtf8Message);
  EXPECT_EQ(joined, std::string(NemraLangInterface::kInvalidUtf8Message) + "\n");
  EXPECT_EQ(StoredCode(), "");
  EXPECT_EQ(Hover(0), "");
}

TEST_F(NemraService, MarkersOfOneRangeAreKeptOnce) {
  // How the service files its diagnostics: one range twice keeps the
  // first; the same start with another end goes before the one there.
  InsertDiagnosticMarker(*editor, 4, 8, LangColor("warning"), "first");
  InsertDiagnosticMarker(*editor, 4, 8, LangColor("error"), "second");
  InsertDiagnosticMarker(*editor, 4, 6, LangColor("error"), "shorter");
  InsertDiagnosticMarker(*editor, 1, 2, LangColor("error"), "before");
  std::vector<std::string> messages;
  for (const ScriptDiagnostic& marker : editor->Diagnostics()) messages.push_back(marker.message);
  EXPECT_EQ(messages, (std::vector<std::string>{"before", "shorter", "first"}));
  EXPECT_EQ(Markers(), (std::vector<TRun>{{1, 2, "error"}, {4, 6, "error"}, {4, 8, "warning"}}));
  // A use without a range gets no highlight.
  AddScopeMarker(*editor, service->TokenSpans(), TokenRangeNone());
  EXPECT_EQ(Markers().size(), 3u);
}

// [SECTION] The stored tree
TEST_F(NemraService, ACleanParseStoresTheCompiledTree) {
  SetText("");
  EXPECT_EQ(StoredCode(), "");  // no context object yet
  service->SetContextObject(block.Get());
  SetText("");
  EXPECT_EQ(StoredCode(), "#BQAAAHic+8/GwMAAAAUYAQY=");

  // A semantic error does not matter; a syntax error (a lexer's too)
  // leaves the field as it was.
  SetText("class A { int f() { return missing; } }");
  const std::string stored = StoredCode();
  EXPECT_NE(stored, "#BQAAAHic+8/GwMAAAAUYAQY=");
  EXPECT_EQ(stored[0], '#');
  SetText("class A { int f( }");
  EXPECT_EQ(StoredCode(), stored);
  SetText("class A { int f() { return 1 \x01; } }");
  EXPECT_EQ(StoredCode(), stored);
}

TEST_F(NemraService, TheGameDecodesAndCompilesWhatWasStored) {
  service->SetContextObject(block.Get());
  SetText(R"(enum Mood { Calm, Angry }
class Greeter {
  int count;
  int Greet(int times) { count = count + times; return count; }
})");
  ASSERT_TRUE(service->Scope()->diagnostics.empty());
  // The editor's tables go before the game compiles (both on one thread).
  service->Reset();
  std::vector<std::unique_ptr<INode>> nodes;
  ASSERT_TRUE(ReadStored(StoredCode(), nodes));
  std::vector<ClassDef*> classes;
  std::vector<EnumDef*> enums;
  ScopeContext context;
  for (const auto& node : nodes) {
    if (node->kind == TNodeKind::ClassDef) {
      auto* cls = static_cast<ClassDef*>(node.get());
      classes.push_back(cls);
      context.localClasses.GetOrAdd(cls->nameId) = cls;
    } else if (node->kind == TNodeKind::EnumDef) {
      auto* enumDef = static_cast<EnumDef*>(node.get());
      enums.push_back(enumDef);
      context.localEnums.GetOrAdd(enumDef->nameId) = enumDef;
    }
  }
  ASSERT_EQ(classes.size(), 1u);
  ASSERT_EQ(enums.size(), 1u);
  EXPECT_STREQ(GetInternedName(classes[0]->nameId), "Greeter");
  AnalyzeBatch(context, classes, enums, {});
  EXPECT_TRUE(context.diagnostics.empty());
  EXPECT_NE(ClassDef::FindMember(classes[0], int16_t(InternName("Greet")), &context), nullptr);
  ClearNameNodeIndex();
  // The editor goes on after the game's compile.
  service->Refresh();
  EXPECT_TRUE(service->Scope()->diagnostics.empty());
  EXPECT_NE(Hover(At("times;")).find(" Arg: int times"), std::string::npos);

}

std::string FailingEncoder(std::string_view) { return std::string(); }

TEST_F(NemraService, AFailedCompressionLeavesTheFieldAndWarns) {
  service->SetContextObject(block.Get());
  SetText("class A {}");
  const std::string stored = StoredCode();
  ASSERT_FALSE(stored.empty());
  TLogCapture log;
  NemraLangInterface::SetTreeEncoder(&FailingEncoder);
  SetText("class B {}");
  NemraLangInterface::SetTreeEncoder(nullptr);
  EXPECT_EQ(StoredCode(), stored);
  EXPECT_TRUE(log.Contains("compressing it failed")) << log.Text();
  SetText("class B {}");
  EXPECT_NE(StoredCode(), stored);
}

// [SECTION] Action parts
TEST_F(NemraService, AnActionPartIsAStaticFunctionOfTheActionPartsClass) {
  struct TCase {
    bool returnsBool;
    const char* returnType;
  } cases[] = {{true, "bool"}, {false, "void"}};
  for (const TCase& c : cases) {
    Attach(TNemraServiceFlags::ActionPartBlock | FlagIf(c.returnsBool, TNemraServiceFlags::ReturnsBool), 7);
    service->SetContextObject(block.Get());
    SetText(c.returnsBool ? "int x = 1;\nx = x + 1;\nreturn x > 0;" : "int x = 1;\nx = x + 1;");
    ClassDef* parts = service->FindClass("__ActionPartsNR");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->nameId, kNameActionParts);
    ASSERT_EQ(parts->functions.size(), 1u);
    const FunctionDef& function = *parts->functions[0];
    EXPECT_STREQ(GetInternedName(function.nameId), "__ap7");
    EXPECT_TRUE(function.isStatic);
    EXPECT_EQ(function.returnType.ToString(), c.returnType);
    EXPECT_TRUE(service->Scope()->diagnostics.empty()) << service->Scope()->diagnostics[0].message;
    // Its tokens lead to its nodes.
    EXPECT_NE(service->TokenNodes()[0], nullptr);
    EXPECT_EQ(RunOf("x", 1).colourClass, "knownglobal");
    // The block is stored, the class is not.
    std::vector<std::unique_ptr<INode>> nodes;
    ASSERT_TRUE(ReadStored(StoredCode(), nodes));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->kind, TNodeKind::Block);
  }
}

// [SECTION] Hover
TEST_F(NemraService, HoverNamesTheNodeAndTheTypeAndHighlightsALocalsUses) {
  const std::string text = R"(class A {
  int f(int p) {
    int v = p;
    v = v + v;
    return v;
  }
})";
  SetText(text);
  // A keyword under the block.
  const int32_t keyword = At("return");
  const int32_t k = service->TokenIndexAtStrict(keyword);
  ASSERT_GE(k, 0);
  EXPECT_EQ(Hover(keyword), std::to_string(keyword) + " " + std::to_string(k) + " class ReturnNode -> int");
  // A typed local: one marker per use and one for the definition, in the
  // order of their places.
  const int32_t use = At("v;", 1);
  const int32_t u = service->TokenIndexAtStrict(use);
  EXPECT_EQ(Hover(use), std::to_string(use) + " " + std::to_string(u) + " Var: int v class VarNode -> int");
  const int32_t definition = At("int v");
  const std::vector<TRun> expected = {{definition, definition + 9, "scope"},
                                      {At("v", 1), At("v", 1) + 1, "scope"},
                                      {At("v", 2), At("v", 2) + 1, "scope"},
                                      {At("v", 3), At("v", 3) + 1, "scope"},
                                      {At("v;", 1), At("v;", 1) + 1, "scope"}};
  EXPECT_EQ(Markers(), expected);
  // An assigned one is a reference.
  EXPECT_EQ(Hover(At("v", 1)), std::to_string(At("v", 1)) + " " + std::to_string(service->TokenIndexAtStrict(At("v", 1))) +
                                   " Var: int v class VarNode -> ref int");
  EXPECT_EQ(Markers().size(), 5u);
  // A parameter.
  const int32_t p = At("p;");
  EXPECT_EQ(Hover(p), std::to_string(p) + " " + std::to_string(service->TokenIndexAtStrict(p)) +
                          " Arg: int p class VarNode -> int");
  EXPECT_TRUE(Markers().empty());  // the highlights of the last hover went
  // A written type.
  const int32_t type = At("int", 1);
  EXPECT_EQ(Hover(type), std::to_string(type) + " " + std::to_string(service->TokenIndexAtStrict(type)) +
                             " Type: int class FunctionDef");
  // Between tokens: nothing.
  EXPECT_EQ(Hover(At("class") + 5), "");
}

TEST_F(NemraService, HoverOfTokensWithoutNodesOrTypes) {
  // A keyword whose innermost node is a block: the node's class only.
  Attach(TNemraServiceFlags::ActionPartBlock, 1);
  SetText("int x = 1;\nswitch (x) { case 1: x = 2; }");
  const int32_t keyword = At("case");
  const int32_t c = service->TokenIndexAtStrict(keyword);
  ASSERT_EQ(service->TokenNodes()[size_t(c)]->kind, TNodeKind::Block);
  EXPECT_EQ(Hover(keyword), std::to_string(keyword) + " " + std::to_string(c) + " class BlockNode");
  Attach();

  // A definition without a type (its own initialiser names it, so none can
  // be inferred): the highlights, but no text.
  SetText("class A {\n  void f() {\n    var v = v;\n  }\n}");
  const int32_t use = At("v;");
  EXPECT_EQ(Hover(use), "");
  int highlights = 0;
  for (const TRun& marker : Markers()) highlights += marker.colourClass == "scope" ? 1 : 0;
  EXPECT_EQ(highlights, 2);
  // A token no node covers: the position and the token index with a
  // trailing blank.
  SetText("class A {}\n;");
  const int32_t semicolon = At(";");
  const int32_t k = service->TokenIndexAtStrict(semicolon);
  ASSERT_EQ(service->TokenNodes()[size_t(k)], nullptr);
  EXPECT_EQ(Hover(semicolon), std::to_string(semicolon) + " " + std::to_string(k) + " ");
}

TEST_F(NemraService, ASkinWithoutScopeRemovesEveryMarkerOfColourZero) {
  SetText("class A { void f() { missing; } }");
  ASSERT_EQ(Markers().size(), 1u);
  skin.SetNamedColor("scope", 0);
  skin.SetNamedColor("error", 0);
  SetText("class A { void f() { missing; } }");
  ASSERT_EQ(editor->Diagnostics().size(), 1u);
  Hover(0);
  EXPECT_TRUE(editor->Diagnostics().empty());
}

// [SECTION] Lifetime
TEST_F(NemraService, TwoEditorsShareTheFrontEndsTablesSafely) {
  ScriptEditor* second = Focused(new ScriptEditor(), 400, 300);
  auto* other = NemraLangInterface::Create(second, TNemraServiceFlags::None, 0);
  second->SetLanguage(other, TEditorLanguage::Other);
  SetText("class A { int f(int p) { int v = p; return v + v + p; } }");
  second->SetText("class B { int g() { return 1 + 2 + 3 + 4 + 5 + 6; } }");
  // The second Refresh holds the tables: the first editor's hover names
  // what its own trees tell.
  const int32_t v = At("v +");
  EXPECT_EQ(Hover(v), std::to_string(v) + " " + std::to_string(service->TokenIndexAtStrict(v)) + " class VarNode -> int");
  // An edit in each, then the first service goes with its trees while the
  // second holds the tables: nothing it left there is read (ASan watches).
  service->Refresh();
  other->Refresh();
  editor->SetLanguage(nullptr, TEditorLanguage::Other);
  for (int32_t position = 0; position < int32_t(second->GetText().size()); ++position) {
    std::string out;
    other->HoverText(out, position);
    EXPECT_EQ(out.find("Var:"), std::string::npos) << out;
    EXPECT_EQ(out.find("Arg:"), std::string::npos) << out;
  }
  Attach();
  SetText("class A { int f(int p) { int v = p; return v; } }");
  EXPECT_NE(Hover(At("v;")).find("Var: int v"), std::string::npos);
  EXPECT_EQ(RunOf("v", 1).colourClass, "knownglobal");
}

TEST_F(NemraService, ResetDropsTheAnalysisAndTheFrontEndsTables) {
  SetText("class A { int f(int p) { int v = p; return v; } }");
  ASSERT_FALSE(NameNodeIndex().Empty());
  service->Reset();
  EXPECT_TRUE(service->Tokens().empty());
  EXPECT_EQ(service->FindClass("A"), nullptr);
  EXPECT_TRUE(NameNodeIndex().Empty());
  EXPECT_TRUE(TypeAtTokenMap().Empty());
  EXPECT_EQ(Hover(At("v")), "");
}

TEST_F(NemraService, RandomEditsAndResetsLeaveNoDanglingNode) {
  const std::string pieces[] = {"class ", "A", " {", "}", " int ", "f(", ")", " { ", "return ", "x", ";", "\n",
                                " = ", "1", ".", "new A()", "switch (x) { case 1: break; }", "var", "\t", "(",
                                "\"s\"", "//c\n", "interface I { void g(); }", " : I", "override ", "virtual "};
  std::mt19937 random(75);
  TLogCapture quiet(LOG_ERROR);
  service->SetContextObject(block.Get());
  const std::string start = "class A { int x; int f() { return x; } }";
  SetText(start);
  for (int i = 0; i < 1000; ++i) {
    const std::string& text = editor->GetText();
    const size_t at = random() % (text.size() + 1);
    switch (random() % 5) {
      case 0:  // typed, with completion and tips
        Caret(at);
        Type(std::string(1, "a.( }\r,x"[random() % 9]));
        break;
      case 1:
      case 2:
        editor->InsertBytes(at, pieces[random() % std::size(pieces)]);
        editor->Relayout();
        break;
      case 3:
        if (!text.empty()) {
          const size_t from = std::min(at, text.size() - 1);
          editor->RemoveBytes(from, std::min<size_t>(1 + random() % 3, text.size() - from));
          editor->Relayout();
        }
        break;
      default:
        service->Reset();
        service->Refresh();
        break;
    }
    if (editor->GetText().size() > 600) SetText(start);
    Caret(random() % (editor->GetText().size() + 1));
    service->OnCaretMoved();
    Hover(int32_t(random() % (editor->GetText().size() + 1)));
  }
  SUCCEED();
}

}  // namespace
}  // namespace nemra_lang_test
