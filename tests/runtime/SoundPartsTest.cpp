// The sound, music, volume, text-setting, dialog and movie parts, recorded
// through a sound manager double: what each asks of the sound manager, when
// it waits and what it does in skip mode.

#include "ActionTestSupport.h"

namespace action_test {
namespace {

// The sound double writes down each request as a line of text, and its lists of playing and
// looping files decide what the parts find when they ask. Tests compare the recorded lines in
// order and clear them when a new step begins.
class SoundPartsTest : public TActionTest {
 protected:
  SoundPartsTest() {
    scene = NewScene("room");
    CurrentHero(scene);
    trace = NewValue(0, "trace");
  }
  // Within one test the bits are powers of two, so their sum tells which marks were reached.
  TPart Mark(int bit) { return {70, 1, bit, 0, trace}; }
  // Runs the parts from the first one with the skip flag set, and returns the entry so that a test
  // can see whether the action is over.
  TGAction* Skip(const std::vector<TPart>& parts, TActionContext* context = nullptr) {
    TGAction* entry = AddRunningAction(MakeAction(parts));
    ExecuteActionParts(entry, 0, true, context);
    return entry;
  }
  TCorObjRef scene;
  TCorObjRef trace;
};

TEST_F(SoundPartsTest, PlayingSoundsAndWaitingForThem) {
  TCorObjRef owner = NewObject(scene, "radio");
  const std::string ownerId = std::to_string(owner.GetKey().objectId);
  // The Ints are the volume, the balance and whether to wait. Kind 72 asks for a loop where 24
  // does not, and a part without a link gives the owner -1.
  TGAction* entry = Run({{24, -6, 30, 0, owner, {}, u"beep.wav"},
                         {72, 0, -20, 0, {}, {}, u"hum.wav"},
                         {24, 0, 0, 1, {}, {}, u"long.wav"},
                         Mark(1)});
  EXPECT_EQ(sound.calls, (std::vector<std::string>{
                             "Load beep.wav owner=" + ownerId + " vol=-6 bal=30 loop=0 keep=0 fade=0 kind=1",
                             "Load hum.wav owner=-1 vol=0 bal=-20 loop=1 keep=0 fade=0 kind=1",
                             "Load long.wav owner=-1 vol=0 bal=0 loop=0 keep=0 fade=0 kind=1"}));
  // Waits for the third sound, whose id is kept.
  EXPECT_FALSE(entry->IsFinished());
  EXPECT_TRUE(Started(entry));
  EXPECT_EQ(entry->GetActiveObject().GetInt(F::ActionSavedValue), 9);
  Frame();
  EXPECT_FALSE(entry->IsFinished());
  // Taking the file off the playing list is how the sound ends here. The action notices it on the
  // next frame and only then reaches its mark.
  sound.playing.erase(u"long.wav");
  Frame();
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_FALSE(Started(entry));
  EXPECT_EQ(ValueOfInt(trace), 1);
  Removal();

  // A sound that cannot play goes on at once.
  sound.calls.clear();
  // The part asks to wait but has no file, so there is nothing to wait for and the mark runs at
  // once.
  TGAction* failing = Run({{24, 0, 0, 1}, Mark(2)});
  EXPECT_TRUE(failing->IsFinished());
  Removal();

  // Waiting for a sound of a file, and stopping one.
  sound.playing.insert(u"rain.wav");
  TGAction* waiting = Run({{125, 0, 0, 0, {}, {}, u"rain.wav"}, Mark(4)});
  EXPECT_FALSE(waiting->IsFinished());
  // A second action stops the file while the first one is still waiting for it; the first goes on
  // with the next frame.
  Run({{73, 0, 0, 0, {}, {}, u"rain.wav"}});
  Frame();
  EXPECT_TRUE(waiting->IsFinished());
  // 1 + 2 + 4: the marks of all three actions were reached.
  EXPECT_EQ(ValueOfInt(trace), 7);
}

TEST_F(SoundPartsTest, InSkipModeNothingStartsOrWaits) {
  // The file has to be playing, since otherwise the waiting part would go on even outside skip
  // mode. Stopping is the one request that still goes through.
  sound.playing.insert(u"rain.wav");
  TGAction* entry = Skip({{24, 0, 0, 1, {}, {}, u"a.wav"},
                          {72, 0, 0, 0, {}, {}, u"b.wav"},
                          {125, 0, 0, 0, {}, {}, u"rain.wav"},
                          {73, 0, 0, 0, {}, {}, u"rain.wav"}});
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Stop rain.wav"});
}

TEST_F(SoundPartsTest, SoundPropertiesKeepTheLoopingStateOrTreatMusicAsMusic) {
  scene.SetPath(F::SceneBackgroundMusic, u"theme.ogg");
  sound.playing = {u"loop.wav", u"once.wav", u"theme.ogg"};
  // The theme is left out of the looping list on purpose. It still gets loop=1 below, because it
  // is the background music of the scene, while the other files keep the state they have.
  sound.looping = {u"loop.wav"};
  Run({{77, -3, 10, 0, {}, {}, u"theme.ogg"},
       {77, -4, 20, 0, {}, {}, u"loop.wav"},
       {77, -5, 30, 0, {}, {}, u"once.wav"},
       {77, -6, 40, 0, {}, {}, u"gone.wav"}});
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"PropertiesByFile theme.ogg vol=-3 bal=10 loop=1 seek=0",
                                                   "PropertiesByFile loop.wav vol=-4 bal=20 loop=1 seek=0",
                                                   "PropertiesByFile once.wav vol=-5 bal=30 loop=0 seek=0",
                                                   "PropertiesByFile gone.wav vol=-6 bal=40 loop=0 seek=0"}));
}

