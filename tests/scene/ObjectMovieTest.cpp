// Movies on scene objects against a recording opener: the component's
// settings and defaults, the game's subtitle and audio settings, the
// "corpath:" prefix and separators, the movie switch, activation and the
// script's movies.
#include <gtest/gtest.h>

#include "scene/ObjectMovies.h"
#include "scene/SceneGameFixture.h"
#include "sound/movie/TMoviePlayer.h"
#include "support/ScopedHooks.h"

using namespace scene_test;

namespace {

// Puts a recording function in place of the movie opener, so each test can look at the settings a
// movie would be opened with. They arrive on two paths: from Movie components when an object is
// built or becomes active, and from PlayObjectMovie for scripts. The opener is a plain function
// pointer with no context, so the records go into this one global list, which the fixture empties
// before each test. Scale and place are read from RMovie on the entity.
std::vector<TObjectMovieSettings> g_opened;

void RecordOpen(TMoviePlayer&, const TObjectMovieSettings& settings) { g_opened.push_back(settings); }

class TObjectMovieTest : public TSceneGameTest {
 protected:
  TObjectMovieTest() : scene(NewScene()), row(NewObject(scene)) {
    g_opened.clear();
  }
  // Runs before the members go, so objects and their movies are deleted while the recording opener
  // is still installed.
  ~TObjectMovieTest() override { DeleteObjects(); }
  TCorObjRef scene;
  TCorObjRef row;

