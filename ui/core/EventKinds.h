// The numbers of the toolkit's keys (Event::key of the key events), as the
// host makes them from SDL input; the event kinds themselves are the event
// record's (files/UiEvent.h). The numbers are fixed: the host's translation
// table is written in these codes.
#pragma once

#include <cstdint>

#include "files/UiEvent.h"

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
