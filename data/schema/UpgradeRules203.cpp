// The upgrade rules of game data from version 179 up to 202, which run after
// the repairs and the validation pass, and the four volume buses that every
// loaded game gets.
#include <algorithm>
#include <cmath>
#include <string>

#include <rapidjson/document.h>

#include "data/schema/SchemaValues.h"
#include "data/schema/UpgradeAudioBus.h"
#include "data/schema/UpgradeSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace upgrade_detail {
namespace {

// ---- below 180: the composed-file settings become build rules ------------

void Below180(TCorvantine& r) {
  TCorObjRef game = r.GetGameObjectRef();
  struct TPart {
    int countField;
    int pathField;
    // Every form needs its %s, because the search result is used without a check.
    const char* many;  // the rule for more than one container, FILE at %s
    const char* one;
  };
  static const TPart kParts[] = {
      {F::GameMovieComposedFiles, F::GameMovieComposedFile, "\\eActionParts(CActionPartCommand=66);%s.cv<3c>;copy",
       "\\eActionParts(CActionPartCommand=66);%s;copy"},
      {F::GameSceneComposedFiles, F::GameSceneComposedFile, "\\eScenes;%s.cs<3i>", "\\eScenes;%s"},
      {F::GameCharacterComposedFiles, F::GameCharacterComposedFile, "\\eCharacters;%s.cc<3i>", "\\eCharacters;%s"},
      {F::GameInterfaceComposedFiles, F::GameInterfaceComposedFile, "\\eInterfaces;%s.cc<3i>", "\\eInterfaces;%s"},
      {F::GameGameComposedFiles, F::GameGameComposedFile, "\\eObjects;%s.ci<3i>", "\\eObjects;%s"},
  };
  std::vector<TUtf8Buffer> rules;
  for (const TPart& part : kParts) {
    const int count = game.GetInt(part.countField);
    // A count of zero or less adds no rule for that part, so a game without composed files ends up
    // with the closing Main.cor rule alone.
    if (count < 1) continue;
    const std::string form = count > 1 ? part.many : part.one;
    const std::string file = WStringToUtf8(game.GetPath(part.pathField));
    // The path is spliced in by plain concatenation, so percent signs in a path stay as they are.
    // With the path "Data" and a scene count of 3 the rule becomes "\eScenes;Data.cs<3i>", with a
    // count of 1 "\eScenes;Data".
    const size_t at = form.find("%s");
    rules.emplace_back((form.substr(0, at) + file + form.substr(at + 2)).c_str());
  }
  rules.emplace_back("\\eGame;<Main.cor>");
  game.SetStrings(F::GameBuildRules, rules, kNotify);
}

void Below183(TCorvantine& r) { r.GetGameObjectRef().SetBool(F::GameSmoothScrolling, true, kNotify); }

// ---- below 185: walk steps in time units ------------------------------------

void Below185(TCorvantine& r) {
  for (TCorObjRef& outfit : TableObjects(r, T::Outfits)) {
    if (outfit.GetBool(F::OutfitSlideWalkAnimation)) continue;
    for (TCorObjRef& walk : StoredLinks(outfit, F::OutfitWalkAnimations)) {
      // An animation that links to a mirror keeps its steps unchanged.
      if (!walk.GetLink(F::AnimationMirror).IsEmpty()) continue;
      std::vector<float> steps;
      walk.GetFloats(F::AnimationWalkSteps, steps);
      std::vector<TSprite> sprites;
      walk.GetSprites(F::AnimationSprites, sprites);
      const bool individual = walk.GetBool(F::AnimationUseIndividualPause);
      int pause = walk.GetInt(F::AnimationPause);
      // With individual pauses the first sprite's own pause serves for step 0; no sprites leave
      // nothing to convert.
      if (individual) pause = sprites.empty() ? 0 : sprites.front().GetPause();
      std::vector<float> timed;
      for (size_t i = 0; i < sprites.size(); ++i) {
        // Each step is scaled by the pause in force before its frame. With individual pauses 100,
        // 200, 50 and steps 10, 20, 30 the results are 1, 2 and 6. Zero steps store nothing and
        // steps beyond the last sprite are dropped, so the new list can be shorter than the old
        // one.
        if (i < steps.size() && steps[i] != 0.0f) timed.push_back(steps[i] / 1000.0f * static_cast<float>(pause));
        // Taken over only after step i is computed, so that the next step uses the pause of the
        // sprite before it.
        if (individual) pause = sprites[i].GetPause();
      }
      walk.SetFloats(F::AnimationWalkSteps, timed, kNotify);
    }
  }
}

// ---- below 187 to below 191 ---------------------------------------------------

void Below187(TCorvantine& r) {
  for (TCorObjRef& c : TableObjects(r, T::Conditions)) {
    if (c.GetBool(F::ConditionIsVariable)) continue;
    std::vector<TCorObjRef> conditions;
    std::vector<bool> negations;
    const std::pair<int, int> pairs[] = {{F::ConditionCondition1, F::ConditionCondition1Negate},
                                         {F::ConditionCondition2, F::ConditionCondition2Negate}};
    for (const auto& [link, negate] : pairs) {
      TCorObjRef target = c.GetLink(link);
      // An empty link drops its negate flag too, which keeps both lists equally long: entry i of
      // one belongs to entry i of the other. If only the second condition is set, it becomes entry
      // 0.
      if (target.IsEmpty()) continue;
      conditions.push_back(target);
      negations.push_back(c.GetBool(negate));
    }
    c.SetLinks(F::ConditionConditions, conditions, true);
    c.SetBools(F::ConditionConditionsNegate, negations, kNotify);
  }
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    if (p.GetIntAs<TActionCommand>(F::ActionPartCommand) == TActionCommand::SetMusic) {
      p.SetInt(F::ActionPartAltInt2, 3000, kQuiet);
    }
  }
}

