// Shared helpers of the playback tests (animations, texts, dialogs, items,
// interfaces, buttons): a new game built in code, rows made under their
// usual parents, a listener that records the field changes it is told, a
// signal receiver that records requests and answers from a table, and a
// font with fixed metrics that records what it draws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/TSignalSlot.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/Matrix.h"
#include "media/pictures/TPictureIO.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "render/TRenderer.h"
#include "runtime/RunningAnimations.h"
#include "runtime/texts/TextFonts.h"
#include "support/ScopedClock.h"
#include "support/ScopedHooks.h"

namespace playback_test {

namespace F = SchemaId;
namespace T = SchemaTable;

class TGameTest : public testing::Test {
 protected:
  void SetUp() override { game.ResetToNewGame(); }
  // No running animation of one test reaches the next.
  void TearDown() override { ClearRunningAnimations(); }

  TCorObjRef Game() const { return game.GetGameObjectRef(); }
  TCorObjRef New(int table, const TCorObjRef& parent = TCorObjRef(), int parentField = -1) {
    return game.CreateObject(table, parent, parentField, true);
  }
  TCorObjRef NewNamed(int table, const char* name, const TCorObjRef& parent = TCorObjRef(), int parentField = -1) {
    TCorObjRef object = New(table, parent, parentField);
    object.SetName(TUtf8Buffer(name));
    return object;
  }

  TCorvantineGame game;
};

// Records (field id, object key) of every change it is told.
class TFieldRecorder : public TEventHandlerInterface {
 public:
  explicit TFieldRecorder(const TCorObjRef& object) : m_object(object) { m_object.AttachRuntimeObject(this, false); }
  ~TFieldRecorder() override { m_object.DetachRuntimeObject(this); }
  void OnFieldChanged(int fieldId, TCorvantineObject*) override { fields.push_back(fieldId); }
  int Count(int fieldId) const {
    int n = 0;
    for (int f : fields) n += f == fieldId;
    return n;
  }

  std::vector<int> fields;

 private:
  TCorObjRef m_object;
};

// A signal receiver: every request is kept; a code in `answers` is replied
// with that value1 (4104 replies with code 4096, as the sound manager does).
class TRecordingSignalSlot : public TSignalSlot {
 public:
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override {
    requests.push_back(message);
    auto it = answers.find(message.code);
    if (it == answers.end()) return;
    reply.code = message.code == 4104 ? 4096 : message.code;
    reply.value1 = it->second;
  }
  int Count(int code) const {
    int n = 0;
    for (const TSignalMessage& m : requests) n += m.code == code;
    return n;
  }
  const TSignalMessage* Last(int code) const {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
      if (it->code == code) return &*it;
    }
    return nullptr;
  }

  std::map<int, int> answers;
  std::vector<TSignalMessage> requests;
};

// A font of fixed metrics: 8 px a character, line height 10. Only the
// Fonts rows in `loaded` become current; draws are recorded.
class TFixedFont : public TTextFonts {
 public:
  static constexpr int kCharWidth = 8;
  static constexpr int kLineHeight = 10;
  struct TDraw {
    TCorObjRef font;
    WString text;
    TPoint position;
    float alpha;
    TMatrix3 transform;
  };


  // Puts back the fonts installed before this one (a test that ends the
  // game control, whose fonts this one stands over, does it first).
  void Uninstall() { m_installed.reset(); }

