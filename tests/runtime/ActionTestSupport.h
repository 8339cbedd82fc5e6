// Shared helpers of the action tests: a game built in code with the Lua
// state over it and a recording sound manager, actions made of parts given
// as small records, frames run with explicit elapsed times, and a fake Nemra
// runtime for script hooks, registered parts and compiled parts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "lua/host/LuaEnvironment.h"
#include "data/hooks/ScriptRef.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/ActionParts.h"
#include "runtime/RunningActions.h"
#include "sound/manager/TSoundInterface.h"
#include "support/ScopedHooks.h"
#include "support/SilentSoundInterface.h"
#include "support/LogCapture.h"

namespace action_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// Builds small actions in a real game, runs them frame by frame and collects what they did as text
// lines and counters. The fixture owns the game, the Lua state and the recording sound manager.
// MakeAction turns part records into rows, Run starts the action and executes one frame, and Frame
// and Removal then drive it on at the test's own pace. The sound recorder and the fake runtime are
// put in place through scoped hooks, and tests read their public members afterwards. Teardown
// order matters, since the running actions must go before the sound manager, the Lua state and the
// game.
inline int ValueOfInt(const TCorObjRef& value) { return value.GetInt(F::ValueInt); }

// The logged lines without their time stamps.
inline std::vector<std::string> Messages(const TLogCapture& log) {
  // A line starting with "0:01:02.345: " loses that prefix, while a similar text later in the line
  // stays because of the anchor. The pattern is static, so it is compiled once.
  static const std::regex stamp(R"(^\d+:\d\d:\d\d\.\d\d\d: )");
  std::vector<std::string> lines = log.Lines();
  for (std::string& line : lines) line = std::regex_replace(line, stamp, "");
  return lines;
}

// Compares whole lines after the stamp is gone; a line that merely contains the message does not
// count.
inline int CountMessage(const TLogCapture& log, const std::string& message) {
  int n = 0;
  for (const std::string& line : Messages(log)) n += line == message;
  return n;
}

// One action part; unset fields keep the part's defaults.
struct TPart {
  // Not explicit and with defaults throughout, so a test can write a part as a short brace list
  // such as {170, 5}. The arguments are positional: to give a link, the four integers before it
  // must be given too.
  TPart(int kind_ = 170, int i_ = 0, int altInt_ = 0, int altInt2_ = 0, TCorObjRef link_ = {},
        TCorObjRef altLink_ = {}, WString path_ = {}, WString text_ = {})
      : kind(kind_), i(i_), altInt(altInt_), altInt2(altInt2_), link(std::move(link_)),
        altLink(std::move(altLink_)), path(std::move(path_)), text(std::move(text_)) {}
  int kind;
  int i;
  int altInt;
  int altInt2;
  TCorObjRef link;
  TCorObjRef altLink;
  WString path;
  WString text;
  // Has no constructor parameter; a test sets it on a named part before handing that to AddPart.
  bool disabled = false;
};

// Records what the parts ask of the sound manager, one line per call, and
// answers from the files it was told are playing.
class TRecordingSound : public TSilentSoundInterface {
 public:
  std::vector<std::string> calls;
  // The set is ordered by file name, and IdOf and FileOf number the files by that order. Tests may
  // fill it directly to pretend that a file is playing.
  std::set<WString> playing;    // IsSoundPlayingByFile / GetSoundIdByFile
  std::set<WString> looping;    // GetSoundLoop of the file's id
  std::map<WString, int> balance;
  // Handed out by LoadAndPlaySound as 7, 8 and so on. These ids are separate from the ones of IdOf
  // and FileOf, which start at 100.
  int nextId = 7;

  // The id is 100 plus the file's place in the sorted set: with a.ogg and b.ogg playing, b.ogg is
  // 101. Adding or stopping a file that sorts earlier shifts the ids after it, so an id should not
  // be kept across such a change.
  int IdOf(const WString& file) const {
    int id = 100;
    for (const WString& f : playing) {
      if (f == file) return id;
      ++id;
    }
    return -1;
  }
  // The inverse of IdOf under the same numbering. An id outside the range gives an empty name,
  // which the id queries below take as "not playing".
  WString FileOf(int id) const {
    int n = 100;
    for (const WString& f : playing) {
      if (n++ == id) return f;
    }
    return WString();
  }
  void Record(const std::string& line) { calls.push_back(line); }
  static std::string U(const WString& s) { return WStringToUtf8(s); }

