// Hooks of the game object.
#include <ctime>

#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaHookList.h"
#include "data/schema/SchemaSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::CreateChild;

namespace schema_hooks {

// Gives a game object its defaults and the children it starts with: a loading object, one language
// and five interface classes. InitGame covers the settings and the game's id, ResetGame the state
// such as hidden cursor, quake and overlay; no field is written by both. InitGame also reseeds the
// calling thread's random generator, which affects later draws on that thread.
void InitGame(TCorvantineObject* object) {
  TCorObjRef game(object);
  CreateChild(game, T::Loadings, F::GameLoading);

  game.SetInt(F::GameFadeDelay, 600, kSetQuiet);
  game.SetInt(F::GameFadeEffect, 3, kSetQuiet);
  game.SetPoint(F::GameWindowResolution, TPoint(640, 480), kSetQuiet);
  game.SetInt(F::GameScrollSpeed, 300, kSetQuiet);
  game.SetInt(F::GameHoldTime, 600, kSetQuiet);
  game.SetInt(F::GameMinificationFilter, 0, kSetQuiet);
  game.SetInt(F::GameMagnificationFilter, 0, kSetQuiet);
  game.SetInt(F::GameLeftClickBehaviour, 1, kSetQuiet);
  game.SetInt(F::GameLeftHoldBehaviour, 0, kSetQuiet);
  game.SetInt(F::GameMiddleClickBehaviour, 0, kSetQuiet);
  game.SetInt(F::GameRightClickBehaviour, 0, kSetQuiet);

  TCorObjRef language = CreateChild(game, T::Languages, F::GameLanguages);
  // The language has to exist first: the same object is an entry of GameLanguages and the target
  // of this link, so a new game has a standard language from the start.
  game.SetLink(F::GameStandardLanguage, language, false);

  game.SetInt(F::GameCommandBehaviour, 2, kSetQuiet);
  game.SetBool(F::GameAlwaysAllowSkipText, false, kSetQuiet);
  game.SetInt(F::GameDrawActionText, 1, kSetQuiet);
  game.SetInt(F::GameSceneComposedFiles, 0, kSetQuiet);
  game.SetInt(F::GameCharacterComposedFiles, 0, kSetQuiet);
  game.SetInt(F::GameInterfaceComposedFiles, 0, kSetQuiet);
  game.SetInt(F::GameGameComposedFiles, 0, kSetQuiet);
  game.SetInt(F::GameMovieComposedFiles, 2, kSetQuiet);
  game.SetInt(F::GameSpeakerTextAlignment, 0, kSetQuiet);
  game.SetInt(F::GameTextAlignment, 2, kSetQuiet);
  game.SetBool(F::GameKeepCharacterSpritesDuringMenus, true, kSetQuiet);
  game.SetInt(F::GameDisableInteractionDuringAnim, 0, kSetQuiet);
  game.SetBool(F::GameAutoHideInterfacesInMenu, true, kSetQuiet);

  // The classes are created in this order, so it is also their order in GameInterfaceClasses. The
  // names are stored as data, so renaming one here affects new games only.
  static const char16_t* const kClassNames[] = {u"MainInterface", u"Inventory", u"SecondaryInterface",
                                                u"OptionsInterface", u"Miscellaneous"};
  for (const char16_t* name : kClassNames) {
    // A fresh child per name; calling CreateChild repeatedly on the same field adds to the list.
    TCorObjRef interfaceClass = CreateChild(game, T::InterfaceClasses, F::GameInterfaceClasses);
    interfaceClass.SetString(F::InterfaceClassName, name, kSetIfChanged);
  }

  game.SetInt(F::GamePictureCacheSize, 40, kSetQuiet);
  game.SetInt(F::GameCursorHorizontalScrollDistance, 5, kSetQuiet);
  game.SetInt(F::GameCursorVerticalScrollDistance, 5, kSetQuiet);
  game.SetInt(F::GamePreloadPicThreads, 3, kSetQuiet);
  game.SetInt(F::GamePreloadedPicBufferSize, 16384, kSetQuiet);
  game.SetInt(F::GamePicBufferSize, 120000, kSetQuiet);
  game.SetInt(F::SpeakerSoundPanFactor, 8, kSetQuiet);
  game.SetBool(F::GameExecuteCalledActionImmediately, true, kSetQuiet);

  // Seeded from the clock in seconds: two games made within one second share
  // their id, and the generator's sequence restarts from that seed.
  EngineRandomSeed(static_cast<uint32_t>(std::time(nullptr)));
  // Takes the first number after the seed, so the id depends on the seed alone and is a decimal
  // string from "0" to "32767". A seed of 1 gives the state 214013 + 2531011 = 2745024, and
  // shifted right by 16 bits that is 41, so the id would be "41". Drawing another number between
  // the seed and this line would change the id.
  game.SetString(F::GameId, FormatWString(u"%d", EngineRandom()), kSetQuiet);

  game.SetInt(F::GameMinimumTurnAngle, 30, kSetIfChanged);
  game.SetInt(F::GameMinimumWalkTurnAngle, 60, kSetIfChanged);
  game.SetInt(F::GameLimitFramerate, 0, kSetIfChanged);
}

// Writes fixed values and creates no children, so running it again leads to the same state and
// leaves languages, interface classes and the id as they are.
void ResetGame(TCorvantineObject* object) {
  TCorObjRef game(object);
  game.SetInt(F::GameTextOutput, 0, kSetQuiet);
  game.SetInt(F::GameObjectTextOutput, 0, kSetQuiet);
  game.SetBool(F::GameHideCursor, false, kSetQuiet);
  game.SetBool(F::GameHideInterfaces, false, kSetQuiet);
  game.SetBool(F::GameQuake, false, kSetQuiet);
  game.SetInt(F::GameTextSpeed, 100, kSetQuiet);
  // -1 in both coordinates differs from (0, 0), which is a real point; the two fade centres below
  // start the same way.
  game.SetPoint(F::GameVideoSubtitlePosition, TPoint(-1, -1), kSetQuiet);
  game.SetInt(F::GameShaderExclude, 0, kSetQuiet);
  // With visibility 0 the colour below has no visible effect yet; it only gives the overlay a
  // defined starting colour.
  game.SetInt(F::GameOverlayVisibility, 0, kSetQuiet);
  game.SetInt(F::GameOverlayColor, 0, kSetQuiet);
  game.SetPoint(F::GameFadeInCenter, TPoint(-1, -1), kSetIfChanged);
  game.SetPoint(F::GameFadeCenter, TPoint(-1, -1), kSetIfChanged);
}

// Has the same signature as the other hooks, so it can stand wherever a hook is expected and
// leaves the object untouched.
void Nothing(TCorvantineObject*) {}

}  // namespace schema_hooks
