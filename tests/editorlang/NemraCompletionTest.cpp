// Typing in a Nemra editor: indentation on Enter and "}", member and enum
// value lists, the identifier list with its keywords and Create items, the
// definitions acceptance writes, the pop-up's keys and clicks, call
// signatures and their tip, and what goes when the service goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NemraTestSupport.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/Tooltip.h"

namespace nemra_lang_test {
namespace {

class NemraCompletion : public TNemraEditorTest {
 protected:
  CompletionPopup& Popup() { return *service->Popup(); }
  const CompletionItem* Item(const std::string& name) {
    for (const CompletionItem& item : Popup().GetData()->Items()) {
      if (item.name == name) return &item;
    }
    return nullptr;
  }
  void Select(const std::string& name) { editor_lang_test::SelectItem(Popup(), name); }
  uint64_t CaretPosition() { return editor->Carets()[0].position; }
  bool TipShown() { return service->SignatureTip() != nullptr && root->HasWindow(service->SignatureTip()); }
  std::string TipText() { return service->SignatureTip()->GetText(); }
};

// [SECTION] Indentation
TEST_F(NemraCompletion, EnterIndentsFromTheLineAbove) {
  editor_lang_test::ExpectIndentsAfterEnter(*editor, {
                                                         {"\t{", "\t{\n    "},
                                                         {"  if (x) {", "  if (x) {\n  "},
                                                         {"    x", "    x\n    "},
                                                         {"x", "x\n"},
                                                     });
}

TEST_F(NemraCompletion, AClosingBraceStepsBackTwoBlanks) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\n    ", "{\n  }"},
      {"{\n\t", "{\n\t}"},
      {"{\n ", "{\n }"},
      {"    ", "    }"},  // the first line
  };
  for (const auto& [text, after] : cases) {
    SetText(text);
    TypeAtEnd("}");
    EXPECT_EQ(editor->GetText(), after) << text;
    EXPECT_EQ(CaretPosition(), after.size()) << text;
  }
}

// [SECTION] Members and enum values
constexpr char kMembers[] = R"(class A {
  int bar;
  int baz;
  int m() { return 1; }
  int m(int a) { return a; }
  int m(int a, int b) { return b; }
  void f(A obj) {
    obj;
  }
})";

TEST_F(NemraCompletion, ADotListsTheMembersOfTheClass) {
  SetText(kMembers);
  Caret(uint64_t(At("obj;") + 3));
  Type(".");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(service->CompletionMode(), NemraLangInterface::kMemberCompletion);
  const CompletionItem* overloads = Item("m");
  ASSERT_NE(overloads, nullptr);
  EXPECT_EQ(overloads->detail, "3 overloads");
  EXPECT_EQ(overloads->icon, int32_t(TCompletionIcon::Method));
  ASSERT_NE(Item("bar"), nullptr);
  EXPECT_EQ(Item("bar")->detail, "int");
  EXPECT_EQ(Item("bar")->icon, int32_t(TCompletionIcon::Var));
  EXPECT_NE(Item("f"), nullptr);
  const std::vector<std::string> names = PopupNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), CompletionNameLess));
  // A letter selects the first member it begins.
  Type("b");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(SelectedName(), "bar");
  Type("az");
  EXPECT_EQ(SelectedName(), "baz");
  // "_" hides the pop-up.
  Type("_");
  EXPECT_FALSE(Shown());
}

TEST_F(NemraCompletion, ASpaceAfterCaseListsTheSwitchedEnumsValues) {
  SetText(R"(enum Mood { Calm, Angry, Asleep }
class A {
  void f(Mood mood) {
    Mood m = mood;
    switch (m) {
      case
    }
  }
})");
  Caret(uint64_t(At("case") + 4));
  Type(" ");
  ASSERT_TRUE(Shown());
  // The values, then the members of the enum's class.
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"Angry", "Asleep", "Calm", "Index"}));
  EXPECT_EQ(Item("Calm")->detail, "enum");
  Select("Calm");
  Key(kKeyTab);
  EXPECT_FALSE(Shown());
  EXPECT_NE(editor->GetText().find("case Mood.Calm\n"), std::string::npos) << editor->GetText();
  EXPECT_EQ(Popup().GetInsertPrefix(), "");
}

// [SECTION] Identifiers and Create items
constexpr char kClassBody[] = R"(interface I {
  void g(int n);
}
class Base {
  virtual bool f(float dt) { return true; }
}
class B : Base, I {
  void g(int n) {}

})";

