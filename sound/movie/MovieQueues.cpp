// The movie's shared machinery: the event stack, the packet and frame
// queues, the three clocks and pausing.
//
// [SECTION] State   [SECTION] Events   [SECTION] Packet queues
// [SECTION] Frame queues   [SECTION] Clocks

#include <cmath>

extern "C" {
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "base/Clock.h"
#include "sound/movie/MovieState.h"

// [SECTION] State

TMovieState::TMovieState() {
  for (int& wanted : wantedStream) wanted = -1;
}

// The layouts are the one thing released here; queues, frames, the scaler and the resampler are
// not, so they have to be torn down before the state is deleted.
TMovieState::~TMovieState() {
  av_channel_layout_uninit(&audioSource.layout);
  av_channel_layout_uninit(&audioTarget.layout);
}

double MovieNow() { return static_cast<double>(MonotonicUs()) / 1000000.0; }

// [SECTION] Events

bool MoviePushEvent(TMovieState* state, int type) {
  // The stack holds ten events. An eleventh is refused with false and nothing already pending is
  // overwritten, so a caller that depends on its event has to look at the result.
  TMutexLocker lock(state->eventMutex);
  if (state->eventCount >= kMovieEventCapacity) return false;
  state->events[state->eventCount++] = {type, state};
  return true;
}

bool MoviePopEvent(TMovieState* state, TMovieEvent& event) {
  TMutexLocker lock(state->eventMutex);
  if (state->eventCount == 0) return false;
  // Taken from the top, so with Alloc pushed before Refresh, Refresh is handled first.
  event = state->events[--state->eventCount];
  return true;
}

bool MovieRemoveEvent(TMovieState* state, int type) {
  TMutexLocker lock(state->eventMutex);
  for (int i = state->eventCount - 1; i >= 0; --i) {
    if (state->events[i].type != type) continue;
    // The newer events move down one place, which keeps their order and leaves no gap below
    // eventCount.
    for (int j = i; j + 1 < state->eventCount; ++j) state->events[j] = state->events[j + 1];
    --state->eventCount;
    return true;
  }
  return false;
}

// [SECTION] Packet queues

namespace {

// Put adds this amount and Get subtracts it, so it must give the same number for an entry both
// times or byteSize drifts away from zero.
int EntryBytes(const TMoviePacketEntry& entry) {
  return static_cast<int>(sizeof(TMoviePacketEntry)) + (entry.packet != nullptr ? entry.packet->size : 0);
}

// Under the queue's mutex.
int PutLocked(MoviePacketQueue& queue, TMoviePacketEntry entry) {
  if (queue.abortRequest) return -1;
  // The serial rises before the entry is stamped, so the flush entry already carries the new
  // number and whatever was queued earlier counts as old.
  if (entry.flush) ++queue.serial;
  entry.serial = queue.serial;
  queue.byteSize += EntryBytes(entry);
  queue.entries.push_back(entry);
  queue.packetCount = static_cast<int>(queue.entries.size());
  queue.cond.Signal();
  return 0;
}

}  // namespace

void MoviePacketQueueInit(MoviePacketQueue& queue) {
  TMutexLocker lock(queue.mutex);
  queue.entries.clear();
  queue.packetCount = 0;
  queue.byteSize = 0;
  queue.serial = 0;
  // A fresh queue is in the aborted state: Put and Get return -1 until MoviePacketQueueStart.
  queue.abortRequest = true;
}

int MoviePacketQueuePut(MoviePacketQueue& queue, AVPacket* packet) {
  TMoviePacketEntry entry;
  entry.packet = av_packet_alloc();
  // The caller's packet is emptied on this path too, so it is reusable after success and failure
  // alike.
  if (entry.packet == nullptr) {
    av_packet_unref(packet);
    return -1;
  }
  av_packet_move_ref(entry.packet, packet);
  int result;
  {
    TMutexLocker lock(queue.mutex);
    result = PutLocked(queue, entry);
  }
  // A refused entry never reached the deque, so its packet is still owned here. This copy of the
  // pointer is valid only because PutLocked did not store it.
  if (result < 0) av_packet_free(&entry.packet);
  return result;
}

int MoviePacketQueuePutFlush(MoviePacketQueue& queue) {
  TMoviePacketEntry entry;
  entry.flush = true;
  TMutexLocker lock(queue.mutex);
  return PutLocked(queue, entry);
}

// An entry with neither data nor size tells libavcodec to drain, which gets the last delayed
// frames out at the end of a stream.
int MoviePacketQueuePutNull(MoviePacketQueue& queue, AVPacket* scratch, int streamIndex) {
  av_packet_unref(scratch);
  scratch->stream_index = streamIndex;
  return MoviePacketQueuePut(queue, scratch);
}

// Drops what is queued but leaves the serial alone. After a seek, MoviePacketQueuePutFlush is what
// makes packets and frames already taken out count as old.
void MoviePacketQueueFlush(MoviePacketQueue& queue) {
  TMutexLocker lock(queue.mutex);
  for (TMoviePacketEntry& entry : queue.entries) av_packet_free(&entry.packet);
  queue.entries.clear();
  queue.packetCount = 0;
  queue.byteSize = 0;
}

void MoviePacketQueueDestroy(MoviePacketQueue& queue) { MoviePacketQueueFlush(queue); }

void MoviePacketQueueAbort(MoviePacketQueue& queue) {
  TMutexLocker lock(queue.mutex);
  queue.abortRequest = true;
  // Wakes a reader blocked in MoviePacketQueueGet, which then sees the flag and returns -1.
  // Writers waiting on a frame queue use another condition and are not woken by this.
  queue.cond.Signal();
}

void MoviePacketQueueStart(MoviePacketQueue& queue) {
  {
    // The flag must be cleared before the flush entry is put, because PutLocked refuses entries
    // while it is set. The first start after Init takes the serial from 0 to 1.
    TMutexLocker lock(queue.mutex);
    queue.abortRequest = false;
  }
  MoviePacketQueuePutFlush(queue);
}

int MoviePacketQueueGet(MoviePacketQueue& queue, AVPacket* packet, bool block, int& serial, bool& flush) {
  TMutexLocker lock(queue.mutex);
  for (;;) {
    if (queue.abortRequest) return -1;
    if (!queue.entries.empty()) {
      TMoviePacketEntry entry = queue.entries.front();
      queue.entries.pop_front();
      queue.packetCount = static_cast<int>(queue.entries.size());
      // The size is subtracted before av_packet_move_ref below, which resets entry.packet and
      // would make the entry look smaller than when it was added.
      queue.byteSize -= EntryBytes(entry);
      serial = entry.serial;
      flush = entry.flush;
      av_packet_unref(packet);
      if (entry.packet != nullptr) {
        av_packet_move_ref(packet, entry.packet);
        av_packet_free(&entry.packet);
      }
      return 1;
    }
    if (!block) return 0;
    // The wait gives up the mutex, so the loop checks both the abort flag and the entries again
    // after waking.
    queue.cond.Wait(queue.mutex);
  }
}

// [SECTION] Frame queues

bool MovieFrameQueueInit(MovieFrameQueue& queue, MoviePacketQueue& packets, int maxSize, bool keepLast) {
  queue.packets = &packets;
  // The clamp keeps the indices inside the fixed slots array. The abort flag of `packets` also
  // ends the waits of this queue.
  queue.maxSize = maxSize < kMovieFrameQueueCapacity ? maxSize : kMovieFrameQueueCapacity;
  queue.keepLast = keepLast;
  queue.readIndex = queue.writeIndex = 0;
  queue.size = 0;
  queue.readIndexShown = 0;
  for (int i = 0; i < queue.maxSize; ++i) {
    queue.slots[i].frame = av_frame_alloc();
    // Frames allocated so far stay in their slots; MovieFrameQueueDestroy frees them and copes
    // with the null ones.
    if (queue.slots[i].frame == nullptr) return false;
  }
  return true;
}

namespace {

void UnrefFrame(MovieFrame& slot) {
  if (slot.frame != nullptr) av_frame_unref(slot.frame);
  if (slot.hasSubtitle) avsubtitle_free(&slot.subtitle);
  slot.hasSubtitle = false;
}

}  // namespace

void MovieFrameQueueDestroy(MovieFrameQueue& queue) {
  for (int i = 0; i < queue.maxSize; ++i) {
    MovieFrame& slot = queue.slots[i];
    UnrefFrame(slot);
    av_frame_free(&slot.frame);
    av_freep(&slot.picture);
    slot.allocated = false;
  }
  queue.size = 0;
}

void MovieFrameQueueSignal(MovieFrameQueue& queue) {
  TMutexLocker lock(queue.mutex);
  queue.cond.Signal();
}

MovieFrame* MovieFrameQueuePeek(MovieFrameQueue& queue) {
  // With readIndex 2, readIndexShown 1 and three slots this is slot (2 + 1) % 3 = 0.
  return &queue.slots[(queue.readIndex + queue.readIndexShown) % queue.maxSize];
}

MovieFrame* MovieFrameQueuePeekNext(MovieFrameQueue& queue) {
  return &queue.slots[(queue.readIndex + queue.readIndexShown + 1) % queue.maxSize];
}

// The picture last shown while readIndexShown is 1; otherwise the same slot as
// MovieFrameQueuePeek.
MovieFrame* MovieFrameQueuePeekLast(MovieFrameQueue& queue) { return &queue.slots[queue.readIndex]; }

MovieFrame* MovieFrameQueuePeekWritable(MovieFrameQueue& queue) {
  {
    // The wait is timed because aborting the packet queue does not signal this condition; the flag
    // is noticed at the latest when the wait runs out.
    TMutexLocker lock(queue.mutex);
    while (queue.size >= queue.maxSize && !queue.packets->abortRequest) queue.cond.WaitTimeout(queue.mutex, 1000);
  }
  if (queue.packets->abortRequest) return nullptr;
  return &queue.slots[queue.writeIndex];
}

// A kept frame that was already shown does not count as readable: size 1 with readIndexShown 1
// still waits.
MovieFrame* MovieFrameQueuePeekReadable(MovieFrameQueue& queue, int timeoutMs) {
  {
    TMutexLocker lock(queue.mutex);
    int waited = 0;
    while (queue.size - queue.readIndexShown <= 0 && !queue.packets->abortRequest && waited < timeoutMs) {
      queue.cond.WaitTimeout(queue.mutex, 10);
      waited += 10;
    }
    if (queue.packets->abortRequest || queue.size - queue.readIndexShown <= 0) return nullptr;
  }
  return MovieFrameQueuePeek(queue);
}

// The slot must be completely filled by now, since raising size hands it to the reader.
// MovieAllocatePicture also finds its slot through writeIndex, so no push may happen while an
// allocation is awaited.
void MovieFrameQueuePush(MovieFrameQueue& queue) {
  if (++queue.writeIndex == queue.maxSize) queue.writeIndex = 0;
  TMutexLocker lock(queue.mutex);
  ++queue.size;
  queue.cond.Signal();
}

void MovieFrameQueueNext(MovieFrameQueue& queue) {
  // With keepLast the first call only marks the head as shown. From size 3 that leaves 2
  // remaining; the next call releases the head, giving size 2 and 1 remaining, with the new head
  // now the shown one.
  if (queue.keepLast && !queue.readIndexShown) {
    queue.readIndexShown = 1;
    return;
  }
  // The slot is cleaned before size drops, because from then on the writer may fill it. Its
  // picture buffer is left for reuse.
  UnrefFrame(queue.slots[queue.readIndex]);
  if (++queue.readIndex == queue.maxSize) queue.readIndex = 0;
  TMutexLocker lock(queue.mutex);
  --queue.size;
  queue.cond.Signal();
}

bool MovieFrameQueuePrevious(MovieFrameQueue& queue) {
  const bool shown = queue.readIndexShown != 0;
  queue.readIndexShown = 0;
  return shown;
}

int MovieFrameQueueRemaining(const MovieFrameQueue& queue) { return queue.size - queue.readIndexShown; }

// [SECTION] Clocks

void MovieClockInit(TMovieState* state, MovieClock& clock, const std::atomic<int>* queueSerial) {
  // The clock functions call each other with clockMutex held, so this mutex has to allow the same
  // thread to lock it again.
  TMutexLocker lock(state->clockMutex);
  clock.speed = 1.0;
  clock.paused = false;
  clock.queueSerial = queueSerial;
  MovieClockSet(state, clock, NAN, -1);
}

double MovieClockGet(TMovieState* state, MovieClock& clock) {
  TMutexLocker lock(state->clockMutex);
  // After a flush the clock still carries the old serial and has no value until it is set with the
  // new one. Callers must expect NaN.
  if (clock.queueSerial != nullptr && *clock.queueSerial != clock.serial) return NAN;
  if (clock.paused) return clock.pts;
  const double now = MovieNow();
  // With pts 10 set at time 100 the drift is -90. At time 104 the clock reads 14 at speed 1.0, and
  // 14 - 4 * 0.1 = 13.6 at speed 0.9.
  return clock.ptsDrift + now - (now - clock.lastUpdated) * (1.0 - clock.speed);
}

void MovieClockSetAt(TMovieState* state, MovieClock& clock, double pts, int serial, double time) {
  TMutexLocker lock(state->clockMutex);
  clock.pts = pts;
  clock.lastUpdated = time;
  clock.ptsDrift = pts - time;
  clock.serial = serial;
}

void MovieClockSet(TMovieState* state, MovieClock& clock, double pts, int serial) {
  MovieClockSetAt(state, clock, pts, serial, MovieNow());
}

void MovieClockSetSpeed(TMovieState* state, MovieClock& clock, double speed) {
  TMutexLocker lock(state->clockMutex);
  // The clock is set to its present value first, so the new speed applies from now on. Otherwise
  // the time since the last update would be recounted at the new speed and the clock would jump.
  MovieClockSet(state, clock, MovieClockGet(state, clock), clock.serial);
  clock.speed = speed;
}

void MovieSyncClockToSlave(TMovieState* state, MovieClock& clock, MovieClock& slave) {
  TMutexLocker lock(state->clockMutex);
  const double value = MovieClockGet(state, clock);
  const double slaveValue = MovieClockGet(state, slave);
  // Follows the slave only if this clock has no value or is more than ten seconds away; smaller
  // differences stay. A slave without a value changes nothing.
  if (!std::isnan(slaveValue) && (std::isnan(value) || std::fabs(value - slaveValue) > 10.0)) {
    MovieClockSet(state, clock, slaveValue, slave.serial);
  }
}

TMovieSync MovieMasterSyncType(TMovieState* state) {
  return state->audioStream >= 0 ? TMovieSync::Audio : TMovieSync::External;
}

double MovieMasterClock(TMovieState* state) {
  return MovieMasterSyncType(state) == TMovieSync::Audio ? MovieClockGet(state, state->audioClock)
                                         : MovieClockGet(state, state->externalClock);
}

void MovieTogglePause(TMovieState* state) {
  TMutexLocker lock(state->clockMutex);
  if (state->paused) {
    // The time since the video clock was last set is added, so the pause does not count as
    // lateness and the refresh does not drop pictures to catch up.
    state->frameTimer += MovieNow() - state->videoClock.lastUpdated;
    // The value is taken while the clock is still frozen, so it resumes
    // where it stopped.
    const double video = MovieClockGet(state, state->videoClock);
    if (state->readPauseReturn != AVERROR(ENOSYS)) state->videoClock.paused = false;
    MovieClockSet(state, state->videoClock, video, state->videoClock.serial);
  }
  // Must come before the flags change: on pausing it stores the running value in pts, which a
  // paused clock returns, and on resuming it moves lastUpdated to now so that the pause is not
  // counted.
  MovieClockSet(state, state->externalClock, MovieClockGet(state, state->externalClock),
                state->externalClock.serial);
  const bool paused = !state->paused;
  state->paused = paused;
  state->audioClock.paused = paused;
  state->videoClock.paused = paused;
  state->externalClock.paused = paused;
}
