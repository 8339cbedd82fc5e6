// The switch bus (the child a game value chooses, switched when it ends or
// cross-faded) and the sync bus (children started on a timeline, jumps at
// markers, in step with the beat and bar of tempo markers).
//
// [SECTION] Switch bus
// [SECTION] Sync bus
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/NumberCast.h"
#include "data/schema/SchemaIds.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/BusRendering.h"

namespace soundengine {

namespace F = SchemaId;

namespace {

// As a linear gain this is -100 dB. SyncBus::Render skips a child only when its new and its
// previous gain both lie below it, so a child going quiet still gets its ramp down.
constexpr float kSilent = 0.00001f;

// Turns a linear gain into decibels, capped at 2, about +6 dB: 0.5 gives -6.02. Below 0.0001 the
// result is a fixed -100, since log10(0) would be minus infinity.
float ChildVolumeFromGain(float a) {
  const float gain = std::clamp(a, 0.0f, 2.0f);
  return gain < 0.0001f ? -100.0f : 20.0f * std::log10(gain);
}

}  // namespace

// [SECTION] Switch bus

std::unique_ptr<AudioBus> SwitchBus::CloneChild(int index) {
  // The cross-fade in Render relies on null for -1: a switch value of 0 fades to no child.
  if (index < 0 || index >= static_cast<int>(m_children.size()) || !m_children[static_cast<size_t>(index)]) {
    return nullptr;
  }
  std::unique_ptr<AudioBus> instance(m_children[static_cast<size_t>(index)]->Clone());
  if (!instance) return nullptr;
  // After a seek a child joins at the bus's own time instead of at its beginning.
  if (m_seekPending) instance->Seek(m_position);
  instance->m_parent = this;
  return instance;
}

void SwitchBus::SelectChild() {
  m_current.reset();
  // The switch value is the game's number: beyond the int range (and NaN)
  // it picks no child.
  const int s = SaturatingFloatToInt(m_value);
  // The value counts from 1, so 1 picks m_children[0].
  if (s >= 1 && s <= static_cast<int>(m_children.size())) {
    m_current = CloneChild(s - 1);
    m_currentIndex = s - 1;
  }
}

// Fills m_block for one side of a cross-fade, restarting an ended child when m_continue is set;
// what is not filled stays silent.
int SwitchBus::Gather(std::unique_ptr<AudioBus>& instance, int n) {
  std::fill(m_block, m_block + n, 0.0f);
  int gathered = 0;
  while (instance && gathered < n) {
    const int got = instance->Render(m_block + gathered, n - gathered);
    // Count whole stereo frames only: after 7 floats the next clone writes from index 6, so left
    // and right do not swap.
    gathered += got & ~1;
    if (gathered >= n || got <= 0 || !m_continue) break;
    // The clone comes from the instance, not from m_children, so this side keeps its child even if
    // the switch value has changed.
    std::unique_ptr<AudioBus> fresh(instance->Clone());
    if (!fresh) break;
    fresh->m_parent = this;
    instance = std::move(fresh);
  }
  return gathered;
}

// n and the result count floats, two per stereo frame. A result below n tells the caller that the
// sound has ended, so silence that must go on is returned as n.
int SwitchBus::Render(float* out, int n) {
  n = std::min(n, kBusBlockFloats);
  if (m_switchDue) {
    SelectChild();
    m_switchDue = false;
  }
  if (!m_current && !m_seekPending && !m_continue) return 0;
  const int children = static_cast<int>(m_children.size());
  // Widened to 64 bits before the subtraction, so the lowest int cannot overflow. Value 0 becomes
  // -1, no child.
  const int choice = SaturatingToInt(int64_t{SaturatingFloatToInt(m_value)} - 1);
  if (m_crossFade) {
    // A new choice waits while m_next holds a child, and one past the last child is ignored.
    // m_currentIndex takes the choice at once, so the next block does not start the same fade
    // again.
    if (!m_next && choice >= -1 && choice < children && choice != m_currentIndex) {
      m_next = CloneChild(choice);
      m_fadeStart = m_position;
      m_currentIndex = choice;
      m_fading = true;
    }
  } else if (!m_current) {
    // Without cross-fade a changed value alone does not cut off a running child; it is looked at
    // when none is playing.
    m_currentIndex = -1;
    if (choice >= -1 && choice < children) SelectChild();
  }
  const double blockSeconds = (static_cast<double>(n) / kBusSampleRate) * 0.5;
  // After a seek, a bus without a child gives silence and lets its clock run, so a child chosen
  // later joins at the right time.
  if (!m_current && !m_next && m_seekPending) {
    m_position += blockSeconds;
    return n;
  }
  ResolveParameters();
  m_position += blockSeconds;

  if (m_fading) {
    const double length = std::max(1, m_crossFadeLength) / 1000.0;
    // Progress at the end of this block, as m_position has already moved. In a 100 ms fade the
    // first block of 1024 frames (23.2 ms) gives f = 0.232 and sqrt(f) = 0.48: the old child goes
    // to 0.52 of its gain, the new one to 0.48.
    const float f = static_cast<float>(std::clamp((m_position - m_fadeStart) / length, 0.0, 1.0));
    if (f < 1.0f) {
      if (m_current) {
        Gather(m_current, n);
        const float target = (1.0f - std::sqrt(f)) * m_current->m_gain;
        AddWithPanAndRamp(out, m_block, n, m_current->m_pan, m_current->m_previousGain, target);
        m_current->m_previousGain = target;
      }
      if (m_next) {
        Gather(m_next, n);
        const float target = std::sqrt(f) * m_next->m_gain;
        AddWithPanAndRamp(out, m_block, n, m_next->m_pan, m_next->m_previousGain, target);
        m_next->m_previousGain = target;
      }
      return n;
    }
    // The new child is rendered below as the current one. The move also empties m_next, which lets
    // the next change begin.
    m_current = std::move(m_next);
    m_fading = false;
  }

  if (!m_current) return n;
  std::fill(m_block, m_block + n, 0.0f);
  const float gain = m_current->m_gain;
  const int got = m_current->Render(m_block, n);
  for (int i = 0; i < n; ++i) out[i] += m_block[i] * gain;
  if (got < n && m_continue) {
    // The chosen child starts again, also when the last one ended exactly at
    // the end of a block.
    const int from = std::max(got, 0) & ~1;
    SelectChild();
    if (m_current) {
      std::fill(m_block, m_block + (n - from), 0.0f);
      const float again = m_current->m_gain;
      m_current->Render(m_block, n - from);
      for (int i = 0; i < n - from; ++i) out[from + i] += m_block[i] * again;
    }
    return n;
  }
  return got;
}

void SwitchBus::Seek(double seconds) {
  m_position = seconds;
  // This makes CloneChild seek later instances too, and keeps Render going without a child.
  m_seekPending = true;
  if (m_current) m_current->Seek(seconds);
  if (m_next) m_next->Seek(seconds);
}

void SwitchBus::UpdateValues() {
  m_value = m_valueObject.GetFloat(F::ValueFloat);
  for (auto& child : m_children) {
    if (child) child->UpdateValues();
  }
}

// The playing children and the fade are not copied here. The caller owns the result.
AudioBus* SwitchBus::Clone() const {
  auto copy = std::make_unique<SwitchBus>();
  copy->m_continue = m_continue;
  copy->m_crossFade = m_crossFade;
  copy->m_crossFadeLength = m_crossFadeLength;
  copy->m_value = m_value;
  copy->m_valueObject = m_valueObject;
  CopySharedTo(*copy);
  return copy.release();
}

// [SECTION] Sync bus

bool SyncBus::EverythingBehind(double p) const {
  // The negated tests make a NaN position count as not yet past. With neither tracks nor markers
  // the answer is true and Render returns 0.
  for (const SyncTrack& t : m_tracks) {
    if (!(p > t.position + t.length)) return false;
  }
  for (const SyncMarker& m : m_markers) {
    if (!(p > m.position + m.length)) return false;
  }
  return true;
}

// Adds a playing copy of the track's child. Nothing here checks whether the track already plays,
// so callers must start it just once.
void SyncBus::StartTrack(size_t trackIndex, double seekTo) {
  const SyncTrack& track = m_tracks[trackIndex];
  if (track.childIndex < 0 || track.childIndex >= static_cast<int>(m_children.size())) return;
  const AudioBus* child = m_children[static_cast<size_t>(track.childIndex)].get();
  std::unique_ptr<AudioBus> instance(child ? child->Clone() : nullptr);
  if (!instance) return;
  instance->m_parent = this;
  instance->Seek(std::max(0.0, seekTo));
  m_instances.push_back(Instance{false, track.tag, static_cast<int>(trackIndex), std::move(instance)});
}

// Finds when a musical jump happens (event) and where it lands (target), in timeline seconds. Mode
// 1 waits for the next beat, 2 for the next bar, 3 for the next beat while keeping the place in
// the bar; other modes jump at p. An unknown target id leaves the target at 0.
bool SyncBus::MusicalJump(const SyncMarker& marker, double p, double, double& event, double& target) const {
  target = 0.0;
  for (const SyncMarker& m : m_markers) {
    if (m.id == marker.target) {
      target = m.position;
      break;
    }
  }
  const int mode = marker.beat;
  if (mode < 1 || mode > 3) {
    event = p;
    return true;
  }
  // Tempo markers whose tempo or beat unit is not positive, or whose beat
  // length is not a finite positive time, are left out.
  struct TTempo {
    double position;
    double beatLength;
    int beatsPerBar;
  };
  std::vector<TTempo> tempos;
  for (const SyncMarker& m : m_markers) {
    if (m.kind != 3 || m.tempo <= 0 || m.bar <= 0) continue;
    // Here m.bar is the beat unit and m.beat the beats per bar: tempo 120 gives 0.5 s with unit 4
    // and 0.25 s with unit 8.
    const double length = 60.0 / m.tempo * 4.0 / m.bar;
    if (!std::isfinite(length) || length <= 0.0 || !std::isfinite(m.position)) continue;
    tempos.push_back({m.position, length, std::max(1, m.beat)});
  }
  const double t0 = std::max(p, marker.position);
  bool beatFound = false, barFound = false;
  double beatTime = 0.0, barTime = 0.0, beatLength = 0.0;
  int64_t beatIndex = 0;
  for (size_t i = 0; i < tempos.size() && !barFound; ++i) {
    const TTempo& t = tempos[i];
    // A tempo holds until the next one, so the markers need to be in ascending order; nothing
    // sorts them here.
    const double end = i + 1 < tempos.size() ? tempos[i + 1].position : std::numeric_limits<double>::infinity();
    const double first = t0 <= t.position ? 0.0 : std::ceil((t0 - t.position) / t.beatLength);
    if (!(first <= 1e12)) continue;  // NaN as well
    // The division can round to a neighbouring beat; the two loops settle k on the first beat at
    // or after t0.
    int64_t k = static_cast<int64_t>(first);
    while (k > 0 && t.position + static_cast<double>(k - 1) * t.beatLength >= t0) --k;
    while (t.position + static_cast<double>(k) * t.beatLength < t0) ++k;
    if (!beatFound) {
      const double b = t.position + static_cast<double>(k) * t.beatLength;
      if (b > end) continue;
      beatFound = true;
      beatTime = b;
      beatIndex = k % t.beatsPerBar;
      beatLength = t.beatLength;
    }
    // Rounds k up to a whole bar. With a tempo marker at 0, beats of 0.5 s, four to the bar, and
    // t0 = 2.3: k is 5, the beat lies at 2.5 s with beatIndex 1, kb is 8 and the bar lies at 4 s.
    const int64_t kb = (k + t.beatsPerBar - 1) / t.beatsPerBar * t.beatsPerBar;
    const double bar = t.position + static_cast<double>(kb) * t.beatLength;
    barFound = true;
    // A bar that would lie past the next tempo marker starts with it.
    barTime = bar <= end ? bar : end;
  }
  if (!beatFound) {
    event = p;
    return true;
  }
  if (mode == 1) {
    event = beatTime;
  } else if (mode == 2) {
    event = barTime;
  } else {
    event = beatTime;
    target += static_cast<double>(beatIndex) * beatLength;
  }
  return true;
}

// Works in segments, each ending at the next jump or at the end of the block. r counts the floats
// left, o those written.
int SyncBus::Render(float* out, int n) {
  n = std::min(n, kBusBlockFloats);
  int r = n, o = 0;
  bool rewound = false;
  bool jumpedAtOnce = false;
  while (r > 0) {
    const double p = m_position;
    const double pitch = m_pitchRatio;
    if (EverythingBehind(p)) {
      // A rewind that leaves everything behind again would rewind for ever.
      if (!m_looping || (m_loops != 0 && m_loopCounter >= m_loops) || rewound) return o;
      ++m_loopCounter;
      Seek(0.0);
      rewound = true;
      continue;
    }
    rewound = false;
    const double span = (r / static_cast<double>(kBusSampleRate)) * 0.5 * pitch;
    m_nextEvent = -1.0;
    m_jumpTarget = -1.0;
    bool hasEvent = false;
    // The nearest event wins. Kind 2 leads back to 0, kind 1 to the marker it names; kind 4 is a
    // musical jump and wins a tie.
    for (const SyncMarker& m : m_markers) {
      if (m.kind == 2 && m.position >= p && (!hasEvent || m.position < m_nextEvent)) {
        m_jumpTarget = 0.0;
        m_nextEvent = m.position;
        hasEvent = true;
      } else if (m.kind == 1 && m.position >= p && (!hasEvent || m.position < m_nextEvent) && m.ConditionHolds()) {
        // A jump to a marker that does not exist is no event.
        for (const SyncMarker& t : m_markers) {
          if (t.id != m.target) continue;
          m_jumpTarget = t.position;
          m_nextEvent = m.position;
          hasEvent = true;
          break;
        }
      } else if (m.kind == 4 && m.position < p + span && m.position + m.length >= p && m.ConditionHolds()) {
        double event = 0.0, target = 0.0;
        if (MusicalJump(m, p, span, event, target) && (!hasEvent || event <= m_nextEvent) && event != target) {
          m_nextEvent = event;
          m_jumpTarget = target;
          hasEvent = true;
        }
      }
    }
    if (hasEvent && m_nextEvent <= p && m_jumpTarget >= 0.0 && !jumpedAtOnce) {
      // An event at the position itself (a musical jump "at once") jumps
      // before anything is rendered, once a block.
      jumpedAtOnce = true;
      Seek(m_jumpTarget);
      continue;
    }
    int k = r;
    if (hasEvent && m_nextEvent > p) {
      const double frames = std::ceil((m_nextEvent - p) / pitch * kBusSampleRate + 16.0);
      // An event 0.01 s ahead at pitch 1 gives 441 + 16 = 457 frames, 914 floats. Taking the
      // minimum as double keeps a far event from overflowing the int.
      k = static_cast<int>(std::min<double>(r, 2.0 * frames));
    }
    for (size_t i = 0; i < m_tracks.size(); ++i) {
      const SyncTrack& t = m_tracks[i];
      // The range is half-open, so a track on a block border starts once. Seek leaves a track
      // lying exactly at its time to this test.
      if (t.position >= p && t.position < p + span) StartTrack(i, t.offset);
    }
    // Runs after the track starts, so a new child has its automated values in its first segment.
    // Index -1 addresses this bus, others the children with that tag.
    for (const AudioAutomation& entry : m_automation) {
      const float a = entry.Mapped();
      const int param = entry.targetParameter;
      if (entry.targetIndex == -1) {
        if (param == 0) m_volume = 20.0f * std::log10(std::clamp(a, 0.0f, 2.0f));
        else if (param == 3) m_lowPass = std::clamp(a, 0.0f, 100.0f);
        else if (param == 4) m_highPass = std::clamp(a, 0.0f, 100.0f);
        continue;
      }
      for (Instance& instance : m_instances) {
        if (instance.tag != entry.targetIndex) continue;
        if (param == 0) instance.bus->m_volume = ChildVolumeFromGain(a);
        else if (param == 3) instance.bus->m_lowPass = std::clamp(a, 0.0f, 100.0f);
        else if (param == 4) instance.bus->m_highPass = std::clamp(a, 0.0f, 100.0f);
      }
    }
    // Covers the whole span even if a jump cuts the segment short; the Seek at the end of the loop
    // then sets the position anew.
    m_position = p + span;
    ResolveParameters();
    const double now = m_position;
    for (size_t i = 0; i < m_instances.size();) {
      Instance& instance = m_instances[i];
      AudioBus& bus = *instance.bus;
      const SyncTrack& track = m_tracks[static_cast<size_t>(instance.trackIndex)];
      const bool trackOver = now > track.position + track.length;
      const float gain = DecibelsToGain(bus.m_volume);
      if (gain < kSilent && bus.m_previousGain < kSilent) {
        // A skipped child falls behind the timeline, so it must be seeked before it sounds again:
        // for a track at 2 s with offset 0.5 and now = 5, to 3.5 s.
        instance.resync = true;
        if (trackOver) m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
        continue;
      }
      if (instance.resync) {
        bus.Seek(std::max(0.0, now - track.position + track.offset));
        instance.resync = false;
      }
      std::fill(m_block, m_block + k, 0.0f);
      const int got = bus.Render(m_block, k);
      if (o > 0) {
        // A fade-in after a jump.
        for (int j = 0; j < 16 && j < k; ++j) m_block[j] *= (j / 16.0f) * (j / 16.0f);
      }
      AddWithPanAndRamp(out + o, m_block, k, bus.m_pan, bus.m_previousGain, gain);
      bus.m_previousGain = gain;
      // erase moves the next instance to i, so i advances only when this one stays.
      if (got < k || trackOver) {
        m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    if (k < r) {
      // A fade-out before the jump that ends this segment.
      const int w = std::min(16, k);
      for (int j = 0; j < w; ++j) {
        const float fade = 1.0f - static_cast<float>(j) / w;
        out[o + k - w + j] *= fade * fade;
      }
    }
    r -= k;
    o += k;
    if (r > 0 && m_jumpTarget >= 0.0) Seek(m_jumpTarget);
  }
  return n;
}

void SyncBus::Seek(double seconds) {
  m_position = seconds;
  // Playing children are dropped and the tracks covering the new time are cloned afresh: a track
  // at 2 s, 4 s long, with offset 0.5 starts its child at 1.5 s for seconds = 3.
  m_instances.clear();
  for (size_t i = 0; i < m_tracks.size(); ++i) {
    const SyncTrack& t = m_tracks[i];
    if (t.position < seconds && seconds < t.position + t.length) StartTrack(i, seconds - t.position + t.offset);
  }
}

void SyncBus::UpdateValues() {
  for (SyncMarker& m : m_markers) m.currentValue = m.valueObject.IsEmpty() ? -1 : m.valueObject.GetInt(F::ValueInt);
  for (AudioAutomation& entry : m_automation) entry.value = entry.valueObject.GetFloat(F::ValueFloat);
  for (Instance& instance : m_instances) instance.bus->UpdateValues();
  // The templates too, so tracks started on the rendering thread begin
  // with current values.
  for (auto& child : m_children) {
    if (child) child->UpdateValues();
  }
}

AudioBus* SyncBus::Clone() const {
  auto copy = std::make_unique<SyncBus>();
  copy->m_markers = m_markers;
  copy->m_tracks = m_tracks;
  copy->m_automation = m_automation;
  CopySharedTo(*copy);
  return copy.release();
}

}  // namespace soundengine