TEST_F(NemraCompletion, ALetterInAClassBodyListsNamesKeywordsAndCreateItems) {
  SetText(kClassBody);
  Caret(editor->GetText().size() - 1);
  Type("x");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(service->CompletionMode(), NemraLangInterface::kIdentifierCompletion);
  const CompletionItem* override = Item("f (Create Override)");
  ASSERT_NE(override, nullptr);
  EXPECT_EQ(override->detail, "");
  EXPECT_NE(override->owner, nullptr);
  const CompletionItem* implementation = Item("g (Create Implementation)");
  ASSERT_NE(implementation, nullptr);
  EXPECT_NE(implementation->owner, nullptr);
  int keywords = 0;
  for (const CompletionItem& item : Popup().GetData()->Items()) keywords += item.detail == "keyword" ? 1 : 0;
  EXPECT_EQ(keywords, 16);
  for (const char* name : {"var", "outlet", "override", "interface"}) {
    ASSERT_NE(Item(name), nullptr) << name;
    EXPECT_EQ(Item(name)->detail, "keyword");
  }
  // The classes of the text and of the engine.
  ASSERT_NE(Item("Base"), nullptr);
  EXPECT_EQ(Item("Base")->detail, "class");
  EXPECT_EQ(Item("I")->icon, int32_t(TCompletionIcon::Interface));
  EXPECT_NE(Item("object"), nullptr);
  EXPECT_NE(Item("int"), nullptr);
  EXPECT_NE(Item("Delay"), nullptr);
}

TEST_F(NemraCompletion, AcceptingACreateItemWritesTheDefinition) {
  struct TCase {
    const char* item;
    const char* definition;
  } cases[] = {
      {"f (Create Override)", "override bool f(float dt)\n  {\n    \n  }"},
      {"g (Create Implementation)", "void g(int n)\n  {\n    \n  }"},
  };
  for (const TCase& c : cases) {
    SetText(std::string(kClassBody) + "\n");
    const uint64_t line = editor->GetText().size() - 3;  // the empty line before the class's "}"
    std::string indented = editor->GetText();
    SetText(indented.insert(size_t(line), "  "));
    Caret(line + 2);
    Type("x");
    ASSERT_TRUE(Shown()) << c.item;
    Select(c.item);
    Key(kKeyTab);
    EXPECT_FALSE(Shown());
    const std::string& text = editor->GetText();
    EXPECT_EQ(text.substr(size_t(line), std::string(c.definition).size() + 2), std::string("  ") + c.definition);
    // The caret on the empty body line.
    EXPECT_EQ(CaretPosition(), line + 2 + std::string(c.definition).find("    ") + 4) << c.item;
  }
}

TEST_F(NemraCompletion, ADefinitionOnTheFirstLineHasNoIndentation) {
  SetText("class Base { virtual bool f(float dt) { return true; } } class B : Base {  }");
  Caret(uint64_t(At("{  }") + 2));
  Type("f");
  ASSERT_TRUE(Shown());
  Select("f (Create Override)");
  Key(kKeyTab);
  EXPECT_NE(editor->GetText().find("{ override bool f(float dt)\n{\n  \n} }"), std::string::npos) << editor->GetText();
}

TEST_F(NemraCompletion, AClickAcceptsAndTheArrowsOnlyMove) {
  SetText(kMembers);
  Caret(uint64_t(At("obj;") + 3));
  Type(".");
  ASSERT_TRUE(Shown());
  const std::string before = editor->GetText();
  Key(kKeyDown);
  Key(kKeyDown);
  EXPECT_EQ(editor->GetText(), before);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(SelectedName(), PopupNames().at(2));

  ListBox* list = Popup().GetList();
  ScrollPane* pane = Popup().GetPane();
  root->Layout();
  const int y = int(pane->GetY()) + list->GetItemTop(1) + 2;
  const int x = int(pane->GetX()) + 20;
  const std::string picked = PopupNames().at(1);
  Send(kEventMouseMove, x, y);
  Send(kEventLeftDown, x, y);
  Send(kEventLeftUp, x, y);
  EXPECT_FALSE(Shown());
  EXPECT_NE(editor->GetText().find("obj." + picked + ";"), std::string::npos) << editor->GetText();
  EXPECT_TRUE(editor->IsFocused());

  // Without a selected item acceptance only hides.
  SetText(kMembers);
  Caret(uint64_t(At("obj;") + 3));
  Type(".");
  ASSERT_TRUE(Shown());
  list->ClearSelection();
  const std::string unchanged = editor->GetText();
  Key(kKeyTab);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(editor->GetText(), unchanged);
}

