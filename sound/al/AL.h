// The engine's own OpenAL 1.1 with the EFX extension: the entry points and
// constants that the sound manager, the bus graph and the movie player call,
// with their standard names, values and signatures. Everything is mixed in
// software (sound/al/Mixer.h) onto one SDL audio device (sound/al/Device.h).
//
// The subset: streaming sources only (queued buffers, converted to 32-bit
// float at 48000 Hz when queued), a left-right pan from AL_POSITION's x, four
// auxiliary sends per source, nine EFX effect types. Ids are table index + 1
// (0 names nothing); there is no error state, so alGetError always answers
// AL_NO_ERROR. Unknown ids, empty entries, send indexes outside 0 to 3 and
// parameter values outside the EFX ranges are ignored.
#pragma once

// [SECTION] Types
typedef char ALboolean;
typedef char ALchar;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef void ALvoid;

typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;
typedef int ALCsizei;
struct ALCdevice;
struct ALCcontext;

// The layer's limits: the sample rates a buffer is played at (others are
// refused as corrupt), and the auxiliary sends of one source.
constexpr ALsizei kAlMinFrequency = 1000;
constexpr ALsizei kAlMaxFrequency = 768000;
constexpr int kAlSendsPerSource = 4;

// [SECTION] Core constants
constexpr ALboolean AL_FALSE = 0;
constexpr ALboolean AL_TRUE = 1;
constexpr ALCboolean ALC_FALSE = 0;
constexpr ALCboolean ALC_TRUE = 1;
constexpr ALenum AL_NONE = 0;
constexpr ALenum AL_NO_ERROR = 0;
constexpr ALCenum ALC_NO_ERROR = 0;
// The error codes of the interface (this layer never raises them).
constexpr ALenum AL_INVALID_NAME = 0xA001;
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;
constexpr ALenum AL_INVALID_OPERATION = 0xA004;
constexpr ALenum AL_OUT_OF_MEMORY = 0xA005;

constexpr ALenum AL_SOURCE_RELATIVE = 0x0202;
constexpr ALenum AL_POSITION = 0x1004;
constexpr ALenum AL_DIRECTION = 0x1005;  // accepted and ignored, as AL_VELOCITY
constexpr ALenum AL_VELOCITY = 0x1006;
constexpr ALenum AL_LOOPING = 0x1007;
constexpr ALenum AL_BUFFER = 0x1009;
constexpr ALenum AL_GAIN = 0x100A;
constexpr ALenum AL_ORIENTATION = 0x100F;
constexpr ALenum AL_SOURCE_STATE = 0x1010;
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
constexpr ALenum AL_STOPPED = 0x1014;
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SIZE = 0x2004;
// Source parameters that callers set and the layer ignores (no distance
// model, no pitch: streams are resampled before they are queued).
constexpr ALenum AL_PITCH = 0x1003;
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;

// Buffer formats: the four that alBufferData accepts, and AL_FORMAT_MONO8,
// which it refuses.
constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr ALenum AL_FORMAT_STEREO_FLOAT32 = 0x10011;

// [SECTION] EFX: effect types and slot and send parameters
constexpr ALenum AL_EFFECT_TYPE = 0x8001;
constexpr ALenum AL_EFFECT_NULL = 0x0000;
constexpr ALenum AL_EFFECT_REVERB = 0x0001;
constexpr ALenum AL_EFFECT_CHORUS = 0x0002;
constexpr ALenum AL_EFFECT_DISTORTION = 0x0003;
constexpr ALenum AL_EFFECT_ECHO = 0x0004;
constexpr ALenum AL_EFFECT_FLANGER = 0x0005;
constexpr ALenum AL_EFFECT_FREQUENCY_SHIFTER = 0x0006;
constexpr ALenum AL_EFFECT_VOCAL_MORPHER = 0x0007;
constexpr ALenum AL_EFFECT_PITCH_SHIFTER = 0x0008;
constexpr ALenum AL_EFFECT_RING_MODULATOR = 0x0009;
constexpr ALenum AL_EFFECT_AUTOWAH = 0x000A;
constexpr ALenum AL_EFFECT_COMPRESSOR = 0x000B;
constexpr ALenum AL_EFFECT_EQUALIZER = 0x000C;
constexpr ALenum AL_EFFECT_EAXREVERB = 0x8000;

