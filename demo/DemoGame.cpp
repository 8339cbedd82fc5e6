// The demo game "The Key to the Hall": its files and its game data, made the
// way the editor makes a game, through the game registry, whose creation
// hooks give every new object its defaults; this file only sets what
// differs from them. Read it top down as a small tour of a game's data.
//
// [SECTION] Files: pictures, sounds
// [SECTION] The game in order of its parts
// [SECTION] The game: settings, font, start-up script
// [SECTION] The hall: background, key, the hero's start, the floor
// [SECTION] The verb bar: Look, Use, Take
// The hero and his animations are in Hero.cpp.
#include "DemoGame.h"

#include "data/PolygonGeometry.h"
#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

// ---------------------------------------------------------------------------
// [SECTION] Files: pictures, sounds
// ---------------------------------------------------------------------------

const std::vector<TDemoPicture>& DemoPictures() {
  static const std::vector<TDemoPicture> pictures = {
      {"art/hall.svg", "pictures/hall.png"},
      {"art/key.svg", "pictures/key.png"},
      {"art/hero-stand-1.svg", "pictures/hero-stand-1.png"},
      {"art/hero-stand-2.svg", "pictures/hero-stand-2.png"},
      {"art/verbs.svg", "pictures/verbs.png"},
      {"art/verb-highlight.svg", "pictures/verb-highlight.png"},
      {"art/story-inventory.svg", "pictures/story-inventory.png"},
      {"art/story-door-open.svg", "pictures/story-door-open.png"},
      {"art/story-study.svg", "pictures/story-study.png"},
      {"art/effects-fireplace.svg", "pictures/effects-fireplace.png"},
      {"art/effects-ember.svg", "pictures/effects-ember.png"},
      {"art/effects-box.svg", "pictures/effects-box.png"},
      {"art/effects-mark.svg", "pictures/effects-mark.png"},
      {"art/effects-lightmap.svg", "pictures/effects-lightmap.png"},
      {"art/menu.svg", "pictures/menu.png"},
      {"art/clock-1.svg", "pictures/clock-1.png"},
      {"art/clock-2.svg", "pictures/clock-2.png"},
      {"art/media-painting.svg", "pictures/painting.png"},
  };
  return pictures;
}

const std::vector<TDemoSound>& DemoSounds() {
  // The hall's music: a slow arpeggio of A minor that loops after four
  // seconds (every note has died away by then, so the loop has no click).
  // The pick-up chime: two quick rising notes, when the hero takes the key.
  static const std::vector<TDemoSound> sounds = {
      {"music/hall.wav",
       4.0,
       {{0.0, 1.6, 220.00, 0.25},
        {0.5, 1.6, 261.63, 0.20},
        {1.0, 1.6, 329.63, 0.20},
        {1.5, 1.6, 440.00, 0.15},
        {2.0, 1.6, 329.63, 0.20},
        {2.4, 1.5, 261.63, 0.20}}},
      {"sounds/pickup.wav", 0.5, {{0.0, 0.25, 880.0, 0.5}, {0.12, 0.35, 1318.5, 0.4}}},
      // The floorboard's creak: a quick ratchet of low, slightly
      // out-of-tune notes that slide down, like old wood giving way.
      {"sounds/creak.wav",
       0.7,
       {{0.00, 0.09, 246.0, 0.35}, {0.06, 0.09, 233.0, 0.35}, {0.12, 0.09, 251.0, 0.30}, {0.19, 0.10, 220.0, 0.35},
        {0.27, 0.10, 208.0, 0.30}, {0.35, 0.12, 196.0, 0.30}, {0.45, 0.14, 185.0, 0.25}, {0.00, 0.60, 92.0, 0.15}}},
  };
  return sounds;
}

