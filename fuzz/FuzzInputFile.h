// The input of a fuzz target as a file, for the readers that open a path
// (the picture decoders choose by the extension, FreeType opens the font
// file). Each input is written into a private folder (mkdtemp, mode 0700,
// under the system's temporary folder), and file and folder go as soon as
// the input is read: however libFuzzer ends a run between two inputs (its
// time or run limit, a signal), nothing is left behind. The folder keeps its
// name from one input to the next while nobody else takes it, so the same
// input is read from the same path.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

class TFuzzInputFolder {
 public:
  // prefix: the start of the folder's name ("corv-fuzz-picture");
  // fileName: the input's name in it ("input.png").
  TFuzzInputFolder(std::string prefix, std::string fileName)
      : m_prefix(std::move(prefix)), m_fileName(std::move(fileName)) {}
  TFuzzInputFolder(const TFuzzInputFolder&) = delete;
  TFuzzInputFolder& operator=(const TFuzzInputFolder&) = delete;

  // Makes the folder and writes the bytes into the file there; its path, or
  // empty (with nothing left on disk) when the file cannot be written. A
  // folder that cannot be made ends the run: it would read no input.
  std::string Write(const uint8_t* data, size_t size) {
    if (!MakeFolder()) {
      std::perror("fuzz input folder");
      std::abort();
    }
    const std::string path = m_folder + "/" + m_fileName;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    for (size_t done = 0; written && done < size;) {
      const ssize_t n = ::write(fd, data + done, size - done);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno != EINTR) {
        written = false;
      }
    }
    if (fd >= 0) ::close(fd);
    if (!written) {
      Remove();
      return std::string();
    }
    return path;
  }

  // Removes the file and the folder, when they are there.
  void Remove() {
    if (!m_made) return;
    m_made = false;
    ::unlink((m_folder + "/" + m_fileName).c_str());
    ::rmdir(m_folder.c_str());
  }

 private:
  bool MakeFolder() {
    if (m_made) return true;
    // mkdir fails on a name that is taken, so the folder made here is ours.
    if (!m_folder.empty() && ::mkdir(m_folder.c_str(), 0700) == 0) return m_made = true;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (m_prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      m_folder.clear();
      return false;
    }
    m_folder = pattern;
    return m_made = true;
  }

  std::string m_prefix;
  std::string m_fileName;
  std::string m_folder;  // the name of the last folder made, empty before
  bool m_made = false;   // the folder is there
};

// One input on disk while this lives.
class TFuzzInputFile {
 public:
  TFuzzInputFile(TFuzzInputFolder& folder, const uint8_t* data, size_t size)
      : m_folder(folder), m_path(folder.Write(data, size)) {}
  ~TFuzzInputFile() { m_folder.Remove(); }
  TFuzzInputFile(const TFuzzInputFile&) = delete;
  TFuzzInputFile& operator=(const TFuzzInputFile&) = delete;

  // Empty when the input could not be written.
  const std::string& Path() const { return m_path; }

 private:
  TFuzzInputFolder& m_folder;
  std::string m_path;
};
