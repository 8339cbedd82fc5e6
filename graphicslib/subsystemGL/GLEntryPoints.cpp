// Filling the entry-point table from the context's own look-up, and the
// binding cache every GL object shares.
#include "graphicslib/subsystemGL/GLEntryPoints.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>

// Every entry is null until LoadGLEntryPoints succeeds.
TGLEntryPoints g_gl{};
TGLBindingCache g_glCache;

bool ParseGLVersion(const char* text, int& major, int& minor) {
  major = 0;
  minor = 0;
  if (text == nullptr) return false;
  // "4.5 (Compatibility Profile) Mesa 22.3.6"; ES puts "OpenGL ES " first.
  while (*text != 0 && !std::isdigit(static_cast<unsigned char>(*text))) ++text;
  if (*text == 0) return false;
  int whole = 0;
  // The bound keeps the number from overflowing. "12345.6" stops after 1234 at the digit 5, which
  // is no dot, and fails; a long minor number is merely cut, "4.12345" giving 4 and 1234.
  for (; std::isdigit(static_cast<unsigned char>(*text)) && whole < 1000; ++text) whole = whole * 10 + (*text - '0');
  // text[1] is read only after a dot, so at worst it is the terminating zero. The results are
  // still 0.0 when this fails.
  if (*text != '.' || !std::isdigit(static_cast<unsigned char>(text[1]))) return false;
  int part = 0;
  for (++text; std::isdigit(static_cast<unsigned char>(*text)) && part < 1000; ++text) part = part * 10 + (*text - '0');
  major = whole;
  minor = part;
  return true;
}

// Calls the GL library directly and not through g_gl, because LoadGLEntryPoints needs this result
// before it can fill the table.
bool ReadGLContextInfo(TGLContextInfo& info) {
  info = TGLContextInfo();
  if (!ParseGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)), info.major, info.minor)) return false;
  if (const GLubyte* renderer = glGetString(GL_RENDERER)) info.renderer = reinterpret_cast<const char*>(renderer);
  // Core profile contexts refuse the single extension string, so from 3.0 on the names are read
  // one by one by index.
  if (info.AtLeast(3, 0)) {
    using TGetStringi = const GLubyte*(GLAPIENTRY*)(GLenum, GLuint);
    // When the look-up gives null the loop below does not run and the list stays empty;
    // LoadGLEntryPoints then fails for want of the framebuffer extension.
    auto getStringi = reinterpret_cast<TGetStringi>(SDL_GL_GetProcAddress("glGetStringi"));
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; getStringi != nullptr && i < count; ++i) {
      if (const GLubyte* name = getStringi(GL_EXTENSIONS, GLuint(i))) {
        info.extensions.emplace_back(reinterpret_cast<const char*>(name));
      }
    }
  } else if (const GLubyte* all = glGetString(GL_EXTENSIONS)) {
    std::istringstream names(reinterpret_cast<const char*>(all));
    for (std::string name; names >> name;) info.extensions.push_back(name);
  }
  // Has searches by halves and would miss names in an unsorted list.
  std::sort(info.extensions.begin(), info.extensions.end());
  return true;
}

// With position 0, rfind tries the start of the text only, so this is a prefix test: a name with
// other words before "llvmpipe" does not match.
bool HasUnboundedAnisotropicFilter(const std::string& renderer) { return renderer.rfind("llvmpipe", 0) == 0; }

// Matches whole names only; part of an extension's name finds nothing.
bool TGLContextInfo::Has(const char* extension) const {
  return std::binary_search(extensions.begin(), extensions.end(), std::string(extension));
}

namespace {

// The entry point of that name, when the context has what it belongs to.
template <typename F>
void Resolve(F& slot, const char* name, bool supported) {
  // The look-up alone is no proof of support, since some platforms return a pointer for functions
  // the context lacks. Hence the version or extension decides first, and null reliably means
  // absent.
  slot = supported ? reinterpret_cast<F>(SDL_GL_GetProcAddress(name)) : nullptr;
}

}  // namespace

