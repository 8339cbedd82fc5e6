// Tests of the native-path layer: separators, case folding and the
// resolution of letter case component by component.
#include "base/platform/NativePath.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>


namespace {

TEST(NativePath, SeparatorsOnly) {
  EXPECT_EQ(ToNativePathText(WString(u"a\\b/c")), "a/b/c");
  EXPECT_EQ(ToNativePathText(WString(u"\\\\x\\y")), "//x/y");
  EXPECT_EQ(FromNativePath("/home/u/x"), u"\\home\\u\\x");
}

TEST(NativePath, FoldCase) {
  EXPECT_EQ(FoldNameCase("Hero.PNG"), "hero.png");
  EXPECT_EQ(FoldNameCase("\xc3\x84pfel"), "\xc3\xa4pfel");      // Ä -> ä
  EXPECT_EQ(FoldNameCase("\xd0\x94\xd0\xb0"), "\xd0\xb4\xd0\xb0");  // Дa -> да
  EXPECT_EQ(FoldNameCase("\xc5\x81"), "\xc5\x82");                // Ł -> ł
  EXPECT_EQ(FoldNameCase("bad\xff\xfe"), "bad\xff\xfe");          // invalid bytes kept
}

TEST(NativePath, ResolvesLetterCaseComponentByComponent) {
  TTempFolder tmp;
  ASSERT_TRUE(tmp.Valid());
  tmp.WriteFile("Scenes/Room One/Back.PNG", "x");
  const std::string expected = tmp.Native("Scenes/Room One/Back.PNG");
  EXPECT_EQ(ToNativePath(tmp.Engine("scenes\\ROOM ONE\\back.png")), expected);
  EXPECT_EQ(ToNativePath(tmp.Engine("Scenes\\Room One\\Back.PNG")), expected);
  // A missing component ends the resolution; the rest stays as written.
  EXPECT_EQ(ToNativePath(tmp.Engine("scenes\\new\\File.txt")), tmp.Native("Scenes/new/File.txt"));
  // The cache is checked against the disk: a renamed folder is found again.
  std::filesystem::rename(tmp.Native("Scenes"), tmp.Native("SCENES"));
  EXPECT_EQ(ToNativePath(tmp.Engine("scenes\\room one\\back.png")), tmp.Native("SCENES/Room One/Back.PNG"));
  ClearNativePathCache();
  EXPECT_EQ(ToNativePath(tmp.Engine("scenes\\room one\\back.png")), tmp.Native("SCENES/Room One/Back.PNG"));

  TCurrentFolder cwd(tmp.Native());
  EXPECT_EQ(ToNativePath(WString(u"scenes\\room one\\back.png")), "SCENES/Room One/Back.PNG");
  EXPECT_EQ(ToNativePath(WString(u"")), "");
}

}  // namespace
