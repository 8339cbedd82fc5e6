// The program binary cache: keys from the driver's strings and the sources,
// files checked before the driver sees their bytes.
#include "graphicslib/subsystemGL/GLProgramCache.h"

#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "base/File.h"
#include "base/Log.h"
#include "base/Seams.h"
#include "base/WString.h"
#include "files/Digest.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"

namespace {

// A file holds this mark, the format version, the driver text and the sources, each after its
// length, then binary format, binary length, checksum and the binary itself. StoreCachedGLProgram
// and LoadCachedGLProgram must keep to the same order.
constexpr char kMagic[8] = {'C', 'O', 'R', 'V', 'P', 'R', 'O', 'G'};
// Raise it when the layout changes: files with another number count as damaged and are not used.
constexpr uint32_t kFormatVersion = 1;
// No driver's program comes near it.
constexpr size_t kMaxBinaryBytes = size_t(64) << 20;
// A game that makes a new source text again and again fills no disk: past
// this many files the folder takes no more.
constexpr int kMaxFiles = 1024;

// While empty, the cache is off: GLProgramCacheKey returns its key unfilled.
std::string g_folder;
int g_files = -1;  // the folder's program files, counted at its first store
const bool g_folderSeam = RegisterSeam("SetGLProgramCacheFolder", [] { return uint64_t(g_folder.size()); });

void PutU32(std::string& out, uint32_t value) {
  // Lowest byte first whatever the machine: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFFu));
}

// Reads a little-endian number at at; false when the text ends first.
bool TakeU32(std::string_view text, size_t& at, uint32_t& value) {
  // The first test guards the subtraction, which is unsigned and would wrap to a huge number. On
  // failure at does not move.
  if (at > text.size() || text.size() - at < 4) return false;
  value = 0;
  // Without the cast to uint8_t a byte of 0x80 or more could widen as a negative char and set all
  // the higher bits.
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(text[at + size_t(i)])) << (8 * i);
  at += 4;
  return true;
}

// Runs one CRC on through all the parts, so storing and loading must pass the same values in the
// same order. The format goes in as four bytes, as it stands in the file.
uint32_t Checksum(std::string_view driver, std::string_view sources, uint32_t format, const void* binary,
                  size_t length) {
  std::string formatBytes;
  PutU32(formatBytes, format);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (const std::string_view part : {driver, sources, std::string_view(formatBytes)}) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(part.data()), uInt(part.size()));
  }
  crc = crc32(crc, reinterpret_cast<const Bytef*>(binary), uInt(length));
  return uint32_t(crc);
}

// A length-prefixed text at at; false when the text ends first.
bool TakeText(std::string_view text, size_t& at, std::string_view& out) {
  uint32_t length = 0;
  // After TakeU32 at is within the text, so the subtraction cannot wrap and a length too large is
  // refused before any read. The result is a view into text, which must outlive it.
  if (!TakeU32(text, at, length) || length > text.size() - at) return false;
  out = text.substr(at, length);
  at += length;
  return true;
}

std::string DriverString(GLenum which) {
  const GLubyte* text = g_gl.GetString != nullptr ? g_gl.GetString(which) : nullptr;
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// A source as a length and its bytes, so no two lists of texts share a key.
void PutText(std::string& key, const char* label, const char* text) {
  // "vertex" with the text "ab" adds "vertex 2", a line break, "ab" and another. A null text adds
  // "vertex -", so a missing stage differs from an empty one, whose length is 0.
  key += label;
  if (text == nullptr) {
    key += " -\n";
    return;
  }
  const size_t length = std::strlen(text);
  key += ' ' + std::to_string(length) + '\n';
  key.append(text, length);
  key += '\n';
}

int CountProgramFiles(const std::filesystem::path& folder) {
  std::error_code error;
  int count = 0;
  // The overloads with an error code end the count at a folder that cannot be read, where the
  // others would throw. Temporary files end in ".tmp" and a process number, so they are not
  // counted.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".bin") ++count;
  }
  return count;
}

}  // namespace

// Forgets the count, which belonged to the old folder, and cuts slashes at the end: "a/b//"
// becomes "a/b", while "/" alone stays.
void SetGLProgramCacheFolder(const std::string& folder) {
  g_folder = folder;
  g_files = -1;
  while (g_folder.size() > 1 && g_folder.back() == '/') g_folder.pop_back();
}

const std::string& GLProgramCacheFolder() { return g_folder; }

TGLProgramKey GLProgramCacheKey(const TGLProgramSources& sources) {
  TGLProgramKey key;
  if (g_folder.empty() || g_gl.ProgramBinary == nullptr || g_gl.GetProgramBinary == nullptr ||
      g_gl.ProgramParameteri == nullptr || g_gl.GetIntegerv == nullptr) {
    return key;
  }
  GLint formats = 0;
  g_gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  // A driver may have the entry points and yet offer no binary format, in which case there is
  // nothing to store or load.
  if (formats <= 0) return key;
  key.driver = "vendor " + DriverString(GL_VENDOR) + "\nrenderer " + DriverString(GL_RENDERER) + "\nversion " +
               DriverString(GL_VERSION) + '\n';
  PutText(key.sources, "fragment", sources.fragment);
  PutText(key.sources, "vertex", sources.vertex);
  PutText(key.sources, "geometry", sources.geometry);
  PutText(key.sources, "feedback", sources.feedbackVaryings != nullptr ? sources.feedbackVaryings[0] : nullptr);
  return key;
}

