// Sources and buffers: ids, the queue and its conversion, the ring sizes, the
// flow control and the play state, through the standard entry points.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/LogCapture.h"
#include "sound/OpenALFixture.h"

namespace {

using TSourcesTest = TOpenALTest;

TEST_F(TSourcesTest, IdsAreIndexPlusOneFilledFromTheLastElementAndReusedFirstFree) {
  ALuint buffers[2] = {0, 0};
  // The last element is served first: buffers[1] gets the first free index, 0, and so id 1, and
  // buffers[0] gets id 2.
  alGenBuffers(2, buffers);
  EXPECT_EQ(buffers[0], 2u);
  EXPECT_EQ(buffers[1], 1u);

  ALuint source = 0;
  alGenSources(1, &source);
  EXPECT_EQ(source, 1u);
  alDeleteSources(1, &source);
  // Until the next block the deleted source still holds its entry.
  ALuint other = 0;
  alGenSources(1, &other);
  EXPECT_EQ(other, 2u);
  // Rendering a block reaps the deleted source, which frees index 0 and makes id 1 available
  // again. Buffers need no such step: the deleted buffer's id below is reused at once.
  RenderBlock();
  ALuint again = 0;
  alGenSources(1, &again);
  EXPECT_EQ(again, 1u);

  alDeleteBuffers(1, &buffers[1]);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  EXPECT_EQ(buffer, 1u);
}

TEST_F(TSourcesTest, FixedAnswersAndBufferQueries) {
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
  EXPECT_EQ(alGetEnumValue("AL_FORMAT_QUAD16"), 0);
  EXPECT_EQ(alGetEnumValue("AL_FORMAT_71CHN16"), 0);

  static const float data[64] = {};
  // 64 floats are 256 bytes, the size the query must report.
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO_FLOAT32, data, sizeof data, 48000);
  ALint value = -1;
  alGetBufferi(buffer, AL_SIZE, &value);
  EXPECT_EQ(value, 256);
  value = -1;
  alGetBufferi(buffer, AL_BUFFER, &value);
  EXPECT_EQ(value, -1) << "other parameters write nothing";
  // Zero, the id just past the last buffer and one far beyond the table. Unlike a query for
  // another parameter, AL_SIZE of an unknown buffer does write, and it writes 1.
  for (ALuint bad : {0u, buffer + 1, 1000u}) {
    value = -1;
    alGetBufferi(bad, AL_SIZE, &value);
    EXPECT_EQ(value, 1) << bad;
  }
}

TEST_F(TSourcesTest, UnknownFormatIsLoggedAndKeepsTheChannels) {
  TLogCapture log;
  static const int16_t data[16] = {};
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO16, data, sizeof data, 22050);
  // The second upload has a format the layer does not take; 4352 in the log is the value of
  // AL_FORMAT_MONO8. Channels and sample size stay those of the first upload, while frequency and
  // size take the new values.
  alBufferData(buffer, AL_FORMAT_MONO8, data, 8, 11025);
  EXPECT_TRUE(log.Contains("wrong channel number 4352")) << log.Text();
  const AudioBuffer& b = *AlState().buffers.Find(buffer);
  EXPECT_EQ(b.channels, 2);
  EXPECT_EQ(b.bytesPerSample, 2);
  EXPECT_EQ(b.frequency, 11025);
  EXPECT_EQ(b.size, 8);
}

