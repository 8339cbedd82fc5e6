// The recording Direct3D 9: the Direct3D object, the device with its state
// and draws, and the resources kept as CPU bytes, each counted and checked.
//
// [SECTION] Objects and counting
// [SECTION] Resources
// [SECTION] The device
// [SECTION] The Direct3D object and the module
// [SECTION] TFakeD3D9
#include "support/FakeD3D9.h"
#include "support/SpirvInputs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphicslib/subsystemD3D9/D3D9BackEnd.h"

using namespace d3d9;

namespace {
// The exported Direct3DCreate9 is a plain function with no room for a context pointer, so it
// reaches the current fake through this global. The constructor sets it, and the destructor clears
// it if it still points at the fake being destroyed.
TFakeD3D9* g_fake = nullptr;
// Counted in registers of four floats. SetConstants accepts a write whose end equals the limit:
// start 250 with 6 registers fits the vertex limit, with 7 it is refused.
constexpr UINT kVertexRegisters = 256;
constexpr UINT kPixelRegisters = 224;
}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Objects and counting
// ---------------------------------------------------------------------------

class TFakeD3D9::TObject {
 public:
  virtual ~TObject() = default;
  // Set by Adopt. The interface methods log through it, so an object has to be adopted before
  // anything is called on it.
  TFakeD3D9* fake = nullptr;
  TFakeD3D9Resource info;
  // A texture's level surface counts with its texture, as in Direct3D 9.
  TObject* counter = nullptr;

  // A use after the last release is reported, but the count still goes up, so the object counts as
  // alive again afterwards.
  ULONG AddReference() {
    TObject& owner = counter != nullptr ? *counter : *this;
    if (owner.info.references <= 0) fake->Error(owner.Name() + " used after its last release");
    return ULONG(++owner.info.references);
  }
  // At zero the object is not deleted, it only runs Destroyed. It stays in the fake's list, so its
  // info, bytes and id remain readable after the release. A surplus release leaves the count at
  // zero instead of going negative.
  ULONG ReleaseReference() {
    TObject& owner = counter != nullptr ? *counter : *this;
    if (owner.info.references <= 0) {
      fake->Error(owner.Name() + " released once too often");
      return 0;
    }
    // Destroyed runs on the object that owns the count: when the last reference to a level surface
    // goes, it is the texture that is destroyed.
    if (--owner.info.references == 0) owner.Destroyed();
    return ULONG(owner.info.references);
  }
  bool Alive() const { return (counter != nullptr ? counter->info.references : info.references) > 0; }
  std::string Name() const { return info.kind + " " + std::to_string(info.id); }
  // The last reference went.
  virtual void Destroyed() {}
};

// Joins a COM interface with the counted object. The interface has to stay the first base: Adopt
// registers the address of the whole object, while Id and Find look up the interface pointer a
// caller holds, and the two match because the interface sits at the start of the object.
template <class I>
class TCounted : public I, public TFakeD3D9::TObject {
 public:
  // No interface is offered, not even IUnknown. The out pointer is cleared so that a caller
  // ignoring the result doesn't use an old value.
  HRESULT QueryInterface(const IID&, void** object) override {
    if (object != nullptr) *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return AddReference(); }
  ULONG Release() override { return ReleaseReference(); }
};

// Enters a new object in the fake's books with one reference, which belongs to whoever asked for
// it. The kind is left for the caller to set.
template <class T>
T* TFakeD3D9::Adopt(T* object) {
  object->fake = this;
  // Taken before the object is appended, so ids start at 1 and Resource can find id 5 at index 4.
  // That leaves 0 free to mean "nothing bound" in the state and the logs.
  object->info.id = int(m_objects.size()) + 1;
  object->info.references = 1;
  m_byAddress[static_cast<const void*>(object)] = object;
  m_objects.emplace_back(object);
  return object;
}

// Gives null for a null pointer, for an address that was not adopted and for an object of another
// class. Released objects are still found, which is why Resolve checks Alive separately.
template <class T>
T* TFakeD3D9::Find(const void* object) const {
  if (object == nullptr) return nullptr;
  auto found = m_byAddress.find(object);
  if (found == m_byAddress.end()) return nullptr;
  return dynamic_cast<T*>(found->second);
}

// Renders a call as tests compare it: SetRenderState with 7 and 1 becomes "SetRenderState(7, 1)".
std::string TFakeD3D9Call::Text() const {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    char number[32];
    // Whole numbers are printed in full, because %.9g would turn a flag word such as 4278190080
    // into 4.27819008e+09. Others, such as 0.5, get nine significant digits, enough to tell any
    // two floats apart.
    const bool whole = args[i] == double(int64_t(args[i]));
    std::snprintf(number, sizeof number, whole ? "%.0f" : "%.9g", args[i]);
    text += (i ? ", " : "") + std::string(number);
  }
  return text + ")";
}

// ---------------------------------------------------------------------------
// [SECTION] Resources
// ---------------------------------------------------------------------------

namespace {

// Allocation, pitch and lock offsets all rest on this size, so they change together. Formats not
// named here, the depth formats included, count as four bytes: an A8 surface of 100 x 50 takes
// 5000 bytes, most others of that size 20000.
int BytesPerTexel(uint32_t format) { return format == D3DFMT_A8 ? 1 : format == D3DFMT_A32B32G32R32F ? 16 : 4; }

// Serves as back buffer, texture level, depth surface and plain offscreen surface. The interface
// methods log and then use Lock and Unlock, which a texture calls directly so that its own lock is
// logged once, under the texture's name.
class TFakeSurface : public TCounted<IDirect3DSurface9> {
 public:
  // Pixels have to be reached through this pointer and not through info.bytes: for a texture's
  // level, CreateTexture points it at the texture's storage.
  std::vector<uint8_t>* bytes = &info.bytes;
  bool locked = false;
  // Cleared by the creating code for the back buffer, depth surfaces and default-pool textures
  // that are not dynamic.
  bool lockable = true;

  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    // Call logs before anything is checked and may return a failure the test planned with
    // FailCall. A call that fails this way is therefore in the log but has no further effect.
    if (HRESULT r = fake->Call("Surface::GetDesc", {double(info.id)}); FAILED(r)) return r;
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{D3DFORMAT(info.format), info.usage, D3DPOOL(info.pool), info.width, info.height};
    return D3D_OK;
  }
  HRESULT LockRect(D3DLOCKED_RECT* rect, const RECT* area, DWORD flags) override {
    if (HRESULT r = fake->Call("Surface::LockRect", {double(info.id), area ? 1.0 : 0.0, double(flags)}); FAILED(r)) {
      return r;
    }
    return Lock(rect, area);
  }
  HRESULT UnlockRect() override {
    // The result is dropped, so a failure planned for this name is logged and used up but does not
    // keep the surface locked.
    fake->Call("Surface::UnlockRect", {double(info.id)});
    return Unlock();
  }

