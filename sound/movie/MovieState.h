// What the threads of one movie share: the packet queues the read thread
// fills, the frame queues the decoder threads fill, the three clocks, the
// audio output state, the pictures and the small event stack through which
// the threads ask the main thread for work. Internal to sound/movie (and its
// tests).
//
// Locks: each queue has its own mutex and condition; the clocks sit under
// `clockMutex` (a leaf: nothing else is taken while it is held); the event
// stack under `eventMutex`. The flags several threads read and write are
// atomic.
//
// [SECTION] Queues   [SECTION] Clocks   [SECTION] Decoders
// [SECTION] The state   [SECTION] Operations
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "base/Geometry.h"
#include "base/Mutex.h"
#include "base/Thread.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "sound/al/Biquad.h"
#include "sound/manager/TSoundInterface.h"

class TFile;
class TFontManager;
class TMoviePlayer;
class TPictureIO;
struct SwrContext;
struct SwsContext;
struct TVideoFrame;
struct TMovieState;

// [SECTION] Queues

constexpr int kMovieEventAlloc = 0x8000;
constexpr int kMovieEventRefresh = 0x8001;
constexpr int kMovieEventQuit = 0x8002;
constexpr int kMovieEventCapacity = 10;

struct TMovieEvent {
  int type = 0;
  TMovieState* state = nullptr;
};

// One queued packet; a flush entry carries no packet and starts a new serial.
struct TMoviePacketEntry {
  AVPacket* packet = nullptr;  // owned
  bool flush = false;
  int serial = 0;
};

struct MoviePacketQueue {
  std::deque<TMoviePacketEntry> entries;
  std::atomic<int> packetCount{0};
  std::atomic<int> byteSize{0};  // packet data plus one entry record per entry
  std::atomic<bool> abortRequest{true};
  std::atomic<int> serial{0};
  TMutex mutex;
  TCondition cond;
};

constexpr int kMovieFrameQueueCapacity = 16;
constexpr int kMoviePictureSlots = 3;
constexpr int kMovieSubtitleSlots = 16;
constexpr int kMovieSampleSlots = 9;

struct MovieFrame {
  AVFrame* frame = nullptr;  // owned, allocated with the queue
  AVSubtitle subtitle{};
  bool hasSubtitle = false;
  int serial = 0;
  double pts = 0.0;       // seconds
  double duration = 0.0;  // seconds
  int64_t pos = -1;       // byte position in the input
  // Pictures: the buffer the main thread allocates (RGB24 size, I420 fits).
  uint8_t* picture = nullptr;
  int pictureWidth = 0;
  int pictureHeight = 0;
  bool i420 = false;  // the buffer holds I420 planes, else RGB24 rows
  int format = -1;
  bool allocated = false;
  bool reallocate = false;
  int width = 0;
  int height = 0;
  AVRational sampleAspectRatio{0, 1};
};

struct MovieFrameQueue {
  MovieFrame slots[kMovieFrameQueueCapacity];
  int readIndex = 0;
  int writeIndex = 0;
  std::atomic<int> size{0};
  int maxSize = 0;
  bool keepLast = false;
  std::atomic<int> readIndexShown{0};
  TMutex mutex;
  TCondition cond;
  MoviePacketQueue* packets = nullptr;
};

// [SECTION] Clocks

struct MovieClock {
  double pts = 0.0;
  double ptsDrift = 0.0;
  double lastUpdated = 0.0;
  double speed = 1.0;
  int serial = -1;
  bool paused = false;
  const std::atomic<int>* queueSerial = nullptr;  // the serial the clock follows
};

// [SECTION] Decoders

class TMovieThread : public wxThread {
 public:
  explicit TMovieThread(std::function<void()> body) : m_body(std::move(body)) {}
  void* Entry() override {
    m_body();
    return nullptr;
  }

 private:
  std::function<void()> m_body;
};

struct MovieDecoder {
  AVPacket* packet = nullptr;  // the packet being decoded (owned)
  MoviePacketQueue* queue = nullptr;
  AVCodecContext* codec = nullptr;
  int packetSerial = -1;
  std::atomic<int> finished{0};  // the serial at which the decoder drained, 0 while not
  bool packetPending = false;
  TCondition* emptyQueueCond = nullptr;
  int64_t startPts = AV_NOPTS_VALUE;
  AVRational startPtsTimeBase{0, 1};
  int64_t nextPts = AV_NOPTS_VALUE;
  AVRational nextPtsTimeBase{0, 1};
  std::unique_ptr<TMovieThread> thread;
};

