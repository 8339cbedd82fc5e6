// The movie's pictures: their conversion on the decoder thread (I420 planes
// for 4:2:0, RGB24 through swscale otherwise), the buffers the main thread
// gives them, the refresh that decides when the next one is due, and the
// drawing of the picture, the pause picture and the text subtitles.
//
// [SECTION] Queueing   [SECTION] Timing   [SECTION] Drawing

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "base/Log.h"
#include "base/Paths.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "graphicslib/Matrix.h"
#include "render/TRenderer.h"
#include "sound/movie/MovieState.h"
#include "sound/movie/MovieText.h"
#include "sound/movie/TMoviePlayer.h"

namespace {

constexpr double kSyncThresholdMin = 0.04;
constexpr double kSyncThresholdMax = 0.1;
constexpr double kFrameDuplicationThreshold = 0.1;

// [SECTION] Queueing

bool IsI420(int format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P; }

// Rows are copied one at a time because FFmpeg may pad them (linesize larger than width), while
// the output is packed. For 640 x 480, U starts at byte 307200 and V at 384000, and the end at
// 460800 is half of the RGB24 buffer.
void CopyI420(const AVFrame* frame, uint8_t* out) {
  const int width = frame->width;
  const int height = frame->height;
  for (int y = 0; y < height; ++y) {
    std::memcpy(out + static_cast<size_t>(y) * width, frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                static_cast<size_t>(width));
  }
  // Y, then U and V of (width / 2) x (height / 2) samples; V starts a
  // quarter of the luma size after U, where the renderer reads it.
  const int chromaWidth = width / 2;
  const int chromaHeight = height / 2;
  const size_t lumaBytes = static_cast<size_t>(width) * height;
  uint8_t* u = out + lumaBytes;
  uint8_t* v = u + lumaBytes / 4;
  for (int y = 0; y < chromaHeight; ++y) {
    std::memcpy(u + static_cast<size_t>(y) * chromaWidth, frame->data[1] + static_cast<ptrdiff_t>(y) * frame->linesize[1],
                static_cast<size_t>(chromaWidth));
    std::memcpy(v + static_cast<size_t>(y) * chromaWidth, frame->data[2] + static_cast<ptrdiff_t>(y) * frame->linesize[2],
                static_cast<size_t>(chromaWidth));
  }
}

// [SECTION] Timing

void CheckExternalClockSpeed(TMovieState* state) {
  // Keeps the packet queues of a realtime input from running dry or piling up by changing the
  // external clock's speed by 0.001 per call.
  const int video = state->videoPackets.packetCount;
  const int audio = state->audioPackets.packetCount;
  const bool hasVideo = state->videoStream >= 0;
  const bool hasAudio = state->audioStream >= 0;
  double speed;
  {
    TMutexLocker lock(state->clockMutex);
    speed = state->externalClock.speed;
  }
  // One open stream with ten packets or fewer is enough to slow down, to 0.9 at the least.
  // Speeding up, to 1.01 at the most, needs more than 40 packets in every open stream.
  if ((hasVideo && video <= 10) || (hasAudio && audio <= 10)) {
    MovieClockSetSpeed(state, state->externalClock, std::max(0.9, speed - 0.001));
  } else if ((!hasVideo || video > 40) && (!hasAudio || audio > 40)) {
    MovieClockSetSpeed(state, state->externalClock, std::min(1.01, speed + 0.001));
  } else if (speed != 1.0) {
    // The quotient is only the sign, so 0.95 becomes 0.951 and 1.005 becomes 1.004. At exactly 1.0
    // it would be 0 / 0, which the condition above excludes.
    MovieClockSetSpeed(state, state->externalClock, speed + 0.001 * (1.0 - speed) / std::fabs(1.0 - speed));
  }
}

// Subtitles of an old serial, ended by the clock's pts, or followed by one
// that has started, leave the queue.
void ReleaseSubtitles(TMovieState* state, double clockPts) {
  if (state->subtitleStream < 0) return;
  MovieFrameQueue& queue = state->subtitles;
  while (MovieFrameQueueRemaining(queue) > 0) {
    const MovieFrame* subtitle = MovieFrameQueuePeek(queue);
    const MovieFrame* next = MovieFrameQueueRemaining(queue) > 1 ? MovieFrameQueuePeekNext(queue) : nullptr;
    // Display times are milliseconds relative to pts: pts 12 with end_display_time 3000 ends at
    // 15. If the clock is NaN both time comparisons are false, and only an old serial releases a
    // subtitle.
    if (subtitle->serial != state->subtitlePackets.serial ||
        clockPts > subtitle->pts + static_cast<float>(subtitle->subtitle.end_display_time) / 1000 ||
        (next != nullptr && clockPts > next->pts + static_cast<float>(next->subtitle.start_display_time) / 1000)) {
      MovieFrameQueueNext(queue);
    } else {
      break;
    }
  }
}

// The frame timer is under clockMutex because MovieTogglePause changes it too.
double FrameTimer(TMovieState* state) {
  TMutexLocker lock(state->clockMutex);
  return state->frameTimer;
}

void SetFrameTimer(TMovieState* state, double value) {
  TMutexLocker lock(state->clockMutex);
  state->frameTimer = value;
}

// [SECTION] Drawing

uint32_t PackColor(const TColor& color) {
  // Red goes into the lowest byte and alpha into the highest: opaque red is 0xFF0000FF.
  return (static_cast<uint32_t>(color.a) << 24) | (static_cast<uint32_t>(color.b) << 16) |
         (static_cast<uint32_t>(color.g) << 8) | color.r;
}

// The device's blend factors for the picture: 0 copies it, 1 adds it, 2
// multiplies the frame below by it; afterwards the renderer's standing
// premultiplied blend (one, one minus source alpha) again.
void SetPictureBlend(int blend) {
  if (gGraphicsSubSystem == nullptr) return;
  const int destination = blend == kMovieBlendAdd        ? kBlendOne
                          : blend == kMovieBlendMultiply ? kBlendSrcColor
                                                         : kBlendZero;
  gGraphicsSubSystem->SetBlendFunc(kBlendOne, destination, 0, 0);
}

void RestoreBlend() {
  if (gGraphicsSubSystem != nullptr) gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
}

// Callers set the picture's own blend after this; the plain copy is in force while the video frame
// is created and converted.
void PrepareDevice() {
  if (gGraphicsSubSystem == nullptr) return;
  gGraphicsSubSystem->SetBlendFunc(kBlendOne, kBlendZero, 0, 0);
  gGraphicsSubSystem->DisableScissor();
}

bool DrawsIntoOwnFrame(const TMovieState* state) { return !state->externalDraw; }

void EnsureVideoFrame(TMovieState* state, int width, int height) {
  if (g_renderer == nullptr) return;
  if (state->videoFrame != nullptr && state->videoFrameWidth == width && state->videoFrameHeight == height) return;
  // A new picture size gets a new frame (the first one, or after a change).
  g_renderer->DestroyVideoFrame(state->videoFrame);
  // The result may be null, so drawing code checks videoFrame. With a null frame the size test
  // above does not match, and the next picture tries again.
  state->videoFrame = g_renderer->CreateVideoFrame(width, height, true);
  state->videoFrameWidth = width;
  state->videoFrameHeight = height;
}

}  // namespace

