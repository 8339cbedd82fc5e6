// The slot of the text-language hooks and their default, which reads
// every text as empty until the text runtime installs its own.
#include "data/hooks/TextLanguageHooks.h"

#include "data/hooks/HookSlot.h"

WString TTextLanguageHooks::TextInCurrentLanguage(const TCorObjRef&) { return WString(); }
int TTextLanguageHooks::CurrentLanguageId() { return -1; }

namespace {
constinit THookSlot<TTextLanguageHooks> g_textLanguageHooks;
const bool g_textLanguageHooksSeam = RegisterSeam("InstallTextLanguageHooks", [] { return g_textLanguageHooks.SeamState(); });
}  // namespace

TTextLanguageHooks* InstallTextLanguageHooks(TTextLanguageHooks* hooks) { return g_textLanguageHooks.Install(hooks); }

TTextLanguageHooks& GetTextLanguageHooks() { return g_textLanguageHooks.Get(); }
