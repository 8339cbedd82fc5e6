// The stream player's feed step: routing onto the output mixer's effect
// slots, gain with fades, sends, pan, and the refill of processed buffers.
#include "base/NumberCast.h"
#include "sound/buses/TAudioStreamPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Clock.h"
#include "sound/al/AL.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "sound/buses/BusRendering.h"
#include "sound/sources/AudioDataSource.h"

namespace soundengine {

namespace {

// Bounds the buffer counts read from the source. A player owns just two buffers, so a larger count
// is not acted on.
constexpr int kMaxProcessed = 100;

// The type test is what makes the static_cast valid; a null bus or another type gives null, which
// callers must check.
AudioSourceBus* AsSoundBus(AudioBus* bus) {
  return bus && bus->Type() == kBusSound ? static_cast<AudioSourceBus*>(bus) : nullptr;
}

AudioEffect* AsEffect(AudioMixer* mixer) {
  return mixer && mixer->IsEffect() ? static_cast<AudioEffect*>(mixer) : nullptr;
}

ALint SourceInt(ALuint source, ALenum param) {
  // A failed query leaves the value untouched, so it reads as 0.
  ALint value = 0;
  alGetSourcei(source, param, &value);
  return value;
}

void SetSendGain(ALuint source, int index, double gain) {
  // The send level is the game's number: beyond the int range its nearest end.
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, index, SaturatingFloatToInt(gain), 0);
}

}  // namespace

// Allocated once and never deleted, so the list and its lock stay usable while other static
// objects are destroyed at exit.
TBusPlayerList& ActiveBusPlayers() {
  static TBusPlayerList* list = new TBusPlayerList();
  return *list;
}

TBusPlayerList& FinishedBusPlayers() {
  static TBusPlayerList* list = new TBusPlayerList();
  return *list;
}

TAudioStreamPlayer::TAudioStreamPlayer(AudioBus* root) : m_root(root) {
  alGenBuffers(2, m_buffers);
  alGenSources(1, &m_source);
  const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  alListenerfv(AL_ORIENTATION, orientation);
  alSourcef(m_source, AL_PITCH, 1.0f);
  alSourcef(m_source, AL_GAIN, 1.0f);
  alSourcei(m_source, AL_SOURCE_RELATIVE, 0);
  // The position serves only as pan: x carries it, and rolloff 0 below switches off distance
  // attenuation. The small y offset keeps the source away from the listener's origin when the pan
  // is 0.
  alSource3f(m_source, AL_POSITION, 0.0f, -0.1f, 0.0f);
  alSourcef(m_source, AL_REFERENCE_DISTANCE, 1.0f);
  alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(m_source, AL_LOOPING, 0);
}

// The order matters: stopping marks the queued buffers as processed so that they can be unqueued,
// and a buffer cannot be deleted while a source holds it. The mixer is used last, so it has to
// outlive the player.
TAudioStreamPlayer::~TAudioStreamPlayer() {
  alSourceStop(m_source);
  DrainQueue();
  alDeleteSources(1, &m_source);
  alDeleteBuffers(2, m_buffers);
  delete m_root;
  if (m_routingBuilt && m_outputMixer) ReleaseRouting();
}

// Only processed buffers can be unqueued, so stop the source first.
void TAudioStreamPlayer::DrainQueue() {
  const ALint queued = SourceInt(m_source, AL_BUFFERS_QUEUED);
  if (queued < 1 || queued > kMaxProcessed) return;
  for (ALint i = 0; i < queued; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
  }
}

// Connects send number index to the target's effect slot. False means that no slot was acquired;
// the caller keeps the result in m_sendAcquired so that releases match.
bool TAudioStreamPlayer::AttachSend(int index, const TCorObjRef& target) {
  AudioEffect* effect = AsEffect(GetMixerForObject(target));
  if (!effect) return false;
  effect->ApplySettings();
  const int slot = AcquireEffectSlot(*effect);
  alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, slot, index, AL_FILTER_NULL);
  alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, 0);
  alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, 0);
  return true;
}

// Slot 0 disconnects the send. The old target is read from m_attachedSends, so call this before
// that entry is overwritten or removed.
void TAudioStreamPlayer::DetachSend(int index) {
  alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, 0, index, AL_FILTER_NULL);
  // Only a send that got its slot holds a user of it: a target the feeding
  // thread could not find in the cache never did.
  if (m_sendAcquired[static_cast<size_t>(index)]) {
    if (AudioMixer* mixer = GetMixerForObject(m_attachedSends[static_cast<size_t>(index)])) ReleaseEffectSlot(*mixer);
  }
  m_sendAcquired[static_cast<size_t>(index)] = false;
}