  // A null area means the whole surface. One lock at a time is allowed, and a refusal leaves both
  // the lock flag and the caller's rect untouched.
  HRESULT Lock(D3DLOCKED_RECT* rect, const RECT* area) {
    if (rect == nullptr || !lockable || locked || !Alive()) {
      fake->Error(Name() + ": LockRect refused");
      return D3DERR_INVALIDCALL;
    }
    const int texel = BytesPerTexel(info.format);
    size_t offset = 0;
    if (area != nullptr) {
      // Right and bottom are exclusive, so they may equal the width and height, while an empty or
      // reversed area is refused.
      if (area->left < 0 || area->top < 0 || area->right > LONG(info.width) || area->bottom > LONG(info.height) ||
          area->left >= area->right || area->top >= area->bottom) {
        fake->Error(Name() + ": LockRect outside the surface");
        return D3DERR_INVALIDCALL;
      }
      // For a surface 8 texels wide with 4 bytes each, an area starting at left 2, top 3 begins at
      // (3 * 8 + 2) * 4 = 104.
      offset = (size_t(area->top) * info.width + size_t(area->left)) * size_t(texel);
    }
    locked = true;
    // The pitch is that of a full surface row even when a smaller area is locked, so the caller
    // must step by Pitch and not by the width of its area.
    rect->Pitch = INT(info.width) * texel;
    rect->pBits = bytes->data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() {
    if (!locked) {
      fake->Error(Name() + ": UnlockRect without LockRect");
      return D3DERR_INVALIDCALL;
    }
    locked = false;
    return D3D_OK;
  }
};

// A texture with one level. The level is a separate surface with its own id, but it shares the
// texture's reference count and texels.
class TFakeTexture : public TCounted<IDirect3DTexture9> {
 public:
  TFakeSurface* level = nullptr;

  HRESULT GetSurfaceLevel(UINT index, IDirect3DSurface9** surface) override {
    if (HRESULT r = fake->Call("Texture::GetSurfaceLevel", {double(info.id), double(index)}); FAILED(r)) {
      if (surface) *surface = nullptr;
      return r;
    }
    if (surface == nullptr || index >= info.levels) return D3DERR_INVALIDCALL;
    // The reference lands on the texture through the level's counter, so a caller that keeps only
    // the surface keeps the texture alive, and releasing the surface gives that reference back.
    level->AddRef();
    *surface = level;
    return D3D_OK;
  }
  HRESULT LockRect(UINT index, D3DLOCKED_RECT* rect, const RECT* area, DWORD flags) override {
    if (HRESULT r = fake->Call("Texture::LockRect", {double(info.id), double(index), area ? 1.0 : 0.0, double(flags)});
        FAILED(r)) {
      return r;
    }
    if (index != 0) return D3DERR_INVALIDCALL;
    // Using the level's lock gives the texture and its surface one shared flag: while one is
    // locked, locking the other is refused.
    return level->Lock(rect, area);
  }
  HRESULT UnlockRect(UINT index) override {
    fake->Call("Texture::UnlockRect", {double(info.id), double(index)});
    return index == 0 ? level->Unlock() : D3DERR_INVALIDCALL;
  }
};

// One body for vertex and index buffers. Members of the base need "this->" because the base
// depends on the template parameter. Calls are logged under the kind, as "VertexBuffer::Lock" or
// "IndexBuffer::Lock".
template <class I>
class TFakeBuffer : public TCounted<I> {
 public:
  bool locked = false;

  // Hands out a pointer straight into the stored bytes, so what the caller writes is there at
  // once. D3DLOCK_DISCARD overwrites the whole buffer and not just the requested range, so earlier
  // data outside the range is lost too.
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    const std::string kind = this->info.kind;
    if (HRESULT r = this->fake->Call((kind + "::Lock").c_str(),
                                     {double(this->info.id), double(offset), double(size), double(flags)});
        FAILED(r)) {
      if (data) *data = nullptr;
      return r;
    }
    // Size 0 means up to the end: offset 40 in a buffer of 100 gives 60. With offset 120 the min
    // makes the size 0 instead of letting the unsigned subtraction wrap, and the range check below
    // then refuses the lock.
    if (size == 0) size = this->info.length - std::min(offset, this->info.length);
    const bool discardRefused = (flags & D3DLOCK_DISCARD) != 0 && (this->info.usage & D3DUSAGE_DYNAMIC) == 0;
    // The sum is formed in 64 bits, since a large offset plus size could wrap in 32 and pass as a
    // small range.
    if (data == nullptr || locked || !this->Alive() || discardRefused || uint64_t(offset) + size > this->info.length) {
      this->fake->Error(this->Name() + ": Lock refused");
      if (data) *data = nullptr;
      return D3DERR_INVALIDCALL;
    }
    // Discarded contents are undefined: a pattern shows what was not written.
    if ((flags & D3DLOCK_DISCARD) != 0) std::fill(this->info.bytes.begin(), this->info.bytes.end(), uint8_t(0xCD));
    locked = true;
    *data = this->info.bytes.data() + offset;
    return D3D_OK;
  }
  HRESULT Unlock() override {
    this->fake->Call((this->info.kind + "::Unlock").c_str(), {double(this->info.id)});
    if (!locked) {
      this->fake->Error(this->Name() + ": Unlock without Lock");
      return D3DERR_INVALIDCALL;
    }
    locked = false;
    return D3D_OK;
  }
};

