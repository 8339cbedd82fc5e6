// glslang's one-time set-up, the pool scope and the parse-and-link helper.
#include "graphicslib/crosscompiler/GlslangProcess.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>

#include <mutex>

const TBuiltInResource& EnsureGlslangProcess() {
  static TBuiltInResource resources;
  static std::once_flag once;
  std::call_once(once, [] {
    glslang::InitializeProcess();
    std::string text = GetDefaultTBuiltInResourceString();
    DecodeResourceLimits(&resources, text.data());
  });
  return resources;
}

TGlslangPoolScope::TGlslangPoolScope() : m_previous(&glslang::GetThreadPoolAllocator()) {
  glslang::SetThreadPoolAllocator(&m_pool);
}

TGlslangPoolScope::~TGlslangPoolScope() {
  glslang::SetThreadPoolAllocator(m_previous);
}

TGlslProgram::TGlslProgram() = default;

TGlslProgram::~TGlslProgram() {
  // glslang points the thread's pool at the program's while it parses and
  // links; what it pointed at before is no longer known, so the program is
  // torn down under a pool of its own.
  TGlslangPoolScope pool;
  m_program.reset();
  m_shaders.clear();
}

bool TGlslProgram::AddStage(EShLanguage stage, const std::string& source) {
  const TBuiltInResource& resources = EnsureGlslangProcess();
  TGlslangPoolScope pool;
  auto shader = std::make_unique<glslang::TShader>(stage);
  const char* text = source.c_str();
  const int length = static_cast<int>(source.size());
  shader->setStringsWithLengths(&text, &length, 1);
  glslang::TShader::ForbidIncluder includer;
  if (!shader->parse(&resources, 110, ENoProfile, false, false, EShMsgDefault, includer)) {
    m_infoLog = shader->getInfoLog();
    return false;
  }
  m_shaders.push_back(std::move(shader));
  return true;
}

bool TGlslProgram::Link() {
  TGlslangPoolScope pool;
  m_program = std::make_unique<glslang::TProgram>();
  for (auto& shader : m_shaders) m_program->addShader(shader.get());
  m_linked = m_program->link(EShMsgDefault);
  if (!m_linked) m_infoLog = m_program->getInfoLog();
  return m_linked;
}

glslang::TIntermediate* TGlslProgram::Intermediate(EShLanguage stage) const {
  return m_linked && m_program ? m_program->getIntermediate(stage) : nullptr;
}