// Needs an output mixer. Afterwards m_attachedSends and m_sendAcquired run parallel to the mixer's
// sends; an empty target also gets an entry, so that an index stays the send number.
void TAudioStreamPlayer::BuildRouting() {
  m_routingBuilt = true;
  if (AudioEffect* effect = AsEffect(m_outputMixer)) {
    effect->ApplySettings();
    const int slot = AcquireEffectSlot(*effect);
    alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, slot, 0, AL_FILTER_NULL);
    alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAIN_AUTO, 0);
    alSourcei(m_source, AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO, 0);
    // Send levels are in millionths, so this is full level. An effect mixer is heard through its
    // slot alone, as Update sets the source's own gain to 0.
    SetSendGain(m_source, 0, 1000000.0);
  }
  const auto& sends = m_outputMixer->m_sends;
  for (size_t i = 0; i < sends.size(); ++i) {
    m_attachedSends.push_back(sends[i].target);
    m_sendAcquired.push_back(!sends[i].target.IsEmpty() && AttachSend(static_cast<int>(i), sends[i].target));
  }
}

// Gives back the slot users without touching the source, which the destructor has already deleted
// by then.
void TAudioStreamPlayer::ReleaseRouting() {
  if (AudioEffect* effect = AsEffect(m_outputMixer)) ReleaseEffectSlot(*effect);
  for (size_t i = 0; i < m_attachedSends.size(); ++i) {
    if (!m_sendAcquired[i]) continue;
    if (AudioMixer* mixer = GetMixerForObject(m_attachedSends[i])) ReleaseEffectSlot(*mixer);
  }
  m_attachedSends.clear();
  m_sendAcquired.clear();
}

// Gain, sends and pan are set before the buffers are refilled, so a player starting in this step
// begins at the right level.
bool TAudioStreamPlayer::Update() {
  // A paused or stopped player is not finished, so it reports true and stays in use.
  if (m_state != TPlayerState::kPlaying) return true;
  if (m_outputMixer) {
    if (!m_routingBuilt) BuildRouting();
    m_root->m_outputMixer = m_outputMixer;
  }

  // The root's gain is resolved now: before its first render it would still
  // be unity, and the first block would sound at full level.
  m_root->ResolveParameters();
  const float base = m_outputMixer ? m_outputMixer->m_effectiveGain * m_volume : m_volume;
  float g = base * m_root->m_gain;
  if (m_fadeDuration != -1) {
    const int64_t now = static_cast<int64_t>(MonotonicMs());
    // A fade of no length ends at once.
    const double t = m_fadeDuration <= 0 ? 1.0 : std::min(1.0, static_cast<double>(now - m_fadeStart) / m_fadeDuration);
    // At a quarter of the duration x is 0.25: the square root curve gives 0.5, the square 0.0625.
    // A fade-out uses 1 - x. The lower bound covers a clock reading before the start.
    float x = static_cast<float>(std::max(0.0, t));
    switch (m_fadeCurve) {
      case kFadeSquareRoot: x = std::sqrt(x); break;
      case kFadeSixthPower: x = x * x * x * x * x * x; break;
      case kFadeSquare: x = x * x; break;
      default: break;
    }
    const float f = m_fadingOut ? 1.0f - x : x;
    g = f * m_root->m_gain * base;
    if (t >= 1.0) {
      // A finished fade-out sets gain 0 and retires the player without another refill; a finished
      // fade-in only clears the fade.
      if (m_fadingOut) {
        alSourcef(m_source, AL_GAIN, g);
        return false;
      }
      m_fadeStart = -1;
      m_fadeDuration = -1;
    }
  }

  float dry = 1.0f;
  if (m_outputMixer) {
    const auto& sends = m_outputMixer->m_sends;
    for (size_t i = 0; i < sends.size(); ++i) {
      const AudioSend& send = sends[i];
      if (send.target.IsEmpty()) continue;
      // The mixer's sends may change between steps, so the routing is compared each time. Growing
      // to i + 1 also makes entries for empty targets skipped before this one.
      if (i >= m_attachedSends.size()) {
        m_attachedSends.resize(i + 1);
        m_sendAcquired.resize(i + 1, false);
        m_attachedSends[i] = send.target;
        m_sendAcquired[i] = AttachSend(static_cast<int>(i), send.target);
      } else if (!m_attachedSends[i].Equals(send.target)) {
        DetachSend(static_cast<int>(i));
        m_attachedSends[i] = send.target;
        m_sendAcquired[i] = AttachSend(static_cast<int>(i), send.target);
      }
      // The player's gain is part of the send level, so fades and volume reach the effects too:
      // level 0.5 with g = 0.8 gives 400000.
      SetSendGain(m_source, static_cast<int>(i), std::trunc(send.sendLevel * 1000000.0 * g));
      if (send.scale != 1.0f) dry = send.scale;
    }
    // Removed from the end, so the remaining entries keep their send numbers.
    while (m_attachedSends.size() > sends.size()) {
      DetachSend(static_cast<int>(m_attachedSends.size()) - 1);
      m_attachedSends.pop_back();
      m_sendAcquired.pop_back();
    }
  }
  const bool effectOutput = m_routingBuilt && AsEffect(m_outputMixer);
  alSourcef(m_source, AL_GAIN, effectOutput ? 0.0f : dry * g);

  const float mixerPan = m_outputMixer ? m_outputMixer->m_pan : 0.0f;
  const float pan = std::clamp(mixerPan + m_panOffset + m_root->m_pan, -1.0f, 1.0f);
  alSource3f(m_source, AL_POSITION, pan, -0.1f, 0.0f);

  // A source that has never played has no buffers yet; Play fills and starts it, and its false for
  // an empty graph retires the player.
  if (SourceInt(m_source, AL_SOURCE_STATE) == AL_INITIAL) return Play();
  const ALint queued = SourceInt(m_source, AL_BUFFERS_QUEUED);
  const ALint processed = SourceInt(m_source, AL_BUFFERS_PROCESSED);
  if (processed > kMaxProcessed) return false;
  // Nothing queued is left once the last buffers have played out: the normal end.
  if (processed == 0 && queued == 0) return false;
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(m_source, 1, &buffer);
    // After the end, processed buffers are taken off and not queued again, so the queue runs empty
    // and a later step retires the player.
    if (!m_ended && FillBuffer(buffer)) alSourceQueueBuffers(m_source, 1, &buffer);
  }
  // A source whose buffers ran out before this step has stopped by itself and needs a new start.
  if (!m_ended && SourceInt(m_source, AL_SOURCE_STATE) == AL_STOPPED) alSourcePlay(m_source);
  return true;
}

