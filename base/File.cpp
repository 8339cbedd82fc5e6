// wxFile, TTextFile and FileExists: local files on POSIX descriptors, and
// files served by a connected editor over the debug link.
#include "base/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <unordered_map>

#include "base/DebugLink.h"
#include "base/Log.h"
#include "base/Mutex.h"
#include "base/Paths.h"
#include "base/RemoteFiles.h"
#include "base/platform/NativeFile.h"
#include "base/platform/NativePath.h"

namespace {

// "%d;%s;": the byte length of the UTF-8 path, then the path.
std::string PathRequest(const WString& path) {
  // The number sent is the count of UTF-8 bytes, not of characters: "é.txt" has 5 characters but
  // goes out as "6;é.txt;".
  std::string utf8 = WStringToUtf8(path);
  return WStringToUtf8(FormatWString(u"%d;%s;", (int)utf8.size(), path));
}

// A decimal number up to the next ";" at pos; no sign unless allowed, no
// overflow. pos moves behind the ";".
bool ParseField(const std::string& text, size_t& pos, bool allowSign, int32_t& value) {
  size_t end = text.find(';', pos);
  // An empty field is refused as well as one without its ";", so ";7;" fails at the first field.
  if (end == std::string::npos || end == pos) return false;
  size_t i = pos;
  bool negative = false;
  if (allowSign && text[i] == '-') {
    negative = true;
    ++i;
  }
  // A lone "-" has no digits and is no number.
  if (i == end) return false;
  int64_t v = 0;
  for (; i < end; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Checked after each digit, so v stays far from the 64-bit limit however long the field is.
    // The extra 1 lets 2147483648 through for the sake of -2147483648; the range check after the
    // sign refuses it when positive.
    if (v > (int64_t)INT32_MAX + 1) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  // value and pos change only on success. In "-12;7;" the first call gives -12 and moves pos to 4,
  // the second gives 7 and moves it to 6.
  value = (int32_t)v;
  pos = end + 1;
  return true;
}

// A single leading backslash before a name is a network path that lost one
// of its two backslashes; give it back.
WString RepairNetworkPath(const WString& path) {
  // "\server\share" becomes "\\server\share"; a path that already starts with two backslashes, or
  // is shorter than three characters, is left as it is.
  if (path.size() >= 3 && path[0] == u'\\' && path[1] != u'\\') return u"\\" + path;
  return path;
}

// The editor's existence answers, kept for the run. Its own mutex makes
// the look-up safe against an insertion from another thread.
struct TExistsCache {
  TMutex mutex;
  // The key is the path's UTF-8 text as the caller wrote it, so two spellings of one path are two
  // entries.
  std::unordered_map<std::string, bool> answers;
};

TExistsCache& ExistsCache() {
  static TExistsCache* cache = new TExistsCache;  // outlives every user
  return *cache;
}

// Up to length bytes of an open file, read until they are all there or a
// read gives nothing. The editor may answer a "READ" with fewer bytes than
// asked, and the length it announced need not be what it delivers, so a
// served file grows piece by piece with what arrives instead of being
// allocated at its announced size.
std::string ReadUpTo(wxFile& file, int64_t length) {
  // 8 MiB. A served file of 20 MiB that delivers all it is asked for is read as 8, 8 and 4 MiB.
  constexpr int64_t kServedPiece = 8 << 20;
  std::string data;
  if (!file.IsRemote()) data.reserve((size_t)length);
  while ((int64_t)data.size() < length) {
    const size_t have = data.size();
    const int64_t want = file.IsRemote() ? std::min(length - (int64_t)have, kServedPiece) : length - (int64_t)have;
    // Read writes straight into the string, so the room has to exist first; the second resize cuts
    // it back to what arrived.
    data.resize(have + (size_t)want);
    const int32_t n = file.Read(data.data() + have, want);
    data.resize(have + (n > 0 ? (size_t)n : 0));  // never hand out bytes that were not read
    // Zero covers both the end of the file and a failed read, so the result may be shorter than
    // length. A read that is merely short goes round the loop again.
    if (n <= 0) break;
  }
  return data;
}

}  // namespace

wxFile::wxFile() = default;

wxFile::wxFile(const WString& path) {
  Open(path, read);
}

wxFile::~wxFile() {
  // Close sets m_fd to -1, so a file closed explicitly is not closed a second time here.
  if (m_fd >= 0 && !NativeClose(m_fd)) {
    LOG_ERR(u"Closing '%s' failed: %s", Utf8StdStringToWString(m_nativePath),
            Utf8StdStringToWString(NativeErrorText(errno)));
  }
}

bool wxFile::Open(const WString& path, OpenKind kind) {
  return OpenWithMode(path, kind == read ? u"rb" : kind == write ? u"wb" : u"r+b");
}

bool wxFile::OpenWithMode(const WString& path, const WString& mode) {
  // Opening again over an open file first gives up the old descriptor or editor id, which would
  // otherwise be overwritten and lost.
  if (IsOpened()) Close();
  // A served path leaves before the mode is looked at: served files can only be read, and Write
  // returns 0 for them.
  if (IsServedPath(path)) return OpenServed(path);

  enum { kRead, kWriteExisting, kCreate } choice = kRead;
  // The last "a", "w" or "r" in the mode decides and other characters are passed over; a mode with
  // none of them reads.
  for (char16_t c : mode) {
    if (c == u'a') choice = kWriteExisting;
    if (c == u'w') choice = kCreate;
    if (c == u'r') choice = kRead;
  }
  int flags = choice == kRead ? O_RDONLY : choice == kWriteExisting ? O_WRONLY : (O_WRONLY | O_CREAT | O_TRUNC);
  m_nativePath = ToNativePath(path);
  // Length returns m_length while it is not negative, so a value left by a served file has to go
  // before a local one is measured.
  m_length = -1;
  m_fd = NativeOpen(m_nativePath, flags);
  if (m_fd >= 0) {
    // Folders open fine for reading on POSIX; as files they do not exist.
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      NativeClose(m_fd);
      m_fd = -1;
    }
  }
  return m_fd >= 0;
}