bool LoadGLEntryPoints(const TGLContextInfo& info, const char** missing) {
  // Filled apart and copied to g_gl only once every required entry is there, so a failed load
  // leaves the earlier table as it was.
  TGLEntryPoints t{};
  t.BindTexture = &glBindTexture;
  t.BlendFunc = &glBlendFunc;
  t.Clear = &glClear;
  t.ClearColor = &glClearColor;
  t.DeleteTextures = &glDeleteTextures;
  t.Disable = &glDisable;
  t.DrawArrays = &glDrawArrays;
  t.DrawElements = &glDrawElements;
  t.Enable = &glEnable;
  t.FrontFace = &glFrontFace;
  t.GenTextures = &glGenTextures;
  t.GetError = &glGetError;
  t.GetFloatv = &glGetFloatv;
  t.GetIntegerv = &glGetIntegerv;
  t.GetString = &glGetString;
  t.PixelStorei = &glPixelStorei;
  t.ReadPixels = &glReadPixels;
  t.Scissor = &glScissor;
  t.TexImage2D = &glTexImage2D;
  t.TexParameterf = &glTexParameterf;
  t.TexParameterfv = &glTexParameterfv;
  t.TexParameteri = &glTexParameteri;
  t.TexSubImage2D = &glTexSubImage2D;
  t.Viewport = &glViewport;

  // Core entry points from the version that brought them; the framebuffer
  // and vertex array objects from their ARB extensions, which GL 3.0 took in
  // unchanged and which drivers of later versions report.
  const bool v13 = info.AtLeast(1, 3);
  const bool v14 = info.AtLeast(1, 4);
  const bool v15 = info.AtLeast(1, 5);
  const bool v20 = info.AtLeast(2, 0);
  const bool v30 = info.AtLeast(3, 0);
  const bool framebuffers = info.Has("GL_ARB_framebuffer_object");
  const bool vertexArrays = info.Has("GL_ARB_vertex_array_object");
  const bool multisample = info.Has("GL_ARB_texture_multisample");
  const bool binaries = info.Has("GL_ARB_get_program_binary");
  struct TRequired {
    const char* name;
    bool present;
  };
// The comma first resolves the entry into t, then records whether it is there, so building the
// array is what loads the functions. #name keeps the plain text "glActiveTexture" although GLEW
// defines that name as a macro; passing it through a further macro would expand it and look up the
// wrong name.
#define CORV_GL_ENTRY(member, name, supported) \
  (Resolve(t.member, #name, supported), TRequired{#name, t.member != nullptr})
  const TRequired required[] = {
      CORV_GL_ENTRY(ActiveTexture, glActiveTexture, v13),
      CORV_GL_ENTRY(BlendFuncSeparate, glBlendFuncSeparate, v14),
      CORV_GL_ENTRY(CompressedTexImage2D, glCompressedTexImage2D, v13),
      CORV_GL_ENTRY(BindBuffer, glBindBuffer, v15),
      CORV_GL_ENTRY(BufferData, glBufferData, v15),
      CORV_GL_ENTRY(DeleteBuffers, glDeleteBuffers, v15),
      CORV_GL_ENTRY(GenBuffers, glGenBuffers, v15),
      CORV_GL_ENTRY(EnableVertexAttribArray, glEnableVertexAttribArray, v20),
      CORV_GL_ENTRY(DisableVertexAttribArray, glDisableVertexAttribArray, v20),
      CORV_GL_ENTRY(VertexAttribPointer, glVertexAttribPointer, v20),
      CORV_GL_ENTRY(CreateShader, glCreateShader, v20),
      CORV_GL_ENTRY(ShaderSource, glShaderSource, v20),
      CORV_GL_ENTRY(CompileShader, glCompileShader, v20),
      CORV_GL_ENTRY(GetShaderiv, glGetShaderiv, v20),
      CORV_GL_ENTRY(GetShaderInfoLog, glGetShaderInfoLog, v20),
      CORV_GL_ENTRY(CreateProgram, glCreateProgram, v20),
      CORV_GL_ENTRY(AttachShader, glAttachShader, v20),
      CORV_GL_ENTRY(BindAttribLocation, glBindAttribLocation, v20),
      CORV_GL_ENTRY(LinkProgram, glLinkProgram, v20),
      CORV_GL_ENTRY(GetProgramiv, glGetProgramiv, v20),
      CORV_GL_ENTRY(GetProgramInfoLog, glGetProgramInfoLog, v20),
      CORV_GL_ENTRY(DeleteProgram, glDeleteProgram, v20),
      CORV_GL_ENTRY(DeleteShader, glDeleteShader, v20),
      CORV_GL_ENTRY(IsShader, glIsShader, v20),
      CORV_GL_ENTRY(IsProgram, glIsProgram, v20),
      CORV_GL_ENTRY(UseProgram, glUseProgram, v20),
      CORV_GL_ENTRY(GetUniformLocation, glGetUniformLocation, v20),
      CORV_GL_ENTRY(GetAttribLocation, glGetAttribLocation, v20),
      CORV_GL_ENTRY(Uniform1i, glUniform1i, v20),
      CORV_GL_ENTRY(Uniform1f, glUniform1f, v20),
      CORV_GL_ENTRY(Uniform2f, glUniform2f, v20),
      CORV_GL_ENTRY(Uniform3f, glUniform3f, v20),
      CORV_GL_ENTRY(Uniform4f, glUniform4f, v20),
      CORV_GL_ENTRY(Uniform2fv, glUniform2fv, v20),
      CORV_GL_ENTRY(Uniform3fv, glUniform3fv, v20),
      CORV_GL_ENTRY(Uniform4fv, glUniform4fv, v20),
      CORV_GL_ENTRY(UniformMatrix3fv, glUniformMatrix3fv, v20),
      CORV_GL_ENTRY(UniformMatrix4fv, glUniformMatrix4fv, v20),
      CORV_GL_ENTRY(GenFramebuffers, glGenFramebuffers, framebuffers),
      CORV_GL_ENTRY(BindFramebuffer, glBindFramebuffer, framebuffers),
      CORV_GL_ENTRY(DeleteFramebuffers, glDeleteFramebuffers, framebuffers),
      CORV_GL_ENTRY(FramebufferTexture2D, glFramebufferTexture2D, framebuffers),
      CORV_GL_ENTRY(CheckFramebufferStatus, glCheckFramebufferStatus, framebuffers),
      CORV_GL_ENTRY(BlitFramebuffer, glBlitFramebuffer, framebuffers),
      CORV_GL_ENTRY(GenerateMipmap, glGenerateMipmap, framebuffers),
      CORV_GL_ENTRY(GenVertexArrays, glGenVertexArrays, vertexArrays),
      CORV_GL_ENTRY(BindVertexArray, glBindVertexArray, vertexArrays),
      CORV_GL_ENTRY(DeleteVertexArrays, glDeleteVertexArrays, vertexArrays),
  };
#undef CORV_GL_ENTRY
  // These stay out of the required list, so a null here does not fail the load and callers have to
  // test before use.
  Resolve(t.TransformFeedbackVaryings, "glTransformFeedbackVaryings", v30);
  Resolve(t.TexImage2DMultisample, "glTexImage2DMultisample", multisample);
  Resolve(t.ProgramParameteri, "glProgramParameteri", binaries);
  Resolve(t.GetProgramBinary, "glGetProgramBinary", binaries);
  Resolve(t.ProgramBinary, "glProgramBinary", binaries);
  // The array keeps the order above, so the first gap in that order is the one reported. The names
  // are string literals and remain valid after the return; *missing is not written on success.
  for (const TRequired& entry : required) {
    if (!entry.present) {
      if (missing != nullptr) *missing = entry.name;
      return false;
    }
  }
  g_gl = t;
  return true;
}

void GLSelectUnit0() {
  if (g_glCache.activeUnit != 0) {
    g_gl.ActiveTexture(GL_TEXTURE0);
    g_glCache.activeUnit = 0;
  }
}

// Binding 7 on unit 0, 9 on unit 1, then 7 on unit 0 again makes the last call select the unit and
// skip the bind. The unit is selected even then, so that the caller's next texture calls reach the
// right one. Other units bind each time.
void GLBindTextureCached(int unit, GLuint name) {
  if (g_glCache.activeUnit != unit) {
    g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    g_glCache.activeUnit = unit;
  }
  if (unit == 0 && g_glCache.unit0Texture == name) return;
  g_gl.BindTexture(GL_TEXTURE_2D, name);
  if (g_glCache.activeUnit == 0) g_glCache.unit0Texture = name;
}

// GL unbinds a deleted texture and may give its name to a new one; with the old name still cached,
// GLBindTextureCached would skip the new texture's first bind.
void GLForgetTexture(GLuint name) {
  if (g_glCache.unit0Texture == name) g_glCache.unit0Texture = 0;
}

// The table is a parameter because the loan's thread passes its saved one: through g_gl it would
// enter ReclaimGLContext and try to join itself.
void DropGLErrors(const TGLEntryPoints& gl) {
  for (int i = 0; i < 64 && gl.GetError() != GL_NO_ERROR; ++i) {
  }
}
