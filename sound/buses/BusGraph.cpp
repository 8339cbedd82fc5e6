// Building bus trees from AudioBusses objects, and what every bus shares:
// the resolution of its effective parameters, the shared part of a clone,
// automation value mapping and marker conditions.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/Log.h"
#include "data/schema/SchemaIds.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/BusSettings.h"

namespace soundengine {

namespace F = SchemaId;

// 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1, so the result is a linear factor and never
// negative.
float DecibelsToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// The mode number comes straight from the settings text, so an unlisted one, 2 included, must be
// harmless: it passes the value through. With value 50, mode 4 gives 0.5 and mode 5 gives 5000.
// Mode 3 needs a value of zero or more, because the root of a negative number is NaN.
float AudioAutomation::Mapped() const {
  const float a = value;
  switch (mode) {
    case 0:
      return curve.Evaluate(a);
    case 1:
      return DecibelsToGain(a);
    case 3:
      return std::sqrt(a);
    case 4:
      return a * 0.01f;
    case 5:
      return a * 100.0f;
    default:
      return a;
  }
}

// The current value stands on the left of the operator: with op 2, current 3 and compare 5 it
// tests 3 <= 5 and holds. An op outside 0 to 5 makes the condition fail, whatever the values are.
bool SyncMarker::ConditionHolds() const {
  // A marker without a value object is unconditional, so op and compareValue are not looked at.
  if (valueObject.IsEmpty()) return true;
  const int a = currentValue, b = compareValue;
  switch (op) {
    case 0: return a == b;
    case 1: return a != b;
    case 2: return a <= b;
    case 3: return a < b;
    case 4: return a >= b;
    case 5: return a > b;
    default: return false;
  }
}

// This body can only pass up a true from further down, so the true itself has to start in an
// override. Slots may be null because BuildTree keeps a place for children that gave no bus.
bool AudioBus::ContainsGenerator() const {
  for (const auto& child : m_children) {
    if (child && child->ContainsGenerator()) return true;
  }
  return false;
}

// Reads the already resolved values of the mixer or the parent, so those must be resolved before
// this bus. A mixer replaces the parent as the source, and the two are not combined. The stricter
// filter wins: own low-pass 20 under 50 becomes 50. m_gain covers this bus's own volume alone and
// holds nothing from above.
void AudioBus::ResolveParameters() {
  m_effectiveLowPass = m_lowPass;
  m_effectiveHighPass = m_highPass;
  m_gain = DecibelsToGain(m_volume);
  if (m_outputMixer) {
    m_effectiveLowPass = std::max(m_lowPass, m_outputMixer->m_effectiveLowPass);
    m_effectiveHighPass = std::max(m_highPass, m_outputMixer->m_effectiveHighPass);
    // The mixer supplies a pitch, not a ratio, so the exponents are added: mixer 5 and bus 7 raise
    // the semitone ratio to the power 12.
    m_pitchRatio = std::pow(kSemitoneRatioF, m_outputMixer->m_effectivePitch + m_pitch);
    m_equalizer = m_outputMixer->m_equalizer;
  } else if (m_parent) {
    m_effectiveLowPass = std::max(m_lowPass, m_parent->m_effectiveLowPass);
    m_effectiveHighPass = std::max(m_highPass, m_parent->m_effectiveHighPass);
    // The parent's ratio already contains everything above it, so multiplying once is enough:
    // pitch 3 over pitch 4 amounts to the power 7.
    m_pitchRatio = std::pow(kSemitoneRatioF, m_pitch) * m_parent->m_pitchRatio;
    m_equalizer = m_parent->m_equalizer;
  } else {
    m_pitchRatio = static_cast<float>(std::pow(kSemitoneRatio, static_cast<double>(m_pitch)));
  }
}

// Output mixer, equalizer, effective filters and the copy's own parent are not touched here. The
// cloned children point back at the copy by address, so the copy must stay where it is in memory
// afterwards.
void AudioBus::CopySharedTo(AudioBus& copy) const {
  copy.m_pitch = m_pitch;
  copy.m_volume = m_volume;
  copy.m_pan = m_pan;
  copy.m_lowPass = m_lowPass;
  copy.m_highPass = m_highPass;
  copy.m_pitchRatio = m_pitchRatio;
  copy.m_gain = m_gain;
  copy.m_previousGain = m_previousGain;
  copy.m_loops = m_loops;
  copy.m_looping = m_looping;
  copy.m_objectId = m_objectId;
  copy.m_name = m_name;
  copy.m_children.clear();
  for (const auto& child : m_children) {
    // A null slot is cloned as a null slot, because zones, tracks and automation address children
    // by position.
    std::unique_ptr<AudioBus> c(child ? child->Clone() : nullptr);
    if (c) c->m_parent = &copy;
    copy.m_children.push_back(std::move(c));
  }
}

// The caller owns the returned bus. Null means that "type" is missing, is no string or names no
// known kind. Name, object id and children are not set here; BuildTree adds them.
AudioBus* CreateAudioBus(const rapidjson::Value& value, const std::vector<TCorObjRef>& linked, TCorvantine* registry,
                         TBusBuild build) {
  std::string type;
  if (!settings::GetString(value, "type", type)) return nullptr;
  std::unique_ptr<AudioBus> bus;
  if (type == "mix") bus = std::make_unique<MixBus>();
  else if (type == "sound") bus = std::make_unique<AudioSourceBus>();
  else if (type == "sync") bus = std::make_unique<SyncBus>();
  else if (type == "random") bus = std::make_unique<RandomBus>();
  else if (type == "switch") bus = std::make_unique<SwitchBus>();
  else if (type == "gen") bus = std::make_unique<GeneratorBus>();
  else return nullptr;
  bus->ReadSettings(value, linked, registry, build);
  return bus.release();
}

namespace {

const char* BusTemplate(int type) {
  switch (type) {
    case kBusMix: return "[{'type':'mix'}]";
    case kBusRandom: return "[{'type':'random'}]";
    case kBusSound: return "[{'type':'sound'}]";
    case kBusSync: return "[{'type':'sync'}]";
    case kBusSwitch: return "[{'type':'switch'}]";
    case kBusGen: return "[{'type':'gen'}]";
    default: return "";
  }
}

// The path holds one entry per open level, the root included. A bus on level 64 sees a path of 64
// and has its child links refused, so a tree has at most 64 levels.
constexpr int kMaxTreeDepth = 64;

// The child indexes and marker ids of a built bus that address nothing: each
// key warned about once per bus (the reading names it).
void WarnAboutDanglingIndexes(const AudioBus& bus) {
  // Null slots count as children, so an index that addresses one is not reported. The count is
  // made signed so that it compares correctly with negative indexes.
  const int children = static_cast<int>(bus.m_children.size());
  const auto outside = [children](int index) { return index < 0 || index >= children; };
  if (bus.Type() == kBusMix) {
    const auto& mix = static_cast<const MixBus&>(bus);
    for (const BlendTrack& track : mix.m_blendTracks) {
      for (const BlendZone& zone : track.zones) {
        if (!outside(zone.childIndex)) continue;
        settings::WarnBusValue("blendtracks", "has a zone of child " + std::to_string(zone.childIndex) +
                                                  ", but the bus has " + std::to_string(children) +
                                                  " children; the zone does nothing");
      }
    }
    for (const AudioAutomation& entry : mix.m_automation) {
      // Here -1 is accepted as a target that is no child, unlike in blend zones and sync tracks,
      // where -1 is reported.
      if (entry.targetIndex == -1 || !outside(entry.targetIndex)) continue;
      settings::WarnBusValue("auto", "targets child " + std::to_string(entry.targetIndex) + ", but the bus has " +
                                         std::to_string(children) + " children; the entry does nothing");
    }
  } else if (bus.Type() == kBusSync) {
    const auto& sync = static_cast<const SyncBus&>(bus);
    for (const SyncTrack& track : sync.m_tracks) {
      if (!outside(track.childIndex)) continue;
      settings::WarnBusValue("tracks", "has a track of child " + std::to_string(track.childIndex) +
                                           ", but the bus has " + std::to_string(children) +
                                           " children; the track plays nothing");
    }
    for (const SyncMarker& marker : sync.m_markers) {
      if (marker.kind != 1) continue;
      const bool found = std::any_of(sync.m_markers.begin(), sync.m_markers.end(),
                                     [&marker](const SyncMarker& other) { return other.id == marker.target; });
      if (found) continue;
      settings::WarnBusValue("markers", "has a jump to marker " + std::to_string(marker.target) +
                                            ", which the bus does not have; the jump does nothing");
    }
  }
}

// The objects from the root down to the one being built: a link back to one
// of them would build for ever.
bool OnPath(const std::vector<const TCorvantineObject*>& path, const TCorObjRef& object) {
  // Compares object identity against the ancestors alone, so two siblings may link the same bus
  // and each gets its own built copy.
  return std::find(path.begin(), path.end(), object.Get()) != path.end();
}

AudioBus* BuildTree(const TCorObjRef& busObject, TBusBuild build, std::vector<const TCorvantineObject*>& path) {
  if (busObject.IsEmpty()) return nullptr;
  std::string text = busObject.GetStr(F::AudioBusSettings).CStr();
  const int type = busObject.GetInt(F::AudioBusType);
  if (text.empty()) {
    text = BusTemplate(type);
    // Building can therefore modify the bus object: the default text is stored, and later readings
    // find settings there.
    if (!text.empty()) TCorObjRef(busObject).SetStringBuffer(F::AudioBusSettings, TUtf8Buffer(text.c_str()), kSetIfChanged);
  }
  // Must live until the function returns, since ReadSettings and WarnAboutDanglingIndexes rely on
  // it to name this bus. Each child's reading nests inside it and restores it when done.
  const settings::TBusReading reading(busObject);
  rapidjson::Document document;
  if (!settings::ReadBusSettings(busObject, text, document)) return nullptr;
  std::vector<TCorObjRef> linked;
  // Stored order matters: the "sx" numbers in the settings text are positions in this list.
  busObject.GetLinks(F::AudioBusLinkedObjects, TLinkOrder::Stored, linked);
  std::unique_ptr<AudioBus> bus;
  for (const rapidjson::Value& element : document.GetArray()) {
    // The first element that yields a bus wins and the rest are ignored, so an unknown type ahead
    // of a 'mix' element still gives a MixBus.
    bus.reset(CreateAudioBus(element, linked, busObject.GetOwner(), build));
    if (bus) break;
  }
  if (!bus) {
    settings::WarnBusValue("type", "names no kind of bus in any of the settings; the bus is left out");
    return nullptr;
  }
  bus->m_name = busObject.GetNameBuffer().CStr();
  bus->m_objectId = busObject.GetKey().objectId;
  // Returning here also skips the index check, which would report every child index against an
  // empty child list.
  if (build == TBusBuild::kSettingsOnly) return bus.release();

  std::vector<TCorObjRef> children;
  busObject.GetLinks(F::AudioBusLinks, TLinkOrder::ByOrder, children);
  // Pushed before the children are visited, so that a bus linking to itself is caught too; popped
  // afterwards so that siblings of this bus may link it.
  path.push_back(busObject.Get());
  for (const TCorObjRef& child : children) {
    std::unique_ptr<AudioBus> node;
    if (OnPath(path, child) || path.size() >= kMaxTreeDepth) {
      LOG_ERR(u"Audio bus '%s' is its own descendant or nested too deeply; the link is left out",
              MakeWideString(child.GetNameBuffer().CStr()));
    } else {
      node.reset(BuildTree(child, build, path));
    }
    if (node) node->m_parent = bus.get();
    // A child that gives no bus keeps its slot, so later indexes stay.
    bus->m_children.push_back(std::move(node));
  }
  path.pop_back();
  WarnAboutDanglingIndexes(*bus);
  return bus.release();
}

}  // namespace

// The caller owns the root, and the root owns the rest through m_children; the m_parent pointers
// do not own anything.
AudioBus* BuildAudioBusTree(const TCorObjRef& busObject, TBusBuild build) {
  std::vector<const TCorvantineObject*> path;
  return BuildTree(busObject, build, path);
}

}  // namespace soundengine
