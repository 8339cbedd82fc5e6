// The Lua pages and the Log page: a Lua prompt over the log, the handlers,
// tweens and delayed calls the scripts hooked into the frame, the recorded
// Lua errors with the source and variables of each stack frame, and the log.
//
// [SECTION] Log and Lua Execute
// [SECTION] Lua Handlers
// [SECTION] Lua Errors
#include "base/File.h"
#include "base/WString.h"
#include "data/schema/SchemaIds.h"
#include "devtools/profiler/LuaErrorList.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/LogTail.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "editorlang/lua/LuaLangInterface.h"

#include "lua/host/LuaRun.h"
#include "lua/objects/ObjectText.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/text/ScriptEditor.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Builds the pages for Lua work and the log, and holds the text logic that turns recorded Lua
// errors into rows and source. Each builder opens its page with BeginPage, creates its widgets,
// installs a refresh callback and ends with ShowPage. The log page and the prompt page both feed
// their view from the one PageLogTail(), so each restarts it for its own new view. On the error
// page a selection runs as a chain: an error fills the stack list, and a stack row fills the
// source editor and the variables. Stack rows and frame indices can differ by one, so
// LuaErrorStackLines and LuaErrorFrameOfLine must change together.
constexpr uint32_t kErrorLineColour = 0x220000;

// A read-only editor for the log, without line wrapping.
ScriptEditor* NewLogView() {
  auto* view = new ScriptEditor();
  view->DisableWrap();
  view->SetEnabled(false);
  return view;
}

// A Lua editor with the language service over the game's data.
ScriptEditor* NewLuaEditor() {
  auto* editor = new ScriptEditor();
  // The registry is looked up once, when the editor is created, and is null when there is no world
  // registry.
  editor->SetLanguage(new LuaLangInterface(editor, nullptr, DevGameRegistry()), TEditorLanguage::Lua);
  return editor;
}

uint64_t CaretLine(const ScriptEditor& editor) {
  return editor.Carets().empty() ? 0 : editor.LineIndexOf(editor.Carets()[0].position);
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Log and Lua Execute
// ---------------------------------------------------------------------------

void BuildLogPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Log));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  ScriptEditor* view = NewLogView();
  AddScrolled(*AddColumn(*row), view);
  // The view is new and empty while the tail is shared between pages, so the tail restarts before
  // the first refresh writes into this view.
  PageLogTail().Restart();
  window.SetRefreshCallback([view] { PageLogTail().Refresh(*view); });
  window.ShowPage(page);
}

// Runs the prompt on Enter and walks the history with Up and Down. The position stays between 0
// and the history size; the size itself means one past the newest entry, which is where a
// successful run leaves it. The result is true for every key, including those that do nothing
// here.
bool HandleLuaExecuteKey(const Event& event, ScriptEditor& input, TDeveloperWindow& window) {
  std::vector<std::string>& history = window.LuaHistory;
  int32_t& position = window.LuaHistoryPosition;
  switch (event.key) {
    case kKeyReturn:
    case kKeyPadEnter: {
      std::string code = input.GetText();
      // When the run reports failure the text stays in the editor for correction and the history
      // is left alone.
      if (!RunLuaString(code, "console")) break;
      // The handler is attached to key release, when Enter may already have put a line break at
      // the end of the text. One such break is dropped, so that a recalled entry does not grow by
      // a line each time it is run.
      if (!code.empty() && code.back() == '\n') code.pop_back();
      history.push_back(code);
      position = int32_t(history.size());
      input.SetText("");
      break;
    }
    case kKeyUp:
      // Up recalls an entry only from the first line, so that it still moves the caret inside
      // longer code. With three entries and the position at 3, the first Up shows entry 2; at
      // position 0 nothing older is left.
      if (CaretLine(input) == 0 && position >= 1) {
        --position;
        input.SetText(history[size_t(position)]);
      }
      break;
    case kKeyDown:
      // Down recalls only from the last line and stops at the newest entry. With three entries it
      // moves from 1 to 2 and then stays, so it does not lead back to an empty prompt.
      if (CaretLine(input) + 1 >= input.GetLines().size() && position < int32_t(history.size()) - 1) {
        ++position;
        input.SetText(history[size_t(position)]);
      }
      break;
    default: break;
  }
  return true;
}