  // Leaves the playing set as it is; only StopSoundByFile takes a file out.
  void StopAllSounds() override { Record("StopAllSounds"); }
  int32_t LoadAndPlaySound(const WString& file, const TCorObjRef& owner, int32_t volumeDb, int32_t balanceValue,
                           TSoundPlayFlags flags, int32_t fadeInMs, int32_t kind, int32_t) override {
    const bool loop = HasFlag(flags, TSoundPlayFlags::Loop);
    const bool keepLoaded = HasFlag(flags, TSoundPlayFlags::KeepLoaded);
    // Recorded before the check for an empty name, so a refused load still shows up in calls,
    // although it returns -1, uses up no id and adds nothing to playing.
    Record("Load " + U(file) + " owner=" + std::to_string(owner.GetKey().objectId) + " vol=" +
           std::to_string(volumeDb) + " bal=" + std::to_string(balanceValue) + " loop=" + std::to_string(loop) +
           " keep=" + std::to_string(keepLoaded) + " fade=" + std::to_string(fadeInMs) +
           " kind=" + std::to_string(kind));
    if (file.empty()) return -1;
    playing.insert(file);
    return nextId++;
  }
  void StopSoundByFile(const WString& file) override {
    // The line is written even if the file was not playing; erasing an absent name does nothing.
    Record("Stop " + U(file));
    playing.erase(file);
  }
  int32_t GetSoundIdByFile(const WString& file) override { return IdOf(file); }
  WString GetSoundFile(int32_t id) override { return FileOf(id); }
  // Reports success for unknown ids as well and does not touch balance or looping, so the getters
  // keep answering what the test stored there.
  bool SetSoundPropertiesById(int32_t id, int32_t volumeDb, int32_t b, bool loop, int32_t seekMs) override {
    Record("PropertiesById " + std::to_string(id) + " vol=" + std::to_string(volumeDb) + " bal=" + std::to_string(b) +
           " loop=" + std::to_string(loop) + " seek=" + std::to_string(seekMs));
    return true;
  }
  bool SetSoundPropertiesByFile(const WString& file, int32_t volumeDb, int32_t b, bool loop,
                                int32_t seekMs) override {
    Record("PropertiesByFile " + U(file) + " vol=" + std::to_string(volumeDb) + " bal=" + std::to_string(b) +
           " loop=" + std::to_string(loop) + " seek=" + std::to_string(seekMs));
    return true;
  }
  bool IsSoundPlaying(int32_t id) override { return !FileOf(id).empty(); }
  bool IsSoundPlayingByFile(const WString& file) override { return playing.count(file) != 0; }
  int32_t GetSoundBalance(int32_t id) override {
    // Looks the balance up by file, not by id, so the stored value survives a shift in the
    // numbering. A file without an entry has balance 0.
    auto it = balance.find(FileOf(id));
    return it == balance.end() ? 0 : it->second;
  }
  bool GetSoundLoop(int32_t id) override { return looping.count(FileOf(id)) != 0; }
  void PlayAudioBus(const TCorObjRef& bus, int32_t curve, int32_t ms) override {
    Record("PlayBus " + std::to_string(bus.GetKey().objectId) + " curve=" + std::to_string(curve) +
           " ms=" + std::to_string(ms));
  }
  void StopAudioBus(const TCorObjRef& bus, int32_t curve, int32_t ms) override {
    Record("StopBus " + std::to_string(bus.GetKey().objectId) + " curve=" + std::to_string(curve) +
           " ms=" + std::to_string(ms));
  }
  void FadeSound(int32_t id, int32_t ms, int32_t db, bool normalize) override {
    Record("Fade " + std::to_string(id) + " ms=" + std::to_string(ms) + " db=" + std::to_string(db) +
           " norm=" + std::to_string(normalize));
  }
  void Update() override { Record("Update"); }
  bool IsAudioAvailable() override { return true; }
  void ApplyVolumes(int32_t music, int32_t sound, int32_t speech, int32_t movie, int32_t global) override {
    Record("Apply " + std::to_string(music) + " " + std::to_string(sound) + " " + std::to_string(speech) + " " +
           std::to_string(movie) + " " + std::to_string(global));
  }
};

// Script hooks, registered parts and compiled parts of a Nemra runtime, as
// plain C++ functions; installed (with its reference counting of the
// coroutines it makes) for its own lifetime.
class TFakeNemra : public TNemraRuntimeHooks, public TScriptHooks {
 public:

  // kind -> hook result; a missing kind has no hook.
  std::map<int, bool> hooks;
  // The command numbers of the parts passed to hooks, in call order.
  std::vector<int> hookCalls;
  // "__ap<id>" -> function: the result, -1 for a failing call; coroutine
  // functions give the number of resumes that report "still running".
  struct TFunction {
    bool coroutine = false;
    int result = 1;
    // The number of resumes that return true: with 2, ResumeCoroutine gives true, true, then
    // false. With 0 the first resume already reports the end.
    int runs = 0;
    bool failCreate = false;
  };
  std::map<std::string, TFunction> functions;
  std::vector<std::string> log;
  int liveCoroutines = 0;

