// The renderer's life, set-up and frame cycle: construction and shutdown,
// the device and its objects, fitting the render size into the window,
// beginning and ending frames with transitions and render passes, the
// projection, and the window mode.
//
// [SECTION] Globals
// [SECTION] Construction
// [SECTION] Set-up
// [SECTION] Frames
// [SECTION] Composition
// [SECTION] Projection and settings
// [SECTION] Window
#include "render/TRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/Seams.h"
#include "devtools/profiler/DevStatistics.h"
#include "graphicslib/Shader.h"
#include "render/GpuCompressDXT5.h"
#include "render/ScreenPicture.h"
#include "render/TParticles.h"

// ---------------------------------------------------------------------------
// [SECTION] Globals
// ---------------------------------------------------------------------------

bool g_widescreenMode = false;
// How many extra targets are in use. BeginFrame raises it to the target it draws into and clamps
// it to 0..kExtraTargetCount; the loops over m_extraTargets rely on that range.
int g_renderBufferCount = 0;
// Counts from 1 into g_userShaders, so both -1 and 0 mean that no shader is chosen.
int g_transitionShaderIndex = -1;
// The renderer owns these shaders: its destructor deletes them and empties the list.
std::vector<TShader*> g_userShaders;
// ComposePasses draws the first list only, and puts a default pass into it when it is empty.
std::vector<std::vector<TRenderPass>> g_renderPassLists;

TRenderer* g_renderer = nullptr;

namespace {
TFrameShownHook g_frameShownHook = nullptr;
const bool g_frameShownHookSeam =
    RegisterSeam("SetFrameShownHook", [] { return PointerSeamState(reinterpret_cast<void*>(g_frameShownHook)); });
}  // namespace

void SetFrameShownHook(TFrameShownHook hook) { g_frameShownHook = hook; }

namespace {

// Built on first use, so a hook can be added during static initialisation, before a renderer
// exists.
std::vector<TRendererReleaseHook>& ReleaseHooks() {
  static std::vector<TRendererReleaseHook> hooks;
  return hooks;
}

}  // namespace

