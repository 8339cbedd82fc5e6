// The stored names of the Lua handlers and hooks of texts, animations and
// walking characters.
#include "runtime/ScriptHookNames.h"

#include <functional>

#include "base/Seams.h"

namespace {

// The names below are plain file-wide state: a setter replaces one whole name, and the getters
// return references to these very strings, so a reference that a caller holds shows whatever name
// is set later.
WString g_animationStartedHandler;
WString g_animationStoppedHandler;
WString g_textStartedHandler;
WString g_textStoppedHandler;
WString g_textPositionHook;
WString g_textRenderHook;
WString g_textTextHook;
WString g_characterDirectionHook;

// An empty name counts as 0. The | 1 keeps a set name away from 0 even if its hash is 0, so set
// and unset never give the same value.
uint64_t NameSeamState(const WString& name) {
  return name.empty() ? 0 : static_cast<uint64_t>(std::hash<WString>()(name)) | 1;
}
// The lambda reads the names anew at each call. A name added above must join its list too, or a
// change of it leaves the result as it was.
const bool g_namesSeam = RegisterSeam("the Lua handler and hook names of texts, animations and characters", [] {
  uint64_t state = 0;
  for (const WString* name : {&g_animationStartedHandler, &g_animationStoppedHandler, &g_textStartedHandler,
                              &g_textStoppedHandler, &g_textPositionHook, &g_textRenderHook, &g_textTextHook,
                              &g_characterDirectionHook}) {
    // The factor makes the position count: values 3 and 5 in turn give 3 * 31 + 5 = 98, but 5 and
    // 3 give 158.
    state = state * 31 + NameSeamState(*name);
  }
  return state;
});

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
