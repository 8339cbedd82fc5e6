// Tests of run-time libraries: file names, loading and symbol look-up, and
// libraries that must already be loaded.
#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

bool InThisProcess(const std::string& fileName) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("/" + fileName) != std::string::npos) return true;
  }
  return false;
}

TEST(DynamicLibrary, FileName) {
  EXPECT_EQ(MakeLibraryFileName(u"steam_api64"), u"libsteam_api64.so");
}

TEST(DynamicLibrary, LoadAndLookUp) {
  TLibraryHandle libm = nullptr;
  ASSERT_TRUE(LoadDynamicLibrary(libm, u"libm.so.6", 2));
  ASSERT_NE(libm, nullptr);
  bool found = false;
  auto cosine = reinterpret_cast<double (*)(double)>(GetLibrarySymbol(libm, u"cos", &found));
  EXPECT_TRUE(found);
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetLibrarySymbol(libm, u"no_such_symbol_in_libm", &found), nullptr);
  EXPECT_FALSE(found);
  EXPECT_EQ(GetLibrarySymbol(libm, u"no_such_symbol_in_libm"), nullptr);
  EXPECT_EQ(FreeDynamicLibrary(libm), 0);

  TLibraryHandle none = reinterpret_cast<TLibraryHandle>(1);
  EXPECT_FALSE(LoadDynamicLibrary(none, u"libcorv_no_such_library.so", 2));
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(LoadDynamicLibrary(none, u"\\no\\such\\folder\\libx.so", 2));
  EXPECT_EQ(GetLibrarySymbol(nullptr, u"cos", &found), nullptr);
  EXPECT_FALSE(found);
}

TEST(DynamicLibrary, AlreadyLoadedOnlyFindsLoadedLibraries) {
  TLibraryHandle handle = nullptr;
  EXPECT_TRUE(LoadDynamicLibrary(handle, u"libm.so.6", kLibraryAlreadyLoaded));  // the C++ runtime needs it
  if (handle) FreeDynamicLibrary(handle);

  // A library that exists on disk but that nothing has loaded.
  const char* candidates[] = {"libexpat.so.1", "libpng16.so.16", "libzstd.so.1", "libbz2.so.1.0", "liblzma.so.5",
                              "libcurl.so.4", "libfreetype.so.6"};
  const char* folders[] = {"/usr/lib/x86_64-linux-gnu/", "/lib/x86_64-linux-gnu/", "/usr/lib/aarch64-linux-gnu/",
                           "/usr/lib/"};
  for (const char* name : candidates) {
    if (InThisProcess(name)) continue;
    for (const char* folder : folders) {
      std::string path = std::string(folder) + name;
      if (!std::filesystem::exists(path)) continue;
      EXPECT_FALSE(LoadDynamicLibrary(handle, Utf8StdStringToWString(path), kLibraryAlreadyLoaded)) << path;
      EXPECT_EQ(handle, nullptr);
      EXPECT_FALSE(InThisProcess(name)) << "a look-up must not load it";
      return;
    }
  }
  GTEST_SKIP() << "no unloaded library found to test with";
}

}  // namespace
