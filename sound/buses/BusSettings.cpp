// The kind-checked JSON readers and the writers of the settings texts, and
// the settings of every bus class (the mixer's and the effect's are in
// AudioMixer.cpp).
//
// [SECTION] Readers and writers
// [SECTION] Shared keys and references
// [SECTION] Bus settings, class by class
#include "sound/buses/BusSettings.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TTable.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/UpgradeAudioBus.h"

namespace soundengine::settings {

// [SECTION] Readers and writers

namespace {

// Head of a chain of nested readings linked through m_outer. Being per thread, a reading opened on
// one thread does not put its bus into warnings raised on another.
thread_local const TBusReading* g_currentReading = nullptr;

// Looking up a member in a value that is no object is not allowed in rapidjson, so the kind is
// tested first. Thanks to this a list such as "tracks":[5] is read without harm: the element
// yields a track with every field at its fallback. The pointer leads into the document and is
// valid only while that is alive and unchanged.
const rapidjson::Value* Find(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// A member of another kind than its reader's: warned about, read as missing.
void WarnKind(const char* key, const rapidjson::Value& value, const char* wanted, const std::string& reading) {
  WarnBusValue(key, std::string("is ") + JsonKindName(value) + ", not " + wanted + "; it reads as " + reading);
}

// The member when it has the kind (null, with a warning, when it has another).
template <class IsKind>
const rapidjson::Value* FindOfKind(const rapidjson::Value& object, const char* key, IsKind isKind, const char* wanted,
                                   const std::string& reading) {
  const rapidjson::Value* v = Find(object, key);
  // A missing key returns null quietly; a warning is raised just for a key that is there with the
  // wrong kind.
  if (!v || isKind(*v)) return v;
  WarnKind(key, *v, wanted, reading);
  return nullptr;
}

// The text is for the warning alone: -1 prints as "-1" and 0 as "0", without trailing zeros.
std::string FallbackText(double fallback) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", fallback);
  return text;
}

// Leaves out untouched when it returns false, so the caller must test the result before using the
// number.
bool NumberOf(const rapidjson::Value* v, double& out) {
  if (!v || !v->IsNumber()) return false;
  out = v->GetDouble();
  return true;
}

// The fallback only goes into the warning text. A null result tells the caller to apply it.
const rapidjson::Value* FindNumber(const rapidjson::Value& object, const char* key, double fallback) {
  return FindOfKind(object, key, [](const rapidjson::Value& v) { return v.IsNumber(); }, "a number",
                    FallbackText(fallback));
}

// Expects a number. Reals are cut toward zero: 2.7 gives 2 and -2.7 gives -2. The limits are
// tested before the cast because converting an out-of-range double to int is undefined; 3e9
// therefore gives the largest int.
int ToInt(const rapidjson::Value& v) {
  if (v.IsInt()) return v.GetInt();
  const double d = v.GetDouble();
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(d);
}

}  // namespace

// Keeps a reference to the bus handle, so the handle must outlive this object. From here on the
// readers' warnings on this thread name this bus.
TBusReading::TBusReading(const TCorObjRef& bus) : m_bus(bus), m_outer(g_currentReading) { g_currentReading = this; }

// Readings must end in the reverse order of their creation and on the same thread, which local
// variables ensure; otherwise the chain would point at a finished one.
TBusReading::~TBusReading() { g_currentReading = m_outer; }

const TBusReading* TBusReading::Current() { return g_currentReading; }

WString TBusReading::Describe() const {
  return FormatWString(u"Audio bus '%s' (id: %d)", MakeWideString(m_bus.GetNameBuffer().CStr()), GetObjectId());
}

int TBusReading::GetObjectId() const { return m_bus.GetKey().objectId; }

void WarnBusValue(const char* key, const std::string& what) {
  const TBusReading* reading = TBusReading::Current();
  // The reading is tested first, since the object id is part of the log key. That key joins id and
  // setting name, for example "bus 5 sx", so a second bad "sx" anywhere in bus 5 stays silent even
  // when its message differs.
  if (!reading || !IsFirstLogOf("bus " + std::to_string(reading->GetObjectId()) + " " + key)) return;
  LOG_WARN(u"%s: \"%s\" %s", reading->Describe(), MakeWideString(key), MakeWideString(what.c_str()));
}

bool ReadBusSettings(const TCorObjRef& bus, const std::string& stored, rapidjson::Document& document) {
  // Opens its own reading, so the warnings below name the bus even when the caller has none open.
  const TBusReading reading(bus);
  std::string why;
  const bool parsed = ParseStoredSettings(stored, document, &why);
  // A single settings object is not enough: [{'type':'mix'}] is accepted, {'type':'mix'} is
  // refused. After a false result the document must not be read as a list.
  if (parsed && document.IsArray()) return true;
  if (!parsed) {
    WarnBusValue("AudioBusSettings", why + "; the bus is left out");
  } else {
    WarnBusValue("AudioBusSettings", std::string("is ") + JsonKindName(document) + ", not a list; the bus is left out");
  }
  return false;
}

// A key holding null or a value of the wrong kind still counts as present. The ReadSettings
// methods use this to decide whether a whole group of keys is read.
bool Has(const rapidjson::Value& object, const char* key) { return Find(object, key) != nullptr; }

// A real is cut to an int through ToInt, while a string such as "3" is not converted: it warns and
// gives the fallback.
int IntOr(const rapidjson::Value& object, const char* key, int fallback) {
  const rapidjson::Value* v = FindNumber(object, key, fallback);
  return v ? ToInt(*v) : fallback;
}

double NumberOr(const rapidjson::Value& object, const char* key, double fallback) {
  double d;
  // d has no initial value, but it is used only after NumberOf has set it.
  return NumberOf(FindNumber(object, key, fallback), d) ? d : fallback;
}

float FloatOr(const rapidjson::Value& object, const char* key, float fallback) {
  return static_cast<float>(NumberOr(object, key, fallback));
}

// The number 1 is not true here; it warns and reads as false. Flags stored as 0 or 1, as in
// RandomBus, must be read with IntOr.
bool IsTrue(const rapidjson::Value& object, const char* key) {
  const rapidjson::Value* v =
      FindOfKind(object, key, [](const rapidjson::Value& value) { return value.IsBool(); }, "true or false", "false");
  return v && v->IsTrue();
}

// On false, out keeps what it held, so a marker without "n" keeps its initial name. The stored
// length is passed along so that a zero character inside the string does not cut it short.
bool GetString(const rapidjson::Value& object, const char* key, std::string& out) {
  const rapidjson::Value* v =
      FindOfKind(object, key, [](const rapidjson::Value& value) { return value.IsString(); }, "a string", "missing");
  if (!v) return false;
  out.assign(v->GetString(), v->GetStringLength());
  return true;
}

const rapidjson::Value* Array(const rapidjson::Value& object, const char* key) {
  return FindOfKind(object, key, [](const rapidjson::Value& value) { return value.IsArray(); }, "a list", "empty");
}

// The key is referenced, not copied, here and in the other Add functions. It must outlive the
// document, which string literals do.
void AddInt(rapidjson::Value& object, const char* key, int value, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

void AddNumber(rapidjson::Value& object, const char* key, double value, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), rapidjson::Value(std::isfinite(value) ? value : 0.0), allocator);
}

