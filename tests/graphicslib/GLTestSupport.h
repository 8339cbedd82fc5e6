// Test helpers of the graphics tests: a quad drawn through the device with
// any vertex inputs, textures made from bytes, and a spy that wraps entries
// of the GL entry-point table to count calls and force results.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "graphicslib/subsystemGL/GLEntryPoints.h"
#include "support/GLHarness.h"

// One vertex input of a quad, given at its four corners: bottom-left,
// bottom-right, top-right, top-left (in GL's rows).
struct TQuadAttrib {
  std::string name;
  int components = 2;
  bool bytes = false;  // four unsigned bytes instead of floats
  std::array<std::array<float, 4>, 4> corners{};
};

// Positions in pixels over a width x height target, (x, y) counted from the
// bottom-left; shift moves them (in pixels) against the target.
inline TQuadAttrib PixelPositions(int width, int height, float shiftX = 0, float shiftY = 0,
                                  const char* name = "position") {
  TQuadAttrib a{name, 2, false, {}};
  const float w = float(width), h = float(height);
  a.corners = {{{0 + shiftX, 0 + shiftY, 0, 0}, {w + shiftX, 0 + shiftY, 0, 0}, {w + shiftX, h + shiftY, 0, 0},
                {0 + shiftX, h + shiftY, 0, 0}}};
  return a;
}

inline TQuadAttrib Corners(const char* name, int components, std::array<float, 4> bottomLeft,
                           std::array<float, 4> bottomRight, std::array<float, 4> topRight,
                           std::array<float, 4> topLeft, bool bytes = false) {
  return TQuadAttrib{name, components, bytes, {{bottomLeft, bottomRight, topRight, topLeft}}};
}

inline TQuadAttrib UnitUvs(const char* name = "uv") { return Corners(name, 2, {0, 0}, {1, 0}, {1, 1}, {0, 1}); }

// A constant input, the same at every corner.
inline TQuadAttrib Constant(const char* name, int components, std::array<float, 4> value, bool bytes = false) {
  return Corners(name, components, value, value, value, value, bytes);
}

// The projection that maps pixels (bottom-left origin) onto a target.
inline TMatrix4 PixelOrtho(int width, int height) {
  TMatrix4 m;
  MakeOrthoMatrix(0, float(width), 0, float(height), m);
  return m;
}

// Draws two triangles with the shader bound, the inputs declared with
// SetVertexAttrib at the shader's locations (absent inputs are left out).
inline void DrawQuad(TGraphicsSubSystem& device, TShader& shader, const std::vector<TQuadAttrib>& attribs) {
  int stride = 0;
  for (const TQuadAttrib& a : attribs) stride += a.bytes ? 4 : 4 * a.components;
  std::vector<uint8_t> vertices(size_t(stride) * 4);
  int offset = 0;
  for (const TQuadAttrib& a : attribs) {
    for (int corner = 0; corner < 4; ++corner) {
      uint8_t* at = &vertices[size_t(corner) * stride + offset];
      for (int c = 0; c < (a.bytes ? 4 : a.components); ++c) {
        const float v = a.corners[size_t(corner)][size_t(c)];
        if (a.bytes) {
          at[c] = uint8_t(v);
        } else {
          std::memcpy(at + 4 * c, &v, 4);
        }
      }
    }
    offset += a.bytes ? 4 : 4 * a.components;
  }
  std::unique_ptr<TBuffer> vb(device.CreateBuffer(TBufferKind::Vertex, TBufferStorage::OnFirstUpload, 0));
  std::unique_ptr<TBuffer> ib(device.CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload, 0));
  const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
  vb->Upload(int(vertices.size()), vertices.data());
  ib->Upload(int(sizeof indices), indices);
  shader.Bind();
  offset = 0;
  for (const TQuadAttrib& a : attribs) {
    const int location = shader.GetAttribLocation(a.name.c_str());
    if (location >= 0) {
      device.SetVertexAttrib(location, a.bytes ? 4 : a.components, stride, offset,
                             a.bytes ? kAttribUnsignedByte : kAttribFloat);
    }
    offset += a.bytes ? 4 : 4 * a.components;
  }
  vb->Bind();
  ib->Bind();
  device.DrawIndexedTriangles(0, 6);
}

// A texture of width x height texels from RGBA bytes (rows bottom first).
inline std::unique_ptr<TTexture> MakeTexture(TGraphicsSubSystem& device, int width, int height,
                                             const std::vector<uint8_t>& rgba, bool nearest = true,
                                             int bytesPerPixel = 4) {
  std::unique_ptr<TTexture> texture(device.CreateTexture());
  texture->Create(nearest ? TTextureFlags::NearestMin | TTextureFlags::NearestMag : TTextureFlags::None,
                  bytesPerPixel, width, height);
  texture->UploadAll(rgba.data());
  return texture;
}