// Fills the next free slot of the picture queue and returns -1 when aborted, without a buffer or
// without a scaler. Buffers come from the main thread, so this must not run there: it would wait
// for itself.
int MovieQueuePicture(TMovieState* state, AVFrame* frame, double pts, double duration, int64_t pos, int serial) {
  MovieFrame* slot = MovieFrameQueuePeekWritable(state->pictures);
  if (slot == nullptr) return -1;
  slot->sampleAspectRatio = frame->sample_aspect_ratio;
  // A slot keeps its buffer from one picture to the next, so the round trip to the main thread is
  // normally needed once per slot and again after a change of size.
  if (slot->picture == nullptr || slot->reallocate || !slot->allocated || slot->width != frame->width ||
      slot->height != frame->height) {
    {
      // The size is stored and allocated cleared before the event is pushed, as
      // MovieAllocatePicture reads the size and returns at once when allocated is still set.
      TMutexLocker lock(state->pictures.mutex);
      slot->allocated = false;
      slot->width = frame->width;
      slot->height = frame->height;
      slot->format = frame->format;
    }
    state->width = frame->width;
    state->height = frame->height;
    MoviePushEvent(state, kMovieEventAlloc);
    {
      // This wait has no timeout. Whoever aborts videoPackets must also signal the picture queue,
      // as MovieFrameQueueSignal does, or this thread stays here.
      TMutexLocker lock(state->pictures.mutex);
      while (!slot->allocated && !state->videoPackets.abortRequest) state->pictures.cond.Wait(state->pictures.mutex);
    }
    if (state->videoPackets.abortRequest) {
      // Takes back the request if it is still pending, so that the main thread does not answer it
      // for a decoder that has stopped.
      MovieRemoveEvent(state, kMovieEventAlloc);
      return -1;
    }
    // A failed allocation also sets allocated, to end the wait above; the null buffer is what
    // tells it apart.
    if (slot->picture == nullptr) return -1;
  }

  if (IsI420(frame->format)) {
    CopyI420(frame, slot->picture);
    slot->i420 = true;
  } else {
    // The conversion keeps the frame's size either way; the costlier filter is chosen when the
    // picture will be enlarged on screen.
    const int flags = state->renderWidth > frame->width ? SWS_BICUBIC : SWS_BILINEAR;
    // Returns the same context while the parameters stay equal; otherwise it frees the old one and
    // makes a new one, so the old pointer must not be kept elsewhere.
    state->scaler = sws_getCachedContext(state->scaler, frame->width, frame->height,
                                         static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                         AV_PIX_FMT_RGB24, flags, nullptr, nullptr, nullptr);
    if (state->scaler == nullptr) {
      LOG_ERR(u"Cannot initialize the conversion context");
      state->quit = true;
      return -1;
    }
    uint8_t* planes[4] = {slot->picture, nullptr, nullptr, nullptr};
    // Rows are packed, 1920 bytes for a width of 640, matching the alignment of 1 with which
    // MovieAllocatePicture computes the buffer size.
    int lineSizes[4] = {frame->width * 3, 0, 0, 0};
    sws_scale(state->scaler, frame->data, frame->linesize, 0, frame->height, planes, lineSizes);
    slot->i420 = false;
  }
  // Everything the refresh reads has to be in the slot before the push makes it visible.
  slot->pts = pts;
  slot->duration = duration;
  slot->pos = pos;
  slot->serial = serial;
  MovieFrameQueuePush(state->pictures);
  return 0;
}

