// Test fixtures: sound files made at test time by Debian's libavcodec
// encoders and libavformat muxers, written into memory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TEncodeRequest {
  const char* muxer;    // "ogg", "flac", "mp3", "adts"
  const char* encoder;  // "libvorbis", "libopus", "flac", "libmp3lame", "aac"
  int sampleRate = 44100;
  int channels = 2;
  int frames = 44100;
  // Sample value in [-1, 1] of one frame and channel; a sine by default.
  std::function<float(int frame, int channel)> sample;
};

// The encoded file, empty when an encoder or muxer is missing.
std::vector<uint8_t> EncodeSound(const TEncodeRequest& request);
