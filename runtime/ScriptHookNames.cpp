// The stored names of the Lua handlers and hooks of texts, animations and
// walking characters.
#include "runtime/ScriptHookNames.h"

namespace {

WString g_animationStartedHandler;
WString g_animationStoppedHandler;
WString g_textStartedHandler;
WString g_textStoppedHandler;
WString g_textPositionHook;
WString g_textRenderHook;
WString g_textTextHook;
WString g_characterDirectionHook;

}  // namespace

void SetAnimationStartedHandler(const WString& name) { g_animationStartedHandler = name; }
void SetAnimationStoppedHandler(const WString& name) { g_animationStoppedHandler = name; }
const WString& GetAnimationStartedHandler() { return g_animationStartedHandler; }
const WString& GetAnimationStoppedHandler() { return g_animationStoppedHandler; }

void SetTextStartedHandler(const WString& name) { g_textStartedHandler = name; }
void SetTextStoppedHandler(const WString& name) { g_textStoppedHandler = name; }
const WString& GetTextStartedHandler() { return g_textStartedHandler; }
const WString& GetTextStoppedHandler() { return g_textStoppedHandler; }

void SetTextPositionHook(const WString& name) { g_textPositionHook = name; }
const WString& GetTextPositionHook() { return g_textPositionHook; }
void SetTextRenderHook(const WString& name) { g_textRenderHook = name; }
void SetTextTextHook(const WString& name) { g_textTextHook = name; }
const WString& GetTextRenderHook() { return g_textRenderHook; }
const WString& GetTextTextHook() { return g_textTextHook; }

void SetCharacterDirectionHook(const WString& name) { g_characterDirectionHook = name; }
const WString& GetCharacterDirectionHook() { return g_characterDirectionHook; }
