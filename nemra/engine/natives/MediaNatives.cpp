// The Movie and Network natives (see the header).

#include "nemra/engine/natives/MediaNatives.h"

#include <string>

#include "base/Flags.h"
#include "base/Geometry.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"
#include "lua/api/MovieOpening.h"
#include "lua/api/ScriptTransfers.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/ActionPartHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/GraphicsNatives.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/objects/CallSlot.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "scene/ObjectMovies.h"
#include "sound/movie/TMoviePlayer.h"

namespace {

// Plays movies and starts HTTP downloads for scripts. The playback natives resolve their Movie
// object to a TMoviePlayer and do nothing, or return false or zero, when there is none. A movie
// opened from a file belongs to its Movie object, while one found on a scene object is only
// viewed. A download hands the transfer a retained script callback, paired with the function here
// that will call it with or without the received text.
std::string Text(const void* string) { return string ? std::string(ScriptStringView(string)) : std::string(); }

// A memory download's end: the bytes as a script string for the call, freed
// after it (also when the call failed).
void InvokeWithText(const TScriptRef& callback, const std::string* received) {
  if (!callback) return;
  // Raw stack storage for a script string: ConstructString must fill it before the call and
  // StringCleanUp must release it afterwards.
  alignas(8) unsigned char text[kScriptStringSize];
  // When nothing was received the callback still runs, with an empty string.
  ConstructString(text, received ? std::string_view(*received) : std::string_view());
  RunScriptGuarded([&] { CallSlot<void(void*)>(callback.Get(), kFuncInvokeSlot, static_cast<void*>(text)); });
  StringCleanUp(text);
}

// The second parameter goes unused; it is there so that both functions fit the same
// TTransferCallback.
void InvokePlain(const TScriptRef& callback, const std::string*) {
  if (!callback) return;
  RunScriptGuarded([&] { CallSlot<void()>(callback.Get(), kFuncInvokeSlot); });
}

}  // namespace

extern "C" {

// [SECTION] Movie
ScriptArg<kTypeMovie> MovieOpen(ScriptArg<kTypeString> file) {
  auto* player = new TMoviePlayer();
  OpenScriptMovie(*player, Text(file));
  return NewOwningMovieObject(player);
}

// The negative width and height ask for the movie's own size, drawn at (0, 0).
bool MovieDraw(ScriptArg<kTypeMovie> self) { return MovieDrawAt(self, 0.0f, 0.0f, -1.0f, -1.0f); }

bool MovieDrawAt(ScriptArg<kTypeMovie> self, float x, float y, float w, float h) {
  TMoviePlayer* player = MoviePlayerOf(self);
  return player && player->DrawFrame(x, y, w, h) ? 1 : 0;
}

void MoviePause(ScriptArg<kTypeMovie> self) {
  if (TMoviePlayer* player = MoviePlayerOf(self)) player->Pause();
}

void MovieResume(ScriptArg<kTypeMovie> self) {
  if (TMoviePlayer* player = MoviePlayerOf(self)) player->Resume();
}

void MovieFinish(ScriptArg<kTypeMovie> self) {
  // Closes the player without deleting it, because the Movie object still points at it.
  if (TMoviePlayer* player = MoviePlayerOf(self)) player->Close();
}

float MovieGetTime(void* self) {
  const TMoviePlayer* player = MoviePlayerOf(self);
  return player ? player->GetTime() : 0.0f;
}

void MovieSetTime(void* self, float seconds) {
  if (TMoviePlayer* player = MoviePlayerOf(self)) player->Seek(seconds);
}

float MovieGetDuration(void* self) {
  const TMoviePlayer* player = MoviePlayerOf(self);
  return player ? player->GetDuration() : 0.0f;
}

// [SECTION] Object movies
void ObjectStartMovie(ScriptArg<kTypeObject> self, ScriptArg<kTypePath> path, bool additive, float scale,
                      ScriptArg<kTypePoint> offset, bool loop) {
  const TCorObjRef& object = WrapperReference(self);
  if (object.IsEmpty() || !path) return;
  // The path value is wide already, unlike the strings Text reads. It is copied because the
  // separators are changed in place.
  WString widePath(WStringView(path));
  NormalizePathSeparators(widePath);
  const NrPoint at = offset ? LoadValue<NrPoint>(offset) : NrPoint{0, 0};
  // The two switches become flags: additive without loop passes Blend alone.
  PlayObjectMovie(object, widePath, scale, TPoint(at.x, at.y),
                  FlagIf(additive != 0, TMoviePlayFlags::Blend) | FlagIf(loop != 0, TMoviePlayFlags::Loop));
}

ScriptArg<kTypeMovie> ObjectGetMovie(void* self) {
  const TCorObjRef& object = WrapperReference(self);
  TMoviePlayer* player = object.IsEmpty() ? nullptr : ObjectMovieNative(object);
  // The non-owning kind of Movie object, so dropping it in the script leaves the entity's player
  // alone.
  return player ? NewMovieObject(player) : nullptr;
}

// [SECTION] Network
void NetworkDownloadMemory(ScriptArg<kTypeString> url, ScriptArg<kTypeTextCallback> callback) {
  // The null path selects a download into memory. The callback is retained because it is called
  // after this native has returned.
  StartScriptTransfer(Text(url), nullptr, TTransferCallback(TScriptRef::Retain(callback), &InvokeWithText));
}

void NetworkDownloadFile(ScriptArg<kTypeString> url, ScriptArg<kTypeString> file, ScriptArg<kTypeCallback> callback) {
  // This string lives only until the native returns, so the transfer has to take what it needs
  // from the pointer during the call.
  const std::string path = Text(file);
  StartScriptTransfer(Text(url), &path, TTransferCallback(TScriptRef::Retain(callback), &InvokePlain));
}
}
