// The console's reports and its own settings: the PRINT listings, the log
// (PRINT LOG, CLEAR LOG), the trace bits, the viewer modes, HELP, and the
// appearance (alphas, colours, font, wrapping).
#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/schema/ConsoleListings.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/console/ConsoleDrawing.h"
#include "devtools/console/ConsoleGame.h"
#include "devtools/console/ConsoleNumbers.h"
#include "devtools/console/DevConsole.h"
#include "devtools/profiler/DevSwitches.h"
#include "game/PlayerState.h"
#include "render/TRenderer.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningActions.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldDevices.h"

namespace {

// Pairs a colour word with its value in the canvas's 0x00BBGGRR order, so blue sits in the high
// byte: BLUE is 0xFF0000 and RED is 0x0000FF.
struct TColourName {
  const char16_t* name;
  uint32_t colour;
};

// The suggestion box keeps its own list of these words in BuildSuggestions. A colour added here is
// accepted by the SET commands at once, but is offered only when it is added there too.
constexpr TColourName kColours[] = {
    {u"BLACK", 0x000000},     {u"BLUE", 0xFF0000},     {u"CYAN", 0xFFFF00},    {u"GRAY", 0xC0C0C0},
    {u"GREEN", 0x00FF00},     {u"DARKBLUE", 0x800000}, {u"DARKGREEN", 0x008000}, {u"DARKRED", 0x000080},
    {u"PURPLE", 0x800080},    {u"RED", 0x0000FF},      {u"WHITE", 0xFFFFFF},   {u"YELLOW", 0x00FFFF},
};

// Display text only, printed by PrintHelp in this order, with the empty strings as blank lines
// between groups. Which words are recognised is decided by the parser's word tables, so a change
// here does not change the language.
constexpr const char16_t* kHelpLines[] = {
    u"ADD ITEM item",
    u"",
    u"CHANGE CHARACTER character",
    u"CHANGE SCENE scene [object]",
    u"",
    u"CLEAR LOG",
    u"CLEAR TRACE [ANIMATION|ACTION]",
    u"",
    u"EXEC <Scripting-Command>",
    u"",
    u"PRINT ACTIONS",
    u"PRINT ANIMATIONS",
    u"PRINT CACHE",
    u"PRINT CHARACTERS",
    u"PRINT CONDITIONS",
    u"PRINT LOG",
    u"PRINT PRELOADEDANIMATIONS",
    u"PRINT SCENES",
    u"PRINT SOUNDS",
    u"PRINT TEXTURES",
    u"PRINT VALUES",
    u"",
    u"REMOVE ITEM item",
    u"REMOVE ACTION [action|actionId]",
    u"REMOVE ANIMATION [animation|animationId]",
    u"",
    u"SET CONDITION condition [TRUE|FALSE]",
    u"SET VALUE value number",
    u"SET CURRENTCHARACTER character",
    u"SET CHARACTERTOOBJECT character object",
    u"SET CHARACTERTOSCENE character scene",
    u"SET CHARACTERTOSCENEOBJECT character scene object",
    u"SET OUTFIT character outfit",
    u"SET TRACE [ANIMATION|ACTION] [ON|OFF]",
    u"SET CONSOLEALPHA alpha",
    u"SET CONSOLEFONT fontnr",
    u"SET CONSOLEBGCOLOR color",
    u"SET CONSOLEBGALPHA alpha",
    u"SET CONSOLECOMMANDBGCOLOR color",
    u"SET CONSOLECOMMANDBGALPHA alpha",
    u"SET CONSOLETEXTWRAP [ON|OFF]",
    u"",
    u"SHOW ANIMATIONDETAILS [ON|OFF]",
    u"SHOW OBJECTANIMATION object animation",
    u"SHOW CHARACTERANIMATION character animation",
    u"SHOW SCENE scene",
    u"SHOW CHARACTER character",
    u"SHOW TEXTURES [ON|OFF]",
    u"",
};

// The bits of a trace kind; 0 for none.
int TraceBits(int kind) {
  // The parser stores -1 for a missing or unknown kind word. That falls to the default and gives
  // 0, which SetTrace and ClearTrace take as an invalid argument.
  switch (kind) {
    case kTraceAll: return kTraceAnimations | kTraceActions | kTracePictures;
    case kTracePicture: return kTracePictures;
    case kTraceAnimation: return kTraceAnimations;
    case kTraceAction: return kTraceActions;
    default: return 0;
  }
}

// A colour name, else a number written 0xRRGGBB, in the engine's order.
bool ReadColour(const WString& text, uint32_t& colour) {
  // Names go first because many begin with hexadecimal digits: DARKBLUE would otherwise be read as
  // the number 0xDA.
  if (ParseColourName(text, colour)) return true;
  int number = 0;
  if (!ReadConsoleNumber(text, 16, number)) return false;
  const uint32_t n = uint32_t(number);
  // Swaps the red and blue bytes and keeps green in place: 0xFF8000 becomes 0x0080FF. The masks
  // also drop whatever stands above the low 24 bits.
  colour = ((n >> 16) & 0xFF) | ((n & 0xFF) << 16) | (n & 0xFF00);
  return true;
}

// The log's own lock, when the log has one.
class TLogLock {
 public:
  // Holds the mutex for the length of a scope, so each early way out of that scope releases it.
  // Without a mutex both ends do nothing.
  TLogLock() {
    if (gLogMutex != nullptr) SDL_LockMutex(gLogMutex);
  }
  ~TLogLock() {
    if (gLogMutex != nullptr) SDL_UnlockMutex(gLogMutex);
  }
  // A copy would unlock the mutex a second time when it is destroyed.
  TLogLock(const TLogLock&) = delete;
  TLogLock& operator=(const TLogLock&) = delete;
};

// Null when there is no log target or the target has no open stream. PrintLog and ClearLog call it
// under TLogLock and test the result.
FILE* LogStream() { return g_logTarget != nullptr ? g_logTarget->stream : nullptr; }

}  // namespace

