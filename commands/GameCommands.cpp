// The action, animation, game and browser commands: their syntaxes and the
// running lists, game control and store wrappers they call.
#include "commands/GameCommands.h"

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Process.h"
#include "base/Seams.h"
#include "commands/framework/TArgSyntax.h"
#include "platforms/TGameClientSDK.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/TGAction.h"
#include "runtime/TGAnimation.h"
#include "world/WorldDevices.h"
#include "world/WorldState.h"

// [SECTION] Actions
// [SECTION] Animations
// [SECTION] replaceGame
// [SECTION] startDefaultBrowser

namespace {

// Turns script calls into work on the running lists, the world state and the store clients. Each
// command's Run reads the parser's arguments into members and hands over to Execute, which does
// the work; commands that answer the script leave their answer in the shared g_commandResult and
// push it to Lua from there. The bool that Run and Execute return is separate from that pushed
// answer. The opener declared here is state for the whole file: startDefaultBrowser calls it when
// no overlay showed the page, and SetUrlOpener swaps it.
TUrlOpener g_urlOpener = &OpenWithShell;

// Scripts come with the game file: only a web address is handed on, so a
// script cannot have the desktop open a local file or program.
bool IsWebAddress(const WString& url) {
  // The prefix has to be given in lower case, since only the address is folded before the two are
  // compared.
  const auto startsWith = [&url](const char16_t* prefix) {
    const WString p(prefix);
    if (url.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i) {
      const char16_t c = url[i] >= u'A' && url[i] <= u'Z' ? static_cast<char16_t>(url[i] + 32) : url[i];
      if (c != p[i]) return false;
    }
    return true;
  };
  if (!startsWith(u"http://") && !startsWith(u"https://")) return false;
  // The whole address is scanned, not just its start: one control character anywhere, such as a
  // line feed (0x0A), refuses it. A space (0x20) is the lowest character that passes.
  for (char16_t c : url) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The value must be set before the push, because PushToLua takes no value of its own and works on
// the shared result.
void PushObject(const TCorObjRef& object) {
  g_commandResult.SetObjectRef(object);
  g_commandResult.PushToLua();
}

}  // namespace

namespace {
// The constant exists so that the registration runs during static initialization. The lambda reads
// g_urlOpener when it is called, so it reports the opener in place at that moment: 0 for
// OpenWithShell, otherwise a state made from the pointer.
const bool g_urlOpenerSeam = RegisterSeam("SetUrlOpener", [] {
  return g_urlOpener == &OpenWithShell ? 0 : PointerSeamState(reinterpret_cast<void*>(g_urlOpener));
});
}  // namespace

TUrlOpener SetUrlOpener(TUrlOpener opener) {
  const TUrlOpener previous = g_urlOpener;
  // Null is turned into OpenWithShell here, so g_urlOpener is never null and startDefaultBrowser
  // can call it without a test.
  g_urlOpener = opener != nullptr ? opener : &OpenWithShell;
  return previous;
}

// ---------------------------------------------------------------------------
// [SECTION] Actions

void CmdStartAction::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(
      u"Starts an action. If the action is already running a new active action for the action data object is "
      u"started.");
  syntax.AddArgument(kArgObject, true);
  syntax.DocumentArgument(u"action", u"Corvantine object which specifies an action.");
  syntax.DocumentResult(u"corvantineObject", u"The corvantine object representing the active action.");
  syntax.AddExample(WString(), u"startAction(\"Scenes[office].SceneObjects[door].ObjectActions[open door]\")");
  syntax.AddExample(WString(), u"local action = getObject(\"Actions[open door]\")\nstartAction(action)");
}

bool CmdStartAction::Run() {
  m_action = m_parser.GetArgumentOrNone(0).GetObject();
  return Execute();
}

bool CmdStartAction::Execute() {
  // AddRunningAction may give null. The empty object is pushed then, so the script gets one result
  // in either case.
  const TGAction* running = AddRunningAction(m_action);
  PushObject(running != nullptr ? running->GetActiveObject() : TCorObjRef());
  return true;
}

void CmdStopAction::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(
      u"Stops a running action. If the action is not found (because it is not running) nothing happens.");
  syntax.AddArgument(kArgObject, true);
  syntax.DocumentArgument(u"action", u"Corvantine object which specifies an action.");
  syntax.AddExample(WString(), u"stopAction(\"Scenes[office].SceneObjects[door].ObjectActions[open door]\")");
  syntax.AddExample(WString(), u"local action = getObject(\"Actions[open door]\")\nstopAction(action)");
}

bool CmdStopAction::Run() {
  m_action = m_parser.GetArgumentOrNone(0).GetObject();
  return Execute();
}

// Returns true whether or not a running action matched, and pushes no result, so a script cannot
// tell the two cases apart.
bool CmdStopAction::Execute() {
  StopRunningAction(m_action, false);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Animations

void CmdStartAnimation::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(u"Starts an animation. If the animation is already running the existing animation is returned.");
  syntax.AddArgument(kArgObject, true);
  syntax.DocumentArgument(u"animation", u"Corvantine object which specifies an animation.");
  // Optional, unlike the animation before it; this is why Run fetches it with GetArgument and
  // tests the pointer.
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"reverse", u"If true the animation is played in reverse order. Default value is false.");
  syntax.DocumentResult(u"corvantineObject", u"The corvantine object representing the active animation.");
  syntax.AddExample(WString(), u"startAnimation(\"Scenes[office].SceneObjects[door].ObjectAnimations[open]\")");
  syntax.AddExample(WString(), u"local animation = getObject(\"Animations[open]\")\nstartAnimation(animation)");
}