using TFakeVertexBuffer = TFakeBuffer<IDirect3DVertexBuffer9>;
using TFakeIndexBuffer = TFakeBuffer<IDirect3DIndexBuffer9>;
// The shader and declaration classes add nothing, but they have to be distinct types: Find tells
// them apart by dynamic_cast, so a pixel shader given to SetVertexShader is not accepted as a
// vertex shader.
class TFakeVertexShader : public TCounted<IDirect3DVertexShader9> {};
class TFakePixelShader : public TCounted<IDirect3DPixelShader9> {};
class TFakeDeclaration : public TCounted<IDirect3DVertexDeclaration9> {};

// Reduces each input to semantic and index, the pair CoverageError compares. The list must hold at
// least the end token, or size() - 1 would wrap; ReadProgram guarantees that. Eleven words are
// read as 40 bytes of SPIR-V.
std::vector<std::pair<std::string, uint32_t>> ReadSpirvInputsOf(const std::vector<DWORD>& words) {
  std::vector<std::pair<std::string, uint32_t>> inputs;
  for (const TSpirvInput& input : ReadSpirvInputs(words.data(), (words.size() - 1) * 4)) {
    inputs.emplace_back(input.semantic, input.index);
  }
  return inputs;
}

// The interface passes no length, so the copy runs up to the first D3DSIO_END and includes it. The
// caller's words must contain that token, or the loop reads past them.
std::vector<DWORD> ReadProgram(const DWORD* words) {
  std::vector<DWORD> program;
  for (;; ++words) {
    program.push_back(*words);
    if (*words == D3DSIO_END) return program;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The device
// ---------------------------------------------------------------------------

class TFakeD3D9::TFakeDevice : public TCounted<IDirect3DDevice9> {
 public:
  // Set by CreateDevice, which leaves the device owning the surface's first reference. Being bound
  // as render target adds a second one through Hold.
  TFakeSurface* backBuffer = nullptr;
  // Names bound objects by id, with 0 for none, so that Draw can copy it whole as a snapshot. The
  // pointers and references behind the ids are in held, and a setter has to update both.
  TFakeD3D9State state;
  // What the device holds a reference to, by binding.
  std::map<std::string, TObject*> held;

  // Null is a valid argument and gives null without an error. An unknown or wrongly typed object
  // is reported and gives null, while a released one is reported but still returned.
  template <class T>
  T* Resolve(const void* object, const char* what) {
    if (object == nullptr) return nullptr;
    T* found = fake->Find<T>(object);
    if (found == nullptr || !found->Alive()) fake->Error(std::string(what) + ": an object that is not alive");
    return found;
  }

  // A setter of one bound object: logged, held and noted in the state.
  template <class T>
  HRESULT BindObject(const char* name, const char* binding, const void* object, int& slot) {
    // Logged by id and not by address, so that the texts are the same from run to run.
    if (HRESULT r = fake->Call(name, {double(fake->Id(object))}); FAILED(r)) return r;
    auto* found = Resolve<T>(object, name);
    Hold(binding, found);
    slot = found != nullptr ? found->info.id : 0;
    return D3D_OK;
  }

  // The device keeps a reference to what is bound, as Direct3D 9 does.
  void Hold(const std::string& binding, TObject* object) {
    // The new reference is taken before the old one is dropped. When an object held by the device
    // alone is bound again, the count goes 1, 2, 1; the other way round it would reach 0 and run
    // Destroyed on an object still in use.
    if (object != nullptr) object->AddReference();
    auto found = held.find(binding);
    if (found != held.end() && found->second != nullptr) found->second->ReleaseReference();
    held[binding] = object;
  }

  // Gives back what the device itself holds: the bindings first, then its own reference to the
  // back buffer. Without this, Unreleased would list those objects after a test had correctly
  // released everything it owned.
  void Destroyed() override {
    for (auto& [binding, object] : held) {
      if (object != nullptr) object->ReleaseReference();
    }
    held.clear();
    backBuffer->ReleaseReference();
  }

  // Adopts the object and names its kind, which ResourcesOf filters by and error texts begin with.
  template <class T>
  T* Made(T* object, const std::string& kind) {
    fake->Adopt(object);
    object->info.kind = kind;
    return object;
  }

  // The shared maker of surfaces, which logs nothing itself. The texels start at zero, the surface
  // is lockable until the caller says otherwise, and its one reference goes to the caller. At 640
  // x 480 with four bytes per texel it allocates 1228800 bytes.
  TFakeSurface* MakeSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage) {
    auto* surface = Made(new TFakeSurface, "Surface");
    surface->info.width = width;
    surface->info.height = height;
    surface->info.format = format;
    surface->info.pool = pool;
    surface->info.usage = usage;
    surface->info.levels = 1;
    surface->info.bytes.assign(size_t(width) * height * size_t(BytesPerTexel(format)), 0);
    return surface;
  }

  HRESULT GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) override {
    if (HRESULT r = fake->Call("GetBackBuffer", {double(chain), double(index), double(type)}); FAILED(r)) {
      if (out) *out = nullptr;
      return r;
    }
    if (out == nullptr || chain != 0 || index != 0) return D3DERR_INVALIDCALL;
    // The caller receives a reference of its own and has to release it; the device's references
    // are separate.
    backBuffer->AddRef();
    *out = backBuffer;
    return D3D_OK;
  }

  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** out, HANDLE* shared) override {
    // Cleared before anything can fail, so each early return leaves the caller with null.
    if (out) *out = nullptr;
    if (HRESULT r = fake->Call("CreateTexture", {double(width), double(height), double(levels), double(usage),
                                                 double(format), double(pool)});
        FAILED(r)) {
      return r;
    }
    const bool renderTargetPoolWrong = (usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT;
    // Exactly one level is accepted. Level count 0, which asks Direct3D 9 for a full mip chain, is
    // refused like any other.
    if (out == nullptr || shared != nullptr || width == 0 || height == 0 || levels != 1 || renderTargetPoolWrong) {
      fake->Error("CreateTexture refused");
      return D3DERR_INVALIDCALL;
    }
    auto* texture = Made(new TFakeTexture, "Texture");
    texture->info.width = width;
    texture->info.height = height;
    texture->info.levels = levels;
    texture->info.usage = usage;
    texture->info.format = format;
    texture->info.pool = pool;
    // The level is adopted right after its texture and so takes the next id: texture 5 has level
    // surface 6. Tests that compare ids have to count both.
    texture->level = MakeSurface(width, height, format, pool, usage);
    // The reference from Adopt is taken away because the level's own count is not used once
    // counter points at the texture.
    texture->level->info.references = 0;
    texture->level->counter = texture;
    // Lets a test get from the id in state.renderTarget, which is the surface's, back to the
    // texture.
    texture->level->info.container = texture->info.id;
    // The texels are the texture's; its level surface reaches them.
    texture->info.bytes = std::move(texture->level->info.bytes);
    // This points at the vector inside the texture and not at its data, so it stays right even if
    // the vector is assigned anew. It has to follow the move above, which took the storage away
    // from the level.
    texture->level->bytes = &texture->info.bytes;
    // Default-pool textures lock only when dynamic.
    texture->level->lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
    *out = texture;
    return D3D_OK;
  }

  // Both buffer calls end here, with the interface type deduced from the out pointer. The format
  // argument carries the FVF code for a vertex buffer and the index format for an index buffer,
  // and both end up in info.format.
  template <class B>
  HRESULT MakeBuffer(const char* name, UINT length, DWORD usage, uint32_t format, D3DPOOL pool, B** out,
                     HANDLE* shared) {
    if (out) *out = nullptr;
    if (HRESULT r = fake->Call(name, {double(length), double(usage), double(format), double(pool)}); FAILED(r)) {
      return r;
    }
    if (out == nullptr || shared != nullptr || length == 0) {
      fake->Error(std::string(name) + " refused");
      return D3DERR_INVALIDCALL;
    }
    // The kind comes from the name of the call: "CreateIndexBuffer" contains "Index",
    // "CreateVertexBuffer" does not. A new caller has to keep to this naming.
    auto* buffer = Made(new TFakeBuffer<B>, std::strstr(name, "Index") ? "IndexBuffer" : "VertexBuffer");
    buffer->info.length = length;
    buffer->info.usage = usage;
    buffer->info.format = format;
    buffer->info.pool = pool;
    buffer->info.bytes.assign(length, 0);
    *out = buffer;
    return D3D_OK;
  }

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                             HANDLE* shared) override {
    return MakeBuffer("CreateVertexBuffer", length, usage, fvf, pool, out, shared);
  }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                            HANDLE* shared) override {
    return MakeBuffer("CreateIndexBuffer", length, usage, format, pool, out, shared);
  }

  // The multisample type, the quality and the discard flag are logged but don't affect the
  // surface, which keeps one value per texel and can't be locked.
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** out, HANDLE* shared) override {
    if (out) *out = nullptr;
    if (HRESULT r = fake->Call("CreateDepthStencilSurface", {double(width), double(height), double(format),
                                                             double(multiSample), double(quality), double(discard)});
        FAILED(r)) {
      return r;
    }
    if (out == nullptr || shared != nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    TFakeSurface* surface = MakeSurface(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
    surface->lockable = false;
    *out = surface;
    return D3D_OK;
  }

  // The way rendered pixels reach the CPU: from a render target into a system-memory surface.
  // Equal size and format are required, so that copying the whole byte vector gives the target's
  // exact layout. A locked target is refused because its caller holds a pointer into those bytes.
  HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* target) override {
    if (HRESULT r = fake->Call("GetRenderTargetData", {double(fake->Id(source)), double(fake->Id(target))});
        FAILED(r)) {
      return r;
    }
    auto* from = Resolve<TFakeSurface>(source, "GetRenderTargetData");
    auto* to = Resolve<TFakeSurface>(target, "GetRenderTargetData");
    if (from == nullptr || to == nullptr || (from->info.usage & D3DUSAGE_RENDERTARGET) == 0 ||
        to->info.pool != D3DPOOL_SYSTEMMEM || from->info.width != to->info.width ||
        from->info.height != to->info.height || from->info.format != to->info.format || to->locked) {
      fake->Error("GetRenderTargetData refused");
      return D3DERR_INVALIDCALL;
    }
    *to->bytes = *from->bytes;
    return D3D_OK;
  }

  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** out, HANDLE* shared) override {
    if (out) *out = nullptr;
    if (HRESULT r = fake->Call("CreateOffscreenPlainSurface",
                               {double(width), double(height), double(format), double(pool)});
        FAILED(r)) {
      return r;
    }
    if (out == nullptr || shared != nullptr || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    *out = MakeSurface(width, height, format, pool, 0);
    return D3D_OK;
  }

  // Accepts target 0 alone and refuses null. A refusal comes before Hold, so the previous target
  // and viewport stay in force.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* target) override {
    if (HRESULT r = fake->Call("SetRenderTarget", {double(index), double(fake->Id(target))}); FAILED(r)) return r;
    auto* surface = Resolve<TFakeSurface>(target, "SetRenderTarget");
    if (index != 0 || surface == nullptr || (surface->info.usage & D3DUSAGE_RENDERTARGET) == 0) {
      fake->Error("SetRenderTarget refused");
      return D3DERR_INVALIDCALL;
    }
    Hold("target", surface);
    state.renderTarget = surface->info.id;
    // Direct3D 9 resets the viewport to the whole new target.
    state.viewport = D3DVIEWPORT9{0, 0, surface->info.width, surface->info.height, 0.0f, 1.0f};
    return D3D_OK;
  }

  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** out) override {
    if (HRESULT r = fake->Call("GetRenderTarget", {double(index)}); FAILED(r)) {
      if (out) *out = nullptr;
      return r;
    }
    // The map's operator[] adds an empty entry when nothing was bound. The cast then gives null,
    // which is refused below.
    auto* surface = dynamic_cast<TFakeSurface*>(held["target"]);
    if (out == nullptr || index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
    surface->AddRef();
    *out = surface;
    return D3D_OK;
  }

  // Null is allowed and unbinds the depth surface, unlike SetRenderTarget, which needs a surface.
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* depth) override {
    if (HRESULT r = fake->Call("SetDepthStencilSurface", {double(fake->Id(depth))}); FAILED(r)) return r;
    auto* surface = Resolve<TFakeSurface>(depth, "SetDepthStencilSurface");
    if (surface != nullptr && (surface->info.usage & D3DUSAGE_DEPTHSTENCIL) == 0) {
      fake->Error("SetDepthStencilSurface with a surface that is no depth surface");
      return D3DERR_INVALIDCALL;
    }
    Hold("depth", surface);
    state.depthStencil = surface != nullptr ? surface->info.id : 0;
    return D3D_OK;
  }

  HRESULT BeginScene() override {
    if (HRESULT r = fake->Call("BeginScene", {}); FAILED(r)) return r;
    // The flag set here is what Draw requires and what Present and a second BeginScene object to.
    if (state.inScene) {
      fake->Error("BeginScene inside a scene");
      return D3DERR_INVALIDCALL;
    }
    state.inScene = true;
    return D3D_OK;
  }

  HRESULT EndScene() override {
    if (HRESULT r = fake->Call("EndScene", {}); FAILED(r)) return r;
    if (!state.inScene) {
      fake->Error("EndScene without BeginScene");
      return D3DERR_INVALIDCALL;
    }
    state.inScene = false;
    return D3D_OK;
  }

  // Writes the stored texels, clipped to the viewport. The rectangles and the stencil value are
  // only noted in the log: the count, whether rectangles were given, and the stencil number.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil) override {
    if (HRESULT r = fake->Call("Clear", {double(count), rects ? 1.0 : 0.0, double(flags), double(colour), double(z),
                                         double(stencil)});
        FAILED(r)) {
      return r;
    }
    auto* target = dynamic_cast<TFakeSurface*>(held["target"]);
    auto* depth = dynamic_cast<TFakeSurface*>(held["depth"]);
    // Checked before anything is written, so a refused call doesn't leave the colour target half
    // done.
    if ((flags & D3DCLEAR_ZBUFFER) != 0 && depth == nullptr) {
      fake->Error("Clear of the depth buffer without a depth surface");
      return D3DERR_INVALIDCALL;
    }
    const D3DVIEWPORT9& v = state.viewport;
    // Clips the viewport to the surface, so one starting at X 600 with width 100 on a 640-wide
    // target fills columns 600 to 639. Each texel is written as four bytes.
    auto fill = [&](TFakeSurface* surface, const uint8_t* value) {
      const UINT x1 = std::min(v.X + v.Width, surface->info.width);
      const UINT y1 = std::min(v.Y + v.Height, surface->info.height);
      for (UINT y = v.Y; y < y1; ++y) {
        for (UINT x = v.X; x < x1; ++x) std::memcpy(surface->bytes->data() + (size_t(y) * surface->info.width + x) * 4, value, 4);
      }
    };
    if ((flags & D3DCLEAR_TARGET) != 0 && target != nullptr) {
      // D3DCOLOR holds alpha in its top byte and blue in its lowest, and the texels are stored
      // lowest byte first: 0x80FF4020 is written as 20 40 FF 80.
      const uint8_t bgra[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), uint8_t(colour >> 24)};
      fill(target, bgra);
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
      uint8_t value[4];
      // Depth is kept as the raw bits of the float, whatever the format of the surface, so a test
      // reads it back as a float.
      std::memcpy(value, &z, 4);
      fill(depth, value);
    }
    return D3D_OK;
  }

  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override {
    // Checked before the call is logged because the logged arguments are read from the viewport. A
    // null viewport therefore leaves no trace in the log.
    if (viewport == nullptr) return D3DERR_INVALIDCALL;
    if (HRESULT r = fake->Call("SetViewport", {double(viewport->X), double(viewport->Y), double(viewport->Width),
                                               double(viewport->Height), double(viewport->MinZ),
                                               double(viewport->MaxZ)});
        FAILED(r)) {
      return r;
    }
    state.viewport = *viewport;
    return D3D_OK;
  }

  HRESULT SetRenderState(D3DRENDERSTATETYPE type, DWORD value) override {
    if (HRESULT r = fake->Call("SetRenderState", {double(type), double(value)}); FAILED(r)) return r;
    state.renderStates[type] = value;
    return D3D_OK;
  }

  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    if (HRESULT r = fake->Call("SetTexture", {double(stage), double(fake->Id(texture))}); FAILED(r)) return r;
    if (stage >= state.textures.size()) return D3DERR_INVALIDCALL;
    auto* found = Resolve<TFakeTexture>(texture, "SetTexture");
    // An object that is no texture of this fake is refused before Hold, so the stage keeps its
    // earlier texture. A null texture goes on and empties the stage.
    if (texture != nullptr && found == nullptr) return D3DERR_INVALIDCALL;
    Hold("texture" + std::to_string(stage), found);
    state.textures[stage] = found != nullptr ? found->info.id : 0;
    return D3D_OK;
  }

  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
    if (HRESULT r = fake->Call("SetSamplerState", {double(sampler), double(type), double(value)}); FAILED(r)) return r;
    if (sampler >= state.samplers.size()) return D3DERR_INVALIDCALL;
    state.samplers[sampler][type] = value;
    return D3D_OK;
  }

  // The checks every draw shares, then the snapshot.
  HRESULT Draw(const TFakeD3D9Call& call, UINT vertices, UINT firstIndex, UINT indexCount) {
    // Holds one reason at a time, and a later check overwrites an earlier one. A draw outside a
    // scene that also lacks a vertex buffer is reported as lacking the buffer. Each refused draw
    // logs one error and is not recorded.
    std::string refused;
    auto* stream = dynamic_cast<TFakeVertexBuffer*>(held["stream"]);
    if (!state.inScene) refused = "a draw outside BeginScene and EndScene";
    if (state.vertexShader == 0 || state.pixelShader == 0 || state.declaration == 0) refused = "a draw without shaders";
    if (stream == nullptr) refused = "a draw without a vertex buffer";
    // With offset 0, stride 20 and 6 vertices the buffer must hold 120 bytes. The arithmetic is
    // 64-bit so that a huge count can't wrap to a small one. The check also guarantees that
    // streamOffset lies inside the buffer when the bytes are copied below.
    if (stream != nullptr && uint64_t(state.streamOffset) + uint64_t(state.streamStride) * vertices > stream->info.length) {
      refused = "a draw past the end of its vertex buffer";
    }
    // Runs when the earlier checks found nothing, so both ids it passes are set.
    if (refused.empty()) refused = fake->CoverageError(state.vertexShader, state.declaration);
    auto* indexBuffer = dynamic_cast<TFakeIndexBuffer*>(held["indices"]);
    // Indices are taken as 32-bit: first index 6 with 6 indices needs (6 + 6) * 4 = 48 bytes.
    if (indexCount > 0 && (indexBuffer == nullptr || uint64_t(firstIndex + indexCount) * 4 > indexBuffer->info.length)) {
      refused = "an indexed draw past its indices";
    }
    if (!refused.empty()) {
      fake->Error(refused);
      return D3DERR_INVALIDCALL;
    }
    TFakeD3D9Draw draw;
    draw.call = call;
    draw.state = state;
    // The bytes are copied, from the stream offset to the end of the buffer, so a later Lock or
    // discard can't change what this draw recorded. Vertex 0 of the stream is at byte 0 of the
    // copy.
    draw.vertexBytes.assign(stream->info.bytes.begin() + state.streamOffset, stream->info.bytes.end());
    for (UINT i = 0; i < indexCount; ++i) {
      uint32_t index;
      // Copied byte by byte because the storage is a byte array. The values are recorded as they
      // stand in the buffer; the base vertex is not added and has to be read from the call's
      // arguments.
      std::memcpy(&index, indexBuffer->info.bytes.data() + size_t(firstIndex + i) * 4, 4);
      draw.indices.push_back(index);
    }
    if (const TFakeD3D9Resource* declaration = fake->Resource(state.declaration)) draw.elements = declaration->elements;
    fake->RecordDraw(std::move(draw));
    return D3D_OK;
  }

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override {
    if (HRESULT r = fake->Call("DrawPrimitive", {double(type), double(start), double(count)}); FAILED(r)) return r;
    // Turns primitives into the number of vertices the stream must reach: a triangle list starting
    // at 3 with 2 triangles needs 3 + 2 * 3 = 9.
    const UINT perPrimitive = type == D3DPT_LINELIST ? 2 : type == D3DPT_TRIANGLELIST ? 3 : 1;
    // The last entry of the log is the call just made. Draw receives it by reference and copies
    // it, so nothing may log another call before that copy.
    return Draw(fake->Calls().back(), start + count * perPrimitive, 0, 0);
  }

  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertices, UINT startIndex,
                               UINT count) override {
    if (HRESULT r = fake->Call("DrawIndexedPrimitive", {double(type), double(baseVertex), double(minIndex),
                                                        double(vertices), double(startIndex), double(count)});
        FAILED(r)) {
      return r;
    }
    const UINT perPrimitive = type == D3DPT_TRIANGLELIST ? 3 : type == D3DPT_LINELIST ? 2 : 1;
    // The vertex bound comes from the range the caller declares: base vertex 4, minimum index 0
    // and 4 vertices need 8 vertices in the stream. The index count follows from the primitive
    // type, so 2 triangles read 6 indices.
    return Draw(fake->Calls().back(), UINT(baseVertex) + minIndex + vertices, startIndex, count * perPrimitive);
  }

  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** out) override {
    if (out) *out = nullptr;
    std::vector<double> args;
    std::vector<D3DVERTEXELEMENT9> list;
    // The array has no length; stream 0xFF marks its end, as D3DDECL_END does, and that marker is
    // not stored. Each element adds six numbers to the log, so three elements give 18 arguments. A
    // null array logs no arguments and is refused afterwards.
    for (const D3DVERTEXELEMENT9* e = elements; e != nullptr && e->Stream != 0xFF; ++e) {
      list.push_back(*e);
      for (double value : {double(e->Stream), double(e->Offset), double(e->Type), double(e->Method),
                           double(e->Usage), double(e->UsageIndex)}) {
        args.push_back(value);
      }
    }
    if (HRESULT r = fake->Call("CreateVertexDeclaration", args); FAILED(r)) return r;
    if (out == nullptr || elements == nullptr) return D3DERR_INVALIDCALL;
    auto* declaration = Made(new TFakeDeclaration, "VertexDeclaration");
    declaration->info.elements = list;
    *out = declaration;
    return D3D_OK;
  }

  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
    return BindObject<TFakeDeclaration>("SetVertexDeclaration", "declaration", declaration, state.declaration);
  }

  HRESULT SetFVF(DWORD fvf) override {
    if (HRESULT r = fake->Call("SetFVF", {double(fvf)}); FAILED(r)) return r;
    // Noted for tests only. A draw still needs a vertex declaration, whatever FVF was set.
    state.fvf = fvf;
    return D3D_OK;
  }

  template <class S, class I>
  HRESULT MakeShader(const char* name, const char* kind, const DWORD* words, I** out) {
    if (out) *out = nullptr;
    // Has to come before ReadProgram, which reads the first word at once. A null program is thus
    // refused without being logged.
    if (words == nullptr) return D3DERR_INVALIDCALL;
    std::vector<DWORD> program = ReadProgram(words);
    // The logged number is the length in words, end token included.
    if (HRESULT r = fake->Call(name, {double(program.size())}); FAILED(r)) return r;
    if (out == nullptr) return D3DERR_INVALIDCALL;
    auto* shader = Made(new S, kind);
    shader->info.words = std::move(program);
    // A SPIR-V program's inputs, the end token left out.
    shader->info.inputs = ReadSpirvInputsOf(shader->info.words);
    *out = shader;
    return D3D_OK;
  }

  HRESULT CreateVertexShader(const DWORD* words, IDirect3DVertexShader9** out) override {
    return MakeShader<TFakeVertexShader>("CreateVertexShader", "VertexShader", words, out);
  }
  HRESULT CreatePixelShader(const DWORD* words, IDirect3DPixelShader9** out) override {
    return MakeShader<TFakePixelShader>("CreatePixelShader", "PixelShader", words, out);
  }

  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override {
    return BindObject<TFakeVertexShader>("SetVertexShader", "vertexShader", shader, state.vertexShader);
  }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override {
    return BindObject<TFakePixelShader>("SetPixelShader", "pixelShader", shader, state.pixelShader);
  }

  HRESULT SetConstants(const char* name, std::vector<float>& registers, UINT limit, UINT start, const float* data,
                       UINT count) {
    if (HRESULT r = fake->Call(name, {double(start), double(count)}); FAILED(r)) return r;
    // Passing this check also means start + count can't wrap in the 32-bit sums below.
    if (data == nullptr || uint64_t(start) + count > limit) {
      fake->Error(std::string(name) + " past the constant registers");
      return D3DERR_INVALIDCALL;
    }
    // The list grows on demand and does not shrink, with unset registers reading as zero. Writing
    // 2 registers from register 4 into an empty list makes it 24 floats long and fills floats 16
    // to 23.
    if (registers.size() < size_t(start + count) * 4) registers.resize(size_t(start + count) * 4, 0.0f);
    std::memcpy(registers.data() + size_t(start) * 4, data, size_t(count) * 16);
    return D3D_OK;
  }

  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
    return SetConstants("SetVertexShaderConstantF", state.vertexShaderConstants, kVertexRegisters, start, data, count);
  }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
    return SetConstants("SetPixelShaderConstantF", state.pixelShaderConstants, kPixelRegisters, start, data, count);
  }

  // Stream 0 is the one stream kept; others are logged and refused. Offset and stride are not
  // checked here but by the next draw, which knows how many vertices it reads.
  HRESULT SetStreamSource(UINT number, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
    if (HRESULT r = fake->Call("SetStreamSource", {double(number), double(fake->Id(buffer)), double(offset),
                                                   double(stride)});
        FAILED(r)) {
      return r;
    }
    if (number != 0) return D3DERR_INVALIDCALL;
    auto* found = Resolve<TFakeVertexBuffer>(buffer, "SetStreamSource");
    Hold("stream", found);
    state.streamSource = found != nullptr ? found->info.id : 0;
    state.streamOffset = offset;
    state.streamStride = stride;
    return D3D_OK;
  }

  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override {
    return BindObject<TFakeIndexBuffer>("SetIndices", "indices", buffer, state.indices);
  }

  HRESULT Present(const RECT* source, const RECT* target, HWND window, const RGNDATA* dirty) override {
    std::vector<double> args;
    // A null rectangle is logged as a single 0 and a given one as its four edges, so the argument
    // count varies. All nulls give "Present(0, 0, 0, 0)"; a source of 640 x 480 gives "Present(0,
    // 0, 640, 480, 0, 0, 0)".
    for (const RECT* rect : {source, target}) {
      if (rect == nullptr) {
        args.push_back(0);
        continue;
      }
      for (LONG value : {rect->left, rect->top, rect->right, rect->bottom}) args.push_back(value);
    }
    args.push_back(window != nullptr ? 1 : 0);
    args.push_back(dirty != nullptr ? 1 : 0);
    if (HRESULT r = fake->Call("Present", args); FAILED(r)) return r;
    // Reported as an error, but the frame still counts and the call succeeds.
    if (state.inScene) fake->Error("Present inside a scene");
    ++fake->framesPresented;
    return D3D_OK;
  }
};

