// The developer console's listings of scenes, characters, conditions and
// values, sorted by name.
#include "data/schema/ConsoleListings.h"

#include <algorithm>

#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Each listing follows the same path: CollectByName fetches a table's objects, appends either a
// notice or a heading, and sorts the objects; the listing then formats them in that order. Lines
// are only ever appended, so several listings can be collected in one vector. The objects are read
// through their references and never written.
const char16_t* TrueFalse(bool value) { return value ? u"True" : u"False"; }

// For display only; sorting compares the raw name buffers and so avoids a conversion at every
// comparison.
WString NameOf(const TCorObjRef& ref) { return ref.GetNameBuffer().ToWString(); }

// The table's objects sorted by name (byte order of the UTF-8 names); false
// after appending the notice when there are none.
bool CollectByName(std::vector<WString>& lines, TCorvantine& registry, int table, const char16_t* notice,
                   const char16_t* heading, std::vector<TCorObjRef>& objects) {
  registry.GetTableObjects(table, objects, false);
  if (objects.empty()) {
    lines.push_back(notice);
    return false;
  }
  // The heading goes in here, before the caller adds any rows, so callers must not add their own.
  lines.push_back(heading);
  std::sort(objects.begin(), objects.end(), [](const TCorObjRef& a, const TCorObjRef& b) {
    // Uppercase ASCII sorts before lowercase, so "Zoo" precedes "attic", and digits compare as
    // text, so "10" precedes "9". Objects with equal names may come out in either order, because
    // std::sort is not stable.
    return a.GetNameBuffer().Compare(b.GetNameBuffer()) < 0;
  });
  return true;
}

}  // namespace

void ListScenes(std::vector<WString>& lines, TCorvantine& registry) {
  std::vector<TCorObjRef> scenes;
  // False means the notice is already in lines, so returning at once leaves exactly one line for
  // an empty table.
  if (!CollectByName(lines, registry, T::Scenes, u"This Game Has No Scenes", u"All Scenes:", scenes)) {
    return;
  }
  for (const TCorObjRef& scene : scenes) {
    // The doubled percent sign prints a single one: a brightness of 80 ends the line with "80%".
    lines.push_back(FormatWString(u"Scene: \"%s\" (Id: %d), %s, Brightness: %d%%", NameOf(scene),
                                  scene.GetKey().objectId,
                                  scene.GetBool(F::SceneIsMenu) ? u"Menu" : u"Playable Scene",
                                  scene.GetInt(F::SceneBrightness)));
    lines.push_back(FormatWString(u"Background Music: %s, Volume: %d, Balance: %d",
                                  scene.GetPath(F::SceneBackgroundMusic), scene.GetInt(F::SceneMusicVolume),
                                  scene.GetInt(F::SceneMusicBalance)));
    // A blank line closes each scene, the last one included, since a scene takes more than one
    // line.
    lines.push_back(WString());
  }
}

void ListCharacters(std::vector<WString>& lines, TCorvantine& registry) {
  std::vector<TCorObjRef> characters;
  if (!CollectByName(lines, registry, T::Characters, u"This Game Has No Characters", u"All Characters:",
                     characters)) {
    return;
  }
  for (const TCorObjRef& character : characters) {
    TCorObjRef scene = character.GetLink(F::CharacterScene);
    // A character may be in no scene. The id is then printed as -1 without reading a key from the
    // empty reference.
    lines.push_back(FormatWString(u"Character: \"%s\" (Id: %d), Current Scene: \"%s\" (Id: %d)", NameOf(character),
                                  character.GetKey().objectId, NameOf(scene),
                                  scene.IsEmpty() ? -1 : scene.GetKey().objectId));
    lines.push_back(FormatWString(u"Active: %s, Visibility: %d%%", TrueFalse(character.GetBool(F::CharacterActive)),
                                  character.GetInt(F::CharacterVisibility)));
    lines.push_back(WString());
  }
}

void ListConditions(std::vector<WString>& lines, TCorvantine& registry) {
  std::vector<TCorObjRef> conditions;
  if (!CollectByName(lines, registry, T::Conditions, u"This Game Has No Conditions", u"All Conditions:",
                     conditions)) {
    return;
  }
  for (const TCorObjRef& condition : conditions) {
    // For a condition built from sub-conditions this can differ from its truth value, because
    // Evaluate reads ConditionValue only for variables.
    lines.push_back(FormatWString(u"Condition: \"%s\" (Id: %d), Value: %s", NameOf(condition),
                                  condition.GetKey().objectId, TrueFalse(condition.GetBool(F::ConditionValue))));
  }
}

void ListValues(std::vector<WString>& lines, TCorvantine& registry) {
  std::vector<TCorObjRef> values;
  if (!CollectByName(lines, registry, T::Values, u"This Game Has No Values", u"All Values:", values)) {
    return;
  }
  for (const TCorObjRef& value : values) {
    // A single line per value, so no blank separator is needed, just as with conditions.
    lines.push_back(FormatWString(u"Value: \"%s\" (Id: %d), Value: %d", NameOf(value), value.GetKey().objectId,
                                  value.GetInt(F::ValueInt)));
  }
}
