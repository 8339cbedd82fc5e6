// The do-nothing hooks of the system services while no game control exists,
// and the slot through which the game control installs its own.

#include "lua/api/SystemRuntimeHooks.h"

#include "data/hooks/HookSlot.h"

// Gives callers a harmless answer to every request: commands are ignored, counts and scroll
// positions are 0, selections are -1, and pointers, lists and references come back empty.
// GetSystemRuntimeHooks returns a reference, so callers go through the slot without a null test,
// whichever hooks it currently holds.
void TSystemRuntimeHooks::SetAllActionsPaused(bool) {}
void TSystemRuntimeHooks::SetAllAnimationsPaused(bool) {}
void TSystemRuntimeHooks::SetActionPaused(const TCorObjRef&, bool) {}
void TSystemRuntimeHooks::SetAnimationPaused(const TCorObjRef&, bool) {}
void TSystemRuntimeHooks::SkipCurrentText() {}
void TSystemRuntimeHooks::SkipCurrentCutscene() {}
bool TSystemRuntimeHooks::IsMoviePlaying() { return false; }
void TSystemRuntimeHooks::SkipMovie() {}
void TSystemRuntimeHooks::PauseMovie() {}
void TSystemRuntimeHooks::ResumeMovie() {}
int32_t TSystemRuntimeHooks::GetDialogScrollPosition() { return 0; }
void TSystemRuntimeHooks::SetDialogScrollPosition(int32_t) {}
int32_t TSystemRuntimeHooks::GetDialogActiveOption() { return -1; }
void TSystemRuntimeHooks::SetDialogActiveOption(int32_t) {}
void TSystemRuntimeHooks::SelectDialogOption() {}
TCorObjRef TSystemRuntimeHooks::GetCurrentCursor() { return TCorObjRef(); }
void TSystemRuntimeHooks::SwitchCursor(const TCorObjRef&) {}
int32_t TSystemRuntimeHooks::GetSavegameCount() { return 0; }
int32_t TSystemRuntimeHooks::GetSelectedSavegame() { return -1; }
void TSystemRuntimeHooks::SetSelectedSavegame(int32_t) {}
int32_t TSystemRuntimeHooks::GetSavegameScrollPosition() { return 0; }
void TSystemRuntimeHooks::SayRandomComment(const TCorObjRef&, const TCorObjRef&) {}
std::vector<TControllerInfo> TSystemRuntimeHooks::GetOpenControllers() { return {}; }
TGameClientSDK* TSystemRuntimeHooks::GetGameClientSDK() { return nullptr; }
// False tells the caller that nothing was scheduled. The registry reference in the last argument
// is not taken over here, so releasing it remains the caller's task; the same holds for the
// function timer below.
bool TSystemRuntimeHooks::AddLuaFunctionTween(const TTween&, int) { return false; }
bool TSystemRuntimeHooks::AddLuaCodeTimer(double, const std::string&) { return false; }
bool TSystemRuntimeHooks::AddLuaFunctionTimer(double, int) { return false; }
TFontManager* TSystemRuntimeHooks::GetFontManager() { return nullptr; }
TMoviePlayer* TSystemRuntimeHooks::PlayObjectMovie(const TCorObjRef&, const WString&, float, const TPoint&,
                                                   TMoviePlayFlags) {
  return nullptr;
}
bool TSystemRuntimeHooks::ShowTextScrollPane(TextScrollPane*) { return false; }
void TSystemRuntimeHooks::RemoveTextScrollPane(TextScrollPane*) {}

namespace {
// constinit has the slot ready before any start-up code runs, so static initialisers in other
// files can use it whatever their order.
constinit THookSlot<TSystemRuntimeHooks> g_systemRuntimeHooks;
// The constant exists for its initialiser, which registers the slot by name at start-up. The
// lambda reads the slot's state when it is called, not at registration.
const bool g_systemRuntimeHooksSeam = RegisterSeam("InstallSystemRuntimeHooks", [] { return g_systemRuntimeHooks.SeamState(); });
}  // namespace

TSystemRuntimeHooks* InstallSystemRuntimeHooks(TSystemRuntimeHooks* hooks) {
  return g_systemRuntimeHooks.Install(hooks);
}
TSystemRuntimeHooks& GetSystemRuntimeHooks() { return g_systemRuntimeHooks.Get(); }
