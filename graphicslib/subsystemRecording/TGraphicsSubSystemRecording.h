// The recording back end: a TGraphicsSubSystem without any GPU. It keeps the
// state a real device would have (target, viewport, blend, scissor, bound
// textures and buffers, vertex layout, current shader) and records every call
// with its arguments, every draw with a copy of what it would read (vertex
// bytes, indices, uniform values, bound textures), and the bytes uploaded to
// each texture and buffer. Render targets and the screen hold pixels that
// Clear fills, BlitTo copies and ReadPixels returns; draws rasterise nothing.
// Tests of the renderer, fonts, pictures and scenes use it where GL is not
// wanted (exact vertices, Direct3D-like upsideDown paths, GL-free thread
// sanitizer runs).
//
// Usage:
//   TGraphicsSubSystemRecording device;      // or with TRecordingOptions
//   gGraphicsSubSystem = &device;
//   ... draw through the interface ...
//   device.Draws().back().Attribute(0)       // the positions drawn
//   device.CountCalls(TGraphicsCall::ShaderBind)
//   device.State().blend.src
//
// Shaders read the entries of the options' language ("glsl" by default)
// and answer uniform and attribute names as a linked GL program would: from
// the GLSL declarations (attribute locations in declaration order) or, for
// other languages, from the layout records. Texture uniforms take units 2,
// 3, ... like the OpenGL back end.
//
// [SECTION] Calls and state
// [SECTION] Objects
// [SECTION] The device
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/HashMap.h"
#include "graphicslib/GlslDeclarations.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderPicture.h"

class TGraphicsSubSystemRecording;

// ---------------------------------------------------------------------------
// [SECTION] Calls and state
// ---------------------------------------------------------------------------

enum class TGraphicsCall : uint8_t {
  // The device
  CreateFramebuffer, CreateTexture, CreateShader, CreateBuffer, InitDevice, BeginFrame, EndFrame,
  SetVertexAttrib, SetVertexAttribs, DrawTriangles, DrawLines, DrawLineLoop, DrawIndexedTriangles,
  DrawIndexedLines, BindScreen, UnbindTexture, SetClearColor, Clear, SetBlendFunc, ReadPixels,
  SetSurfaceSize, EnableScissor, DisableScissor, SetDepthTest, SetCulling, SetViewport, SetBlending,
  // Render targets
  FramebufferCreate, FramebufferCreateMultisampled, FramebufferBindAsTarget, FramebufferBindTexture,
  FramebufferBindDepthTexture, FramebufferBlitTo, FramebufferGenerateMipmaps, FramebufferReadPixels,
  FramebufferTakeTexture, FramebufferDelete,
  // Textures
  TextureCreate, TextureCreateFloat, TextureBind, TextureUpload, TextureUploadAll, TextureSetAddressing,
  TextureSetMipmapFilter, TextureGenerateMipmaps, TextureDelete,
  // Buffers
  BufferUpload, BufferBind, BufferDelete,
  // Shaders
  ShaderLoadBinary, ShaderCompileSource, ShaderBind, ShaderBindTextures, ShaderSetUniform, ShaderSetTexture,
  ShaderSetTextureAddressing, ShaderDelete,
};

// "DrawTriangles", "TextureUpload", ...
const char* GraphicsCallName(TGraphicsCall call);

// One call. ints and floats hold the numeric arguments in order (unused
// places 0); flags arguments are stored as their bits; text holds a uniform
// name, a file name or a shader name.
struct TRecordedCall {
  TGraphicsCall call;
  const void* object = nullptr;  // the framebuffer, texture, buffer or shader (null: the device)
  int ints[6] = {0, 0, 0, 0, 0, 0};
  float floats[4] = {0, 0, 0, 0};
  std::string text;
};

struct TRecordedRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// TBlendFactor codes as last set; at start GL's (one, zero).
struct TRecordedBlend {
  int src = kBlendOne;
  int dst = kBlendZero;
  int srcAlpha = 0;
  int dstAlpha = 0;
};

// One generic vertex array as GL would hold it.
struct TRecordedArray {
  int components = 0;
  int stride = 0;
  int offset = 0;
  bool enabled = false;
  bool unsignedBytes = false;  // else floats
};

constexpr int kRecordedArrays = 7;
constexpr int kRecordedUnits = 16;