TEST_F(TSourcesTest, FirstBufferFixesTheConvertedSizeAndATenBufferRing) {
  struct TCase {
    ALenum format;
    int bytes;
    int frequency;
    // The size after conversion, cut to whole bytes: 8192 x 48000 / 44100 = 8916.5 gives 8916. It
    // need not be whole floats, as 4458 in the last case shows.
    int bytesPerBuffer;
    // Ten times the size before it is cut, then cut to whole floats: 89164.6 gives 89164, where
    // ten times 8916 would only be 89160.
    uint32_t capacity;
  };
  // All in 32-bit float, truncated at the end to whole floats; 16-bit data is
  // sized by what it becomes (twice its bytes in float).
  const TCase cases[] = {
      {AL_FORMAT_STEREO_FLOAT32, 8192, 44100, 8916, 89164},
      {AL_FORMAT_STEREO_FLOAT32, 8192, 48000, 8192, 81920},
      {AL_FORMAT_MONO_FLOAT32, 4096, 24000, 8192, 81920},
      {AL_FORMAT_STEREO16, 4096, 44100, 8916, 89164},
      {AL_FORMAT_MONO16, 2048, 48000, 4096, 40960},
      // 44582.3 bytes, down to whole floats.
      {AL_FORMAT_MONO_FLOAT32, 4096, 44100, 4458, 44580},
  };
  static const uint8_t data[8192] = {};
  for (const TCase& c : cases) {
    const ALuint buffer = MakeBuffer(c.format, data, c.bytes, c.frequency);
    // Each case needs a source of its own, because the first buffer queued fixes the sizes.
    const ALuint source = MakeSource(1.0f);
    alSourceQueueBuffers(source, 1, &buffer);
    const AudioSource& s = Source(source);
    EXPECT_EQ(s.bytesPerBuffer, c.bytesPerBuffer) << c.format << " " << c.frequency;
    EXPECT_EQ(s.ring.Capacity(), c.capacity) << c.format << " " << c.frequency;
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
  }
}

TEST_F(TSourcesTest, TenBuffersFillTheRingAndProcessedFollowsTheDrain) {
  std::vector<float> data = Sine(1024, 440.0, 48000.0, 0.5, 2);
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO_FLOAT32, data.data(), 8192, 48000);
  const ALuint source = MakeSource(1.0f);
  // One buffer may stand in the queue several times. 1024 stereo frames of float are 8192 bytes,
  // so ten of them fill the ring of 81920 bytes exactly.
  for (int i = 0; i < 10; ++i) alSourceQueueBuffers(source, 1, &buffer);
  EXPECT_EQ(Source(source).ring.Fill(), 81920u);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 10);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0);

  alSourcePlay(source);
  // A block drains 256 frames x 8 bytes = 2048 bytes. After three blocks 6144 of the first
  // buffer's 8192 bytes are gone, so it does not count as processed yet.
  for (int block = 1; block <= 3; ++block) {
    RenderBlock();
    EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 0) << block;
  }
  RenderBlock();
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 1);
  EXPECT_EQ(SourceInt(source, AL_BYTE_OFFSET), 0) << "four blocks are one buffer";
  RenderBlock();
  // The offset counts within the current buffer: 5 x 2048 = 10240 bytes drained, less the 8192 of
  // the first buffer.
  EXPECT_EQ(SourceInt(source, AL_BYTE_OFFSET), 2048);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_PROCESSED), 1) << "never more than 1";
}

TEST_F(TSourcesTest, BufferWithoutDataCountsInTheQueueOnly) {
  ALuint empty = 0;
  // The buffer gets an id but no alBufferData. Queueing it therefore cannot fix the source's
  // format, and its channels stay 0.
  alGenBuffers(1, &empty);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &empty);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 1);
  EXPECT_EQ(SourceInt(source, AL_BUFFER), static_cast<ALint>(empty));
  EXPECT_EQ(Source(source).channels, 0);
  EXPECT_EQ(Source(source).ring.Fill(), 0u);
}

TEST_F(TSourcesTest, SourceStateAsTheQueueAndTheRingStand) {
  // 256 mono frames are exactly one block, so a single RenderBlock below empties the ring.
  std::vector<float> data = Sine(256, 440.0, 48000.0, 0.5);
  const ALuint buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, data.data(), 1024, 48000);
  const ALuint source = MakeSource(1.0f);
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_INITIAL);
  alSourceQueueBuffers(source, 1, &buffer);
  // Queueing alone moves the state from AL_INITIAL to AL_STOPPED. AL_PLAYING needs both the
  // playing flag and data in the ring, as the last checks of this test show.
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
  alSourcePlay(source);
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
  alSourcePause(source);
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED) << "AL_PAUSED is never reported";
  alSourcePlay(source);
  RenderBlock();
  // Still playing, but the ring ran empty.
  EXPECT_TRUE(Source(source).playing);
  EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_STOPPED);
  EXPECT_EQ(SourceInt(source, AL_BYTE_OFFSET), 0);
  EXPECT_EQ(SourceInt(source, 0x1234), 0) << "anything else reads 0";
}

