// Tests of the bounded JSON parse and of the rule below 194, which hands
// every audio bus to the installed audio-bus hooks.
#include "data/schema/UpgradeAudioBus.h"

#include <gtest/gtest.h>

#include "data/hooks/AudioBusHooks.h"
#include "data/schema/SchemaTestSupport.h"
#include "support/ScopedHooks.h"

namespace {

TEST(BoundedJson, DeepNestingIsRefused) {
  rapidjson::Document document;
  // The outer array and the object make two levels and the inner brackets add depth - 2, so
  // nested(5) is [{"a":[[[]]]}], five deep. The depth must be at least 2, or the string length
  // would be negative.
  const auto nested = [](int depth) {
    return "[{\"a\":" + std::string(depth - 2, '[') + std::string(depth - 2, ']') + "}]";
  };
  EXPECT_TRUE(ParseBoundedJson(nested(kMaxJsonDepth), document));
  EXPECT_FALSE(ParseBoundedJson(nested(kMaxJsonDepth + 1), document));
  // A million open brackets must come back as a plain false; a parser that recursed once per
  // bracket could run out of stack first.
  EXPECT_FALSE(ParseBoundedJson(std::string(1000000, '['), document));
  // Brackets inside strings do not count.
  EXPECT_TRUE(ParseBoundedJson("[{\"a\":\"" + std::string(1000, '[') + "\"}]", document));
  EXPECT_FALSE(ParseBoundedJson("[{\"type\":", document));
}

// Records the buses the upgrade hands over.
class TRecordingHooks : public TAudioBusHooks {
 public:

  // Keeps the names in the order the upgrade hands the buses over and reports success.
  bool UpgradeAudioBus(const TCorObjRef& bus) override {
    names.push_back(bus.GetNameBuffer().CStr());
    return true;
  }
  std::vector<std::string> names;

 private:
  TScopedHooks m_installed{&InstallAudioBusHooks, this};
};

TEST(AudioBusUpgrade, EveryBusGoesToTheInstalledHooks) {
  TCorvantineGame game;
  schema_test::CreateNamed(game, SchemaTable::AudioBusses, "a");
  schema_test::CreateNamed(game, SchemaTable::AudioBusses, "b");
  schema_test::CreateNamed(game, SchemaTable::Values, "value");
  // Created after the objects and before the upgrade, so the recorded calls come from the upgrade.
  // The Values object must not show up in the list.
  TRecordingHooks hooks;
  UpgradeAudioBusSettings(game);
  EXPECT_EQ(hooks.names, (std::vector<std::string>{"a", "b"}));
}

TEST(AudioBusUpgrade, WithoutSoundTheTextAndTheLinksStay) {
  TCorvantineGame game;
  TCorObjRef value = schema_test::CreateNamed(game, SchemaTable::Values, "value");
  TCorObjRef bus = schema_test::CreateNamed(game, SchemaTable::AudioBusses, "bus");
  bus.SetString(SchemaId::AudioBusSettings, u"[{'type':'switch','sid':3}]");
  bus.SetLinks(SchemaId::AudioBusLinkedObjects, {value}, false);
  // No hooks are installed here, so the settings text and the link list must come through
  // unchanged.
  UpgradeAudioBusSettings(game);
  EXPECT_EQ(bus.GetStringW(SchemaId::AudioBusSettings), u"[{'type':'switch','sid':3}]");
  EXPECT_EQ(bus.GetListCount(SchemaId::AudioBusLinkedObjects), 1);
}

}  // namespace
