// The mix bus (every child mixed, blend tracks and automation) and the
// random bus (clones of children picked at random or in order, once or
// continuously), with the pick history that successive plays of one
// AudioBusses object share.
//
// [SECTION] Mix bus
// [SECTION] Random bus
#include <algorithm>
#include <cmath>
#include <map>

#include "base/Mutex.h"
#include "data/schema/SchemaIds.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/BusRendering.h"

namespace soundengine {

namespace F = SchemaId;

namespace {

// Renders two kinds of parent bus by drawing children's samples into a scratch block and adding
// them, panned and scaled, to the caller's output. The mix bus plays its children together and
// works out their gains anew for every block, from automation first and blend zones second. The
// random bus treats its children as templates: PickNext clones one, and Render plays the clone
// until it ends or a timer replaces it. UpdateValues copies game values into the buses, and Render
// works from those copies.
constexpr float kSilent = 0.00001f;

// num / den limited to [0, 1]; a zero denominator gives 1 for a positive
// numerator and 0 otherwise.
float UnitRatio(float num, float den) {
  if (den == 0.0f) return num > 0.0f ? 1.0f : 0.0f;
  return std::clamp(num / den, 0.0f, 1.0f);
}

float GainToDecibels(float gain) { return 20.0f * std::log10(gain); }

float ChildVolumeFromGain(float a) {
  const float gain = std::clamp(a, 0.0f, 2.0f);
  return gain < 0.0001f ? -100.0f : GainToDecibels(gain);
}

}  // namespace

// [SECTION] Mix bus

int MixBus::Render(float* out, int n) {
  n = std::min(n, kBusBlockFloats);
  const int children = static_cast<int>(m_children.size());
  // This loop has to come before the gains are derived from m_volume below, or an automated volume
  // would be heard one block late. Index -1 targets this bus itself.
  for (const AudioAutomation& entry : m_automation) {
    const float a = entry.Mapped();
    const int p = entry.targetParameter;
    if (entry.targetIndex == -1) {
      if (p == 0) m_volume = GainToDecibels(std::clamp(a, 0.0f, 2.0f));
      else if (p == 2) m_pitch = std::clamp(a, -24.0f, 24.0f);
      else if (p == 3) m_lowPass = std::clamp(a, 0.0f, 100.0f);
      else if (p == 4) m_highPass = std::clamp(a, 0.0f, 100.0f);
      continue;
    }
    if (entry.targetIndex < 0 || entry.targetIndex >= children) continue;
    AudioBus* child = m_children[static_cast<size_t>(entry.targetIndex)].get();
    if (!child) continue;
    if (p == 0) child->m_volume = ChildVolumeFromGain(a);
    else if (p == 1) child->m_pan = std::clamp(a, -1.0f, 1.0f);
    else if (p == 2) child->m_pitch = std::clamp(a, -24.0f, 24.0f);
    else if (p == 3) child->m_lowPass = std::clamp(a, 0.0f, 100.0f);
    else if (p == 4) child->m_highPass = std::clamp(a, 0.0f, 100.0f);
    else if ((p == 5 || p == 6) && child->Type() == kBusRandom) {
      static_cast<RandomBus*>(child)->m_continuationDelay = std::clamp(a, 0.001f, 100000.0f);
    }
  }
  ResolveParameters();
  for (auto& child : m_children) {
    // Start afresh from the volume, because the previous block left the blended and parent-scaled
    // gain in m_gain.
    if (child) child->m_gain = DecibelsToGain(child->m_volume);
  }
  for (const BlendTrack& track : m_blendTracks) {
    const float range = track.maximum - track.minimum;
    // The value becomes a position along the track: 30 between 20 and 60 gives 0.25. It is not
    // clamped, so it can fall outside the zones.
    const float f = range == 0.0f ? 0.0f : (track.value - track.minimum) / range;
    const size_t zones = track.zones.size();
    for (size_t k = 0; k < zones; ++k) {
      const BlendZone& zone = track.zones[k];
      if (zone.childIndex < 0 || zone.childIndex >= children) continue;
      AudioBus* child = m_children[static_cast<size_t>(zone.childIndex)].get();
      if (!child) continue;
      // The 0.01 margin keeps a child in play just past its zone's edge. The gain is assigned, not
      // multiplied, so for a child named by several zones the last one decides.
      if (f < zone.start - 0.01f || f > zone.start + zone.length + 0.01f) {
        child->m_gain = 0.0f;
        continue;
      }
      float b = 1.0f;
      if (zone.fadeIn && f < zone.start + zone.length * zone.fadeInFraction) {
        // Fractions are measured along the zone: with start 0.2, length 0.4 and fadeInFraction 0.5
        // the fade spans 0.2 to 0.4, and at 0.25 the ratio 0.25 gives a factor of 0.5.
        b = std::sqrt(UnitRatio(f - zone.start, zone.length * zone.fadeInFraction));
      } else if (zone.fadeOut && f > zone.start + zone.length * zone.fadeOutFraction) {
        b = 1.0f - std::sqrt(UnitRatio(f - zone.start - zone.length * zone.fadeOutFraction,
                                       (1.0f - zone.fadeOutFraction) * zone.length));
      } else if (!zone.fadeIn && k > 0 && f < track.zones[k - 1].start + track.zones[k - 1].length) {
        // Without explicit fades, overlapping neighbours in the list crossfade. If the previous
        // zone ends at 0.6 and this one starts at 0.4, position 0.45 gives 0.5 here and 0.5 for
        // the previous zone in the branch below.
        const BlendZone& previous = track.zones[k - 1];
        b = std::sqrt(UnitRatio(f - zone.start, previous.start + previous.length - zone.start));
      } else if (!zone.fadeOut && k + 1 < zones && f > track.zones[k + 1].start) {
        const BlendZone& next = track.zones[k + 1];
        b = 1.0f - std::sqrt(UnitRatio(f - next.start, zone.start + zone.length - next.start));
      }
      child->m_gain = DecibelsToGain(child->m_volume) * b;
    }
  }
  for (auto& child : m_children) {
    if (!child) continue;  // an empty slot is silence
    // A child that has just fallen silent is still rendered, so that its gain can ramp down
    // instead of jumping. After that it is not rendered and does not advance until it becomes
    // audible.
    if (child->m_gain < kSilent && child->m_previousGain < kSilent) continue;
    std::fill(m_block, m_block + n, 0.0f);
    const float g = m_gain * child->m_gain;
    child->m_gain = g;
    const int got = child->Render(m_block, n);
    // Fewer than three floats is at most one stereo frame and is dropped. A longer partial result
    // is mixed over all n floats, its tail being the zeros filled in above.
    if (got < 3) continue;
    child->m_gain = g;
    AddWithPanAndRamp(out, m_block, n, child->m_pan, child->m_previousGain, g);
    child->m_previousGain = g;
  }
  // A full block is reported even when nothing sounded, so a bus holding this one does not take it
  // as finished.
  return n;
}

void MixBus::UpdateValues() {
  for (BlendTrack& track : m_blendTracks) {
    track.value = track.valueObject.GetFloat(F::ValueFloat);
    track.minimum = static_cast<float>(track.valueObject.GetInt(F::ValueRandomMin));
    track.maximum = static_cast<float>(track.valueObject.GetInt(F::ValueRandomMax));
  }
  for (AudioAutomation& entry : m_automation) entry.value = entry.valueObject.GetFloat(F::ValueFloat);
  for (auto& child : m_children) {
    if (child) child->UpdateValues();
  }
}

AudioBus* MixBus::Clone() const {
  auto copy = std::make_unique<MixBus>();
  copy->m_automation = m_automation;
  copy->m_blendTracks = m_blendTracks;
  CopySharedTo(*copy);
  return copy.release();
}

// [SECTION] Random bus

namespace {

// Recent picks by AudioBusses object id, for the whole run.
struct TPickHistory {
  TMutex mutex;
  std::map<int, std::vector<int>> picks;
};

TPickHistory& RandomPickHistory() {
  static TPickHistory* history = new TPickHistory();
  return *history;
}

}  // namespace

void RandomBus::PickNext() {
  m_instances.clear();
  const int children = static_cast<int>(m_children.size());
  if (children == 0) return;
  if (m_noRepeatCount >= children) m_noRepeatCount = children - 1;
  int k;
  {
    TPickHistory& history = RandomPickHistory();
    TMutexLocker lock(history.mutex);
    std::vector<int>& recent = history.picks[m_objectId];
    if (m_random) {
      // Even a draw equal to the range stays a valid index: for 4 children, 3.999 truncates to 3.
      const float range = static_cast<float>(children) - 0.001f;
      k = static_cast<int>(ParticleRandom(range));
      while (static_cast<int>(recent.size()) > std::max(m_noRepeatCount, 0)) recent.erase(recent.begin());
      // At most children - 1 entries stay, so some index is always free.
      while (std::find(recent.begin(), recent.end(), k) != recent.end()) k = static_cast<int>(ParticleRandom(range));
    } else {
      // In order, the history holds just the last pick, so 3 children go 0, 1, 2, 0, and a later
      // play carries on where the earlier one stopped.
      k = recent.empty() ? 0 : recent.back() + 1;
      if (k >= children || k < 0) k = 0;
      recent.clear();
    }
    recent.push_back(k);
  }
  const AudioBus* child = m_children[static_cast<size_t>(k)].get();
  std::unique_ptr<AudioBus> instance(child ? child->Clone() : nullptr);
  if (!instance) return;  // an empty slot plays as silence
  instance->m_parent = this;
  // Both ranges replace the clone's own value rather than add to it: a range of 3 gives a pitch
  // between -3 and 3 but a volume between -3 and 0, so variation only lowers the level.
  if (m_pitchRange != 0.0) instance->m_pitch = static_cast<float>((ParticleRandom(2.0f) - 1.0f) * m_pitchRange);
  if (m_volumeRange != 0.0) instance->m_volume = static_cast<float>(-ParticleRandom(1.0f) * m_volumeRange);
  m_instances.push_back(std::move(instance));
}

int RandomBus::Render(float* out, int n) {
  const int children = static_cast<int>(m_children.size());
  if (children == 0) return 0;
  n = std::min(n, kBusBlockFloats);
  ResolveParameters();
  const double s = (n * 0.5) / kBusSampleRate;
  if (m_startPending) {
    if (!m_continuous) {
      PickNext();
      m_startPending = false;
    } else if (m_continuationKind == 1) {
      if (m_elapsed <= m_firstDelay) {
        m_elapsed += s;
      } else {
        m_startPending = false;
        PickNext();
        m_elapsed = 0.0;
      }
    } else {
      m_startPending = false;
      PickNext();
      m_elapsed = 0.0;
    }
  } else if (m_continuous && m_continuationKind == 1) {
    // Kind 1 counts only while nothing plays, so the delay is the gap after a child ends.
    if (m_elapsed > m_continuationDelay) {
      PickNext();
      m_elapsed = 0.0;
    }
    if (m_instances.empty()) m_elapsed += s;
  } else if (m_continuous && m_continuationKind == 3) {
    // Kind 3 counts while a child plays too, so the delay runs from start to start and PickNext
    // cuts off a child still sounding.
    if (m_elapsed > m_continuationDelay) {
      PickNext();
      m_elapsed = s;
    } else {
      m_elapsed += s;
    }
  }

  int done = 0;
  int picks = 0;
  for (size_t i = 0; i < m_instances.size();) {
    AudioBus& instance = *m_instances[i];
    const float gain = DecibelsToGain(instance.m_volume);
    const int want = n - done;
    std::fill(m_block, m_block + want, 0.0f);
    const int got = instance.Render(m_block, want);
    // The instance's floats go where the block still needs them.
    AddWithPan(out + done, m_block, 0, got, instance.m_pan, gain);
    if (got >= want) {
      ++i;
      continue;
    }
    m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_continuous && m_continuationKind == 2) {
      // Kind 2 fills the rest of the same block with the next pick. An odd float is not counted,
      // so that left and right keep their places: 7 becomes 6.
      done += got & ~1;
      // Children that end at once are not picked again for ever.
      if (++picks > children) break;
      PickNext();
      i = 0;
      continue;
    }
    if (!m_continuous) return done + got;
  }
  // A continuous bus reports a full block through its pauses as well; a finished single play or an
  // empty slot gives 0.
  return !m_instances.empty() || m_continuous ? n : 0;
}

void RandomBus::UpdateValues() {
  for (auto& instance : m_instances) instance->UpdateValues();
  // The templates too: a pick clones them on the rendering thread, which
  // must not read game data itself.
  for (auto& child : m_children) {
    if (child) child->UpdateValues();
  }
}

// The playing instance and the elapsed time are not copied here. The caller owns the returned bus.
AudioBus* RandomBus::Clone() const {
  auto copy = std::make_unique<RandomBus>();
  copy->m_random = m_random;
  copy->m_continuous = m_continuous;
  copy->m_continuationKind = m_continuationKind;
  copy->m_continuationDelay = m_continuationDelay;
  copy->m_firstDelay = m_firstDelay;
  copy->m_pitchRange = m_pitchRange;
  copy->m_volumeRange = m_volumeRange;
  copy->m_noRepeatCount = m_noRepeatCount;
  CopySharedTo(*copy);
  return copy.release();
}

}  // namespace soundengine