  void* FindActionPartHook(int kind) override {
    auto it = hooks.find(kind);
    // The hook handle is the address of the map's own bool, which CallActionPartHook reads back.
    // Map nodes stay put when others are inserted, but erasing the kind would leave the handle
    // dangling.
    return it == hooks.end() ? nullptr : &it->second;
  }
  bool CallActionPartHook(void* hook, const TCorObjRef& part) override {
    hookCalls.push_back(part.GetInt(F::ActionPartCommand));
    return *static_cast<bool*>(hook);
  }
  bool CallRegisteredActionPart(const TScriptRef& function, const TCorObjRef& active, const TCorObjRef& part) override {
    log.push_back("registered " + std::to_string(part.GetInt(F::ActionPartCommand)) + " active " +
                  std::to_string(active.GetKey().tableIndex));
    // The reference must hold the address of an int that the test keeps alive. It counts the calls
    // that return true: starting at 2, the calls give true, true, false, and the count goes on
    // below zero.
    int& remaining = *static_cast<int*>(function.Get());
    return remaining-- > 0;
  }
  void* FindActionPartFunction(const std::string& name, bool& coroutine) override {
    auto it = functions.find(name);
    if (it == functions.end()) {
      // The out parameter is written on this path too, so a caller never reads a stale value for a
      // missing function.
      coroutine = false;
      return nullptr;
    }
    coroutine = it->second.coroutine;
    return &it->second;
  }
  bool CallActionPartFunction(void* function, int64_t& result) override {
    TFunction& f = *static_cast<TFunction*>(function);
    log.push_back("call");
    // A negative result stands for a failing call, and the caller's result is then left untouched.
    if (f.result < 0) return false;
    result = f.result;
    return true;
  }
  // Holds its own copy of the function's runs, so two coroutines of one function count down
  // independently.
  struct TCoroutine {
    int remaining;
  };
  TScriptRef StartActionPartCoroutine(void* function) override {
    TFunction& f = *static_cast<TFunction*>(function);
    log.push_back("create");
    // A failed creation leaves "create" in the log but adds no live coroutine and no reference
    // entry.
    if (f.failCreate) return TScriptRef();
    ++liveCoroutines;
    auto* coroutine = new TCoroutine{f.runs};
    // The count starts at 1 for the reference handed to Adopt below. Without the entry, DecRef
    // would ignore the object and it would never be deleted.
    m_coroutineReferences[coroutine] = 1;
    return TScriptRef::Adopt(coroutine);
  }
  bool ResumeCoroutine(const TScriptRef& coroutine) override {
    log.push_back("resume");
    return static_cast<TCoroutine*>(coroutine.Get())->remaining-- > 0;
  }
  // Only the coroutines are counted; the last reference deletes one.
  void IncRef(void* object) override {
    // Script references may also hold other addresses, such as the counter of a registered part.
    // Those are not in the map and must be neither counted nor deleted.
    auto it = m_coroutineReferences.find(object);
    if (it != m_coroutineReferences.end()) ++it->second;
  }
  void DecRef(void* object) override {
    auto it = m_coroutineReferences.find(object);
    if (it == m_coroutineReferences.end() || --it->second > 0) return;
    // The entry goes before the object does, so a later coroutine allocated at the same address
    // starts with a fresh count. A test can check "release" in the log or liveCoroutines being
    // back at 0.
    m_coroutineReferences.erase(it);
    log.push_back("release");
    --liveCoroutines;
    delete static_cast<TCoroutine*>(object);
  }

 private:
  std::map<void*, int> m_coroutineReferences;
  // Declared after the maps and the log, so the hooks are installed last and removed first, and no
  // call can reach members that are already destroyed.
  TScopedHooks m_nemraHooks{&InstallNemraRuntimeHooks, this};
  TScopedHooks m_scriptHooks{&InstallScriptHooks, this};
};

// Counts the field changes of one object that it is attached to.
class TFieldRecorder : public TEventHandlerInterface {
 public:
  std::vector<int> fields;
  std::function<void(int)> onChange;
  void OnFieldChanged(int fieldId, TCorvantineObject*) override {
    fields.push_back(fieldId);
    // Runs after the field has been stored, so a callback that asks Count already sees the current
    // change.
    if (onChange) onChange(fieldId);
  }
  int Count(int fieldId) const {
    int n = 0;
    for (int f : fields) n += f == fieldId;
    return n;
  }
};

