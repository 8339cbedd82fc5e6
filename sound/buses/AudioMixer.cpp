// Mixers and effects: their settings, the mixer tree of an AudioBusses
// object, the per-frame parameters, the EFX parameters of an effect, the
// pool of effect slots and the cache of mixers built for sends and
// equalizers. The pool and the cache each have one leaf lock (taken after
// the sound manager's and the player lists' locks, before the AL lock).
//
// [SECTION] Settings
// [SECTION] Trees and parameters
// [SECTION] Effect parameters
// [SECTION] Effect slot pool
// [SECTION] Mixer cache
#include "base/NumberCast.h"
#include "sound/buses/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/Mutex.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"
#include "sound/al/AL.h"
#include "sound/buses/BusSettings.h"

namespace soundengine {

namespace F = SchemaId;
using namespace settings;

namespace {

// Static initialization runs on the thread that runs main.
const SDL_threadID g_mainThread = SDL_ThreadID();
// Guards the paths that build mixers, since the cache's building list has no lock of its own.
bool OnMainThread() { return SDL_ThreadID() == g_mainThread; }

// One auxiliary effect slot shared by all effect nodes with the same object id. releaseTime counts
// only while useCount is 0; a new user makes the entry live again without clearing it.
struct TSlotEntry {
  int objectId;
  int useCount;
  int64_t releaseTime;
  ALuint slot;
};

// The mutex covers the entries, the list of live effects and the m_slot of each effect node, which
// the acquire and release functions change together.
struct TEffectSlotPool {
  TMutex mutex;
  std::vector<TSlotEntry> entries;
  std::vector<AudioEffect*> liveEffects;  // every effect node, wherever it lives
};

// The pool is allocated once and never destroyed, so an effect node deleted during static
// destruction can still lock it and take itself off the list.
TEffectSlotPool& Pool() {
  static TEffectSlotPool* pool = new TEffectSlotPool();
  return *pool;
}

// The cache owns its mixers until ClearMixerCache. The mutex guards the mixers list only; building
// is left to the main thread.
struct TMixerCache {
  TMutex mutex;
  std::vector<AudioMixer*> mixers;
  std::vector<int> building;  // object ids being built (main thread only)
};

TMixerCache& Cache() {
  static TMixerCache* cache = new TMixerCache();
  return *cache;
}

void ReadEqualizerFrom(const AudioMixer* effectNode, EqualizerSettings& eq) {
  // Resetting first means that a null node, a plain mixer or an effect without some of the ids
  // leaves default values, never those of an earlier equalizer.
  eq = EqualizerSettings();
  if (!effectNode || !effectNode->IsEffect()) return;
  const auto& list = static_cast<const AudioEffect*>(effectNode)->m_settings;
  // Takes the first setting with that id and leaves the field alone when there is none.
  auto take = [&list](int id, float& field) {
    for (const EffectSetting& s : list) {
      if (s.id == id) {
        field = s.value;
        return;
      }
    }
  };
  take(58, eq.mid1Gain);
  take(59, eq.mid1Centre);
  take(60, eq.mid1Width);
  take(61, eq.mid2Gain);
  take(62, eq.mid2Centre);
  take(63, eq.mid2Width);
  take(56, eq.lowGain);
  take(57, eq.lowCutoff);
  take(64, eq.highGain);
  take(65, eq.highCutoff);
}

// An optional minus sign and decimal digits; anything after them is ignored.
int ParseSettingId(const char* name) {
  bool negative = *name == '-';
  if (negative) ++name;
  int64_t value = 0;
  for (; *name >= '0' && *name <= '9'; ++name) {
    // Capping at every digit keeps the product far below the int64 limit however long the name is:
    // "99999999999" gives 2147483647, "12x" gives 12 and "abc" gives 0.
    value = std::min<int64_t>(value * 10 + (*name - '0'), 2147483647);
  }
  return static_cast<int>(negative ? -value : value);
}

// An optional minus sign and one to ten digits of a number that fits an int.
bool IsSettingId(const std::string& name) {
  // Counts the characters after an optional minus sign, so both an empty name and a lone "-" come
  // to 0 and are refused.
  const size_t digits = name.size() - (name.empty() || name[0] != '-' ? 0 : 1);
  if (digits == 0 || digits > 10) return false;
  for (size_t i = name.size() - digits; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  // At most ten digits are left here, so stoll cannot throw. The range check then refuses names
  // such as "3000000000", which ParseSettingId would cap.
  const long long value = std::stoll(name);
  return value >= -2147483647LL && value <= 2147483647LL;
}

const rapidjson::Value* Find(const rapidjson::Value& object, const char* key) {
  // FindMember may only be called on an object, so other kinds of value count as having no such
  // member.
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

}  // namespace

// [SECTION] Settings

AudioMixer::~AudioMixer() {
  // Children are owned, so deleting a root deletes its whole tree; m_parent is only a back
  // pointer.
  for (AudioMixer* child : m_children) delete child;
}

// Writes the node alone, without its children. Automation, sends and the equalizer refer to other
// objects by a number that goes with the keys list, so text and keys must be stored together.
void AudioMixer::WriteSettings(std::string& text, std::vector<TObjectKey>& keys) const {
  rapidjson::Document document;
  document.SetArray();
  TAllocator& allocator = document.GetAllocator();
  rapidjson::Value object(rapidjson::kObjectType);
  AddString(object, "type", "mixer", allocator);
  AddNumber(object, "volume", m_volume, allocator);
  AddNumber(object, "pan", m_pan, allocator);
  AddNumber(object, "pitch", m_pitch, allocator);
  AddNumber(object, "lpf", m_lowPass, allocator);
  AddNumber(object, "hpf", m_highPass, allocator);
  WriteAutomation(object, "auto", m_automation, keys, allocator);
  rapidjson::Value sends(rapidjson::kArrayType);
  for (const AudioSend& send : m_sends) {
    rapidjson::Value s(rapidjson::kObjectType);
    AddInt(s, "sx", FindOrAddObjectRef(send.target, keys), allocator);
    AddNumber(s, "send", send.sendLevel, allocator);
    AddNumber(s, "scale", send.scale, allocator);
    sends.PushBack(s, allocator);
  }
  object.AddMember("send", sends, allocator);
  if (!m_equalizerObject.IsEmpty()) AddInt(object, "eq", FindOrAddObjectRef(m_equalizerObject, keys), allocator);
  document.PushBack(object, allocator);
  text = WriteCompactJson(document);
}

void AudioMixer::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                              TCorvantine* registry, TBusBuild build) {
  // Without "volume" nothing else is read, so the minimal text that BuildMixer stores for an empty
  // object leaves a mixer with its default values.
  if (!Has(object, "volume")) return;
  m_volume = FloatOr(object, "volume", m_volume);
  // The presence of "lpf" decides for all four values: text without it keeps the defaults of
  // pitch, pan and both filters even if it names them.
  if (Has(object, "lpf")) {
    m_lowPass = FloatOr(object, "lpf", m_lowPass);
    m_highPass = FloatOr(object, "hpf", 0.0f);
    m_pitch = FloatOr(object, "pitch", 0.0f);
    m_pan = FloatOr(object, "pan", 0.0f);
  }
  ReadAutomation(object, "auto", linked, registry, m_automation);
  if (const rapidjson::Value* sends = Array(object, "send")) {
    for (const rapidjson::Value& s : sends->GetArray()) {
      AudioSend send;
      send.target = ReadReference(s, linked, registry, SchemaTable::AudioBusses, true, 0);
      send.sendLevel = FloatOr(s, "send", 0.0f);
      send.scale = FloatOr(s, "scale", 1.0f);
      m_sends.push_back(std::move(send));
    }
  }
  // An OpenAL source has four auxiliary sends.
  if (m_sends.size() > static_cast<size_t>(kAlSendsPerSource)) {
    WarnBusValue("send", "lists " + std::to_string(m_sends.size()) + " sends, but a mixer feeds " +
                             std::to_string(kAlSendsPerSource) + "; the rest are left out");
  }
  for (const AudioAutomation& entry : m_automation) {
    const int t = entry.targetParameter;
    const bool own = t >= 0 && t <= 4;
    // Parameters 8 to 11 are the levels of sends 0 to 3 and 12 to 15 their scales, so both 9 and
    // 13 address send 1. Parameters 0 to 4 belong to the mixer itself, and anything else gives -1.
    const int send = t >= 8 && t <= 11 ? t - 8 : t >= 12 && t <= 15 ? t - 12 : -1;
    if (own) continue;
    if (send < 0) {
      WarnBusValue("auto", "targets parameter " + std::to_string(t) + ", which a mixer does not have; the entry does "
                           "nothing");
    } else if (send >= static_cast<int>(m_sends.size())) {
      WarnBusValue("auto", "targets send " + std::to_string(send) + ", but the mixer has " +
                               std::to_string(m_sends.size()) + "; the entry does nothing");
    }
  }
  // A missing "eq" and an explicit -1 both mean no equalizer and pass without a warning.
  const int eq = IntOr(object, "eq", -1);
  if (eq >= 0 && eq < static_cast<int>(linked.size())) {
    m_equalizerObject = linked[static_cast<size_t>(eq)];
    // The object reference is kept in either mode because WriteSettings needs it. Only a build for
    // playing looks up the effect, which may build and cache another mixer; a null result leaves
    // the default equalizer.
    if (build == TBusBuild::kPlay) {
      m_equalizerEffect = GetMixerForObject(m_equalizerObject);
      ReadEqualizerFrom(m_equalizerEffect, m_equalizer);
    }
  } else if (eq != -1 && Has(object, "eq")) {
    WarnBusValue("eq", "= " + std::to_string(eq) + " addresses none of its " + std::to_string(linked.size()) +
                           " links; the mixer has no equalizer");
  }
}

AudioEffect::AudioEffect() {
  alGenEffects(1, &m_effectId);
  TMutexLocker lock(Pool().mutex);
  // Registering each node lets TSlotRelease::Run find every holder of a slot, including nodes
  // outside the mixer cache.
  Pool().liveEffects.push_back(this);
}

AudioEffect::~AudioEffect() {
  alDeleteEffects(1, &m_effectId);
  TMutexLocker lock(Pool().mutex);
  auto& live = Pool().liveEffects;
  // Taken off under the lock, so a release running on another thread never visits a deleted node.
  // The slot's use count is not touched here; users give it back through ReleaseEffectSlot.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int AudioEffect::Slot() const {
  // m_slot is written under the pool's lock by acquire and release, so reading it needs the same
  // lock. Callers must not hold that lock already.
  TMutexLocker lock(Pool().mutex);
  return m_slot;
}

void AudioEffect::WriteSettings(std::string& text, std::vector<TObjectKey>&) const {
  rapidjson::Document document;
  document.SetArray();
  TAllocator& allocator = document.GetAllocator();
  rapidjson::Value object(rapidjson::kObjectType);
  AddString(object, "type", "effect", allocator);
  AddInt(object, "effect", m_effectKind, allocator);
  rapidjson::Value list(rapidjson::kObjectType);
  for (const EffectSetting& s : m_settings) {
    const std::string name = std::to_string(s.id);
    // The name is copied into the document's allocator because the local string ends with each
    // pass. JSON has no form for NaN or infinity, so those are written as 0.
    list.AddMember(rapidjson::Value(name.c_str(), allocator),
                   rapidjson::Value(std::isfinite(s.value) ? static_cast<double>(s.value) : 0.0), allocator);
  }
  object.AddMember("settings", list, allocator);
  document.PushBack(object, allocator);
  text = WriteCompactJson(document);
}

void AudioEffect::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>&, TCorvantine*,
                               TBusBuild) {
  // Without an "effect" number the node keeps kind 0, a reverb, and has no settings.
  if (!Has(object, "effect")) return;
  m_effectKind = IntOr(object, "effect", 0);
  if (AlEffectType(m_effectKind) == AL_EFFECT_NULL) {
    WarnBusValue("effect", "= " + std::to_string(m_effectKind) + " names no kind of effect (0 to 9); the effect does "
                           "nothing");
  }
  const rapidjson::Value* list = Find(object, "settings");
  if (!list) return;
  if (!list->IsObject()) {
    WarnBusValue("settings", std::string("is ") + JsonKindName(*list) + ", not an object; the effect has no settings");
    return;
  }
  // Settings keep the order of the text, which ApplySettings relies on when it gathers the three
  // components of a pan vector.
  for (const auto& member : list->GetObject()) {
    const std::string name(member.name.GetString(), member.name.GetStringLength());
    const int id = ParseSettingId(name.c_str());
    if (!member.value.IsNumber()) {
      WarnBusValue(("settings." + name).c_str(), std::string("is ") + JsonKindName(member.value) +
                                                    ", not a number; the setting is left out");
      continue;
    }
    // A name that is no parameter number is read as the number it starts with.
    if (!IsSettingId(name)) {
      WarnBusValue(("settings." + name).c_str(), "is no parameter number; it is read as parameter " +
                                                    std::to_string(id));
    }
    m_settings.push_back({id, static_cast<float>(member.value.GetDouble())});
  }
}

// [SECTION] Trees and parameters

AudioMixer* CreateAudioMixer(const rapidjson::Value& value, const std::vector<TCorObjRef>& linked,
                             TCorvantine* registry, TBusBuild build) {
  std::string type;
  std::unique_ptr<AudioMixer> node;
  // Any type other than "effect", or none at all, makes a plain mixer.
  if (GetString(value, "type", type) && type == "effect") {
    node = std::make_unique<AudioEffect>();
  } else {
    node = std::make_unique<AudioMixer>();
  }
  node->ReadSettings(value, linked, registry, build);
  return node.release();
}

namespace {

constexpr size_t kMaxMixerDepth = 64;

// Builds one node and then its child mixers by recursion. path holds the objects from the root
// down to the current parent; the caller owns the returned tree.
AudioMixer* BuildMixer(const TCorObjRef& busObject, TBusBuild build, std::vector<const TCorvantineObject*>& path) {
  if (busObject.IsEmpty()) return nullptr;
  std::string text = busObject.GetStr(F::AudioBusSettings).CStr();
  const int type = busObject.GetInt(F::AudioBusType);
  if (text.empty()) {
    text = type == kBusEffect ? "[{'type':'effect'}]" : "[{'type':'mixer'}]";
    // The minimal text is also stored in the object, so a build can change game data even when it
    // is not an upgrade.
    TCorObjRef(busObject).SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(text.c_str()), kSetIfChanged);
  }
  const TBusReading reading(busObject);
  rapidjson::Document document;
  if (!ReadBusSettings(busObject, text, document)) return nullptr;
  // The node is read from the first element, and indexing an empty array is not allowed.
  if (document.Empty()) {
    WarnBusValue("AudioBusSettings", "is an empty list; the mixer is left out");
    return nullptr;
  }
  std::vector<TCorObjRef> linked;
  busObject.GetLinks(F::AudioBusLinkedObjects, TLinkOrder::Stored, linked);
  std::unique_ptr<AudioMixer> node(CreateAudioMixer(document[0], linked, busObject.GetOwner(), build));
  node->m_objectId = busObject.GetKey().objectId;
  node->m_name = busObject.GetNameBuffer().CStr();
  // Only the object's own settings are wanted in this mode, so its links are not followed and the
  // node has no children.
  if (build == TBusBuild::kSettingsOnly) return node.release();
  std::vector<TCorObjRef> children;
  busObject.GetLinks(F::AudioBusLinks, TLinkOrder::Stored, children);
  path.push_back(busObject.Get());
  for (const TCorObjRef& child : children) {
    if (child.GetInt(F::AudioBusType) != kBusMixer) continue;
    // Only ancestors are compared, so a mixer linked from two parents is built twice, once under
    // each, while a loop such as A to B to A stops at the second A. The size check limits a tree
    // to 64 levels.
    if (std::find(path.begin(), path.end(), child.Get()) != path.end() || path.size() >= kMaxMixerDepth) {
      LOG_ERR(u"Mixer '%s' is its own descendant or nested too deeply; the link is left out",
              MakeWideString(child.GetNameBuffer().CStr()));
      continue;
    }
    // A child that cannot be built is skipped and its siblings are still added. A built one is
    // owned by the node from the push onwards.
    AudioMixer* m = BuildMixer(child, build, path);
    if (!m) continue;
    m->m_parent = node.get();
    node->m_children.push_back(m);
  }
  // Leaving the path lets the same object appear again in another branch.
  path.pop_back();
  return node.release();
}

// The order of the arguments matters for NaN: both comparisons fail and the result is low.
float Clamp(float a, float low, float high) { return std::max(low, std::min(a, high)); }

}  // namespace