TEST_F(SoundPartsTest, FadingFadesOrSetsTheEndStateInSkipMode) {
  scene.SetPath(F::SceneBackgroundMusic, u"theme.ogg");
  sound.playing = {u"theme.ogg", u"wind.wav"};
  // A balance other than 0 lets the skip case show that the balance is kept and not reset.
  sound.balance[u"wind.wav"] = -40;
  const int theme = sound.IdOf(u"theme.ogg");
  const int wind = sound.IdOf(u"wind.wav");
  // The second file is not playing, so it gives no request and only one fade is recorded.
  Run({{166, -30, 2000, 0, {}, {}, u"wind.wav"}, {166, -30, 2000, 0, {}, {}, u"none.wav"}});
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Fade " + std::to_string(wind) + " ms=2000 db=-30 norm=1"});
  sound.calls.clear();
  // Skipping sets the final volume at once in place of the fade. The wind keeps its balance of
  // -40, and the theme gets loop=1 as the scene's music.
  Skip({{166, -30, 2000, 0, {}, {}, u"wind.wav"}, {166, -10, 2000, 0, {}, {}, u"theme.ogg"}});
  EXPECT_EQ(sound.calls,
            (std::vector<std::string>{"PropertiesById " + std::to_string(wind) + " vol=-30 bal=-40 loop=0 seek=0",
                                      "PropertiesById " + std::to_string(theme) + " vol=-10 bal=0 loop=1 seek=0"}));
}

TEST_F(SoundPartsTest, SceneMusicPlaysOnlyOnTheCurrentScene) {
  TCorObjRef hall = NewScene("hall");
  TFieldRecorder recorder;
  scene.AttachRuntimeObject(&recorder, false);
  // Both scenes get their fields written, but the hall is not the current scene, so its file must
  // not be loaded.
  Run({{59, -8, 25, 1500, {}, {}, u"theme.ogg"}, {59, -2, 5, 0, hall, {}, u"hall.ogg"}});
  scene.DetachRuntimeObject(&recorder);
  EXPECT_EQ(scene.GetPath(F::SceneBackgroundMusic), u"theme.ogg");
  EXPECT_EQ(scene.GetInt(F::SceneMusicVolume), -8);
  EXPECT_EQ(scene.GetInt(F::SceneMusicBalance), 25);
  EXPECT_EQ(hall.GetPath(F::SceneBackgroundMusic), u"hall.ogg");
  EXPECT_EQ(hall.GetInt(F::SceneMusicVolume), -2);
  // The scene is not told: it would play the music itself.
  EXPECT_TRUE(recorder.fields.empty());
  // The third Int arrives as the fade time, and music is loaded as kind 0 where the sounds in the
  // tests above are kind 1.
  EXPECT_EQ(sound.calls,
            std::vector<std::string>{"Load theme.ogg owner=-1 vol=-8 bal=25 loop=1 keep=0 fade=1500 kind=0"});
  EXPECT_EQ(sound.GetMusicName(), u"theme.ogg");
}

