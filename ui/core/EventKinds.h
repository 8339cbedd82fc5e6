// The numbers of the toolkit's event kinds (Event::kind) and of its keys
// (Event::key of the key events), as the host makes them from SDL input and
// the tree sends them to itself. The numbers are fixed: loaders queue kinds
// 29 and 38, and the host's translation table is written in these codes.
#pragma once

#include <cstdint>

// [SECTION] Event kinds
inline constexpr int32_t kEventFocusGained = 0;    // subject: the component taking the focus
inline constexpr int32_t kEventFocusLost = 1;
inline constexpr int32_t kEventKeyDown = 2;        // key, modifiers
inline constexpr int32_t kEventKeyRouted = 3;      // routed like 2 and 4; the host does not make it
inline constexpr int32_t kEventKeyUp = 4;
inline constexpr int32_t kEventLeftDown = 5;       // x, y, modifiers, buttons
inline constexpr int32_t kEventLeftUp = 6;
inline constexpr int32_t kEventMiddleDown = 7;
inline constexpr int32_t kEventMiddleUp = 8;
inline constexpr int32_t kEventRightDown = 9;
inline constexpr int32_t kEventRightUp = 10;
inline constexpr int32_t kEventUnrouted11 = 11;    // never made; containers do not route it
inline constexpr int32_t kEventDoubleClick = 12;   // replaces a left button release
inline constexpr int32_t kEventMouseMove = 13;
inline constexpr int32_t kEventMouseEnter = 14;
inline constexpr int32_t kEventMouseLeave = 15;
inline constexpr int32_t kEventWheelAway = 16;     // wheel 1 or more; x = y = 0
inline constexpr int32_t kEventWheelToward = 17;   // wheel 0 or less; x = y = 0
inline constexpr int32_t kEventLayout = 18;        // layout done, or the window was resized
inline constexpr int32_t kEventCharacter = 22;     // key: one UTF-16 code unit
inline constexpr int32_t kEventCapture = 23;       // subject: the component capturing the mouse
inline constexpr int32_t kEventRelease = 24;       // subject: the component releasing it
inline constexpr int32_t kEventRoutedLikeWheel25 = 25;  // never made; routed like the wheel
inline constexpr int32_t kEventRoutedLikeWheel26 = 26;
inline constexpr int32_t kEventFileDrop = 28;      // text: the dropped file's path
// A composed-file build's progress (BuildProgressEvent, queued); the host
// also sends it for a press of a mouse button other than left, middle, right.
inline constexpr int32_t kEventBuildProgress = 29;
inline constexpr int32_t kEventLoadSaveProgress = 38;  // LoadSaveProgressEvent, queued

// [SECTION] Key codes
// Letters "a" to "z" are kKeyA + 0 to 25, digits "0" to "9" kKey0 + 0 to 9,
// keypad 1 to 9 kKeyPad1 + 0 to 8, F1 to F15 kKeyF1 + 0 to 14. Every other
// SDL key is kKeyUnknown; 40, 44, 54, 55 and 56 are never produced.
inline constexpr int32_t kKeyA = 0;
inline constexpr int32_t kKey0 = 26;
inline constexpr int32_t kKeyEscape = 36;
inline constexpr int32_t kKeyLeftControl = 37;
inline constexpr int32_t kKeyLeftShift = 38;
inline constexpr int32_t kKeyLeftAlt = 39;
inline constexpr int32_t kKeyRightControl = 41;
inline constexpr int32_t kKeyRightShift = 42;
inline constexpr int32_t kKeyRightAlt = 43;
inline constexpr int32_t kKeyMenu = 45;
inline constexpr int32_t kKeyLeftBracket = 46;
inline constexpr int32_t kKeyRightBracket = 47;
inline constexpr int32_t kKeySemicolon = 48;
inline constexpr int32_t kKeyComma = 49;
inline constexpr int32_t kKeyPeriod = 50;
inline constexpr int32_t kKeyQuote = 51;
inline constexpr int32_t kKeySlash = 52;
inline constexpr int32_t kKeyBackslash = 53;
inline constexpr int32_t kKeySpace = 57;
inline constexpr int32_t kKeyReturn = 58;
inline constexpr int32_t kKeyBackspace = 59;
inline constexpr int32_t kKeyTab = 60;
inline constexpr int32_t kKeyPageUp = 61;
inline constexpr int32_t kKeyPageDown = 62;
inline constexpr int32_t kKeyEnd = 63;
inline constexpr int32_t kKeyHome = 64;
inline constexpr int32_t kKeyInsert = 65;
inline constexpr int32_t kKeyDelete = 66;
inline constexpr int32_t kKeyPadMemAdd = 67;
inline constexpr int32_t kKeyPadMemSubtract = 68;
inline constexpr int32_t kKeyPadMemMultiply = 69;
inline constexpr int32_t kKeyPadMemDivide = 70;
inline constexpr int32_t kKeyLeft = 71;
inline constexpr int32_t kKeyRight = 72;
inline constexpr int32_t kKeyUp = 73;
inline constexpr int32_t kKeyDown = 74;
inline constexpr int32_t kKeyPad0 = 75;
inline constexpr int32_t kKeyPad1 = 76;
inline constexpr int32_t kKeyF1 = 85;
inline constexpr int32_t kKeyPause = 100;
inline constexpr int32_t kKeyLess = 101;
inline constexpr int32_t kKeyGreater = 102;
inline constexpr int32_t kKeyPadEnter = 103;
inline constexpr int32_t kKeyLeftGui = 104;
inline constexpr int32_t kKeyRightGui = 105;
inline constexpr int32_t kKeyUnknown = 255;
// The character event that follows a key press of Return.
inline constexpr int32_t kCharacterReturn = 13;
