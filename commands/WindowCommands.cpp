// The window, cursor and screenshot commands: their syntaxes, checks and
// the SDL, renderer and picture calls they make.
#include "commands/WindowCommands.h"

#include <SDL.h>

#include <cstring>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "commands/framework/TArgSyntax.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "world/WorldPointer.h"
#include "world/WorldRegistry.h"

// [SECTION] Brightness
// [SECTION] Window mode, size and title
// [SECTION] Cursor
// [SECTION] Screenshots

namespace {

namespace F = SchemaId;

// Inclusive upper bound in percent: 200 is passed to SDL as 2.0, twice its normal 1.0.
constexpr int32_t kMaxBrightness = 200;

// SDL keeps only its latest error text, so call this right after the failing SDL call, before
// another one can replace the message.
WString SdlErrorText() { return Utf8StdStringToWString(SDL_GetError()); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Brightness

void CmdGetWindowBrightness::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(
      u"Returns the brightness (gamma) for the window.\n\nNote: 0 is completely dark and 100 is normal brightness.");
}

int32_t BrightnessToPercent(float brightness) {
  const float percent = brightness * 100.0f;
  // The fraction is dropped, not rounded, so a script can read back one less than it set: 53 is
  // handed to SDL as 0.53f, which comes back as 52.
  return SaturatingFloatToInt(percent);
}

bool CmdGetWindowBrightness::Run() { return Execute(); }

bool CmdGetWindowBrightness::Execute() {
  m_brightness = BrightnessToPercent(SDL_GetWindowBrightness(g_window));
  // A result takes two steps: SetInt gives g_commandResult a type and PushToLua puts the value on
  // the Lua stack. CallCommand checks for both and otherwise returns nothing to the script.
  g_commandResult.SetInt(m_brightness);
  g_commandResult.PushToLua();
  return true;
}

void CmdSetWindowBrightness::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Sets the brightness (gamma) for the window.");
  // The second parameter makes the argument mandatory, which is why Run reads it without testing
  // whether it was given.
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"Brightness",
                          u"The brightness (gamma) value. 0 is completely dark and 100 is normal brightness.\n\n"
                          u"Returns false if not supported otherwise true.");
  syntax.AddExample(u"basic set brightness command", u"setWindowBrightness(100)");
}

bool CmdSetWindowBrightness::Run() {
  m_brightness = m_parser.GetArgumentOrNone(0).GetInt();
  // The check works on the whole percentage before SDL sees it: 0 and 200 pass, while -1 and 201
  // return false, which CallCommand turns into a Lua error.
  if (m_brightness < 0 || m_brightness > kMaxBrightness) {
    LOG_WARN(u"Window brightness is out of range.");
    return false;
  }
  return Execute();
}

bool CmdSetWindowBrightness::Execute() {
  const float brightness = float(m_brightness) / 100.0f;
  // Asking for the brightness already in force succeeds without touching SDL. The exact float
  // comparison matches when the same percentage was set here before, because both values then come
  // from the same division.
  if (brightness == SDL_GetWindowBrightness(g_window)) return true;
  // SDL reports success as 0 and failure as a negative number.
  if (SDL_SetWindowBrightness(g_window, brightness) == 0) return true;
  LOG_ERR(u"Unable to set brightness: %s", SdlErrorText());
  return false;
}

// ---------------------------------------------------------------------------
// [SECTION] Window mode, size and title

void CmdGetWindowMode::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(u"Returns the window mode (fullscreen or not).\n\nNote: true is fullscreen and false is windowed.");
}

bool CmdGetWindowMode::Run() { return Execute(); }

bool CmdGetWindowMode::Execute() {
  // Without a renderer the script gets false, the same answer as for windowed mode, rather than an
  // error.
  g_commandResult.SetBool(g_renderer != nullptr && g_renderer->IsFullscreen());
  g_commandResult.PushToLua();
  return true;
}

void CmdToggleWindowMode::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(u"Toggle the window mode to fullscreen or windowed.");
  syntax.AddExample(u"basic toggle window mode command", u"toggleWindowMode()");
}

bool CmdToggleWindowMode::Run() { return Execute(); }

bool CmdToggleWindowMode::Execute() {
  // A missing renderer makes this a no-op that still counts as success.
  if (g_renderer != nullptr) g_renderer->ToggleFullscreen();
  return true;
}

void CmdSetWindowSize::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(u"Sets the size of the window.");
  syntax.AddArgument(kArgPoint, true);
  syntax.DocumentArgument(u"size", u"The size of the window (available in windowed mode).");
  syntax.AddExample(WString(), u"setWindowSize({x=640,y=480})");
}