void Below190(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Outfits)) o.SetInt(F::OutfitModelTurnSpeed, 100, kNotify);
}

}  // namespace

// Stands between the two unnamed namespaces because UpgradeSupport.h declares it for use outside
// this file.
int PercentToDecibels(int percent) {
  float ratio = static_cast<float>(percent) / 100.0f;
  // The floor keeps the logarithm finite for zero and negative percentages. Values above 100 are
  // not capped: 200 gives 6.
  if (!(ratio > 0.00001f)) ratio = 0.00001f;
  const float decibels = static_cast<float>(20.0 * std::log10(static_cast<double>(ratio)));
  return static_cast<int>(std::lround(decibels));
}

namespace {

// The conversion must run only once on the same data: 100 becomes 0, and a second pass would turn
// that 0 into -100. The version bound in kRules is what prevents this, since the values themselves
// do not show their unit.
void Below191(TCorvantine& r) {
  for (TCorObjRef& s : TableObjects(r, T::Scenes)) {
    s.SetInt(F::SceneMusicVolume, PercentToDecibels(s.GetInt(F::SceneMusicVolume)), kNotify);
  }
  for (TCorObjRef& f : TableObjects(r, T::AnimationFrames)) {
    f.SetInt(F::AnimationFrameSoundVolume, PercentToDecibels(f.GetInt(F::AnimationFrameSoundVolume)), kNotify);
  }
  for (TCorObjRef& p : TableObjects(r, T::ActionParts)) {
    using C = TActionCommand;
    const TActionCommand kind = p.GetIntAs<TActionCommand>(F::ActionPartCommand);
    // ActionPartInt is converted for these commands alone; parts with another command keep their
    // number.
    if (kind == C::PlaySound || kind == C::SetMusic || kind == C::PlayLoopedSound || kind == C::ChangeSoundSettings ||
        kind == C::FadeSound) {
      p.SetInt(F::ActionPartInt, PercentToDecibels(p.GetInt(F::ActionPartInt)), kNotify);
    }
  }
}

// ---- below 194 to below 203 ---------------------------------------------------

void Below194(TCorvantine& r) { UpgradeAudioBusSettings(r); }

void Below196(TCorvantine& r) { r.GetGameObjectRef().SetInt(F::GameLeftClickBehaviour, 1, kNotify); }

// Gives each object that links to a particle system a component linking to the same system. The
// object's own link is left in place.
void Below198(TCorvantine& r) {
  for (TCorObjRef& o : TableObjects(r, T::Objects)) {
    TCorObjRef particles = o.GetLink(F::ObjectParticleSystem);
    if (particles.IsEmpty()) continue;
    TCorObjRef component = CreateUnder(r, T::Components, o, F::ObjectComponents);
    component.SetInt(F::ComponentType, TComponentType::Particles, kNotify);
    component.SetString(F::ComponentData, u"{'pt':0}", kNotify);
    component.SetLinks(F::ComponentLinks, {particles}, true);
  }
}

void Below199(TCorvantine& r) {
  for (TCorObjRef& c : TableObjects(r, T::Components)) {
    if (c.GetIntAs<TComponentType>(F::ComponentType) != TComponentType::Movie) continue;
    std::string text = c.GetStr(F::ComponentData).CStr();
    // Component data is kept with single quotes, while the JSON parser needs double ones; the swap
    // is reversed before storing.
    std::replace(text.begin(), text.end(), '\'', '"');
    rapidjson::Document document;
    // Data that does not parse, or is not a JSON object, leaves the component untouched.
    if (!ParseBoundedJson(text, document) || !document.IsObject()) continue;
    // Looked up by HasMember: C++20 finds rapidjson's == of two member
    // iterators ambiguous with its own reversed form.
    rapidjson::Value* movie = document.HasMember("m") ? &document["m"] : nullptr;
    if (movie == nullptr || !movie->IsString()) continue;
    const std::string path(movie->GetString(), movie->GetStringLength());
    // A path that already has the prefix is skipped, so running the rule again does not double it.
    if (path.rfind("corpath:", 0) == 0) continue;
    const std::string prefixed = "corpath:" + path;
    // Passing the allocator makes rapidjson copy the text into the document, which then does not
    // depend on the local string. {'m':'a.mp4'} ends up as {'m':'corpath:a.mp4'}.
    movie->SetString(prefixed.c_str(), static_cast<rapidjson::SizeType>(prefixed.size()), document.GetAllocator());
    std::string out = WriteCompactJson(document);
    std::replace(out.begin(), out.end(), '"', '\'');
    c.SetStringBuffer(F::ComponentData, TUtf8Buffer(out.c_str()), kNotify);
  }
}

void Below203(TCorvantine& r) {
  TCorObjRef game = r.GetGameObjectRef();
  game.SetInt(F::GameMinimumTurnAngle, 30, kNotify);
  game.SetInt(F::GameMinimumWalkTurnAngle, 60, kNotify);
  game.SetInt(F::GameLimitFramerate, 0, kNotify);
}

}  // namespace

