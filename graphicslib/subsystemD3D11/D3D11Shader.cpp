// The Direct3D 11 shader program: the "hlsl4" entries of a CSBIN text, the
// input layout from the vertex entry's input records, one constant buffer
// per stage uploaded when its block changed, and GLSL compiled at run time.
#include <cstring>

#include "base/Log.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/crosscompiler/ProgramTranslation.h"
#include "graphicslib/subsystemD3D11/TGraphicsSubSystemDX11.h"

namespace {

// Maps one vertex input to the format the input assembler reads. One-byte components take the
// four-channel integer format whatever their count, so the shader receives whole numbers from 0 to
// 255; otherwise the count picks a float format, and a count outside 1 to 4 gives
// DXGI_FORMAT_UNKNOWN.
DXGI_FORMAT FormatOf(const TShaderInputRecord& input) {
  if (input.componentBytes == 1) return DXGI_FORMAT_R8G8B8A8_UINT;
  switch (input.components) {
    case 1: return DXGI_FORMAT_R32_FLOAT;
    case 2: return DXGI_FORMAT_R32G32_FLOAT;
    case 3: return DXGI_FORMAT_R32G32B32_FLOAT;
    case 4: return DXGI_FORMAT_R32G32B32A32_FLOAT;
    default: return DXGI_FORMAT_UNKNOWN;
  }
}

// An entry's code without the line feed that ends it; false for an entry
// whose code is empty (nothing to create a shader from).
bool ProgramCode(const TShaderBinaryEntry& entry, const char* name, const char* stage) {
  if (!entry.code.empty()) return true;
  LOG_ERR(u"Shader Binary incompatible %s (%s code is empty)", MakeWideString(name), MakeWideString(stage));
  return false;
}

}  // namespace

// Builds a packed, single-slot vertex layout in the order of the records. Three floats followed by
// two floats get offsets 0 and 12, and the next input would start at 20, so the vertex data must
// be laid out in the same order without padding.
TInputElements MakeInputElements(const std::vector<TShaderInputRecord>& inputs) {
  TInputElements out;
  out.names.reserve(inputs.size());
  UINT offset = 0;
  for (const TShaderInputRecord& input : inputs) {
    UINT index = 0;
    std::string name = input.semantic;
    // Direct3D takes the semantic name and its index separately: "TEXCOORD3" becomes "TEXCOORD"
    // with index 3. Other names pass unchanged with index 0.
    if (name.size() == 9 && name.compare(0, 8, "TEXCOORD") == 0 && name[8] >= '0' && name[8] <= '9') {
      index = UINT(name[8] - '0');
      name.resize(8);
    }
    out.names.push_back(name);
    out.elements.push_back({nullptr, index, FormatOf(input), 0, offset, D3D11_INPUT_PER_VERTEX_DATA, 0});
    offset += UINT(input.components) * UINT(input.componentBytes);
  }
  // The pointers are taken only once the names are complete, since growing the list could move the
  // strings. The elements borrow these strings, so the names must live until the layout has been
  // created.
  for (size_t i = 0; i < out.elements.size(); ++i) out.elements[i].SemanticName = out.names[i].c_str();
  return out;
}

// The device drops its pointer to this shader first, so a later draw can't call Commit on a
// destroyed object.
TShaderDX11::~TShaderDX11() {
  m_device->ForgetShader(this);
  ReleaseTextureUniforms();
  SafeRelease(m_pixelConstantBuffer);
  SafeRelease(m_vertexConstantBuffer);
  SafeRelease(m_inputLayout);
  SafeRelease(m_vertexShader);
  SafeRelease(m_pixelShader);
}

