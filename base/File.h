// The engine's one file handle. Local files are POSIX descriptors (paths in
// engine form go through the platform layer); while an editor is connected
// and file serving is on, relative paths are served by the editor over the
// debug link ("OPEN", "READ", "CLOS"), read-only.
//
// Unlike the handle this mirrors, every failed write and close is reported:
// Write returns the bytes that really reached the file and logs the error,
// Close returns false when the system reports a lost write.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/WString.h"

class wxFile {
 public:
  enum OpenKind { read = 1, write = 2, read_write = 3 };
  enum SeekOrigin { fromStart = 0, fromCurrent = 1, fromEnd = 2 };

  wxFile();
  explicit wxFile(const WString& path);  // opens for reading
  virtual ~wxFile();
  wxFile(const wxFile&) = delete;
  wxFile& operator=(const wxFile&) = delete;

  // "r" opens an existing file for reading, "w" creates or truncates one
  // for writing, "a" opens an existing file for writing (at its start); the
  // last of these letters wins, "b" and "+" are ignored. An open file is
  // closed first.
  bool OpenWithMode(const WString& path, const WString& mode);
  // read "rb", write "wb", anything else "r+b" (which reads only).
  bool Open(const WString& path, OpenKind kind = read);

  int32_t Read(void* buffer, int64_t count);
  int32_t Write(const void* buffer, int32_t count);
  int32_t WriteText(const WString& text);
  int64_t WriteLine(const WString& text);  // text, then CR LF

  // A served file counts fromEnd backwards (length minus offset), as the
  // editor protocol always did.
  bool Seek(int64_t offset, SeekOrigin origin = fromStart);
  int64_t Tell() const;
  int64_t Length() const;
  bool Eof() const;
  bool Flush();  // fsync; false when the data may not have reached the disk
  bool IsOpened() const;
  bool IsRemote() const { return m_isRemote; }
  // False when closing reported an error (a write that was lost).
  bool Close();

  const std::string& NativePath() const { return m_nativePath; }

 private:
  bool OpenServed(const WString& path);
  void ReportWriteError(int error);

  int m_fd = -1;
  int64_t m_length = -1;   // cached only for a served file
  int32_t m_position = 0;  // served files
  int32_t m_remoteId = 0;
  std::unique_ptr<char[]> m_remoteData;
  bool m_isRemote = false;
  std::string m_nativePath;  // for log lines
};

// Exists as a file (not a folder). While an editor is connected, relative
// paths are asked of it ("EXIS") once and the answer is cached for the run.
bool FileExists(const WString& path);

// The whole file, or an empty string when it cannot be opened or is empty.
std::string ReadFileToString(const char* utf8Path);

class TTextFile : public wxFile {
 public:
  TTextFile() = default;
  explicit TTextFile(const WString& fileName) : m_fileName(fileName) {}

  using wxFile::Open;
  using wxFile::Write;

  bool Open();  // loads the stored file name
  bool Create(const WString& path);
  bool Create();
  bool Exists() const;

  WString GetFirstLine();
  WString GetNextLine();
  bool Eof() const;
  int GetLineCount() const { return (int)m_lines.size(); }
  WString GetLine(int index) const;
  void AddLine(const WString& line) { m_lines.push_back(line); }
  void Clear() { m_lines.clear(); }
  // Every line with WriteLine; false when any byte did not reach the file.
  bool Write();

  const WString& GetFileName() const { return m_fileName; }
  void SetFileName(const WString& fileName) { m_fileName = fileName; }

 private:
  friend bool TextFileLoad(TTextFile& file, const WString& path);
  int m_currentLine = 0;
  std::vector<WString> m_lines;
  WString m_fileName;
};

// Reads the file as UTF-8 lines split at LF (one CR before each LF
// dropped; the text ends at the first zero byte). False for a file that
// cannot be opened or is empty; the file stays open.
bool TextFileLoad(TTextFile& file, const WString& path);
