// AttachBehaviour and RemoveBehaviour by class: an object's behaviour
// attached twice runs Awake twice and keeps two references, removing it
// runs OnDestroy twice; a scene's behaviour is only counted; a scene that is
// not current and a game behaviour's removal run nothing.
#include "nemra/engine/natives/BehaviourNatives.h"

#include "InputTestSupport.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"

using namespace input_test;
namespace F = SchemaId;

namespace {

// Both tests start with game.hall as the current scene and an empty log, so each entry they
// compare comes from their own attach and remove calls. Entries read "<operation>:<script>", where
// 1 is Awake and 2 is OnDestroy.
class BehaviourNativesTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
    nemra.log.clear();
  }
  // Its address is the script's identity and the key into scripts.references, so it has to stay
  // the same object for the whole test.
  std::string first = "first";
};

TEST_F(BehaviourNativesTest, AnObjectsBehaviourAttachedTwiceIsAwakenedAndDestroyedTwice) {
  AttachBehaviour(TBehaviourHolder::Object, game.door, TScriptRef::Retain(&first));
  AttachBehaviour(TBehaviourHolder::Object, game.door, TScriptRef::Retain(&first));
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"1:first", "1:first"}));
  // Two, not more: the references passed in as arguments leave nothing behind, and each attachment
  // keeps one.
  EXPECT_EQ(scripts.references[&first], 2);
  const uint32_t entity = m_control->FindEntityId(game.door);
  // Must hold before the registry is asked about this id below.
  ASSERT_NE(entity, kNoEntity);
  EXPECT_TRUE(GetEntityRegistry().Has<TObjectBehaviour>(entity));
  nemra.log.clear();
  // A single call takes off both attachments, so the count falls from 2 to 0.
  RemoveBehaviour(TBehaviourHolder::Object, game.door, TScriptRef::Retain(&first));
  EXPECT_EQ(nemra.log, (std::vector<std::string>{"2:first", "2:first"}));
  EXPECT_EQ(scripts.references[&first], 0);
  EXPECT_TRUE(GetEntityRegistry().Has<TObjectBehaviour>(entity)) << "the tag stays";
}

TEST_F(BehaviourNativesTest, ScenesAndTheGameRunNoOperationOnRemoval) {
  const TCorObjRef cellar = game.Add(SchemaTable::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  AttachBehaviour(TBehaviourHolder::Scene, cellar, TScriptRef::Retain(&first));
  EXPECT_EQ(scripts.references[&first], 0) << "not the current scene";
  AttachBehaviour(TBehaviourHolder::Scene, game.hall, TScriptRef::Retain(&first));
  // Covers the cellar attachment too, as the log has not been cleared since SetUp.
  EXPECT_TRUE(nemra.log.empty()) << "a scene's behaviour gets no Awake";
  EXPECT_EQ(scripts.references[&first], 1);
  RemoveBehaviour(TBehaviourHolder::Scene, game.hall, TScriptRef::Retain(&first));
  EXPECT_EQ(scripts.references[&first], 0);

  AttachBehaviour(TBehaviourHolder::Game, TCorObjRef(), TScriptRef::Retain(&first));
  EXPECT_EQ(nemra.log, std::vector<std::string>{"1:first"});
  RemoveBehaviour(TBehaviourHolder::Game, TCorObjRef(), TScriptRef::Retain(&first));
  // The log still holds the entry from attaching; an OnDestroy would have added "2:first" after
  // it.
  EXPECT_EQ(nemra.log, std::vector<std::string>{"1:first"}) << "no OnDestroy for the game";
  EXPECT_EQ(scripts.references[&first], 0);
  AttachBehaviour(TBehaviourHolder::Interface, game.hall, TScriptRef::Retain(&first));
  EXPECT_EQ(scripts.references[&first], 0) << "no shown interface";
}

}  // namespace
