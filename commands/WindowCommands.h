// The window, cursor and screenshot commands: the game window's brightness,
// mode, size and title (SDL and the renderer), the cursor position in game
// coordinates, and screenshots for savegames or into PNG files.
#pragma once

#include <cstdint>

#include "base/Geometry.h"
#include "base/WString.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// SDL's brightness (1.0 normal) in percent: multiplied in single precision,
// truncated (0.53 gives 52).
int32_t BrightnessToPercent(float brightness);

// getWindowBrightness() -> the window's gamma in percent (100 normal).
class CmdGetWindowBrightness : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getWindowBrightness";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_brightness = 100;
};

// setWindowBrightness(0..200). SDL refusing it: "Unable to set brightness:
// %s" and the command fails.
class CmdSetWindowBrightness : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setWindowBrightness";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_brightness = 100;
};

// getWindowMode() -> true in full screen.
class CmdGetWindowMode : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getWindowMode";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};

// toggleWindowMode(): full screen at the desktop size, or back to a centred
// window of the stored size.
class CmdToggleWindowMode : public TCommand {
 public:
  static constexpr char16_t kName[] = u"toggleWindowMode";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};

// setWindowSize({x=width, y=height}): only in a window (stored for the next
// return from full screen), centred.
class CmdSetWindowSize : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setWindowSize";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TPoint m_size;
};

// setWindowTitle(title); an empty title changes nothing.
class CmdSetWindowTitle : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setWindowTitle";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_title;
};

// getCursorPos() -> the game control's cursor position in game coordinates.
class CmdGetCursorPos : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getCursorPos";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};

// setCursorPos({x=, y=}) in game coordinates: the pointer is warped to the
// matching window pixel of the game viewport and a mouse motion there is
// queued for the main loop. Nothing without a game resolution.
class CmdSetCursorPos : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setCursorPos";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TPoint m_position;
};

// The body of setCursorPos (and of the script property System.CursorPos):
// the game position mapped into the game image of the window, the pointer
// warped there and the motion queued; nothing without a game resolution.
void WarpCursorToGamePosition(const TPoint& position);

// createScreenshot([saveTo] [, {flags=1, clear=}]): with a ".png" path the
// current frame is written there (failures are only logged); without one
// the savegame screenshot is taken and kept, or, with clear, released to
// the engine's own captures again.
class CmdCreateScreenshot : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createScreenshot";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_path;
  bool m_saveToFile = false;
  bool m_clear = false;
};