void BuildLuaExecutePage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::LuaExecute));
  AlignSizer* column = nullptr;
  Container* page = NewPageContainer(kSizerColumn, column);
  ScriptEditor* input = NewLuaEditor();
  AddScrolled(*column, input);
  TDeveloperWindow* owner = &window;
  // The handler sits on key up and keeps plain pointers to the editor and the window, where the
  // history is stored. The history therefore outlasts a rebuild of this page.
  input->AddEventHandler(kEventKeyUp, [input, owner](Event* e) { return HandleLuaExecuteKey(*e, *input, *owner); });
  ScriptEditor* output = NewLogView();
  AddScrolled(*column, output);
  PageLogTail().Restart();
  window.SetRefreshCallback([output] { PageLogTail().Refresh(*output); });
  window.ShowPage(page);
  input->RequestFocus();
}

// ---------------------------------------------------------------------------
// [SECTION] Lua Handlers
// ---------------------------------------------------------------------------

std::vector<std::string> LuaHandlerLines() {
  // Joins the names from the handler lists and the tween scheduler into one flat list: main loop,
  // mouse, key and engine handlers, then global tweens, object tweens and code timers. Names held
  // as wide strings are converted to UTF-8 on the way. If either source is absent the result is
  // empty, even when the other has entries.
  std::vector<std::string> lines;
  const TScriptHandlerLists* handlerLists = GetScriptHandlerLists();
  const TTweenScheduler* scheduler = GetTweenScheduler();
  if (handlerLists == nullptr || scheduler == nullptr) return lines;
  const TScriptHandlerLists& handlers = *handlerLists;
  for (const std::string& name : handlers.GetMainLoopHandlers()) lines.push_back(name);
  for (const auto& handler : handlers.GetMouseEventHandlers()) lines.push_back(WStringToUtf8(handler.name));
  for (const WString& name : handlers.GetKeyEventHandlers()) lines.push_back(WStringToUtf8(name));
  for (const std::string& name : handlers.GetEngineEventHandlers()) lines.push_back(name);
  const TTweenScheduler& tweens = *scheduler;
  for (const TLuaGlobalTween& tween : tweens.GetLuaGlobalTweens()) lines.push_back(tween.name);
  for (const TFieldTween& tween : tweens.GetObjectTweens()) lines.push_back(tween.target.GetNameBuffer().CStr());
  for (const auto& timer : tweens.GetLuaCodeTimers()) lines.push_back(timer.target);
  return lines;
}

void BuildLuaHandlersPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::LuaHandlers));
  AlignSizer* column = nullptr;
  Container* page = NewPageContainer(kSizerColumn, column);
  auto* handlers = new StringVecDataProvider;
  AddList(*column, handlers);
  handlers->SetEditable(false);
  // The whole list is read again at each refresh, so handlers that were added or removed since the
  // last one show up without any tracking.
  window.SetRefreshCallback([handlers] { handlers->SetStrings(LuaHandlerLines()); });
  window.ShowPage(page);
}

// ---------------------------------------------------------------------------
// [SECTION] Lua Errors
// ---------------------------------------------------------------------------

namespace {

// The object a "(id,table)" source names, or an empty reference.
TCorObjRef SourceObject(const std::string& source) {
  TCorObjRef object;
  // A failed lookup returns a fresh empty reference, so nothing the resolver may have written into
  // the object gets out.
  if (!ResolveObjectText(Utf8StdStringToWString(source), object, false)) return TCorObjRef();
  return object;
}

}  // namespace