// ---------------------------------------------------------------------------
// [SECTION] The Direct3D object and the module
// ---------------------------------------------------------------------------

namespace {

// Answers the adapter questions from the fake's adapters list and devCaps, read anew at each call,
// so a test may change them in between.
class TFakeDirect3D : public TCounted<IDirect3D9> {
 public:
  UINT GetAdapterCount() override {
    fake->Call("GetAdapterCount", {});
    return UINT(fake->adapters.size());
  }

  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override {
    if (HRESULT r = fake->Call("GetAdapterIdentifier", {double(adapter), double(flags)}); FAILED(r)) return r;
    if (identifier == nullptr || adapter >= fake->adapters.size()) return D3DERR_INVALIDCALL;
    std::memset(identifier->Description, 0, sizeof identifier->Description);
    const std::string& text = fake->adapters[adapter].description;
    // At most one byte less than the field is copied. With the clearing above, the text stays
    // terminated even when the description is too long.
    std::memcpy(identifier->Description, text.data(), std::min(text.size(), sizeof identifier->Description - 1));
    return D3D_OK;
  }

  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    if (HRESULT r = fake->Call("GetDeviceCaps", {double(adapter), double(type)}); FAILED(r)) return r;
    if (caps == nullptr || adapter >= fake->adapters.size()) return D3DERR_INVALIDCALL;
    *caps = D3DCAPS9{type, adapter, fake->devCaps};
    return D3D_OK;
  }