void RunRulesBelow180To203(TCorvantine& r, int version) {
  // Keep the bounds ascending: RunRules follows the order given, and later rules work on what
  // earlier ones left. Version 190 starts with Below191, because a rule is skipped once the
  // version equals its bound.
  static constexpr TRule kRules[] = {
      {180, Below180}, {183, Below183}, {185, Below185}, {187, Below187}, {190, Below190}, {191, Below191},
      {194, Below194}, {196, Below196}, {198, Below198}, {199, Below199}, {203, Below203},
  };
  RunRules(r, version, kRules);
}

// Takes no version and creates only the buses whose names are missing, so a second call adds
// nothing.
void EnsureVolumeBuses(TCorvantine& r) {
  static const char* const kNames[] = {"eMusicVolume", "eSoundVolume", "eSpeechVolume", "eMovieVolume"};
  bool present[4] = {false, false, false, false};
  for (TCorObjRef& bus : TableObjects(r, T::AudioBusses)) {
    const char* name = bus.GetNameBuffer().CStr();
    for (int i = 0; i < 4; ++i) {
      // The match is exact, including case, and looks at the name alone: an existing bus keeps its
      // type and settings.
      if (std::string(name) == kNames[i]) present[i] = true;
    }
  }
  TCorObjRef game = r.GetGameObjectRef();
  for (int i = 0; i < 4; ++i) {
    if (present[i]) continue;
    TCorObjRef bus = CreateUnder(r, T::AudioBusses, game, F::GameAudioMixLinks);
    bus.SetInt(F::AudioBusType, 1, kNotify);
    bus.SetName(TUtf8Buffer(kNames[i]));
  }
}

}  // namespace upgrade_detail