AudioMixer* BuildAudioMixerTree(const TCorObjRef& busObject, TBusBuild build) {
  // Each tree starts with an empty path, so the depth limit and the loop check apply to this build
  // alone.
  std::vector<const TCorvantineObject*> path;
  return BuildMixer(busObject, build, path);
}

// Fetches the raw automation values that UpdateParameters maps later, so it has to run first for a
// change to count in the same pass. An entry without a value object reads as 0.
void AudioMixer::UpdateValues() {
  for (AudioAutomation& a : m_automation) {
    a.value = a.valueObject.IsEmpty() ? 0.0f : a.valueObject.GetFloat(F::ValueFloat);
  }
  for (AudioMixer* child : m_children) child->UpdateValues();
}

void AudioMixer::UpdateParameters() {
  // Automation overwrites the mixer's own settings and does not add to them; when two entries
  // target the same parameter, the later one wins.
  for (const AudioAutomation& entry : m_automation) {
    const float a = entry.Mapped();
    const int t = entry.targetParameter;
    // The mapped value is a linear gain: 1 gives 0 dB, 2 about 6 dB, and 0 minus infinity.
    if (t == 0) m_volume = 20.0f * std::log10(Clamp(a, 0.0f, 2.0f));
    else if (t == 1) m_pan = Clamp(a, -1.0f, 1.0f);
    else if (t == 2) m_pitch = Clamp(a, -24.0f, 24.0f);
    else if (t == 3) m_lowPass = Clamp(a, 0.0f, 100.0f);
    else if (t == 4) m_highPass = Clamp(a, 0.0f, 100.0f);
    else if (t >= 8 && t <= 11 && static_cast<size_t>(t - 8) < m_sends.size()) {
      m_sends[static_cast<size_t>(t - 8)].sendLevel = Clamp(a, 0.0f, 1.0f);
    } else if (t >= 12 && t <= 15 && static_cast<size_t>(t - 12) < m_sends.size()) {
      m_sends[static_cast<size_t>(t - 12)].scale = Clamp(a, 0.0f, 1.0f);
    }
  }
  // The effective values start from the node's own and then take in the parent's. Gains multiply,
  // pitches add and the larger filter value wins: gains of 0.5 and 0.5 give 0.25, pitches 2 and 3
  // give 5, low-pass 10 and 40 give 40. Pan is not inherited.
  m_effectiveGain = DecibelsToGain(m_volume);
  m_effectivePitch = m_pitch;
  m_effectiveLowPass = m_lowPass;
  m_effectiveHighPass = m_highPass;
  if (m_parent) {
    m_effectiveGain *= m_parent->m_effectiveGain;
    m_effectivePitch += m_parent->m_effectivePitch;
    m_effectiveLowPass = std::max(m_effectiveLowPass, m_parent->m_effectiveLowPass);
    m_effectiveHighPass = std::max(m_effectiveHighPass, m_parent->m_effectiveHighPass);
  }
  // Children come last because they read the effective values just computed here. Calling this on
  // a child alone would use whatever its parent last computed.
  for (AudioMixer* child : m_children) child->UpdateParameters();
}

