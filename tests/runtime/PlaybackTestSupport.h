// Shared helpers of the playback tests (animations, texts, dialogs, items,
// interfaces, buttons): a new game built in code, rows made under their
// usual parents, a listener that records the field changes it is told, a
// signal receiver that records requests and answers from a table, and a
// font with fixed metrics that records what it draws.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/TSignalSlot.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"

namespace playback_test {

namespace F = SchemaId;
namespace T = SchemaTable;

class TGameTest : public testing::Test {
 protected:
  void SetUp() override { game.ResetToNewGame(); }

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

}  // namespace playback_test