void MovieAllocatePicture(TMovieState* state) {
  TMutexLocker lock(state->pictures.mutex);
  // The decoder thread is waiting and has not pushed, so writeIndex still names the slot that
  // asked.
  MovieFrame& slot = state->pictures.slots[state->pictures.writeIndex];
  // A second event for a slot already served does nothing.
  if (slot.allocated) return;
  // A slot of another size gets a new buffer: the picture size may change
  // within a movie.
  if (slot.picture == nullptr || slot.pictureWidth != slot.width || slot.pictureHeight != slot.height) {
    av_freep(&slot.picture);
    // A negative result means FFmpeg rejected the dimensions; the buffer then stays null and is
    // treated like lack of memory.
    const int size = av_image_get_buffer_size(AV_PIX_FMT_RGB24, slot.width, slot.height, 1);
    if (size > 0) slot.picture = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(size)));
    if (slot.picture == nullptr && IsFirstLogOf(std::string("movie picture ") + state->fileName)) {
      LOG_WARN(u"Movie '%s': its pictures of %d x %d pixels find no memory; they are not shown",
               ShownPath(Utf8StdStringToWString(state->fileName)), slot.width, slot.height);
    }
    slot.pictureWidth = slot.picture != nullptr ? slot.width : 0;
    slot.pictureHeight = slot.picture != nullptr ? slot.height : 0;
  }
  slot.allocated = true;
  slot.reallocate = false;
  state->pictures.cond.Signal();
}