namespace {

struct TVerb {
  const char* name;
  TDemoText shown;
  int left;  // of its panel in the bar (demo/art/verbs.svg)
};
constexpr TVerb kVerbs[] = {
    {"Look", {"Look at", "Betrachte"}, 40}, {"Use", {"Use", "Benutze"}, 240}, {"Take", {"Take", "Nimm"}, 440}};
constexpr int kVerbWidth = 160;
constexpr int kVerbHeight = 40;
constexpr int kVerbTop = kVerbBarTop + 8;

constexpr bool kNotify = false;

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The game in order of its parts
// ---------------------------------------------------------------------------

void BuildDemoGame(TCorvantineGame& registry, const std::string& startupScript, const std::string& hallModule,
                   const TDemoCrowd& crowd) {
  TDemoRows rows(registry);
  rows.game = registry.GetGameObjectRef();
  BuildDemoSettings(rows, startupScript);
  BuildDemoHallBehaviour(rows, hallModule);
  BuildDemoHall(rows);
  BuildDemoHero(rows);
  BuildDemoVerbs(rows);
  BuildDemoStudy(rows);
  BuildDemoLamp(rows);
  BuildDemoGlobe(rows);
  BuildDemoInventory(rows);
  BuildDemoKey(rows);
  BuildDemoDoor(rows);
  BuildDemoEffects(rows);
  BuildDemoMenu(rows);
  BuildDemoClock(rows);
  BuildDemoButler(rows);
  BuildDemoTalk(rows);
  BuildDemoMedia(rows);
  BuildDemoCrowd(rows, crowd);
}

// ---------------------------------------------------------------------------
// [SECTION] The game: settings, font, start-up script
// ---------------------------------------------------------------------------

void BuildDemoSettings(TDemoRows& rows, const std::string& startupScript) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;
  game.SetString(F::GameGameName, u"The Key to the Hall");
  game.SetString(F::GameCompanyName, u"Corvantine Demo");
  game.SetPoint(F::GameWindowResolution, TPoint(kDemoWidth, kDemoHeight));

  // Two languages. A new game comes with one Languages row, its standard
  // language: that is English; German is a second row, which the menu
  // switches to. Every text of the game has an entry in each.
  rows.english = game.GetLink(F::GameStandardLanguage);
  rows.english.SetName(TUtf8Buffer("English"));
  rows.german = Add(registry, T::Languages, game, F::GameLanguages, "Deutsch");

  // DejaVu Sans through FreeType, for every text the game shows.
  TCorObjRef& font = rows.font;
  font = Add(registry, T::Fonts, game, F::GameFontLinks, "Default");
  font.SetBool(F::FontTrueTypeFont, true);
  font.SetPath(F::FontTrueTypeFontPath, GamePath(kDemoFontEntry));
  font.SetFloat(F::FontSize, 20.0f);
  font.SetInt(F::FontColor, 0xFFFFFF);
  // The space and the gap between letters are the font row's own; without
  // them the words of a text run together.
  font.SetInt(F::FontSpaceWidth, 6);
  font.SetInt(F::FontLetterSpacing, 1);
  // The labels of the verb bar and of the menu's buttons, and the menu's
  // hint, which the start-up script draws in the game's language.
  const struct {
    const char* name;
    float size;
    int colour;  // 0x00BBGGRR
    int space;
  } labelFonts[] = {{"Label", 20.0f, 0xE8D0D8, 6}, {"Hint", 16.0f, 0x98808A, 5}};
  for (const auto& entry : labelFonts) {
    TCorObjRef label = Add(registry, T::Fonts, game, F::GameFontLinks, entry.name);
    label.SetBool(F::FontTrueTypeFont, true);
    label.SetPath(F::FontTrueTypeFontPath, GamePath(kDemoFontEntry));
    label.SetFloat(F::FontSize, entry.size);
    label.SetInt(F::FontColor, entry.colour);
    label.SetInt(F::FontSpaceWidth, entry.space);
    label.SetInt(F::FontLetterSpacing, 1);
  }

  // The start-up script is a Lua definition script: it runs once the game
  // data has loaded.
  constexpr int kLuaDefinitionScript = 1;
  TCorObjRef script = Add(registry, T::Scripts, game, F::GameScriptLinks, "Startup");
  script.SetInt(F::ScriptType, kLuaDefinitionScript);
  script.SetStringBuffer(F::ScriptScript, TUtf8Buffer(startupScript.c_str()));
}

// ---------------------------------------------------------------------------
// [SECTION] The game's Nemra behaviour (demo/scripts/hall.nr)
// ---------------------------------------------------------------------------

// The compiled script is a block container's code ("#" and the module
// text); a behaviour component of the game names its class, which the
// player makes when the game starts and updates every frame.
void BuildDemoHallBehaviour(TDemoRows& rows, const std::string& hallModule) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;
  TCorObjRef code = Add(registry, T::BlockContainers, game, F::GameBlockContainers, "Hall");
  code.SetStringBuffer(F::BlockContainerCode, TUtf8Buffer(("#" + hallModule).c_str()));
  TCorObjRef component = Add(registry, T::Components, game, F::GameBehaviours, "Hall");
  component.SetInt(F::ComponentType, static_cast<int>(TComponentType::Behaviour));
  component.SetStringBuffer(F::ComponentData, TUtf8Buffer((std::string("{'sh': '") + kDemoHallBehaviour + "'}").c_str()));
}