TEST_F(SoundPartsTest, AudioBusesAndVolumes) {
  TCorObjRef bus = game.CreateObject(T::AudioBusses, TCorObjRef(), -1, true);
  const std::string id = std::to_string(bus.GetKey().objectId);
  // Int 0 plays the bus and 1 stops it; the other two are the time and the curve. The last part
  // names no bus and asks for nothing.
  Run({{169, 0, 300, 2, bus}, {169, 1, 400, 3, bus}, {169, 0, 1, 1}});
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"PlayBus " + id + " curve=2 ms=300",
                                                   "StopBus " + id + " curve=3 ms=400"}));
  Removal();

  // In the order music, effects, speech, movie, global: five different numbers, so a mix-up would
  // show.
  sound.SetVolumes(50, 60, 70, 80, 90);
  struct TCase {
    TPart part;
    int music, effects, speech, movie, global;
  };
  // Each row starts from the volumes the row before it left. The first Int picks the volume (0
  // effects, 1 music, 2 speech, 3 movie, 4 global) and the second sets, adds or subtracts; 5 and 7
  // are unknown and change nothing. Results stay within 0 to 100: 70 - 100 gives 0, and 90 - (-5)
  // gives 95. The last row adds the largest int to 80, which must end at 100 and not wrap round.
  const TCase cases[] = {
      {{147, 0, 0, 40}, 50, 40, 70, 80, 90},   {{147, 1, 1, 30}, 80, 40, 70, 80, 90},
      {{147, 2, 2, 100}, 80, 40, 0, 80, 90},   {{147, 3, 0, 150}, 80, 40, 0, 100, 90},
      {{147, 4, 2, -5}, 80, 40, 0, 100, 95},   {{147, 4, 0, -5}, 80, 40, 0, 100, 0},
      {{147, 0, 7, 99}, 80, 40, 0, 100, 0},    {{147, 5, 0, 10}, 80, 40, 0, 100, 0},
      {{147, 1, 1, 2147483647}, 100, 40, 0, 100, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part.i << " " << c.part.altInt << " " << c.part.altInt2);
    Run({c.part});
    EXPECT_EQ(sound.GetMusicVolume(), c.music);
    EXPECT_EQ(sound.GetSoundVolume(), c.effects);
    EXPECT_EQ(sound.GetSpeechVolume(), c.speech);
    EXPECT_EQ(sound.GetMovieVolume(), c.movie);
    EXPECT_EQ(sound.GetGlobalVolume(), c.global);
    Removal();
  }
  // One volume is given, the four others are kept.
  sound.calls.clear();
  Run({{147, 2, 0, 30}});
  // A -1 marks a volume that is to stay as it is.
  EXPECT_EQ(sound.calls, std::vector<std::string>{"Apply -1 -1 30 -1 -1"});
}

TEST_F(SoundPartsTest, TextSettings) {
  TCorObjRef language = game.CreateObject(T::Languages, GameObject(), F::GameLanguages, false);
  TCorObjRef speed = NewValue(35);
  // The text output takes the 2 and ignores the 3 that follows it; the -1 further down is ignored
  // as well.
  Run({{131, 2}, {131, 3}, {53, 0, 0, 0, language}, {136, 12}});
  EXPECT_EQ(GameObject().GetInt(F::GameTextOutput), 2);
  EXPECT_TRUE(GameObject().GetLink(F::GameStandardLanguage).Equals(language));
  EXPECT_EQ(GameObject().GetInt(F::GameTextSpeed), 12);
  Removal();
  // The linked value of 35 is used in place of the Int 12.
  Run({{136, 12, 0, 0, speed}, {131, -1}});
  EXPECT_EQ(GameObject().GetInt(F::GameTextSpeed), 35);
  EXPECT_EQ(GameObject().GetInt(F::GameTextOutput), 2);
}