// [SECTION] Effect parameters

namespace {

// Ids 0 to 26 of an EAX reverb: the EFX parameter; 11 and 14 are the pan
// vectors (ids 15-17 and 18-20).
constexpr int kEaxParameters[27] = {1,  2,  3,  4,  6,  7,  9,  10, 12, 13, 19, 22, 23, 5,
                                    8,  11, 11, 11, 14, 14, 14, 15, 16, 17, 18, 20, 21};
// Ids 27 to 65 of the other effect types.
constexpr int kOtherParameters[39] = {1, 2, 3, 4, 5, 6,           // chorus 27-32
                                      1, 2, 3, 4, 5,              // distortion 33-37
                                      1, 2, 3, 4, 5,              // echo 38-42
                                      1, 2, 3, 4, 5, 6,           // flanger 43-48
                                      1, 2, 3,                    // ring modulator 49-51
                                      1, 2, 3, 4,                 // autowah 52-55
                                      1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // equalizer 56-65

// The first two chorus and flanger parameters and the last one of the ring modulator are integers
// in EFX and must go through alEffecti.
bool IsIntegerOtherId(int id) { return id == 27 || id == 28 || id == 43 || id == 44 || id == 51; }

}  // namespace

int AudioEffect::AlEffectType(int kind) {
  static constexpr int kTypes[10] = {AL_EFFECT_REVERB,     AL_EFFECT_EAXREVERB, AL_EFFECT_CHORUS,
                                     AL_EFFECT_DISTORTION, AL_EFFECT_ECHO,      AL_EFFECT_FLANGER,
                                     AL_EFFECT_RING_MODULATOR, AL_EFFECT_AUTOWAH, AL_EFFECT_COMPRESSOR,
                                     AL_EFFECT_EQUALIZER};
  // The position in the table is the kind number stored in the settings, so the order must not
  // change.
  return kind >= 0 && kind < 10 ? kTypes[kind] : AL_EFFECT_NULL;
}

// Settings are the game's numbers: an integer parameter truncates them, and
// beyond the int range takes its nearest end (NaN 0), which the effect then
// refuses as out of its range.
void AudioEffect::ApplySettings() {
  const int type = AlEffectType(m_effectKind);
  // The type is set before the parameters because the same number means different things in
  // different types: parameter 1 exists for a chorus as well as an echo.
  alEffecti(m_effectId, AL_EFFECT_TYPE, type);
  float pan[3] = {0.0f, 0.0f, 0.0f};
  for (const EffectSetting& s : m_settings) {
    const int id = s.id;
    if (type == AL_EFFECT_EAXREVERB) {
      const int parameter = id >= 0 && id < 27 ? kEaxParameters[id] : 0;
      if (id >= 15 && id <= 20) {
        // Ids 15 to 17 fill one vector and 18 to 20 the other, so 19 goes to component 1. The
        // vector is sent when its third component arrives, so the other two must come earlier in
        // the list.
        pan[(id - 15) % 3] = s.value;
        if (id == 17 || id == 20) alEffectfv(m_effectId, parameter, pan);
      } else if (id == 12) {
        alEffecti(m_effectId, parameter, SaturatingFloatToInt(s.value));
      } else {
        alEffectf(m_effectId, parameter, s.value);
      }
    } else if (type == AL_EFFECT_REVERB) {
      // For the plain reverb the parameter is the id plus one, and ids above 12 have no
      // counterpart and are skipped. Id 12 becomes parameter 13, an integer.
      if (id < 0 || id > 12) continue;
      if (id == 12) alEffecti(m_effectId, id + 1, SaturatingFloatToInt(s.value));
      else alEffectf(m_effectId, id + 1, s.value);
    } else {
      // Id 58 is entry 31 of the table, which is parameter 3 of the equalizer.
      const int parameter = id >= 27 && id <= 65 ? kOtherParameters[id - 27] : 0;
      if (IsIntegerOtherId(id)) alEffecti(m_effectId, parameter, SaturatingFloatToInt(s.value));
      else alEffectf(m_effectId, parameter, s.value);
    }
  }
  const int slot = Slot();
  // A slot keeps its own copy of the effect's parameters from the moment of loading, so changes
  // are not heard until the effect is loaded into it again.
  if (slot != -1) alAuxiliaryEffectSloti(static_cast<ALuint>(slot), AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m_effectId));
}

