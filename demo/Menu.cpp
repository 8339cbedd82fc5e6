// The demo's menu: a menu scene with three savegame slots and the buttons
// Save, Load, New game, Back, Quit and the language switch, opened from the game with F1 or
// Escape and closed again with them or with Back; and the quick save (F5)
// and quick load (F9) of a bookmark.
//
// [SECTION] The menu scene: slots and their captions
// [SECTION] The buttons
// [SECTION] F1 and Escape
// [SECTION] F5 and F9
#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"

namespace {

constexpr bool kNotify = false;

// The keys of the menu's game actions, by their SDL key codes.
constexpr int kKeyF1 = 0x4000003A;  // SDLK_F1
constexpr int kKeyF5 = 0x4000003E;  // SDLK_F5
constexpr int kKeyF9 = 0x40000042;  // SDLK_F9
constexpr int kKeyEscape = 27;      // SDLK_ESCAPE

// The bookmark of the quick save; "if savegame exists" asks for a bookmark
// with Int 3.
constexpr int kQuickBookmark = 0;
constexpr int kBookmarkExists = 3;

// Its Int: 0 loads the selected slot, 1 saves into it; the AltInt 0
// leaves the saving action itself out of the savegame.
constexpr int kLoad = 0;
constexpr int kSave = 1;

// The slots lie side by side (demo/art/menu.svg): the snapshot fills the
// area, the caption is drawn 6 pixels below it.
constexpr int kSlotTop = 80;
constexpr int kSlotWidth = 160;
constexpr int kSlotHeight = 120;
constexpr int kSlotLefts[] = {40, 240, 440};
constexpr int kCaptionGap = 6;

struct TMenuButton {
  const char* name;
  TDemoText label;  // none for the language switch, whose picture shows both
  int left;
  int top;
  std::vector<TDemoPart> parts;
};
constexpr int kButtonWidth = 160;
constexpr int kButtonHeight = 48;
// The middle of the hint's line, above the slots.
constexpr int kHintMiddle = 56;

}  // namespace