void AddBool(rapidjson::Value& object, const char* key, bool value, TAllocator& allocator) {
  object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

void AddString(rapidjson::Value& object, const char* key, const std::string& value, TAllocator& allocator) {
  // Copies the characters into the document's allocator, because value may be a temporary, as with
  // the joined "src" of AudioSourceBus.
  rapidjson::Value text(value.data(), static_cast<rapidjson::SizeType>(value.size()), allocator);
  object.AddMember(rapidjson::StringRef(key), text, allocator);
}

bool ParseStoredSettings(const std::string& stored, rapidjson::Document& document, std::string* why) {
  std::string json = stored;
  // Quotes must be restored before the backticks are turned into apostrophes; in the other order
  // those new apostrophes would become quotes and end strings early. The stored {'n':'it`s'}
  // becomes {"n":"it's"}.
  for (char& c : json) {
    if (c == '\'') c = '"';
  }
  for (char& c : json) {
    if (c == '`') c = '\'';
  }
  return ParseBoundedJson(json, document, why);
}

std::string ToStoredForm(const std::string& json) {
  std::string stored = json;
  // The else matters: a quote that has just become an apostrophe must not be turned into a
  // backtick as well. So {"n":"it's"} becomes {'n':'it`s'}.
  for (char& c : stored) {
    if (c == '\'') c = '`';
    else if (c == '"') c = '\'';
  }
  return stored;
}

// [SECTION] Shared keys and references

TCorObjRef ReadReference(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                         TCorvantine* registry, int sidTable, bool acceptSid, int missingSx) {
  TCorObjRef reference;
  // A numeric "sid" takes precedence over "sx". One of another kind warns and falls through to
  // "sx".
  const rapidjson::Value* sid = acceptSid ? FindNumber(object, "sid", -1) : nullptr;
  if (sid) {
    TTable* table = registry ? registry->GetTable(sidTable) : nullptr;
    // Once a "sid" was given, "sx" is not tried, so without a registry or table the reference
    // comes back empty.
    if (table) table->FindObjectRef(TObjectKey(ToInt(*sid), sidTable), reference, false);
    return reference;
  }
  const int index = IntOr(object, "sx", missingSx);
  // With three links, 0 to 2 are valid. A missing "sx" takes part as missingSx: 0 picks the first
  // link, -1 picks none.
  if (index >= 0 && index < static_cast<int>(linked.size())) {
    reference = linked[static_cast<size_t>(index)];
  } else if (index != -1 && FindNumber(object, "sx", missingSx) != nullptr) {
    // -1 is what the writer gives for no object; any other index past the
    // links is damage.
    WarnBusValue("sx", "= " + std::to_string(index) + " addresses none of its " + std::to_string(linked.size()) +
                           " links; the reference is left empty");
  }
  return reference;
}

namespace {

// out is emptied first, so a missing list gives an empty vector. An element of the wrong kind
// becomes 0 instead of being dropped, which keeps the later elements at their positions: [1,"x",3]
// gives 1, 0, 3.
void ReadFloats(const rapidjson::Value& object, const char* key, std::vector<float>& out) {
  out.clear();
  const rapidjson::Value* list = Array(object, key);
  if (!list) return;
  for (const rapidjson::Value& v : list->GetArray()) {
    if (!v.IsNumber()) WarnKind(key, v, "a number", "0");
    out.push_back(v.IsNumber() ? static_cast<float>(v.GetDouble()) : 0.0f);
  }
}

void AddFloats(rapidjson::Value& object, const char* key, const std::vector<float>& values, TAllocator& allocator) {
  rapidjson::Value list(rapidjson::kArrayType);
  // Values that are not finite are replaced and not skipped, so the list keeps its length.
  for (float f : values) list.PushBack(rapidjson::Value(std::isfinite(f) ? static_cast<double>(f) : 0.0), allocator);
  object.AddMember(rapidjson::StringRef(key), list, allocator);
}

}  // namespace

// Appends to out and does not clear it, so a second read into the same bus would double the
// entries. An entry without "tid" targets child 0, not -1, and one without "sid" and "sx" takes
// the first linked object.
void ReadAutomation(const rapidjson::Value& object, const char* key, const std::vector<TCorObjRef>& linked,
                    TCorvantine* registry, std::vector<AudioAutomation>& out) {
  const rapidjson::Value* list = Array(object, key);
  if (!list) return;
  for (const rapidjson::Value& e : list->GetArray()) {
    AudioAutomation entry;
    entry.valueObject = ReadReference(e, linked, registry, SchemaTable::Values, true, 0);
    entry.targetIndex = IntOr(e, "tid", 0);
    entry.targetParameter = IntOr(e, "t", 0);
    entry.mode = IntOr(e, "m", 0);
    ReadFloats(e, "c", entry.curve.keys);
    ReadFloats(e, "cv", entry.curve.values);
    out.push_back(std::move(entry));
  }
}

// The "sx" numbers refer to positions in keys, which must be the same list for the whole bus and
// be saved as its linked objects in that order.
void WriteAutomation(rapidjson::Value& object, const char* key, const std::vector<AudioAutomation>& entries,
                     std::vector<TObjectKey>& keys, TAllocator& allocator) {
  rapidjson::Value list(rapidjson::kArrayType);
  for (const AudioAutomation& entry : entries) {
    rapidjson::Value e(rapidjson::kObjectType);
    AddInt(e, "sx", FindOrAddObjectRef(entry.valueObject, keys), allocator);
    AddInt(e, "tid", entry.targetIndex, allocator);
    AddInt(e, "t", entry.targetParameter, allocator);
    AddInt(e, "m", entry.mode, allocator);
    AddFloats(e, "c", entry.curve.keys, allocator);
    AddFloats(e, "cv", entry.curve.values, allocator);
    // PushBack moves e into the list and leaves it null, so every member has to be added before
    // this.
    list.PushBack(e, allocator);
  }
  object.AddMember(rapidjson::StringRef(key), list, allocator);
}

}  // namespace soundengine::settings

