// Completion in a Lua editor: members of what the game's Lua state holds
// (tables, engine tables and objects), globals and keywords, the pop-up's
// place, selection and keys, the insertion of an item (the bracket form
// too), indentation on Enter, and completion reads that raise or loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "lua/objects/LuaObject.h"
#include "support/LogCapture.h"
#include "ui/core/ScrollPane.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/ListBox.h"

namespace lua_lang_test {
namespace {

class LuaCompletion : public TLuaEditorTest {
 protected:
  CompletionPopup& Popup() { return *service->Popup(); }
  bool Shown() { return service->Popup() != nullptr && service->Popup()->IsShown(); }
  int32_t Selected() { return Popup().GetList()->GetSelection(); }
  std::string SelectedName() {
    const int32_t i = Selected();
    return i < 0 ? std::string() : PopupNames().at(size_t(i));
  }
  // A key pressed and released in the editor.
  void Key(int32_t key) { editor_lang_test::PressAndRelease(*editor, key); }
  void Select(const std::string& name) { editor_lang_test::SelectItem(Popup(), name); }
  uint64_t CaretPosition() { return editor->Carets()[0].position; }
};

// [SECTION] Members
TEST_F(LuaCompletion, ADotListsTheKeysOfATableUnderTheCaret) {
  TypeAtEnd("string.");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(service->CompletionMode(), LuaLangInterface::kMemberCompletion);
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"byte", "char", "dump", "find", "format", "gmatch", "gsub", "len",
                                                    "lower", "match", "pack", "packsize", "rep", "reverse", "sub",
                                                    "unpack", "upper"}));
  for (const CompletionItem& item : Popup().GetData()->Items()) {
    EXPECT_EQ(item.detail, "global");
    EXPECT_EQ(item.icon, int32_t(TCompletionIcon::Class));
  }
  EXPECT_EQ(Selected(), 0);
  // 500 wide, at most 400 high, under the caret's line at the caret.
  ScrollPane* pane = Popup().GetPane();
  EXPECT_TRUE(root->HasWindow(pane));
  EXPECT_EQ(pane->GetWidth(), 500.0f);
  EXPECT_LE(pane->GetHeight(), 400.0f);
  EXPECT_EQ(pane->GetHeight(), std::min(400.0f, Popup().GetList()->GetMinHeight()));
  TFreetypeFont& font = *editor->GetTextFont();
  EXPECT_EQ(pane->GetY(), float(font.GetLineHeight()));
  EXPECT_EQ(pane->GetX(), float(font.GetTextWidth("string.") + editor->GetGutterWidth()));

  // The word typed on selects the first item it begins.
  TypeAtEnd("u");
  EXPECT_TRUE(Shown());
  EXPECT_EQ(SelectedName(), "unpack");
  TypeAtEnd("p");
  EXPECT_EQ(SelectedName(), "upper");
  TypeAtEnd("x");  // no item begins so: the selection stays
  EXPECT_EQ(SelectedName(), "upper");
  // Leaving the word hides the pop-up.
  SetCaret(editor, 2, 2, 2);
  service->OnCaretMoved();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(root->HasWindow(pane));
}

TEST_F(LuaCompletion, MembersComeFromTheScopeTreeAndTheState) {
  // Fields the source assigns, listed once with the table's own keys.
  ASSERT_TRUE(RunLua("t = {shared = 1, own = 2}"));
  SetText("t.shared = 1 t.mine = 2\n");
  TypeAtEnd("t.");
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"mine", "own", "shared"}));
  // A local's fields; the state knows no such name.
  SetText("local v = {} v.x = 1\n");
  TypeAtEnd("v.");
  EXPECT_EQ(PopupNames(), std::vector<std::string>{"x"});
  EXPECT_EQ(Popup().GetData()->Items()[0].detail, "field");
  EXPECT_EQ(Popup().GetData()->Items()[0].icon, int32_t(TCompletionIcon::Local));
  // After an assignment's "=", a call's "(" and a colon, as well as within
  // a chain and after a number key.
  ASSERT_TRUE(RunLua("u = {inner = {deep = 1}, [3] = {three = 1}}"));
  for (const char* typed : {"x = u.", "f(u.", "u:", "u.inner.", "u[3]."}) {
    SetText("");
    TypeAtEnd(typed);
    EXPECT_TRUE(Shown()) << typed;
    const std::vector<std::string> names = PopupNames();
    EXPECT_FALSE(names.empty()) << typed;
    if (std::string(typed) == "u.inner.") { EXPECT_EQ(names, std::vector<std::string>{"deep"}); }
    if (std::string(typed) == "u[3].") { EXPECT_EQ(names, std::vector<std::string>{"three"}); }
  }
  // A name nobody knows, and a value that is no table: no pop-up.
  for (const char* typed : {"nobody.", "string.len.", "x = 1 ."}) {
    SetText("");
    TypeAtEnd(typed);
    EXPECT_FALSE(Shown()) << typed;
  }
}

