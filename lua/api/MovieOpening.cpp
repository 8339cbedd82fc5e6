// Opening a script's movie with the game object's video settings.

#include "lua/api/MovieOpening.h"

#include "base/Paths.h"
#include "base/WString.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/TArgValue.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/Serving.h"
#include "world/WorldDevices.h"

namespace F = SchemaId;

// Reads the video settings through the game object's reference, prepares the player's state and
// only then opens the file with everything gathered. Without game data the reference is an empty
// one and the same reads go through it, so there is no separate path for that case.
void OpenScriptMovie(TMoviePlayer& player, const std::string& path) {
  TCorvantine* registry = GetGameData();
  const TCorObjRef game = registry != nullptr ? registry->GetGameObjectRef() : TCorObjRef();
  const TPoint subtitlePosition = game.GetPoint(F::GameVideoSubtitlePosition);
  const WString subtitleLanguage = game.GetStringW(F::GameVideoSubtitleLanguage);
  const WString audioLanguage = game.GetStringW(F::GameVideoAudioLanguage);
  player.CreateState(false);
  WString widePath = StripCorPathPrefix(Utf8StdStringToWString(path));
  NormalizePathSeparators(widePath);
  TCorObjRef font = game.GetLink(F::GameVideoSubtitleFont);
  if (font.IsEmpty()) font = game.GetLink(F::GameActionTextFont);
  // The game's action text font stands in for a missing subtitle font; when both links are empty
  // the player gets -1.
  const int32_t fontId = font.IsEmpty() ? -1 : font.GetKey().objectId;
  // The font manager stays null when no devices serve the scripts.
  TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
  TFontManager* fonts = devices != nullptr ? devices->GetFontManager() : nullptr;
  player.Open(widePath, GetSoundInterface(), fonts, subtitlePosition,
              subtitleLanguage, audioLanguage, TMovieOpenFlags::None, TPoint(), nullptr, fontId, TCorObjRef());
}