bool CmdSetWindowSize::Run() {
  m_size = m_parser.GetArgumentOrNone(0).GetPoint();
  return Execute();
}

// The || stops at a missing renderer and yields true, so the command succeeds with nothing done.
// Otherwise the renderer's answer decides whether the script gets an error.
bool CmdSetWindowSize::Execute() { return g_renderer == nullptr || g_renderer->SetWindowSize(m_size.x, m_size.y); }

void CmdSetWindowTitle::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Sets the window title.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"WindowTitle", u"Title bar name of display window.");
  syntax.AddExample(u"basic set window title command", u"setWindowTitle(\"my new game title\")");
  syntax.AddExample(u"set window title based on current users system language",
                    u"if getProperty(\"system_language\") == \"German\" then\n"
                    u"  setWindowTitle(\"mein neuer Spieltitel\")\n"
                    u"elseif getProperty(\"system_language\") == \"English\" then\n"
                    u"  setWindowTitle(\"my new game title\")\n"
                    u"end");
}

bool CmdSetWindowTitle::Run() {
  m_title = m_parser.GetArgumentOrNone(0).GetString();
  return Execute();
}

bool CmdSetWindowTitle::Execute() {
  // SDL expects UTF-8. The converted temporary lives until the end of the full statement, so its
  // c_str() stays valid for the whole call.
  if (!m_title.empty() && g_window != nullptr) SDL_SetWindowTitle(g_window, WStringToUtf8(m_title).c_str());
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Cursor

void CmdGetCursorPos::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"3.3");
  syntax.SetDescription(u"Returns the current absolute cursor position.");
  syntax.DocumentResult(u"pos", u"Table with x and y values containing cursor position.");
  syntax.AddExample(WString(), u"local pos = getCursorPos()\n"
                               u"if pos.x > 200 and pos.y < 400 then\n"
                               u"  -- do something\n"
                               u"end");
}

bool CmdGetCursorPos::Run() { return Execute(); }

bool CmdGetCursorPos::Execute() {
  TWorldPointer* input = GetWorldPointer();
  // With no pointer object the script still receives a point, a default-constructed one, so
  // reading pos.x and pos.y keeps working.
  const TPoint position = input != nullptr ? input->GetCursorGamePosition() : TPoint();
  g_commandResult.SetPoint(position);
  g_commandResult.PushToLua();
  return true;
}

void CmdSetCursorPos::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"3.3");
  syntax.SetDescription(u"Sets the absolute cursor position.");
  syntax.AddArgument(kArgPoint, true);
  syntax.DocumentArgument(u"pos", u"The position where the cursor will be set to.");
  syntax.AddExample(WString(), u"setCursorPos({x=240,y=480})");
  syntax.AddExample(WString(), u"local cPos = {x=240,y=480}\nsetCursorPos(cPos)");
}

bool CmdSetCursorPos::Run() {
  m_position = m_parser.GetArgumentOrNone(0).GetPoint();
  return Execute();
}

namespace {

// trunc(value / resolution x size) + offset, in double precision.
int32_t GameToWindow(int32_t value, int32_t resolution, int32_t size, int32_t offset) {
  // Dividing first in double keeps the fraction until the final cut. For example, value 512 at
  // resolution 1024 and size 1280 gives 0.5 x 1280 = 640, and an offset of 100 then makes it 740.
  const int64_t scaled = SaturatingFloatToInt(double(value) / double(resolution) * double(size));
  // The sum is formed in 64 bits because the scaled value may already sit at the int32 limit,
  // where adding the offset would overflow. The next line clamps it back into range.
  const int64_t window = scaled + offset;
  return window > INT32_MAX ? INT32_MAX : window < INT32_MIN ? INT32_MIN : int32_t(window);
}

}  // namespace

bool CmdSetCursorPos::Execute() {
  // The warp returns no status, so a script gets no error when there is no game or resolution to
  // map to.
  WarpCursorToGamePosition(m_position);
  return true;
}