TEST_F(LuaCompletion, EngineTablesListTheirObjectsAndObjectsTheirFields) {
  const TCorObjRef set = game.Add(SchemaTable::CommentSets, game.hero, SchemaId::CharacterCommentSets, "Remarks");
  const TCorObjRef entry = game.Add(SchemaTable::CommentSetEntries, set, SchemaId::CommentSetEntries, "Entry");
  SetLuaGlobalObject("obj", game.hero);
  SetLuaGlobalObject("entry", entry);

  TypeAtEnd("Characters.");
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"Hero", "tableId"}));
  const std::vector<CompletionItem>& items = Popup().GetData()->Items();
  EXPECT_EQ(items[0].detail, "field");
  EXPECT_EQ(items[1].detail, "global");

  // An object: the members every object has, then its table's fields
  // without the singular prefix.
  SetText("");
  TypeAtEnd("obj.");
  std::vector<std::string> names = PopupNames();
  for (const char* member : {"id", "empty", "tableId", "name", "order", "parent", "parentField", "Name", "Position"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), member), names.end()) << member;
  }
  EXPECT_EQ(std::find(names.begin(), names.end(), "CharacterName"), names.end());
  SetText("");
  TypeAtEnd("game.");
  names = PopupNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "GameName"), names.end());  // "GameGameName"
  EXPECT_NE(std::find(names.begin(), names.end(), "CompanyName"), names.end());
  SetText("");
  TypeAtEnd("entry.");
  names = PopupNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Text"), names.end());

  // A list of objects (no tableId) by the objects in its array part; a
  // userdata of another type is not read as an object.
  PushObjectList(L, {game.hero, entry});
  lua_pushinteger(L, 5);
  lua_rawseti(L, -2, 3);
  lua_getglobal(L, "io");
  lua_getfield(L, -1, "stdout");
  lua_rawseti(L, -3, 4);
  lua_pop(L, 1);
  lua_setglobal(L, "list");
  SetText("");
  TypeAtEnd("list.");
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"Entry", "Hero"}));
  ASSERT_TRUE(RunLua("other = io.stdout"));
  SetText("");
  TypeAtEnd("other.");
  EXPECT_FALSE(Shown());
}

// [SECTION] Globals and keywords
TEST_F(LuaCompletion, ALetterListsTheGlobalsAndTheKeywordsOnce) {
  ASSERT_TRUE(RunLua("while_ = 1"));
  TypeAtEnd("w");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(service->CompletionMode(), LuaLangInterface::kIdentifierCompletion);
  const std::vector<CompletionItem>& items = Popup().GetData()->Items();
  size_t keywords = 0;
  size_t globals = 0;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) { EXPECT_FALSE(CompletionNameLess(items[i].name, items[i - 1].name)) << items[i].name; }
    if (i > 0) { EXPECT_NE(items[i].name, items[i - 1].name); }
    if (items[i].detail == "keyword") {
      ++keywords;
      EXPECT_EQ(items[i].icon, int32_t(TCompletionIcon::Enum));
    } else {
      ++globals;
      lua_getfield(L, -1, items[i].name.c_str());
      EXPECT_FALSE(lua_isnil(L, -1)) << items[i].name;
      lua_pop(L, 1);
    }
  }
  lua_settop(L, 0);
  EXPECT_EQ(keywords, 14u);
  EXPECT_GT(globals, 20u);
  EXPECT_EQ(SelectedName(), "warn");
  // A further letter while it is shown only moves the selection; "_" hides
  // it, a digit does not.
  TypeAtEnd("h");
  EXPECT_EQ(SelectedName(), "while");
  TypeAtEnd("ile_");
  EXPECT_FALSE(Shown());
  SetText("");
  TypeAtEnd("w1");
  EXPECT_TRUE(Shown());
}