  HMONITOR GetAdapterMonitor(UINT adapter) override {
    fake->Call("GetAdapterMonitor", {double(adapter)});
    return adapter < fake->adapters.size() ? fake->adapters[adapter].monitor : nullptr;
  }

  // Makes the device with its back buffer already bound, as a real device starts out. A back
  // buffer of zero width or height is refused, so the caller must fill in both sizes.
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND window, DWORD behaviour,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** out) override {
    if (out) *out = nullptr;
    if (HRESULT r = fake->Call("CreateDevice", {double(adapter), double(type), window ? 1.0 : 0.0, double(behaviour)});
        FAILED(r)) {
      return r;
    }
    if (out == nullptr || parameters == nullptr || adapter >= fake->adapters.size() || window == nullptr ||
        parameters->BackBufferWidth == 0 || parameters->BackBufferHeight == 0) {
      fake->Error("CreateDevice refused");
      return D3DERR_INVALIDCALL;
    }
    // Recorded after the checks, so these fields describe the last device that was really made and
    // not a refused attempt.
    fake->createdAdapter = adapter;
    fake->createdWindow = window;
    fake->createdBehaviour = behaviour;
    fake->presentParameters = *parameters;
    // Adopted before MakeSurface is called on it, since that method uses the device's fake
    // pointer. The back buffer therefore gets the id after the device's.
    auto* device = fake->Adopt(new TFakeD3D9::TFakeDevice);
    device->info.kind = "Device";
    device->backBuffer = device->MakeSurface(parameters->BackBufferWidth, parameters->BackBufferHeight,
                                             parameters->BackBufferFormat, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
    device->backBuffer->lockable = false;
    // Bound directly and not through SetRenderTarget, which would put a call in the log that the
    // program did not make. The id and viewport that method would set are filled in by hand below.
    device->Hold("target", device->backBuffer);
    device->state.renderTarget = device->backBuffer->info.id;
    device->state.viewport = D3DVIEWPORT9{0, 0, parameters->BackBufferWidth, parameters->BackBufferHeight, 0, 1};
    fake->m_device = device;
    *out = device;
    return D3D_OK;
  }
};

