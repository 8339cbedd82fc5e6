// Compiling and linking GLSL programs, their location caches and setters
// (the texture uniforms' bookkeeping is TShader's).
#include "graphicslib/subsystemGL/GLShader.h"

#include <cstring>
#include <memory>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "graphicslib/GlslDeclarations.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "graphicslib/subsystemGL/GLProgramCache.h"

namespace {

constexpr uint32_t kUniformBuckets = 512;
constexpr uint32_t kAttribBuckets = 32;

// Logs a shader's or program's info log ("log: %s"); a name that is neither
// (a stage given no source) is reported as such.
void PrintLog(GLuint name, int level) {
  // GL keeps shaders and programs in one name space, so the kind is asked first and decides which
  // pair of query calls is valid. Name 0 is neither, which is how a stage without source ends in
  // the message below.
  GLint length = 0;
  const bool shader = g_gl.IsShader(name) == GL_TRUE;
  if (shader) {
    g_gl.GetShaderiv(name, GL_INFO_LOG_LENGTH, &length);
  } else if (g_gl.IsProgram(name) == GL_TRUE) {
    g_gl.GetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
  } else {
    LOG_ERR(u"printlog: Not a shader or a program\n");
    return;
  }
  // The reported length counts the closing null. The buffer is zeroed, so the test of its first
  // character below holds even when the driver writes nothing into it.
  if (length < 1) return;
  std::unique_ptr<char[]> text(new char[size_t(length)]());
  if (shader) {
    g_gl.GetShaderInfoLog(name, length, nullptr, text.get());
  } else {
    g_gl.GetProgramInfoLog(name, length, nullptr, text.get());
  }
  if (text[0] != '\0') CORV_LOG(level, u"log: %s", MakeWideString(text.get()));
}

}  // namespace

GLShader::GLShader() {
  m_attribLocations.Init(kAttribBuckets);
  m_uniformLocations.Init(kUniformBuckets);
}

GLShader::~GLShader() {
  ReleaseTextureUniforms();
  DeleteProgram();
}

// Puts the object back to its state before CompileSource, so that a failed compile can be tried
// again with other sources. Calling it twice does no harm, as the names are reset to -1.
void GLShader::DeleteProgram() {
  if (g_gl.DeleteProgram == nullptr) return;
  if (m_program != -1) {
    g_gl.DeleteProgram(GLuint(m_program));
    // GL may hand the deleted name to a later program. If the cache still held it, Bind would take
    // that program for the current one and skip UseProgram.
    if (g_glCache.currentProgram == m_program) g_glCache.currentProgram = -1;
  }
  // A stage name of 0 stands for a stage without an object and -1 for one that was not reached, so
  // just positive names are deleted.
  for (GLint* stage : {&m_fragment, &m_vertex, &m_geometry}) {
    if (*stage > 0) g_gl.DeleteShader(GLuint(*stage));
    *stage = -1;
  }
  m_program = -1;
}

// A missing entry ends the load before GL is asked for anything. Binaries loaded this way bring no
// geometry stage and no feedback varying.
bool GLShader::LoadBinary(const std::string& bytes, const char* name) {
  TShaderBinaryEntry pixel;
  TShaderBinaryEntry vertex;
  if (!ReadShaderBinaryEntry(bytes, name, "glsl", "ps", pixel)) return false;
  if (!ReadShaderBinaryEntry(bytes, name, "glsl", "vs", vertex)) return false;
  // The sources are UTF-8 text; bytes that are not are dropped.
  const std::string fragmentText = WStringToUtf8(Utf8StdStringToWString(pixel.code.c_str()));
  const std::string vertexText = WStringToUtf8(Utf8StdStringToWString(vertex.code.c_str()));
  return CompileSource(fragmentText.c_str(), vertexText.c_str(), nullptr, nullptr);
}

bool GLShader::CompileStage(GLenum kind, const char* source, GLint& name) {
  const GLuint shader = g_gl.CreateShader(kind);
  // Stored before the outcome is known: when the compile fails, CompileSource calls DeleteProgram,
  // which finds the shader object through this name and frees it.
  name = GLint(shader);
  const GLint length = GLint(std::strlen(source));
  g_gl.ShaderSource(shader, 1, &source, &length);
  g_gl.CompileShader(shader);
  GLint compiled = GL_FALSE;
  g_gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    LOG_ERR(u"%s shader does not compile", kind == GL_FRAGMENT_SHADER ? u"Fragment"
                                           : kind == GL_VERTEX_SHADER ? u"Vertex"
                                                                      : u"Geometry");
    PrintLog(shader, LOG_ERROR);
    return false;
  }
  PrintLog(shader, LOG_INFO);
  return true;
}