// [SECTION] Keys and acceptance
TEST_F(LuaCompletion, TabPutsTheSelectedItemIntoTheText) {
  SetText("x = 1\n");
  TypeAtEnd("pri");
  ASSERT_TRUE(Shown());
  EXPECT_EQ(SelectedName(), "print");
  Key(kKeyTab);
  EXPECT_EQ(editor->GetText(), "x = 1\nprint");
  EXPECT_EQ(CaretPosition(), 11u);
  EXPECT_FALSE(Shown());
  // The service saw the new text.
  EXPECT_EQ(Runs().back(), (TRun{6, 11, "knownglobal"}));
  // Hidden, Tab reaches the editor.
  Key(kKeyTab);
  EXPECT_EQ(editor->GetText(), "x = 1\nprint  ");

  // Up and Down move the selection and accept nothing; Escape hides.
  SetText("");
  TypeAtEnd("string.");
  Key(kKeyDown);
  Key(kKeyDown);
  EXPECT_EQ(SelectedName(), "dump");
  Key(kKeyUp);
  EXPECT_EQ(SelectedName(), "char");
  EXPECT_EQ(editor->GetText(), "string.");
  Key(kKeyEscape);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(editor->GetText(), "string.");
  Key(kKeyDown);  // the caret's, now
  EXPECT_EQ(editor->GetText(), "string.");
  // A typed "$" (the Escape key's code as a character) is text.
  TypeAtEnd("b");
  ASSERT_TRUE(Shown());
  TypeAtEnd("$");
  EXPECT_EQ(editor->GetText(), "string.b$");
  EXPECT_FALSE(Shown());

  // A word ending in "_" is not replaced.
  SetText("");
  TypeAtEnd("string.");
  ui_test::Press(editor, {kEventCharacter, '_'});  // hides
  TypeAtEnd("");
  TypeAtEnd(" ");  // a space lists the members again (of nothing here)
  SetText("x_");
  TypeAtEnd("");
  SetCaret(editor, 2, 2, 2);
  Popup().Show({CompletionItem{"abc", "global", 0, nullptr, {}}});
  Popup().Accept();
  EXPECT_EQ(editor->GetText(), "x_abc");
}

TEST_F(LuaCompletion, NamesThatAreNoFieldNamesTakeTheBracketForm) {
  ASSERT_TRUE(RunLua("obj = {['my field'] = 1, ['say \"hi\"'] = 2, plain = 3}"));
  TypeAtEnd("obj.");
  Select("my field");
  Key(kKeyTab);
  EXPECT_EQ(editor->GetText(), "obj[\"my field\"]");
  EXPECT_EQ(CaretPosition(), editor->GetText().size());
  SetText("");
  TypeAtEnd("obj.");
  Select("say \"hi\"");
  Key(kKeyTab);
  EXPECT_EQ(editor->GetText(), "obj[\"say \\\"hi\\\"\"]");
  // With no "." before the word, nothing before it is replaced.
  SetText("");
  TypeAtEnd("m");
  Popup().Show({CompletionItem{"a-b", "global", 0, nullptr, {}}});
  Popup().Accept();
  EXPECT_EQ(editor->GetText(), "[\"a-b\"]");
}

TEST_F(LuaCompletion, ClickingAnItemAcceptsItAndAnEmptySelectionOnlyHides) {
  TypeAtEnd("string.");
  ListBox* list = Popup().GetList();
  ScrollPane* pane = Popup().GetPane();
  root->Layout();
  const int y = int(pane->GetY()) + list->GetItemTop(2) + 2;
  const int x = int(pane->GetX()) + 20;
  Send(kEventMouseMove, x, y);
  Send(kEventLeftDown, x, y);
  Send(kEventLeftUp, x, y);
  EXPECT_EQ(editor->GetText(), "string.dump");
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(editor->IsFocused());

  SetText("");
  TypeAtEnd("string.");
  list->ClearSelection();
  Key(kKeyTab);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(editor->GetText(), "string.");
}

TEST_F(LuaCompletion, AnItemIsDrawnWithItsDetail) {
  TypeAtEnd("string.");
  root->Layout();
  root->Draw();
  const CompletionItem& first = Popup().GetData()->Items()[0];
  EXPECT_EQ(first.display, "byte global");
  EXPECT_EQ(Popup().GetData()->IconName(TCompletionIcon::Class), "autocompl/class.png");
}

// [SECTION] Indentation
TEST_F(LuaCompletion, EnterCopiesTheIndentationOfTheLineAbove) {
  editor_lang_test::ExpectIndentsAfterEnter(*editor, {
                                                         {"\t\tx = 1", "\t\tx = 1\n    "},
                                                         {"  {", "  {\n    "},
                                                         {"  t = {", "  t = {\n  "},
                                                         {"x", "x\n"},
                                                     });
}