// ---------------------------------------------------------------------------
// [SECTION] The hall: background, key, the hero's start, the floor
// ---------------------------------------------------------------------------

void BuildDemoHall(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;
  TCorObjRef& hall = rows.hall;
  hall = Add(registry, T::Scenes, game, F::GameSceneLinks, "Hall");
  hall.SetSprite(F::SceneSprite, Sprite("pictures/hall.png"));
  hall.SetPath(F::SceneBackgroundMusic, GamePath("music/hall.wav"));
  game.SetLink(F::GameFirstScene, hall, kNotify);

  // The key lies on the floor left of the rug. Its picture is a sprite row
  // of its own; the polygon is what the mouse hits.
  TCorObjRef& key = rows.key;
  key = Add(registry, T::Objects, hall, F::SceneObjects, "Key");
  key.SetPoint(F::ObjectPosition, TPoint(380, 380));
  TCorObjRef keySprite = Add(registry, T::Sprites, key, F::ObjectSprite, nullptr);
  keySprite.SetSprite(F::SpriteSprite, Sprite("pictures/key.png", TPoint(380, 380)));
  key.SetPoints(F::ObjectPolygon, {TPoint(380, 380), TPoint(428, 380), TPoint(428, 404), TPoint(380, 404)});
  key.SetBool(F::ObjectIsItem, true);
  SetShownName(rows, key, F::ObjectName, {"key", "Schlüssel"});

  // Where the hero stands when the game begins: an object without a
  // picture whose position and direction the character takes.
  TCorObjRef& heroStart = rows.heroStart;
  heroStart = Add(registry, T::Objects, hall, F::SceneObjects, "HeroStart");
  heroStart.SetPoint(F::ObjectPosition, TPoint(200, 400));
  heroStart.SetInt(F::ObjectDirection, kFacingPlayer);

  // The hall's floor: where characters walk.
  // One border polygon: the floor between the skirting board and the verb
  // bar. A second polygon whose first corner lies inside it is a hole: the
  // rug in front of the door, which walks go around.
  TCorObjRef& floor = rows.floor;
  floor = Add(registry, T::WaySystems, hall, F::SceneWaySystems, "Floor");
  std::vector<TPoint> border = {TPoint(10, 312), TPoint(630, 312), TPoint(630, 420), TPoint(10, 420)};
  border.push_back(kDividingPoint);
  for (const TPoint& corner : {TPoint(500, 330), TPoint(570, 338), TPoint(594, 360), TPoint(570, 382), TPoint(500, 390),
                               TPoint(430, 382), TPoint(406, 360), TPoint(430, 338)}) {
    border.push_back(corner);
  }
  floor.SetPoints(F::WaySystemBorder, border);
  // Its way points. A walk whose straight line would cross the rug goes
  // over them, from the one nearest the start that it sees to the one
  // nearest its target, cutting across wherever the way ahead is clear;
  // a target the floor does not hold (the rug, the wall, the floor's very
  // edge) ends the walk on the way point nearest to it.
  // - A ring 3 pixels outside the rug's corners and the middles of its
  //   edges, linked around it, so a walk around the rug hugs it the way the
  //   shortest one would.
  // - A row along the back and one along the front left of the rug, and
  //   two points in the passage right of it: a click on the wall or the
  //   edge of the floor ends below it. Back and Front are the scale points:
  //   a character at the back is drawn at 80 %. The rows end 40 pixels
  //   short of the rug, and a point beside each of its left corners links
  //   them to the ring: a row point beside the rug would be the way point
  //   nearest to targets there, and walks to them would reach up to the
  //   wall first.
  // Few links besides the ring's: each way round the links makes the route
  // search try one more route.
  constexpr int kBackSize = 80;
  constexpr int kFrontSize = 100;
  AddWayPoints(rows, floor,
               {{"Rug1", TPoint(500, 327)},  {"Rug2", TPoint(535, 331)},  {"Rug3", TPoint(571, 335)},
                {"Rug4", TPoint(584, 347)},  {"Rug5", TPoint(597, 360)},  {"Rug6", TPoint(584, 373)},
                {"Rug7", TPoint(571, 385)},  {"Rug8", TPoint(535, 389)},  {"Rug9", TPoint(500, 393)},
                {"Rug10", TPoint(465, 389)}, {"Rug11", TPoint(429, 385)}, {"Rug12", TPoint(416, 373)},
                {"Rug13", TPoint(403, 360)}, {"Rug14", TPoint(416, 347)}, {"Rug15", TPoint(429, 335)},
                {"Rug16", TPoint(465, 331)}, {"Back40", TPoint(40, 316)}, {"Back120", TPoint(120, 316)},
                {"Back", TPoint(200, 316), kBackSize}, {"Back280", TPoint(280, 316)}, {"Back360", TPoint(360, 316)},
                {"Front40", TPoint(40, 416)}, {"Front120", TPoint(120, 416)}, {"Front", TPoint(200, 416), kFrontSize},
                {"Front280", TPoint(280, 416)}, {"Front360", TPoint(360, 416)}, {"RugLeftBack", TPoint(385, 338)},
                {"RugLeftFront", TPoint(385, 382)}, {"BackRight", TPoint(612, 330)}, {"FrontRight", TPoint(612, 412)}},
               {{"Rug1", "Rug2"},       {"Rug2", "Rug3"},       {"Rug3", "Rug4"},         {"Rug4", "Rug5"},
                {"Rug5", "Rug6"},       {"Rug6", "Rug7"},       {"Rug7", "Rug8"},         {"Rug8", "Rug9"},
                {"Rug9", "Rug10"},      {"Rug10", "Rug11"},     {"Rug11", "Rug12"},       {"Rug12", "Rug13"},
                {"Rug13", "Rug14"},     {"Rug14", "Rug15"},     {"Rug15", "Rug16"},       {"Rug16", "Rug1"},
                {"Back40", "Back120"},  {"Back120", "Back"},    {"Back", "Back280"},      {"Back280", "Back360"},
                {"Front40", "Front120"}, {"Front120", "Front"}, {"Front", "Front280"},    {"Front280", "Front360"},
                {"Back", "Front"},      {"Back360", "RugLeftBack"}, {"RugLeftBack", "Rug15"},
                {"RugLeftBack", "Rug13"}, {"Front360", "RugLeftFront"}, {"RugLeftFront", "Rug11"},
                {"RugLeftFront", "Rug13"}, {"BackRight", "Rug3"}, {"BackRight", "Rug5"}, {"FrontRight", "Rug5"},
                {"FrontRight", "Rug7"}});
  hall.SetLink(F::SceneCurrentWaySystem, floor, kNotify);
}

