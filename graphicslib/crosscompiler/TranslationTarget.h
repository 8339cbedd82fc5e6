// The six languages the shader cross-compiler writes, the flags each one sets
// on the writer, and the per-target vector words the type names use.
#pragma once

#include <string>

// The index a caller passes; the numbers are part of the interface.
enum class TranslationTarget : int {
  GlslEs100 = 0,
  Hlsl30 = 1,
  Hlsl40 = 2,
  Pssl = 3,
  Metal = 4,
  Glsl450 = 5,
};
constexpr int kTranslationTargetCount = 6;

bool IsTranslationTarget(int index);

// What steers every writer of a translation. Glsl450 sets hlslFamily and
// modelFour while the declarations are written and clears them for the
// function bodies, so that bodies come out in GLSL form.
struct TTargetFlags {
  bool hlslFamily = false;
  bool modelFour = false;
  bool psslTarget = false;
  bool metalTarget = false;
  bool vulkanGlsl = false;
  bool fragmentStage = false;
};

// The flags of a target as the declarations see them.
TTargetFlags TargetFlagsFor(TranslationTarget target, bool fragmentStage);

// The float and boolean vector prefixes ("vec"/"bvec" on the GLSL targets,
// "float"/"bool" on the others): process-wide, set at the start of every
// translation and read by the type names and the constructors.
struct TTargetTypeWords {
  std::string floatVector = "vec";
  std::string boolVector = "bvec";
};
TTargetTypeWords& TargetTypeWords();
void SetTargetTypeWords(TranslationTarget target);