// Leaves colour untouched when no name matches, so ReadColour can go on and try the text as a
// number.
bool ParseColourName(const WString& name, uint32_t& colour) {
  for (const TColourName& entry : kColours) {
    if (WStringCompareNoCase(name, entry.name) == 0) {
      colour = entry.colour;
      return true;
    }
  }
  return false;
}

void TDevConsole::PrintListing() {
  // Null while no game runs. The listings that need the registry then add nothing to the output,
  // and no error is reported for them.
  TCorvantineGame* registry = ConsoleRegistry();
  switch (m_object) {
    case kObjActions: DumpRunningActions(m_output); break;
    case kObjAnimations: PrintAnimations(); break;
    case kObjPreloadedAnimations: PrintPreloadedAnimations(); break;
    case kObjCache:
      if (g_renderer != nullptr) g_renderer->ReportSpriteCache(m_output);
      break;
    case kObjCharacters:
      if (registry != nullptr) ListCharacters(m_output, *registry);
      break;
    case kObjConditions:
      if (registry != nullptr) ListConditions(m_output, *registry);
      break;
    case kObjLog: PrintLog(); break;
    case kObjScenes:
      if (registry != nullptr) ListScenes(m_output, *registry);
      break;
    case kObjSounds:
      if (GetWorldDevices() != nullptr && GetWorldDevices()->GetSoundManager() != nullptr) {
        GetWorldDevices()->GetSoundManager()->DumpLoadedSounds(m_output);
      }
      break;
    case kObjTextures:
      if (g_renderer != nullptr) g_renderer->GetTextureStatistics(m_output);
      break;
    case kObjValues:
      if (registry != nullptr) ListValues(m_output, *registry);
      break;
    // An object word the parser did not know arrives here as -1.
    default: ReplyInvalidArgument(); break;
  }
}

// The limits are decimal but the division is binary and rounds down: 9999 gives "9999 Bytes",
// 10000 gives "9 KB" and 10000000 gives "9 MB". Switching only at these limits keeps small sizes
// from being shown as 0 of the larger unit.
WString FormatConsoleMemory(int64_t bytes) {
  if (bytes >= 10000000) return FormatWString(u"%d MB", int(bytes >> 20));
  if (bytes >= 10000) return FormatWString(u"%d KB", int(bytes >> 10));
  return FormatWString(u"%d Bytes", int(bytes));
}

// Both animation listings end with this line, and the total is the same in both, whichever
// animations the listing shows.
WString TDevConsole::FormatAnimationMemoryLine() const {
  return u"Total size of all active animations in graphics memory: " + FormatConsoleMemory(GetRunningAnimationMemory());
}

void TDevConsole::PrintAnimations() {
  DumpRunningAnimations(m_output, false);
  AddOutputLine(WString());
  AddOutputLine(FormatAnimationMemoryLine());
}

void TDevConsole::PrintPreloadedAnimations() {
  DumpRunningAnimations(m_output, true);
  AddOutputLine(WString());
  AddOutputLine(FormatAnimationMemoryLine());
}

