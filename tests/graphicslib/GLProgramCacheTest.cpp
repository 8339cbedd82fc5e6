// The program binary cache on llvmpipe: a program linked once comes back from
// its file without compiling and draws the same; damaged, cut, foreign and
// refused files are compiled over with one log line and written again; a
// folder that cannot be written changes nothing and says nothing.
#include "graphicslib/subsystemGL/GLProgramCache.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "graphicslib/subsystemGL/GLShader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Builds one small program through GLShader while the cache folder points into a temporary folder,
// then judges the result by a pixel, by the number of stages attached and by the log. No attached
// stage means the program came from its file; two mean both sources were compiled. To spoil a
// single field, a test takes a good file apart with Parse and puts it together again with Encode,
// whose fresh checksum lets the change reach the later checks. The folder is set through a free
// function, not on the fixture, so TearDown clears it for whatever runs next.
const char* const kVertex =
    "attribute vec2 position;\n"
    "uniform mat4 projection;\n"
    "void main() { gl_Position = projection * vec4(position, 0.0, 1.0); }\n";
const char* const kFragment =
    "uniform vec4 tint;\n"
    "void main() { gl_FragColor = tint * vec4(1.0, 0.5, 0.25, 1.0); }\n";

// The fields of a cache file, as the header describes them.
struct TCacheFile {
  std::string driver;
  std::string sources;
  uint32_t format = 0;
  std::string binary;
};

// Reads little-endian: the bytes 01 02 00 00 give 513. The cast to uint8_t matters where char is
// signed, since a byte of 0xFF would otherwise widen to 0xFFFFFFFF and set the higher bytes too.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
  return value;
}

void PutU32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFFu));
}

// Expects a complete file as the cache wrote it, because the lengths are followed without a check.
// The first length sits at 12, after the 8-byte tag and the 4-byte format version. With a driver
// text of 5 bytes, the text starts at 16 and the length of the sources is at 21.
TCacheFile Parse(const std::string& bytes) {
  TCacheFile file;
  size_t at = 12;
  const uint32_t driverLength = U32At(bytes, at);
  file.driver = bytes.substr(at + 4, driverLength);
  at += 4 + driverLength;
  const uint32_t sourcesLength = U32At(bytes, at);
  file.sources = bytes.substr(at + 4, sourcesLength);
  at += 4 + sourcesLength;
  file.format = U32At(bytes, at);
  // Three words stand before the binary: its format at +0, its length at +4 and the checksum at
  // +8, so the bytes themselves start at +12.
  file.binary = bytes.substr(at + 12, U32At(bytes, at + 4));
  return file;
}

// A well-formed file of the fields, its checksum made again.
std::string Encode(const TCacheFile& file) {
  std::string out = "CORVPROG";
  PutU32(out, 1);
  PutU32(out, uint32_t(file.driver.size()));
  out += file.driver;
  PutU32(out, uint32_t(file.sources.size()));
  out += file.sources;
  PutU32(out, file.format);
  PutU32(out, uint32_t(file.binary.size()));
  std::string formatBytes;
  PutU32(formatBytes, file.format);
  // The const reference gives every address in the list below the type const std::string*; mixed
  // pointer types would not deduce to one initializer list.
  const std::string& format = formatBytes;
  uLong crc = crc32(0L, Z_NULL, 0);
  // The checksum runs over the contents in this order. The tag, the version and the three lengths
  // are outside it.
  for (const std::string* part : {&file.driver, &file.sources, &format, &file.binary}) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(part->data()), uInt(part->size()));
  }
  PutU32(out, uint32_t(crc));
  return out + file.binary;
}

class GLProgramCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_gl.Ready()) << m_gl.Error();
    ASSERT_TRUE(m_folder.Valid());
    SetGLProgramCacheFolder(m_folder.Native("programs"));
  }
  void TearDown() override { SetGLProgramCacheFolder(std::string()); }

  // The key takes the sources in the order fragment, vertex, as CompileSource does; swapped, it
  // would name a different file from the one the shader writes.
  std::string CachePath() const { return GLProgramCachePath(GLProgramCacheKey({kFragment, kVertex})); }
  std::string CacheName() const { return "programs/" + std::filesystem::path(CachePath()).filename().string(); }
  std::string CacheFile() const { return m_folder.ReadFile(CacheName()); }
  void WriteCacheFile(const std::string& bytes) const { ASSERT_TRUE(m_folder.WriteFile(CacheName(), bytes)); }

  // The shader built through the cache, drawn over the whole target; how
  // many stages it attached (none for a program from its file).
  TRgba Draw(GLShader& shader, int* attached) {
    // A spy for each call, so that the count covers this build alone and not the ones before it.
    TGLSpy spy;
    EXPECT_TRUE(shader.CompileSource(kFragment, kVertex, nullptr, nullptr));
    *attached = TGLSpy::Counts().attach;
    shader.SetMat4("projection", PixelOrtho(m_gl.Width(), m_gl.Height()));
    shader.SetVec4("tint", 0.8f, 0.8f, 0.8f, 1.0f);
    // Black differs from the expected colour in every channel but alpha, so a quad that was not
    // drawn cannot pass.
    m_gl.Device().SetClearColor(0, 0, 0, 1);
    m_gl.Device().Clear(false);
    DrawQuad(m_gl.Device(), shader, {PixelPositions(m_gl.Width(), m_gl.Height())});
    return m_gl.Pixel(3, 3);
  }

  // The cache file of the test's program, written by compiling it once.
  std::string SeededCacheFile() {
    int attached = -1;
    GLShader seed;
    Draw(seed, &attached);
    return CacheFile();
  }

  TGLHarness m_gl{8, 8};
  TTempFolder m_folder{"corv-program-cache"};
};

// The tint of 0.8 times the fragment's (1.0, 0.5, 0.25) is (0.8, 0.4, 0.2), and times 255 that is
// 204, 102, 51.
const TRgba kDrawn{204, 102, 51, 255};