TEST_F(SoundPartsTest, ObjectTextsWarnAboutTheirAlignmentAndFont) {
  TCorObjRef font = game.CreateObject(T::Fonts, GameObject(), F::GameFontLinks, false);
  struct TCase {
    TPart part;
    bool badAlignment;
    bool noFont;
  };
  // Alignments 0 to 2 pass and 5 gives the warning. The last text names its font by the id of the
  // row made above, so the warning about a missing font stays away.
  const TCase cases[] = {
      {{155, 0, 0, 0}, false, true},
      {{155, 0, 0, 2}, false, true},
      {{155, 0, 0, 5}, true, true},
      {{155, 0, 0, 1, {}, {}, {}, u"(3," + Utf8StdStringToWString(std::to_string(font.GetKey().objectId)) + u")"},
       false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.part.altInt2);
    TLogCapture log;
    TGAction* entry = Run({c.part});
    // The warnings do not hold the action up: it is over after the one run in all cases.
    EXPECT_TRUE(entry->IsFinished());
    const std::string name = "action' (data id: " + std::to_string(entry->GetDataObject().GetKey().objectId) + ")";
    EXPECT_EQ(CountMessage(log, "Invalid alignment for text in 'Display object text' action part of action '" + name +
                                    "."),
              c.badAlignment ? 1 : 0);
    EXPECT_EQ(CountMessage(log, "No object font set. The text in 'Display object text' action part of action '" +
                                    name + " will not be visible."),
              c.noFont ? 1 : 0);
    Removal();
  }
  // The game's object font serves when the text names none.
  GameObject().SetLink(F::GameObjectFont, font, false);
  TLogCapture log;
  Run({{155}});
  EXPECT_FALSE(log.Contains("No object font set"));
}

TEST_F(SoundPartsTest, AStartedDialogIsNotStartedAgainAfterAnEndInTheSameCall) {
  // Without a game control the dialogs are not shown; the parts never wait.
  TGAction* entry = Run({{14}, {13}, Mark(1)});
  EXPECT_TRUE(entry->IsFinished());
  EXPECT_EQ(ValueOfInt(trace), 1);
}

// Without a game control there is no text to show or to wait for and no
// movie: the texts go on at once, a movie waits one frame for its player.
TEST_F(SoundPartsTest, TextsAndMoviesWithoutAGameControl) {
  TCorObjRef text = game.CreateObject(T::Texts, GameObject(), F::GameTexts, false);
  // The type is written out for each part because a nested braced list alone gives the loop no
  // type to deduce.
  for (const TPart& part : {TPart{23, 0, 0, 0, text}, TPart{23, 1, 0, 0, text}, TPart{71, 0, 0, 0, text},
                            TPart{71, 0, 0, 1, text}, TPart{156, 0, 0, 0, text}, TPart{157}, TPart{107}}) {
    SCOPED_TRACE(part.kind);
    TGAction* entry = Run({part});
    EXPECT_TRUE(entry->IsFinished());
    EXPECT_FALSE(Started(entry));
    Removal();
  }
  TGAction* movie = Run({{66, 0, 0, 0, {}, {}, u"intro.ogv"}, Mark(1)});
  // The movie part has marked itself as started and is left waiting, so the action needs the
  // following frame to finish.
  EXPECT_FALSE(movie->IsFinished());
  EXPECT_TRUE(Started(movie));
  Frame();
  EXPECT_TRUE(movie->IsFinished());
  EXPECT_FALSE(Started(movie));
  Removal();
  // In skip mode a movie is over at once, and a started speech part ends.
  TGAction* skipped = AddRunningAction(MakeAction({{66}, {23, 0, 0, 0, text}}));
  // The flag is set by hand, as if a part had begun in an earlier frame. Skipping has to clear it
  // as well as finish the action.
  TCorObjRef(skipped->GetActiveObject()).SetBool(F::ActionActionPartStarted, true);
  ExecuteActionParts(skipped, 0, true, nullptr);
  EXPECT_TRUE(skipped->IsFinished());
  EXPECT_FALSE(Started(skipped));
}

}  // namespace
}  // namespace action_test
