// Tests of the progress event: its copy carries every field and the queue
// keeps its own.
#include "files/LoadSaveProgressEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TRecorder : public EventHandler {
 public:
  bool HandleEvent(Event* event) override {
    if (auto* p = dynamic_cast<LoadSaveProgressEvent*>(event)) seen.push_back({p->text, p->tableIndex, p->perTable});
    return true;
  }
  struct TSeen {
    WString text;
    int tableIndex;
    uint8_t perTable;
  };
  std::vector<TSeen> seen;
};

}  // namespace

TEST(LoadSaveProgressEventTest, CloneCarriesEveryFieldAndTheQueueKeepsACopy) {
  LoadSaveProgressEvent event(u"ProgressSave%s", 3, 1);
  EXPECT_EQ(event.kind, 38);
  std::unique_ptr<Event> clone(event.Clone());
  auto* copy = dynamic_cast<LoadSaveProgressEvent*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->kind, 38);
  EXPECT_EQ(copy->text, u"ProgressSave%s");
  EXPECT_EQ(copy->tableIndex, 3);
  EXPECT_EQ(copy->perTable, 1);

  TRecorder recorder;
  QueueProgressEvent(&recorder, event);
  event.tableIndex = 4;  // the sender reuses its own event
  QueueProgressEvent(&recorder, event);
  QueueProgressEvent(nullptr, event);  // no target: nothing queued
  DrainPendingEvents();
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0].tableIndex, 3);
  EXPECT_EQ(recorder.seen[1].tableIndex, 4);
}