struct TMovieAudioFormat {
  int frequency = 0;
  AVChannelLayout layout{};
  AVSampleFormat format = AV_SAMPLE_FMT_NONE;
  int frameSize = 0;
  int bytesPerSecond = 0;
};

// What the audio thread gives the mixer each pass.
struct TMovieAudioLevels {
  bool muted = false;
  float gain = 1.0f;
  float pan = 0.0f;
  float highPass = 0.0f;
  float lowPass = 0.0f;
  bool setPosition = false;
};

constexpr int kMovieAudioBufferBytes = 4096;
constexpr int kMovieAudioHwBufferSize = 1024;
constexpr int kMovieAudioRate = 48000;
constexpr int kMovieAudioPollMs = 5;
constexpr int kMovieSilenceBytes = 512;
// The engine's source holds ten buffers; the mixer's block in flight comes
// on top of what they take to play.
constexpr int kMovieSourceRingBuffers = 10;
constexpr int kMovieMixerBlockMs = 20;

// [SECTION] The state

struct TMovieState {
  TMovieState();
  ~TMovieState();
  TMovieState(const TMovieState&) = delete;
  TMovieState& operator=(const TMovieState&) = delete;

  TMoviePlayer* owner = nullptr;

  // Threads and the flags they share.
  std::unique_ptr<TMovieThread> readThread;
  std::unique_ptr<TMovieThread> audioThread;
  std::atomic<bool> abortRequest{false};
  std::atomic<bool> forceRefresh{false};
  std::atomic<bool> paused{false};
  bool lastPaused = false;  // read thread
  std::atomic<int> readPauseReturn{0};  // of av_read_pause, read by MovieTogglePause
  std::atomic<bool> queueAttachmentsRequest{false};
  std::atomic<bool> seekRequest{false};
  std::atomic<int> seekFlags{0};
  std::atomic<int64_t> seekTarget{0};    // microseconds, or bytes
  std::atomic<int64_t> seekRelative{0};
  std::atomic<bool> eof{false};
  // The close of a movie that reached its end: the audio thread queues
  // nothing more and ends once the source has played what it holds.
  std::atomic<bool> drainAudio{false};
  std::atomic<bool> quit{false};
  std::atomic<int> step{0};
  std::atomic<bool> loop{false};
  std::atomic<bool> readStarted{false};  // the read thread has opened its streams (or failed)
  std::atomic<bool> realtime{false};

  // Inputs: written by the read thread before it opens the streams.
  std::vector<AVFormatContext*> inputs;
  TFile* file = nullptr;
  AVIOContext* io = nullptr;
  std::atomic<int64_t> fileSize{0};
  std::atomic<int64_t> inputDuration{AV_NOPTS_VALUE};
  std::atomic<int64_t> inputStartTime{AV_NOPTS_VALUE};
  char fileName[1024] = {};  // UTF-8
  bool encrypted = false;

  // Clocks (under clockMutex).
  TMutex clockMutex;
  MovieClock audioClock;
  MovieClock videoClock;
  MovieClock externalClock;

  MovieDecoder audioDecoder;
  MovieDecoder videoDecoder;
  MovieDecoder subtitleDecoder;
  MovieFrameQueue pictures;
  MovieFrameQueue subtitles;
  MovieFrameQueue samples;
  MoviePacketQueue videoPackets;
  MoviePacketQueue audioPackets;
  MoviePacketQueue subtitlePackets;
  TCondition continueRead;

  std::atomic<int> audioStream{-1};
  std::atomic<int> videoStream{-1};
  std::atomic<int> subtitleStream{-1};
  AVStream* audioSt = nullptr;
  AVStream* videoSt = nullptr;
  AVStream* subtitleSt = nullptr;
  std::atomic<bool> videoIsAttachedPicture{false};

  // Audio output (the "ffmpeg AL" thread, after the read thread set it up).
  double audioClockValue = 0.0;  // pts at the end of the last converted frame
  int audioClockSerial = -1;
  double audioDiffCum = 0.0;
  double audioDiffAvgCoef = 0.0;
  double audioDiffThreshold = 0.0;
  int audioDiffAvgCount = 0;
  int audioHwBufferSize = 0;
  const uint8_t* audioBuffer = nullptr;
  int audioBufferSize = 0;   // bytes
  int audioBufferIndex = 0;  // bytes
  uint8_t* convertBuffer = nullptr;  // av_fast_malloc
  unsigned convertBufferSize = 0;
  uint8_t silence[kMovieSilenceBytes] = {};
  TMovieAudioFormat audioSource;
  TMovieAudioFormat audioTarget;
  SwrContext* resampler = nullptr;
  double audioCallbackTime = 0.0;
  uint8_t* outputBuffers[2] = {nullptr, nullptr};
  int lastOutput = 0;
  BiquadFilter filters[2][2] = {};  // per channel: high shelf, low shelf
  std::vector<float> channelScratch;
  std::vector<float> channelFiltered;
  TMovieAudioLevels levels;  // the last pass's
  // The movie mixer's levels, copied on the main thread at Open and at every
  // step (so that changed mixers and bus links reach the sound): the audio
  // thread reads this copy and never the game's links. Under levelsMutex, a
  // leaf.
  TMutex levelsMutex;
  bool hasMixerLevels = false;
  TMixerLevels mixerLevels;