void TDevConsole::PrintLog() {
  {
    // What the log holds in its buffer belongs to the report too.
    TLogLock lock;
    // The report reads the file through its path and not through the open stream, so lines still
    // in the stream's buffer would be absent without this flush. The lock is given back before the
    // file is read.
    if (FILE* stream = LogStream()) fflush(stream);
  }
  TTextFile file;
  if (!TextFileLoad(file, g_logFilePath)) return AddOutputLine(u"Failed To Open Log");
  file.Close();
  AddOutputLine(u"Log Output:");
  for (int i = 0; i < file.GetLineCount(); ++i) AddOutputLine(file.GetLine(i));
  AddOutputLine(WString());
  AddOutputLine(u"End Of Log");
}

void TDevConsole::ClearLog() {
  // The open log is emptied through its own stream, so that the next line
  // is written at the start and not after a hole of zero bytes.
  bool cleared = false;
  {
    TLogLock lock;
    if (FILE* stream = LogStream()) {
      // Buffered lines go out before the cut. Left in the buffer, they would be written into the
      // emptied file afterwards.
      fflush(stream);
      cleared = ftruncate(fileno(stream), 0) == 0;
      rewind(stream);
    } else if (!g_logFilePath.empty()) {
      // Reached only when no stream is open. Opening with "wb" already cuts the file to zero
      // length, so nothing needs to be written.
      if (FILE* file = fopen(SystemPathOf(g_logFilePath).c_str(), "wb")) {
        cleared = true;
        fclose(file);
      }
    }
  }
  AddOutputLine(cleared ? u"Log Cleared" : u"Failed To Clear Log");
}

void TDevConsole::SetTrace() {
  // SET TRACE with OFF is the same as CLEAR TRACE for that kind, including its reply and its check
  // of the kind.
  if (m_switch == kSwitchOff) return ClearTrace();
  if (m_switch != kSwitchOn || TraceBits(m_traceKind) == 0) return ReplyInvalidArgument();
  // Adds bits to those already set, so switching actions on leaves an animation trace running.
  g_traceFlags |= TraceBits(m_traceKind);
  AddOutputLine(u"Trace Added");
}

void TDevConsole::ClearTrace() {
  const int bits = TraceBits(m_traceKind);
  if (bits == 0) return ReplyInvalidArgument();
  g_traceFlags &= ~bits;
  AddOutputLine(u"Trace Cleared");
}

void TDevConsole::PrintHelp() {
  for (const char16_t* line : kHelpLines) AddOutputLine(line);
}

void TDevConsole::SetViewer() {
  if (m_switch == kSwitchOn) {
    // Only TEXTURES chooses the texture viewer; any other object word that arrives here gets the
    // animation viewer. OFF returns to the text output from either one.
    m_viewerMode = m_object == kObjTextures ? kViewerTextures : kViewerAnimation;
  } else if (m_switch == kSwitchOff) {
    m_viewerMode = kViewerOutput;
  } else {
    ReplyInvalidValue();
  }
}

// Takes the settings in groups by how their value is read: a switch, a colour, a font number, and
// finally a percentage. Each group returns by itself, so what reaches the end is treated as an
// alpha. A rejected value leaves the old setting in place.
void TDevConsole::SetAppearance() {
  if (m_object == kObjConsoleTextWrap) {
    if (m_switch == kSwitchOn || m_switch == kSwitchOff) {
      m_textWrap = m_switch == kSwitchOn;
    } else {
      ReplyInvalidArgument();
    }
    return;
  }
  if (m_object == kObjConsoleBgColor || m_object == kObjConsoleCommandBgColor) {
    uint32_t colour = 0;
    if (!ReadColour(m_valueText, colour)) return ReplyInvalidValue();
    (m_object == kObjConsoleBgColor ? m_outputColour : m_barColour) = colour;
    return;
  }
  int number = 0;
  const bool read = ReadConsoleNumber(m_valueText, 10, number);
  if (m_object == kObjConsoleFont) {
    // Fonts are numbered from 1 for the user and from 0 in m_fontIndex, so "1" selects index 0.
    // With no fonts the count is 0 and every number is refused.
    if (!read || number < 1 || number > GetConsoleCanvas().GetFontCount()) return ReplyInvalidValue();
    m_fontIndex = number - 1;
    ApplyConsoleFont();
    return;
  }
  // The text alpha stops at 10 percent so that the text cannot be made invisible; the two
  // backgrounds may go down to 0. An accepted 55 is stored as 0.55.
  const int lowest = m_object == kObjConsoleAlpha ? 10 : 0;
  if (!read || number < lowest || number > 100) return ReplyInvalidValue();
  const float alpha = float(number) / 100.0f;
  switch (m_object) {
    case kObjConsoleAlpha: m_textAlpha = alpha; break;
    case kObjConsoleBgAlpha: m_outputAlpha = alpha; break;
    default: m_barAlpha = alpha; break;
  }
}