// [SECTION] Effect slot pool

int AcquireEffectSlot(AudioEffect& effect) {
  TEffectSlotPool& pool = Pool();
  TMutexLocker lock(pool.mutex);
  for (TSlotEntry& e : pool.entries) {
    // Slots are shared by object id, not by node. Joining an existing slot adds a user and does
    // not load this node's parameters; ApplySettings does that.
    if (e.objectId != effect.m_objectId) continue;
    ++e.useCount;
    // Another node of the same object finds the slot its effect is in.
    effect.m_slot = static_cast<int>(e.slot);
    return static_cast<int>(e.slot);
  }
  TSlotEntry entry{effect.m_objectId, 1, 0, 0};
  alGenAuxiliaryEffectSlots(1, &entry.slot);
  pool.entries.push_back(entry);
  effect.m_slot = static_cast<int>(entry.slot);
  // A new slot is empty, so the effect is loaded at once with the parameters it has now. The
  // pool's lock is held throughout, so two threads cannot create two slots for one object.
  alAuxiliaryEffectSloti(entry.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect.m_effectId));
  return static_cast<int>(entry.slot);
}

void ReleaseEffectSlot(const AudioMixer& mixer) {
  TEffectSlotPool& pool = Pool();
  TMutexLocker lock(pool.mutex);
  for (TSlotEntry& e : pool.entries) {
    // A release without a matching user is ignored, so the count never falls below 0. The slot
    // stays in the pool and only its idle time starts.
    if (e.objectId != mixer.m_objectId || e.useCount <= 0) continue;
    if (--e.useCount == 0) e.releaseTime = static_cast<int64_t>(MonotonicMs());
  }
}