// [SECTION] Signatures
// Each call in a function of its own (a failed statement ends its block's
// checks).
constexpr char kCalls[] = R"(class A {
  int m(int a) { return a; }
  int m(int a, float b) { return a; }
  static int s(int n) { return n; }
  A(int start) {}
  void f1(A obj) { obj.m(); }
  void f2(A obj) { obj.m(1); }
  void f3() { A.s(2); }
  void f4(int i) { i.ToString(1, 2); }
  void f5(int i) { i.ToString(); }
  void f6() { A made = new A(3); }
  void f7() { int after = 1; }
})";

TEST_F(NemraCompletion, AnOpeningBracketShowsTheCallsSignatures) {
  struct TCase {
    const char* call;  // the bracket at its end was just typed
    const char* tip;
  } cases[] = {
      // An overload set not chosen yet: one line a function.
      {"obj.m(", "int A.m(int a, float b)\nint A.m(int a)"},
      {"obj.m(1", "int A.m(int a)"},
      // Through the class value the first parameter is listed too.
      {"A.s(", "int A.s(int n)"},
      // Engine functions have no parameter nodes.
      {"i.ToString(1", "string int.ToString(string a1)\nstring int.ToString()"},
      {"new A(", "A new A(A this, int start)"},
  };
  for (const TCase& c : cases) {
    SetText(kCalls);
    Caret(uint64_t(At(c.call) + int32_t(std::string(c.call).find('(')) + 1));
    service->OnCharTyped('(');
    EXPECT_NE(service->SignatureAnchor(), -1) << c.call;
    ASSERT_TRUE(TipShown()) << c.call;
    EXPECT_EQ(TipText(), c.tip) << c.call;
  }
  // Leaving the call's range hides the tip.
  Caret(uint64_t(At("int after")));
  service->OnCaretMoved();
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(service->SignatureAnchor(), -1);
}

TEST_F(NemraCompletion, ParameterListsFromSignaturesOnly) {
  // An engine function has no parameter nodes: a0, a1 ...; from a1 when the
  // first is skipped; an empty signature gives nothing.
  auto function = FunctionDef::FunctionDefEngine(Name("Mix"), 0, KindType(kNemraKindInt),
                                                 {KindType(kNemraKindInt), KindType(kNemraKindFloat)});
  function->signature = FuncType(kNemraKindFuncPtr, {KindType(kNemraKindInt), KindType(kNemraKindFloat),
                                                     KindType(kNemraKindInt)});
  std::string text;
  NemraLangInterface::AppendParameterList(text, *function, true);
  EXPECT_EQ(text, "int a0, float a1");
  text.clear();
  NemraLangInterface::AppendParameterList(text, *function, false);
  EXPECT_EQ(text, "float a1");
  FunctionDef empty(TokenRangeNone());
  text.clear();
  NemraLangInterface::AppendParameterList(text, empty, false);
  NemraLangInterface::AppendParameterList(text, empty, true);
  EXPECT_EQ(text, "");
}

// [SECTION] Lifetime
TEST_F(NemraCompletion, AShownPopupAndTipGoOnceWithTheService) {
  SetText(kCalls);
  Caret(uint64_t(At("obj.m(") + 6));
  service->OnCharTyped('(');
  ASSERT_TRUE(TipShown());
  Caret(uint64_t(At("obj.m(") + 3));
  service->OnCharTyped('.');
  ASSERT_TRUE(Shown());
  ScrollPane* pane = Popup().GetPane();
  Tooltip* tip = service->SignatureTip();
  ASSERT_TRUE(root->HasWindow(pane));
  // A new service: the old one's pop-up and tip leave the root.
  Attach();
  EXPECT_FALSE(root->HasWindow(pane));
  EXPECT_FALSE(root->HasWindow(tip));
  EXPECT_FALSE(editor->GetEventFilter());
  // And shown ones go once with the root (ASan watches).
  SetText(kCalls);
  Caret(uint64_t(At("obj.m(") + 6));
  service->OnCharTyped('(');
  Caret(uint64_t(At("obj.m(") + 3));
  service->OnCharTyped('.');
  ASSERT_TRUE(Shown());
  root.reset();
}

}  // namespace
}  // namespace nemra_lang_test