TEST_F(TSourcesTest, SendsAndPanTakeTheirParameters) {
  const ALuint source = MakeSource(1.0f);
  // The gain is given in millionths as an integer: 500000 is 0.5. The send index comes first here,
  // whereas in the filter call below the slot comes first and the send index second.
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 2, 500000, 0);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, 7, 1, AL_FILTER_NULL);
  // Only the x coordinate is used, as the pan; y and z leave the gain at 1.
  alSource3f(source, AL_POSITION, -0.25f, 3.0f, 4.0f);
  const AudioSource& s = Source(source);
  EXPECT_FLOAT_EQ(s.sends[2].gain, 0.5f);
  EXPECT_EQ(s.sends[1].slotId, 7);
  EXPECT_FLOAT_EQ(s.pan, -0.25f);
  EXPECT_FLOAT_EQ(s.gain, 1.0f);

  // Send indexes outside 0 to 3 and unknown ids are ignored.
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, 4, 1000000, 0);
  alSource3i(source, AL_AUXILIARY_SEND_GAIN, -1, 1000000, 0);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, 3, 4, 0);
  alSource3i(source, AL_AUXILIARY_SEND_FILTER, 3, -1, 0);
  // The calls above tried to set 1000000, a gain of 1.0. No send may read that, so neither index 4
  // nor -1 was taken for a valid one.
  for (const AudioSend& send : s.sends) EXPECT_NE(send.gain, 1.0f);
  for (ALuint bad : {0u, source + 1, 99u}) {
    alSourcef(bad, AL_GAIN, 1.0f);
    alSource3i(bad, AL_AUXILIARY_SEND_GAIN, 0, 1, 0);
    alSourcePlay(bad);
    alSourceQueueBuffers(bad, 1, &bad);
    // The value must survive: a state query on an unknown source writes nothing, unlike AL_SIZE on
    // an unknown buffer.
    ALint value = 77;
    alGetSourcei(bad, AL_SOURCE_STATE, &value);
    EXPECT_EQ(value, 77);
  }
}

TEST_F(TSourcesTest, UnqueueTakesTheOldestAndClampsToTheQueue) {
  ALuint buffers[3];
  // These buffers hold no data, which is enough here, since only the order of the ids in the queue
  // matters.
  alGenBuffers(3, buffers);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 3, buffers);
  const ALuint bad = 50;
  alSourceQueueBuffers(source, 1, &bad);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 3) << "an unknown buffer id is not queued";

  // Cleared first, so that an element the call does not write can be told from an id; 0 is never
  // an id.
  ALuint out[8] = {};
  alSourceUnqueueBuffers(source, 1, out);
  EXPECT_EQ(out[0], buffers[0]);
  // Asks for eight while two are left. Both come out, oldest first, and out[2] keeps its 0.
  alSourceUnqueueBuffers(source, 8, out);
  EXPECT_EQ(out[0], buffers[1]);
  EXPECT_EQ(out[1], buffers[2]);
  EXPECT_EQ(out[2], 0u);
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 0);
  EXPECT_EQ(SourceInt(source, AL_BUFFER), 0);
}

