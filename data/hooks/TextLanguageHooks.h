// What the game database and the game load ask of the timed-text code: the
// text of a Texts object in the current language, and the choice of that
// language. The text runtime owns the current language and installs its
// hooks; until then no language is ever chosen, so every text reads as empty
// (callers such as ObjectNameText then fall back to the object's own name).
#pragma once

#include "base/WString.h"

class TCorObjRef;

class TTextLanguageHooks {
 public:
  virtual ~TTextLanguageHooks() = default;
  virtual WString TextInCurrentLanguage(const TCorObjRef& text);
  // A Languages row becomes the current text language; other references are
  // ignored.
  virtual void SetCurrentLanguage(const TCorObjRef& language);
};

// Installs the text runtime's hooks (not owned). Null puts back the default
// hooks. Returns the previous hooks (null when the default was installed).
TTextLanguageHooks* InstallTextLanguageHooks(TTextLanguageHooks* hooks);
TTextLanguageHooks& GetTextLanguageHooks();

inline WString GetTextInCurrentLanguage(const TCorObjRef& text) {
  return GetTextLanguageHooks().TextInCurrentLanguage(text);
}

inline void SetCurrentLanguage(const TCorObjRef& language) { GetTextLanguageHooks().SetCurrentLanguage(language); }