TEST_F(GLProgramCacheTest, ALinkedProgramComesBackFromItsFileAndDrawsTheSame) {
  if (GLProgramCacheKey({kFragment, kVertex}).Empty()) GTEST_SKIP() << "the driver keeps no program binaries";
  int attached = -1;
  GLShader first;
  EXPECT_TRUE(RgbaNear(Draw(first, &attached), kDrawn));
  EXPECT_EQ(attached, 2);
  ASSERT_FALSE(CacheFile().empty());

  // Opened after the first build, so only what loading from the file says is captured.
  TLogCapture log(LOG_INFO);
  GLShader second;
  EXPECT_TRUE(RgbaNear(Draw(second, &attached), kDrawn));
  EXPECT_EQ(attached, 0) << "compiled again instead of loading the file";
  // A program that was loaded and not compiled must still answer for its attributes.
  EXPECT_EQ(second.GetAttribLocation("position"), 0);
  EXPECT_EQ(log.Text(), "");

  // Other sources are another program, in a file of their own.
  const char* const other = "void main() { gl_FragColor = vec4(1.0); }\n";
  EXPECT_NE(GLProgramCachePath(GLProgramCacheKey({other, kVertex})), CachePath());
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLProgramCacheTest, BadFilesAreCompiledOverWithOneLineAndWrittenAgain) {
  if (GLProgramCacheKey({kFragment, kVertex}).Empty()) GTEST_SKIP() << "the driver keeps no program binaries";
  int attached = -1;
  const std::string good = SeededCacheFile();
  ASSERT_FALSE(good.empty());

  struct TCase {
    const char* what;
    std::function<std::string(const std::string&)> spoil;
    const char* logged;
  };
  // The first six cases edit raw bytes. Byte 8 is the low byte of the format version; bytes 12 and
  // 15 are the ends of the driver length, which becomes about 2 GB. The last three go through
  // Encode, so their checksum agrees and the file is turned down for its contents instead.
  const TCase cases[] = {
      {"a flipped byte", [](std::string f) { f[f.size() / 2] ^= 0x20; return f; }, "is damaged"},
      {"cut short", [](const std::string& f) { return f.substr(0, f.size() - 7); }, "is damaged"},
      {"cut in its header", [](const std::string& f) { return f.substr(0, 10); }, "is damaged"},
      {"empty", [](const std::string&) { return std::string(); }, "is damaged"},
      {"a later format", [](std::string f) { f[8] = 2; return f; }, "is damaged"},
      {"a length past its end", [](std::string f) { f[12] = char(0xFF); f[15] = 0x7F; return f; }, "is damaged"},
      {"another driver",
       [](const std::string& f) {
         TCacheFile file = Parse(f);
         file.driver = "vendor Elsewhere\nrenderer Some GPU\nversion 9.9\n";
         return Encode(file);
       },
       "is from another driver"},
      {"another program of the same name",
       [](const std::string& f) {
         TCacheFile file = Parse(f);
         // The file keeps its name while its stored sources differ, as if two programs had the
         // same key. Comparing the full text is what tells them apart.
         file.sources += "x";
         return Encode(file);
       },
       "holds another program"},
      {"a binary the driver refuses",
       [](const std::string& f) {
         TCacheFile file = Parse(f);
         // Inverting every third byte leaves the format and length as they were, and the checksum
         // is made again, so only the driver can notice.
         for (size_t i = 0; i < file.binary.size(); i += 3) file.binary[i] = char(~file.binary[i]);
         return Encode(file);
       },
       "was refused by the driver"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case spoils the saved good bytes, not the file the previous case left behind.
    WriteCacheFile(c.spoil(good));
    {
      TLogCapture log(LOG_INFO);
      GLShader shader;
      EXPECT_TRUE(RgbaNear(Draw(shader, &attached), kDrawn));
      EXPECT_EQ(attached, 2);
      const std::string text = log.Text();
      EXPECT_NE(text.find(c.logged), std::string::npos) << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // Written again: the next start loads it without a word.
    TLogCapture log(LOG_INFO);
    // Nothing is written between the two builds by the test itself, so an attach count of 0 proves
    // the first one replaced the bad file.
    GLShader again;
    EXPECT_TRUE(RgbaNear(Draw(again, &attached), kDrawn));
    EXPECT_EQ(attached, 0);
    EXPECT_EQ(log.Text(), "");
  }
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLProgramCacheTest, AFolderThatCannotBeWrittenChangesNothing) {
  // With a regular file of that name in the way, no folder can be created beneath it.
  ASSERT_TRUE(m_folder.WriteFile("blocked", "a file where the folder would be"));
  for (const std::string& folder : {m_folder.Native("blocked/programs"), std::string()}) {
    SetGLProgramCacheFolder(folder);
    TLogCapture log(LOG_INFO);
    int attached = -1;
    GLShader shader;
    EXPECT_TRUE(RgbaNear(Draw(shader, &attached), kDrawn));
    EXPECT_EQ(attached, 2);
    EXPECT_EQ(log.Text(), "");
  }
  // SetUp only named this folder. Both builds ran after the setting had changed, and naming a
  // folder does not create it.
  EXPECT_FALSE(m_folder.Exists("programs"));
  EXPECT_TRUE(GLProgramCacheKey({kFragment, kVertex}).Empty());  // no folder: no cache
}

TEST_F(GLProgramCacheTest, AFullFolderTakesNoNewProgramsButRenewsItsOwn) {
  if (GLProgramCacheKey({kFragment, kVertex}).Empty()) GTEST_SKIP() << "the driver keeps no program binaries";
  int attached = -1;
  const std::string good = SeededCacheFile();
  // These 1023 files and the seeded one make 1024, the count at which the folder is full. Empty
  // files count as well.
  for (int i = 1; i < 1024; ++i) ASSERT_TRUE(m_folder.WriteFile("programs/" + std::to_string(i) + ".bin", ""));
  SetGLProgramCacheFolder(m_folder.Native("programs"));  // counted again at the next store

  // A new program is compiled and not kept.
  const char* const other = "void main() { gl_FragColor = vec4(1.0); }\n";
  const std::string otherPath = GLProgramCachePath(GLProgramCacheKey({other, kVertex}));
  GLShader full;
  EXPECT_TRUE(full.CompileSource(other, kVertex, nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(otherPath));
  // A file of its own, written again, still is.
  WriteCacheFile(good.substr(0, 20));
  {
    TLogCapture log(LOG_INFO);
    // The file was cut to 20 bytes, so this build has to compile. Its path already exists, and
    // replacing it leaves the count at 1024.
    GLShader renewed;
    Draw(renewed, &attached);
    EXPECT_EQ(attached, 2);
  }
  GLShader loaded;
  EXPECT_TRUE(RgbaNear(Draw(loaded, &attached), kDrawn));
  EXPECT_EQ(attached, 0);
}

}  // namespace
