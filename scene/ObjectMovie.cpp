// Movies on scene objects: the movie component, the set-up of a player, the
// component movie on activation and the script's movies.

#include "scene/ObjectMovies.h"

#include "base/Paths.h"
#include "base/Seams.h"
#include "data/schema/SchemaIds.h"
#include "data/TCorvantine.h"
#include "lua/host/TArgValue.h"
#include "sound/manager/TSoundInterface.h"
#include "sound/movie/TMoviePlayer.h"
#include "scene/TObject.h"
#include "world/WorldDevices.h"
#include "world/WorldRegistry.h"
#include "world/WorldState.h"

namespace F = SchemaId;

namespace {

// Serves as the opener when g_movieOpener is null. Blend and loop are set after Open, on the movie
// just opened. Without world devices the font manager is null and the movie is opened all the
// same.
void OpenWithPlayer(TMoviePlayer& player, const TObjectMovieSettings& settings) {
  player.CreateState(false);
  TFontManager* fonts = GetWorldDevices() ? GetWorldDevices()->GetFontManager() : nullptr;
  player.Open(settings.path, GetSoundInterface(), fonts, settings.subtitlePosition, settings.subtitleLanguage,
              settings.audioLanguage, TMovieOpenFlags::None, TPoint(), nullptr, settings.subtitleFont,
              settings.audioLink);
  player.SetBlend(settings.blend ? kMovieBlendAdd : kMovieBlendCopy);
  player.SetLoop(settings.loop);
}

// Null stands for OpenWithPlayer. It is read at each opening, so a change affects only players
// opened afterwards.
TObjectMovieOpener g_movieOpener = nullptr;

}  // namespace

namespace {
// The constant exists so that the registration runs at static initialisation. The lambda reads the
// pointer when it is called, so it reports the opener of that moment.
const bool g_movieOpenerSeam =
    RegisterSeam("SetObjectMovieOpener", [] { return PointerSeamState(reinterpret_cast<void*>(g_movieOpener)); });
}  // namespace

TObjectMovieOpener SetObjectMovieOpener(TObjectMovieOpener opener) {
  TObjectMovieOpener previous = g_movieOpener;
  g_movieOpener = opener;
  return previous;
}

TMoviePlayer* OpenObjectMoviePlayer(const TCorObjRef& object, const WString& path, TMoviePlayFlags flags,
                                    const TCorObjRef& audioLink) {
  TObjectMovieSettings settings;
  // An object without a registry gets an empty game reference, and the settings below are then
  // read through that.
  TCorvantine* registry = object.GetOwner();
  const TCorObjRef game = registry ? registry->GetGameObjectRef() : TCorObjRef();
  settings.subtitlePosition = game.GetPoint(F::GameVideoSubtitlePosition);
  settings.subtitleLanguage = game.GetStringW(F::GameVideoSubtitleLanguage);
  settings.audioLanguage = game.GetStringW(F::GameVideoAudioLanguage);
  TCorObjRef font = game.GetLink(F::GameVideoSubtitleFont);
  if (font.IsEmpty()) font = game.GetLink(F::GameActionTextFont);
  settings.subtitleFont = font.IsEmpty() ? -1 : font.GetKey().objectId;
  // The caller's path stays untouched: the prefix is cut into the settings' own copy, which is
  // then normalised in place.
  settings.path = StripCorPathPrefix(path);
  NormalizePathSeparators(settings.path);
  settings.audioLink = audioLink;
  settings.blend = HasFlag(flags, TMoviePlayFlags::Blend);
  settings.loop = HasFlag(flags, TMoviePlayFlags::Loop);
  // The caller gets a raw pointer and must hand it to the entity's RMovie. The opener returns
  // nothing, so the player comes back whether or not the movie could be opened.
  auto* player = new TMoviePlayer();
  (g_movieOpener ? g_movieOpener : &OpenWithPlayer)(*player, settings);
  return player;
}

bool TObject::BuildMovie(const TJson& settings, const std::vector<TCorObjRef>& links) {
  m_movie.path = JsonString(settings, "m");
  // An empty movie ends the building: later components are not built.
  if (m_movie.path.empty()) return false;
  m_movie.offset = JsonPoint(settings, "o");
  // A missing "l" means looping; a movie that plays once has to say so.
  m_movie.loop = JsonHas(settings, "l") ? JsonFlag(settings, "l") : true;
  m_movie.blend = JsonFlag(settings, "a");
  m_movie.scale = static_cast<float>(JsonNumber(settings, "s"));
  if (JsonHas(settings, "b")) {
    const int index = JsonInt(settings, "b");
    // The sign is checked before the cast, as -1 would become a huge size_t. With two links, 0 and
    // 1 are taken; any other index leaves the audio bus unset.
    if (index >= 0 && static_cast<size_t>(index) < links.size()) m_movie.audioBus = links[static_cast<size_t>(index)];
  }
  // An object that is already active has to start its movie here; otherwise that is left to its
  // activation.
  if (IsActive()) CreateMovie();
  return true;
}

void TObject::CreateMovie() {
  if (m_movie.path.empty()) return;
  // Without a world state movies count as enabled.
  if (GetWorldState() && !GetWorldState()->AreMoviesEnabled()) return;
  // The stored path keeps its shortened form from now on.
  m_movie.path = StripCorPathPrefix(m_movie.path);
  TMoviePlayer* player = OpenObjectMoviePlayer(
      *this, m_movie.path, FlagIf(m_movie.blend, TMoviePlayFlags::Blend) | FlagIf(m_movie.loop, TMoviePlayFlags::Loop),
      m_movie.audioBus);
  // An entity shows one movie: a second one replaces the first.
  SetEntityMovie(m_entity, player, m_movie.offset, m_movie.scale);
  MakeRenderable();
}

void PlayObjectMovie(const TCorObjRef& object, const WString& path, float scale, const TPoint& offset,
                     TMoviePlayFlags flags) {
  if (path.empty() || !GetWorldRegistry()) return;
  const uint32_t entity = GetWorldRegistry()->FindEntityId(object);
  if (entity == kNoEntity) return;
  TEntityRegistry& registry = GetEntityRegistry();
  // The destroy callback closes and deletes the movie shown before, with
  // its completion callbacks.
  registry.Remove<RMovie>(entity);
  // The empty reference means no audio bus, unlike the component movie, which passes its own.
  TMoviePlayer* player = OpenObjectMoviePlayer(object, path, flags, TCorObjRef());
  registry.Emplace<RMovie>(entity, RMovie{player, static_cast<float>(offset.x), static_cast<float>(offset.y), scale});
  registry.AddTag<ERenderable>(entity);
}

// The pointer is borrowed: it lasts only as long as the entity's RMovie, so a later
// PlayObjectMovie on the same object makes it invalid.
TMoviePlayer* ObjectMovieNative(const TCorObjRef& object) {
  if (!GetWorldRegistry()) return nullptr;
  const uint32_t entity = GetWorldRegistry()->FindEntityId(object);
  if (entity == kNoEntity) return nullptr;
  const RMovie* movie = GetEntityRegistry().TryGet<RMovie>(entity);
  return movie ? movie->player : nullptr;
}
