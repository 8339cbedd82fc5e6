// The per-target flags and vector words of the shader cross-compiler.
#include "graphicslib/crosscompiler/TranslationTarget.h"

// Meant to run before an int is cast to the enum: 0 through 5 pass, -1 and 6 fail. The bound is
// the separate count constant, so a new enumerator is refused until that count grows.
bool IsTranslationTarget(int index) {
  return index >= 0 && index < kTranslationTargetCount;
}

TTargetFlags TargetFlagsFor(TranslationTarget target, bool fragmentStage) {
  TTargetFlags flags;
  flags.fragmentStage = fragmentStage;
  // With no default case, a value outside the enum keeps only fragmentStage and so looks like
  // GlslEs100.
  switch (target) {
    case TranslationTarget::GlslEs100:
      break;
    case TranslationTarget::Hlsl30:
      flags.hlslFamily = true;
      break;
    case TranslationTarget::Hlsl40:
      flags.hlslFamily = true;
      flags.modelFour = true;
      break;
    case TranslationTarget::Pssl:
      flags.hlslFamily = true;
      flags.modelFour = true;
      flags.psslTarget = true;
      break;
    case TranslationTarget::Metal:
      flags.hlslFamily = true;
      flags.modelFour = true;
      flags.metalTarget = true;
      break;
    case TranslationTarget::Glsl450:
      // Since the HLSL flags are set here too, code that tests hlslFamily must also test
      // vulkanGlsl to tell this target from real HLSL.
      flags.hlslFamily = true;
      flags.modelFour = true;
      flags.vulkanGlsl = true;
      break;
  }
  return flags;
}

TTargetTypeWords& TargetTypeWords() {
  static TTargetTypeWords words;
  return words;
}

void SetTargetTypeWords(TranslationTarget target) {
  // The words treat Glsl450 as GLSL although its flags say HLSL: three floats become "vec3" here
  // and "float3" on Metal.
  const bool glsl = target == TranslationTarget::GlslEs100 || target == TranslationTarget::Glsl450;
  TargetTypeWords().floatVector = glsl ? "vec" : "float";
  TargetTypeWords().boolVector = glsl ? "bvec" : "bool";
}
