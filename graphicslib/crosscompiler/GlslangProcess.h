// glslang's process state, set up once for every user (the cross-compiler,
// the in-process HLSL compiler, the Direct3D 11 shaders), and TGlslProgram,
// which parses and links GLSL stages the way the engine compiles shaders.
#pragma once

#include <glslang/Include/PoolAlloc.h>
#include <glslang/Public/ShaderLang.h>

#include <memory>
#include <string>
#include <vector>

namespace glslang {
class TIntermediate;
}

// Initialises glslang on the first call; returns the built-in resource
// limits every parse takes (glslang's default limits text, read by its own
// limits parser).
const TBuiltInResource& EnsureGlslangProcess();

// Gives this thread a pool allocator of its own for the scope's life and puts
// back the one before. glslang allocates its strings and types from the
// thread's current pool, which points at whatever shader or program parsed
// last; a scope keeps work on a tree from using a pool that is gone.
class TGlslangPoolScope {
 public:
  TGlslangPoolScope();
  ~TGlslangPoolScope();
  TGlslangPoolScope(const TGlslangPoolScope&) = delete;
  TGlslangPoolScope& operator=(const TGlslangPoolScope&) = delete;

 private:
  glslang::TPoolAllocator* m_previous;
  glslang::TPoolAllocator m_pool;
};

// GLSL stages parsed with default version 110, no profile, default messages
// and no includes, then linked into one program.
class TGlslProgram {
 public:
  TGlslProgram();
  ~TGlslProgram();
  TGlslProgram(const TGlslProgram&) = delete;
  TGlslProgram& operator=(const TGlslProgram&) = delete;

  // False, with glslang's info log in InfoLog(), when the stage does not parse.
  bool AddStage(EShLanguage stage, const std::string& source);
  // False, with the program's info log, when linking fails.
  bool Link();
  // The linked stage, or null.
  glslang::TIntermediate* Intermediate(EShLanguage stage) const;
  const std::string& InfoLog() const { return m_infoLog; }

 private:
  std::vector<std::unique_ptr<glslang::TShader>> m_shaders;
  std::unique_ptr<glslang::TProgram> m_program;  // after the shaders, so it goes first
  std::string m_infoLog;
  bool m_linked = false;
};
