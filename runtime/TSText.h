// The timed text with speech, the base of on-screen texts. Its parts, speech
// and timing come with the timed texts; until then a text does not advance.
#pragma once

class TSText {
 public:
  TSText() = default;
  virtual ~TSText();
  // The per-frame timer of a timed text (parts, speech, end).
  void Update(int elapsedMs);
};