// [SECTION] Bus settings, class by class

namespace soundengine {

using namespace settings;

namespace {
constexpr char kCorpath[] = "corpath:";

// An empty reference has no field to read, so it counts as 0.
float ValueFloatOf(const TCorObjRef& object) { return object.IsEmpty() ? 0.0f : object.GetFloat(SchemaId::ValueFloat); }
}  // namespace

// "volume" and "loops" are written without condition because ReadSharedSettings takes their
// presence as the sign that their groups exist.
void AudioBus::WriteSharedSettings(rapidjson::Value& object, TAllocator& allocator) const {
  AddNumber(object, "volume", m_volume, allocator);
  AddNumber(object, "pan", m_pan, allocator);
  AddNumber(object, "pitch", m_pitch, allocator);
  AddNumber(object, "hpf", m_highPass, allocator);
  AddNumber(object, "lpf", m_lowPass, allocator);
  AddInt(object, "loops", m_loops, allocator);
  AddBool(object, "looping", m_looping, allocator);
}

// Works in two groups. Without "volume" nothing is read; with "volume" but no "loops" the loop
// fields keep their values. Inside a group a missing key resets its field to 0 or false, except
// for the volume: one of the wrong kind keeps the current value.
void AudioBus::ReadSharedSettings(const rapidjson::Value& object) {
  if (!Has(object, "volume")) return;
  m_volume = FloatOr(object, "volume", m_volume);
  m_pan = FloatOr(object, "pan", 0.0f);
  m_pitch = FloatOr(object, "pitch", 0.0f);
  m_highPass = FloatOr(object, "hpf", 0.0f);
  m_lowPass = FloatOr(object, "lpf", 0.0f);
  if (!Has(object, "loops")) return;
  m_loops = IntOr(object, "loops", 0);
  m_looping = IsTrue(object, "looping");
}

// Writes no "type", so a text made by this version alone would be refused by CreateAudioBus. The
// overrides in this file each add their own.
void AudioBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>&, TAllocator& allocator) const {
  WriteSharedSettings(object, allocator);
}

void AudioBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>&, TCorvantine*, TBusBuild) {
  ReadSharedSettings(object);
}

void AudioSourceBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>&, TAllocator& allocator) const {
  AddString(object, "type", "sound", allocator);
  // The prefix is put only before a path that exists; an unset source stays an empty string and
  // not a bare prefix.
  AddString(object, "src", m_path.empty() ? std::string() : kCorpath + m_path, allocator);
  WriteSharedSettings(object, allocator);
}

void AudioSourceBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>&, TCorvantine*,
                                  TBusBuild build) {
  ReadSharedSettings(object);
  std::string path;
  if (!GetString(object, "src", path)) {
    m_path.clear();
    return;
  }
  // The array size counts the closing zero, hence the -1: eight characters go, and "corpath:a/b"
  // becomes "a/b". A path without the prefix is taken as it stands.
  if (path.rfind(kCorpath, 0) == 0) path.erase(0, sizeof kCorpath - 1);
  // A settings-only build records the path and does not call SetSource, so the text can be edited
  // or written back without opening the sound through it.
  if (build == TBusBuild::kSettingsOnly) {
    m_path = path;
    return;
  }
  SetSource(path);
}

void GeneratorBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>&, TAllocator& allocator) const {
  AddString(object, "type", "gen", allocator);
  // The same "src" key holds a class name here and a path in AudioSourceBus; "type" tells which
  // meaning applies.
  AddString(object, "src", m_className, allocator);
  WriteSharedSettings(object, allocator);
}

void GeneratorBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>&, TCorvantine*,
                                TBusBuild build) {
  ReadSharedSettings(object);
  std::string name;
  // Without a string under "src" the class name is cleared and no generator is created, even in a
  // kPlay build. The shared settings above have been applied by then.
  if (!GetString(object, "src", name)) {
    m_className.clear();
    return;
  }
  // Rate and class name are set before CreateGenerator runs. In other builds the bus keeps just
  // the name, which is enough to write it back.
  m_sampleRate = kBusSampleRate;
  m_className = name;
  if (build == TBusBuild::kPlay) CreateGenerator();
}

// The blend tracks are written before the automation with one shared keys list, so an object used
// by both is meant to resolve through the same list of links when read.
void MixBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys, TAllocator& allocator) const {
  AddString(object, "type", "mix", allocator);
  rapidjson::Value tracks(rapidjson::kArrayType);
  for (const BlendTrack& track : m_blendTracks) {
    rapidjson::Value t(rapidjson::kObjectType);
    AddInt(t, "sx", FindOrAddObjectRef(track.valueObject, keys), allocator);
    rapidjson::Value zones(rapidjson::kArrayType);
    for (const BlendZone& zone : track.zones) {
      rapidjson::Value z(rapidjson::kObjectType);
      AddInt(z, "id", zone.childIndex, allocator);
      AddNumber(z, "s", zone.start, allocator);
      AddNumber(z, "l", zone.length, allocator);
      AddBool(z, "mi", zone.fadeIn, allocator);
      AddBool(z, "mo", zone.fadeOut, allocator);
      AddNumber(z, "bi", zone.fadeInFraction, allocator);
      AddNumber(z, "bo", zone.fadeOutFraction, allocator);
      zones.PushBack(z, allocator);
    }
    // AddMember moves zones into the track and leaves it null, so the track is put together from
    // the inside out: zone, zone list, track, track list.
    t.AddMember("c", zones, allocator);
    tracks.PushBack(t, allocator);
  }
  object.AddMember("blendtracks", tracks, allocator);
  WriteAutomation(object, "auto", m_automation, keys, allocator);
  WriteSharedSettings(object, allocator);
}

void MixBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                          TCorvantine* registry, TBusBuild) {
  // "blendtracks" also decides whether "auto" is read: without the key the automation is ignored.
  // If the key is there but is no list, the tracks are skipped with a warning and the automation
  // is still read.
  if (Has(object, "blendtracks")) {
    if (const rapidjson::Value* tracks = Array(object, "blendtracks")) {
      for (const rapidjson::Value& t : tracks->GetArray()) {
        BlendTrack track;
        track.valueObject = ReadReference(t, linked, registry, SchemaTable::Values, true, 0);
        if (const rapidjson::Value* zones = Array(t, "c")) {
          for (const rapidjson::Value& z : zones->GetArray()) {
            BlendZone zone;
            zone.childIndex = IntOr(z, "id", 0);
            zone.start = FloatOr(z, "s", 0.0f);
            zone.length = FloatOr(z, "l", 0.0f);
            zone.fadeIn = IsTrue(z, "mi");
            zone.fadeOut = IsTrue(z, "mo");
            zone.fadeInFraction = FloatOr(z, "bi", 0.0f);
            zone.fadeOutFraction = FloatOr(z, "bo", 0.0f);
            track.zones.push_back(zone);
          }
        }
        // Appended to what the bus already holds, so this expects a newly made bus, as
        // CreateAudioBus provides.
        m_blendTracks.push_back(std::move(track));
      }
    }
    ReadAutomation(object, "auto", linked, registry, m_automation);
  }
  ReadSharedSettings(object);
}

void RandomBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>&, TAllocator& allocator) const {
  AddString(object, "type", "random", allocator);
  WriteSharedSettings(object, allocator);
  // The two flags go out as 0 or 1 and not as booleans, to match the IntOr tests in ReadSettings.
  AddInt(object, "random", m_random ? 1 : 0, allocator);
  AddInt(object, "continuous", m_continuous ? 1 : 0, allocator);
  AddInt(object, "ctype", m_continuationKind, allocator);
  AddNumber(object, "cdelay", m_continuationDelay, allocator);
  AddNumber(object, "delay", m_firstDelay, allocator);
  AddNumber(object, "pitchr", m_pitchRange, allocator);
  AddNumber(object, "volr", m_volumeRange, allocator);
  AddInt(object, "dontrp", m_noRepeatCount, allocator);
}

void RandomBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>&, TCorvantine*,
                             TBusBuild) {
  // Groups again depend on one key each: without "random" none of these fields change, and without
  // "pitchr" the ranges and the repeat count keep their values.
  if (Has(object, "random")) {
    // Exactly 1 counts as on. A 2 reads as off, and so does a JSON true, which is no number.
    m_random = IntOr(object, "random", 0) == 1;
    m_continuous = IntOr(object, "continuous", 0) == 1;
    m_continuationKind = IntOr(object, "ctype", 0);
    m_continuationDelay = NumberOr(object, "cdelay", 0.0);
    m_firstDelay = NumberOr(object, "delay", 0.0);
    if (Has(object, "pitchr")) {
      m_pitchRange = NumberOr(object, "pitchr", 0.0);
      m_volumeRange = NumberOr(object, "volr", 0.0);
      m_noRepeatCount = IntOr(object, "dontrp", 0);
    }
  }
  ReadSharedSettings(object);
  // The elapsed time is playing state and not a setting, so it restarts at zero with each read.
  m_elapsed = 0.0;
}

// "sx" is written even for a switch without a value object, because ReadSettings returns at once
// when it finds neither "sid" nor "sx".
void SwitchBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys, TAllocator& allocator) const {
  AddString(object, "type", "switch", allocator);
  AddInt(object, "sx", FindOrAddObjectRef(m_valueObject, keys), allocator);
  AddBool(object, "cont", m_continue, allocator);
  AddBool(object, "cfade", m_crossFade, allocator);
  AddInt(object, "cflen", m_crossFadeLength, allocator);
  WriteSharedSettings(object, allocator);
}

void SwitchBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                             TCorvantine* registry, TBusBuild) {
  // Leaves the whole bus as it was, shared settings included, when no reference key is present.
  if (!Has(object, "sid") && !Has(object, "sx")) return;
  // The -1 makes a "sid" of the wrong kind without any "sx" end as an empty reference, not as the
  // first linked object.
  m_valueObject = ReadReference(object, linked, registry, SchemaTable::Values, true, -1);
  // Takes the value as it is at reading time, so the switch starts from the current state; an
  // empty reference gives 0.
  m_value = ValueFloatOf(m_valueObject);
  m_continue = IsTrue(object, "cont");
  // Texts without "cfade" keep the cross-fade fields as they are. "cflen" on its own is ignored.
  if (Has(object, "cfade")) {
    m_crossFade = IsTrue(object, "cfade");
    m_crossFadeLength = IntOr(object, "cflen", 0);
  }
  // The shared keys that every bus text carries apply to a switch bus too.
  ReadSharedSettings(object);
}