std::string LuaErrorFrameLine(const TLuaErrorFrame& frame) {
  const std::string& source = frame.Source;
  std::string line;
  const char first = source.empty() ? '\0' : source[0];
  if (first == '#') {
    line = source.substr(1);
  } else if (first == '=') {
    // What follows the equals sign is dropped, so these frames all share the same place text.
    // LuaErrorDefaultFrame depends on the opening bracket to step over such a row.
    line = "[C]";
  } else if (first == '(') {
    const TCorObjRef object = SourceObject(source);
    if (object.IsEmpty()) {
      // An object that can't be resolved is shown by its raw source text, so the row still tells
      // where the frame came from.
      line = source;
    } else {
      // For an action part the name of its parent is shown instead of its own.
      line = object.GetKey().tableIndex == T::ActionParts ? object.GetParent().GetNameBuffer().CStr()
                                                          : object.GetNameBuffer().CStr();
    }
  } else if (first == '@') {
    line = source.substr(1);
  } else {
    line = source;
  }
  if (!frame.FunctionName.empty()) line += ":" + frame.FunctionName;
  if (frame.CurrentLine >= 0) line += WStringToUtf8(FormatWString(u":%d", frame.CurrentLine));
  return line;
}

// Fetches the code behind a frame. True means that the text was set and a line in it may be
// marked. False covers two cases that the caller tells apart by the source: an equals sign clears
// the text, while an object that can't be resolved leaves it untouched.
bool LuaErrorFrameSource(const TLuaErrorFrame& frame, std::string& text) {
  const std::string& source = frame.Source;
  const char first = source.empty() ? '\0' : source[0];
  if (first == '=') {
    text.clear();
    return false;
  }
  if (first == '(') {
    const TCorObjRef object = SourceObject(source);
    if (object.IsEmpty()) return false;
    WString script = object.GetKey().tableIndex == T::ActionParts ? object.GetStringW(F::ActionPartString)
                                                                  : object.GetStringW(F::ScriptScript);
    // Scripts stored in objects separate their lines with a break tag. It has to become a real
    // line break before display, or the frame's line number would not match a line in the editor.
    WStringReplace(script, u"<br/>", u"\n");
    text = WStringToUtf8(script);
    return true;
  }
  if (first == '@') {
    text = ReadFileToString(source.substr(1).c_str());
    return true;
  }
  // Other sources are themselves the code and are shown whole, including a leading hash sign that
  // LuaErrorFrameLine strips from the row.
  text = source;
  return true;
}

std::vector<std::string> LuaErrorStackLines(const TLuaError& error) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < error.Frames.size(); ++i) {
    // The marker row goes in just before the frame at index kLuaErrorTopLevels and pushes that
    // frame and the later ones down by one row. An error with no frame at that index gets no
    // marker, even if levels were skipped.
    if (error.SkippedLevels > 0 && i == size_t(kLuaErrorTopLevels)) {
      lines.push_back(WStringToUtf8(FormatWString(u"... (skipping %d levels)", error.SkippedLevels)));
    }
    lines.push_back(LuaErrorFrameLine(error.Frames[i]));
  }
  return lines;
}

// Inverse of the layout in LuaErrorStackLines. Rows above the marker equal their frame index, the
// marker row gives -1, and later rows are one too high. If kLuaErrorTopLevels were 10, row 9 would
// be frame 9, row 10 the marker and row 11 frame 10.
int LuaErrorFrameOfLine(const TLuaError& error, int line) {
  int frame = line;
  // The test on the frame count repeats the condition under which the marker is inserted; without
  // it a short stack would lose a row that does hold a frame.
  if (error.SkippedLevels > 0 && line >= kLuaErrorTopLevels && size_t(kLuaErrorTopLevels) < error.Frames.size()) {
    if (line == kLuaErrorTopLevels) return -1;
    frame = line - 1;
  }
  return frame >= 0 && size_t(frame) < error.Frames.size() ? frame : -1;
}