double MovieFrameDuration(TMovieState* state, const MovieFrame& picture, const MovieFrame& next) {
  // Across a seek the two pts are unrelated, so the new picture is due at once.
  if (picture.serial != next.serial) return 0.0;
  const double duration = next.pts - picture.pts;
  // Missing, equal or backward timestamps, and gaps above maxFrameDuration, fall back to the
  // picture's own duration. Pts 2.00 and 2.04 normally give 0.04.
  if (std::isnan(duration) || duration <= 0 || duration > state->maxFrameDuration) return picture.duration;
  return duration;
}

double MovieComputeTargetDelay(TMovieState* state, double delay) {
  if (MovieMasterSyncType(state) == TMovieSync::Video) return delay;
  const double diff = MovieClockGet(state, state->videoClock) - MovieMasterClock(state);
  // The tolerance is the frame delay held between 0.04 and 0.1 seconds: a delay of 0.02 gives
  // 0.04, and 0.2 gives 0.1.
  const double threshold = std::max(kSyncThresholdMin, std::min(kSyncThresholdMax, delay));
  // Without a valid clock, or with a difference too large to be worth correcting, the nominal
  // delay stands.
  if (!std::isnan(diff) && std::fabs(diff) < state->maxFrameDuration) {
    // Behind the master the wait shrinks: delay 0.04 and diff -0.06 give 0. Ahead, a long frame is
    // extended by the whole difference (0.2 and 0.15 give 0.35), while a short one is doubled
    // (0.04 becomes 0.08).
    if (diff <= -threshold) {
      delay = std::max(0.0, delay + diff);
    } else if (diff >= threshold && delay > kFrameDuplicationThreshold) {
      delay = delay + diff;
    } else if (diff >= threshold) {
      delay = 2 * delay;
    }
  }
  return delay;
}