bool CmdStartAnimation::Run() {
  m_animation = m_parser.GetArgumentOrNone(0).GetObject();
  const TArgValue* reverse = m_parser.GetArgument(1);
  // Assigned on every run, so a call without the argument plays forward even if the member was
  // true before.
  m_reverse = reverse != nullptr && reverse->GetBool();
  return Execute();
}

bool CmdStartAnimation::Execute() {
  // A null answer becomes the empty object for the script; the command itself still counts as
  // done.
  const TGAnimation* started = StartAnimation(m_animation, m_reverse);
  PushObject(started != nullptr ? started->GetActiveCopy() : TCorObjRef());
  return true;
}

void CmdStopAnimation::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDescription(
      u"Stops a running animation. If the animation is preloaded but not active or not active at all then nothing "
      u"happens.");
  syntax.AddArgument(kArgObject, true);
  syntax.DocumentArgument(u"animation", u"Corvantine object which specifies an animation.");
  syntax.AddExample(WString(), u"stopAnimation(\"Scenes[office].SceneObjects[door].ObjectAnimations[open]\")");
  syntax.AddExample(WString(), u"local animation = getObject(\"Animations[open]\")\nstopAnimation(animation)");
}

bool CmdStopAnimation::Run() {
  m_animation = m_parser.GetArgumentOrNone(0).GetObject();
  return Execute();
}

bool CmdStopAnimation::Execute() {
  StopAnimation(m_animation);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] replaceGame

void CmdReplaceGame::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Replaces the game with a file relative from the current file.");
  syntax.AddArgument(kArgPath, true);
  syntax.DocumentArgument(u"path", u"Relative filename of game file.");
  syntax.AddExample(WString(), u"replaceGame('load.cor')");
}

bool CmdReplaceGame::Run() {
  // The path is put into the normalized separator form as soon as it is read, so the member
  // already holds that form when Execute starts.
  m_path = m_parser.GetArgumentOrNone(0).GetPath();
  NormalizePathSeparators(m_path);
  return Execute();
}

bool CmdReplaceGame::Execute() {
  // Without a world state there is no game to replace, so the command fails before the path is
  // touched.
  if (GetWorldState() == nullptr) return false;
  // Normalizing changes the string in place, so Execute works on a copy and leaves m_path as it
  // was.
  WString path = m_path;
  NormalizePathSeparators(path);
  // Here the outcome goes out through the command's own return value; nothing is pushed to Lua.
  return GetWorldState()->ReplaceGame(path, true);
}

// ---------------------------------------------------------------------------
// [SECTION] startDefaultBrowser

void CmdStartDefaultBrowser::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Open an url in user's default browser or in the steam overlay (if active).");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"Url", u"The url which should be opened");
  syntax.DocumentResult(u"status", u"True if browser was successfully launched, false otherwise.");
  syntax.AddExample(u"launch default browser & open included link, if browser is already running then open link in "
                    u"a new tab",
                    u"startDefaultBrowser(\"https://www.example.com\")\n"
                    u"startDefaultBrowser(\"mygame://settings\", true)");
}

bool CmdStartDefaultBrowser::Run() {
  m_url = m_parser.GetArgumentOrNone(0).GetString();
  return Execute();
}

bool CmdStartDefaultBrowser::Execute() {
  // A refused address is not a failed command: the script gets false as the result while Execute
  // returns true. Neither the overlays nor the opener see the address.
  if (!IsWebAddress(m_url)) {
    LOG_WARN(u"startDefaultBrowser: '%s' is not an http or https address; not opened", m_url);
    g_commandResult.SetBool(false);
    g_commandResult.PushToLua();
    return true;
  }
  // Every present platform is asked; the last answer counts.
  bool shown = false;
  // Both the devices and the SDK may be absent. In that case shown stays false and the desktop
  // opener takes over.
  if (GetWorldDevices() != nullptr && GetWorldDevices()->GetGameClientSDK() != nullptr) {
    TGameClientSDK& sdk = *GetWorldDevices()->GetGameClientSDK();
    // Each line overwrites shown instead of adding to it. If Steam answers true and a loaded
    // Galaxy then answers false, shown ends as false and the opener is called as well.
    if (sdk.GetSteam().IsActive()) shown = sdk.GetSteam().OpenOverlayWebPage(m_url);
    if (sdk.GetGalaxy().IsLoaded()) shown = sdk.GetGalaxy().OpenOverlayWebPage(m_url);
    if (sdk.GetEos().IsLoaded()) shown = sdk.GetEos().OpenOverlayWebPage(m_url);
  }
  if (!shown) g_urlOpener(m_url);
  // The opener's own answer is not used: once the address has passed the check, the script gets
  // true.
  g_commandResult.SetBool(true);
  g_commandResult.PushToLua();
  return true;
}