bool wxFile::OpenServed(const WString& path) {
  std::string answer;
  if (!EditorRequest("OPEN", PathRequest(path), answer) || answer.empty()) return false;
  size_t pos = 0;
  int32_t id = 0, length = 0;
  // The answer is "id;length;" with the content optionally behind it. "5;3;abc" leaves pos at 4
  // with three bytes to copy; "5;3;" leaves nothing, and the content is fetched later by "READ".
  if (!ParseField(answer, pos, true, id) || !ParseField(answer, pos, false, length)) {
    LOG_ERR(u"The editor's answer to opening '%s' is malformed", path);
    return false;
  }
  std::unique_ptr<char[]> data;
  if (pos < answer.size()) {
    // The content came with the answer; it must be complete.
    if (answer.size() - pos < (size_t)length) {
      LOG_ERR(u"The editor sent %d of %d bytes of '%s'", (int)(answer.size() - pos), length, path);
      return false;
    }
    data.reset(new char[length > 0 ? length : 1]);
    std::memcpy(data.get(), answer.data() + pos, (size_t)length);
  }
  // This also drops the buffer of a file served earlier. A null buffer is what makes Read ask the
  // editor, so an old one would supply the wrong content.
  m_remoteData = std::move(data);
  // Set only once the answer has been checked, so a failed open leaves IsOpened false.
  m_isRemote = true;
  m_remoteId = id;
  m_position = 0;
  m_length = length;
  m_nativePath = WStringToUtf8(path);
  return true;
}

int32_t wxFile::Read(void* buffer, int64_t count) {
  if (count <= 0 || !buffer) return 0;
  // The result is 32 bits wide, so a larger count is cut and the caller has to read again for the
  // rest, as ReadUpTo does.
  if (count > INT32_MAX) count = INT32_MAX;
  if (m_isRemote) {
    // A seek may have put the position anywhere; only [0, length) is readable.
    if (m_position < 0 || m_position >= m_length) {
      // Content held in memory ends at m_length. Without it, a position at or past the announced
      // length still goes to the editor, whose answer decides; a negative position reads nothing
      // in either case.
      if (m_remoteData || m_position < 0) return 0;
    }
    if (m_remoteData) {
      int64_t n = std::min<int64_t>(count, (int64_t)m_length - m_position);
      if (n <= 0) return 0;
      std::memcpy(buffer, m_remoteData.get() + m_position, (size_t)n);
      m_position += (int32_t)n;
      return (int32_t)n;
    }
    std::string answer;
    std::string request = WStringToUtf8(FormatWString(u"%d;%d;%d;", m_remoteId, m_position, (int)count));
    if (!EditorRequest("READ", request, answer)) return 0;
    // The editor may send more than was asked for; the copy must not pass the end of the caller's
    // buffer.
    int64_t n = std::min<int64_t>((int64_t)answer.size(), count);
    // Keeps m_position, a 32-bit value, from overflowing when the bytes read are added to it.
    n = std::min<int64_t>(n, (int64_t)INT32_MAX - m_position);
    std::memcpy(buffer, answer.data(), (size_t)n);
    m_position += (int32_t)n;
    return (int32_t)n;
  }
  if (m_fd < 0) return 0;
  bool failed = false;
  int64_t n = NativeRead(m_fd, buffer, count, &failed);
  // A failure that comes with some bytes is logged and the bytes are still returned, so a positive
  // result alone does not prove the read was free of errors.
  if (n < 0 || failed) {
    LOG_ERR(u"Reading '%s' failed: %s", Utf8StdStringToWString(m_nativePath),
            Utf8StdStringToWString(NativeErrorText(errno)));
  }
  return n < 0 ? 0 : (int32_t)n;
}

