// The one table of OpenGL entry points the back end calls through. It is
// filled from the context when the device initialises; tests may replace entries
// with wrappers (counting calls, forcing results) and put them back.
// Module-level binding caches shared by every GL object live here too: one
// GL context exists, and they describe its state.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

struct TGLEntryPoints {
  // OpenGL 1.1
  void(GLAPIENTRY* BindTexture)(GLenum, GLuint);
  void(GLAPIENTRY* BlendFunc)(GLenum, GLenum);
  void(GLAPIENTRY* Clear)(GLbitfield);
  void(GLAPIENTRY* ClearColor)(GLfloat, GLfloat, GLfloat, GLfloat);
  void(GLAPIENTRY* DeleteTextures)(GLsizei, const GLuint*);
  void(GLAPIENTRY* Disable)(GLenum);
  void(GLAPIENTRY* DrawArrays)(GLenum, GLint, GLsizei);
  void(GLAPIENTRY* DrawElements)(GLenum, GLsizei, GLenum, const void*);
  void(GLAPIENTRY* Enable)(GLenum);
  void(GLAPIENTRY* FrontFace)(GLenum);
  void(GLAPIENTRY* GenTextures)(GLsizei, GLuint*);
  GLenum(GLAPIENTRY* GetError)();
  void(GLAPIENTRY* GetFloatv)(GLenum, GLfloat*);
  void(GLAPIENTRY* GetIntegerv)(GLenum, GLint*);
  const GLubyte*(GLAPIENTRY* GetString)(GLenum);
  void(GLAPIENTRY* PixelStorei)(GLenum, GLint);
  void(GLAPIENTRY* ReadPixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
  void(GLAPIENTRY* Scissor)(GLint, GLint, GLsizei, GLsizei);
  void(GLAPIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
  void(GLAPIENTRY* TexParameterf)(GLenum, GLenum, GLfloat);
  void(GLAPIENTRY* TexParameterfv)(GLenum, GLenum, const GLfloat*);
  void(GLAPIENTRY* TexParameteri)(GLenum, GLenum, GLint);
  void(GLAPIENTRY* TexSubImage2D)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
  void(GLAPIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
  // Textures, buffers, blending (1.3 to 2.0)
  PFNGLACTIVETEXTUREPROC ActiveTexture;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate;
  PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D;
  PFNGLBINDBUFFERPROC BindBuffer;
  PFNGLBUFFERDATAPROC BufferData;
  PFNGLDELETEBUFFERSPROC DeleteBuffers;
  PFNGLGENBUFFERSPROC GenBuffers;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray;
  PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer;
  // Programs (2.0)
  PFNGLCREATESHADERPROC CreateShader;
  PFNGLSHADERSOURCEPROC ShaderSource;
  PFNGLCOMPILESHADERPROC CompileShader;
  PFNGLGETSHADERIVPROC GetShaderiv;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog;
  PFNGLCREATEPROGRAMPROC CreateProgram;
  PFNGLATTACHSHADERPROC AttachShader;
  PFNGLBINDATTRIBLOCATIONPROC BindAttribLocation;
  PFNGLLINKPROGRAMPROC LinkProgram;
  PFNGLGETPROGRAMIVPROC GetProgramiv;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog;
  PFNGLDELETEPROGRAMPROC DeleteProgram;
  PFNGLDELETESHADERPROC DeleteShader;
  PFNGLISSHADERPROC IsShader;
  PFNGLISPROGRAMPROC IsProgram;
  PFNGLUSEPROGRAMPROC UseProgram;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation;
  PFNGLGETATTRIBLOCATIONPROC GetAttribLocation;
  PFNGLUNIFORM1IPROC Uniform1i;
  PFNGLUNIFORM1FPROC Uniform1f;
  PFNGLUNIFORM2FPROC Uniform2f;
  PFNGLUNIFORM3FPROC Uniform3f;
  PFNGLUNIFORM4FPROC Uniform4f;
  PFNGLUNIFORM2FVPROC Uniform2fv;
  PFNGLUNIFORM3FVPROC Uniform3fv;
  PFNGLUNIFORM4FVPROC Uniform4fv;
  PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv;
  PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv;
  // Framebuffers, blits, mipmaps, vertex arrays (3.0 or ARB_framebuffer_object)
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer;
  PFNGLGENERATEMIPMAPPROC GenerateMipmap;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays;
  // Optional (3.0 / 3.2 / 4.1 or ARB_get_program_binary): null where the
  // driver lacks them
  PFNGLTRANSFORMFEEDBACKVARYINGSPROC TransformFeedbackVaryings;
  PFNGLTEXIMAGE2DMULTISAMPLEPROC TexImage2DMultisample;
  PFNGLPROGRAMPARAMETERIPROC ProgramParameteri;
  PFNGLGETPROGRAMBINARYPROC GetProgramBinary;
  PFNGLPROGRAMBINARYPROC ProgramBinary;
};

// Every member of TGLEntryPoints, for code that handles the table entry by
// entry (GLContextLoan.cpp).
#define CORV_GL_ENTRY_POINTS(X) X(BindTexture) X(BlendFunc) X(Clear) X(ClearColor) X(DeleteTextures) X(Disable) \
  X(DrawArrays) X(DrawElements) X(Enable) X(FrontFace) X(GenTextures) X(GetError) X(GetFloatv) X(GetIntegerv) \
  X(GetString) X(PixelStorei) X(ReadPixels) X(Scissor) X(TexImage2D) X(TexParameterf) X(TexParameterfv) \
  X(TexParameteri) X(TexSubImage2D) X(Viewport) X(ActiveTexture) X(BlendFuncSeparate) X(CompressedTexImage2D) \
  X(BindBuffer) X(BufferData) X(DeleteBuffers) X(GenBuffers) X(EnableVertexAttribArray) X(DisableVertexAttribArray) \
  X(VertexAttribPointer) X(CreateShader) X(ShaderSource) X(CompileShader) X(GetShaderiv) X(GetShaderInfoLog) \
  X(CreateProgram) X(AttachShader) X(BindAttribLocation) X(LinkProgram) X(GetProgramiv) X(GetProgramInfoLog) \
  X(DeleteProgram) X(DeleteShader) X(IsShader) X(IsProgram) X(UseProgram) X(GetUniformLocation) X(GetAttribLocation) \
  X(Uniform1i) X(Uniform1f) X(Uniform2f) X(Uniform3f) X(Uniform4f) X(Uniform2fv) X(Uniform3fv) X(Uniform4fv) \
  X(UniformMatrix3fv) X(UniformMatrix4fv) X(GenFramebuffers) X(BindFramebuffer) X(DeleteFramebuffers) \
  X(FramebufferTexture2D) X(CheckFramebufferStatus) X(BlitFramebuffer) X(GenerateMipmap) X(GenVertexArrays) \
  X(BindVertexArray) X(DeleteVertexArrays) X(TransformFeedbackVaryings) X(TexImage2DMultisample) \
  X(ProgramParameteri) X(GetProgramBinary) X(ProgramBinary)

extern TGLEntryPoints g_gl;

// The current context's version and extensions.
struct TGLContextInfo {
  int major = 0;
  int minor = 0;
  std::string renderer;  // GL_RENDERER
  std::vector<std::string> extensions;  // sorted

  bool AtLeast(int wantMajor, int wantMinor) const {
    return major > wantMajor || (major == wantMajor && minor >= wantMinor);
  }
  bool Has(const char* extension) const;
};

// The version at the start of a GL_VERSION text, after any words ("4.5
// (Compatibility Profile) Mesa 22.3.6", "OpenGL ES 3.2 Mesa"); false, with
// 0.0, when it has no major.minor.
bool ParseGLVersion(const char* text, int& major, int& minor);
// Reads them from the current context; false when it reports no version.
bool ReadGLContextInfo(TGLContextInfo& info);
// Whether the renderer's anisotropic filter has no bound on the texels it
// reads for one pixel: Mesa's llvmpipe scans the whole box of a pixel's
// footprint in the texture, which a texture seen edge-on (or the pole of a
// sphere, where the texture's columns meet) makes millions of texels wide,
// and a frame that draws it never ends. Mipmapped textures filter
// trilinearly there.
bool HasUnboundedAnisotropicFilter(const std::string& renderer);

// Fills g_gl on the current context, each entry point looked up by name
// when the context has the version or extension it belongs to (the others
// stay null). False, with the first missing required entry point named in
// *missing, when the driver lacks one.
bool LoadGLEntryPoints(const TGLContextInfo& info, const char** missing);

// What the back end last told GL; valid while every bind goes through it.
// Invariant: while unit 0 is active, unit0Texture is unit 0's GL_TEXTURE_2D
// binding. Reset when a device initialises (a new context binds nothing).
struct TGLBindingCache {
  int activeUnit = 0;
  GLuint unit0Texture = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLint currentProgram = -1;  // GLShader::Bind's program
};

extern TGLBindingCache g_glCache;

// Binds texture name on unit through the cache (only unit 0 is cached).
void GLBindTextureCached(int unit, GLuint name);
// Selects unit 0 when another unit is active.
void GLSelectUnit0();
// Forgets a texture name the back end deletes.
void GLForgetTexture(GLuint name);
// Drops the errors GL holds (at most 64: a lost context reports its error
// again and again), so that later checks do not see them.
void DropGLErrors(const TGLEntryPoints& gl = g_gl);
