#include "data/hooks/TextLanguageHooks.h"

WString TTextLanguageHooks::TextInCurrentLanguage(const TCorObjRef&) { return WString(); }

namespace {
TTextLanguageHooks gDefaultTextLanguageHooks;
TTextLanguageHooks* gTextLanguageHooks = &gDefaultTextLanguageHooks;
}  // namespace

TTextLanguageHooks* InstallTextLanguageHooks(TTextLanguageHooks* hooks) {
  TTextLanguageHooks* previous = gTextLanguageHooks == &gDefaultTextLanguageHooks ? nullptr : gTextLanguageHooks;
  gTextLanguageHooks = hooks ? hooks : &gDefaultTextLanguageHooks;
  return previous;
}

TTextLanguageHooks& GetTextLanguageHooks() { return *gTextLanguageHooks; }