// ---------------------------------------------------------------------------
// [SECTION] The verb bar: Look, Use, Take
// ---------------------------------------------------------------------------

void BuildDemoVerbs(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;
  TCorObjRef& hero = rows.hero;
  // One interface, the hero's, always shown. Its picture has a panel for
  // each verb, over which the start-up script draws the verb's name in the
  // game's language; each verb is a command button whose active picture is
  // the highlight frame over its panel. Look is the command a click starts
  // with.
  TCorObjRef& verbs = rows.verbs;
  verbs = Add(registry, T::Interfaces, game, F::GameInterfaces, "Verbs");
  verbs.SetSprite(F::InterfaceSprite, Sprite("pictures/verbs.png", TPoint(0, kVerbBarTop)));
  verbs.SetBool(F::InterfaceShowAlways, true);
  verbs.SetInt(F::InterfaceDisplacement, TInterfaceDisplacement::Absolute);
  for (const TVerb& verb : kVerbs) {
    TCorObjRef button = Add(registry, T::Buttons, verbs, F::InterfaceButtons, verb.name);
    button.SetInt(F::ButtonType, TButtonType::Command);
    SetShownName(rows, button, F::ButtonName, verb.shown);
    TCorObjRef highlight = Add(registry, T::Sprites, button, F::ButtonActiveSprite, nullptr);
    highlight.SetSprite(F::SpriteSprite, Sprite("pictures/verb-highlight.png", TPoint(verb.left, kVerbTop)));
    const int right = verb.left + kVerbWidth;
    const int bottom = kVerbTop + kVerbHeight;
    button.SetPoints(F::ButtonPolygon,
                     {TPoint(verb.left, kVerbTop), TPoint(right, kVerbTop), TPoint(right, bottom), TPoint(verb.left, bottom)});
    if (verb.left == kVerbs[0].left) verbs.SetLink(F::InterfaceStandardCommand, button, kNotify);
  }
  hero.SetLinks(F::CharacterInterfaces, {verbs}, kNotify);
}
