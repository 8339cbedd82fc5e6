// The operations every back end's TShader shares: loading by name (the
// built-in set before any file) and the refusal of run-time sources.
#include "graphicslib/Shader.h"

#include "base/File.h"
#include "base/Log.h"
#include "graphicslib/ShaderBinary.h"

bool TShader::LoadFile(const char* name) {
  if (name == nullptr) return false;
  std::string text;
  if (!FindBuiltinShader(name, text)) text = ReadFileToString(name);
  return LoadBinary(text, name);
}

bool TShader::CompileSource(const char*, const char*, const char*, const char* const*) {
  LOG_ERR(u"SubSystem doesn't support runtime shaders");
  return false;
}