// The entry point has only null to report failure with, so a planned result from FailCall serves
// as a yes or no and its code is lost. A wrong SDK version is logged and then gives null as well.
IDirect3D9* FakeDirect3DCreate9(UINT version) {
  TFakeD3D9* fake = g_fake;
  if (fake == nullptr) return nullptr;
  if (FAILED(fake->Call("Direct3DCreate9", {double(version)})) || fake->createGivesNull) return nullptr;
  if (version != D3D_SDK_VERSION) return nullptr;
  auto* direct3D = fake->Adopt(new TFakeDirect3D);
  direct3D->info.kind = "Direct3D";
  return direct3D;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] TFakeD3D9
// ---------------------------------------------------------------------------

TFakeD3D9::TFakeD3D9(TFakeD3D9Module module) {
  g_fake = this;
  std::vector<TInProcessSymbol> symbols;
  // Without Full the module is registered but exports nothing, so a test can see what happens when
  // the library loads and the entry point is missing.
  if (module == TFakeD3D9Module::Full) symbols.push_back(InProcessSymbol(u"Direct3DCreate9", &FakeDirect3DCreate9));
  m_module = std::make_unique<TScopedInProcessLibrary>(kD3D9ModuleName, symbols);
}

TFakeD3D9::~TFakeD3D9() {
  // The module goes first, so that it no longer offers the entry point when g_fake is cleared.
  m_module.reset();
  if (g_fake == this) g_fake = nullptr;
}