// Only the sources make the name, so after a driver change the new program replaces the old file
// instead of adding one. The 20 digest bytes give 40 hex digits and a terminator.
std::string GLProgramCachePath(const TGLProgramKey& key) {
  uint8_t digest[20];
  Sha1Calc(key.sources.data(), int32_t(key.sources.size()), digest);
  char hex[41];
  Sha1ToHexString(digest, hex);
  return g_folder + '/' + hex + ".bin";
}

GLuint LoadCachedGLProgram(const TGLProgramKey& key) {
  if (key.Empty()) return 0;
  const std::string path = GLProgramCachePath(key);
  const std::string file = ReadFileToString(path.c_str());
  // Nothing to read: no file yet, unless an empty one stands there.
  std::error_code error;
  if (file.empty() && !std::filesystem::exists(path, error)) return 0;
  const std::string_view text(file);
  size_t at = sizeof kMagic;
  uint32_t version = 0, format = 0, length = 0, checksum = 0;
  std::string_view driver, sources;
  // The reads stand in file order and each moves at forward; the first failure skips the rest. The
  // length must match the remaining bytes exactly, so a cut file and one with bytes added both
  // fail, and the checksum runs only on fields already read.
  const bool complete = text.size() >= sizeof kMagic && std::memcmp(text.data(), kMagic, sizeof kMagic) == 0 &&
                        TakeU32(text, at, version) && version == kFormatVersion && TakeText(text, at, driver) &&
                        TakeText(text, at, sources) && TakeU32(text, at, format) && TakeU32(text, at, length) &&
                        TakeU32(text, at, checksum) && length > 0 && length == text.size() - at &&
                        checksum == Checksum(driver, sources, format, text.data() + at, length);
  const WString shown = MakeWideString(path.c_str());
  if (!complete) {
    LOG_WARN(u"Program cache file '%s' is damaged: the program is compiled and the file written again.", shown);
    return 0;
  }
  // The whole sources are compared, not just the digest in the name. Both views point into file,
  // which lives to the end of the function.
  if (sources != key.sources) {
    // Two source sets of one name: the later program takes the file.
    LOG_INF(u"Program cache file '%s' holds another program: the program is compiled and the file written again.",
            shown);
    return 0;
  }
  if (driver != key.driver) {
    LOG_INF(u"Program cache file '%s' is from another driver: the program is compiled and the file written again.",
            shown);
    return 0;
  }
  const GLuint program = g_gl.CreateProgram();
  g_gl.ProgramBinary(program, GLenum(format), text.data() + at, GLsizei(length));
  // Starts as false, so a query that fails counts as a refusal. A driver may refuse a binary even
  // when its strings match the key.
  GLint linked = GL_FALSE;
  g_gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    DropGLErrors();  // a refused binary or a failed read may leave one
    g_gl.DeleteProgram(program);
    LOG_WARN(u"Program cache file '%s' was refused by the driver: the program is compiled and the file written again.",
             shown);
    return 0;
  }
  // The program now belongs to the caller; every other way out returns 0 and leaves no program
  // behind.
  return program;
}

bool StoreCachedGLProgram(const TGLProgramKey& key, GLuint program) {
  if (key.Empty()) return false;
  GLint length = 0;
  g_gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0 || size_t(length) > kMaxBinaryBytes) return false;
  std::vector<char> binary(static_cast<size_t>(length));
  GLsizei written = 0;
  GLenum format = 0;
  g_gl.GetProgramBinary(program, length, &written, &format, binary.data());
  // The driver may write fewer bytes than it announced, so from here on written, not length, is
  // the binary's size.
  if (written <= 0 || written > length) {
    DropGLErrors();
    return false;
  }
  std::string file(kMagic, sizeof kMagic);
  PutU32(file, kFormatVersion);
  PutU32(file, uint32_t(key.driver.size()));
  file += key.driver;
  PutU32(file, uint32_t(key.sources.size()));
  file += key.sources;
  PutU32(file, uint32_t(format));
  PutU32(file, uint32_t(written));
  PutU32(file, Checksum(key.driver, key.sources, uint32_t(format), binary.data(), size_t(written)));
  file.append(binary.data(), size_t(written));

  std::error_code error;
  std::filesystem::create_directories(g_folder, error);
  // The result of creating the folder is not looked at; what counts is that a folder stands there
  // now.
  if (!std::filesystem::is_directory(g_folder, error)) return false;
  const std::string path = GLProgramCachePath(key);
  if (g_files < 0) g_files = CountProgramFiles(g_folder);
  const bool replaces = std::filesystem::exists(path, error);
  // Writing over a file adds none, so a full folder still takes a new version of a program it
  // holds.
  if (!replaces && g_files >= kMaxFiles) return false;
  // Another player writing the same program renames a file of its own.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  // Written beside its final place and then renamed, which on POSIX replaces the old file in one
  // step: a reader finds the old file or the whole new one, never half of it.
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(file.data(), std::streamsize(file.size()));
  out.close();
  // Tested after close, so that a failed flush is noticed too. The rename runs only when the
  // writing went well, and error then tells its outcome.
  if (!out || (std::filesystem::rename(temporary, path, error), error)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  if (!replaces) ++g_files;
  return true;
}
