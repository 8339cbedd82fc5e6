// Every stage of the built-in shader set, translated for GLSL ES 1.00, GLSL
// 450 and both HLSL targets, passes glslang's own validator
// (glslangValidator, glslang-tools): GLSL ES 1.00 with the limits of its
// Appendix A as a strict ES 2.0 or WebGL compiler applies them, the HLSL
// texts as one stage each with HLSL's block offsets.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileHelpers.h"
#include "TempFolder.h"
#include "graphicslib/crosscompiler/D3DCompilerModule.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"

namespace {

struct TShippedStage {
  std::string file;  // "sht_light.frag"
  bool fragment = false;
  std::string vertexSource;
  std::string fragmentSource;  // the program's other stage links with it
};

// Each stage file of the manifest once, with the first program that uses it.
std::vector<TShippedStage> ShippedStages() {
  const std::string folder = std::string(CORV_SHADER_SOURCES_DIR) + "/";
  std::vector<TShippedStage> stages;
  std::map<std::string, bool> seen;
  std::istringstream manifest(ReadText(folder + "manifest.txt"));
  std::string vertex;
  for (std::string line; std::getline(manifest, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string key, value;
    if (!(words >> key >> value)) continue;
    if (key == "vs") vertex = value;
    if (key != "ps") continue;
    for (const auto& [file, fragment] : {std::pair{vertex, false}, std::pair{value, true}}) {
      if (!seen.emplace(file, true).second) continue;
      stages.push_back({file, fragment, ReadText(folder + vertex), ReadText(folder + value)});
    }
  }
  return stages;
}

// The command's exit status, with its output (standard error too).
int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// glslang's default limits with the loop, indexing and resource limits of
// GLSL ES 1.00 (Appendix A, and the ES 2.0 minimum counts).
std::string StrictEs100Configuration() {
  std::string defaults;
  if (RunCommand(std::string(CORV_GLSLANG_VALIDATOR) + " -c", defaults) != 0) return {};
  static const std::pair<const char*, const char*> kStrict[] = {
      {"MaxVertexAttribs", "8"},          {"MaxVertexUniformVectors", "128"},
      {"MaxVaryingVectors", "8"},         {"MaxVertexTextureImageUnits", "0"},
      {"MaxCombinedTextureImageUnits", "8"}, {"MaxTextureImageUnits", "8"},
      {"MaxFragmentUniformVectors", "16"}, {"MaxDrawBuffers", "1"},
      {"nonInductiveForLoops", "0"},      {"whileLoops", "0"},
      {"doWhileLoops", "0"},              {"generalUniformIndexing", "0"},
      {"generalAttributeMatrixVectorIndexing", "0"}, {"generalVaryingIndexing", "0"},
      {"generalSamplerIndexing", "0"},    {"generalVariableIndexing", "0"},
      {"generalConstantMatrixVectorIndexing", "0"},
  };
  std::string configuration = defaults;
  for (const auto& [key, value] : kStrict) {
    const std::regex line(std::string("(^|\n)") + key + " [0-9]+");
    if (!std::regex_search(configuration, line)) return {};
    configuration = std::regex_replace(configuration, line, std::string("$1") + key + " " + value);
  }
  return configuration;
}

class ShippedStagesValidator : public ::testing::Test {
 protected:
  void SetUp() override { RegisterD3DCompilerModule(); }

  // The stage's texts for the targets, empty (with a failure) where it does not translate.
  static std::vector<std::string> Translate(const TShippedStage& stage,
                                            std::initializer_list<TranslationTarget> targets) {
    TGlslProgram program;
    if (!program.AddStage(EShLangVertex, stage.vertexSource) ||
        !program.AddStage(EShLangFragment, stage.fragmentSource) || !program.Link()) {
      ADD_FAILURE() << stage.file << ": " << program.InfoLog();
      return std::vector<std::string>(targets.size());
    }
    std::vector<std::string> texts;
    for (TranslationTarget target : targets) {
      TShaderInfoSink sink;
      texts.push_back(OutputTranslatedShader(*program.Intermediate(stage.fragment ? EShLangFragment : EShLangVertex),
                                             sink, target, TTranslateFlags::Tree));
      EXPECT_FALSE(texts.back().empty()) << stage.file << ": " << sink.info.c_str();
    }
    return texts;
  }

  // The stage's text written to the folder; its path.
  std::string WriteText(const TShippedStage& stage, const std::string& text, const std::string& suffix) {
    EXPECT_TRUE(m_folder.WriteFile(stage.file + suffix, text));
    return Quoted(m_folder.Native(stage.file + suffix));
  }

  // A validator run of its own over the stage's text: the code that -V
  // generates goes beside it.
  void AddCheck(const TShippedStage& stage, const std::string& text, const std::string& suffix,
                const std::string& options) {
    const std::string path = WriteText(stage, text, suffix);
    m_checks.push_back({stage.file + suffix, text,
                        std::string(CORV_GLSLANG_VALIDATOR) + " " + options + " -o " +
                            Quoted(m_folder.Native(stage.file + suffix + ".spv")) + " " + path});
  }

  // Runs the checks, a few at a time, and expects each to pass.
  void ExpectChecksPass() {
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
      workers.emplace_back([&] {
        for (size_t k; (k = next++) < m_checks.size();) {
          m_checks[k].status = RunCommand(m_checks[k].command, m_checks[k].output);
        }
      });
    }
    for (std::thread& worker : workers) worker.join();
    for (const TCheck& check : m_checks) {
      EXPECT_EQ(check.status, 0) << check.name << ":\n" << check.output << "\n" << check.text;
    }
  }

  struct TCheck {
    std::string name;
    std::string text;
    std::string command;
    int status = -1;
    std::string output{};  // what the run printed
  };
  std::vector<TCheck> m_checks;
  TTempFolder m_folder{"corv-validator"};
};

TEST_F(ShippedStagesValidator, EveryStageIsValidForItsTargets) {
  const std::vector<TShippedStage> stages = ShippedStages();
  ASSERT_GE(stages.size(), 70u);
  const std::string configuration = StrictEs100Configuration();
  ASSERT_FALSE(configuration.empty()) << "glslangValidator -c gave no configuration to tighten";
  ASSERT_TRUE(m_folder.WriteFile("es100.conf", configuration));
  // GLSL ES 1.00 (no #version) as a strict ES 2.0 compiler takes it, all
  // stages in one run (without code generation each file stands alone);
  // the 450 text as SPIR-V for Vulkan, as its header says; HLSL as glslang's
  // HLSL front end compiles it for the player.
  std::string es100 = std::string(CORV_GLSLANG_VALIDATOR) + " " + Quoted(m_folder.Native("es100.conf"));
  for (const TShippedStage& stage : stages) {
    const std::string extension = stage.fragment ? ".frag" : ".vert";
    const std::string hlsl = std::string("-D -V --hlsl-offsets --auto-map-bindings --auto-map-locations -e main ") +
                             (stage.fragment ? "-S frag" : "-S vert");
    const std::vector<std::string> texts =
        Translate(stage, {TranslationTarget::GlslEs100, TranslationTarget::Glsl450, TranslationTarget::Hlsl30,
                          TranslationTarget::Hlsl40});
    es100 += " " + WriteText(stage, texts[0], ".es100" + extension);
    AddCheck(stage, texts[1], ".450" + extension, "-V");
    AddCheck(stage, texts[2], ".hlsl30.hlsl", hlsl);
    AddCheck(stage, texts[3], ".hlsl40.hlsl", hlsl);
  }
  m_checks.push_back({"the GLSL ES 1.00 stages", "", es100});
  ExpectChecksPass();
}

}  // namespace