  // Video.
  std::atomic<bool> showVideo{true};  // the refresh draws pictures
  double frameTimer = 0.0;
  std::atomic<double> maxFrameDuration{0.0};
  SwsContext* scaler = nullptr;
  std::atomic<int> frameDropsEarly{0};
  int frameDropsLate = 0;
  std::atomic<int> width{0};
  std::atomic<int> height{0};
  std::atomic<int> renderWidth{0};
  std::atomic<int> renderHeight{0};

  // Options.
  int wantedStream[AVMEDIA_TYPE_NB];
  std::atomic<int> seekByBytes{-1};
  bool showStatus = true;
  int64_t startTime = AV_NOPTS_VALUE;
  int64_t duration = AV_NOPTS_VALUE;
  bool fast = false;
  bool genPts = false;
  int lowres = 0;
  int decoderReorderPts = -1;
  int frameDrop = -1;
  int infiniteBuffer = -1;

  // Drawing (main thread).
  bool externalDraw = false;
  bool frameDisplayed = false;
  TVideoFrame* videoFrame = nullptr;
  int videoFrameWidth = 0;
  int videoFrameHeight = 0;
  float drawX = -1.0f;
  float drawY = -1.0f;
  float drawWidth = -2.0f;
  float drawHeight = -2.0f;
  int blend = 0;
  TColor color{255, 255, 255, 255};
  TCorObjRef audioObject;

  // What Open was given.
  TSoundInterface* soundInterface = nullptr;
  TFontManager* fontManager = nullptr;
  int32_t subtitleFont = 0;
  TPictureIO* pausePicture = nullptr;
  std::string subtitleLanguage;  // UTF-8, at most 99 bytes
  std::string audioLanguage;
  TPoint subtitlePosition{-1, -1};

  // The event stack: last in, first out.
  TMutex eventMutex;
  int eventCount = 0;
  TMovieEvent events[kMovieEventCapacity];
};

// [SECTION] Operations

// Monotonic time of the engine clock (base/Clock.h), in seconds.
double MovieNow();

// Events.
bool MoviePushEvent(TMovieState* state, int type);
bool MoviePopEvent(TMovieState* state, TMovieEvent& event);
// Removes the newest pending event of that type; false when none was pending.
bool MovieRemoveEvent(TMovieState* state, int type);

// Packet queues.
void MoviePacketQueueInit(MoviePacketQueue& queue);
// Takes the packet's data (the packet is left empty); -1 when aborted.
int MoviePacketQueuePut(MoviePacketQueue& queue, AVPacket* packet);
int MoviePacketQueuePutFlush(MoviePacketQueue& queue);
int MoviePacketQueuePutNull(MoviePacketQueue& queue, AVPacket* scratch, int streamIndex);
void MoviePacketQueueFlush(MoviePacketQueue& queue);
void MoviePacketQueueDestroy(MoviePacketQueue& queue);
void MoviePacketQueueAbort(MoviePacketQueue& queue);
void MoviePacketQueueStart(MoviePacketQueue& queue);
// 1 with a packet (or a flush entry), 0 when empty and not blocking, -1 when
// aborted. The packet receives the entry's data.
int MoviePacketQueueGet(MoviePacketQueue& queue, AVPacket* packet, bool block, int& serial, bool& flush);

// Frame queues.
bool MovieFrameQueueInit(MovieFrameQueue& queue, MoviePacketQueue& packets, int maxSize, bool keepLast);
void MovieFrameQueueDestroy(MovieFrameQueue& queue);
void MovieFrameQueueSignal(MovieFrameQueue& queue);
MovieFrame* MovieFrameQueuePeek(MovieFrameQueue& queue);
MovieFrame* MovieFrameQueuePeekNext(MovieFrameQueue& queue);
MovieFrame* MovieFrameQueuePeekLast(MovieFrameQueue& queue);
MovieFrame* MovieFrameQueuePeekWritable(MovieFrameQueue& queue);
// Waits up to timeoutMs (in steps) for a frame not yet shown; null when none
// came or the queue was aborted.
MovieFrame* MovieFrameQueuePeekReadable(MovieFrameQueue& queue, int timeoutMs);
void MovieFrameQueuePush(MovieFrameQueue& queue);
void MovieFrameQueueNext(MovieFrameQueue& queue);
// Makes the last shown frame the head again; true when there was one.
bool MovieFrameQueuePrevious(MovieFrameQueue& queue);
int MovieFrameQueueRemaining(const MovieFrameQueue& queue);