void WarpCursorToGamePosition(const TPoint& position) {
  // Both levels are tested because the resolution read next is reached through them; if either is
  // missing, the pointer stays where it is.
  if (GetWorldRegistry() == nullptr || GetWorldRegistry()->GetGameRegistry() == nullptr) return;
  const TPoint resolution = GetWorldRegistry()->GetGameRegistry()->GetGameObjectRef().GetPoint(F::GameWindowResolution);
  // A game without a resolution has no place in the window to map to.
  if (resolution.x <= 0 || resolution.y <= 0) return;
  // Each axis is scaled by its own viewport side and then shifted by the viewport's origin. Game
  // position (0, 0) thus lands on the top left corner of the game image, which need not be the
  // corner of the window.
  const int32_t x = GameToWindow(position.x, resolution.x, g_viewport.width, g_viewport.x);
  const int32_t y = GameToWindow(position.y, resolution.y, g_viewport.height, g_viewport.y);
  SDL_WarpMouseInWindow(g_window, x, y);
  SDL_Event event;
  // SDL_Event is a union with more motion fields than are set below. Zeroing it makes the others,
  // such as the relative movement and button state, read as 0 instead of leftover stack bytes.
  std::memset(&event, 0, sizeof(event));
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  // SDL copies the event into its queue, so the local variable may end with this function.
  SDL_PushEvent(&event);
}

// ---------------------------------------------------------------------------
// [SECTION] Screenshots

void CmdCreateScreenshot::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"3.7");
  syntax.SetDescription(u"Creates a new screenshot which is either used for a savegame or stored to a file.");
  // Being optional, this argument may be absent; Run then finds a null pointer and chooses the
  // savegame screenshot.
  syntax.AddArgument(kArgString, false);
  syntax.DocumentArgument(
      u"saveTo",
      u"If specified the screenshot will be saved to the given path. Otherwise the screenshot will be used for the "
      u"next savegame(s), as long as a new screenshot is created or the current screenshot is cleared. If a "
      u"screenshot for a savegame was created before it will be overwritten by the new screenshot.");
  syntax.AddFlag(u"clr", u"clear", kArgBool, false);
  syntax.DocumentFlag(u"clr",
                      u"If true the screenshot will be cleared. Default value is false. If the screenshot is cleared "
                      u"it will be generated automatically by the engine again, everytime the scene is changed from "
                      u"a playable scene to a menu.",
                      WString());
  syntax.AddExample(u"basic save screenshot (if a file with the same name exists it will be automatically "
                    u"overwritten)",
                    u"createScreenshot(\"screenshots/filename.png\")");
  syntax.AddExample(u"save screenshot with both file name + time stamp",
                    u"local fileName = \"screenshots/\" .. os.date(\"%Y-%m-%d_%Hh-%Mm-%Ss\") .. \".png\"\n"
                    u"createScreenshot(fileName)");
}

bool CmdCreateScreenshot::Run() {
  // Both mode members are set anew on each run. m_path has a meaning only while m_saveToFile is
  // true, since it is not cleared when no path is given.
  m_saveToFile = false;
  if (const TArgValue* saveTo = m_parser.GetArgument(0)) {
    m_saveToFile = true;
    m_path = saveTo->GetString();
    NormalizePathSeparators(m_path);
    // An empty string is not the same as a missing argument: it is rejected here instead of
    // falling back to the savegame screenshot.
    if (m_path.empty()) {
      LOG_ERR(u"'%s' is not a valid path.", saveTo->GetString());
      return false;
    }
    // The extension is compared without its dot and without regard to case, so "shot.PNG" passes
    // while "shot.jpg" or a name with no extension fails the command.
    if (WStringCompareNoCase(GetFileExtension(m_path), u"png") != 0) {
      LOG_ERR(u"Screenshot can only be saved to a file with .png file extension.");
      return false;
    }
  }
  m_clear = false;
  if (const TArgValue* clear = m_parser.FindFlagArgument("clear")) {
    // The presence of the flag is what conflicts with a path, not its value: even clear=false
    // together with saveTo is an error.
    if (m_saveToFile) {
      LOG_ERR(u"When the flag '%s' is specified the 'saveTo' Parameter is not allowed.", WString(u"clear"));
      return false;
    }
    m_clear = clear->GetBool();
  }
  return Execute();
}

bool CmdCreateScreenshot::Execute() {
  if (m_saveToFile) {
    TPictureIO picture;
    // The capture must succeed before the save in the next branch is tried, so one failure logs
    // one message. A missing renderer counts as a failed capture here, whereas the savegame branch
    // skips it silently.
    if (g_renderer == nullptr || !g_renderer->ScreenshotToPicture(picture)) {
      LOG_ERR(u"Creating screenshot failed.");
    } else if (!picture.SaveToFile(m_path, false)) {
      LOG_ERR(u"Saving screenshot failed.");
    }
  } else if (g_renderer != nullptr) {
    if (m_clear) {
      g_renderer->FreeScreenshot(true);
    } else {
      g_renderer->TakeScreenshot(true);
    }
  }
  return true;
}
