// The shader cross-compiler: one parsed and linked GLSL stage written again
// for a target shading language, with the layout string that names its
// vertex inputs and constants, and for the HLSL and PSSL targets compiled by
// the compiler module of that language, as one tagged shader-binary entry.
//
//   linked stage ─▶ compiler modules found ─▶ declarations (layout comments,
//   constant block, samplers, input and output structures) ─▶ bodies
//   (THLSLTraverser) ─▶ text, or entry "<tag>;<stage>;L;<layout>P;<payload>"
//
// Process-wide state (type words, compiler entry points, the PSSL source):
// one translation at a time.
#pragma once

#include <glslang/Include/InfoSink.h>

#include <string>

#include "base/Flags.h"
#include "graphicslib/crosscompiler/TranslationTarget.h"

namespace glslang {
class TIntermediate;
}

// glslang's info sink with the disassembly of compiled HLSL beside its info
// and debug texts. The translated source is written into the debug text.
struct TShaderInfoSink : TInfoSink {
  std::string disassembly;
};

enum class TTranslateFlags : unsigned {
  None = 0,
  Tree = 1,     // write the tree (without it only glslang's summary is written)
  Compile = 2,  // compile (or wrap) the text into a tagged entry
};
CORV_FLAGS(TTranslateFlags)

// The tagged entry with Compile when compilation succeeds, the bare text
// without it, and an empty string on every failure (no compiler module, a
// target outside the six, no tree, a compile error; the messages are in the
// sink and on standard output).
std::string OutputTranslatedShader(glslang::TIntermediate& intermediate, TShaderInfoSink& sink,
                                   TranslationTarget target, TTranslateFlags flags);

// The tag an entry of this target carries ("glsl;", "hlsl3;", "hlsl4;",
// "pssl;", "metal;"), or an empty text for an unknown target.
const char* TranslationTargetTag(TranslationTarget target);
