// The pages' view of the log file: new bytes read through an own handle.
#include "devtools/window/LogTail.h"

#include <SDL_mutex.h>
#include <sys/stat.h>

#include "base/Log.h"
#include "base/platform/NativePath.h"
#include "game/PlayerState.h"
#include "ui/text/ScriptEditor.h"

namespace {

// The debug link's lock, when the log made one.
class TLinkLock {
 public:
  TLinkLock() : m_mutex(gDebugLinkMutex) {
    if (m_mutex != nullptr) SDL_LockMutex(m_mutex);
  }
  ~TLinkLock() {
    if (m_mutex != nullptr) SDL_UnlockMutex(m_mutex);
  }
  TLinkLock(const TLinkLock&) = delete;
  TLinkLock& operator=(const TLinkLock&) = delete;

 private:
  SDL_mutex* m_mutex;
};

}  // namespace

TLogTail::~TLogTail() {
  if (m_file != nullptr) std::fclose(m_file);
}

void TLogTail::Restart() {
  m_position = 0;
  m_frames = kFastFrames;
}

std::string TLogTail::ReadNew(const std::string& path) {
  std::string text;
  if (path.empty()) return text;
  if (m_file == nullptr || path != m_openPath) {
    if (m_file != nullptr) std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "rb");
    m_openPath = path;
    if (m_file == nullptr) return text;
  }
  struct stat info{};
  if (fstat(fileno(m_file), &info) != 0) return text;
  const int64_t size = int64_t(info.st_size);
  // A log started again from the beginning is shown from its start.
  if (size < m_position) m_position = 0;
  if (size == m_position) return text;
  if (fseeko(m_file, off_t(m_position), SEEK_SET) != 0) return text;
  text.resize(size_t(size - m_position));
  const size_t got = std::fread(text.data(), 1, text.size(), m_file);
  text.resize(got);
  m_position += int64_t(got);
  // Up to a first zero byte, as a text.
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  return text;
}

void TLogTail::Refresh(ScriptEditor& editor) {
  ++m_frames;
  const bool due = (m_frames > kFastFrames && m_position < kFastBytes) || m_frames > kSlowFrames;
  if (!due) return;
  m_frames = 0;
  std::string text;
  {
    TLinkLock lock;
    text = ReadNew(ToNativePath(g_logFilePath));
  }
  if (!text.empty()) AppendToEditor(editor, text);
}

TLogTail& PageLogTail() {
  static TLogTail tail;
  return tail;
}

void AppendToEditor(ScriptEditor& editor, const std::string& text) {
  editor.InsertBytes(editor.GetText().size(), text);
  editor.Relayout();
  const size_t lines = editor.GetLines().size();
  if (lines > 0) editor.ScrollToRow(editor.RowOfLine(uint32_t(lines - 1)));
}