// Creates both stages, the input layout and the constant buffers from one text. The pixel entry
// may be absent, but the vertex entry is required. A failure returns at once and leaves whatever
// was created before it, so a false result doesn't mean the earlier state was kept.
bool TShaderDX11::LoadBinary(const std::string& bytes, const char* name) {
  ID3D11Device* device = m_device->Device();
  if (bytes.empty() || device == nullptr) return false;
  if (name == nullptr) name = "";
  TShaderBinaryEntry pixel;
  if (ReadShaderBinaryEntry(bytes, name, "hlsl4", "ps", pixel)) {
    if (!ProgramCode(pixel, name, "ps")) return false;
    SafeRelease(m_pixelShader);
    // The length is one less than the stored code because the final line feed isn't part of the
    // bytecode.
    if (!DX11_CHECK(device->CreatePixelShader(pixel.code.data(), pixel.code.size() - 1, nullptr, &m_pixelShader))) {
      return false;
    }
  } else {
    // A failed read may have filled part of the entry; resetting it makes the empty-code test
    // further down reliable.
    pixel = TShaderBinaryEntry();
  }
  TShaderBinaryEntry vertex;
  if (!ReadShaderBinaryEntry(bytes, name, "hlsl4", "vs", vertex) || !ProgramCode(vertex, name, "vs")) return false;
  SafeRelease(m_vertexShader);
  if (!DX11_CHECK(device->CreateVertexShader(vertex.code.data(), vertex.code.size() - 1, nullptr, &m_vertexShader))) {
    return false;
  }
  // Without a pixel entry the pixel block is empty.
  SetUpConstants(vertex, pixel);
  if (pixel.code.empty()) m_pixelConstantSize = 0;
  const TInputElements elements = MakeInputElements(vertex.inputs);
  if (elements.elements.empty()) return false;
  SafeRelease(m_inputLayout);
  // Direct3D checks the elements against the input signature in the vertex bytecode, which is why
  // that code is passed again here.
  if (!DX11_CHECK(device->CreateInputLayout(elements.elements.data(), UINT(elements.elements.size()),
                                            vertex.code.data(), vertex.code.size() - 1, &m_inputLayout))) {
    return false;
  }
  const struct {
    int32_t size;
    const uint8_t* block;
    ID3D11Buffer** buffer;
  } stages[] = {{m_vertexConstantSize, m_vertexConstants.get(), &m_vertexConstantBuffer},
                {m_pixelConstantSize, m_pixelConstants.get(), &m_pixelConstantBuffer}};
  for (const auto& stage : stages) {
    SafeRelease(*stage.buffer);
    // Direct3D refuses a buffer of zero bytes, so a stage without constants gets none.
    if (stage.size == 0) continue;
    // Commit maps these buffers for writing, which needs dynamic usage with CPU write access.
    // Direct3D also wants a constant buffer's size to be a multiple of 16, and nothing is rounded
    // here, so the sizes must already meet that.
    const D3D11_BUFFER_DESC desc{UINT(stage.size), D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER,
                                 D3D11_CPU_ACCESS_WRITE, 0, 0};
    const D3D11_SUBRESOURCE_DATA initial{stage.block, 0, 0};
    if (!DX11_CHECK(device->CreateBuffer(&desc, &initial, stage.buffer))) return false;
  }
  // The buffers start as the blocks: nothing to upload yet.
  m_vertexDirty = false;
  m_pixelDirty = false;
  return true;
}

// Needs both stages; the last two parameters are ignored. The translator's output is a text that
// LoadBinary reads like a stored one, and when translation fails the same string is logged as the
// message.
bool TShaderDX11::CompileSource(const char* fragment, const char* vertex, const char*, const char* const*) {
  if (fragment == nullptr || vertex == nullptr) return false;
  std::string text;
  if (!TranslateProgram(fragment, vertex, TranslationTarget::Hlsl40, text)) {
    if (LogEnabled(LOG_INFO)) LogUtf8Message(LOG_INFO, u"%s", text);
    return false;
  }
  return LoadBinary(text, "<memory>");
}

// Makes this shader current even without a context. The constant buffers aren't bound here: Commit
// does that, and the device calls it before each draw.
void TShaderDX11::Bind() {
  m_device->SetCurrentShader(this);
  ID3D11DeviceContext* context = m_device->Context();
  if (context == nullptr) return;
  context->VSSetShader(m_vertexShader, nullptr, 0);
  context->PSSetShader(m_pixelShader, nullptr, 0);
  context->IASetInputLayout(m_inputLayout);
}

void TShaderDX11::Commit() {
  ID3D11DeviceContext* context = m_device->Context();
  if (context == nullptr) return;
  const struct {
    bool* dirty;
    ID3D11Buffer* buffer;
    const uint8_t* block;
    int32_t size;
  } stages[] = {{&m_vertexDirty, m_vertexConstantBuffer, m_vertexConstants.get(), m_vertexConstantSize},
                {&m_pixelDirty, m_pixelConstantBuffer, m_pixelConstants.get(), m_pixelConstantSize}};
  for (const auto& stage : stages) {
    // The flag is cleared only after a finished copy, so a stage skipped here or by a failed Map
    // is tried again at the next Commit.
    if (!*stage.dirty || stage.buffer == nullptr) continue;
    D3D11_MAPPED_SUBRESOURCE mapped{};
    // Discarding hands out fresh memory while the GPU may still read the old contents. Nothing of
    // the old block survives, so the whole block is copied even if one value changed.
    if (!DX11_CHECK(context->Map(stage.buffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped))) continue;
    std::memcpy(mapped.pData, stage.block, size_t(stage.size));
    context->Unmap(stage.buffer, 0);
    *stage.dirty = false;
  }
  // Bound at each Commit, changed or not, because slot 0 is shared by all shaders and may still
  // hold another one's buffer.
  context->VSSetConstantBuffers(0, 1, &m_vertexConstantBuffer);
  context->PSSetConstantBuffers(0, 1, &m_pixelConstantBuffer);
}
