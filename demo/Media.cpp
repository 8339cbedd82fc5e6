// What the player hears in the hall and the movie of its painting: the
// game's audio bus graph (music, sounds, speech and movies each on a mixer
// of their own under the master), a creaking floorboard that plays when the
// hero steps on it, and a painting whose "Look at" plays a short movie.
//
// [SECTION] Sounds and movies of this part
// [SECTION] The bus graph
// [SECTION] The creaking floorboard
// [SECTION] The painting and its movie
#include <string>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

// ---------------------------------------------------------------------------
// [SECTION] Sounds and movies of this part
// ---------------------------------------------------------------------------

const std::vector<TDemoMovie>& DemoMovies() {
  // The painting comes alive for a moment: the sun sets behind its hills
  // while a bird crosses the sky. 2.5 s at 12 frames a second is enough
  // for a look, and quick to encode at build time. Its tune: a slow falling
  // and rising line in D major, D, F sharp and B, notes the hall's music
  // (A minor), the chime and the creak do not play, so a recording of the
  // game tells it apart.
  static const std::vector<TDemoMovie> movies = {
      {"movies/painting.mp4",
       320,
       240,
       12,
       30,
       {nullptr,
        2.5,
        {{0.00, 1.20, 587.33, 0.40},
         {0.30, 1.20, 739.99, 0.35},
         {0.60, 1.20, 987.77, 0.35},
         {0.90, 1.20, 739.99, 0.35},
         {1.20, 1.20, 587.33, 0.40},
         {1.50, 1.00, 739.99, 0.35},
         {1.80, 0.70, 987.77, 0.35}}}}};
  return movies;
}