// The caller passes errno straight after the failed call, before the conversions and the logging
// here can change it.
void wxFile::ReportWriteError(int error) {
  LOG_ERR(u"Writing '%s' failed: %s", Utf8StdStringToWString(m_nativePath),
          Utf8StdStringToWString(NativeErrorText(error)));
}

int32_t wxFile::Write(const void* buffer, int32_t count) {
  if (m_isRemote || m_fd < 0 || count <= 0 || !buffer) return 0;
  // Filled in by NativeWrite even when it fails, so after an error the result can lie between 0
  // and count.
  size_t written = 0;
  if (!NativeWrite(m_fd, buffer, (size_t)count, &written)) ReportWriteError(errno);
  return (int32_t)written;
}

int32_t wxFile::WriteText(const WString& text) {
  std::string utf8 = WStringToUtf8(text);
  if (m_isRemote || m_fd < 0) return 0;
  // A text too long for the 32-bit count is not written at all, rather than in part.
  if (utf8.size() > (size_t)INT32_MAX) return 0;
  return Write(utf8.data(), (int32_t)utf8.size());
}

int64_t wxFile::WriteLine(const WString& text) {
  if (m_isRemote || m_fd < 0) return 0;
  int64_t sum = WriteText(text);
  // The line ending is written even if the text was not, and its two bytes count: "ab" gives 4 on
  // success. TTextFile::Write relies on this sum to notice a short line.
  sum += Write("\r\n", 2);
  return sum;
}

bool wxFile::Seek(int64_t offset, SeekOrigin origin) {
  if (m_isRemote) {
    int64_t target = origin == fromStart     ? offset
                     : origin == fromCurrent ? (int64_t)m_position + offset
                                             : m_length - offset;
    // The position is clamped to 32 bits but not to the file, and the seek succeeds anyway. From
    // position 10, moving by -15 stores -5, and Read then returns 0 until another seek.
    m_position = (int32_t)std::clamp<int64_t>(target, INT32_MIN, INT32_MAX);
    return true;
  }
  if (m_fd < 0) return false;
  int whence = origin == fromStart ? SEEK_SET : origin == fromCurrent ? SEEK_CUR : SEEK_END;
  return ::lseek(m_fd, (off_t)offset, whence) >= 0;
}

int64_t wxFile::Tell() const {
  if (m_isRemote) return m_position;
  if (m_fd < 0) return -1;
  return (int64_t)::lseek(m_fd, 0, SEEK_CUR);
}

int64_t wxFile::Length() const {
  // A served file has the length its editor announced. A local one is measured on each call, so
  // the result follows what has been written.
  if (m_length >= 0) return m_length;
  if (m_isRemote || m_fd < 0) return -1;
  struct stat st;
  if (::fstat(m_fd, &st) != 0) return -1;
  return (int64_t)st.st_size;
}

bool wxFile::Eof() const {
  if (m_isRemote) return m_position >= m_length;
  int64_t pos = Tell();
  int64_t length = Length();
  // A closed file, or one without a position such as a pipe, counts as being at its end.
  return pos < 0 || length < 0 || pos == length;
}

bool wxFile::Flush() {
  if (m_isRemote) return true;
  if (m_fd < 0) return false;
  if (::fsync(m_fd) == 0 || errno == EINVAL || errno == EROFS) return true;  // pipes, /dev/...
  ReportWriteError(errno);
  return false;
}

bool wxFile::IsOpened() const {
  return m_isRemote || m_fd >= 0;
}

bool wxFile::Close() {
  if (m_isRemote) {
    EditorNotify("CLOS", WStringToUtf8(FormatWString(u"%d", m_remoteId)));
    m_isRemote = false;
    m_remoteId = 0;
    return true;
  }
  if (m_fd < 0) return true;
  int fd = m_fd;
  // Cleared before the close, so even a failed one leaves the file closed and the destructor does
  // not try the same descriptor again, which might belong to another file by then.
  m_fd = -1;
  if (NativeClose(fd)) return true;
  LOG_ERR(u"Closing '%s' failed: %s", Utf8StdStringToWString(m_nativePath),
          Utf8StdStringToWString(NativeErrorText(errno)));
  return false;
}

