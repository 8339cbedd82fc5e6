// The fifteen page builders of the developer window, one per side tab. Each
// starts with TDeveloperWindow::BeginPage (its tab selected, the previous
// page's refresh off), builds a fresh container of widgets over the live
// game, installs its per-frame refresh when it has one and switches the
// page area to it. The previous page's widgets go at the root's next event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Event;
class ScriptEditor;
class TCorObjRef;
class TCorvantine;
class TDeveloperWindow;
struct TLuaError;
struct TLuaErrorFrame;

// The tab indexes of the pages.
enum class TDevPage : int32_t {
  Overview = 0,
  Log = 1,
  Scenes = 2,
  Characters = 3,
  Items = 4,
  Values = 5,
  Conditions = 6,
  Actions = 7,
  Sounds = 8,
  Animations = 9,
  Textures = 10,
  LuaExecute = 11,
  LuaHandlers = 12,
  LuaErrors = 13,
  Savegames = 14,
};

void BuildOverviewPage(TDeveloperWindow& window);
void BuildLogPage(TDeveloperWindow& window);
void BuildScenesPage(TDeveloperWindow& window);
void BuildCharactersPage(TDeveloperWindow& window);
void BuildItemsPage(TDeveloperWindow& window);
void BuildValuesPage(TDeveloperWindow& window);
void BuildConditionsPage(TDeveloperWindow& window);
void BuildActionsPage(TDeveloperWindow& window);
void BuildSoundsPage(TDeveloperWindow& window);
void BuildAnimationsPage(TDeveloperWindow& window);
void BuildTexturesPage(TDeveloperWindow& window);
void BuildLuaExecutePage(TDeveloperWindow& window);
void BuildLuaHandlersPage(TDeveloperWindow& window);
void BuildLuaErrorsPage(TDeveloperWindow& window);
void BuildSavegamesPage(TDeveloperWindow& window);

// The running game's registry; null without a game control.
TCorvantine* DevGameRegistry();

// What the pages' buttons do.
// "Show scene": a change to the scene with the game's fade.
void ShowSelectedScene(const TCorObjRef& scene);
// "Change to scene": the current character goes to the first object of the
// scene (in link order) at x > 0 and y > 0; false when there is none.
bool ChangeToScene(const TCorObjRef& scene);
TCorObjRef FirstPlacedObject(const TCorObjRef& scene);

// The Lua pages' pieces.
// The Lua Execute page's key release: Return or keypad Enter runs the input
// (kept in the history when it ran), Up and Down walk the history from the
// first or the last line. Always handled.
bool HandleLuaExecuteKey(const Event& event, ScriptEditor& input, TDeveloperWindow& window);
// The Lua Handlers page's lines: "mainLoop", mouse, key and engine-event
// handlers, Lua variable tweens, object tweens, delayed Lua code.
std::vector<std::string> LuaHandlerLines();
// A call-stack line of the Lua Errors page, the source a frame shows (false:
// no line to mark, and for "(" sources that do not resolve the view keeps
// its text) and the frame chosen first (SIZE_MAX: none).
std::string LuaErrorFrameLine(const TLuaErrorFrame& frame);
bool LuaErrorFrameSource(const TLuaErrorFrame& frame, std::string& text);
size_t LuaErrorDefaultFrame(const std::vector<std::string>& lines);
// The call-stack lines of an error: one per recorded frame, with the line
// "... (skipping N levels)" where a deep stack's record leaves levels out;
// and the frame a line shows (-1 for that line and for none).
std::vector<std::string> LuaErrorStackLines(const TLuaError& error);
int LuaErrorFrameOfLine(const TLuaError& error, int line);
// The Savegames page's number for a save on "<new>": one past the highest
// savegame, else past the highest bookmark, else 0 (both lists ascending).
int NextSavegameNumber(const std::vector<int>& bookmarks, const std::vector<int>& savegames);