struct TRecordedState {
  TFramebuffer* target = nullptr;  // null: the screen
  TRecordedRect viewport;
  bool scissor = false;
  TRecordedRect scissorRect;
  bool depthTest = false;
  bool culling = false;
  bool blending = true;  // SetBlending's flag (only Direct3D 11 acts on it)
  TRecordedBlend blend;
  float clearColor[4] = {0, 0, 0, 0};
  // What each texture unit samples: a TTexture or a TFramebuffer's colour
  // texture (compare with the object's address), null for none.
  std::array<const void*, kRecordedUnits> units{};
  TBuffer* vertexBuffer = nullptr;
  TBuffer* indexBuffer = nullptr;
  TShader* shader = nullptr;  // the last one bound
  std::array<TRecordedArray, kRecordedArrays> arrays{};
  int framesPresented = 0;
};

// The uniform values a draw read, by each location's first name (ints as
// floats), read as the map they are: draws that read the same values share
// one copy, made when the shader's values last changed.
class TRecordedUniforms {
 public:
  using TValues = std::map<std::string, std::vector<float>>;

  TRecordedUniforms() = default;
  explicit TRecordedUniforms(std::shared_ptr<const TValues> values) : m_values(std::move(values)) {}

  const TValues& Values() const;
  operator const TValues&() const { return Values(); }
  TValues::const_iterator begin() const { return Values().begin(); }
  TValues::const_iterator end() const { return Values().end(); }
  TValues::const_iterator find(const std::string& name) const { return Values().find(name); }
  size_t count(const std::string& name) const { return Values().count(name); }
  size_t size() const { return Values().size(); }
  bool empty() const { return Values().empty(); }
  bool operator==(const TRecordedUniforms& other) const { return Values() == other.Values(); }

 private:
  std::shared_ptr<const TValues> m_values;  // null: none
};

// A draw with a copy of everything it reads.
struct TRecordedDraw {
  TGraphicsCall call;  // DrawTriangles, DrawIndexedLines, ...
  int first = 0;
  int count = 0;
  TRecordedState state;                 // after the layout of the draw was applied
  std::vector<uint8_t> vertexBytes;     // the bound vertex buffer's contents
  std::vector<uint32_t> indices;        // indexed draws: the indices used
  TRecordedUniforms uniforms;           // the bound shader's values (ints as floats)

  // The vertex numbers drawn, in order (through the indices when indexed).
  std::vector<uint32_t> Vertices() const;
  // The components of the enabled array at location for every vertex drawn,
  // one after another; unsigned bytes as 0 to 255. Empty when the location
  // is not enabled; stops at the end of the vertex bytes.
  std::vector<float> Attribute(int location) const;
  // A uniform's values, or null when the shader never received it.
  const std::vector<float>* Uniform(const std::string& name) const;
};

// ---------------------------------------------------------------------------
// [SECTION] Objects
// ---------------------------------------------------------------------------

class TRecordingFramebuffer : public TFramebuffer {
 public:
  explicit TRecordingFramebuffer(TGraphicsSubSystemRecording* device) : m_device(device) {}
  ~TRecordingFramebuffer() override;
  bool IsValid() const override { return m_valid; }
  void CreateMultisampled(TFramebufferFlags flags, int width, int height) override;
  void Create(TFramebufferFlags flags, int width, int height) override;
  void BindAsTarget() override;
  void BindTexture(int unit) override;
  void BindDepthTexture(int unit) override;
  void BlitTo(TFramebuffer* target) override;
  void GenerateMipmaps() override;
  void ReadPixels(void* dst, int x, int y, int w, int h) override;
  void ReadAllPixels(void* dst) override;
  TTexture* TakeTexture() override;

  TFramebufferFlags Flags() const { return m_flags; }
  bool Multisampled() const { return m_multisampled; }
  bool HasColour() const { return m_hasColour; }
  bool MipmapsGenerated() const { return m_mipmaps; }
  // The colour texels, rows bottom first: 4 bytes (RGBA) a texel, or four
  // uint32 for an integer target.
  std::vector<uint8_t>& Pixels() { return m_pixels; }
  int BytesPerTexel() const { return HasFlag(m_flags, TFramebufferFlags::Integer) ? 16 : 4; }

 private:
  void Allocate(TFramebufferFlags flags, int width, int height, bool multisampled);