class TActionTest : public testing::Test {
 protected:
  // The game is a member and so exists before this body runs. The trace flags are global and are
  // cleared here and in the destructor, so that no test inherits them from another.
  TActionTest() {
    SetupLuaEnvironment(&game, WString(), WString());
    g_traceFlags = 0;
  }
  ~TActionTest() override {
    // Actions are cleared and removed while the sound manager, the Lua state and the game still
    // exist. The game, being a member, is destroyed only after this body.
    ClearRunningActions();
    RemoveFinishedActions();
    m_sound.reset();
    g_traceFlags = 0;
    CloseLuaState();
  }

  TCorObjRef GameObject() { return game.GetGameObjectRef(); }

  TCorObjRef NewAction(const char* name = "action") {
    TCorObjRef action = game.CreateObject(T::Actions, game.GetGameObjectRef(), F::GameActions, false);
    action.SetName(TUtf8Buffer(name));
    return action;
  }
  // The integers are written even when they are 0, but empty links, paths and texts are skipped,
  // which leaves those fields as CreateObject made them.
  TCorObjRef AddPart(TCorObjRef& action, const TPart& p) {
    TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
    part.SetInt(F::ActionPartCommand, p.kind);
    part.SetInt(F::ActionPartInt, p.i);
    part.SetInt(F::ActionPartAltInt, p.altInt);
    part.SetInt(F::ActionPartAltInt2, p.altInt2);
    if (!p.link.IsEmpty()) part.SetLink(F::ActionPartLink, p.link, false);
    if (!p.altLink.IsEmpty()) part.SetLink(F::ActionPartAltLink, p.altLink, false);
    if (!p.path.empty()) part.SetPath(F::ActionPartPath, p.path);
    if (!p.text.empty()) part.SetString(F::ActionPartString, p.text);
    part.SetBool(F::ActionPartDisabled, p.disabled);
    return part;
  }
  TCorObjRef MakeAction(const std::vector<TPart>& parts, const char* name = "action") {
    TCorObjRef action = NewAction(name);
    for (const TPart& p : parts) AddPart(action, p);
    return action;
  }
  // Adds the action and runs one frame.
  TGAction* Run(const std::vector<TPart>& parts, int elapsedMs = 0, const char* name = "action") {
    // The rows are complete before the action is added. The returned entry is what Index and
    // Started take.
    TGAction* entry = AddRunningAction(MakeAction(parts, name));
    Frame(elapsedMs);
    return entry;
  }
  // Does not take finished actions out itself; a test calls Removal for that. With the default of
  // 0 ms a frame runs without time passing.
  void Frame(int elapsedMs = 0) { ExecuteRunningActions(elapsedMs, false); }
  void Removal() { RemoveFinishedActions(); }

  TCorObjRef NewValue(int value, const char* name = "value") {
    // Created without a parent or list, unlike the actions, scenes and characters here, which hang
    // below the game object.
    TCorObjRef v = game.CreateObject(T::Values, TCorObjRef(), -1, true);
    v.SetName(TUtf8Buffer(name));
    v.SetInt(F::ValueInt, value);
    return v;
  }
  TCorObjRef NewCondition(bool value) {
    TCorObjRef c = game.CreateObject(T::Conditions, TCorObjRef(), -1, true);
    c.SetBool(F::ConditionIsVariable, true);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  TCorObjRef NewScene(const char* name = "scene") {
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }
  TCorObjRef NewObject(TCorObjRef& scene, const char* name = "object") {
    TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
    object.SetName(TUtf8Buffer(name));
    return object;
  }
  TCorObjRef NewCharacter(const char* name = "hero") {
    TCorObjRef c = game.CreateObject(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, false);
    c.SetName(TUtf8Buffer(name));
    return c;
  }
  // A character that is the current one, standing on a current scene.
  TCorObjRef CurrentHero(TCorObjRef& scene) {
    TCorObjRef hero = NewCharacter("hero");
    // The hero is placed on the scene before it becomes the current character, so the game's
    // current scene and the hero's scene agree once both links are set.
    hero.SetLink(F::CharacterScene, scene, false);
    GameObject().SetLink(F::GameCurrentCharacter, hero, false);
    GameObject().SetLink(F::GameCurrentScene, scene, false);
    return hero;
  }
  // Reads the running copy, not the row that MakeAction returned.
  int Index(const TGAction* entry) const { return entry->GetActiveObject().GetInt(F::ActionActionPartIndex); }
  bool Started(const TGAction* entry) const { return entry->GetActiveObject().GetBool(F::ActionActionPartStarted); }

  TCorvantineGame game;
  TRecordingSound sound;

 private:
  // Optional so that the destructor can uninstall the recorder at a chosen point, before the Lua
  // state is closed. It is declared after sound, which therefore outlives it.
  std::optional<TScopedHooks> m_sound{std::in_place, &SetSoundInterface, &sound};
};

}  // namespace action_test