// 16-bit data becomes float: at 48000 Hz only the sample format changes.
TEST_F(TSourcesTest, SixteenBitBuffersAreConvertedToFloat) {
  std::vector<int16_t> data(256, 16384);
  // The lowest 16-bit value must give exactly -1, which fixes the divisor at 32768; 16384 then
  // becomes 0.5.
  data[0] = -32768;
  const ALuint buffer = MakeBuffer(AL_FORMAT_MONO16, data.data(), 512, 48000);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  // 256 samples grow from 512 bytes to 1024, as the ring holds floats.
  EXPECT_EQ(Source(source).ring.Fill(), 1024u);
  std::vector<float> converted(256);
  // Reads the ring directly and without the mixer, so the values are those of the conversion
  // alone.
  Source(source).ring.Read(converted.data(), 1024);
  EXPECT_FLOAT_EQ(converted[0], -1.0f);
  EXPECT_FLOAT_EQ(converted[1], 0.5f);
  EXPECT_FLOAT_EQ(converted[255], 0.5f);
}

// A 1 kHz tone at 44100 Hz is still 1 kHz after the conversion to 48000 Hz.
TEST_F(TSourcesTest, ConversionKeepsPitchAndLevel) {
  std::vector<float> data = Sine(44100 / 10, 1000.0, 44100.0, 0.5, 2);
  const ALuint buffer =
      MakeBuffer(AL_FORMAT_STEREO_FLOAT32, data.data(), static_cast<int>(data.size() * 4), 44100);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  const uint32_t fill = Source(source).ring.Fill();
  // 4410 frames give 4800 frames, less what the converter still holds.
  EXPECT_GT(fill, 4700u * 8);
  // Eight bytes are one stereo frame of float. 4410 x 48000 / 44100 = 4800 is the most the input
  // can give.
  EXPECT_LE(fill, 4800u * 8);
  std::vector<float> out(fill / 4);
  Source(source).ring.Read(out.data(), fill);
  int crossings = 0;
  double energy = 0;
  const size_t frames = out.size() / 2;
  // Skips the first 200 frames, where the converter is still settling, and looks at the left
  // channel only. Starting there also keeps the look back to the previous frame inside the data.
  for (size_t i = 200; i < frames; ++i) {
    if ((out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++crossings;
    energy += out[2 * i] * out[2 * i];
  }
  const double seconds = static_cast<double>(frames - 200) / 48000.0;
  // A sine changes its sign twice per period, so 1 kHz gives 2000 crossings per second. The level
  // check below expects the effective value of a sine, its amplitude divided by the square root of
  // 2.
  EXPECT_NEAR(crossings / seconds, 2000.0, 40.0);
  EXPECT_NEAR(std::sqrt(energy / static_cast<double>(frames - 200)), 0.5 / std::sqrt(2.0), 0.01);
}

// The converter keeps the band flat and its images far down: a 10 kHz tone
// at 44100 Hz comes out at its level, and its image (34.1 kHz, folded to
// 13.9 kHz at 48000 Hz) at least 80 dB below.
TEST_F(TSourcesTest, ConversionIsFlatAndFreeOfImages) {
  std::vector<float> data = Sine(22050, 10000.0, 44100.0, 0.5);
  const ALuint buffer = MakeBuffer(AL_FORMAT_MONO_FLOAT32, data.data(), static_cast<int>(data.size() * 4), 44100);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  std::vector<float> out(Source(source).ring.Fill() / 4);
  Source(source).ring.Read(out.data(), static_cast<uint32_t>(out.size() * 4));
  // Measures the amplitude at one frequency in dB by correlating with a sine and a cosine, so the
  // phase does not matter. The small constant keeps the logarithm finite when nothing is found.
  auto level = [&](double f) {
    double s = 0, c = 0;
    // 19200 frames are 0.4 s, which holds whole periods of both tones (4000 at 10 kHz, 5560 at
    // 13.9 kHz), so the strong tone does not leak into the measurement of the image. The window
    // skips the start and ends before the 24000 frames that 22050 become.
    const int from = 2400, to = 2400 + 19200;
    for (int n = from; n < to; ++n) {
      s += out[n] * std::sin(2.0 * M_PI * f * n / 48000.0);
      c += out[n] * std::cos(2.0 * M_PI * f * n / 48000.0);
    }
    return 20.0 * std::log10(2.0 / (to - from) * std::hypot(s, c) + 1e-12);
  };
  EXPECT_NEAR(level(10000.0), 20.0 * std::log10(0.5), 0.05);
  // An amplitude of 0.5 is -6 dB, so the image has to lie below -86 dB.
  EXPECT_LT(level(13900.0), 20.0 * std::log10(0.5) - 80.0);
}

// A buffer whose conversion is larger than the scratch buffer is converted in
// pieces, all of it.
TEST_F(TSourcesTest, LargeBuffersAreConvertedWhole) {
  const int frames = 80000;  // 16-bit stereo: 320000 bytes, about 696 kB of float
  std::vector<int16_t> data(static_cast<size_t>(frames) * 2, 1000);
  const ALuint buffer = MakeBuffer(AL_FORMAT_STEREO16, data.data(), frames * 4, 44100);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 1, &buffer);
  const double expected = frames * 48000.0 / 44100.0 * 8.0;
  // About 87075 frames of 8 bytes are expected. Up to 64 frames may be missing, as the converter
  // can hold back a few; a lost piece would be far larger.
  EXPECT_NEAR(static_cast<double>(Source(source).ring.Fill()), expected, 64.0 * 8.0);
}

TEST_F(TSourcesTest, BuffersOfAnotherFormatThanTheStreamAreNotPlayed) {
  TLogCapture log;
  static const float stereo[512] = {};
  static const float mono[256] = {};
  const ALuint first = MakeBuffer(AL_FORMAT_STEREO_FLOAT32, stereo, sizeof stereo, 44100);
  const ALuint other = MakeBuffer(AL_FORMAT_MONO_FLOAT32, mono, sizeof mono, 44100);
  const ALuint source = MakeSource(1.0f);
  // The first buffer makes this a stereo stream. The mono one has the same rate, so only the
  // channel count differs.
  alSourceQueueBuffers(source, 1, &first);
  const uint32_t fill = Source(source).ring.Fill();
  alSourceQueueBuffers(source, 1, &other);
  EXPECT_EQ(Source(source).ring.Fill(), fill);
  // The refused buffer still counts in the queue although none of its data reached the ring.
  EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), 2);
  EXPECT_TRUE(log.Contains("does not match its stream")) << log.Text();
}