  TGraphicsSubSystemRecording* m_device;
  TFramebufferFlags m_flags = TFramebufferFlags::None;
  bool m_valid = false;
  bool m_multisampled = false;
  bool m_hasColour = false;
  bool m_mipmaps = false;
  std::vector<uint8_t> m_pixels;
};

class TRecordingTexture : public TTexture {
 public:
  explicit TRecordingTexture(TGraphicsSubSystemRecording* device) : m_device(device) {}
  ~TRecordingTexture() override;
  void Create(TTextureFlags flags, int bytesPerPixel, int width, int height) override;
  void CreateFloat(int width, int height) override;
  void Bind(int unit) override;
  void Upload(int x, int y, int w, int h, const void* pixels) override;
  void UploadAll(const void* pixels) override;
  void SetAddressing(int mode, float red, float green, float blue, float alpha) override;
  void SetMipmapFilter(bool nearestMip) override;
  void GenerateMipmaps() override;
  bool IsValid() const override { return m_valid; }

  // Takes over texels (a render target's colour, rows bottom first).
  void Adopt(int width, int height, std::vector<uint8_t> pixels);

  TTextureFlags Flags() const { return m_flags; }
  int BytesPerPixel() const { return m_bytesPerPixel; }
  bool IsFloat() const { return m_float; }
  // Uncompressed: width x height texels of BytesPerPixel bytes (16 for
  // float), rows in upload order. Compressed: the last uploaded level.
  const std::vector<uint8_t>& Pixels() const { return m_pixels; }
  int LevelWidth() const { return m_levelWidth; }  // compressed: the level's size
  int LevelHeight() const { return m_levelHeight; }
  const TTextureAddressing& Addressing() const { return m_addressing; }
  bool NearestMip() const { return m_nearestMip; }
  bool MipmapsGenerated() const { return m_mipmaps; }
  int Uploads() const { return m_uploads; }

 private:
  TGraphicsSubSystemRecording* m_device;
  TTextureFlags m_flags = TTextureFlags::None;
  bool m_valid = false;
  bool m_float = false;
  int m_bytesPerPixel = 0;
  int m_levelWidth = 0;
  int m_levelHeight = 0;
  std::vector<uint8_t> m_pixels;
  TTextureAddressing m_addressing{0, 0, 0, 0, kAddressClamp};
  bool m_nearestMip = false;
  bool m_mipmaps = false;
  int m_uploads = 0;
};

class TRecordingBuffer : public TBuffer {
 public:
  TRecordingBuffer(TGraphicsSubSystemRecording* device, TBufferKind kind, TBufferStorage storage, int sizeBytes);
  ~TRecordingBuffer() override;
  void Upload(int sizeBytes, const void* data) override;
  void Upload(int sizeBytes, const float* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Upload(int sizeBytes, const uint32_t* data) override { Upload(sizeBytes, static_cast<const void*>(data)); }
  void Bind() override;

  TBufferKind Kind() const { return m_kind; }
  TBufferStorage Storage() const { return m_storage; }
  int Capacity() const { return m_capacity; }  // the size asked at creation
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  int Uploads() const { return m_uploads; }

 private:
  TGraphicsSubSystemRecording* m_device;
  TBufferKind m_kind;
  TBufferStorage m_storage;
  int m_capacity;
  std::vector<uint8_t> m_bytes;
  int m_uploads = 0;
};

// A uniform's last value: floats (ints are kept as floats too) and how
// often it was set.
struct TRecordedUniform {
  std::vector<float> values;
  bool isInt = false;
  int sets = 0;
};

class TRecordingShader : public TShader {
 public:
  explicit TRecordingShader(TGraphicsSubSystemRecording* device);
  ~TRecordingShader() override;

  bool LoadBinary(const std::string& bytes, const char* name) override;
  // Keeps the sources and answers names from their declarations; fails,
  // keeping the first program, when one exists.
  bool CompileSource(const char* fragment, const char* vertex, const char* geometry,
                     const char* const* feedbackVaryings) override;
  void Bind() override;
  bool IsValid() const override { return m_valid; }
  void SetInt(const char* name, int value) override;
  void SetInt(int location, int value) override;
  void SetFloat(const char* name, float value) override;
  void SetVec2(const char* name, const float* values) override;
  void SetVec2(const char* name, float x, float y) override;
  void SetVec3(const char* name, const float* values) override;
  void SetVec3(const char* name, float x, float y, float z) override;
  void SetVec4(const char* name, const float* values) override;
  void SetVec4(const char* name, float x, float y, float z, float w) override;
  void SetMat3(const char* name, const TMatrix3& m) override;
  void SetMat3(const char* name, const float* m) override;
  void SetMat4(const char* name, const TMatrix4& m) override;
  void SetMat4Array(const char* name, int count, const float* data) override;
  void SetMat4(const char* name, const float* m) override;
  int GetUniformLocation(const char* name) override;
  bool HasUniform(const char* name) override;
  int GetAttribLocation(const char* name) override;