constexpr ALenum AL_EFFECTSLOT_NULL = 0x0000;
constexpr ALenum AL_EFFECTSLOT_EFFECT = 0x0001;
constexpr ALenum AL_FILTER_NULL = 0x0000;

// alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot id, send index, filter):
// connects a send to a slot (slot 0 disconnects); the filter is ignored.
constexpr ALenum AL_AUXILIARY_SEND_FILTER = 0x20006;
// Accepted and ignored: sends have no automatic filter gain.
constexpr ALenum AL_AUXILIARY_SEND_FILTER_GAIN_AUTO = 0x2000B;
constexpr ALenum AL_AUXILIARY_SEND_FILTER_GAINHF_AUTO = 0x2000C;
// The engine's own: alSource3i(source, AL_AUXILIARY_SEND_GAIN, send index,
// gain in millionths, unused) sets one send's wet gain.
constexpr ALenum AL_AUXILIARY_SEND_GAIN = 0x2000D;

// [SECTION] EFX: effect parameters
constexpr ALenum AL_REVERB_DENSITY = 0x0001;
constexpr ALenum AL_REVERB_DIFFUSION = 0x0002;
constexpr ALenum AL_REVERB_GAIN = 0x0003;
constexpr ALenum AL_REVERB_GAINHF = 0x0004;
constexpr ALenum AL_REVERB_DECAY_TIME = 0x0005;
constexpr ALenum AL_REVERB_DECAY_HFRATIO = 0x0006;
constexpr ALenum AL_REVERB_REFLECTIONS_GAIN = 0x0007;
constexpr ALenum AL_REVERB_REFLECTIONS_DELAY = 0x0008;
constexpr ALenum AL_REVERB_LATE_REVERB_GAIN = 0x0009;
constexpr ALenum AL_REVERB_LATE_REVERB_DELAY = 0x000A;
constexpr ALenum AL_REVERB_AIR_ABSORPTION_GAINHF = 0x000B;
constexpr ALenum AL_REVERB_ROOM_ROLLOFF_FACTOR = 0x000C;
constexpr ALenum AL_REVERB_DECAY_HFLIMIT = 0x000D;

constexpr ALenum AL_EAXREVERB_DENSITY = 0x0001;
constexpr ALenum AL_EAXREVERB_DIFFUSION = 0x0002;
constexpr ALenum AL_EAXREVERB_GAIN = 0x0003;
constexpr ALenum AL_EAXREVERB_GAINHF = 0x0004;
constexpr ALenum AL_EAXREVERB_GAINLF = 0x0005;
constexpr ALenum AL_EAXREVERB_DECAY_TIME = 0x0006;
constexpr ALenum AL_EAXREVERB_DECAY_HFRATIO = 0x0007;
constexpr ALenum AL_EAXREVERB_DECAY_LFRATIO = 0x0008;
constexpr ALenum AL_EAXREVERB_REFLECTIONS_GAIN = 0x0009;
constexpr ALenum AL_EAXREVERB_REFLECTIONS_DELAY = 0x000A;
constexpr ALenum AL_EAXREVERB_REFLECTIONS_PAN = 0x000B;
constexpr ALenum AL_EAXREVERB_LATE_REVERB_GAIN = 0x000C;
constexpr ALenum AL_EAXREVERB_LATE_REVERB_DELAY = 0x000D;
constexpr ALenum AL_EAXREVERB_LATE_REVERB_PAN = 0x000E;
constexpr ALenum AL_EAXREVERB_ECHO_TIME = 0x000F;
constexpr ALenum AL_EAXREVERB_ECHO_DEPTH = 0x0010;
constexpr ALenum AL_EAXREVERB_MODULATION_TIME = 0x0011;
constexpr ALenum AL_EAXREVERB_MODULATION_DEPTH = 0x0012;
constexpr ALenum AL_EAXREVERB_AIR_ABSORPTION_GAINHF = 0x0013;
constexpr ALenum AL_EAXREVERB_HFREFERENCE = 0x0014;
constexpr ALenum AL_EAXREVERB_LFREFERENCE = 0x0015;
constexpr ALenum AL_EAXREVERB_ROOM_ROLLOFF_FACTOR = 0x0016;
constexpr ALenum AL_EAXREVERB_DECAY_HFLIMIT = 0x0017;

