// Tests of the audio-bus settings rewrite: the current form and the
// refused deep nesting.
#include "data/schema/UpgradeAudioBus.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
  int type;
  const char* settings;
  bool ok;
  const char* written;
  std::vector<TObjectKey> keys;
};

TEST(AudioBusSettings, AreWrittenInTheCurrentForm) {
  const TCase cases[] = {
      {0, "", true, "[{'type':'mix'}]", {}},
      {7, "", true, "[{'type':'gen'}]", {}},
      {1, "", true, "[{'type':'mixer'}]", {}},
      {3, "{\"file\": \"a.ogg\"}", true, "[{'file':'a.ogg','type':'sound'}]", {}},
      {5, "[{'type':'switch','cases':[{'key':[20,4]},{'key':[20,4]},{'key':[6,1]}]},{'key':[3,2]}]", true,
       "[{'type':'switch','cases':[{'key':[20,4]},{'key':[20,4]},{'key':[6,1]}]},{'key':[3,2]}]",
       {TObjectKey(4, 20), TObjectKey(1, 6), TObjectKey(2, 3)}},
      {2, "[{'type':'random','key':[1]}]", true, "[{'type':'random','key':[1]}]", {}},
      {0, "[{'type':", false, "", {}},
      {0, "[1,2]", false, "", {}},
      {0, "'text'", false, "", {}},
      {9, "", false, "", {}},
      {-1, "[{'type':'mix'}]", false, "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.settings);
    std::string out;
    std::vector<TObjectKey> keys;
    ASSERT_EQ(NormalizeAudioBusSettings(c.settings, c.type, out, keys), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(out, c.written);
    EXPECT_EQ(keys, c.keys);
  }
}

TEST(AudioBusSettings, DeepNestingIsRefused) {
  std::string out;
  std::vector<TObjectKey> keys;
  const auto nested = [](int depth) {
    return "[{'a':" + std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}]";
  };
  EXPECT_TRUE(NormalizeAudioBusSettings(nested(kMaxJsonDepth), 0, out, keys));
  EXPECT_FALSE(NormalizeAudioBusSettings(nested(kMaxJsonDepth + 1), 0, out, keys));
  EXPECT_FALSE(NormalizeAudioBusSettings(std::string(1000000, '['), 0, out, keys));
  // Brackets inside strings do not count.
  EXPECT_TRUE(NormalizeAudioBusSettings("[{'a':'" + std::string(1000, '[') + "'}]", 0, out, keys));
}

}  // namespace
