#include "data/hooks/TextLanguageHooks.h"

#include "data/hooks/HookSlot.h"

WString TTextLanguageHooks::TextInCurrentLanguage(const TCorObjRef&) { return WString(); }
int TTextLanguageHooks::CurrentLanguageId() { return -1; }

namespace {
constinit THookSlot<TTextLanguageHooks> gTextLanguageHooks;
}  // namespace

TTextLanguageHooks* InstallTextLanguageHooks(TTextLanguageHooks* hooks) { return gTextLanguageHooks.Install(hooks); }

TTextLanguageHooks& GetTextLanguageHooks() { return gTextLanguageHooks.Get(); }
