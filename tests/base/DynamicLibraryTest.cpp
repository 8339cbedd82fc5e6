// Tests of run-time libraries: file names, loading and symbol look-up,
// libraries that must already be loaded, and modules built into the process.
#include "base/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "support/LogCapture.h"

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

// A library that is not there is usual (another platform's, a store's that
// was not shipped): the load logs nothing, at any level, and the caller may
// ask why.
TEST(DynamicLibrary, ALibraryThatDoesNotLoadLogsNothingAndSaysWhyToItsCaller) {
  TLogCapture log(LOG_MAX);
  TLibraryHandle handle = nullptr;
  EXPECT_FALSE(LoadDynamicLibrary(handle, u"d3d11.dll"));
  EXPECT_NE(LastDynamicLibraryError().find(u"d3d11.dll"), WString::npos);
  EXPECT_FALSE(LoadDynamicLibrary(handle, u"libm.so.7", kLibraryAlreadyLoaded));
  EXPECT_FALSE(LastDynamicLibraryError().empty());
  EXPECT_EQ(log.Text(), "");
  ASSERT_TRUE(LoadDynamicLibrary(handle, u"libm.so.6"));
  EXPECT_EQ(LastDynamicLibraryError(), u"");
  FreeDynamicLibrary(handle);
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

int FortyTwo() { return 42; }
int Seven() { return 7; }

TEST(DynamicLibrary, InProcessModulesAnswerForTheirName) {
  const auto fortyTwo = reinterpret_cast<TLibraryFunction>(&FortyTwo);
  RegisterInProcessLibrary(u"corv_Test_Module.dll", {{u"Answer", fortyTwo}, {u"Empty", nullptr}});

  // Loaded and already loaded alike, whatever the ASCII case of the name.
  for (int flags : {2, kLibraryAlreadyLoaded}) {
    TLibraryHandle handle = nullptr;
    ASSERT_TRUE(LoadDynamicLibrary(handle, u"CORV_test_module.DLL", flags));
    ASSERT_NE(handle, nullptr);
    bool found = false;
    auto answer = reinterpret_cast<int (*)()>(GetLibrarySymbol(handle, u"Answer", &found));
    EXPECT_TRUE(found);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(GetLibrarySymbol(handle, u"answer", &found), nullptr) << "symbol names are exact";
    EXPECT_FALSE(found);
    EXPECT_EQ(GetLibrarySymbol(handle, u"Empty", &found), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(FreeDynamicLibrary(handle), 0);
    EXPECT_EQ(GetLibrarySymbol(handle, u"Answer"), fortyTwo) << "freeing keeps the module";
  }

  // Registering again replaces the symbols behind the same handle.
  TLibraryHandle first = nullptr;
  ASSERT_TRUE(LoadDynamicLibrary(first, u"corv_test_module.dll"));
  RegisterInProcessLibrary(u"corv_test_module.dll", {{u"Answer", reinterpret_cast<TLibraryFunction>(&Seven)}});
  TLibraryHandle second = nullptr;
  ASSERT_TRUE(LoadDynamicLibrary(second, u"corv_test_module.dll"));
  EXPECT_EQ(first, second);
  EXPECT_EQ(reinterpret_cast<int (*)()>(GetLibrarySymbol(first, u"Answer"))(), 7);

  // Unregistered: the name takes the loader's path again (and fails), and an
  // old handle finds nothing.
  UnregisterInProcessLibrary(u"corv_test_module.dll");
  TLibraryHandle gone = nullptr;
  EXPECT_FALSE(LoadDynamicLibrary(gone, u"corv_test_module.dll", kLibraryAlreadyLoaded));
  EXPECT_FALSE(LoadDynamicLibrary(gone, u"corv_test_module.dll"));
  EXPECT_EQ(gone, nullptr);
  bool found = true;
  EXPECT_EQ(GetLibrarySymbol(first, u"Answer", &found), nullptr);
  EXPECT_FALSE(found);
  EXPECT_EQ(FreeDynamicLibrary(first), 0);
}

}  // namespace