void MovieVideoRefresh(TMovieState* state) {
  if (!state->paused && MovieMasterSyncType(state) == TMovieSync::External && state->realtime) CheckExternalClockSpeed(state);

  // Without pictures the subtitles are timed by the audio clock's last set pts.
  if (state->videoStream < 0 && state->audioStream >= 0) {
    double audioPts;
    {
      TMutexLocker lock(state->clockMutex);
      audioPts = state->audioClock.pts;
    }
    ReleaseSubtitles(state, audioPts);
  }

  if (state->videoStream >= 0) {
    MovieFrameQueue& pictures = state->pictures;
    // A forced refresh puts the last shown picture back at the head, to be drawn again without
    // timing. The queue is stepped back only when the flag is set, as && stops at the first false.
    bool redisplay = state->forceRefresh && MovieFrameQueuePrevious(pictures);
    while (MovieFrameQueueRemaining(pictures) > 0) {
      MovieFrame* last = MovieFrameQueuePeekLast(pictures);
      MovieFrame* picture = MovieFrameQueuePeek(pictures);
      // Pictures decoded before the last flush are thrown away. The redisplay ends with them,
      // since the picture to be repeated is gone.
      if (picture->serial != state->videoPackets.serial) {
        MovieFrameQueueNext(pictures);
        redisplay = false;
        continue;
      }
      // The first picture of a new serial restarts the timer, so the time a seek took is not
      // counted as delay.
      if (last->serial != picture->serial && !redisplay) SetFrameTimer(state, MovieNow());
      // While paused the timing, the video clock, the dropping and the release of subtitles are
      // all skipped; the picture is simply drawn.
      if (!state->paused) {
        const double lastDuration = MovieFrameDuration(state, *last, *picture);
        const double delay = redisplay ? 0.0 : MovieComputeTargetDelay(state, lastDuration);
        const double now = MovieNow();
        double frameTimer = FrameTimer(state);
        if (now < frameTimer + delay && !redisplay) return;  // not due yet
        frameTimer += delay;
        // The timer advances by the ideal delay, so small lateness evens out. More than 0.1
        // seconds behind, it is reset: timer 10.04 at time 10.50 becomes 10.50, instead of a burst
        // of pictures catching up.
        if (delay > 0 && now - frameTimer > kSyncThresholdMax) frameTimer = now;
        SetFrameTimer(state, frameTimer);
        {
          // clockMutex is taken inside pictures.mutex here; taking them in the reverse order
          // elsewhere could deadlock.
          TMutexLocker lock(pictures.mutex);
          if (!redisplay && !std::isnan(picture->pts)) {
            MovieClockSet(state, state->videoClock, picture->pts, picture->serial);
            MovieSyncClockToSlave(state, state->externalClock, state->videoClock);
          }
        }
        // Only a picture with a successor can be dropped, so the newest one is still shown however
        // late it is.
        if (MovieFrameQueueRemaining(pictures) > 1) {
          const MovieFrame* next = MovieFrameQueuePeekNext(pictures);
          const double duration = MovieFrameDuration(state, *picture, *next);
          const bool dropping =
              redisplay || state->frameDrop > 0 || (state->frameDrop != 0 && MovieMasterSyncType(state) != TMovieSync::Video);
          // Late means that the next picture's time has passed too: timer 10.04 and duration 0.04
          // drop this one once now is above 10.08. Single steps never drop, as each has to show
          // its picture.
          if (state->step == 0 && dropping && now > frameTimer + duration) {
            if (!redisplay) ++state->frameDropsLate;
            MovieFrameQueueNext(pictures);
            redisplay = false;
            continue;
          }
        }
        double videoPts;
        {
          TMutexLocker lock(state->clockMutex);
          videoPts = state->videoClock.pts;
        }
        ReleaseSubtitles(state, videoPts);
      }
      MovieDisplayPicture(state);
      // Comes after drawing because MovieDisplayPicture peeks at the head. In a queue with
      // keepLast the picture then stays available for a redisplay.
      MovieFrameQueueNext(pictures);
      // A step runs the movie for one picture and pauses it again; without the test of paused, the
      // toggle would resume a movie already paused.
      if (state->step != 0 && !state->paused) MovieTogglePause(state);
      break;
    }
  }
  state->forceRefresh = false;
}

void MovieDrawSubtitle(TMovieState* state, const AVSubtitleRect& rect) {
  std::optional<std::string> text;
  if (rect.text != nullptr) {
    text = rect.text;
  } else if (rect.ass != nullptr) {
    // Whole script lines and bare decoder events have different numbers of fields before the text,
    // so the "Dialogue:" prefix picks the parser.
    text = std::strstr(rect.ass, "Dialogue:") != nullptr ? ExtractAssDialogueText(rect.ass)
                                                          : ExtractAssEventText(rect.ass);
  }
  if (!text || text->empty() || state->fontManager == nullptr) return;
  TSignalMessage message;
  message.code = kSignalDrawSubtitle;
  message.text = Utf8StdStringToWString(*text);
  // Position -1, -1 stands for the default, centred and 100 above the bottom: a 1280 x 720 target
  // gives 640, 620. If only one coordinate is -1, both are used as given.
  if (state->subtitlePosition.x == -1 && state->subtitlePosition.y == -1) {
    message.value1 = state->renderWidth / 2;
    message.value2 = state->renderHeight - 100;
  } else {
    message.value1 = state->subtitlePosition.x;
    message.value2 = state->subtitlePosition.y;
  }
  message.value3 = state->subtitleFont;
  TSignalMessage reply;
  state->fontManager->HandleSignal(message, reply);
}