constexpr ALenum AL_CHORUS_WAVEFORM = 0x0001;
constexpr ALenum AL_CHORUS_PHASE = 0x0002;
constexpr ALenum AL_CHORUS_RATE = 0x0003;
constexpr ALenum AL_CHORUS_DEPTH = 0x0004;
constexpr ALenum AL_CHORUS_FEEDBACK = 0x0005;
constexpr ALenum AL_CHORUS_DELAY = 0x0006;
constexpr ALint AL_CHORUS_WAVEFORM_SINUSOID = 0;
constexpr ALint AL_CHORUS_WAVEFORM_TRIANGLE = 1;

constexpr ALenum AL_FLANGER_WAVEFORM = 0x0001;
constexpr ALenum AL_FLANGER_PHASE = 0x0002;
constexpr ALenum AL_FLANGER_RATE = 0x0003;
constexpr ALenum AL_FLANGER_DEPTH = 0x0004;
constexpr ALenum AL_FLANGER_FEEDBACK = 0x0005;
constexpr ALenum AL_FLANGER_DELAY = 0x0006;

constexpr ALenum AL_DISTORTION_EDGE = 0x0001;
constexpr ALenum AL_DISTORTION_GAIN = 0x0002;
constexpr ALenum AL_DISTORTION_LOWPASS_CUTOFF = 0x0003;
constexpr ALenum AL_DISTORTION_EQCENTER = 0x0004;
constexpr ALenum AL_DISTORTION_EQBANDWIDTH = 0x0005;

constexpr ALenum AL_ECHO_DELAY = 0x0001;
constexpr ALenum AL_ECHO_LRDELAY = 0x0002;
constexpr ALenum AL_ECHO_DAMPING = 0x0003;
constexpr ALenum AL_ECHO_FEEDBACK = 0x0004;
constexpr ALenum AL_ECHO_SPREAD = 0x0005;

constexpr ALenum AL_RING_MODULATOR_FREQUENCY = 0x0001;
constexpr ALenum AL_RING_MODULATOR_HIGHPASS_CUTOFF = 0x0002;
constexpr ALenum AL_RING_MODULATOR_WAVEFORM = 0x0003;
constexpr ALint AL_RING_MODULATOR_SINUSOID = 0;
constexpr ALint AL_RING_MODULATOR_SAWTOOTH = 1;
constexpr ALint AL_RING_MODULATOR_SQUARE = 2;

constexpr ALenum AL_AUTOWAH_ATTACK_TIME = 0x0001;
constexpr ALenum AL_AUTOWAH_RELEASE_TIME = 0x0002;
constexpr ALenum AL_AUTOWAH_RESONANCE = 0x0003;
constexpr ALenum AL_AUTOWAH_PEAK_GAIN = 0x0004;

constexpr ALenum AL_COMPRESSOR_ONOFF = 0x0001;

constexpr ALenum AL_EQUALIZER_LOW_GAIN = 0x0001;
constexpr ALenum AL_EQUALIZER_LOW_CUTOFF = 0x0002;
constexpr ALenum AL_EQUALIZER_MID1_GAIN = 0x0003;
constexpr ALenum AL_EQUALIZER_MID1_CENTER = 0x0004;
constexpr ALenum AL_EQUALIZER_MID1_WIDTH = 0x0005;
constexpr ALenum AL_EQUALIZER_MID2_GAIN = 0x0006;
constexpr ALenum AL_EQUALIZER_MID2_CENTER = 0x0007;
constexpr ALenum AL_EQUALIZER_MID2_WIDTH = 0x0008;
constexpr ALenum AL_EQUALIZER_HIGH_GAIN = 0x0009;
constexpr ALenum AL_EQUALIZER_HIGH_CUTOFF = 0x000A;

