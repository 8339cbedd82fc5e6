// The password settings with their one default each.
#include "files/Passwords.h"

// Keeps the three passwords in one settings object that starts with the defaults. The getters
// return references into that object, so a reference taken earlier shows the new value after a set
// or a reset.
const char16_t* const kDefaultGamePassword = u"K7Q2M9X4T1B8";
const char16_t* const kDefaultSavegamePassword = u"S4VE7K2M9Q4X1";
const char16_t* const kDefaultMoviePassword = u"MV4X9K2Q7T";

namespace {

struct TPasswordSettings {
  WString game = kDefaultGamePassword;
  WString savegame = kDefaultSavegamePassword;
  WString movie = kDefaultMoviePassword;
};

// Built on the first call, so a getter also works during the static initialisation of other code.
TPasswordSettings& Settings() {
  static TPasswordSettings settings;
  return settings;
}

}  // namespace

const WString& GetGamePassword() { return Settings().game; }
const WString& GetSavegamePassword() { return Settings().savegame; }
const WString& GetMoviePassword() { return Settings().movie; }

void SetGamePassword(const WString& password) {
  Settings().game = password.empty() ? WString(kDefaultGamePassword) : password;
}
void SetSavegamePassword(const WString& password) {
  Settings().savegame = password.empty() ? WString(kDefaultSavegamePassword) : password;
}
void SetMoviePassword(const WString& password) {
  Settings().movie = password.empty() ? WString(kDefaultMoviePassword) : password;
}
void ResetPasswordsToDefaults() { Settings() = TPasswordSettings(); }