void BuildDemoMenu(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& game = rows.game;

  // ---------------------------------------------------------------------------
  // [SECTION] The menu scene: slots and their captions
  // ---------------------------------------------------------------------------

  // A menu scene pauses the game while it is shown: the running actions
  // wait, and the scene entered before it is the one a save keeps.
  // Entering it takes the screenshot that a save into a slot makes its
  // snapshot of.
  TCorObjRef& menu = rows.menu;
  menu = Add(registry, T::Scenes, game, F::GameSceneLinks, "Menu");
  menu.SetSprite(F::SceneSprite, Sprite("pictures/menu.png"));
  menu.SetBool(F::SceneIsMenu, true);
  std::vector<TRect> slots;
  for (int left : kSlotLefts) slots.push_back(TRect(left, kSlotTop, kSlotWidth, kSlotHeight));
  menu.SetRects(F::SceneSavegameAreas, slots);

  // A slot's caption is the saved scene's name and the date and time of
  // the save, in a smaller size of the game's font so it fits the slot.
  TCorObjRef caption = Add(registry, T::Fonts, game, F::GameFontLinks, "Caption");
  caption.SetBool(F::FontTrueTypeFont, true);
  caption.SetPath(F::FontTrueTypeFontPath, GamePath(kDemoFontEntry));
  caption.SetFloat(F::FontSize, 11.0f);
  caption.SetInt(F::FontColor, 0xD8D0E8);
  caption.SetInt(F::FontSpaceWidth, 4);
  caption.SetInt(F::FontLetterSpacing, 0);
  menu.SetLink(F::SceneSavegameFont, caption, kNotify);
  game.SetInt(F::GameSaveNameOffsetY, kCaptionGap);
  SetShownName(rows, rows.hall, F::SceneName, {"Hall", "Halle"});

  // ---------------------------------------------------------------------------
  // [SECTION] The buttons
  // ---------------------------------------------------------------------------

  // Each button is an object of the menu with a hit shape over its panel in
  // the menu's picture and one action, run by a left click; its name is the
  // label the start-up script draws on the panel. A click into a slot
  // selects it; Save and Load then work on the selected slot.
  const TMenuButton buttons[] = {
      {"Save", {"Save", "Speichern"}, 40, 270, {{TActionCommand::LoadSaveGame, {}, kSave, 0}}},
      {"Load", {"Load", "Laden"}, 240, 270, {{TActionCommand::LoadSaveGame, {}, kLoad, 0}}},
      // A new game is the game file read again and started.
      {"NewGame",
       {"New game", "Neues Spiel"},
       440,
       270,
       {{TActionCommand::ExecuteScript, {}, 0, 0, "replaceGame('game.ceb')"}}},
      // Back to the scene the hero is in, where the game went on.
      {"Back", {"Back", "Zurück"}, 140, 340, {{TActionCommand::ShowCharacter}}},
      {"Quit", {"Quit", "Beenden"}, 340, 340, {{TActionCommand::QuitGame}}},
      // The language switch: English becomes German, and German English.
      // The game's standard language is the one its texts show; a savegame
      // keeps it.
      {"Language",
       {nullptr, nullptr},
       240,
       410,
       {{TActionCommand::IfLanguage, rows.english},
        {TActionCommand::ChangeLanguage, rows.german},
        {TActionCommand::Else},
        {TActionCommand::ChangeLanguage, rows.english},
        {TActionCommand::Endif}}},
  };
  for (const TMenuButton& button : buttons) {
    TCorObjRef object = Add(registry, T::Objects, menu, F::SceneObjects, button.name);
    if (button.label.english != nullptr) SetShownName(rows, object, F::ObjectName, button.label);
    object.SetPoint(F::ObjectPosition, TPoint(button.left, button.top));
    const int right = button.left + kButtonWidth;
    const int bottom = button.top + kButtonHeight;
    object.SetPoints(F::ObjectPolygon, {TPoint(button.left, button.top), TPoint(right, button.top),
                                        TPoint(right, bottom), TPoint(button.left, bottom)});
    TCorObjRef action = AddAction(registry, object, F::ObjectActions, button.name, TExecutionType::LeftMouseClickIm);
    AddParts(registry, action, button.parts);
  }

  // The hint above the slots: an object of its name alone, without a shape,
  // whose position is the middle of the line the script draws it on.
  TCorObjRef hint = Add(registry, T::Objects, menu, F::SceneObjects, "Hint");
  SetShownName(rows, hint, F::ObjectName,
               {"Choose a slot, then Save or Load", "Wähle einen Platz, dann Speichern oder Laden"});
  hint.SetPoint(F::ObjectPosition, TPoint(kDemoWidth / 2, kHintMiddle));

  // ---------------------------------------------------------------------------
  // [SECTION] F1 and Escape
  // ---------------------------------------------------------------------------

  // Game actions run by a key: in the game the key opens the menu; in the
  // menu (where the hero is not) it goes back. While a cutscene runs, key
  // actions wait and Escape skips the cutscene instead.
  for (const int key : {kKeyF1, kKeyEscape}) {
    TCorObjRef action = AddKeyAction(registry, game, key == kKeyF1 ? "MenuKeyF1" : "MenuKeyEscape", key);
    AddParts(registry, action,
             {{TActionCommand::IfCharacterOnScene},
              {TActionCommand::ShowScene, menu},
              {TActionCommand::Else},
              {TActionCommand::ShowCharacter},
              {TActionCommand::Endif}});
  }

  // ---------------------------------------------------------------------------
  // [SECTION] F5 and F9
  // ---------------------------------------------------------------------------

  // F5 keeps the game in a bookmark (bookmark00.dat), while the hero is on
  // the scene shown (not in the menu); F9 brings it back when there is
  // one, from wherever the game is.
  TCorObjRef quickSave = AddKeyAction(registry, game, "QuickSave", kKeyF5);
  AddParts(registry, quickSave,
           {{TActionCommand::IfCharacterOnScene},
            {TActionCommand::LoadSaveBookmark, {}, kSave, kQuickBookmark},
            {TActionCommand::Endif}});
  TCorObjRef quickLoad = AddKeyAction(registry, game, "QuickLoad", kKeyF9);
  AddParts(registry, quickLoad,
           {{TActionCommand::IfSavegameExists, {}, kBookmarkExists, kQuickBookmark},
            {TActionCommand::LoadSaveBookmark, {}, kLoad, kQuickBookmark},
            {TActionCommand::Endif}});
}
