// Test helpers of the main loop and the frame (time moves by hand through
// tests/support/ScopedClock.h): an input receiver that records what
// a pass dispatches, a Nemra runtime that records the calls of behaviours,
// plug-ins and callables (and may act on them), a sound manager that records
// pauses and frame steps, and the events the tests push.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/hooks/ScriptRef.h"
#include "entry/MainLoop.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/ActionTestSupport.h"
#include "support/ScopedClock.h"
#include "support/ScopedHooks.h"

namespace frame_test {

struct TDispatch {
  TMouseKind kind{};
  TPoint position;
};

struct TKeyCall {
  TKeyKind kind{};
  WString text;
  int keyCode = 0;
  uint16_t modifiers = 0;
  bool repeat = false;
};

class TRecordingReceiver : public TInputReceiver {
 public:
  void MouseEventDispatch(TMouseKind kind, const TPoint& position) override { mouse.push_back({kind, position}); }
  void KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat, int) override {
    keys.push_back({kind, text, keyCode, modifiers, repeat});
  }
  int AddController(int deviceIndex) override {
    addedDevices.push_back(deviceIndex);
    return 40 + deviceIndex;
  }
  void CloseController(int instanceId) override { closed.push_back(instanceId); }

  // The dispatched kinds other than the move every pass sends.
  std::vector<TMouseKind> Kinds() const {
    std::vector<TMouseKind> kinds;
    for (const TDispatch& d : mouse) {
      if (d.kind != TMouseKind::Move) kinds.push_back(d.kind);
    }
    return kinds;
  }

  std::vector<TDispatch> mouse;
  std::vector<TKeyCall> keys;
  std::vector<int> addedDevices;
  std::vector<int> closed;

 private:
  TScopedHooks m_installed{&SetInputReceiver, this};
};

// Records "slot:<behaviour>", "plugin:<plugin>", "call:<callable>" and
// "value:<callable>=<value>"; an action set for a callable runs when it is
// invoked.
class TRecordingNemra : public TNemraRuntimeHooks {
 public:

  static std::string Name(const TScriptRef& object) { return *static_cast<std::string*>(object.Get()); }
  void CallBehaviour(const TScriptRef& behaviour, int slot, float) override {
    log.push_back(std::to_string(slot) + ":" + Name(behaviour));
    Act(behaviour);
  }
  void CallPluginFrame(const TScriptRef& plugin) override {
    log.push_back("plugin:" + Name(plugin));
    Act(plugin);
  }
  void InvokeCallable(const TScriptRef& callable) override {
    log.push_back("call:" + Name(callable));
    Act(callable);
  }
  void InvokeCallable(const TScriptRef& callable, float value) override {
    log.push_back("value:" + Name(callable) + "=" + std::to_string(value));
    Act(callable);
  }
  void Act(const TScriptRef& object) {
    auto it = actions.find(Name(object));
    if (it != actions.end()) it->second();
  }

  std::vector<std::string> log;
  std::map<std::string, std::function<void()>> actions;

 private:
  TScopedHooks m_installed{&InstallNemraRuntimeHooks, this};
};

// Counts script references and can make a guarded call fail (the call does
// not run and the guard reports the failure).
class TCountingScriptHooks : public TScriptHooks {
 public:
  void IncRef(void* object) override { ++references[object]; }
  void DecRef(void* object) override { --references[object]; }
  bool RunGuarded(void (*fn)(void*), void* context) override {
    if (failNext) {
      failNext = false;
      return false;
    }
    fn(context);
    return true;
  }
  std::map<void*, int> references;
  bool failNext = false;

 private:
  TScopedHooks m_installed{&InstallScriptHooks, this};
};

class TPausingSound : public action_test::TRecordingSound {
 public:
  void PauseAll(bool bySystem) override { Record(bySystem ? "PauseAll system" : "PauseAll"); }
  void ResumeAll(bool force) override { Record(force ? "ResumeAll force" : "ResumeAll"); }
  void RerouteSounds() override { Record("RerouteSounds"); }
  void UpdateAudioBusses() override { Record("UpdateAudioBusses"); }
  void RetireFinishedBusPlayers() override { Record("RetireFinishedBusPlayers"); }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

inline void PushWindowEvent(Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  SDL_PushEvent(&event);
}

inline void PushButton(Uint8 button, bool down, Uint8 clicks, Uint32 which = 0) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = clicks;
  event.button.which = which;
  SDL_PushEvent(&event);
}

inline void PushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

inline void PushWheel(int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  event.wheel.which = which;
  SDL_PushEvent(&event);
}

// type: SDL_KEYDOWN or SDL_KEYUP.
inline void PushKey(Uint32 type, SDL_Keycode key, Uint16 modifiers, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

}  // namespace frame_test
