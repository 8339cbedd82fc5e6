// The steps of every game-data load that do not depend on the file's
// version: the repairs, and the validation pass that a load may skip.
#include "base/Log.h"
#include "data/schema/ActionOperations.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/SchemaValues.h"
#include "data/schema/UpgradeSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace upgrade_detail {

// Brings freshly loaded game data into a consistent state in two separate passes over the
// registry's tables. The repairs fill in or correct single values and cannot fail. The validation
// rebuilds mirrored animations, raises short pauses and then decides whether the game has the
// first character it needs. Both write straight into the registry, so changes made before a failed
// validation stay.
void RunRepairs(TCorvantine& registry) {
  std::vector<TCorObjRef> objects = TableObjects(registry, T::Objects);
  for (TCorObjRef& o : objects) {
    if (o.GetBool(F::ObjectIsItem)) continue;
    const TPoint position = o.GetPoint(F::ObjectPosition);
    // Only the pair (-1, -1) counts as not placed; (-1, 40) is kept. Such an object moves to the
    // first point of its scene's current way system, or stays as it is when there are no points.
    if (position.x != -1 || position.y != -1) continue;
    TCorObjRef waySystem = o.GetParent().GetLink(F::SceneCurrentWaySystem);
    std::vector<TCorObjRef> points = StoredLinks(waySystem, F::WaySystemPoints);
    if (!points.empty()) o.SetPoint(F::ObjectPosition, points.front().GetPoint(F::PointPosition), kNotify);
  }
  for (TCorObjRef& o : objects) {
    if (o.GetInt(F::ObjectValueOperator) < 0) o.SetInt(F::ObjectValueOperator, 0, kNotify);
  }
  for (TCorObjRef& d : TableObjects(registry, T::DialogParts)) {
    if (d.GetInt(F::DialogPartValueOperator) < 0) d.SetInt(F::DialogPartValueOperator, 0, kNotify);
  }
  for (TCorObjRef& v : TableObjects(registry, T::Values)) {
    // Values marked random are set anew on each load, within their own stored bounds.
    if (v.GetBool(F::ValueRandom)) SetRandomValue(v, v.GetInt(F::ValueRandomMin), v.GetInt(F::ValueRandomMax));
  }
  // Derived from the resolution on every load.
  TCorObjRef game = registry.GetGameObjectRef();
  const TPoint size = game.GetPoint(F::GameWindowResolution);
  const bool sized = size.x > 0 && size.y > 0;
  // Integer division drops the remainder: 1920 x 1080 gives 320 and 67. If either side is zero or
  // negative, both distances take the fixed fallbacks.
  game.SetInt(F::GameHorizontalScrollDistance, sized ? size.x / 6 : 100, kQuiet);
  game.SetInt(F::GameVerticalScrollDistance, sized ? size.y / 16 : 30, kQuiet);
}

namespace {

// An animation that mirrors another takes the source's values again, keeping
// its own direction and mirror link, with its frames flagged mirrored.
void RebuildMirror(TCorObjRef animation) {
  TCorObjRef mirror = animation.GetLink(F::AnimationMirror);
  if (mirror.IsEmpty()) return;
  if (mirror.Equals(animation)) {
    LOG_WARN(u"The animation '%s' (id: %d) mirrors itself.", animation.GetName(3), animation.GetKey().objectId);
  }
  // Direction and name must be read before the copy, which overwrites the animation's own values.
  const int direction = animation.GetInt(F::AnimationDirection);
  const TUtf8Buffer name = animation.GetNameBuffer();
  animation.Get()->CopyValuesFrom(*mirror.Get(), false);
  animation.SetName(name);
  animation.SetInt(F::AnimationDirection, direction, kNotify);
  SetAnimationSpritesMirrored(animation, true);
  // The link is set again after the copy so that it names the source, not whatever the source
  // itself mirrors.
  animation.SetLink(F::AnimationMirror, mirror, true);
  // If the animation has no property frames after the copy, it links those of the source in sorted
  // order.
  if (animation.GetListCount(F::AnimationPropertyFrames) == 0) {
    animation.SetLinks(F::AnimationPropertyFrames, SortedLinks(mirror, F::AnimationPropertyFrames), true);
  }
}

}  // namespace

bool RunValidation(TCorvantine& registry) {
  for (TCorObjRef& animation : TableObjects(registry, T::Animations)) {
    RebuildMirror(animation);
    // A pause of 3 becomes 15, while 16 stays. This follows the rebuild so that a pause copied
    // from a mirror source is covered too.
    if (animation.GetInt(F::AnimationPause) < 16) animation.SetInt(F::AnimationPause, 15, kNotify);
  }
  for (TCorObjRef& p : TableObjects(registry, T::ActionParts)) {
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == TActionCommand::MakePause &&
        p.GetInt(F::ActionPartAltInt) == 0 && p.GetInt(F::ActionPartInt) < 16) {
      p.SetInt(F::ActionPartInt, 15, kNotify);
    }
  }
  // A game without scenes passes even when no first character is set.
  if (registry.GetTableObjectCount(T::Scenes) > 0 &&
      registry.GetGameObjectRef().GetLink(F::GameFirstCharacter).IsEmpty()) {
    LOG_ERR(u"The game must have one character activated as first character in the game settings");
    return false;
  }
  return true;
}

}  // namespace upgrade_detail