bool TAudioStreamPlayer::Play() {
  const ALint state = SourceInt(m_source, AL_SOURCE_STATE);
  if (m_state != TPlayerState::kPaused && state == AL_PLAYING) return true;
  // A source that still holds queued buffers resumes with them, whether or
  // not one has been played out: filling and queueing the two buffers again
  // would overwrite queued data and queue each buffer twice (a paused source
  // whose ring is full reports none processed).
  if (state != AL_INITIAL && SourceInt(m_source, AL_BUFFERS_QUEUED) > 0) {
    alSourcePlay(m_source);
    return true;
  }
  if (!FillBuffer(m_buffers[0])) return false;
  alSourceQueueBuffers(m_source, 1, &m_buffers[0]);
  // The second buffer may stay empty: a sound that ended within the first block plays from that
  // one alone.
  if (FillBuffer(m_buffers[1])) alSourceQueueBuffers(m_source, 1, &m_buffers[1]);
  alSourcePlay(m_source);
  m_state = TPlayerState::kPlaying;
  return true;
}

// Mono needs the flag and a root that is itself a sound bus with one-channel data; other graphs
// are uploaded as stereo.
bool TAudioStreamPlayer::MonoUpload() const {
  if (!m_mono) return false;
  AudioSourceBus* sound = AsSoundBus(m_root);
  return sound && sound->DataSource() && sound->DataSource()->Channels() == 1;
}

bool TAudioStreamPlayer::FillBuffer(unsigned buffer) {
  float* block = UploadBlock();
  // The buses add to the block instead of overwriting it, so old samples must go first.
  std::memset(block, 0, sizeof(float) * kBusBlockFloats);
  int n = m_root->Render(block, kBusBlockFloats);
  // Fewer than 4 floats, two stereo frames, count as no data.
  if (n < 4) {
    m_ended = true;
    return false;
  }
  const bool mono = MonoUpload();
  const int limit = mono ? kBusBlockFloats / 2 : kBusBlockFloats;
  // A short block is the last one: it is still uploaded, but m_ended stops further refills. An odd
  // stereo count is rounded up to a whole frame, 1501 to 1502.
  if (n < limit) {
    if (!mono && (n & 1)) ++n;
    m_ended = true;
  }
  n = std::min(n, limit);
  // The size is in bytes, 4 for each float. OpenAL copies the data, so the block can be used again
  // at once.
  alBufferData(buffer, mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, block, n * 4, kBusSampleRate);
  return true;
}