// Deletes the slots that no player uses: those idle for more than 2000 ms,
// or all when `idleOnly` is false.
struct TSlotRelease {
  // A struct and not a free function, because AudioEffect names it as a friend to let it clear
  // m_slot.
  static void Run(bool idleOnly);
};

void TSlotRelease::Run(bool idleOnly) {
  TEffectSlotPool& pool = Pool();
  TMutexLocker lock(pool.mutex);
  const int64_t now = static_cast<int64_t>(MonotonicMs());
  for (size_t i = 0; i < pool.entries.size();) {
    // A copy, since the entry is still needed while the list changes. After an erase the next
    // entry moves to the same index, so i advances only past entries that stay.
    const TSlotEntry e = pool.entries[i];
    // An idle slot goes only after more than 2000 ms: released at 5000, it is kept at 7000 and
    // deleted at 7001.
    if (e.useCount != 0 || e.slot == 0 || (idleOnly && e.releaseTime + 2000 >= now)) {
      ++i;
      continue;
    }
    // Every effect node of the object, cached or in the sound manager's
    // trees, forgets the slot before its id can be handed out again.
    for (AudioEffect* effect : pool.liveEffects) {
      if (effect->m_objectId == e.objectId) effect->m_slot = -1;
    }
    alDeleteAuxiliaryEffectSlots(1, &e.slot);
    pool.entries.erase(pool.entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void ReleaseIdleEffectSlots() { TSlotRelease::Run(true); }

void ReleaseUnusedEffectSlots() { TSlotRelease::Run(false); }

int EffectSlotUseCount(int objectId) {
  TMutexLocker lock(Pool().mutex);
  for (const TSlotEntry& e : Pool().entries) {
    // 0 means that the slot is idle but still in the pool, unlike the -1 for no slot.
    if (e.objectId == objectId) return e.useCount;
  }
  return -1;
}

unsigned EffectSlotOf(int objectId) {
  TMutexLocker lock(Pool().mutex);
  for (const TSlotEntry& e : Pool().entries) {
    if (e.objectId == objectId) return e.slot;
  }
  return 0;
}

// [SECTION] Mixer cache

AudioMixer* GetMixerForObject(const TCorObjRef& busObject) {
  if (busObject.IsEmpty()) return nullptr;
  const int id = busObject.GetKey().objectId;
  TMixerCache& cache = Cache();
  {
    TMutexLocker lock(cache.mutex);
    for (AudioMixer* m : cache.mixers) {
      // The cache still owns the mixer it returns, so callers must not delete it or use it after
      // ClearMixerCache.
      if (m->m_objectId == id) return m;
    }
  }
  if (!OnMainThread()) return nullptr;
  // A mixer whose equalizer leads back to itself is not built again.
  if (std::find(cache.building.begin(), cache.building.end(), id) != cache.building.end()) return nullptr;
  // The cache lock is not held during the build, because reading an equalizer calls this function
  // again. Only the main thread gets here, so no other thread can add the same id meanwhile.
  cache.building.push_back(id);
  AudioMixer* built = BuildAudioMixerTree(busObject);
  cache.building.pop_back();
  if (!built) return nullptr;
  TMutexLocker lock(cache.mutex);
  // Even a mixer that was refused its own equalizer because of a loop is cached, and later calls
  // return it as built.
  cache.mixers.push_back(built);
  return built;
}

void PrebuildMixerTargets(const AudioMixer* mixer) {
  if (!mixer || !OnMainThread()) return;
  std::vector<const AudioMixer*> pending{mixer};
  std::vector<const AudioMixer*> seen;
  // A work list replaces recursion, and seen ends loops such as two mixers that send to each
  // other. Empty references give null and add nothing.
  while (!pending.empty()) {
    const AudioMixer* m = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
    seen.push_back(m);
    for (const AudioSend& send : m->m_sends) {
      if (AudioMixer* target = GetMixerForObject(send.target)) pending.push_back(target);
    }
    if (AudioMixer* eq = GetMixerForObject(m->m_equalizerObject)) pending.push_back(eq);
    // Children are followed because each has its own sends and equalizer; they are part of this
    // tree and are not cached themselves.
    for (const AudioMixer* child : m->m_children) pending.push_back(child);
  }
}

void ClearMixerCache() {
  std::vector<AudioMixer*> mixers;
  {
    TMutexLocker lock(Cache().mutex);
    // The list is emptied under the lock and the mixers are deleted after it, because deleting an
    // effect takes the pool's lock and the two leaf locks should not nest.
    mixers.swap(Cache().mixers);
  }
  for (AudioMixer* m : mixers) delete m;
}

}  // namespace soundengine