  const std::string& Name() const { return m_name; }  // the binary's name
  const std::string& VertexSource() const { return m_vertexSource; }
  const std::string& FragmentSource() const { return m_fragmentSource; }
  // The uniform names the program answers, each location's first name.
  const std::vector<std::string>& UniformNames() const { return m_locationNames; }
  const std::vector<std::string>& AttributeNames() const { return m_attributes; }
  // The last value set for a uniform (by any of its names), or null.
  const TRecordedUniform* Uniform(const std::string& name) const;
  // Every uniform value, by each location's first name (ints as floats).
  std::map<std::string, std::vector<float>> UniformValues() const;
  // The same values as a draw keeps them: one copy until a value changes.
  TRecordedUniforms DrawnUniforms() { return TRecordedUniforms(DrawnValues()); }
  const std::shared_ptr<const TRecordedUniforms::TValues>& DrawnValues();
  // The texture uniforms in order of first setting: their unit in
  // BindTextures is 2 + the index.
  int TextureUniformCount() const { return int(m_textureUniforms.size()); }
  TShaderPicture* TextureUniformPicture(int index) const { return m_textureUniforms[size_t(index)].picture.get(); }
  const TTextureAddressing* TextureUniformAddressing(int index) const;

 protected:
  // The texture bookkeeping's calls are recorded; a sampler is set by name.
  void OnTextureSet(const char* text) override;
  void OnTextureAddressingSet(const char* name, const TTextureAddressing& addressing) override;
  void OnBindTextures() override;
  void SetSamplerUnit(int location, int unit) override;

 private:
  void Declare(const std::string& vertex, const std::string& fragment);
  void AddUniformName(const std::string& name, bool newLocation);
  int FindUniform(const char* name) const;
  void Store(const char* name, const float* values, int count, bool isInt);

  TGraphicsSubSystemRecording* m_device;
  bool m_valid = false;
  std::string m_name;
  std::string m_vertexSource;
  std::string m_fragmentSource;
  std::vector<std::string> m_attributes;
  std::map<std::string, int> m_uniformByName;
  std::vector<std::string> m_locationNames;
  std::map<int, TRecordedUniform> m_values;
  std::shared_ptr<const TRecordedUniforms::TValues> m_drawn;  // null: to be made again
  TNameIdMap m_missingLogged;
};

// ---------------------------------------------------------------------------
// [SECTION] The device
// ---------------------------------------------------------------------------

struct TRecordingOptions {
  bool upsideDown = false;       // as Direct3D
  bool halfPixelOffset = false;  // as Direct3D 9
  int maxTextureSize = 16384;
  std::string language = "glsl";  // the entries shaders read
  bool initSucceeds = true;       // InitDevice's answer
  std::string deviceInfo = "Recording device";
};

class TGraphicsSubSystemRecording : public TGraphicsSubSystem {
 public:
  TGraphicsSubSystemRecording();
  explicit TGraphicsSubSystemRecording(const TRecordingOptions& options);
  ~TGraphicsSubSystemRecording() override;

