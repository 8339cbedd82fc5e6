// Test helper of the cross-compiler tests: GLSL stages parsed and linked by
// glslang, translated for a target, with the sink kept for its texts. The
// player's compiler module is registered while a fixture lives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphicslib/crosscompiler/D3DCompilerModule.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"

// A linked one-stage program (or a vertex and fragment pair).
class TLinkedStages {
 public:
  TLinkedStages(const std::string& vertex, const std::string& fragment) {
    if (!vertex.empty()) m_ok = m_program.AddStage(EShLangVertex, vertex);
    if (m_ok && !fragment.empty()) m_ok = m_program.AddStage(EShLangFragment, fragment);
    if (m_ok) m_ok = m_program.Link();
  }
  bool Ok() const { return m_ok; }
  const std::string& Log() const { return m_program.InfoLog(); }
  glslang::TIntermediate* Stage(EShLanguage stage) const { return m_program.Intermediate(stage); }

 private:
  TGlslProgram m_program;
  bool m_ok = true;
};

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterD3DCompilerModule(); }

  // The text (or entry with Compile) of one stage of a single-stage program.
  std::string Translate(const std::string& source, EShLanguage stage, TranslationTarget target,
                        TTranslateFlags flags = TTranslateFlags::Tree) {
    TLinkedStages stages(stage == EShLangVertex ? source : "", stage == EShLangFragment ? source : "");
    EXPECT_TRUE(stages.Ok()) << stages.Log();
    if (!stages.Ok()) return {};
    m_sink = TShaderInfoSink();
    return OutputTranslatedShader(*stages.Stage(stage), m_sink, target, flags);
  }
  std::string Vertex(const std::string& source, TranslationTarget target,
                     TTranslateFlags flags = TTranslateFlags::Tree) {
    return Translate(source, EShLangVertex, target, flags);
  }
  std::string Fragment(const std::string& source, TranslationTarget target,
                       TTranslateFlags flags = TTranslateFlags::Tree) {
    return Translate(source, EShLangFragment, target, flags);
  }

  TShaderInfoSink m_sink;
};

// One entry as the cross-compiler writes it: tag, stage, layout, payload.
struct TParsedEntry {
  bool ok = false;
  std::string tag;
  std::string stage;
  std::string layout;
  std::string payload;
};

inline TParsedEntry ParseEntry(const std::string& entry) {
  TParsedEntry parsed;
  size_t at = 0;
  const auto field = [&](std::string& out) {
    const size_t end = entry.find(';', at);
    if (end == std::string::npos) return false;
    out = entry.substr(at, end - at);
    at = end + 1;
    return true;
  };
  std::string length;
  if (!field(parsed.tag) || !field(parsed.stage) || !field(length)) return parsed;
  const size_t layoutSize = std::stoul(length);
  if (at + layoutSize > entry.size()) return parsed;
  parsed.layout = entry.substr(at, layoutSize);
  at += layoutSize;
  if (!field(length)) return parsed;
  const size_t payloadSize = std::stoul(length);
  if (at + payloadSize != entry.size()) return parsed;
  parsed.payload = entry.substr(at);
  parsed.ok = true;
  return parsed;
}

constexpr TranslationTarget kAllTargets[] = {TranslationTarget::GlslEs100, TranslationTarget::Hlsl30,
                                             TranslationTarget::Hlsl40,    TranslationTarget::Pssl,
                                             TranslationTarget::Metal,     TranslationTarget::Glsl450};