// Clocks.
void MovieClockInit(TMovieState* state, MovieClock& clock, const std::atomic<int>* queueSerial);
double MovieClockGet(TMovieState* state, MovieClock& clock);
void MovieClockSetAt(TMovieState* state, MovieClock& clock, double pts, int serial, double time);
void MovieClockSet(TMovieState* state, MovieClock& clock, double pts, int serial);
void MovieClockSetSpeed(TMovieState* state, MovieClock& clock, double speed);
void MovieSyncClockToSlave(TMovieState* state, MovieClock& clock, MovieClock& slave);
// The clock the others follow: the audio clock while an audio stream is
// open, else the external one (the player always syncs to audio).
enum class TMovieSync { Audio, Video, External };
TMovieSync MovieMasterSyncType(TMovieState* state);
double MovieMasterClock(TMovieState* state);
void MovieTogglePause(TMovieState* state);

// Demux and decode (MovieDemux.cpp, MovieDecode.cpp).
TMovieState* MovieStreamOpen(TMovieState* state, const char* fileName);
void MovieStreamClose(TMovieState* state);
int MovieOpenStreamComponent(TMovieState* state, int streamIndex);
void MovieCloseStreamComponent(TMovieState* state, int streamIndex);
bool MatchStreamLanguage(AVFormatContext* input, int streamIndex, AVMediaType type, const std::string& language);
// Requests a seek as the player and the seek bar do (ignored while one is
// pending).
void MovieRequestSeek(TMovieState* state, int64_t target, int64_t relative, bool byBytes);
void MovieDecoderInit(MovieDecoder& decoder, AVCodecContext* codec, MoviePacketQueue& queue, TCondition& emptyQueue);
bool MovieDecoderStart(MovieDecoder& decoder, std::function<void()> body);
void MovieDecoderAbort(MovieDecoder& decoder, MovieFrameQueue& frames);
void MovieDecoderDestroy(MovieDecoder& decoder);
// 1 with a frame, 0 when drained, -1 when aborted.
int MovieDecoderDecodeFrame(TMovieState* state, MovieDecoder& decoder, AVFrame* frame, AVSubtitle* subtitle);
void MovieAudioDecodeThread(TMovieState* state);
void MovieVideoDecodeThread(TMovieState* state);
void MovieSubtitleDecodeThread(TMovieState* state);

// Audio output (MovieAudio.cpp).
int MovieDecodeAudioFrame(TMovieState* state);
bool MovieFillAudioBuffer(TMovieState* state, int bytes, int bufferId, float highPass, float lowPass);
void MovieAudioOutputThread(TMovieState* state);
// Main thread: copies the levels of the mixer the sound manager chooses
// for the movie's audio object into the state.
void MovieResolveMixerLevels(TMovieState* state);
// The levels of the movie's source for this pass: the copied mixer levels
// and the manager's mute.
TMovieAudioLevels MovieAudioLevels(TMovieState* state);
// The shelf gains of the high-pass and low-pass amounts: the high shelf
// 1 - sqrt(lowPass / 101), the low shelf 1 - sqrt(highPass / 101).
void MovieShelfGains(float highPass, float lowPass, float& highShelf, float& lowShelf);
void MovieFilterSamples(TMovieState* state, float* samples, int frames, int channels, float highPass, float lowPass);

// Video output (MovieVideo.cpp).
int MovieQueuePicture(TMovieState* state, AVFrame* frame, double pts, double duration, int64_t pos, int serial);
// The main thread's answer to kMovieEventAlloc.
void MovieAllocatePicture(TMovieState* state);
void MovieVideoRefresh(TMovieState* state);
double MovieFrameDuration(TMovieState* state, const MovieFrame& picture, const MovieFrame& next);
double MovieComputeTargetDelay(TMovieState* state, double delay);
void MovieDisplayPicture(TMovieState* state);
// Draws the last picture again (no new pixels) with the current subtitle.
void MovieRedrawPicture(TMovieState* state);
void MovieDrawSubtitle(TMovieState* state, const AVSubtitleRect& rect);
void MovieDrawCurrentSubtitle(TMovieState* state, double picturePts);
void MovieDestroyVideoFrame(TMovieState* state);
