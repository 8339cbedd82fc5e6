// Shared test entry: every test binary gets the same GoogleTest start-up,
// and a listener that fails a test leaving process-wide state changed (a
// hook slot or an Install.../Set... seam not where the test found it,
// g_gameControl set, entities left in the registry) and names what it left.
#include <gtest/gtest.h>

#include <vector>

#include "base/Seams.h"

namespace {

// Only what the running test changed is its own: a seam an earlier test left
// changed was that test's failure.
class TProcessStateListener : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { m_before = ReadSeams(); }
  void OnTestEnd(const testing::TestInfo& test) override {
    const std::vector<TSeamState> after = ReadSeams();
    for (size_t i = 0; i < after.size(); ++i) {
      const uint64_t before = i < m_before.size() ? m_before[i].state : 0;
      if (after[i].state == before) continue;
      ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left process-wide state changed: "
                    << after[i].name;
    }
  }

 private:
  std::vector<TSeamState> m_before;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TProcessStateListener);
  return RUN_ALL_TESTS();
}