  void SelectFont(const TCorObjRef& font, bool) override {
    m_current = TCorObjRef();
    for (const TCorObjRef& f : loaded) {
      if (f.Equals(font)) m_current = font;
    }
  }
  int GetLineHeight() override { return m_current.IsEmpty() ? 0 : kLineHeight; }
  TPoint MeasureText(const WString& text) override {
    if (m_current.IsEmpty()) return TPoint();
    return TPoint(kCharWidth * static_cast<int>(text.size()), kLineHeight);
  }
  void WrapLines(std::vector<WString>& texts, int width) override {
    if (m_current.IsEmpty()) return;
    std::vector<WString> out;
    const size_t perLine = static_cast<size_t>(std::max(1, width / kCharWidth));
    for (const WString& text : texts) {
      std::vector<WString> lines(1);
      for (char16_t c : text) {
        if (c == u'\n' || c == u'\r') {
          lines.emplace_back();
        } else {
          if (lines.back().size() == perLine) lines.emplace_back();
          lines.back() += c;
        }
      }
      if (lines.size() < 2) {
        out.push_back(text);
      } else {
        out.insert(out.end(), lines.begin(), lines.end());
      }
    }
    texts = out;
  }
  void DrawText(const TMatrix3& transform, const WString& text, int, const TPoint& position, float alpha,
                bool) override {
    matrixSwitchAtDraw.push_back(g_useGlobalMatrix);
    if (m_current.IsEmpty() || text.empty()) return;
    draws.push_back(TDraw{m_current, text, position, alpha, transform});
  }

  std::vector<TCorObjRef> loaded;
  std::vector<TDraw> draws;
  std::vector<bool> matrixSwitchAtDraw;  // at every call, drawn or not

 private:
  TCorObjRef m_current;
  std::optional<TScopedHooks> m_installed{std::in_place, &InstallTextFonts, this};
};

// A renderer of the picture services (no device) as g_renderer while it
// lives, so pictures get textures; its preloaders are paused.
class TTestRenderer {
 public:
  TTestRenderer() : m_renderer(std::make_unique<TRenderer>(TRendererOptions())), m_previous(g_renderer) {
    g_renderer = m_renderer.get();
    g_renderer->GetLoadQueue().Pause();
  }
  ~TTestRenderer() { g_renderer = m_previous; }

 private:
  std::unique_ptr<TRenderer> m_renderer;
  TRenderer* m_previous;
};

// Writes an opaque white PNG of that size.
inline bool WritePng(const WString& path, int width, int height) {
  TPictureIO picture;
  picture.SetSize(width, height);
  if (!picture.AllocatePixels(true)) return false;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.GetRow(y);
    for (int x = 0; x < width * 4; ++x) row[x] = 255;
  }
  return picture.SaveToFile(path, false);
}

// The test's clock, started far ahead of SDL's ticks, so stopwatches
// started before it see a long time passed.
class TManualClock : public TScopedClock {
 public:
  TManualClock() : TScopedClock(uint64_t{1} << 40) {}
};

// A Nemra runtime that knows one behaviour class and records the calls into
// the behaviours it made.
class TBehaviourRuntime : public TNemraRuntimeHooks {
 public:
  struct TCall {
    void* behaviour;  // the script object called
    int slot;
    float seconds;
  };
  TBehaviourRuntime() {
    m_class.constructorCompiled = true;
    m_class.constructorParameters.push_back(TNemraParameter{"this", kNemraKindClass, "", false, ""});
  }

  const TNemraClassInfo* FindCompiledClass(uint16_t) override { return &m_class; }
  TScriptRef InvokeConstructor(const TNemraClassInfo&, int, uint64_t*) override {
    return made < 8 ? TScriptRef::Adopt(&m_objects[made++]) : TScriptRef();
  }
  void CallBehaviour(const TScriptRef& behaviour, int slot, float seconds) override {
    calls.push_back(TCall{behaviour.Get(), slot, seconds});
    if (onCall) onCall();
  }
  // Overrides "Render" of overriddenBase.
  bool BehaviourOverrides(const TScriptRef&, const char* baseClass, const char* member) override {
    return overridesRender && std::string(baseClass) == overriddenBase && std::string(member) == "Render";
  }
  int Count(int slot) const {
    int n = 0;
    for (const TCall& call : calls) n += call.slot == slot;
    return n;
  }

  std::vector<TCall> calls;
  std::function<void()> onCall;
  bool overridesRender = false;
  std::string overriddenBase = "ButtonBehaviour";
  int made = 0;

 private:
  TNemraClassInfo m_class;
  int m_objects[8] = {};
  TScopedHooks m_installed{&InstallNemraRuntimeHooks, this};
};

}  // namespace playback_test