bool GLShader::CompileSource(const char* fragment, const char* vertex, const char* geometry,
                             const char* const* feedbackVaryings) {
  // Refusing a second program also keeps the location caches valid: they belong to the one linked
  // program, and nothing here clears them.
  if (m_program != -1) return false;
  // A program linked at an earlier start comes from the cache without the
  // GLSL compiler; it has no stage objects.
  const TGLProgramKey cacheKey = GLProgramCacheKey({fragment, vertex, geometry, feedbackVaryings});
  if (const GLuint cached = LoadCachedGLProgram(cacheKey); cached != 0) {
    m_program = GLint(cached);
    m_fragment = 0;
    m_vertex = 0;
    return true;
  }
  bool compiled = true;
  if (fragment != nullptr) {
    // The call stands left of the && so that the vertex stage is still compiled, and its log
    // written, after the fragment stage has failed.
    compiled = CompileStage(GL_FRAGMENT_SHADER, fragment, m_fragment) && compiled;
  } else {
    m_fragment = 0;
    PrintLog(0, LOG_INFO);
  }
  if (vertex != nullptr) {
    compiled = CompileStage(GL_VERTEX_SHADER, vertex, m_vertex) && compiled;
  } else {
    m_vertex = 0;
    PrintLog(0, LOG_INFO);
  }
  if (geometry != nullptr) compiled = CompileStage(GL_GEOMETRY_SHADER, geometry, m_geometry) && compiled;
  if (!compiled) {
    DeleteProgram();
    return false;
  }
  // Attribute locations, feedback varyings and the retrievable hint take effect at the next link,
  // so they are all set between attaching the stages and LinkProgram. A vertex source that
  // declares three attributes gets the locations 0, 1 and 2.
  m_program = GLint(g_gl.CreateProgram());
  if (m_vertex > 0) g_gl.AttachShader(GLuint(m_program), GLuint(m_vertex));
  if (m_fragment > 0) g_gl.AttachShader(GLuint(m_program), GLuint(m_fragment));
  if (m_geometry > 0) g_gl.AttachShader(GLuint(m_program), GLuint(m_geometry));
  if (vertex != nullptr) {
    // Declaration order: one-, two- and three-record layouts then use the
    // locations 0 to N-1 whatever the driver would choose.
    const TGlslDeclarations declarations = ScanGlslDeclarations(vertex);
    GLuint location = 0;
    for (const TGlslVariable& attribute : declarations.attributes) {
      g_gl.BindAttribLocation(GLuint(m_program), location++, attribute.name.c_str());
    }
  }
  if (feedbackVaryings != nullptr && g_gl.TransformFeedbackVaryings != nullptr) {
    g_gl.TransformFeedbackVaryings(GLuint(m_program), 1, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
  }
  // The key is empty where the driver keeps no program binaries, so this entry point is not called
  // there. The hint tells the driver that the binary will be read back after linking.
  if (!cacheKey.Empty()) g_gl.ProgramParameteri(GLuint(m_program), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  g_gl.LinkProgram(GLuint(m_program));
  GLint linked = GL_FALSE;
  g_gl.GetProgramiv(GLuint(m_program), GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    LOG_ERR(u"Shader program does not link");
    PrintLog(GLuint(m_program), LOG_ERROR);
    DeleteProgram();
    return false;
  }
  PrintLog(GLuint(m_program), LOG_INFO);
  // The result is not looked at: a program that could not be written to the cache is still linked
  // and usable.
  StoreCachedGLProgram(cacheKey, GLuint(m_program));
  return true;
}

// The cached name is shared by all GLShader objects. A UseProgram that bypasses it would make this
// test skip a needed switch, and the setters would then write into another program.
void GLShader::Bind() {
  if (m_program == -1 || m_program == g_glCache.currentProgram) return;
  g_glCache.currentProgram = m_program;
  g_gl.UseProgram(GLuint(m_program));
}

int GLShader::FindUniform(const char* name, bool& firstAsked) {
  firstAsked = false;
  // Without a program there is nothing to ask, and nothing is cached.
  if (name == nullptr || m_program == -1) return -1;
  // The address picks the slot: its low three bits are dropped and the rest is taken modulo 16, so
  // address 0x1040 gives 520 and slot 8. Names that fall on the same slot push each other out,
  // which costs just the look-up in m_uniformLocations.
  TRecentName& recent = m_recentNames[(reinterpret_cast<uintptr_t>(name) >> 3) % kRecentNames];
  // The address alone is not enough, since a caller's buffer may hold a different name at the same
  // place later; the slot therefore keeps its own copy of the text.
  if (recent.pointer == name && std::strcmp(recent.name.c_str(), name) == 0) return recent.location;
  int location = -1;
  if (m_uniformLocations.Find(name, location)) {
    recent = TRecentName{name, name, location};
    return location;
  }
  firstAsked = true;
  location = g_gl.GetUniformLocation(GLuint(m_program), name);
  // The length test keeps name + 3 within the string. For example, "_t_diffuse" is asked again as
  // "diffuse".
  if (location == -1 && name[0] == '_' && std::strlen(name) >= 3) {
    location = g_gl.GetUniformLocation(GLuint(m_program), name + 3);
  }
  m_uniformLocations.Set(name, location);
  recent = TRecentName{name, name, location};
  return location;
}

int GLShader::GetUniformLocation(const char* name) {
  bool firstAsked = false;
  const int location = FindUniform(name, firstAsked);
  if (location == -1 && firstAsked) LOG_INF(u"no uniform %s in shader", MakeWideString(name));
  return location;
}

// Shares the cache with GetUniformLocation but logs nothing. When this call is the first to ask
// for a missing name, a later GetUniformLocation finds it cached and stays silent too.
bool GLShader::HasUniform(const char* name) {
  bool firstAsked = false;
  return FindUniform(name, firstAsked) != -1;
}

// Unlike uniforms, attribute names have no second try without a prefix and no table of recent
// names.
int GLShader::GetAttribLocation(const char* name) {
  if (name == nullptr || m_program == -1) return -1;
  int location = -1;
  if (m_attribLocations.Find(name, location)) return location;
  location = g_gl.GetAttribLocation(GLuint(m_program), name);
  if (location == -1) LOG_INF(u"no attrib %s in shader", MakeWideString(name));
  m_attribLocations.Set(name, location);
  return location;
}

// GL writes a uniform into the program in use, so this and the other setters bind first. Without a
// program Bind does nothing, the location is -1 and nothing is sent.
void GLShader::SetInt(const char* name, int value) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform1i(location, value);
}

// The location is passed on unchecked; GL ignores -1. The program is tested because Bind returns
// without one, and the value would otherwise go to whichever program is in use.
void GLShader::SetInt(int location, int value) {
  Bind();
  if (m_program != -1) g_gl.Uniform1i(location, value);
}

void GLShader::SetFloat(const char* name, float value) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform1f(location, value);
}