// Wraps entries of g_gl while it lives: counts calls and remembers the
// vertex-array switches; CheckFramebufferStatus and the multisample limits
// can be forced.
struct TGLSpy {
  TGLSpy() {
    Original() = g_gl;
    Counts() = TCounts();
    g_gl.BindTexture = &BindTexture;
    g_gl.BindBuffer = &BindBuffer;
    g_gl.UseProgram = &UseProgram;
    g_gl.EnableVertexAttribArray = &Enable;
    g_gl.DisableVertexAttribArray = &Disable;
    g_gl.VertexAttribPointer = &Pointer;
    g_gl.CheckFramebufferStatus = &Status;
    g_gl.GenTextures = &GenTextures;
    g_gl.GenBuffers = &GenBuffers;
    g_gl.TransformFeedbackVaryings = Original().TransformFeedbackVaryings != nullptr ? &Feedback : nullptr;
    g_gl.AttachShader = &Attach;
    g_gl.GetIntegerv = &GetIntegerv;
  }
  ~TGLSpy() { g_gl = Original(); }
  TGLSpy(const TGLSpy&) = delete;
  TGLSpy& operator=(const TGLSpy&) = delete;

  struct TCounts {
    int bindTexture = 0;
    int bindBuffer = 0;
    int useProgram = 0;
    int genTextures = 0;
    int feedback = 0;
    int attach = 0;
    std::vector<int> enabled;   // arrays enabled, in call order
    std::vector<int> disabled;  // arrays disabled, in call order
    std::vector<int> pointers;  // locations given pointers, in call order
    GLenum forcedStatus = 0;    // non-zero: what CheckFramebufferStatus answers
    GLuint forcedTexture = 0;   // non-zero: the name the next GenTextures hands out
    GLuint forcedBuffer = 0;    // non-zero: the name the next GenBuffers hands out
    GLint forcedSamples = 0;    // non-zero: the colour and depth texture sample limits
  };
  static TCounts& Counts() {
    static TCounts counts;
    return counts;
  }
  static TGLEntryPoints& Original() {
    static TGLEntryPoints original;
    return original;
  }
  void ClearArrays() {
    Counts().enabled.clear();
    Counts().disabled.clear();
    Counts().pointers.clear();
  }

 private:
  static void GLAPIENTRY BindTexture(GLenum target, GLuint name) {
    ++Counts().bindTexture;
    Original().BindTexture(target, name);
  }
  static void GLAPIENTRY BindBuffer(GLenum target, GLuint name) {
    ++Counts().bindBuffer;
    Original().BindBuffer(target, name);
  }
  static void GLAPIENTRY UseProgram(GLuint program) {
    ++Counts().useProgram;
    Original().UseProgram(program);
  }
  static void GLAPIENTRY Enable(GLuint index) {
    Counts().enabled.push_back(int(index));
    Original().EnableVertexAttribArray(index);
  }
  static void GLAPIENTRY Disable(GLuint index) {
    Counts().disabled.push_back(int(index));
    Original().DisableVertexAttribArray(index);
  }
  static void GLAPIENTRY Pointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                 const void* pointer) {
    Counts().pointers.push_back(int(index));
    Original().VertexAttribPointer(index, size, type, normalized, stride, pointer);
  }
  static GLenum GLAPIENTRY Status(GLenum target) {
    const GLenum real = Original().CheckFramebufferStatus(target);
    return Counts().forcedStatus != 0 ? Counts().forcedStatus : real;
  }
  // A forced name recycles one GL has freed (the compatibility profile
  // binds any free name).
  static void GLAPIENTRY GenTextures(GLsizei n, GLuint* names) {
    ++Counts().genTextures;
    if (Counts().forcedTexture != 0 && n == 1) {
      names[0] = std::exchange(Counts().forcedTexture, 0);
      return;
    }
    Original().GenTextures(n, names);
  }
  static void GLAPIENTRY GenBuffers(GLsizei n, GLuint* names) {
    if (Counts().forcedBuffer != 0 && n == 1) {
      names[0] = std::exchange(Counts().forcedBuffer, 0);
      return;
    }
    Original().GenBuffers(n, names);
  }
  static void GLAPIENTRY Feedback(GLuint program, GLsizei count, const GLchar* const* varyings, GLenum mode) {
    ++Counts().feedback;
    Original().TransformFeedbackVaryings(program, count, varyings, mode);
  }
  static void GLAPIENTRY GetIntegerv(GLenum name, GLint* value) {
    if (Counts().forcedSamples != 0 && (name == GL_MAX_COLOR_TEXTURE_SAMPLES || name == GL_MAX_DEPTH_TEXTURE_SAMPLES)) {
      *value = Counts().forcedSamples;
      return;
    }
    Original().GetIntegerv(name, value);
  }
  static void GLAPIENTRY Attach(GLuint program, GLuint shader) {
    ++Counts().attach;
    Original().AttachShader(program, shader);
  }
};