// A stream player: unqueue, refill and queue one buffer whenever
// AL_BUFFERS_PROCESSED reads 1. Conversions from 44100 Hz give 1114 or 1115
// frames for 1024, and the ring must take every one of them.
TEST_F(TSourcesTest, StreamingFromFortyFourKilohertzNeverDropsABlock) {
  TLogCapture log;
  std::vector<float> data = Sine(1024, 440.0, 44100.0, 0.25, 2);
  ALuint buffers[2];
  alGenBuffers(2, buffers);
  for (ALuint b : buffers) alBufferData(b, AL_FORMAT_STEREO_FLOAT32, data.data(), 8192, 44100);
  const ALuint source = MakeSource(1.0f);
  alSourceQueueBuffers(source, 2, buffers);
  alSourcePlay(source);
  int queued = 2;
  for (int block = 0; block < 3000; ++block) {
    // Each pass unqueues one buffer, refills it and queues it again, so the source never has more
    // than these two in its queue. The loop goes on until the ring has no room for another and
    // AL_BUFFERS_PROCESSED reads 0.
    while (SourceInt(source, AL_BUFFERS_PROCESSED) == 1) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source, 1, &b);
      alBufferData(b, AL_FORMAT_STEREO_FLOAT32, data.data(), 8192, 44100);
      alSourceQueueBuffers(source, 1, &b);
      ++queued;
    }
    RenderBlock();
  }
  EXPECT_FALSE(log.Contains("EEROR")) << log.Text();
  // 3000 blocks of 256 frames at 48000 Hz are 705600 frames at 44100 Hz.
  EXPECT_NEAR(queued, 705600 / 1024 + 10, 3);
}

}  // namespace
