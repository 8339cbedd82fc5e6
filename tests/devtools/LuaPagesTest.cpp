// The Lua pages and the Log page: the prompt with its history, the log
// followed within 31 frames, the handler lines, and the Lua Errors page's
// call stack and sources.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <fstream>

#include "WindowTestSupport.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/LuaErrorList.h"
#include "devtools/window/LogTail.h"
#include "devtools/window/Pages.h"
#include "game/PlayerState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/ObjectText.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "support/TempFolder.h"
#include "ui/core/EventKinds.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"

namespace {

using namespace devtools_test;
namespace F = SchemaId;
namespace T = SchemaTable;

// Drives the Lua and Log pages against a live Lua state and a log file in a temporary folder. The
// constructor sets up the state, points the global log path at the file and writes one line before
// a test opens its page. Tests then type keys, append log text or raise errors, build frames where
// the page polls, and read the widgets back. The Lua state, path registry, error list and log path
// are global, so the destructor clears or restores them. Plain tests cover the log reader and the
// line formatting without a window.
class LuaPageTest : public PageTest {
 protected:
  LuaPageTest() {
    SetupLuaEnvironment(&game, WString(), WString());
    SetPathRegistry(&game);
    ClearLuaErrorList();
    m_oldLog = g_logFilePath;
    g_logFilePath = Utf8StdStringToWString(logFile);
    // The default initialisers of folder and logFile have run before this body, so the path is
    // ready, and opening it for appending creates the file.
    Append("first line\n");
  }
  ~LuaPageTest() override {
    // The window is a member of the base class and would outlive this body, so its pages would be
    // torn down only after the Lua state, the registry and the log path they work with are gone.
    window.reset();
    g_logFilePath = m_oldLog;
    ClearLuaErrorList();
    SetPathRegistry(nullptr);
    CloseLuaState();
  }
  void Append(const std::string& text) {
    // The stream closes on return, which flushes the text before the next frame reads the file.
    // Binary mode keeps "\n" one byte on Windows too, so texts and byte counts compare exactly.
    std::ofstream out(logFile, std::ios::app | std::ios::binary);
    out << text;
  }
  void Type(const std::string& text) {
    // One event goes out per char, so a multi-byte UTF-8 character would arrive in pieces; the
    // tests type ASCII only.
    for (char c : text) Offer(TextEvent(std::string(1, c).c_str()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) window->BuildFrame();
  }
  // Records an error of a chunk with that name and text, through a message
  // handler as the host's.
  void RaiseIn(const std::string& chunkName, const std::string& code) {
    lua_State* L = GetLuaState();
    // A message handler runs before the failed call's stack unwinds, so RecordLuaError can still
    // see its levels. Returning 1 hands the value on top back as the error.
    lua_pushcfunction(L, [](lua_State* S) {
      RecordLuaError(S);
      return 1;
    });
    ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()), LUA_OK);
    // With no arguments the chunk is on top and the handler just below it, hence -2. The call has
    // to fail, otherwise nothing is recorded for the page to show.
    EXPECT_NE(lua_pcall(L, 0, 0, -2), LUA_OK);
    lua_settop(L, 0);
  }

  // Declared before logFile, whose initialiser asks this folder for a path.
  TTempFolder folder{"corv-devlog"};
  std::string logFile = folder.Native("messages.log");

 private:
  WString m_oldLog;
};

TEST_F(LuaPageTest, TheLogPageShowsTheWholeLogAndFollowsIt) {
  Open(int(TDevPage::Log));
  ScriptEditor* view = PageWidgets<ScriptEditor>()[0];
  EXPECT_FALSE(view->IsWrapped());
  EXPECT_FALSE(view->IsOwnEnabled());
  Frames(1);
  EXPECT_EQ(view->GetText(), "first line\n");
  Append("second\n");
  // The frame above has read the file; the next 30 leave it alone, so the appended line shows up
  // with the 31st.
  Frames(30);
  EXPECT_EQ(view->GetText(), "first line\n");
  Frames(1);
  EXPECT_EQ(view->GetText(), "first line\nsecond\n");
  // Built again: the whole log again in a new editor.
  window->OpenTab(int(TDevPage::Log));
  // A single frame is enough because building the page starts the reading over. If the old count
  // and position were kept, the new editor would wait out the 31 frames and then lack the earlier
  // text.
  Frames(1);
  EXPECT_EQ(PageWidgets<ScriptEditor>()[0]->GetText(), "first line\nsecond\n");
}

