// The libraries the player binds at their first call (base/LazyBinding.h)
// and those it links from their archives stay out of its program file's
// needed list: there, they would be loaded before main and searched by every
// symbol lookup of the GL driver's load, and the first frame would wait for
// them.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/LazyBinding.h"

namespace {

#if CORV_LAZY_BINDING

// The bytes [offset, offset + size) of a file; empty when it cannot give them.
std::string ReadPart(FILE* file, uint64_t offset, uint64_t size) {
  std::string part(size, '\0');
  if (std::fseek(file, long(offset), SEEK_SET) != 0 || std::fread(part.data(), 1, size, file) != size) return {};
  return part;
}

// The DT_NEEDED names of a 64-bit ELF file; empty when it is not one.
std::vector<std::string> NeededLibraries(const char* path) {
  std::vector<std::string> names;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
  if (!file) return names;
  Elf64_Ehdr header;
  const std::string head = ReadPart(file.get(), 0, sizeof header);
  if (head.size() != sizeof header || std::memcmp(head.data(), ELFMAG, SELFMAG) != 0) return names;
  std::memcpy(&header, head.data(), sizeof header);
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)) return names;
  const std::string table = ReadPart(file.get(), header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr));
  if (table.empty()) return names;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), table.data(), table.size());
  for (const Elf64_Shdr& dynamic : sections) {
    if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= sections.size()) continue;
    const std::string entries = ReadPart(file.get(), dynamic.sh_offset, dynamic.sh_size);
    const Elf64_Shdr& stringSection = sections[dynamic.sh_link];
    const std::string strings = ReadPart(file.get(), stringSection.sh_offset, stringSection.sh_size);
    for (size_t at = 0; at + sizeof(Elf64_Dyn) <= entries.size(); at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, entries.data() + at, sizeof entry);
      if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < strings.size()) {
        names.emplace_back(strings.c_str() + entry.d_un.d_val);
      }
    }
  }
  return names;
}

// The names in needed that begin with one of the prefixes.
std::vector<std::string> Linked(const std::vector<std::string>& needed, const std::vector<const char*>& prefixes) {
  std::vector<std::string> linked;
  for (const std::string& name : needed) {
    for (const char* prefix : prefixes) {
      if (name.rfind(prefix, 0) == 0) linked.push_back(name);
    }
  }
  return linked;
}

TEST(PlayerLibraries, TheLibrariesBoundAtTheirFirstCallAreNotLinked) {
  const std::vector<std::string> needed = NeededLibraries(CORPLAYER_PATH);
  ASSERT_FALSE(needed.empty()) << CORPLAYER_PATH;
  const std::vector<const char*> bound = {
      "libavformat",   "libavcodec", "libavutil", "libswresample", "libswscale",  "librsvg",    "libcairo",
      "libwebp",       "libjpeg",    "libfontconfig", "libcurl", "libassimp", "libvorbisfile", "libopusfile",
      "libsqlite3"};
  for (const std::string& name : Linked(needed, bound)) ADD_FAILURE() << name << " is linked into the player";
}

// GLEW, GLU and utf8proc link from their archives (cmake/Dependencies.cmake).
TEST(PlayerLibraries, TheLibrariesLinkedFromTheirArchivesAreNotNeeded) {
  const std::vector<std::string> needed = NeededLibraries(CORPLAYER_PATH);
  ASSERT_FALSE(needed.empty()) << CORPLAYER_PATH;
  for (const std::string& name : Linked(needed, {"libGLEW", "libGLU", "libutf8proc"})) {
    ADD_FAILURE() << name << " is needed by the player";
  }
}

#else

TEST(PlayerLibraries, LinkedWhereTheBindingIsOff) { GTEST_SKIP() << "the libraries are linked on this target"; }

#endif

}  // namespace