// [SECTION] Reads that fail
TEST_F(LuaCompletion, AReadThatRaisesKeepsWhatWasGatheredAndLogsNothing) {
  ASSERT_TRUE(RunLua("t = setmetatable({k1 = 1, k2 = 2}, setmetatable({}, {__index = function() error('no') end}))"));
  TLogCapture log;
  TypeAtEnd("t.");
  EXPECT_EQ(PopupNames(), (std::vector<std::string>{"k1", "k2"}));
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_FALSE(log.Contains("no"));
  // A failing lookup of the root name keeps the scope tree's fields.
  ASSERT_TRUE(RunLua("setmetatable(_G, {__index = function(_, k) error('no ' .. k) end})"));
  SetText("w.a = 1\n");
  TypeAtEnd("w.");
  EXPECT_EQ(PopupNames(), std::vector<std::string>{"a"});
  EXPECT_EQ(lua_gettop(L), 0);
  ASSERT_TRUE(RunLua("setmetatable(_G, nil)"));
  SetText("");
  TypeAtEnd("string.");
  EXPECT_EQ(PopupNames().size(), 17u);
}

TEST_F(LuaCompletion, AReadThatLoopsIsStoppedAndTheHookBeforeComesBack) {
  const lua_Hook hook = [](lua_State*, lua_Debug*) {};
  lua_sethook(L, hook, LUA_MASKLINE, 0);
  ASSERT_TRUE(RunLua("t = setmetatable({}, {__index = function() local n = 0 while true do n = n + 1 end end})"));
  // A script that catches the error still cannot go on.
  ASSERT_TRUE(RunLua("u = setmetatable({}, {__index = function() while true do pcall(function() while true do end end) end end})"));
  for (const char* typed : {"t.x.", "u.x."}) {
    SetText("");
    TypeAtEnd(typed);
    EXPECT_FALSE(Shown()) << typed;
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(lua_gethook(L), hook);
    EXPECT_EQ(lua_gethookmask(L), LUA_MASKLINE);
  }
  lua_sethook(L, nullptr, 0, 0);
  ASSERT_TRUE(RunLua("v = {ok = 1}"));
  SetText("");
  TypeAtEnd("v.");
  EXPECT_EQ(PopupNames(), std::vector<std::string>{"ok"});
}

TEST_F(LuaCompletion, TheGlobalNamesMapAddsItsNames) {
  TLuaNameRecord child{"child", {}, {}};
  TLuaNameRecord shared{"shared", {&child}, {{true}}};
  TLuaNameRecord undefined{"undefined", {}, {{false}}};
  const TLuaGlobalNames names = {{"shared", &shared}, {"undefined", &undefined}};
  service = new LuaLangInterface(editor, &names, &game.registry);
  editor->SetLanguage(service, TEditorLanguage::Lua);
  SetText("print(shared, undefined)\n");
  EXPECT_EQ(Runs()[2], (TRun{6, 12, "knownglobal"}));
  EXPECT_EQ(Runs()[4], (TRun{14, 23, "unknown"}));
  TypeAtEnd("shared.");
  EXPECT_EQ(PopupNames(), std::vector<std::string>{"child"});
  EXPECT_EQ(Popup().GetData()->Items()[0].detail, "global");
  SetText("");
  TypeAtEnd("u");
  const std::vector<std::string> all = PopupNames();
  EXPECT_NE(std::find(all.begin(), all.end(), "undefined"), all.end());
  EXPECT_EQ(SelectedName(), "undefined");
}

TEST_F(LuaCompletion, AnOpeningParenthesisMarksWhereASignatureBelongs) {
  SetText("x = 1\n");
  TypeAtEnd("print(1,");
  const int32_t anchor = service->SignatureAnchor();
  EXPECT_NE(anchor, -1);
  EXPECT_EQ(service->TokenRangeText(anchor, anchor), ",");
  EXPECT_EQ(service->TokenRangeText(3, anchor), "print(1,");
  EXPECT_EQ(service->TokenRangeText(-1, 2), "");
  // Within the call the mark stays; before it, it goes.
  SetCaret(editor, 7, 7, 7);
  service->OnCaretMoved();
  EXPECT_EQ(service->SignatureAnchor(), anchor);
  SetCaret(editor, 0, 0, 0);
  service->OnCaretMoved();
  EXPECT_EQ(service->SignatureAnchor(), -1);
}

// [SECTION] Lifetime
TEST_F(LuaCompletion, AServiceThatGoesTakesItsPopupAndKeyHookWithIt) {
  TypeAtEnd("string.");
  ScrollPane* pane = Popup().GetPane();
  ASSERT_TRUE(root->HasWindow(pane));
  editor->SetLanguage(new LuaLangInterface(editor, nullptr, &game.registry), TEditorLanguage::Lua);
  service = static_cast<LuaLangInterface*>(editor->GetLang());
  EXPECT_FALSE(root->HasWindow(pane));
  EXPECT_FALSE(editor->GetEventFilter());
  Key(kKeyDown);  // reaches the editor, and nothing that has gone
  TypeAtEnd("(");
  EXPECT_NE(service->SignatureAnchor(), -1);
}

}  // namespace
}  // namespace lua_lang_test