void SyncBus::WriteSettings(rapidjson::Value& object, std::vector<TObjectKey>& keys, TAllocator& allocator) const {
  AddString(object, "type", "sync", allocator);
  rapidjson::Value tracks(rapidjson::kArrayType);
  for (const SyncTrack& track : m_tracks) {
    rapidjson::Value t(rapidjson::kObjectType);
    AddNumber(t, "p", track.position, allocator);
    AddNumber(t, "l", track.length, allocator);
    AddNumber(t, "s", track.offset, allocator);
    AddInt(t, "i", track.childIndex, allocator);
    AddInt(t, "t", track.tag, allocator);
    tracks.PushBack(t, allocator);
  }
  object.AddMember("tracks", tracks, allocator);
  rapidjson::Value markers(rapidjson::kArrayType);
  for (const SyncMarker& marker : m_markers) {
    rapidjson::Value m(rapidjson::kObjectType);
    AddInt(m, "bar", marker.bar, allocator);
    AddInt(m, "beat", marker.beat, allocator);
    AddNumber(m, "len", marker.length, allocator);
    AddInt(m, "id", marker.id, allocator);
    AddInt(m, "bi", marker.bi, allocator);
    AddString(m, "n", marker.name, allocator);
    AddNumber(m, "p", marker.position, allocator);
    AddInt(m, "tar", marker.target, allocator);
    AddInt(m, "tem", marker.tempo, allocator);
    AddInt(m, "typ", marker.kind, allocator);
    // Left out for a marker without a value object; the reader then leaves the reference empty,
    // and ConditionHolds treats the marker as unconditional.
    if (!marker.valueObject.IsEmpty()) AddInt(m, "sx", FindOrAddObjectRef(marker.valueObject, keys), allocator);
    AddInt(m, "v", marker.compareValue, allocator);
    AddInt(m, "o", marker.op, allocator);
    markers.PushBack(m, allocator);
  }
  object.AddMember("markers", markers, allocator);
  WriteAutomation(object, "auto", m_automation, keys, allocator);
  WriteSharedSettings(object, allocator);
}

void SyncBus::ReadSettings(const rapidjson::Value& object, const std::vector<TCorObjRef>& linked,
                           TCorvantine* registry, TBusBuild) {
  // "tracks" opens the way for "markers" and "auto" as well: a text without it has both ignored.
  // The writer adds the key even when there are no tracks.
  if (Has(object, "tracks")) {
    if (const rapidjson::Value* tracks = Array(object, "tracks")) {
      for (const rapidjson::Value& t : tracks->GetArray()) {
        SyncTrack track;
        track.position = NumberOr(t, "p", 0.0);
        track.length = NumberOr(t, "l", 0.0);
        track.offset = NumberOr(t, "s", 0.0);
        track.childIndex = IntOr(t, "i", 0);
        track.tag = IntOr(t, "t", 0);
        m_tracks.push_back(track);
      }
    }
    if (const rapidjson::Value* markers = Array(object, "markers")) {
      for (const rapidjson::Value& m : markers->GetArray()) {
        SyncMarker marker;
        marker.bar = IntOr(m, "bar", 0);
        marker.beat = IntOr(m, "beat", 0);
        marker.length = NumberOr(m, "len", 0.0);
        marker.id = IntOr(m, "id", 0);
        marker.bi = IntOr(m, "bi", 0);
        GetString(m, "n", marker.name);
        marker.position = NumberOr(m, "p", 0.0);
        marker.target = IntOr(m, "tar", 0);
        marker.tempo = IntOr(m, "tem", 0);
        marker.kind = IntOr(m, "typ", 0);
        // Unlike tracks and automation, markers do not accept "sid". The presence test keeps a
        // marker without "sx" free of any condition.
        if (Has(m, "sx")) marker.valueObject = ReadReference(m, linked, registry, SchemaTable::Values, false, -1);
        marker.compareValue = IntOr(m, "v", 0);
        marker.op = IntOr(m, "o", 0);
        m_markers.push_back(std::move(marker));
      }
    }
    ReadAutomation(object, "auto", linked, registry, m_automation);
  }
  ReadSharedSettings(object);
}

// Produces the one-element list that ReadBusSettings expects, in the stored quoting. keys is
// filled along the way and belongs with the text: saving one without the other would make the "sx"
// numbers address the wrong objects. Children are not written; they are links of the bus object.
std::string BusToSettingsText(const AudioBus& bus, std::vector<TObjectKey>& keys) {
  rapidjson::Document document;
  document.SetArray();
  rapidjson::Value object(rapidjson::kObjectType);
  bus.WriteSettings(object, keys, document.GetAllocator());
  document.PushBack(object, document.GetAllocator());
  return ToStoredForm(WriteCompactJson(document));
}

}  // namespace soundengine