void GLShader::SetVec2(const char* name, const float* values) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform2fv(location, 1, values);
}

void GLShader::SetVec2(const char* name, float x, float y) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform2f(location, x, y);
}

void GLShader::SetVec3(const char* name, const float* values) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform3fv(location, 1, values);
}

void GLShader::SetVec3(const char* name, float x, float y, float z) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform3f(location, x, y, z);
}

void GLShader::SetVec4(const char* name, const float* values) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform4fv(location, 1, values);
}

void GLShader::SetVec4(const char* name, float x, float y, float z, float w) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.Uniform4f(location, x, y, z, w);
}

void GLShader::SetMat3(const char* name, const TMatrix3& m) { SetMat3(name, m.m); }

// GL_FALSE means no transposing: the nine floats are read column by column, so m[3] is the top of
// the second column.
void GLShader::SetMat3(const char* name, const float* m) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.UniformMatrix3fv(location, 1, GL_FALSE, m);
}

void GLShader::SetMat4(const char* name, const TMatrix4& m) { SetMat4(name, m.m); }

void GLShader::SetMat4(const char* name, const float* m) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1) g_gl.UniformMatrix4fv(location, 1, GL_FALSE, m);
}

// The matrices lie end to end, 16 floats each, so a count of 3 reads 48 floats. A count of 0 or
// less sends nothing.
void GLShader::SetMat4Array(const char* name, int count, const float* data) {
  Bind();
  const int location = GetUniformLocation(name);
  if (location != -1 && count > 0) g_gl.UniformMatrix4fv(location, count, GL_FALSE, data);
}

