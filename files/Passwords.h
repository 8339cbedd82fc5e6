// The passwords that scramble container tables, savegames and movie heads.
// Each is a setting whose default lives here and nowhere else; the reader,
// the builder, the tests and the demo game all take them from these
// functions. Passwords are secrets: never log them.
#pragma once

#include "base/WString.h"

// The key letter of the main container's entries (kind 0) and of the keys
// that name extra containers (kinds 7 and 8). Shared by reader and builder;
// it must differ from the part containers' letters s, c, m, g, i and o.
constexpr char16_t kMainContainerKeyLetter = u'p';

// Defaults: upper-case letters and digits, 12, 13 and 10 characters long.
extern const char16_t* const kDefaultGamePassword;
extern const char16_t* const kDefaultSavegamePassword;
extern const char16_t* const kDefaultMoviePassword;

const WString& GetGamePassword();
const WString& GetSavegamePassword();
const WString& GetMoviePassword();

// Set at start-up from the command line or "config.ini" before any container
// is mounted; an empty value restores the default.
void SetGamePassword(const WString& password);
void SetSavegamePassword(const WString& password);
void SetMoviePassword(const WString& password);
void ResetPasswordsToDefaults();