// A positive count is used up call by call, a negative one lasts, and 0 cancels. With 2 for
// "CreateTexture" the next two calls fail and the third succeeds. A new plan for the same name
// replaces the old one.
void TFakeD3D9::FailCall(const std::string& name, HRESULT result, int times) { m_failures[name] = {result, times}; }

// The single gate each interface call passes through: it logs the call, then answers with the
// planned failure or D3D_OK. Callers that return a value other than a result ignore the answer.
HRESULT TFakeD3D9::Call(const char* name, std::vector<double> args) {
  m_calls.push_back(TFakeD3D9Call{name, std::move(args)});
  auto found = m_failures.find(name);
  if (found == m_failures.end() || found->second.times == 0) return D3D_OK;
  if (found->second.times > 0) --found->second.times;
  return found->second.result;
}

std::vector<std::string> TFakeD3D9::CallTexts(const std::string& name) const {
  std::vector<std::string> texts;
  for (const TFakeD3D9Call& call : m_calls) {
    if (call.name == name) texts.push_back(call.Text());
  }
  return texts;
}

// Taking the size of the log before an action and passing it here gives the calls that action
// made. A start beyond the end gives an empty list.
std::vector<std::string> TFakeD3D9::CallNames(size_t from) const {
  std::vector<std::string> names;
  for (size_t i = from; i < m_calls.size(); ++i) names.push_back(m_calls[i].name);
  return names;
}

