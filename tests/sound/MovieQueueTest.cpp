// The movie's shared machinery on its own: the event stack, packet queues
// with their serials and flush entries, frame queues that keep the last
// shown frame, the clocks and pausing, and the frame timing of the refresh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "sound/movie/MovieState.h"

namespace {

TEST(MovieQueueTest, EventStackIsLastInFirstOutAndBounded) {
  TMovieState state;
  EXPECT_TRUE(MoviePushEvent(&state, kMovieEventAlloc));
  EXPECT_TRUE(MoviePushEvent(&state, kMovieEventQuit));
  EXPECT_TRUE(MoviePushEvent(&state, kMovieEventRefresh));
  // The quit event lies between the two others, so removing it must close the gap and keep their
  // order; the pops below then give refresh before alloc. The second call finds no quit event left
  // and returns false.
  EXPECT_TRUE(MovieRemoveEvent(&state, kMovieEventQuit));
  EXPECT_FALSE(MovieRemoveEvent(&state, kMovieEventQuit));
  TMovieEvent event;
  ASSERT_TRUE(MoviePopEvent(&state, event));
  EXPECT_EQ(event.type, kMovieEventRefresh);
  EXPECT_EQ(event.state, &state);
  ASSERT_TRUE(MoviePopEvent(&state, event));
  EXPECT_EQ(event.type, kMovieEventAlloc);
  EXPECT_FALSE(MoviePopEvent(&state, event));
  // The pops above left the stack empty, so exactly kMovieEventCapacity pushes fit and the next
  // one fails.
  for (int i = 0; i < kMovieEventCapacity; ++i) EXPECT_TRUE(MoviePushEvent(&state, kMovieEventRefresh));
  EXPECT_FALSE(MoviePushEvent(&state, kMovieEventRefresh)) << "a full stack refuses";
}

TEST(MovieQueueTest, PacketQueueCountsBytesAndStartsSerialsWithFlushEntries) {
  MoviePacketQueue queue;
  MoviePacketQueueInit(queue);
  AVPacket* packet = av_packet_alloc();
  ASSERT_EQ(av_new_packet(packet, 100), 0);
  // Init leaves the queue in the aborted state, so nothing can be put before Start. The refused
  // packet comes back without data, and the same AVPacket is filled again below.
  EXPECT_EQ(MoviePacketQueuePut(queue, packet), -1) << "an aborted queue refuses (and frees) the packet";
  EXPECT_EQ(packet->data, nullptr);

  MoviePacketQueueStart(queue);  // clears the abort and puts a flush entry: serial 1
  EXPECT_EQ(queue.serial, 1);
  ASSERT_EQ(av_new_packet(packet, 100), 0);
  EXPECT_EQ(MoviePacketQueuePut(queue, packet), 0);
  // The flush entry counts like a packet. Start put one and the test another, which makes 2; each
  // also adds the size of its entry to byteSize, while only the second has a payload, here 100
  // bytes.
  EXPECT_EQ(queue.packetCount, 2);
  EXPECT_EQ(queue.byteSize, 100 + 2 * static_cast<int>(sizeof(TMoviePacketEntry)));

  AVPacket* got = av_packet_alloc();
  int serial = 0;
  bool flush = false;
  // Entries come out in the order they went in, the flush entry of Start first. The false argument
  // asks for no waiting, so the third Get below returns 0 on the empty queue instead of blocking.
  ASSERT_EQ(MoviePacketQueueGet(queue, got, false, serial, flush), 1);
  EXPECT_TRUE(flush);
  EXPECT_EQ(serial, 1);
  ASSERT_EQ(MoviePacketQueueGet(queue, got, false, serial, flush), 1);
  EXPECT_FALSE(flush);
  EXPECT_EQ(got->size, 100);
  EXPECT_EQ(MoviePacketQueueGet(queue, got, false, serial, flush), 0) << "empty, not blocking";

  // A seek flushes what is queued and starts the next serial.
  ASSERT_EQ(av_new_packet(packet, 10), 0);
  MoviePacketQueuePut(queue, packet);
  // Emptying the queue and starting a serial are two calls. Flush brings packets and bytes to 0,
  // and the flush entry put afterwards marks the start of serial 2.
  MoviePacketQueueFlush(queue);
  EXPECT_EQ(queue.packetCount, 0);
  EXPECT_EQ(queue.byteSize, 0);
  MoviePacketQueuePutFlush(queue);
  EXPECT_EQ(queue.serial, 2);
  MoviePacketQueuePutNull(queue, packet, 3);
  // Takes the flush entry that stands before the null packet. Blocking is harmless here, as two
  // entries are queued; the next Get then reaches the null packet, which carries stream index 3
  // and the serial 2.
  MoviePacketQueueGet(queue, got, true, serial, flush);
  ASSERT_EQ(MoviePacketQueueGet(queue, got, true, serial, flush), 1);
  EXPECT_EQ(got->data, nullptr) << "a null packet drains the decoder";
  EXPECT_EQ(got->stream_index, 3);
  EXPECT_EQ(serial, 2);

  MoviePacketQueueAbort(queue);
  // The queue is empty and the call may block, so without the abort this Get would have nothing to
  // return. The abort has to come first for it to give -1.
  EXPECT_EQ(MoviePacketQueueGet(queue, got, true, serial, flush), -1);
  MoviePacketQueueDestroy(queue);
  av_packet_free(&packet);
  av_packet_free(&got);
}

TEST(MovieQueueTest, FrameQueueKeepsTheLastShownFrame) {
  MoviePacketQueue packets;
  MoviePacketQueueInit(packets);
  MoviePacketQueueStart(packets);
  MovieFrameQueue queue;
  // The frame queue has three slots and keeps the last shown frame. It is tied to the packet
  // queue, whose abort also ends the wait for a slot at the end of this test.
  ASSERT_TRUE(MovieFrameQueueInit(queue, packets, 3, true));
  for (int i = 0; i < 3; ++i) {
    MovieFrame* slot = MovieFrameQueuePeekWritable(queue);
    ASSERT_NE(slot, nullptr);
    slot->pts = i;
    MovieFrameQueuePush(queue);
  }
  EXPECT_EQ(MovieFrameQueueRemaining(queue), 3);
  EXPECT_EQ(MovieFrameQueuePeek(queue)->pts, 0);
  MovieFrameQueueNext(queue);  // 0 shown: kept as the last one
  // The shown frame still takes up a slot, so size stays 3, while Remaining counts only the two
  // frames not yet shown.
  EXPECT_EQ(queue.size, 3);
  EXPECT_EQ(MovieFrameQueueRemaining(queue), 2);
  EXPECT_EQ(MovieFrameQueuePeekLast(queue)->pts, 0);
  EXPECT_EQ(MovieFrameQueuePeek(queue)->pts, 1);
  EXPECT_EQ(MovieFrameQueuePeekNext(queue)->pts, 2);
  MovieFrameQueueNext(queue);  // 0 released, 1 shown
  EXPECT_EQ(queue.size, 2);
  EXPECT_EQ(MovieFrameQueuePeekLast(queue)->pts, 1);
  // A forced redraw takes the shown frame as the head again.
  EXPECT_TRUE(MovieFrameQueuePrevious(queue));
  // Previous changes no slot: size is still 2, but frame 1 counts as not shown again, so Remaining
  // goes from 1 back to 2.
  EXPECT_EQ(MovieFrameQueuePeek(queue)->pts, 1);
  EXPECT_EQ(MovieFrameQueueRemaining(queue), 2);
  MovieFrameQueueNext(queue);
  EXPECT_EQ(MovieFrameQueueRemaining(queue), 1);
  EXPECT_NE(MovieFrameQueuePeekReadable(queue, 10), nullptr);
  // Releases frame 1 and shows frame 2, the last one pushed. Nothing is left to show, so the
  // readable peek gives up after its 20 ms.
  MovieFrameQueueNext(queue);
  EXPECT_EQ(MovieFrameQueuePeekReadable(queue, 20), nullptr) << "nothing new within the time";
  // Only the packet queue is aborted. The frame queue has free slots at this point, so the null
  // below comes from the abort and not from a full queue.
  MoviePacketQueueAbort(packets);
  EXPECT_EQ(MovieFrameQueuePeekWritable(queue), nullptr) << "an aborted queue gives no slot";
  MovieFrameQueueDestroy(queue);
  MoviePacketQueueDestroy(packets);
}

TEST(MovieQueueTest, ClocksFollowTheirQueueSerialAndFreezeWhenPaused) {
  TMovieState state;
  MoviePacketQueueInit(state.videoPackets);
  // The clock keeps a pointer to the queue's serial, so it notices a change there without being
  // told. The external clock gets no serial to follow.
  MovieClockInit(&state, state.videoClock, &state.videoPackets.serial);
  MovieClockInit(&state, state.externalClock, nullptr);
  EXPECT_TRUE(std::isnan(MovieClockGet(&state, state.videoClock)));
  MovieClockSet(&state, state.videoClock, 5.0, 0);
  EXPECT_NEAR(MovieClockGet(&state, state.videoClock), 5.0, 0.05);
  // Only the queue's field changes. The clock was set with serial 0, no longer matches and reads
  // NaN until it is set again with serial 1.
  state.videoPackets.serial = 1;
  EXPECT_TRUE(std::isnan(MovieClockGet(&state, state.videoClock))) << "a clock of an old serial is obsolete";
  MovieClockSet(&state, state.videoClock, 7.0, 1);

  // The external clock takes the slave's time when it is far off or unset.
  MovieSyncClockToSlave(&state, state.externalClock, state.videoClock);
  EXPECT_NEAR(MovieClockGet(&state, state.externalClock), 7.0, 0.05);
  // Five seconds ahead of the video clock's 7.0, which is inside the 10 s limit. Before this the
  // external clock was unset, so it took the 7.0.
  MovieClockSet(&state, state.externalClock, 12.0, 0);
  MovieSyncClockToSlave(&state, state.externalClock, state.videoClock);
  EXPECT_NEAR(MovieClockGet(&state, state.externalClock), 12.0, 0.05) << "within 10 s it keeps its own";

  const double before = MovieClockGet(&state, state.videoClock);
  MovieTogglePause(&state);
  EXPECT_TRUE(state.paused);
  EXPECT_TRUE(state.videoClock.paused && state.audioClock.paused && state.externalClock.paused);
  // A running clock would move on by about 0.03 s here, more than either tolerance below (0.01 and
  // 0.02), so both checks would notice time counted during the pause.
  SDL_Delay(30);
  EXPECT_NEAR(MovieClockGet(&state, state.videoClock), before, 0.01) << "frozen while paused";
  MovieTogglePause(&state);
  EXPECT_FALSE(state.paused);
  EXPECT_NEAR(MovieClockGet(&state, state.videoClock), before, 0.02) << "resumes where it stopped";

  // Without an audio stream the external clock is the master.
  EXPECT_EQ(MovieMasterSyncType(&state), TMovieSync::External);
  // The stream index alone decides: no audio is opened, yet the master changes from the external
  // to the audio clock.
  state.audioStream = 1;
  EXPECT_EQ(MovieMasterSyncType(&state), TMovieSync::Audio);
}

// With the audio clock as master, a video ahead of it waits twice as long
// per picture until it is back within the threshold; one behind shortens it.
TEST(MovieQueueTest, TargetDelayFollowsTheAudioClock) {
  TMovieState state;
  state.maxFrameDuration = 3600.0;
  state.audioStream = 1;
  MoviePacketQueueInit(state.videoPackets);
  MoviePacketQueueInit(state.audioPackets);
  MovieClockInit(&state, state.videoClock, &state.videoPackets.serial);
  MovieClockInit(&state, state.audioClock, &state.audioPackets.serial);
  // Video 0.2 s ahead doubles a delay of 0.04 to 0.08 and one of 0.2 to 0.4. At 0.01 ahead the
  // delay stays. At 0.2 behind, 0.04 - 0.2 would be negative and the result stops at 0. At 0.06
  // behind with a delay of 0.1 the video is still within the threshold.
  struct Case {
    double videoAhead, delay, expected;
  } cases[] = {
      {0.2, 0.04, 0.08}, {0.2, 0.2, 0.4}, {0.01, 0.04, 0.04}, {-0.2, 0.04, 0.0}, {-0.06, 0.1, 0.1},
  };
  for (const Case& c : cases) {
    // Both clocks are set at the same instant, so their gap is videoAhead and not also the time
    // between two calls.
    const double now = MovieNow();
    MovieClockSetAt(&state, state.audioClock, 10.0, 0, now);
    MovieClockSetAt(&state, state.videoClock, 10.0 + c.videoAhead, 0, now);
    EXPECT_NEAR(MovieComputeTargetDelay(&state, c.delay), c.expected, 0.002) << c.videoAhead << " " << c.delay;
  }
  MovieClockSet(&state, state.videoClock, NAN, 0);
  EXPECT_EQ(MovieComputeTargetDelay(&state, 0.04), 0.04) << "no video time: the nominal delay";
}

TEST(MovieQueueTest, FrameDurationIsThePtsDifferenceWithinOneSerial) {
  TMovieState state;
  state.maxFrameDuration = 10.0;
  MovieFrame a, b;
  a.pts = 1.0;
  a.duration = 0.04;
  b.pts = 1.12;
  // The pts difference, 1.12 - 1.0, wins over the nominal duration of 0.04 as long as it is
  // usable.
  EXPECT_NEAR(MovieFrameDuration(&state, a, b), 0.12, 1e-9);
  b.pts = 0.5;
  EXPECT_EQ(MovieFrameDuration(&state, a, b), 0.04) << "backwards: the nominal duration";
  // A gap of 19 s is more than maxFrameDuration, 10 s, and is taken for a jump in the timestamps.
  b.pts = 20.0;
  EXPECT_EQ(MovieFrameDuration(&state, a, b), 0.04) << "beyond the longest frame";
  b.pts = NAN;
  EXPECT_EQ(MovieFrameDuration(&state, a, b), 0.04);
  // b.pts is still NaN here, so the serial must be compared before the pts; otherwise the result
  // would be the nominal 0.04.
  b.serial = 1;
  EXPECT_EQ(MovieFrameDuration(&state, a, b), 0.0) << "a new serial starts at once";
}

}  // namespace
