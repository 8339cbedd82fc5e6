// The log view of the Log and Lua Execute pages: the bytes "messages.log"
// gained since the last look, appended to a read-only editor. The tail reads
// through a handle of its own on the log file (the log's own stream is
// write-only), sized with fstat under the debug link's lock that every log
// line is written under, with a 64-bit position. Only the page shown last
// refreshes, so one tail serves both. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class ScriptEditor;

class TLogTail {
 public:
  // Looks every 31st frame until this many bytes were shown, then every
  // 301st.
  static constexpr int64_t kFastBytes = 100000;
  static constexpr int kFastFrames = 30;
  static constexpr int kSlowFrames = 300;

  TLogTail() = default;
  ~TLogTail();
  TLogTail(const TLogTail&) = delete;
  TLogTail& operator=(const TLogTail&) = delete;

  // A page was built: from the first byte, looked at on the next frame.
  void Restart();
  // Once a frame: the new bytes into the editor, its view on the last line.
  void Refresh(ScriptEditor& editor);
  // The bytes of the file (path UTF-8, native) after the position; the
  // position moves on. Empty when there is nothing new or no file.
  std::string ReadNew(const std::string& path);

  int64_t Position() const { return m_position; }
  int FrameCounter() const { return m_frames; }

 private:
  int64_t m_position = 0;
  int m_frames = kFastFrames;
  FILE* m_file = nullptr;
  std::string m_openPath;
};

// The one tail of the pages.
TLogTail& PageLogTail();
// Appends text to an editor, lays it out and brings its last line into view.
void AppendToEditor(ScriptEditor& editor, const std::string& text);
