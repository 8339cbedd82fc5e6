// The Butler and the talk with him: a second character standing in the
// hall, what the hero says when he looks at him, the dialog that "Use" on
// him opens, the spoken lines with their speech, and the short cutscene the
// first choice leads to (Escape skips it).
//
// [SECTION] The spoken lines and their speech
// [SECTION] Pictures and sounds of the part
// [SECTION] Helpers: texts, actions and their parts
// [SECTION] The Butler: outfit, stand, walk and talk animations
// [SECTION] Looking and talking: the actions on the Butler
// [SECTION] The dialog and the cutscene
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"

// ---------------------------------------------------------------------------
// [SECTION] The spoken lines and their speech
// ---------------------------------------------------------------------------

namespace {

// The voices: the babble's base pitch in Hz.
constexpr double kHeroVoice = 196.0;
constexpr double kButlerVoice = 131.0;

// Every spoken line of the part: the name of its text row (the ActiveTexts
// row that shows it takes that name), the words, its speech file and voice.
// The babble is made from the English words and serves both languages.
struct TSpokenLine {
  const char* name;
  const char* words;
  const char* german;
  const char* speech;
  double voice;
};
constexpr TSpokenLine kLookAtButler = {"LookButler", "The butler. He knows every key in the house.",
                                       "Der Butler. Er kennt jeden Schlüssel im Haus.", "speech/look-butler.wav",
                                       kHeroVoice};
constexpr TSpokenLine kAskKey = {"AskKey", "Where is the key to the study?",
                                 "Wo ist der Schlüssel zum Arbeitszimmer?", "speech/ask-key.wav", kHeroVoice};
constexpr TSpokenLine kAskKeyAnswer = {"AskKeyAnswer", "The key, sir? Let me think.",
                                       "Der Schlüssel, mein Herr? Lassen Sie mich nachdenken.",
                                       "speech/ask-key-answer.wav", kButlerVoice};
constexpr TSpokenLine kDropped = {"Dropped", "I had it this morning, on my rounds.",
                                  "Heute Morgen auf meinem Rundgang hatte ich ihn noch.", "speech/dropped.wav",
                                  kButlerVoice};
constexpr TSpokenLine kByTheRug = {"ByTheRug", "I must have dropped it by the rug.",
                                   "Ich muss ihn beim Teppich verloren haben.", "speech/by-the-rug.wav", kButlerVoice};
constexpr TSpokenLine kNoThanks = {"NoThanks", "Nothing, thank you.", "Nichts, danke.", "speech/no-thanks.wav",
                                   kHeroVoice};
constexpr TSpokenLine kNoThanksAnswer = {"NoThanksAnswer", "Very good, sir.", "Sehr wohl, mein Herr.",
                                         "speech/no-thanks-answer.wav", kButlerVoice};
constexpr const TSpokenLine* kSpokenLines[] = {&kLookAtButler, &kAskKey,   &kAskKeyAnswer,  &kDropped,
                                               &kByTheRug,     &kNoThanks, &kNoThanksAnswer};

// The speech is a babble: one short note a syllable (about three letters),
// a little gap between syllables and a longer one between words; the pitch
// wanders with the letters, and a question rises at its end.
constexpr double kSyllableSeconds = 0.10;
constexpr double kSyllableGap = 0.02;
constexpr double kWordGap = 0.07;
constexpr double kTailSeconds = 0.1;
constexpr double kPitchSteps[] = {1.0, 1.12, 0.94, 1.06, 0.89};

TDemoSound Babble(const TSpokenLine& line) {
  TDemoSound sound{line.speech, 0.0, {}};
  const std::string words = line.words;
  double at = 0.0;
  size_t start = 0;
  while (start < words.size()) {
    size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const size_t letters = end - start;
    const size_t syllables = std::max<size_t>(1, (letters + 1) / 3);
    for (size_t s = 0; s < syllables; ++s) {
      const unsigned char letter = static_cast<unsigned char>(words[start + std::min(letters - 1, s * 3)]);
      double pitch = line.voice * kPitchSteps[letter % std::size(kPitchSteps)];
      const bool lastOfLine = end == words.size() && s + 1 == syllables;
      if (lastOfLine && words.back() == '?') pitch *= 1.25;
      sound.notes.push_back({at, kSyllableSeconds, pitch, 0.30});
      sound.notes.push_back({at, kSyllableSeconds, pitch * 2.0, 0.10});  // a brighter voice
      at += kSyllableSeconds + kSyllableGap;
    }
    at += kWordGap - kSyllableGap;
    start = end + 1;
  }
  sound.seconds = std::ceil((at + kTailSeconds) * 100.0) / 100.0;
  return sound;
}

// How long a line is spoken: the length of its speech.
int SpokenMs(const TSpokenLine& line) { return static_cast<int>(std::lround(Babble(line).seconds * 1000.0)); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Pictures and sounds of the part
// ---------------------------------------------------------------------------

const std::vector<TDemoPicture>& DemoTalkPictures() {
  static const std::vector<TDemoPicture> pictures = {
      {"art/butler-stand.svg", "pictures/butler-stand.png"},
      {"art/butler-talk-1.svg", "pictures/butler-talk-1.png"},
      {"art/butler-talk-2.svg", "pictures/butler-talk-2.png"},
      {"art/butler-dialog.svg", "pictures/butler-dialog.png"},
      {"art/butler-walk-right-1.svg", "pictures/butler-walk-right-1.png"},
      {"art/butler-walk-right-2.svg", "pictures/butler-walk-right-2.png"},
      {"art/butler-walk-right-3.svg", "pictures/butler-walk-right-3.png"},
      {"art/butler-walk-right-4.svg", "pictures/butler-walk-right-4.png"},
      {"art/butler-walk-right-5.svg", "pictures/butler-walk-right-5.png"},
      {"art/butler-walk-right-6.svg", "pictures/butler-walk-right-6.png"},
      {"art/butler-walk-front-1.svg", "pictures/butler-walk-front-1.png"},
      {"art/butler-walk-front-2.svg", "pictures/butler-walk-front-2.png"},
      {"art/butler-walk-front-3.svg", "pictures/butler-walk-front-3.png"},
      {"art/butler-walk-front-4.svg", "pictures/butler-walk-front-4.png"},
      {"art/butler-walk-back-1.svg", "pictures/butler-walk-back-1.png"},
      {"art/butler-walk-back-2.svg", "pictures/butler-walk-back-2.png"},
      {"art/butler-walk-back-3.svg", "pictures/butler-walk-back-3.png"},
      {"art/butler-walk-back-4.svg", "pictures/butler-walk-back-4.png"},
  };
  return pictures;
}

const std::vector<TDemoSound>& DemoTalkSounds() {
  static const std::vector<TDemoSound> sounds = [] {
    std::vector<TDemoSound> all;
    for (const TSpokenLine* line : kSpokenLines) all.push_back(Babble(*line));
    return all;
  }();
  return sounds;
}

// ---------------------------------------------------------------------------
// [SECTION] Helpers: texts, actions and their parts
// ---------------------------------------------------------------------------

namespace {

constexpr bool kNotify = false;

// Where the Butler stands, and where the cutscene walks him: a few steps
// towards the back of the hall, nearer the rug.
constexpr TPoint kButlerStart(90, 372);
constexpr TPoint kButlerAfterWalk(130, 335);
// The top of the panel the hero's dialog choices are written on.
constexpr int kDialogTop = kDemoHeight - 80;

// The execution types and part fields the talk uses.
constexpr int kCutsceneBegins = 0;
constexpr int kCutsceneEnds = 1;
constexpr int kWaitForIt = 1;
constexpr int kDialogReturnToEnd = 2;

// The spoken line in each language: its words, then a pause as long as its
// speech, so the subtitle stays for just that time also when speech is off;
// the speech file is the line's own.
void SetSpokenLine(const TDemoRows& rows, TCorObjRef& text, const TSpokenLine& line) {
  text.SetName(TUtf8Buffer(line.name));
  const std::string pause = "<p" + std::to_string(SpokenMs(line)) + "ms>";
  SetTextEntries(rows, text, {line.words, line.german}, pause.c_str(), line.speech);
}

// The character says the line, and the action waits until it is over. The
// line's text row hangs on the part that speaks it, as an author makes it
// in the editor (a character keeps no list of texts).
void AddSay(TDemoRows& rows, TCorObjRef& action, const TCorObjRef& speaker, const TSpokenLine& line) {
  TCorObjRef part = AddPart(rows.registry, action, TActionCommand::ShowText);
  TCorObjRef text = Add(rows.registry, T::Texts, part, F::ActionPartLink, nullptr);
  SetSpokenLine(rows, text, line);
  part.SetLink(F::ActionPartAltLink, speaker, kNotify);
}

// A font like the game's "Default" (DejaVu Sans) in a size and colour of
// its own; colours are 0xBBGGRR.
TCorObjRef AddFont(TDemoRows& rows, const char* name, float size, int color) {
  TCorObjRef font = Add(rows.registry, T::Fonts, rows.game, F::GameFontLinks, name);
  font.SetBool(F::FontTrueTypeFont, true);
  font.SetPath(F::FontTrueTypeFontPath, GamePath(kDemoFontEntry));
  font.SetFloat(F::FontSize, size);
  font.SetInt(F::FontColor, color);
  font.SetInt(F::FontSpaceWidth, 6);
  font.SetInt(F::FontLetterSpacing, 1);
  return font;
}

// An action of the character that a verb of the hero's bar starts. A verb
// is made for objects; one that starts a character's action is used on
// characters too.
TCorObjRef AddVerbAction(TDemoRows& rows, const char* name, const char* verb, TExecutionType executionType) {
  constexpr int kUseOnObjectsAndCharacters = 0;
  TCorObjRef action = AddAction(rows.registry, rows.butler, F::CharacterActions, name, executionType);
  TCorObjRef button;
  rows.registry.FindObjectByName(T::Buttons, Utf8StdStringToWString(verb), button);
  button.SetInt(F::ButtonUse, kUseOnObjectsAndCharacters);
  action.SetLink(F::ActionCommand, button, kNotify);
  return action;
}

// His walks: a frame shows for 96 ms, and each moves him on by its step, 8
// pixels in profile and 6 towards or away from the player (the floor is
// foreshortened); the pictures are drawn so that the foot on the floor
// moves back just as far, so his feet keep their place.
constexpr int kButlerWalkFrameMs = 96;
constexpr float kButlerSideStep = 8.0f;
constexpr float kButlerDepthStep = 6.0f;

struct TButlerWalk {
  const char* made;  // the walk the outfit came with, by its name
  const char* name;
  int direction;
  const char* pictures;  // numbered from 1
  int frames;
  TPoint center;
};

void BuildButlerWalks(TDemoRows& rows, TCorObjRef& outfit) {
  const TButlerWalk walks[] = {
      {"right", "WalkRight", 0, "pictures/butler-walk-right-%d.png", 6, TPoint(48, 150)},
      {"back", "WalkBack", 90, "pictures/butler-walk-back-%d.png", 4, TPoint(33, 150)},
      {"left", "WalkLeft", 180, nullptr, 0, TPoint()},
      {"front", "WalkFront", kFacingPlayer, "pictures/butler-walk-front-%d.png", 4, TPoint(33, 150)},
  };
  TCorObjRef right;
  for (const TButlerWalk& wanted : walks) {
    TCorObjRef walk;
    if (!outfit.FindLinkedByName(Utf8StdStringToWString(wanted.made), F::OutfitWalkAnimations, walk)) {
      walk = Add(rows.registry, T::Animations, outfit, F::OutfitWalkAnimations, nullptr);
    }
    walk.SetName(TUtf8Buffer(wanted.name));
    walk.SetInt(F::AnimationDirection, wanted.direction);
    if (wanted.pictures == nullptr) {
      // Facing left is the walk to the right, mirrored when the game loads.
      walk.SetLink(F::AnimationMirror, right, kNotify);
      continue;
    }
    if (wanted.direction == 0) right = walk;
    std::vector<TSprite> sprites;
    for (int frame = 1; frame <= wanted.frames; ++frame) {
      char entry[64];
      std::snprintf(entry, sizeof(entry), wanted.pictures, frame);
      sprites.push_back(Sprite(entry));
    }
    walk.SetPoint(F::AnimationCenter, wanted.center);
    walk.SetSprites(F::AnimationSprites, sprites);
    walk.SetInt(F::AnimationPause, kButlerWalkFrameMs);
    const bool side = wanted.direction == 0;
    walk.SetFloats(F::AnimationWalkSteps,
                   std::vector<float>(sprites.size(), side ? kButlerSideStep : kButlerDepthStep));
  }
  // The steps move him, not the outfit's speed.
  outfit.SetBool(F::OutfitSlideWalkAnimation, false);
  outfit.SetInt(F::OutfitCharacterSpeed, static_cast<int>(kButlerSideStep * 1000 / kButlerWalkFrameMs));
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The Butler: outfit, stand, walk and talk animations
// ---------------------------------------------------------------------------

void BuildDemoButler(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& butler = rows.butler;
  // He begins on his own start object in the hall, left of the hero.
  TCorObjRef start = Add(registry, T::Objects, rows.hall, F::SceneObjects, "ButlerStart");
  start.SetPoint(F::ObjectPosition, kButlerStart);
  start.SetInt(F::ObjectDirection, kFacingPlayer);
  butler = Add(registry, T::Characters, rows.game, F::GameCharacterLinks, "Butler");
  butler.SetLink(F::CharacterStartObject, start, kNotify);
  // He speaks in a pale blue, the hero in white.
  butler.SetLink(F::CharacterFont, AddFont(rows, "Butler", 20.0f, 0xF0D8B0), kNotify);
  // The name players see (in the action text) goes into the name text a new
  // character comes with.
  TCorObjRef name = butler.GetLink(F::CharacterName);
  SetTextEntries(rows, name, {"butler", "Butler"});

  // His one outfit is the one a new character comes with: its standing
  // animations for the four directions all show him facing the player, as
  // a butler stands; his walks are his own, in profile to the right (the
  // left one mirrors it), towards and away from the player; his talk
  // animation moves his mouth.
  TCorObjRef outfit = butler.GetLink(F::CharacterCurrentOutfit);
  outfit.SetName(TUtf8Buffer("Livery"));
  const TPoint feet(33, 150);  // the centre: between his feet
  std::vector<TCorObjRef> stands;
  outfit.GetLinks(F::OutfitStandingAnimations, TLinkOrder::Stored, stands);
  for (TCorObjRef& animation : stands) {
    // "right" becomes "StandRight", and so on.
    std::string name = WStringToUtf8(animation.GetName());
    if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    animation.SetName(TUtf8Buffer(("Stand" + name).c_str()));
    animation.SetPoint(F::AnimationCenter, feet);
    animation.SetSprites(F::AnimationSprites, {Sprite("pictures/butler-stand.png")});
  }
  BuildButlerWalks(rows, outfit);
  constexpr int kMouthMs = 140;
  TCorObjRef talk = Add(registry, T::Animations, outfit, F::OutfitTalkAnimations, "TalkFront");
  talk.SetInt(F::AnimationDirection, kFacingPlayer);
  talk.SetPoint(F::AnimationCenter, feet);
  talk.SetBool(F::AnimationUseIndividualPause, true);
  talk.SetSprites(F::AnimationSprites, {PausedSprite("pictures/butler-talk-1.png", kMouthMs),
                                        PausedSprite("pictures/butler-talk-2.png", kMouthMs)});
}

// ---------------------------------------------------------------------------
// [SECTION] Looking and talking: the actions on the Butler
// ---------------------------------------------------------------------------

void BuildDemoTalk(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hero = rows.hero;
  TCorObjRef& butler = rows.butler;

  // Look at him: the hero says what he thinks, where he stands.
  TCorObjRef look = AddVerbAction(rows, "LookAtButler", "Look", TExecutionType::ActionCommandIm);
  AddSay(rows, look, hero, kLookAtButler);

  // Use him: the action walks first (it is no immediate one), so the hero
  // walks up to him; on arrival he turns to face him and the dialog opens
  // there.
  TCorObjRef dialog = Add(registry, T::Dialogs, butler, F::CharacterDialogs, "ButlerTalk");
  TCorObjRef talk = AddVerbAction(rows, "TalkToButler", "Use", TExecutionType::ActionCommand);
  TCorObjRef open = AddPart(rows.registry, talk, TActionCommand::StartDialog);
  open.SetLink(F::ActionPartLink, dialog, kNotify);

  // The hero's choices are drawn on a dark panel over the verb bar and the
  // front of the floor, one line each, in the dialog fonts; the one under
  // the mouse is yellow.
  hero.SetLink(F::CharacterInactiveDialogFont, AddFont(rows, "Choice", 18.0f, 0xE8D0D8), kNotify);
  hero.SetLink(F::CharacterActiveDialogFont, AddFont(rows, "ChoiceActive", 18.0f, 0x40D0F0), kNotify);
  hero.SetRect(F::CharacterDialogArea, TRect(40, kDialogTop + 8, kDemoWidth - 80, kDemoHeight - kDialogTop - 8));
  hero.SetSprite(F::CharacterDialogSprite, Sprite("pictures/butler-dialog.png", TPoint(0, kDialogTop)));
  hero.SetInt(F::CharacterDialogVerticalSpace, 4);

  // ---------------------------------------------------------------------------
  // [SECTION] The dialog and the cutscene
  // ---------------------------------------------------------------------------

  // A choice is said by the hero in its own words, then the Butler gives
  // the answer; after that the choice's action runs. Both choices end the
  // dialog.
  struct TChoice {
    const char* name;
    const TSpokenLine* said;
    const TSpokenLine* answer;
  };
  const TChoice choices[] = {{"AskForKey", &kAskKey, &kAskKeyAnswer}, {"SayNothing", &kNoThanks, &kNoThanksAnswer}};
  std::vector<TCorObjRef> parts;
  for (const TChoice& choice : choices) {
    TCorObjRef part = Add(registry, T::DialogParts, dialog, F::DialogDialogParts, choice.name);
    TCorObjRef said = part.GetLink(F::DialogPartText);
    SetSpokenLine(rows, said, *choice.said);
    TCorObjRef answer = part.GetLink(F::DialogPartAnswerText);
    SetSpokenLine(rows, answer, *choice.answer);
    part.SetInt(F::DialogPartReturn, kDialogReturnToEnd);
    parts.push_back(part);
  }

  // Asking for the key leads to a cutscene: the Butler remembers his
  // rounds, walks a few steps towards the rug and says where the key must
  // be. Escape skips it: the lines end at once, he stands where the walk
  // ends, and the Lua flag that the hero has been told is set all the same.
  TCorObjRef tells = Add(registry, T::Actions, parts[0], F::DialogPartAction, "ButlerTellsOfKey");
  AddPart(rows.registry, tells, TActionCommand::BeginEndCutscene).SetInt(F::ActionPartInt, kCutsceneBegins);
  AddSay(rows, tells, butler, kDropped);
  TCorObjRef walk = AddPart(rows.registry, tells, TActionCommand::CharacterGotoXy);
  walk.SetLink(F::ActionPartLink, butler, kNotify);
  walk.SetInt(F::ActionPartInt, kButlerAfterWalk.x);
  walk.SetInt(F::ActionPartAltInt, kButlerAfterWalk.y);
  walk.SetInt(F::ActionPartAltInt2, kWaitForIt);
  AddSay(rows, tells, butler, kByTheRug);
  AddPart(rows.registry, tells, TActionCommand::ExecuteScript)
      .SetString(F::ActionPartString, u"demoButlerToldKey = true");
  AddPart(rows.registry, tells, TActionCommand::BeginEndCutscene).SetInt(F::ActionPartInt, kCutsceneEnds);
}
