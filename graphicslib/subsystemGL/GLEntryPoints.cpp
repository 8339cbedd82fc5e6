// Filling the entry-point table from GLEW, and the binding cache every GL
// object shares.
#include "graphicslib/subsystemGL/GLEntryPoints.h"

TGLEntryPoints g_gl{};
TGLBindingCache g_glCache;

bool LoadGLEntryPoints(const char** missing) {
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

  struct TRequired {
    const char* name;
    bool present;
  };
#define CORV_GL_ENTRY(member, glew) (t.member = glew, TRequired{#glew, t.member != nullptr})
  const TRequired required[] = {
      CORV_GL_ENTRY(ActiveTexture, glActiveTexture),
      CORV_GL_ENTRY(BlendFuncSeparate, glBlendFuncSeparate),
      CORV_GL_ENTRY(CompressedTexImage2D, glCompressedTexImage2D),
      CORV_GL_ENTRY(BindBuffer, glBindBuffer),
      CORV_GL_ENTRY(BufferData, glBufferData),
      CORV_GL_ENTRY(DeleteBuffers, glDeleteBuffers),
      CORV_GL_ENTRY(GenBuffers, glGenBuffers),
      CORV_GL_ENTRY(EnableVertexAttribArray, glEnableVertexAttribArray),
      CORV_GL_ENTRY(DisableVertexAttribArray, glDisableVertexAttribArray),
      CORV_GL_ENTRY(VertexAttribPointer, glVertexAttribPointer),
      CORV_GL_ENTRY(CreateShader, glCreateShader),
      CORV_GL_ENTRY(ShaderSource, glShaderSource),
      CORV_GL_ENTRY(CompileShader, glCompileShader),
      CORV_GL_ENTRY(GetShaderiv, glGetShaderiv),
      CORV_GL_ENTRY(GetShaderInfoLog, glGetShaderInfoLog),
      CORV_GL_ENTRY(CreateProgram, glCreateProgram),
      CORV_GL_ENTRY(AttachShader, glAttachShader),
      CORV_GL_ENTRY(BindAttribLocation, glBindAttribLocation),
      CORV_GL_ENTRY(LinkProgram, glLinkProgram),
      CORV_GL_ENTRY(GetProgramiv, glGetProgramiv),
      CORV_GL_ENTRY(GetProgramInfoLog, glGetProgramInfoLog),
      CORV_GL_ENTRY(DeleteProgram, glDeleteProgram),
      CORV_GL_ENTRY(DeleteShader, glDeleteShader),
      CORV_GL_ENTRY(IsShader, glIsShader),
      CORV_GL_ENTRY(IsProgram, glIsProgram),
      CORV_GL_ENTRY(UseProgram, glUseProgram),
      CORV_GL_ENTRY(GetUniformLocation, glGetUniformLocation),
      CORV_GL_ENTRY(GetAttribLocation, glGetAttribLocation),
      CORV_GL_ENTRY(Uniform1i, glUniform1i),
      CORV_GL_ENTRY(Uniform1f, glUniform1f),
      CORV_GL_ENTRY(Uniform2f, glUniform2f),
      CORV_GL_ENTRY(Uniform3f, glUniform3f),
      CORV_GL_ENTRY(Uniform4f, glUniform4f),
      CORV_GL_ENTRY(Uniform2fv, glUniform2fv),
      CORV_GL_ENTRY(Uniform3fv, glUniform3fv),
      CORV_GL_ENTRY(Uniform4fv, glUniform4fv),
      CORV_GL_ENTRY(UniformMatrix3fv, glUniformMatrix3fv),
      CORV_GL_ENTRY(UniformMatrix4fv, glUniformMatrix4fv),
      CORV_GL_ENTRY(GenFramebuffers, glGenFramebuffers),
      CORV_GL_ENTRY(BindFramebuffer, glBindFramebuffer),
      CORV_GL_ENTRY(DeleteFramebuffers, glDeleteFramebuffers),
      CORV_GL_ENTRY(FramebufferTexture2D, glFramebufferTexture2D),
      CORV_GL_ENTRY(CheckFramebufferStatus, glCheckFramebufferStatus),
      CORV_GL_ENTRY(BlitFramebuffer, glBlitFramebuffer),
      CORV_GL_ENTRY(GenerateMipmap, glGenerateMipmap),
      CORV_GL_ENTRY(GenVertexArrays, glGenVertexArrays),
      CORV_GL_ENTRY(BindVertexArray, glBindVertexArray),
      CORV_GL_ENTRY(DeleteVertexArrays, glDeleteVertexArrays),
  };
#undef CORV_GL_ENTRY
  t.TransformFeedbackVaryings = glTransformFeedbackVaryings;
  t.TexImage2DMultisample = glTexImage2DMultisample;
  t.ProgramParameteri = glProgramParameteri;
  t.GetProgramBinary = glGetProgramBinary;
  t.ProgramBinary = glProgramBinary;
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

void GLBindTextureCached(int unit, GLuint name) {
  if (g_glCache.activeUnit != unit) {
    g_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    g_glCache.activeUnit = unit;
  }
  if (unit == 0 && g_glCache.unit0Texture == name) return;
  g_gl.BindTexture(GL_TEXTURE_2D, name);
  if (g_glCache.activeUnit == 0) g_glCache.unit0Texture = name;
}

void GLForgetTexture(GLuint name) {
  if (g_glCache.unit0Texture == name) g_glCache.unit0Texture = 0;
}
