// What the game database and the action parts ask of the timed-text code:
// the text of a Texts object in the current language, and which language
// that is. The text runtime owns the current language and installs its
// hooks; until then no language has been chosen (the id is -1), so every
// text reads as empty (callers such as ObjectNameText then fall back to the
// object's own name).
#pragma once

#include "base/WString.h"

class TCorObjRef;

class TTextLanguageHooks {
 public:
  virtual ~TTextLanguageHooks() = default;
  virtual WString TextInCurrentLanguage(const TCorObjRef& text);
  // The object id of the current language (a Languages row); -1 for none.
  virtual int CurrentLanguageId();
};

// Installs the text runtime's hooks (not owned). Null puts back the default
// hooks. Returns the previous hooks (null when the default was installed).
TTextLanguageHooks* InstallTextLanguageHooks(TTextLanguageHooks* hooks);
TTextLanguageHooks& GetTextLanguageHooks();

inline WString GetTextInCurrentLanguage(const TCorObjRef& text) {
  return GetTextLanguageHooks().TextInCurrentLanguage(text);
}

inline int GetCurrentLanguageId() { return GetTextLanguageHooks().CurrentLanguageId(); }