void MovieDrawCurrentSubtitle(TMovieState* state, double picturePts) {
  if (state->subtitleStream < 0 || MovieFrameQueueRemaining(state->subtitles) <= 0) return;
  const MovieFrame* subtitle = MovieFrameQueuePeek(state->subtitles);
  if (!subtitle->hasSubtitle) return;
  // Only the start is tested here; the end is left to ReleaseSubtitles, which takes finished
  // subtitles out of the queue.
  if (picturePts < subtitle->pts + static_cast<float>(subtitle->subtitle.start_display_time) / 1000) return;
  for (unsigned i = 0; i < subtitle->subtitle.num_rects; ++i) MovieDrawSubtitle(state, *subtitle->subtitle.rects[i]);
}

void MovieDisplayPicture(TMovieState* state) {
  MovieFrame* picture = MovieFrameQueuePeek(state->pictures);
  if (picture->picture == nullptr) return;
  const bool ownFrame = DrawsIntoOwnFrame(state);
  if (ownFrame) {
    // The lock is held until after EndFrame, so nothing in between may return early, and the
    // owner's callbacks run with it held.
    g_renderLock.Lock();
    if (g_renderer != nullptr) g_renderer->BeginFrame(true, 0);
  }
  state->frameDisplayed = true;
  PrepareDevice();
  EnsureVideoFrame(state, picture->width, picture->height);
  if (g_renderer != nullptr && state->videoFrame != nullptr) {
    // I420 data is converted into the video frame first, so the draw call gets no pixels; RGB24
    // rows are passed to the draw call itself.
    if (picture->i420) g_renderer->ConvertVideoFrame(state->videoFrame, picture->picture);
    SetPictureBlend(state->blend);
    g_renderer->DrawVideoFrame(state->videoFrame, picture->i420 ? nullptr : picture->picture, state->drawX,
                               state->drawY, state->drawWidth, state->drawHeight, PackColor(state->color));
    RestoreBlend();
  }
  // The callbacks run after the picture and before the pause picture and the subtitle, so those
  // two end up on top of what the callbacks draw.
  if (state->owner != nullptr) {
    if (state->owner->m_earlyPictureCallback) state->owner->m_earlyPictureCallback();
    if (state->owner->m_pictureCallback) state->owner->m_pictureCallback();
  }
  if (state->paused && state->pausePicture != nullptr) {
    TMatrix3 identity;
    identity.SetIdentity();
    state->pausePicture->DrawTransformed(identity, 1.0f, -1, 1.0f, nullptr);
  }
  MovieDrawCurrentSubtitle(state, picture->pts);
  if (ownFrame) {
    if (g_renderer != nullptr) g_renderer->EndFrame(TEndFrame::Present | TEndFrame::ApplyPasses);
    g_renderLock.Unlock();
  }
}

// Unlike MovieDisplayPicture this neither begins nor ends a frame nor takes g_renderLock, so the
// caller has to be drawing already.
void MovieRedrawPicture(TMovieState* state) {
  if (g_renderer != nullptr && state->videoFrame != nullptr) {
    SetPictureBlend(state->blend);
    g_renderer->DrawVideoFrame(state->videoFrame, nullptr, state->drawX, state->drawY, state->drawWidth,
                               state->drawHeight, PackColor(state->color));
    RestoreBlend();
  }
  // The subtitle of the picture last shown (the queue keeps it); none before the first.
  if (state->videoStream >= 0 && state->pictures.readIndexShown) {
    // The shown picture is behind the head, hence PeekLast; MovieFrameQueuePeek would give the pts
    // of a picture not yet due.
    MovieDrawCurrentSubtitle(state, MovieFrameQueuePeekLast(state->pictures)->pts);
  }
  state->frameDisplayed = true;
}

void MovieDestroyVideoFrame(TMovieState* state) {
  if (g_renderer != nullptr) g_renderer->DestroyVideoFrame(state->videoFrame);
  // Cleared together with the size, so a second call finds no stale pointer and EnsureVideoFrame
  // creates a new frame for the next picture.
  state->videoFrame = nullptr;
  state->videoFrameWidth = state->videoFrameHeight = 0;
}