void TAudioStreamPlayer::Pause() {
  if (m_source) alSourcePause(m_source);
  // Update does nothing in this state, but a fade is timed by the clock, so its time runs on
  // during the pause.
  m_state = TPlayerState::kPaused;
}

void TAudioStreamPlayer::Resume() {
  if (!m_source) return;
  // Set before Play, which returns at once for a running source only if the state is not paused. A
  // source without queued buffers gets them filled there.
  m_state = TPlayerState::kPlaying;
  alSourcePlay(m_source);
  Play();
  alSourcePlay(m_source);
}

void TAudioStreamPlayer::Stop() {
  if (!m_source) return;
  alSourceStop(m_source);
  // Buffers stay queued, and Update keeps returning true for a stopped player.
  m_state = TPlayerState::kStopped;
}

// Replaces any running fade and starts from silence at the next Update. A duration of -1 is the
// mark for no fade.
void TAudioStreamPlayer::FadeIn(int durationMs, int curve) {
  m_fadeCurve = curve;
  m_fadeDuration = durationMs;
  m_fadeStart = static_cast<int64_t>(MonotonicMs());
  m_fadingOut = false;
}

void TAudioStreamPlayer::FadeOut(int durationMs, int curve) {
  m_fadeCurve = curve;
  m_fadeDuration = durationMs;
  m_fadeStart = static_cast<int64_t>(MonotonicMs());
  // When the time is up Update returns false; m_volume is left as it was.
  m_fadingOut = true;
}

void TAudioStreamPlayer::SetVolume(float volume) {
  if (m_source) m_volume = volume;
}

void TAudioStreamPlayer::SetPan(float pan) {
  if (m_source) m_panOffset = pan;
}

void TAudioStreamPlayer::SetLooping(bool looping) {
  m_root->m_looping = looping;
  // 0 means no limit on the repeats, so an earlier count is dropped.
  m_root->m_loops = 0;
}

bool TAudioStreamPlayer::IsLooping() const { return m_root->m_looping; }

bool TAudioStreamPlayer::IsPlaying() const {
  if (m_state == TPlayerState::kPaused || !m_source) return false;
  return SourceInt(m_source, AL_SOURCE_STATE) == AL_PLAYING;
}

bool TAudioStreamPlayer::IsFinished() const {
  // m_ended alone is not enough: the last blocks may still be queued and sounding.
  if (!m_ended) return false;
  return m_state == TPlayerState::kPaused || !m_source || SourceInt(m_source, AL_SOURCE_STATE) != AL_PLAYING;
}

void TAudioStreamPlayer::Seek(int ms) {
  // Blocks already queued play out first, so with two of 1024 frames the move is heard up to about
  // 46 ms later.
  if (m_source) m_root->Seek(ms / 1000.0);
}

int TAudioStreamPlayer::GetDuration() const {
  AudioSourceBus* sound = AsSoundBus(m_root);
  // Only a root that is itself a sound bus has a length to report; other graphs give 0.
  return m_source && sound && sound->DataSource() ? sound->DataSource()->GetDuration() : 0;
}

int TAudioStreamPlayer::GetPosition() const {
  AudioSourceBus* sound = AsSoundBus(m_root);
  return m_source && sound && sound->DataSource() ? sound->DataSource()->GetPosition() : 0;
}

bool TAudioStreamPlayer::ContainsGenerator() const { return m_root->ContainsGenerator(); }

void TAudioStreamPlayer::SetOutputMixer(AudioMixer* mixer) {
  // The old routing is undone while m_outputMixer and m_attachedSends still name the old targets;
  // clearing them first would leave their slots in use.
  if (m_routingBuilt && m_outputMixer) {
    if (AudioEffect* effect = AsEffect(m_outputMixer)) {
      ReleaseEffectSlot(*effect);
      alSource3i(m_source, AL_AUXILIARY_SEND_FILTER, 0, 0, AL_FILTER_NULL);
    }
    for (size_t i = 0; i < m_attachedSends.size(); ++i) DetachSend(static_cast<int>(i));
  }
  m_attachedSends.clear();
  m_sendAcquired.clear();
  m_routingBuilt = false;
  m_outputMixer = mixer;
  m_root->m_outputMixer = mixer;
  PrebuildMixerTargets(mixer);
}

}  // namespace soundengine