bool FileExists(const WString& path) {
  if (DebugLinkConnected()) {
    const std::string key = WStringToUtf8(path);
    TExistsCache& cache = ExistsCache();
    bool cached, value;
    {
      TMutexLocker lock(cache.mutex);
      auto it = cache.answers.find(key);
      cached = it != cache.answers.end();
      value = cached && it->second;
    }
    if (cached) return value;
    // Only relative paths are put to the editor and cached. An absolute path misses the cache and
    // is looked up on the local disk below.
    if (!IsAbsolutePath(path)) {
      std::string answer;
      if (!EditorRequest("EXIS", PathRequest(path), answer)) return false;  // not cached: ask again later
      // Any content in the answer means the file exists; an empty answer means it does not, and
      // that is remembered too.
      bool exists = !answer.empty();
      // The lock is not held during the request, so two threads may ask about the same path;
      // emplace then keeps the answer that was stored first.
      TMutexLocker lock(cache.mutex);
      cache.answers.emplace(key, exists);
      return exists;
    }
  }
  std::string native = ToNativePath(RepairNetworkPath(path));
  if (native.empty()) return false;
  struct stat st;
  // A folder does not count as a file, in agreement with OpenWithMode, which refuses to open one.
  return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadFileToString(const char* utf8Path) {
  if (!utf8Path) return std::string();
  wxFile file;
  if (!file.OpenWithMode(Utf8StdStringToWString(utf8Path), u"rb")) return std::string();
  int64_t length = file.Length();
  // A missing file, an empty one and one above 2147483647 bytes all give an empty string, so the
  // caller cannot tell them apart.
  if (length <= 0 || length > INT32_MAX) return std::string();
  std::string data = ReadUpTo(file, length);
  file.Close();
  return data;
}

// ---------------------------------------------------------------------------
// TTextFile
// ---------------------------------------------------------------------------

bool TextFileLoad(TTextFile& file, const WString& path) {
  if (!file.wxFile::Open(path, wxFile::read)) return false;
  int64_t length = file.Length();
  // An empty file counts as a failed load, and the lines of an earlier load stay in place.
  if (length <= 0 || length > INT32_MAX) return false;
  std::string data = ReadUpTo(file, length);
  // The text ends at the first zero byte; whatever follows it is dropped.
  size_t zero = data.find('\0');
  if (zero != std::string::npos) data.resize(zero);

  std::vector<WString> lines;
  size_t start = 0;
  // In "a\r\nb\n" the first line ends at 2 and loses its "\r", the second starts at 3, and start
  // then reaches 5, the size. A final line break therefore adds no empty line, while an empty line
  // in the middle is kept.
  while (start < data.size()) {
    size_t lf = data.find('\n', start);
    size_t end = lf == std::string::npos ? data.size() : lf;
    size_t stop = end;
    // The first test keeps an empty line from looking at a byte in front of its own start.
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.push_back(Utf8StdStringToWString(data.substr(start, stop - start)));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  file.m_lines.swap(lines);
  file.m_currentLine = 0;
  return true;
}

bool TTextFile::Open() {
  return TextFileLoad(*this, m_fileName);
}

bool TTextFile::Create(const WString& path) {
  m_fileName = path;
  return wxFile::Open(path, wxFile::write);
}

bool TTextFile::Create() {
  // Opening for writing empties the file on disk but leaves m_lines alone, so Write can then store
  // the lines held in memory.
  return wxFile::Open(m_fileName, wxFile::write);
}

bool TTextFile::Exists() const {
  return FileExists(m_fileName);
}

WString TTextFile::GetFirstLine() {
  if (m_lines.empty()) return WString();
  m_currentLine = 0;
  return m_lines[0];
}

WString TTextFile::GetNextLine() {
  if ((size_t)m_currentLine < m_lines.size()) ++m_currentLine;
  if (m_currentLine < 0 || (size_t)m_currentLine >= m_lines.size()) return WString();
  return m_lines[(size_t)m_currentLine];
}

bool TTextFile::Eof() const {
  return (size_t)m_currentLine >= m_lines.size();
}

WString TTextFile::GetLine(int index) const {
  if (index < 0 || (size_t)index >= m_lines.size()) return WString();
  return m_lines[(size_t)index];
}

bool TTextFile::Write() {
  // The file must already be open for writing, as Create leaves it; this method does not open it.
  bool ok = IsOpened() && !IsRemote();
  for (const WString& line : m_lines) {
    std::string utf8 = WStringToUtf8(line);
    // Each line should take its UTF-8 bytes plus two for the line ending. A short one makes the
    // result false, but the lines after it are still attempted.
    if (wxFile::WriteLine(line) != (int64_t)utf8.size() + 2) ok = false;
  }
  return ok;
}
