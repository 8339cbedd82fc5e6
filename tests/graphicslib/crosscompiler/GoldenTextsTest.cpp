// Small GLSL stages through all six targets, compared with reviewed texts in
// golden/. CORV_UPDATE_GOLDEN=1 rewrites the texts (review the difference).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TranslationFixture.h"

namespace {

// Runs each listed stage file through every target and compares the text byte for byte with the
// stored one, or rewrites the stored one when the environment variable is set. A second pass
// compiles the two HLSL texts and compares success with the stage's flag. The array is indexed by
// the target's enum value and its names form the golden file names, so its order must follow the
// enum.
const char* const kTargetNames[kTranslationTargetCount] = {"glsles100", "hlsl30", "hlsl40", "pssl", "metal", "glsl450"};

// A file that cannot be opened gives an empty string, not an error; the checks in the test have to
// notice it.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct TGoldenStage {
  const char* file;
  bool compilesAsHlsl;  // false where the text keeps an untranslated form
};

class GoldenTexts : public TranslationTest, public ::testing::WithParamInterface<TGoldenStage> {};

TEST_P(GoldenTexts, MatchTheReviewedTexts) {
  const std::string folder = CROSSCOMPILER_GOLDEN_DIR;
  const std::string name = GetParam().file;
  const std::string source = ReadText(folder + "/" + name);
  ASSERT_FALSE(source.empty()) << name;
  const bool fragment = name.ends_with(".frag");
  const bool update = std::getenv("CORV_UPDATE_GOLDEN") != nullptr;
  for (TranslationTarget target : kAllTargets) {
    const std::string text = Translate(source, fragment ? EShLangFragment : EShLangVertex, target);
    const std::string goldenPath = folder + "/" + name + "." + kTargetNames[static_cast<int>(target)] + ".txt";
    if (update) {
      std::ofstream(goldenPath, std::ios::binary) << text;
      continue;
    }
    // A missing golden file reads as empty, so it fails here against any non-empty translation.
    EXPECT_EQ(text, ReadText(goldenPath)) << goldenPath;
  }
  // The HLSL texts pass our compiler module unless they keep an untranslated form.
  for (TranslationTarget target : {TranslationTarget::Hlsl30, TranslationTarget::Hlsl40}) {
    testing::internal::CaptureStdout();
    const std::string entry = Translate(source, fragment ? EShLangFragment : EShLangVertex, target,
                                        TTranslateFlags::Tree | TTranslateFlags::Compile);
    testing::internal::GetCapturedStdout();
    // Works both ways: a stage marked false must fail to compile, so its flag has to change once
    // its text compiles.
    EXPECT_EQ(!entry.empty(), GetParam().compilesAsHlsl) << name << " " << m_sink.info.c_str();
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, GoldenTexts,
                         ::testing::Values(TGoldenStage{"textured.vert", true}, TGoldenStage{"textured.frag", true},
                                           TGoldenStage{"vertexcolor.vert", true},
                                           TGoldenStage{"skinning.vert", true}, TGoldenStage{"lights.frag", true},
                                           TGoldenStage{"effects.frag", false}),
                         [](const ::testing::TestParamInfo<TGoldenStage>& info) {
                           std::string name = info.param.file;
                           // Test names may hold only letters, digits and underscores:
                           // textured.vert becomes textured_vert.
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

}  // namespace