int TFakeD3D9::CountCalls(const std::string& name) const {
  return int(std::count_if(m_calls.begin(), m_calls.end(), [&](const TFakeD3D9Call& c) { return c.name == name; }));
}

std::vector<std::string> TFakeD3D9::Unreleased() const {
  std::vector<std::string> left;
  for (const auto& object : m_objects) {
    // Level surfaces are left out because their references are counted on their texture. Objects
    // bound to a device that is still alive are listed, since the device holds them.
    if (object->counter == nullptr && object->info.references > 0) {
      left.push_back(object->Name() + ": " + std::to_string(object->info.references) + " reference(s)");
    }
  }
  return left;
}

// Gives 0 for null and for an unknown pointer alike, so a foreign object looks like null in the
// log; Resolve is what reports it.
int TFakeD3D9::Id(const void* object) const {
  if (object == nullptr) return 0;
  auto found = m_byAddress.find(object);
  return found == m_byAddress.end() ? 0 : found->second->info.id;
}

// Id 0 gives null, so ids from the state can be passed without checking whether anything is bound.
// Released objects are still returned.
TFakeD3D9Resource* TFakeD3D9::Resource(int id) const {
  if (id < 1 || size_t(id) > m_objects.size()) return nullptr;
  return &m_objects[size_t(id) - 1]->info;
}

// Released objects are included, in the order they were made, so this shows what was created and
// not what is alive.
std::vector<const TFakeD3D9Resource*> TFakeD3D9::ResourcesOf(const std::string& kind) const {
  std::vector<const TFakeD3D9Resource*> found;
  for (const auto& object : m_objects) {
    if (object->info.kind == kind) found.push_back(&object->info);
  }
  return found;
}

IDirect3DDevice9* TFakeD3D9::Device() const { return m_device; }

// Before a device exists this returns a shared default state, so a test can read it without
// checking.
const TFakeD3D9State& TFakeD3D9::State() const {
  static const TFakeD3D9State kNone;
  return m_device != nullptr ? m_device->state : kNone;
}

// Returns an empty string when each shader input has a declaration element with the same usage and
// index, otherwise the first gap: a shader reading TEXCOORD 1 against a declaration with only
// TEXCOORD 0 ends in "TEXCOORD1". Extra elements are accepted, and types and offsets are not
// compared.
std::string TFakeD3D9::CoverageError(int vertexShader, int declaration) const {
  const TFakeD3D9Resource* shader = Resource(vertexShader);
  const TFakeD3D9Resource* elements = Resource(declaration);
  if (shader == nullptr || elements == nullptr) return "no vertex shader or no declaration";
  static const std::map<std::string, BYTE> kUsages = {
      {"POSITION", D3DDECLUSAGE_POSITION}, {"BLENDWEIGHT", D3DDECLUSAGE_BLENDWEIGHT},
      {"BLENDINDICES", D3DDECLUSAGE_BLENDINDICES}, {"NORMAL", D3DDECLUSAGE_NORMAL},
      {"TEXCOORD", D3DDECLUSAGE_TEXCOORD}, {"COLOR", D3DDECLUSAGE_COLOR}};
  for (const auto& [semantic, index] : shader->inputs) {
    const auto usage = kUsages.find(semantic);
    // A semantic missing from the table counts as not covered, so a shader using a new one needs
    // an entry there first.
    const bool covered =
        usage != kUsages.end() &&
        std::any_of(elements->elements.begin(), elements->elements.end(), [&](const D3DVERTEXELEMENT9& e) {
          return e.Usage == usage->second && e.UsageIndex == index;
        });
    if (!covered) return "the declaration lacks the vertex input " + semantic + std::to_string(index);
  }
  return std::string();
}

int TFakeD3D9::BackBuffer() const { return m_device != nullptr ? m_device->backBuffer->info.id : 0; }
