// Our D3DCompile on glslang's HLSL front end: the stage comes from the
// profile ("vs_…", "ps_…"), the entry point is the caller's, block offsets
// follow HLSL rules, and the text is parsed and linked as one stage, then
// written as SPIR-V (GlslangToSpv) with its HLSL semantics kept as
// UserSemantic decorations (functionality1).
#include "graphicslib/crosscompiler/D3DCompilerModule.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/platform/D3DCompilerApi.h"

namespace {

class TMemoryBlob final : public TD3DBlob {
 public:
  explicit TMemoryBlob(std::string bytes) : m_bytes(std::move(bytes)) {}
  void* GetBufferPointer() override { return m_bytes.data(); }
  size_t GetBufferSize() override { return m_bytes.size(); }
  uint32_t Release() override {
    const uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::string m_bytes;
  uint32_t m_references = 1;
};

TD3DResult Fail(TD3DBlob** errors, const std::string& message) {
  // Like the Direct3D compiler's, the error text ends with a zero byte.
  if (errors) *errors = new TMemoryBlob(message + std::string(1, '\0'));
  return kD3DFail;
}

TD3DResult ModuleD3DCompile(const void* source, size_t sourceSize, const char* sourceName, const void*, void*,
                            const char* entryPoint, const char* profile, uint32_t, uint32_t, TD3DBlob** code,
                            TD3DBlob** errors) {
  if (code) *code = nullptr;
  if (errors) *errors = nullptr;
  if (!source || !code) return Fail(errors, "D3DCompile: no source or no code out");
  EShLanguage stage;
  if (profile && std::strncmp(profile, "vs_", 3) == 0) {
    stage = EShLangVertex;
  } else if (profile && std::strncmp(profile, "ps_", 3) == 0) {
    stage = EShLangFragment;
  } else {
    return Fail(errors, std::string("D3DCompile: unsupported profile ") + (profile ? profile : "(none)"));
  }

  const TBuiltInResource& resources = EnsureGlslangProcess();
  const std::string text(static_cast<const char*>(source), sourceSize);
  const std::string name = sourceName ? sourceName : "shader";
  std::string log;
  std::vector<unsigned int> spirv;
  bool ok = false;
  {
    TGlslangPoolScope pool;
    glslang::TShader shader(stage);
    const char* strings = text.c_str();
    const int lengths = static_cast<int>(text.size());
    const char* names = name.c_str();
    shader.setStringsWithLengthsAndNames(&strings, &lengths, &names, 1);
    shader.setEntryPoint(entryPoint ? entryPoint : "main");
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    // Registers and locations the text leaves open are given, as the
    // Direct3D compiler gives them.
    shader.setAutoMapBindings(true);
    shader.setAutoMapLocations(true);
    const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslOffsets);
    glslang::TShader::ForbidIncluder includer;
    if (shader.parse(&resources, 100, false, messages, includer)) {
      glslang::TProgram program;
      program.addShader(&shader);
      ok = program.link(messages);
      log = program.getInfoLog();
      // glslang only warns about a missing HLSL entry point; the Direct3D
      // compiler fails.
      const glslang::TIntermediate* linked = ok ? program.getIntermediate(stage) : nullptr;
      if (ok && (!linked || linked->getNumEntryPoints() < 1)) {
        ok = false;
        log += std::string("error: entry point not found: ") + (entryPoint ? entryPoint : "main") + "\n";
      }
      if (ok) {
        spv::SpvBuildLogger logger;
        glslang::SpvOptions options;
        options.validate = false;
        glslang::GlslangToSpv(*program.getIntermediate(stage), spirv, &logger, &options);
        const std::string messages = logger.getAllMessages();
        if (spirv.empty() || messages.find("error") != std::string::npos) {
          ok = false;
          log += messages;
        }
      }
    } else {
      log = shader.getInfoLog();
    }
  }
  if (!ok) return Fail(errors, log);
  *code = new TMemoryBlob(std::string(reinterpret_cast<const char*>(spirv.data()), spirv.size() * sizeof(spirv[0])));
  return kD3DOk;
}

}  // namespace

void RegisterD3DCompilerModule() {
  RegisterInProcessLibrary(kD3DCompilerModuleName,
                           {{u"D3DCompile", reinterpret_cast<TLibraryFunction>(&ModuleD3DCompile)}});
}

void UnregisterD3DCompilerModule() {
  UnregisterInProcessLibrary(kD3DCompilerModuleName);
}
