// The run-time translation of a GLSL program into a CSBIN text.
#include "graphicslib/crosscompiler/ProgramTranslation.h"

#include "graphicslib/crosscompiler/D3DCompilerModule.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"

bool TranslateProgram(const std::string& pixel, const std::string& vertex, TranslationTarget target,
                      std::string& text) {
  RegisterD3DCompilerModule();
  TGlslProgram program;
  // The checks stop at the first failure, so the vertex source is not parsed when the pixel source
  // fails, and the log holds what was reported up to then.
  if (!program.AddStage(EShLangFragment, pixel) || !program.AddStage(EShLangVertex, vertex) || !program.Link()) {
    text = program.InfoLog();
    return false;
  }
  text = "CSBIN\n";
  for (EShLanguage stage : {EShLangFragment, EShLangVertex}) {
    TShaderInfoSink sink;
    // Each stage gets a sink of its own, so a failure reports the messages of that stage alone.
    const std::string entry = OutputTranslatedShader(*program.Intermediate(stage), sink, target,
                                                     TTranslateFlags::Tree | TTranslateFlags::Compile);
    if (entry.empty()) {
      // Overwrites the heading and a finished pixel entry.
      text = sink.info.c_str();
      return false;
    }
    text += entry;
  }
  return true;
}