// Picks the row to open first, as a row and not as a frame index. That is the third row, or the
// fourth if the third begins with a bracket and a fourth exists. Fewer than three rows give
// SIZE_MAX, which means no choice.
size_t LuaErrorDefaultFrame(const std::vector<std::string>& lines) {
  if (lines.size() < 3) return SIZE_MAX;
  return lines[2].rfind('[', 0) == 0 && lines.size() >= 4 ? 3 : 2;
}

void BuildLuaErrorsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::LuaErrors));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  auto* errors = new ExceptionsProvider;
  ScrollPane* errorPane = nullptr;
  ListBox* errorList = AddList(*row, errors, &errorPane);
  errorPane->SetMinSize(200, kUnsetSize);
  AlignSizer* middle = AddColumn(*row);
  auto* message = new Label("");
  middle->AddComponent(message);
  ScriptEditor* source = NewLuaEditor();
  source->SetEnabled(false);
  AddScrolled(*middle, source);
  AlignSizer* right = AddColumn(*row);
  auto* stack = new StringVecDataProvider;
  ScrollPane* stackPane = nullptr;
  ListBox* stackList = AddList(*right, stack, &stackPane);
  stackPane->SetMinSize(200, kUnsetSize);
  auto* variables = new StringVecDataProvider;
  ScrollPane* variablePane = nullptr;
  AddList(*right, variables, &variablePane);
  variablePane->SetMinSize(200, kUnsetSize);

  // Reads the chosen error from the error list's selection, so that selection must be set before
  // this callback runs. The error list is fetched anew on each call, and both indices are checked
  // against it before use.
  stack->SelectionCallbacks().push_back([errorList, message, source, variables](int frameIndex) {
    const std::vector<TLuaError>& list = LuaErrorList();
    const int32_t e = SelectionWithin(*errorList, list.size());
    if (e < 0) return;
    const TLuaError& error = list[size_t(e)];
    message->SetText(error.Message);
    const int shown = LuaErrorFrameOfLine(error, frameIndex);
    if (shown < 0) return;
    const TLuaErrorFrame& frame = error.Frames[size_t(shown)];
    std::string text;
    const bool mark = LuaErrorFrameSource(frame, text);
    // An equals source must blank the editor although no line can be marked. For an unresolved
    // object the editor keeps its earlier text, as there is nothing to put in its place.
    if (mark || (!frame.Source.empty() && frame.Source[0] == '=')) source->SetText(text);
    if (mark) {
      source->ClearLineHighlights();
      // Highlights from the previous frame go first, as they would otherwise stay on lines of the
      // new text.
      const int32_t line = frame.CurrentLine - 1;
      if (line >= 0 && size_t(line) < source->GetLines().size()) {
        source->SetLineHighlight(line, kErrorLineColour);
        source->ScrollToRow(source->RowOfLine(uint32_t(line)));
      }
    }
    std::vector<std::string> lines = frame.Upvalues;
    lines.insert(lines.end(), frame.Locals.begin(), frame.Locals.end());
    variables->SetStrings(lines);
  });
  errors->IndexListeners.push_back([stack, stackList](int errorIndex) {
    const std::vector<TLuaError>& list = LuaErrorList();
    if (errorIndex < 0 || size_t(errorIndex) >= list.size()) return;
    const std::vector<std::string> lines = LuaErrorStackLines(list[size_t(errorIndex)]);
    stack->SetStrings(lines);
    const size_t chosen = LuaErrorDefaultFrame(lines);
    if (chosen == SIZE_MAX) return;
    stackList->SelectOnly(int64_t(chosen));
    // The callbacks are invoked by hand with the chosen row, after the selection is set, so that
    // source and variables follow the new error at once.
    InvokeIntCallbacks(stack->SelectionCallbacks(), int(chosen));
  });
  window.SetRefreshCallback([] {});
  if (!LuaErrorList().empty()) {
    // The first error is selected before the listeners run, because the stack callback they lead
    // to asks the error list which error is meant.
    errorList->SelectOnly(0);
    InvokeIntCallbacks(errors->IndexListeners, 0);
  }
  window.ShowPage(page);
}