  TFramebuffer* CreateFramebuffer() override;
  TTexture* CreateTexture() override;
  TShader* CreateShader() override;
  TBuffer* CreateBuffer(TBufferKind kind, TBufferStorage storage, int sizeBytes) override;
  TFramebuffer* GetCurrentFramebuffer() override { return m_state.target; }
  int GetMaxTextureSize() override { return m_options.maxTextureSize; }
  std::string GetReservedText() override { return std::string(); }
  bool InitDevice() override;
  void BeginFrame() override;
  void EndFrame() override;
  void SetVertexAttrib(int location, int components, int stride, int offset, int type) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b, const TVertexAttrib* c) override;
  void SetVertexAttribs(const TVertexAttrib* a, const TVertexAttrib* b) override;
  void SetVertexAttribs(const TVertexAttrib* a) override;
  void DrawTriangles(int first, int count) override;
  void DrawLines(int first, int count) override;
  void DrawLineLoop(int first, int count) override;
  void DrawIndexedTriangles(int firstIndex, int indexCount) override;
  void DrawIndexedLines(int firstIndex, int indexCount) override;
  void BindScreen() override;
  void UnbindTexture(int unit) override;
  void SetClearColor(float red, float green, float blue, float alpha) override;
  void Clear(bool depth) override;
  void SetBlendFunc(int src, int dst, int srcAlpha, int dstAlpha) override;
  void ReadPixels(int x, int y, int w, int h, uint8_t* dst) override;
  void SetSurfaceSize(int width, int height, bool fullscreen) override;
  void EnableScissor(int x, int y, int w, int h) override;
  void DisableScissor() override;
  void SetDepthTest(bool on) override;
  void SetCulling(bool on) override;
  void SetViewport(int x, int y, int w, int h) override;
  void SetBlending(bool on) override;
  std::string GetDeviceInfo() override { return m_options.deviceInfo; }

  // What was recorded (read out of the record when asked for).
  const std::vector<TRecordedCall>& Calls() const;
  const std::vector<TRecordedDraw>& Draws() const;
  int CountCalls(TGraphicsCall call) const;
  const TRecordedState& State() const { return m_state; }
  // Forgets the calls and draws (the state and the objects stay).
  void ClearRecord();
  // The calls, one a line ("DrawTriangles 0 6"), for failure messages.
  std::string Describe() const;
  const TRecordingOptions& Options() const { return m_options; }
  // The screen's pixels (m_width x m_height RGBA, rows bottom first).
  std::vector<uint8_t>& ScreenPixels();

  // For the recording objects: the call to fill in, valid until the next
  // Record.
  TRecordedCall& Record(TGraphicsCall call, const void* object);
  TRecordedState& MutableState() { return m_state; }
  void ForgetObject(const void* object);

 private:
  void SetRecords(const TVertexAttrib* const* records, int count);
  void RecordDraw(TGraphicsCall call, int first, int count);
  void EncodePendingCall() const;
  void DecodeDraws() const;

  // Bytes written one after another that keep their storage when cleared.
  class TPackedBytes {
   public:
    uint8_t* Reserve(size_t count);  // room for count more bytes
    void Commit(size_t count) { m_size += count; }
    void Clear() { m_size = 0; }
    size_t Size() const { return m_size; }
    const uint8_t* Data() const { return m_bytes.data(); }

   private:
    std::vector<uint8_t> m_bytes;
    size_t m_size = 0;
  };
  static constexpr size_t kStateWords = (sizeof(TRecordedState) + 7) / 8;

  TRecordingOptions m_options;
  TRecordedState m_state;
  // The record as a frame writes it: the calls and the draws, each packed
  // one after another into bytes that keep their storage between frames
  // (a call its nonzero arguments, a draw the words of the state that
  // changed since the draw before, its vertex bytes and indices), so a
  // frame of many draws writes a few hundred bytes a draw and allocates
  // nothing. Calls() and Draws() read the new part out into the vectors.
  // The call being filled in is packed at the next Record or read.
  mutable TRecordedCall m_pending{};
  mutable bool m_hasPending = false;
  mutable TPackedBytes m_callBytes;
  mutable size_t m_callBytesRead = 0;
  mutable std::vector<TRecordedCall> m_calls;
  TPackedBytes m_drawBytes;
  mutable size_t m_drawBytesRead = 0;
  mutable std::vector<TRecordedDraw> m_draws;
  // The uniform values the draws of the record read, each distinct copy once.
  std::vector<std::shared_ptr<const TRecordedUniforms::TValues>> m_drawnUniforms;
  uint64_t m_lastDrawnState[kStateWords] = {};  // the words of the record's last draw's state
  bool m_hasDrawnState = false;
  // Every call text, once (a packed call keeps its address).
  mutable std::unordered_map<std::string_view, std::unique_ptr<const std::string>> m_texts;
  std::array<TVertexAttrib, kRecordedArrays> m_declared{};
  bool m_declarationsDirty = false;
  std::vector<uint8_t> m_screen;
};