namespace {

constexpr bool kNotify = false;

// AudioBusType of a node of the mixer graph, and of an effect in it.
constexpr int kBusMixer = 1;
constexpr int kBusEffect = 6;
// Effect kind 0 is the standard reverb.
constexpr int kReverbEffect = 0;

constexpr int kSetValueAdd = 1;
constexpr int kConditionTrue = 0;

// The floorboard lies at the front right of the hall, in front of the rug:
// away from the hero's start, the key and the way round the rug at the back.
constexpr TPoint kFloorboard[] = {TPoint(520, 398), TPoint(620, 398), TPoint(620, 420), TPoint(520, 420)};

// The painting hangs over the mantelpiece, centred on the fireplace and
// clear of the box on the mantel (demo/art/media-painting.svg is drawn at
// this size).
constexpr int kPaintingLeft = 257;
constexpr int kPaintingTop = 44;
constexpr int kPaintingWidth = 120;
constexpr int kPaintingHeight = 90;

// A mixer of the graph under parent: its volume in dB, and the rest of its
// settings as the editor stores them (JSON with single quotes).
TCorObjRef AddMixer(TCorvantineGame& registry, const TCorObjRef& parent, int parentField, const char* name,
                    const std::string& settings) {
  TCorObjRef mixer = Add(registry, T::AudioBusses, parent, parentField, name);
  mixer.SetInt(F::AudioBusType, kBusMixer);
  mixer.SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(settings.c_str()));
  return mixer;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The bus graph
// ---------------------------------------------------------------------------

void BuildDemoMedia(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;

  // The master mixer is the root every sound is heard through. Under it one
  // mixer a kind of sound, which the game names as that kind's default bus:
  // the hall's music plays on "Music" without the scene saying so. The
  // music sits a little below the effects and sends a quarter of itself
  // into a soft reverb, which makes the small arpeggio sound like a hall.
  TCorObjRef master = AddMixer(registry, game, F::GameAudioMixLinks, "Master", "[{'type':'mixer','volume':0}]");
  TCorObjRef reverb = Add(registry, T::AudioBusses, master, F::AudioBusLinks, "HallReverb");
  reverb.SetInt(F::AudioBusType, kBusEffect);
  reverb.SetStringBuffer(F::AudioBusSettings,
                         TUtf8Buffer(("[{'type':'effect','effect':" + std::to_string(kReverbEffect) + ",'settings':{}}]").c_str()));
  // A send names its target by index into the mixer's linked objects.
  TCorObjRef music = AddMixer(registry, master, F::AudioBusLinks, "Music",
                              "[{'type':'mixer','volume':-4,'send':[{'sx':0,'send':0.25,'scale':1}]}]");
  music.SetLinks(F::AudioBusLinkedObjects, {reverb}, kNotify);
  TCorObjRef sounds = AddMixer(registry, master, F::AudioBusLinks, "Sounds", "[{'type':'mixer','volume':0}]");
  TCorObjRef speech = AddMixer(registry, master, F::AudioBusLinks, "Speech", "[{'type':'mixer','volume':0}]");
  TCorObjRef movies = AddMixer(registry, master, F::AudioBusLinks, "Movies", "[{'type':'mixer','volume':0}]");
  game.SetLink(F::GameDefaultMusicBus, music, kNotify);
  game.SetLink(F::GameDefaultSoundBus, sounds, kNotify);
  game.SetLink(F::GameWalksoundBus, sounds, kNotify);
  game.SetLink(F::GameDefaultSpeechBus, speech, kNotify);
  game.SetLink(F::GameDefaultMovieBus, movies, kNotify);

  BuildDemoFloorboard(rows);
  BuildDemoPainting(rows);
}

// ---------------------------------------------------------------------------
// [SECTION] The creaking floorboard
// ---------------------------------------------------------------------------

void BuildDemoFloorboard(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hall = rows.hall;
  // An action area: when the hero walks onto the board its action runs
  // (the area action's own action, made with it, runs on entering). It
  // creaks, and the hall counts the creaks in a value of its own.
  TCorObjRef creaks = Add(registry, T::Values, hall, F::SceneValues, "Creaks");
  creaks.SetInt(F::ValueInt, 0);

  TCorObjRef board = Add(registry, T::ActionAreas, hall, F::SceneActionAreas, "Floorboard");
  board.SetPoints(F::ActionAreaPolygon, std::vector<TPoint>(std::begin(kFloorboard), std::end(kFloorboard)));
  TCorObjRef step = Add(registry, T::AreaActions, board, F::ActionAreaActions, nullptr);
  // Only the hero is heavy enough to make it creak.
  step.SetLink(F::AreaActionCharacter, rows.hero, kNotify);
  const TCorObjRef onEnter = step.GetLink(F::AreaActionAction);
  TCorObjRef creak = AddPart(registry, onEnter, TActionCommand::PlaySound);
  creak.SetPath(F::ActionPartPath, GamePath("sounds/creak.wav"));
  creak.SetInt(F::ActionPartInt, 0);     // dB
  creak.SetInt(F::ActionPartAltInt, 40);  // balance: the board lies to the right
  TCorObjRef count = AddPart(registry, onEnter, TActionCommand::SetValue);
  count.SetLink(F::ActionPartLink, creaks, kNotify);
  count.SetInt(F::ActionPartInt, kSetValueAdd);
  count.SetInt(F::ActionPartAltInt, 1);
}

// ---------------------------------------------------------------------------
// [SECTION] The painting and its movie
// ---------------------------------------------------------------------------

void BuildDemoPainting(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hall = rows.hall;
  // The painting's position is where the hero stands to look at it: on the
  // floor right below it. The picture and the polygon the mouse hits are on
  // the wall.
  TCorObjRef painting = Add(registry, T::Objects, hall, F::SceneObjects, "Painting");
  painting.SetPoint(F::ObjectPosition, TPoint(kPaintingLeft + kPaintingWidth / 2, 318));
  TCorObjRef picture = Add(registry, T::Sprites, painting, F::ObjectSprite, nullptr);
  picture.SetSprite(F::SpriteSprite, Sprite("pictures/painting.png", TPoint(kPaintingLeft, kPaintingTop)));
  const int right = kPaintingLeft + kPaintingWidth;
  const int bottom = kPaintingTop + kPaintingHeight;
  painting.SetPoints(F::ObjectPolygon, {TPoint(kPaintingLeft, kPaintingTop), TPoint(right, kPaintingTop),
                                        TPoint(right, bottom), TPoint(kPaintingLeft, bottom)});
  SetShownName(rows, painting, F::ObjectName, {"painting", "Gemälde"});

  // "Look at" the painting: the hero walks below it and the movie plays over
  // the whole screen (Escape skips it; the music pauses meanwhile and goes
  // on after). Then the hall remembers that the painting was seen.
  TCorObjRef seen = Add(registry, T::Conditions, hall, F::SceneConditions, "PaintingSeen");
  TCorObjRef look;
  registry.FindObjectByName(T::Buttons, u"Look", look);
  TCorObjRef lookAt = Add(registry, T::Actions, painting, F::ObjectActions, "LookAtPainting");
  lookAt.SetLink(F::ActionCommand, look, kNotify);
  TCorObjRef movie = AddPart(registry, lookAt, TActionCommand::PlayVideo);
  movie.SetPath(F::ActionPartPath, GamePath(DemoMovies()[0].entry));
  TCorObjRef remember = AddPart(registry, lookAt, TActionCommand::SetCondition);
  remember.SetLink(F::ActionPartLink, seen, kNotify);
  remember.SetInt(F::ActionPartInt, kConditionTrue);
}