void AddRendererReleaseHook(TRendererReleaseHook hook) {
  std::vector<TRendererReleaseHook>& hooks = ReleaseHooks();
  // Null and repeated hooks are dropped, so the destructor calls each hook once, in the order they
  // were added.
  if (hook != nullptr && std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

TMutex g_renderLock;
bool g_useGlobalMatrix = true;

namespace {

TScreenPictureFactory g_screenPictureFactory = nullptr;

// Indexed by TRendererShader, so the names must stay in the order of the enum. The assertion below
// checks only their number, not their order.
const char* const kShaderFiles[] = {"textured.bin", "color.bin",     "color2.bin", "stipple.bin",    "particles.bin",
                                    "text.bin",     "outline.bin",   "tunnel.bin", "commitShift.bin"};
static_assert(sizeof(kShaderFiles) / sizeof(kShaderFiles[0]) == size_t(TRendererShader::Count));

// The order in which SetupViewport loads the shaders a frame draws with; the
// rest (the tunnel and shift transitions', stipple, particles) load at their
// first use, which most games never make: each program is a compile and
// link of the start.
constexpr TRendererShader kLoadOrder[] = {TRendererShader::Textured, TRendererShader::Color,
                                          TRendererShader::Color2,   TRendererShader::Text,
                                          TRendererShader::Outline};
// A shader must stand in this list or in kLoadOrder: for one in neither, LoadBuiltinShaders would
// load nothing and GetShader would return it unloaded.
constexpr TRendererShader kFirstUse[] = {TRendererShader::Stipple, TRendererShader::Particles,
                                         TRendererShader::Tunnel, TRendererShader::CommitShift};

bool LoadsOnFirstUse(TRendererShader which) {
  for (TRendererShader lazy : kFirstUse) {
    if (lazy == which) return true;
  }
  return false;
}

// The 2D shaders that receive the frame projection as "mvp_mat".
constexpr TRendererShader kProjected[] = {TRendererShader::Textured, TRendererShader::Color,
                                          TRendererShader::Color2,   TRendererShader::Stipple,
                                          TRendererShader::Text,     TRendererShader::Outline};

// One shader's part of the set's projection: "mvp_mat" of the 2D shaders and,
// with the tunnel's projection, of the tunnel; the particles' "p_mat" and,
// with the tunnel's, their identity model-view and texture matrices.
void GiveProjection(TShader& shader, TRendererShader which, const TMatrix4& projection, bool withTunnel) {
  if (which == TRendererShader::Particles) {
    shader.SetMat4("p_mat", projection);
    if (withTunnel) {
      const TMatrix4 identity;
      shader.SetMat4("mv_mat", identity);
      shader.SetMat4("t_mat", identity);
    }
    return;
  }
  if (which == TRendererShader::Tunnel) {
    // A projection given without the tunnel's part leaves the tunnel's earlier matrix as it is.
    if (withTunnel) shader.SetMat4("mvp_mat", projection);
    return;
  }
  for (TRendererShader projected : kProjected) {
    if (projected == which) shader.SetMat4("mvp_mat", projection);
  }
}

// Overwrites the record without freeing what it held, so a block in use has to go through
// FreeBlock first. When the allocation fails, data is null and size 0, which lets callers judge
// the block by its size alone.
bool AllocateBlock(TMemoryBlock& block, int32_t size) {
  block.data = static_cast<uint8_t*>(std::malloc(size_t(size)));
  block.size = block.data != nullptr ? size : 0;
  block.used = 0;
  return block.data != nullptr;
}

void FreeBlock(TMemoryBlock& block) {
  std::free(block.data);
  // Resetting the record makes a second call harmless, since free accepts null.
  block = TMemoryBlock();
}

// The vertical bounds come bottom first: callers pass the height as bottom and 0 as top, which
// puts y = 0 at the upper edge and lets y grow downwards.
TMatrix4 Ortho(float left, float right, float bottom, float top) {
  TMatrix4 m;
  MakeOrthoMatrix(left, right, bottom, top, m);
  return m;
}

}  // namespace

void SetScreenPictureFactory(TScreenPictureFactory factory) { g_screenPictureFactory = factory; }

TScreenPictureFactory GetScreenPictureFactory() { return g_screenPictureFactory; }

// ---------------------------------------------------------------------------
// [SECTION] Construction
// ---------------------------------------------------------------------------

TRenderer::TRenderer(const TRendererOptions& options)
    : m_spriteCache(*this),
      m_windowSize(options.windowSize),
      m_textureCompression(options.textureCompression),
      m_nearestNeighbor(options.nearestNeighbor),
      m_startFullscreen(options.fullscreen),
      m_resizeable(options.resizeable),
      m_ownsDevice(options.ownsDevice) {
  // The factory has to be installed before the renderer is constructed; it is not asked again here
  // later.
  if (g_screenPictureFactory != nullptr) m_screenshotPicture = g_screenPictureFactory();
  BeginMemoryCheckpoint("Texture Memory");
  AllocateBlock(m_textureMemory, kTextureMemoryBlockSize);
  BeginMemoryCheckpoint("Light Map Block");
  AllocateBlock(m_lightMap, kLightMapBlockSize);
  AllocateBlock(m_lightMapBack, kLightMapBlockSize);
  // At least one preloader is started, also when the options ask for 0 or fewer; without one,
  // nothing would take pictures from the queue.
  const int threads = std::max(1, options.preloaderThreads);
  const std::string preloaderLabel = "Preloader Block " + std::to_string(threads);
  BeginMemoryCheckpoint(preloaderLabel.c_str());
  m_loadQueue.StartThreads(threads, kPreloaderBlockSize);
  EndMemoryCheckpoint();
  // The main target's entry exists from the start, before there is a device; InitGraphics gives it
  // its framebuffer.
  m_targets.push_back(TTarget());
}

TRenderer::~TRenderer() {
  // Textures first: destroying them gives their areas back to the pages.
  m_spriteCache.Clear();
  // The device objects kept across calls go before the device does.
  ReleaseParticleDrawing();
  ReleaseDXT5Compressor();
  // The hooks run while the device still exists, so what they release may still need it.
  for (TRendererReleaseHook hook : ReleaseHooks()) hook();
  for (TShader* shader : g_userShaders) delete shader;
  g_userShaders.clear();
  delete m_quadIndicesBuffer;
  delete m_stripIndicesBuffer;
  m_quadIndicesBuffer = m_stripIndicesBuffer = nullptr;
  // InitGraphics fills the ring, so its slots are touched only after that has succeeded.
  if (m_initialised) {
    for (TBuffer*& buffer : m_vertexRing) {
      delete buffer;
      buffer = nullptr;
    }
  }
  for (TShader*& shader : m_shaders) {
    delete shader;
    shader = nullptr;
  }
  delete m_videoShader;
  delete m_revAAShader;
  delete m_scaleTexturedShader;
  delete m_quadIndexBuffer;
  delete m_whiteTexel;
  std::free(m_scratch);
  if (m_screenshotPicture != nullptr) {
    // A kept screenshot belongs to the script; it still must not show a
    // block that is freed below.
    if (!m_keepScreenshot) m_screenshotPicture->Unload();
    for (const TMemoryBlock& block : m_screenshotBlocks) m_screenshotPicture->LeaveBlock(&block);
    delete m_screenshotPicture;
    m_screenshotPicture = nullptr;
  }
  for (TTarget& target : m_targets) delete target.framebuffer;
  m_targets.clear();
  for (TFramebuffer*& target : m_extraTargets) {
    delete target;
    target = nullptr;
  }
  // These entries were still waiting to be processed at the start of a frame, so their pixel
  // buffers are still owned here.
  for (TPendingScaledTexture& entry : m_pendingScaled) std::free(entry.pixels);
  m_pendingScaled.clear();
  // The pages go after the sprite cache was cleared, because destroying its textures writes to the
  // pages, and before the device, because each page still has a device texture.
  for (TTexturePage* page : GetTexturePageList()) {
    DestroyPageTexture(*page);
    page->texture = nullptr;
    delete page;
  }
  GetTexturePageList().clear();
  // An owned device goes only after the buffers, shaders, framebuffers and page textures made
  // through it. A device that is not owned stays alive for its owner.
  if (m_ownsDevice) {
    delete gGraphicsSubSystem;
    gGraphicsSubSystem = nullptr;
  }
  // The screenshot picture has already let go of these blocks above, so nothing points into them
  // when they are freed.
  FreeScreenshotBuffers();
  FreeBlock(m_textureMemory);
  FreeBlock(m_lightMap);
  FreeBlock(m_lightMapBack);
  // The load queue, the last member, stops the preloaders after this body.
}

// ---------------------------------------------------------------------------
// [SECTION] Set-up
// ---------------------------------------------------------------------------

bool TRenderer::Init(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport) {
  // This has to come first: SetupViewport uses the framebuffer, the shader objects and the texture
  // size limit that it prepares.
  if (!InitGraphics(surfaceSize, renderSize, viewport)) return false;
  LOG_INF(u"Initializing graphics interface. Surface size: %dx%d, render size: %dx%d", surfaceSize.x,
          surfaceSize.y, renderSize.x, renderSize.y);
  SetClearColor(0);
  SetupViewport(surfaceSize, renderSize, viewport);
  return true;
}

bool TRenderer::InitGraphics(const TPoint&, TPoint&, TRect&) {
  // The shader objects are the last thing made below, so the presence of the textured one marks a
  // completed set-up, and a repeated call changes nothing.
  if (m_shaders[size_t(TRendererShader::Textured)] != nullptr) return true;
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // A failure returns before any object is made, so the call can be repeated once a device is
  // available.
  if (device == nullptr || !device->InitDevice()) return false;
  for (TTarget& target : m_targets) {
    if (target.framebuffer == nullptr) target.framebuffer = device->CreateFramebuffer();
  }
  for (TFramebuffer*& target : m_extraTargets) target = device->CreateFramebuffer();
  m_maxTextureSize = device->GetMaxTextureSize();
  // The compressor's scratch texture takes at most 8192 texels a side.
  if (m_textureCompression) m_maxTextureSize = std::min(m_maxTextureSize, kMaxCompressedSide);
  // The pages get the limit after the compressor's cap was applied, so a compressed page never
  // exceeds what the compressor takes.
  SetPageMaxSize(m_maxTextureSize);
  for (TBuffer*& buffer : m_vertexRing) {
    buffer = device->CreateBuffer(TBufferKind::Vertex, TBufferStorage::OnFirstUpload, kVertexBufferBytes);
  }
  m_ringIndex = 0;
  if (m_scratch == nullptr) {
    // Four bytes per texel for a whole texture of the largest size, but at most 4000000 bytes: a
    // side of 512 gives 1048576, a side of 1000 gives exactly 4000000, and larger sides stay
    // there.
    m_scratchSize = m_maxTextureSize <= 1000 ? int64_t(m_maxTextureSize) * m_maxTextureSize * 4 : 4000000;
    RecordMemoryAllocation(int(m_scratchSize), "Texture Memory");
    m_scratch = static_cast<uint8_t*>(std::malloc(size_t(m_scratchSize)));
    // The size falls to 0 with a failed allocation, so size and pointer always agree.
    if (m_scratch == nullptr) m_scratchSize = 0;
  }
  BeginMemoryCheckpoint("Graphics Init");
  // Two triangles that share the diagonal from corner 0 to corner 2. The corners must come in the
  // order in which DrawComposeQuad writes them: top left, top right, bottom right, bottom left.
  static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  m_quadIndexBuffer = device->CreateBuffer(TBufferKind::Index, TBufferStorage::Now, sizeof(kQuad));
  m_quadIndexBuffer->Upload(int(sizeof(kQuad)), kQuad);
  EnsureQuadIndices(kQuadIndexCount);
  // Only empty shader objects are made here; LoadBuiltinShaders or the first use loads their
  // programs.
  for (TShader*& shader : m_shaders) shader = device->CreateShader();
  EndMemoryCheckpoint();
  m_initialised = true;
  return true;
}

// Fits the render size into the surface, then brings framebuffers, screenshot blocks and shaders
// in line with it. Both references go in and out: viewport holds the previous rectangle on entry
// and the new one on return, and renderSize is enlarged in widescreen mode.
void TRenderer::SetupViewport(const TPoint& surfaceSize, TPoint& renderSize, TRect& viewport) {
  TTarget& target = Current();
  // A size below 1 would make the shape divisions below divide by zero. The caller gets the
  // target's last viewport back and nothing else changes.
  if (surfaceSize.x < 1 || surfaceSize.y < 1 || renderSize.x < 1 || renderSize.y < 1) {
    LOG_WARN(u"Viewport not changed: surface size %dx%d, render size %dx%d", surfaceSize.x, surfaceSize.y,
             renderSize.x, renderSize.y);
    viewport = target.viewport;
    return;
  }
  // Fit: letterbox, or widen the render size to the surface's shape.
  const double surfaceShape = double(surfaceSize.y) / double(surfaceSize.x);
  // A shape is height over width, so the larger value is the taller one. A surface of 1920 x 1080
  // has 0.5625 and a render size of 800 x 600 has 0.75, so the height limits the picture.
  const double renderShape = double(renderSize.y) / double(renderSize.x);
  int viewWidth = 0;
  int viewHeight = 0;
  if (renderShape > surfaceShape) {
    viewHeight = surfaceSize.y;
    // Multiplied in 64 bits before dividing, to keep precision without overflow: 800 * 1080 / 600
    // = 1440, which leaves a bar of 240 on either side of a 1920 wide surface.
    viewWidth = int(int64_t(renderSize.x) * surfaceSize.y / renderSize.y);
    if (g_widescreenMode) {
      viewWidth = surfaceSize.x;
      // Widescreen shows more of the scene instead of bars: 600 / 0.5625 gives a render width of
      // 1066, with the fraction cut off, while the viewport fills the surface.
      renderSize.x = int(renderSize.y / surfaceShape);
    }
  } else {
    viewWidth = surfaceSize.x;
    // The opposite case: 1280 x 720 on a 1024 x 768 surface gives 720 * 1024 / 1280 = 576, with
    // bars of 96 above and below. In widescreen mode the render height becomes 1280 * 0.75 = 960
    // instead.
    viewHeight = int(int64_t(renderSize.y) * surfaceSize.x / renderSize.x);
    if (g_widescreenMode) {
      viewHeight = surfaceSize.y;
      renderSize.y = int(renderSize.x * surfaceShape);
    }
  }
  const int offsetX = (surfaceSize.x - viewWidth) / 2;
  const int offsetY = (surfaceSize.y - viewHeight) / 2;

  TFramebuffer* framebuffer = target.framebuffer;
  const bool valid = framebuffer != nullptr && framebuffer->IsValid();
  if (surfaceSize == target.surfaceSize && offsetX == viewport.x && offsetY == viewport.y && !valid) return;
  if (!valid) {
    // A lost framebuffer: the quad indices go up again and the framebuffer
    // is made anew below.
    if (m_quadIndexBuffer != nullptr) {
      static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
      m_quadIndexBuffer->Upload(int(sizeof(kQuad)), kQuad);
    }
    // A render width is at least 1 here, so 0 is sure to differ in the size comparison below.
    target.framebufferWidth = 0;
  }
  viewport = TRect(offsetX, offsetY, viewWidth, viewHeight);
  target.viewport = viewport;
  target.renderWidth = renderSize.x;
  target.renderHeight = renderSize.y;
  if (gGraphicsSubSystem != nullptr) {
    gGraphicsSubSystem->m_width = surfaceSize.x;
    gGraphicsSubSystem->m_height = surfaceSize.y;
  }
  target.surfaceSize = surfaceSize;

  const int oldWidth = target.framebufferWidth;
  const int oldHeight = target.framebufferHeight;
  target.framebufferWidth = renderSize.x;
  target.framebufferHeight = renderSize.y;
  if (oldWidth != target.framebufferWidth || oldHeight != target.framebufferHeight) {
    if (renderSize.x <= m_maxTextureSize && renderSize.y <= m_maxTextureSize) {
      CreateTargetFramebuffer(framebuffer, renderSize.x, renderSize.y);
      // The extra targets follow the size of target 0 only; setting up another target leaves them
      // alone.
      if (m_currentTarget == 0) {
        for (int n = 1; n <= g_renderBufferCount; ++n)
          CreateTargetFramebuffer(m_extraTargets[n - 1], renderSize.x, renderSize.y);
      }
    } else {
      LOG_WARN(u"Maximum texture size (%dx%d) is too low for widescreen support.", m_maxTextureSize,
               m_maxTextureSize);
    }
  }

  // Three bytes for each pixel of the viewport, without the bars: 1440 x 1080 takes 4665600 bytes.
  const int32_t screenshotBytes = viewport.width * viewport.height * 3;
  // Both blocks are requested together with the same size, so checking the first is enough, and an
  // unchanged viewport size keeps them.
  if (m_screenshotBlocks[0].data == nullptr || m_screenshotBlocks[0].size != screenshotBytes) {
    FreeScreenshotBuffers();
    AllocateBlock(m_screenshotBlocks[0], screenshotBytes);
    AllocateBlock(m_screenshotBlocks[1], screenshotBytes);
  }

  // The programs are loaded before the projection is handed out, so a newly loaded one receives it
  // at once.
  LoadBuiltinShaders();
  const TMatrix4 projection = Ortho(float(offsetX), float(viewWidth), float(viewHeight), float(offsetY));
  // Passing true also reaches the tunnel and the particles' extra matrices, which the per-frame
  // UpdateProjection leaves alone.
  SetProjectionOnShaders(projection, true);
}

void TRenderer::CreateTargetFramebuffer(TFramebuffer* framebuffer, int width, int height) const {
  // Targets have no framebuffer until InitGraphics has made them.
  if (framebuffer == nullptr) return;
  framebuffer->Create(m_nearestNeighbor ? TFramebufferFlags::Nearest : TFramebufferFlags::None, width, height);
}

void TRenderer::CreateMissingExtraTargets() {
  const TTarget& target = Current();
  // The count can grow after SetupViewport sized the targets, so missing ones are made here at the
  // current framebuffer size. A valid target is skipped and keeps its contents.
  for (int n = 1; n <= g_renderBufferCount; ++n) {
    TFramebuffer* extra = m_extraTargets[n - 1];
    if (extra != nullptr && !extra->IsValid()) {
      CreateTargetFramebuffer(extra, target.framebufferWidth, target.framebufferHeight);
    }
  }
}

void TRenderer::LoadBuiltinShaders() {
  for (TRendererShader which : kLoadOrder) {
    TShader* shader = m_shaders[size_t(which)];
    // A valid shader is skipped, so repeated viewport changes do not load the programs again.
    if (shader != nullptr && !shader->IsValid()) shader->LoadFile(kShaderFiles[size_t(which)]);
  }
  // A first-use shader that is not valid now (a new device) loads again.
  for (TRendererShader which : kFirstUse) {
    const TShader* shader = m_shaders[size_t(which)];
    // Clearing the mark allows LoadOnFirstUse one new attempt, also after an earlier load that
    // failed.
    if (shader == nullptr || !shader->IsValid()) m_shaderTried[size_t(which)] = false;
  }
}

TShader* TRenderer::GetShader(TRendererShader which) {
  // Composition has to fetch the tunnel and shift shaders through this method: read straight from
  // m_shaders, they might not be loaded yet.
  if (LoadsOnFirstUse(which)) LoadOnFirstUse(which);
  return m_shaders[size_t(which)];
}

void TRenderer::PrepareFirstDraws() {
  TShader* textured = m_shaders[size_t(TRendererShader::Textured)];
  // There is nothing to prepare before SetupViewport has loaded the textured program.
  if (gGraphicsSubSystem == nullptr || textured == nullptr || !textured->IsValid()) return;
  TPreparedDraw sprite;
  sprite.shader = textured;
  TexturedLayout(textured, sprite.attribs[0], sprite.attribs[1]);
  sprite.attribCount = 2;  // premultiplied blending, the draw's default
  // The record describes a draw with the textured shader and its two vertex attributes, and the
  // device gets it before the first such draw happens.
  gGraphicsSubSystem->PrepareDraws(&sprite, 1);
}

void TRenderer::LoadOnFirstUse(TRendererShader which) {
  TShader* shader = m_shaders[size_t(which)];
  if (shader == nullptr || m_shaderTried[size_t(which)]) return;
  // Marked before loading, so a file that fails to load is not tried again at each draw;
  // LoadBuiltinShaders clears the mark.
  m_shaderTried[size_t(which)] = true;
  if (shader->IsValid() || !shader->LoadFile(kShaderFiles[size_t(which)])) return;
  // The projections in the order they were given: the last one with the
  // tunnel's, then the last one of all.
  if (m_setTunnelProjectionGiven) GiveProjection(*shader, which, m_setTunnelProjection, true);
  // For the tunnel this second call changes nothing, as it takes only projections given with its
  // own part. For the particles it replaces "p_mat" with the latest projection and keeps the
  // identity matrices.
  if (m_setProjectionGiven) GiveProjection(*shader, which, m_setProjection, false);
}

void TRenderer::SetProjectionOnShaders(const TMatrix4& projection, bool withTunnel) {
  // Kept as well as handed out, because a first-use shader that loads later has missed this call
  // and gets the stored matrices from LoadOnFirstUse.
  m_setProjection = projection;
  m_setProjectionGiven = true;
  if (withTunnel) {
    m_setTunnelProjection = projection;
    m_setTunnelProjectionGiven = true;
  }
  for (size_t i = 0; i < size_t(TRendererShader::Count); ++i) {
    if (TShader* shader = m_shaders[i]) GiveProjection(*shader, TRendererShader(i), projection, withTunnel);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Frames
// ---------------------------------------------------------------------------

void TRenderer::BeginFrame(bool useClearColour, int target) {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // Target 0 is the main framebuffer, and 1 to kExtraTargetCount are the extra ones, stored at
  // target - 1.
  if (target < 0 || target > kExtraTargetCount) {
    LOG_WARN(u"Render target %d does not exist; drawing into target 0", target);
    target = kRenderTargetMain;
  }
  // Several BeginFrame calls may precede one presentation, for example one for each scene of a
  // transition; only the first opens the device's frame.
  if (!m_deviceFrameOpen) device->BeginFrame();
  m_surfaceProjection = false;
  // Drawing into a target also puts it in use: with a count of 0 and target 2 the count becomes 2,
  // so the next call makes both targets before one is bound.
  g_renderBufferCount = std::clamp(std::max(g_renderBufferCount, target), 0, kExtraTargetCount);
  CreateMissingExtraTargets();
  m_deviceFrameOpen = true;
  StopFrameTimer(3);
  StartFrameTimer(3);
  if (target == kRenderTargetMain) {
    if (TFramebuffer* framebuffer = Current().framebuffer) framebuffer->BindAsTarget();
  } else {
    m_extraTargets[target - 1]->BindAsTarget();
    // Tells EndFrame that there are scenes in the extra targets to be composed.
    m_extraTargetDrawn = true;
  }
  if (useClearColour) {
    device->SetClearColor(m_clearColour[0], m_clearColour[1], m_clearColour[2], 0);
  } else {
    device->SetClearColor(0, 0, 0, 0);
  }
  device->Clear(false);
  // Colours are premultiplied, so the source counts in full; the alpha channel adds up source and
  // destination.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
  // Called after m_surfaceProjection was cleared, so the frame starts in framebuffer coordinates
  // and without an offset left from the previous one.
  UpdateProjection(0, 0);
  // This waits until the device's frame is open and the target is bound.
  ProcessPendingScaledTextures();
}

void TRenderer::EndFrame(TEndFrame flags) {
  const bool applyPasses = HasFlag(flags, TEndFrame::ApplyPasses);
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // The transition is composed before the passes, which can then work on its result. Without
  // passes it goes straight to the window, and ComposePasses returns without drawing over it.
  if (m_extraTargetDrawn) ComposeTransition(applyPasses);
  ComposePasses(applyPasses);
  // Cleared only now, because ComposePasses still reads it.
  m_extraTargetDrawn = false;
  m_surfaceProjection = false;
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, 0, 0);
  // Without this flag the device's frame stays open, so more can be drawn before Present closes
  // it.
  if (HasFlag(flags, TEndFrame::Present)) {
    m_passesApplied = false;
    if (g_frameShownHook != nullptr) g_frameShownHook();
    device->EndFrame();
    m_deviceFrameOpen = false;
  }
}

void TRenderer::DrawSceneTransition(TSceneTransition kind, float progress) {
  switch (kind) {
    case TSceneTransition::FromBlack:
      // The black cover fades as progress grows: at 0.25 its opacity is 0.75, and past 1 it stays
      // at 0.
      FillRect(TRect(0, 0, GetRenderWidth(), GetRenderHeight()), 0, std::max(0.0f, 1 - progress));
      break;
    case TSceneTransition::ToBlack:
      FillRect(TRect(0, 0, GetRenderWidth(), GetRenderHeight()), 0, std::min(1.0f, progress));
      break;
    case TSceneTransition::CrossFade:
    case TSceneTransition::ScriptShader:
    case TSceneTransition::TunnelOut:
    case TSceneTransition::TunnelIn:
      // Only progress and kind are stored here; the EndFrame call below does the drawing through
      // ComposeTransition.
      m_transitionProgress = std::max(0.0f, progress);
      m_transitionMode = kind;
      break;
    case TSceneTransition::SlideHorizontal:
    case TSceneTransition::SlideHorizontalBack:
    case TSceneTransition::SlideVerticalBack:
    case TSceneTransition::SlideVertical: {
      const double x = progress;
      // Eases in and out with two parabolas that meet at 0.5: progress 0.25 becomes 0.125, and
      // 0.75 becomes 1 - 0.5 * 0.5 / 2 = 0.875.
      const double eased = x < 0.5 ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2;
      m_transitionProgress = float(eased);
      m_transitionMode = kind;
      break;
    }
    default:
      // A kind without a case draws nothing and does not end the frame either.
      return;
  }
  // The passes run once for each presented frame; a further call before Present composes onto the
  // window without them. No Present flag is given, so the caller still has to present.
  EndFrame(m_passesApplied ? TEndFrame::None : TEndFrame::ApplyPasses);
}

void TRenderer::BeginSurfaceDrawing() {
  const TTarget& target = Current();
  // Coordinates now count window pixels, not render pixels. The matrix goes to the shaders
  // directly, so the projections stored for first-use shaders stay as they were.
  m_projection = Ortho(0, float(target.surfaceSize.x), float(target.surfaceSize.y), 0);
  for (TRendererShader which : {TRendererShader::Textured, TRendererShader::Color, TRendererShader::Color2,
                                TRendererShader::Text, TRendererShader::Outline}) {
    if (TShader* shader = m_shaders[size_t(which)]) shader->SetMat4("mvp_mat", m_projection);
  }
  // UpdateProjection keeps to the surface size while this is set; BeginFrame, EndFrame and
  // ComposeTransition clear it.
  m_surfaceProjection = true;
}

void TRenderer::Present() {
  // The closing steps of EndFrame without the composition, for a frame that is already composed,
  // such as after DrawSceneTransition.
  m_passesApplied = false;
  if (g_frameShownHook != nullptr) g_frameShownHook();
  gGraphicsSubSystem->EndFrame();
  m_deviceFrameOpen = false;
}

// ---------------------------------------------------------------------------
// [SECTION] Composition
// ---------------------------------------------------------------------------

void TRenderer::DrawComposeQuad(TShader* shader, float x0, float y0, float x1, float y1, float s1, float tTop,
                                float tBottom) {
  // Four corners of x, y, s, t, clockwise from the top left to suit the shared quad indices. s
  // runs from 0 to s1, since the used part of a framebuffer starts at its left edge.
  const float vertices[16] = {x0, y0, 0, tTop, x1, y0, s1, tTop, x1, y1, s1, tBottom, x0, y1, 0, tBottom};
  TBuffer* buffer = NextVertexBuffer();
  buffer->Upload(int(sizeof(vertices)), vertices);
  m_quadIndexBuffer->Bind();
  BindTexturedLayout(shader);
  gGraphicsSubSystem->DrawIndexedTriangles(0, 6);
}

void TRenderer::ComposeTransition(bool applyPasses) {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  m_surfaceProjection = false;
  const TTarget& target = Current();
  TShader* textured = m_shaders[size_t(TRendererShader::Textured)];
  textured->Bind();
  textured->SetFloat("depth", 0.0f);
  m_quadIndexBuffer->Bind();
  const float fw = float(target.framebufferWidth);
  const float fh = float(target.framebufferHeight);
  const float rw = float(target.renderWidth);
  const float rh = float(target.renderHeight);
  // With passes to follow, the quad goes into the target that is already bound; without them it
  // goes to the window.
  if (!applyPasses) device->BindScreen();
  const TMatrix4 projection = applyPasses ? Ortho(0, rw, rh, 0)
                                          : Ortho(0, float(target.surfaceSize.x), float(target.surfaceSize.y), 0);
  float x0 = 0, y0 = 0, x1 = rw, y1 = rh;
  if (!applyPasses) {
    const TRect& v = target.viewport;
    x0 = float(v.x);
    y0 = float(v.y);
    // GetRight and GetBottom name the last pixel inside, so 1 is added for the outer edge of the
    // quad: with x 240 and width 1440, 1679 becomes 1680.
    x1 = float(v.GetRight() + 1);
    y1 = float(v.GetBottom() + 1);
  }
  // Only the rendered part of the framebuffer is sampled. A framebuffer size of 0 gives 1 instead
  // of a division by zero.
  const float s1 = fw > 0 ? rw / fw : 1;
  const float tEdge = fh > 0 ? rh / fh : 1;
  const float tTop = device->m_upsideDown ? 0 : tEdge;
  const float tBottom = device->m_upsideDown ? tEdge : 0;
  TFramebuffer* oldScene = m_extraTargets[kRenderTargetOld - 1];
  TFramebuffer* newScene = m_extraTargets[kRenderTargetNew - 1];
  const float progress = m_transitionProgress;

  switch (m_transitionMode) {
    case TSceneTransition::ScriptShader: {
      oldScene->BindTexture(0);
      newScene->BindTexture(1);
      TShader* shader = GetValidGameShader(g_transitionShaderIndex);
      // Without a valid game shader this transition draws no quad.
      if (shader == nullptr) break;
      shader->Bind();
      // The sampler numbers match the texture units bound above: "composite" reads the old scene
      // from unit 0 and "tex2" the new one from unit 1.
      shader->SetInt("composite", 0);
      shader->SetInt("tex2", 1);
      shader->SetFloat("progress", progress);
      shader->SetMat4("mvp_mat", projection);
      shader->BindTextures();
      DrawComposeQuad(shader, x0, y0, x1, y1, s1, tTop, tBottom);
      break;
    }
    case TSceneTransition::TunnelOut:
    case TSceneTransition::TunnelIn: {
      oldScene->BindTexture(0);
      newScene->BindTexture(1);
      TShader* tunnel = GetShader(TRendererShader::Tunnel);
      tunnel->Bind();
      tunnel->SetInt("composite", 0);
      tunnel->SetInt("tex2", 1);
      tunnel->SetFloat("progress", progress);
      tunnel->SetMat4("mvp_mat", projection);
      tunnel->SetFloat("width", rw);
      // A negative width asks for the default of one hundredth of the render width: 12.8 for a
      // width of 1280.
      tunnel->SetFloat("blurWidth", m_tunnelBlurWidth < 0 ? rw * 0.01f : float(m_tunnelBlurWidth));
      TPoint centre = m_tunnelCentre;
      // An x of -1 means that a centre is not set. The second centre takes over from half way on,
      // and if the chosen one is unset, the middle of the render area is used.
      if (m_tunnelSecondCentre.x != -1 && progress >= 0.5f) centre = m_tunnelSecondCentre;
      if (centre.x == -1) centre = TPoint(target.renderWidth / 2, target.renderHeight / 2);
      tunnel->SetVec2("center", float(centre.x), float(centre.y));
      tunnel->BindTextures();
      DrawComposeQuad(tunnel, x0, y0, x1, y1, s1, tTop, tBottom);
      break;
    }
    case TSceneTransition::CrossFade:
      textured->Bind();
      textured->SetMat4("mvp_mat", projection);
      oldScene->BindTexture(0);
      textured->SetVec4("color", 1, 1, 1, 1);
      DrawComposeQuad(textured, x0, y0, x1, y1, s1, tTop, tBottom);
      // The old scene is already drawn in full. Source-alpha blending now makes the alpha of the
      // "color" value, which is the progress, weigh the new scene against it.
      device->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha, 0, 0);
      newScene->BindTexture(0);
      textured->SetVec4("color", 1, 1, 1, progress);
      DrawComposeQuad(textured, x0, y0, x1, y1, s1, tTop, tBottom);
      break;
    case TSceneTransition::SlideHorizontal:
    case TSceneTransition::SlideHorizontalBack:
    case TSceneTransition::SlideVerticalBack:
    case TSceneTransition::SlideVertical: {
      TShader* shift = GetShader(TRendererShader::CommitShift);
      shift->Bind();
      shift->SetMat4("mvp_mat", projection);
      shift->SetInt("texel", 0);
      shift->SetInt("texel2", 1);
      const bool horizontal = m_transitionMode == TSceneTransition::SlideHorizontal ||
                              m_transitionMode == TSceneTransition::SlideHorizontalBack;
      shift->SetVec2("direction", horizontal ? 1.0f : 0.0f, horizontal ? 0.0f : 1.0f);
      shift->SetVec4("color", 1, 1, 1, 1);
      const bool backwards = m_transitionMode == TSceneTransition::SlideHorizontalBack ||
                             m_transitionMode == TSceneTransition::SlideVerticalBack;
      // The backward kinds reuse the same shader by playing the forward movement in reverse: the
      // scenes change places and progress 0.2 is passed as 0.8.
      shift->SetFloat("progress", backwards ? 1 - progress : progress);
      (backwards ? newScene : oldScene)->BindTexture(0);
      (backwards ? oldScene : newScene)->BindTexture(1);
      DrawComposeQuad(shift, x0, y0, x1, y1, s1, tTop, tBottom);
      break;
    }
    default:
      break;
  }
}

void TRenderer::ComposePasses(bool applyPasses) {
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // Noted before the early return and the drawing, so the next DrawSceneTransition of this frame
  // does not ask for the passes again.
  if (applyPasses) m_passesApplied = true;
  // Without the passes a transition was composed straight onto the window.
  if (m_extraTargetDrawn && !applyPasses) return;
  const TTarget& target = Current();
  const float surfaceWidth = float(target.surfaceSize.x);
  const float surfaceHeight = float(target.surfaceSize.y);
  TShader* textured = m_shaders[size_t(TRendererShader::Textured)];
  textured->SetMat4("mvp_mat", Ortho(0, surfaceWidth, surfaceHeight, 0));
  textured->SetVec4("color", 1, 1, 1, 1);
  textured->SetInt("texel", 0);
  CreateMissingExtraTargets();
  if (g_renderPassLists.empty()) g_renderPassLists.emplace_back();
  // An empty list gets one default pass, so that the loop below draws at least once.
  if (g_renderPassLists[0].empty()) g_renderPassLists[0].push_back(TRenderPass());
  static const std::vector<TRenderPass> kDefaultPass = {TRenderPass()};
  const std::vector<TRenderPass>& passes = applyPasses ? g_renderPassLists[0] : kDefaultPass;

  const float rw = float(target.renderWidth);
  const float rh = float(target.renderHeight);
  const float fw = float(target.framebufferWidth);
  const float fh = float(target.framebufferHeight);
  const float s1 = fw > 0 ? rw / fw : 1;
  const float tSpan = fh > 0 ? rh / fh : 1;
  // The rendered part is measured from the t = 1 edge. With a render height of 768 in a
  // framebuffer of 1024 the span is 0.75, so t runs from 1 at the top to 0.25 at the bottom, or
  // from 0.25 to 1 when the device is upside down.
  const float tTop = device->m_upsideDown ? 1 - tSpan : 1;
  const float tBottom = device->m_upsideDown ? 1 : 1 - tSpan;
  // A number outside the targets in use becomes 0, which means the main framebuffer as a source
  // and the window as a target.
  auto extra = [](int n) { return n >= 1 && n <= g_renderBufferCount ? n : 0; };

  for (size_t position = 0; position < passes.size(); ++position) {
    const TRenderPass& pass = passes[position];
    const int source = extra(pass.source);
    const int passTarget = extra(pass.target);
    const TMatrix4 projection = passTarget == 0 ? Ortho(0, surfaceWidth, surfaceHeight, 0) : Ortho(0, rw, rh, 0);
    TShader* shader = GetValidGameShader(pass.shader);
    if (shader != nullptr) {
      shader->Bind();
      shader->SetInt("composite", 0);
      // The shader learns its place in the list, counted from 0, so one program can serve several
      // passes.
      shader->SetInt("renderpass", int(position));
      shader->BindTextures();
    } else {
      // A pass without a valid game shader still copies its source, through the plain textured
      // shader.
      shader = textured;
    }
    shader->Bind();
    shader->SetMat4("mvp_mat", projection);
    if (passTarget == 0) {
      device->BindScreen();
    } else {
      m_extraTargets[passTarget - 1]->BindAsTarget();
    }
    TFramebuffer* sourceTarget = source == 0 ? target.framebuffer : m_extraTargets[source - 1];
    // Bound after the shader's own textures, so unit 0, which "composite" reads, holds the source
    // of this pass.
    if (sourceTarget != nullptr) sourceTarget->BindTexture(0);
    if (applyPasses && pass.clear == 1) {
      if (passTarget == 0) {
        device->SetClearColor(m_clearColour[0], m_clearColour[1], m_clearColour[2], 0);
      } else {
        device->SetClearColor(0, 0, 0, 0);
      }
      device->Clear(false);
    }
    device->SetBlendFunc(pass.comp_src, pass.comp_dst, 0, 0);
    float x0 = 0, y0 = 0, x1 = rw, y1 = rh;
    if (passTarget == 0) {
      const TRect& v = target.viewport;
      x0 = float(v.x);
      y0 = float(v.y);
      x1 = float(v.GetRight() + 1);
      y1 = float(v.GetBottom() + 1);
    }
    // The same texture coordinates serve each source, because the extra targets are made at the
    // main framebuffer's size.
    DrawComposeQuad(shader, x0, y0, x1, y1, s1, tTop, tBottom);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Projection and settings
// ---------------------------------------------------------------------------

void TRenderer::UpdateProjection(float offsetX, float offsetY) {
  const TTarget& target = Current();
  const float width = float(m_surfaceProjection ? target.surfaceSize.x : target.framebufferWidth);
  const float height = float(m_surfaceProjection ? target.surfaceSize.y : target.framebufferHeight);
  TMatrix4 m = Ortho(0, width, height, 0);
  // The shift in clip space always counts framebuffer pixels.
  if (target.framebufferWidth > 0) m.m[12] += 2 * offsetX / float(target.framebufferWidth);
  if (target.framebufferHeight > 0) m.m[13] -= 2 * offsetY / float(target.framebufferHeight);
  m_projection = m;
  SetProjectionOnShaders(m_projection, false);
}

void TRenderer::SetClearColor(uint32_t colour) {
  // Red sits in the lowest byte: 0xFF8000 gives red 0, green about 0.502 and blue 1. The top byte
  // is ignored, and the clears that use this colour pass alpha 0.
  m_clearColour[0] = float(colour & 0xFF) / 255.0f;
  m_clearColour[1] = float((colour >> 8) & 0xFF) / 255.0f;
  m_clearColour[2] = float((colour >> 16) & 0xFF) / 255.0f;
}

void TRenderer::SetTunnel(const TPoint& centre, const TPoint& secondCentre, int blurWidth) {
  m_tunnelCentre = centre;
  m_tunnelSecondCentre = secondCentre;
  m_tunnelBlurWidth = blurWidth;
}

TFramebuffer* TRenderer::GetExtraTarget(int n) const {
  // Counted from 1, so 0 gives null: the main framebuffer is not an extra target.
  return n >= 1 && n <= kExtraTargetCount ? m_extraTargets[n - 1] : nullptr;
}

void TRenderer::GetPictureDefaults(bool& rgbOrder, bool& bottomUp) const {
  rgbOrder = m_rgbOrderDefault;
  bottomUp = m_bottomUpDefault;
}

TShader* TRenderer::GetValidGameShader(int oneBasedIndex) const {
  // Index 1 is the first entry of the list. Indices out of range, empty entries and shaders that
  // are not valid all give null, so callers need only one check.
  if (oneBasedIndex < 1 || size_t(oneBasedIndex) > g_userShaders.size()) return nullptr;
  TShader* shader = g_userShaders[size_t(oneBasedIndex) - 1];
  return shader != nullptr && shader->IsValid() ? shader : nullptr;
}

void TRenderer::EnsureLightMapBlock(int bytes) {
  // The block only grows, and its contents are lost when it does. After a failed allocation its
  // size is 0, so the next call with a positive size tries again.
  if (bytes <= m_lightMap.size) return;
  FreeBlock(m_lightMap);
  AllocateBlock(m_lightMap, bytes);
}

// Whole records change places, sizes included. After only one block has grown, the front block may
// be the smaller one again, so its size has to be ensured after the swap.
void TRenderer::SwapLightMapBlocks() { std::swap(m_lightMap, m_lightMapBack); }

// ---------------------------------------------------------------------------
// [SECTION] Window
// ---------------------------------------------------------------------------

bool TRenderer::IsFullscreen() const {
  if (g_window == nullptr) return false;
  const uint32_t flags = SDL_GetWindowFlags(g_window);
  // SDL's desktop fullscreen value contains the plain fullscreen bit plus another one, so it is
  // compared as a whole and not just tested for a common bit.
  return (flags & SDL_WINDOW_FULLSCREEN) != 0 || (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void TRenderer::ToggleFullscreen() {
  if (g_window == nullptr) return;
  if (!IsFullscreen()) {
    SDL_DisplayMode mode;
    // The window takes the desktop's size first, because SDL chooses the mode for real fullscreen
    // by the window's size when no mode was set. If the desktop mode cannot be read, the switch
    // goes on with the present size.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) SDL_SetWindowSize(g_window, mode.w, mode.h);
    SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN);
  } else {
    SDL_SetWindowFullscreen(g_window, 0);
    // Leaving fullscreen may fail, so the state is asked again before size and position are
    // restored. m_windowSize still holds the windowed size, as entering fullscreen does not store
    // the desktop's.
    if (!IsFullscreen()) {
      SDL_SetWindowSize(g_window, m_windowSize.x, m_windowSize.y);
      SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
}

bool TRenderer::SetWindowSize(int width, int height) {
  // In fullscreen or without a window the request is dropped and not remembered for later; the
  // result is true in either case.
  if (g_window != nullptr && !IsFullscreen()) {
    m_windowSize = TPoint(width, height);
    SDL_SetWindowSize(g_window, width, height);
    SDL_SetWindowPosition(g_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  return true;
}