extern "C" {

// [SECTION] Context and device
// Returns the one device handle; the name is ignored.
ALCdevice* alcOpenDevice(const ALCchar* deviceName);
ALCboolean alcCloseDevice(ALCdevice* device);
// Opens the SDL audio device (48000 Hz, 32-bit float, stereo, 256 frames, no
// format change allowed) and starts the mixer on it; null when the device
// cannot be opened. In the no-device output mode (sound/al/Device.h) it opens
// nothing and answers the context at once. The attributes are ignored.
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes);
// Closes the SDL device, which waits for a running mixer block to end: never
// call it while holding the AL mutex (from inside another entry point).
void alcDestroyContext(ALCcontext* context);
ALCboolean alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext(void);
ALCdevice* alcGetContextsDevice(ALCcontext* context);
ALCenum alcGetError(ALCdevice* device);
// Always the empty text.
const ALCchar* alcGetString(ALCdevice* device, ALCenum param);
ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* extensionName);

// [SECTION] State and listener
ALenum alGetError(void);
// Always 0: no further formats are offered by name.
ALenum alGetEnumValue(const ALchar* enumName);
// AL_GAIN sets the master gain of the mix; everything else does nothing.
void alListenerf(ALenum param, ALfloat value);
void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alListenerfv(ALenum param, const ALfloat* values);
void alDistanceModel(ALenum distanceModel);

// [SECTION] Buffers
void alGenBuffers(ALsizei n, ALuint* buffers);
void alDeleteBuffers(ALsizei n, const ALuint* buffers);
// Keeps the caller's pointer (the data is not copied): it must stay valid
// until the buffer has been queued.
void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency);
// AL_SIZE: the size in bytes; an unknown id writes 1.
void alGetBufferi(ALuint buffer, ALenum param, ALint* value);

// [SECTION] Sources
void alGenSources(ALsizei n, ALuint* sources);
// The sources end at the end of the next mixer block (ramped down when they
// still sound); their ids come back after that.
void alDeleteSources(ALsizei n, const ALuint* sources);
void alSourcef(ALuint source, ALenum param, ALfloat value);
void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alSourcei(ALuint source, ALenum param, ALint value);
void alSource3i(ALuint source, ALenum param, ALint value1, ALint value2, ALint value3);
void alGetSourcei(ALuint source, ALenum param, ALint* value);
void alSourcePlay(ALuint source);
// Pause and stop are the same: the sound ramps down and keeps its place.
void alSourcePause(ALuint source);
void alSourceStop(ALuint source);
void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers);
void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers);

// [SECTION] Effects and effect slots
void alGenEffects(ALsizei n, ALuint* effects);
void alDeleteEffects(ALsizei n, const ALuint* effects);
void alEffecti(ALuint effect, ALenum param, ALint value);
void alEffectiv(ALuint effect, ALenum param, const ALint* values);
void alEffectf(ALuint effect, ALenum param, ALfloat value);
void alEffectfv(ALuint effect, ALenum param, const ALfloat* values);
void alGetEffecti(ALuint effect, ALenum param, ALint* value);
void alGetEffectiv(ALuint effect, ALenum param, ALint* values);
void alGetEffectf(ALuint effect, ALenum param, ALfloat* value);
void alGetEffectfv(ALuint effect, ALenum param, ALfloat* values);

void alGenAuxiliaryEffectSlots(ALsizei n, ALuint* slots);
void alDeleteAuxiliaryEffectSlots(ALsizei n, const ALuint* slots);
// AL_EFFECTSLOT_EFFECT loads a copy of the effect: later changes to the effect
// reach the slot when it is loaded again.
void alAuxiliaryEffectSloti(ALuint slot, ALenum param, ALint value);

}  // extern "C"