 private:
  TScopedHooks m_opener{&SetObjectMovieOpener, &RecordOpen};
};

TEST_F(TObjectMovieTest, TheComponentsSettingsAndTheGamesReachThePlayer) {
  TCorObjRef font = game.CreateObject(T::Fonts, TCorObjRef(), -1, true);
  TCorObjRef bus = game.CreateObject(T::AudioBusses, TCorObjRef(), -1, true);
  Game().SetLink(F::GameActionTextFont, font, false);
  Game().SetPoint(F::GameVideoSubtitlePosition, TPoint(10, 400));
  Game().SetString(F::GameVideoSubtitleLanguage, u"de");
  Game().SetString(F::GameVideoAudioLanguage, u"en");
  // b is an index into the component's links: 1 picks the bus, past the empty first link.
  AddComponent(row, TComponentType::Movie, "{'m':'corpath:movies/intro.ogv','o':{'x':3,'y':4},'a':true,'s':0.5,'b':1}",
               {TCorObjRef(), bus});
  TObject& object = MakeObject(row);
  ASSERT_EQ(g_opened.size(), 1u);
  // Refers into g_opened, so it holds only until another movie is opened and the list grows.
  const TObjectMovieSettings& opened = g_opened[0];
  // The object stores corpath:movies/intro.ogv without its prefix as movies/intro.ogv; the
  // backslashes appear only in the path the opener gets.
  EXPECT_EQ(opened.path, u"movies\\intro.ogv");
  EXPECT_EQ(object.GetMovie().path, u"movies/intro.ogv") << "the stored path keeps its shortened form";
  EXPECT_EQ(opened.subtitlePosition, TPoint(10, 400));
  EXPECT_EQ(opened.subtitleLanguage, u"de");
  EXPECT_EQ(opened.audioLanguage, u"en");
  EXPECT_EQ(opened.subtitleFont, font.GetKey().objectId) << "the action-text font stands in";
  EXPECT_TRUE(opened.audioLink.Equals(bus));
  EXPECT_TRUE(opened.blend);
  EXPECT_TRUE(opened.loop) << "a missing 'l' loops";
  const RMovie& movie = registry.Get<RMovie>(object.GetEntity());
  EXPECT_NE(movie.player, nullptr);
  EXPECT_FLOAT_EQ(movie.x, 3.0f);
  EXPECT_FLOAT_EQ(movie.y, 4.0f);
  EXPECT_FLOAT_EQ(movie.scale, 0.5f);
  EXPECT_TRUE(registry.Has<ERenderable>(object.GetEntity()));
}

TEST_F(TObjectMovieTest, DefaultsOfTheComponent) {
  TCorObjRef subtitles = game.CreateObject(T::Fonts, TCorObjRef(), -1, true);
  Game().SetLink(F::GameVideoSubtitleFont, subtitles, false);
  // A negative b selects no link, so the audio link is empty, and a missing a means no blending.
  // The subtitle font is set this time, so no other font stands in.
  AddComponent(row, TComponentType::Movie, "{'m':'a.ogv','l':false,'b':-1}", {TCorObjRef()});
  TObject& object = MakeObject(row);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_FALSE(g_opened[0].loop);
  EXPECT_FALSE(g_opened[0].blend);
  EXPECT_TRUE(g_opened[0].audioLink.IsEmpty());
  EXPECT_EQ(g_opened[0].subtitleFont, subtitles.GetKey().objectId);
  EXPECT_FLOAT_EQ(registry.Get<RMovie>(object.GetEntity()).scale, 0.0f) << "a missing 's' is 0";
}

TEST_F(TObjectMovieTest, AnEmptyMovieEndsTheBuildingOfTheComponents) {
  AddComponent(row, TComponentType::Body, "{}");
  AddComponent(row, TComponentType::Movie, "{'m':''}");
  // Comes after the movie in the build, which stops at the empty path: the fixture is missing
  // while the body, built earlier, remains.
  AddComponent(row, TComponentType::BoxFixture, "{'b':{'x':0,'y':0,'w':10,'h':10}}");
  TObject& object = MakeObject(row);
  EXPECT_TRUE(g_opened.empty());
  EXPECT_TRUE(object.GetFixtures().empty());
  EXPECT_TRUE(registry.Has<EPhysicsBody>(object.GetEntity()));
}

TEST_F(TObjectMovieTest, TheMovieFollowsTheActivity) {
  TCorObjRef condition = NewCondition(false);
  // Linked before the build, which needs the condition to decide whether the movie starts.
  row.SetLink(F::ObjectCondition, condition, false);
  AddComponent(row, TComponentType::Movie, "{'m':'loop.ogv'}");
  TObject& object = MakeObject(row);
  EXPECT_TRUE(g_opened.empty()) << "an inactive object starts no movie";
  condition.SetBool(F::ConditionValue, true, kSetIfChanged);
  // No frame update lies in between: the change of the condition starts the movie within SetBool.
  EXPECT_EQ(g_opened.size(), 1u);
  EXPECT_TRUE(registry.Has<RMovie>(object.GetEntity()));
  condition.SetBool(F::ConditionValue, false, kSetIfChanged);
  EXPECT_FALSE(registry.Has<RMovie>(object.GetEntity()));
  condition.SetBool(F::ConditionValue, true, kSetIfChanged);
  EXPECT_EQ(g_opened.size(), 2u) << "a later activation starts it again";
}

TEST_F(TObjectMovieTest, WithMoviesSwitchedOffOnlyTheScriptsPlay) {
  // Has to come before EnterScene, which builds the scene's objects.
  control.SetMoviesEnabled(false);
  AddComponent(row, TComponentType::Movie, "{'m':'a.ogv'}");
  THScene& shown = EnterScene(scene);
  ASSERT_EQ(shown.GetObjects().size(), 1u);
  const uint32_t entity = shown.GetObjects()[0]->GetEntity();
  EXPECT_TRUE(g_opened.empty());
  EXPECT_FALSE(registry.Has<RMovie>(entity));
  EXPECT_EQ(ObjectMovieNative(row), nullptr);

  // The switch does not hold back this call: the script's movie opens although the component's did
  // not. Prefix and separators are treated as for a component.
  PlayObjectMovie(row, u"corpath:script/b.ogv", 2.0f, TPoint(5, 6), TMoviePlayFlags::Blend);
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_EQ(g_opened[0].path, u"script\\b.ogv");
  EXPECT_TRUE(g_opened[0].audioLink.IsEmpty());
  TMoviePlayer* first = ObjectMovieNative(row);
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(registry.Get<RMovie>(entity).scale, 2.0f);
  // A second one replaces it.
  PlayObjectMovie(row, u"c.ogv", 1.0f, TPoint(), TMoviePlayFlags::Loop);
  EXPECT_EQ(g_opened.size(), 2u);
  EXPECT_NE(ObjectMovieNative(row), nullptr);
  // x goes from 5 to 0, so RMovie now describes the second movie.
  EXPECT_FLOAT_EQ(registry.Get<RMovie>(entity).x, 0.0f);
  // Nothing for an empty path or an object without an entity.
  PlayObjectMovie(row, u"", 1.0f, TPoint(), TMoviePlayFlags::Loop);
  PlayObjectMovie(LooseObject(), u"d.ogv", 1.0f, TPoint(), TMoviePlayFlags::Loop);
  EXPECT_EQ(g_opened.size(), 2u);
}

}  // namespace