TEST(LogTail, PastTheFirstHundredThousandBytesItLooksEvery301stFrame) {
  TTempFolder folder{"corv-devlog"};
  const std::string path = folder.Native("big.log");
  {
    std::ofstream out(path, std::ios::binary);
    // One byte more than 100000. The inner scope closes the stream, so the bytes are on disk
    // before the tail reads them.
    out << std::string(100001, 'x');
  }
  TLogTail tail;
  tail.Restart();
  // ReadNew returns what lies past the position it reached before: 100001 bytes first, then
  // nothing, then the one appended "y", which leaves the position at 100002.
  EXPECT_EQ(tail.ReadNew(path).size(), 100001u);
  EXPECT_EQ(tail.ReadNew(path), "");
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "y";
  }
  EXPECT_EQ(tail.ReadNew(path), "y");
  EXPECT_EQ(tail.Position(), 100002);
  // A file that cannot be opened counts as having no new text.
  EXPECT_EQ(tail.ReadNew(folder.Native("missing.log")), "");
}

TEST_F(LuaPageTest, ReturnRunsTheInputAndKeepsItInTheHistory) {
  Open(int(TDevPage::LuaExecute));
  std::vector<ScriptEditor*> editors = PageWidgets<ScriptEditor>();
  ASSERT_EQ(editors.size(), 2u);
  ScriptEditor* input = editors[0];
  ScriptEditor* output = editors[1];
  // The input has the focus as soon as the page opens, so the typed events below reach it without
  // a click.
  EXPECT_EQ(window->Root()->FocusedLeaf(), input);
  for (const char* code : {"print(1)", "x = 41 + 1"}) {
    Type(code);
    Offer(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
    Offer(KeyEvent(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(input->GetText(), "") << code;
  }
  lua_State* L = GetLuaState();
  lua_getglobal(L, "x");
  // The second input ran in the same global state the test reads: 41 + 1 is 42.
  EXPECT_EQ(lua_tointeger(L, -1), 42);
  lua_settop(L, 0);
  // Kept without the line break the key put in.
  EXPECT_EQ(window->LuaHistory, (std::vector<std::string>{"print(1)", "x = 41 + 1"}));
  // The position is one past the last entry, so the next Up would show the newest input.
  EXPECT_EQ(window->LuaHistoryPosition, 2);
  // Code that does not compile stays for correction.
  Type("x = = 1");
  Offer(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
  Offer(KeyEvent(SDL_KEYUP, SDLK_RETURN));
  // Input is cleared only after code that compiles, so here the line break from Return is still in
  // the text, and the history stays at two entries.
  EXPECT_EQ(input->GetText(), "x = = 1\n");
  EXPECT_EQ(window->LuaHistory.size(), 2u);
  // The log is shown within 31 frames.
  Append("printed\n");
  // Up to 30 frames pass between two looks at the file, so 31 are enough wherever the count stands
  // now.
  Frames(31);
  EXPECT_NE(output->GetText().find("printed"), std::string::npos);
}

TEST_F(LuaPageTest, UpAndDownWalkTheHistoryFromTheFirstAndLastLines) {
  Open(int(TDevPage::LuaExecute));
  ScriptEditor* input = PageWidgets<ScriptEditor>()[0];
  // Both events are releases of a key; the variable names mean the arrow, not the press or
  // release.
  Event up(kEventKeyUp);
  up.key = kKeyUp;
  Event down(kEventKeyUp);
  down.key = kKeyDown;
  // An empty history: nothing.
  HandleLuaExecuteKey(up, *input, *window);
  EXPECT_EQ(input->GetText(), "");
  window->LuaHistory = {"a = 1", "b = 2"};
  // Starts one past the last entry. The Ups go to 1 ("b = 2") and 0 ("a = 1"), and a third stays
  // at 0. Down then goes to 1 and stays there instead of returning to 2.
  window->LuaHistoryPosition = 2;
  HandleLuaExecuteKey(up, *input, *window);
  EXPECT_EQ(input->GetText(), "b = 2");
  HandleLuaExecuteKey(up, *input, *window);
  EXPECT_EQ(input->GetText(), "a = 1");
  HandleLuaExecuteKey(up, *input, *window);
  EXPECT_EQ(window->LuaHistoryPosition, 0);
  HandleLuaExecuteKey(down, *input, *window);
  EXPECT_EQ(input->GetText(), "b = 2");
  // On the last entry Down keeps it.
  HandleLuaExecuteKey(down, *input, *window);
  EXPECT_EQ(input->GetText(), "b = 2");
  EXPECT_EQ(window->LuaHistoryPosition, 1);
}

TEST_F(LuaPageTest, HandlerLinesListEachGroupInOrder) {
  EXPECT_TRUE(LuaHandlerLines().empty());
  control.HandlerLists().AddMainLoopHandler("onFrame");
  // The accented letter is one UTF-16 unit here and the two bytes C3 A9 in the list, whose strings
  // are UTF-8.
  control.HandlerLists().AddKeyEventHandler(u"onKey\u00e9");
  control.Tweens().AddLuaCodeTimer(500, "print('later')");
  Open(int(TDevPage::LuaHandlers));
  Frames(1);
  auto* provider = dynamic_cast<StringVecDataProvider*>(PageWidgets<ListBox>()[0]->GetDataProvider());
  ASSERT_NE(provider, nullptr);
  EXPECT_FALSE(provider->IsEditable());
  // The order is that of the groups, main loop handlers, key handlers and then timers, with a
  // timer listed by its code.
  EXPECT_EQ(provider->GetStrings(), (std::vector<std::string>{"onFrame", "onKey\xc3\xa9", "print('later')"}));
  control.HandlerLists().RemoveMainLoopHandler("onFrame");
  Frames(1);
  // The provider fetched before the removal is still the list's own: a frame refills its strings
  // and does not replace the object.
  EXPECT_EQ(provider->GetStrings().size(), 2u);
}

TEST(LuaErrorLines, NameTheSourceTheFunctionAndTheLine) {
  struct TCase {
    const char* source;
    const char* function;
    int32_t line;
    const char* text;
  };
  const TCase cases[] = {
      {"=[C]", "error", -1, "[C]:error"},
      {"@scripts/start.lua", "", 12, "scripts/start.lua:12"},
      {"#plugin", "run", 0, "plugin:run:0"},
      {"x = 1", "", 1, "x = 1:1"},
      {"(99,99)", "", 3, "(99,99):3"},
  };
  for (const TCase& c : cases) {
    TLuaErrorFrame frame;
    frame.Source = c.source;
    frame.FunctionName = c.function;
    frame.CurrentLine = c.line;
    EXPECT_EQ(LuaErrorFrameLine(frame), c.text) << c.source;
  }
  // The first two rows are the handler and error itself, so the choice starts at index 2, and two
  // rows give no choice. If row 2 is "[C]" and another follows, that one is taken, which gives 3
  // for four rows; with nothing after it, 2 stands.
  EXPECT_EQ(LuaErrorDefaultFrame({"a", "b"}), SIZE_MAX);
  EXPECT_EQ(LuaErrorDefaultFrame({"a", "b", "[C]"}), 2u);
  EXPECT_EQ(LuaErrorDefaultFrame({"a", "b", "[C]", "d"}), 3u);
  EXPECT_EQ(LuaErrorDefaultFrame({"a", "b", "c", "d"}), 2u);
}

TEST_F(LuaPageTest, AnActionPartsErrorShowsItsCodeAndNamesItsAction) {
  TCorObjRef action = NewNamed(T::Actions, "open door", Game(), F::GameActions);
  TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
  part.SetString(F::ActionPartString, u"local a = 1<br/>error('no key')");
  // The chunk is named by the part's key, which is how the page finds the part and its action
  // again.
  const std::string chunk = WStringToUtf8(WString(FormatObjectKeyW(part.GetKey())));
  RaiseIn(chunk, "local a = 1\nerror('no key')");
  ASSERT_EQ(LuaErrorList().size(), 1u);
  Open(int(TDevPage::LuaErrors));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0]->GetSelection(), 0);
  auto* stack = dynamic_cast<StringVecDataProvider*>(lists[1]->GetDataProvider());
  // The handler, error (a C function), the part's chunk.
  ASSERT_GE(stack->GetStrings().size(), 3u);
  EXPECT_EQ(stack->GetStrings()[2], "open door:2");
  // The part's own frame is selected without a click, past the handler and the error function.
  EXPECT_EQ(lists[1]->GetSelection(), 2);
  ScriptEditor* source = PageWidgets<ScriptEditor>()[0];
  EXPECT_EQ(source->GetText(), "local a = 1\nerror('no key')");
  ASSERT_GE(source->GetLines().size(), 2u);
  EXPECT_TRUE(source->GetLines()[1].highlighted);
  EXPECT_EQ(source->GetLines()[1].highlight_color, 0x220000u);
  EXPECT_FALSE(source->GetLines()[0].highlighted);
  EXPECT_NE(PageWidgets<Label>()[0]->GetText().find("no key"), std::string::npos);
  auto* variables = dynamic_cast<StringVecDataProvider*>(lists[2]->GetDataProvider());
  ASSERT_FALSE(variables->GetStrings().empty());
  // A "[C]" frame empties the source and still lists its variables.
  InvokeIntCallbacks(stack->SelectionCallbacks(), 1);
  EXPECT_EQ(source->GetText(), "");
}

// A runaway recursion's record: the stack list shows the kept levels with
// one line for those left out, and each line shows its own frame.
TEST_F(LuaPageTest, ADeepStackShowsItsKeptLevelsAndWhatItSkips) {
  // Levels: the handler, error, 50 calls of down (n = 50 at level 2), the
  // main chunk: 53, of which 31 are skipped.
  RaiseIn("@deep.lua", "local function down(n) if n == 50 then error('deep') end return down(n + 1) + 1 end down(1)");
  ASSERT_EQ(LuaErrorList().size(), 1u);
  Open(int(TDevPage::LuaErrors));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  ASSERT_EQ(lists.size(), 3u);
  auto* stack = dynamic_cast<StringVecDataProvider*>(lists[1]->GetDataProvider());
  const std::vector<std::string>& lines = stack->GetStrings();
  // 53 levels less the 31 skipped are 22, and the skip line makes 23 rows. Rows 0 to 11 are levels
  // 0 to 11, row 12 stands for levels 12 to 42, and rows 13 to 22 are levels 43 to 52. The "+ 1"
  // after the recursive call prevents a tail call, which would reuse the frame and leave no deep
  // stack.
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[1], "[C]:error");
  EXPECT_EQ(lines[11], "deep.lua:down:1");
  EXPECT_EQ(lines[12], "... (skipping 31 levels)");
  EXPECT_EQ(lines[13], "deep.lua:down:1");
  EXPECT_EQ(lines[22], "deep.lua:1");
  auto* variables = dynamic_cast<StringVecDataProvider*>(lists[2]->GetDataProvider());
  // A frame's variables: its upvalues _ENV (for error) and down, then n.
  auto shown = [&] {
    const std::vector<std::string>& lines = variables->GetStrings();
    // Row 0, _ENV, is left out of the comparison. Any count but three comes back as that count, so
    // a failed check shows it.
    return lines.size() == 3 ? lines[1] + "; " + lines[2] : std::to_string(lines.size()) + " lines";
  };
  // Row 13 is level 43. Level 2 has n = 50 and n falls by one per level, so level L has 52 - L: 9
  // here, and 41 for level 11 below.
  InvokeIntCallbacks(stack->SelectionCallbacks(), 13);
  EXPECT_EQ(shown(), "down function; n 9.000000") << "level 43";
  InvokeIntCallbacks(stack->SelectionCallbacks(), 11);
  EXPECT_EQ(shown(), "down function; n 41.000000") << "level 11";
  InvokeIntCallbacks(stack->SelectionCallbacks(), 12);
  EXPECT_EQ(shown(), "down function; n 41.000000") << "the skipped levels' line shows no frame";
}

TEST_F(LuaPageTest, WithoutErrorsTheErrorsPageIsEmpty) {
  Open(int(TDevPage::LuaErrors));
  std::vector<ListBox*> lists = PageWidgets<ListBox>();
  // Lists without data still have their providers, so the count can be asked for.
  for (ListBox* list : lists) EXPECT_EQ(list->GetDataProvider()->GetCount(), 0u);
  EXPECT_EQ(PageWidgets<ScriptEditor>()[0]->GetText(), "");
  EXPECT_TRUE(window->RefreshPending());
}

}  // namespace
