// The renderer's set-up and frames on the recording device: fitting the
// render size into the window, what a second fit re-creates, extra targets,
// the composition passes and the scene transitions with their uniforms, the
// texture coordinates of top-down devices, and the projection's offset.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "support/RendererTestSupport.h"
#include "support/ScopedHooks.h"

namespace {

// Follows whole frames through the renderer: BeginFrame binds the main target or a numbered extra
// one, EndFrame composes the result into the window through the passes, and Present or the
// matching EndFrame flag shows it. The tests note how many calls or draws the recording device
// holds, act, and then examine what was added. Widescreen mode, target count, pass lists and the
// transition shader are globals, which the tests set after building their renderer and before the
// call that reads them.
int CountSince(const TGraphicsSubSystemRecording& device, size_t from, TGraphicsCall call) {
  int n = 0;
  for (size_t i = from; i < device.Calls().size(); ++i) n += device.Calls()[i].call == call ? 1 : 0;
  return n;
}

// The cast holds because the recording device makes the shaders. GetShader loads some of them at
// their first use, so asking for one can itself add calls to the record.
TRecordingShader* Shader(TRenderer& renderer, TRendererShader which) {
  return static_cast<TRecordingShader*>(renderer.GetShader(which));
}

// The t coordinates of a textured quad's four vertices.
std::vector<float> TexT(const TRecordedDraw& draw) {
  // Four floats per vertex with t as the last, hence every fourth value from index 3.
  const std::vector<float> f = VertexFloats(draw);
  return {f[3], f[7], f[11], f[15]};
}

}  // namespace

TEST(TRendererFrameTest, ViewportsLetterboxOrWidenTheRenderArea) {
  struct TCase {
    TPoint surface;
    TPoint render;
    bool widescreen;
    TPoint renderAfter;
    TRect viewport;
  };
  // Without widescreen the smaller scale wins: 1080/768 = 1.40625 makes 1024 wide into 1440, and
  // the 480 left over are split into 240 on each side. With it the render area grows along the
  // side that has room: 768 x 1920/1080 = 1365 after truncation, or 1024 high for a square window.
  const TCase cases[] = {
      {{1920, 1080}, {1024, 768}, false, {1024, 768}, {240, 0, 1440, 1080}},
      {{1920, 1080}, {1024, 768}, true, {1365, 768}, {0, 0, 1920, 1080}},
      {{800, 800}, {1024, 768}, false, {1024, 768}, {0, 100, 800, 600}},
      {{800, 800}, {1024, 768}, true, {1024, 1024}, {0, 0, 800, 800}},
  };
  for (const TCase& c : cases) {
    TRecordingRenderer r;
    g_widescreenMode = c.widescreen;
    // The size goes in as the wish and comes back as the area actually used, so each case needs
    // its own copy.
    TPoint render = c.render;
    TRect viewport;
    r->SetupViewport(c.surface, render, viewport);
    EXPECT_EQ(render, c.renderAfter) << c.surface.x << " widescreen " << c.widescreen;
    EXPECT_EQ(viewport, c.viewport) << c.surface.x << " widescreen " << c.widescreen;
    EXPECT_EQ(r->GetRenderWidth(), c.renderAfter.x);
    EXPECT_EQ(r->GetRenderTarget()->m_width, c.renderAfter.x);
    // The framebuffer takes the render size and the device the window's size; the viewport links
    // the two.
    EXPECT_EQ(r.Device().m_width, c.surface.x);
  }
}

TEST(TRendererFrameTest, InitLogsOnceAndAnUnchangedFitRecreatesNothing) {
  // Started before the renderer is built, because the line it has to catch is written during
  // set-up.
  TLogCapture log;
  TRecordingRenderer r(TRecordingOptions(), TPoint(1920, 1080), TPoint(1024, 768));
  ASSERT_TRUE(r.Initialised());
  EXPECT_EQ(log.Count("Initializing graphics interface. Surface size: 1920x1080, render size: 1024x768"), 1)
      << log.Text();
  EXPECT_EQ(r.Viewport(), TRect(240, 0, 1440, 1080));
  const size_t from = r.Device().Calls().size();
  TPoint render(1024, 768);
  TRect viewport = r.Viewport();
  // The same window and render size as at the start, so the existing framebuffer and shaders still
  // fit.
  r->SetupViewport(TPoint(1920, 1080), render, viewport);
  EXPECT_EQ(CountSince(r.Device(), from, TGraphicsCall::FramebufferCreate), 0);
  EXPECT_EQ(CountSince(r.Device(), from, TGraphicsCall::ShaderLoadBinary), 0);
  EXPECT_GT(CountSince(r.Device(), from, TGraphicsCall::ShaderSetUniform), 0) << "the projections are set again";

  // A side below 1 keeps the previous viewport.
  render = TPoint(1024, 768);
  // Starts empty, so the old rectangle found in it afterwards was written by the refused call,
  // which also left the renderer's own viewport alone.
  TRect kept;
  r->SetupViewport(TPoint(0, 1080), render, kept);
  EXPECT_EQ(kept, TRect(240, 0, 1440, 1080));
  EXPECT_EQ(r->GetViewport(), TRect(240, 0, 1440, 1080));
  EXPECT_TRUE(log.Contains("Viewport not changed"));
  // The screenshot blocks follow the viewport.
  int w = 0, h = 0;
  EXPECT_NE(r->ReadScreen(w, h, true), nullptr);
  // The picture read back is as wide as the viewport, not the window's 1920 or the render area's
  // 1024.
  EXPECT_EQ(w, 1440);
}

TEST(TRendererFrameTest, ARenderSizeAboveTheMaximumKeepsTheFramebuffer) {
  TRecordingOptions small;
  // Just enough for the first render width of 1024; the widened 1365 no longer fits.
  small.maxTextureSize = 1024;
  TRecordingRenderer s(small, TPoint(1920, 1080), TPoint(1024, 768));
  TLogCapture log;
  g_widescreenMode = true;
  TPoint render(1024, 768);
  TRect viewport;
  s->SetupViewport(TPoint(1920, 1080), render, viewport);
  // The caller still gets the widened size although the framebuffer stays at 1024, so the two can
  // differ after this warning.
  EXPECT_EQ(render, TPoint(1365, 768));
  EXPECT_TRUE(log.Contains("Maximum texture size (1024x1024) is too low for widescreen support.")) << log.Text();
  EXPECT_EQ(s->GetRenderTarget()->m_width, 1024);
}

TEST(TRendererFrameTest, ExtraTargetsAreMadeOnDemandAndBoundedByEight) {
  TRecordingRenderer r;
  r->BeginFrame(false, 3);
  // Asking for target 3 raises the global count to 3 and makes targets 1 to 3, not just the one
  // named.
  EXPECT_EQ(g_renderBufferCount, 3);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(r->GetExtraTarget(n)->IsValid()) << n;
    EXPECT_EQ(r->GetExtraTarget(n)->m_width, 64);
  }
  // Up to eight, a target not yet made is an object that is not valid; for number 9 below there is
  // a null pointer. Code that takes a number from outside has to check for both.
  EXPECT_FALSE(r->GetExtraTarget(4)->IsValid());
  EXPECT_EQ(r.Device().State().target, r->GetExtraTarget(3));
  r->EndFrame(TEndFrame::Present);

  TLogCapture log;
  r->BeginFrame(false, 9);
  EXPECT_TRUE(log.Contains("Render target 9 does not exist"));
  // The frame goes on in the main target instead of failing.
  EXPECT_EQ(r.Device().State().target, r->GetRenderTarget());
  g_renderBufferCount = 20;  // as a script could ask
  // BeginFrame cuts the requested 20 down to eight, writes that back to the global and makes the
  // targets.
  r->BeginFrame(false, 0);
  EXPECT_EQ(g_renderBufferCount, 8);
  EXPECT_TRUE(r->GetExtraTarget(8)->IsValid());
  EXPECT_EQ(r->GetExtraTarget(9), nullptr);
  r->EndFrame(TEndFrame::Present);
}

TEST(TRendererFrameTest, EndFrameComposesThroughTheDefaultPass) {
  // The 80 x 60 render area sits in a window 100 wide, so the viewport runs from x = 10 to 90.
  TRecordingRenderer r(TRecordingOptions(), TPoint(100, 60), TPoint(80, 60));
  r->SetClearColor(0x0000FF);
  r->BeginFrame(true, 0);
  const TRecordedState& begun = r.Device().State();
  EXPECT_EQ(begun.clearColor[0], 1.0f);
  // Red comes from the low byte of the clear colour, but the alpha is cleared to 0, so the main
  // target starts out transparent.
  EXPECT_EQ(begun.clearColor[3], 0.0f);
  EXPECT_EQ(begun.blend.src, kBlendOne);
  EXPECT_EQ(begun.blend.dst, kBlendInvSrcAlpha);
  EXPECT_EQ(begun.blend.dstAlpha, kBlendOne);

  // Without the passes: one quad into the viewport, no clear of the window.
  size_t from = r.Device().Calls().size();
  const size_t draws = r.Device().Draws().size();
  r->EndFrame(TEndFrame::None);
  EXPECT_EQ(CountSince(r.Device(), from, TGraphicsCall::Clear), 0);
  std::vector<TRecordedDraw> composed = DrawsSince(r.Device(), draws);
  ASSERT_EQ(composed.size(), 1u);
  // No target means the window itself.
  EXPECT_EQ(composed[0].state.target, nullptr);
  EXPECT_EQ(composed[0].state.blend.src, kBlendSrcAlpha);
  EXPECT_EQ(composed[0].state.blend.dst, kBlendInvSrcAlpha);
  EXPECT_EQ(composed[0].state.units[0], r->GetRenderTarget());
  const std::vector<float> quad = VertexFloats(composed[0]);
  EXPECT_EQ((std::vector<float>{quad[0], quad[1], quad[8], quad[9]}), (std::vector<float>{10, 0, 90, 60}));
  // The top vertices read t = 1, since this device stores its framebuffers bottom row first; the
  // top-down test further on expects the opposite.
  EXPECT_EQ(TexT(composed[0]), (std::vector<float>{1, 1, 0, 0}));

  // With the passes: the window is cleared to the clear colour first.
  from = r.Device().Calls().size();
  // The first EndFrame neither cleared the window nor showed the frame, so the same frame can be
  // composed again here.
  r->EndFrame(TEndFrame::ApplyPasses | TEndFrame::Present);
  EXPECT_EQ(CountSince(r.Device(), from, TGraphicsCall::Clear), 1);
  EXPECT_EQ(r.Device().State().framesPresented, 1);
  EXPECT_EQ(r.Device().State().blend.dst, kBlendInvSrcAlpha);
  ASSERT_EQ(g_renderPassLists.size(), 1u);
  EXPECT_EQ(g_renderPassLists[0].size(), 1u) << "the default pass is listed";
}

TEST(TRendererFrameTest, ScriptPassesRunInOrderAndFallBackToTheTexturedShader) {
  TRecordingRenderer r;
  // The first pass writes to extra target 1, which exists only if the count covers it when the
  // frame begins.
  g_renderBufferCount = 1;
  g_renderPassLists.assign(1, {});
  TRenderPass intoBuffer;
  intoBuffer.target = 1;
  intoBuffer.shader = 5;  // no such script shader
  TRenderPass toWindow;
  toWindow.source = 1;
  // One and zero make the pass replace what the window holds instead of blending with it.
  toWindow.comp_src = kBlendOne;
  toWindow.comp_dst = kBlendZero;
  toWindow.clear = 0;
  g_renderPassLists[0] = {intoBuffer, toWindow};
  r->BeginFrame(true, 0);
  const size_t draws = r.Device().Draws().size();
  r->EndFrame(TEndFrame::ApplyPasses | TEndFrame::Present);
  const std::vector<TRecordedDraw> passes = DrawsSince(r.Device(), draws);
  // Two draws and no third: a list that already has passes does not get the default one added.
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].state.target, r->GetExtraTarget(1));
  // This pass names no source and so reads the main target; the second reads what the first has
  // just written.
  EXPECT_EQ(passes[0].state.units[0], r->GetRenderTarget());
  EXPECT_EQ(passes[0].state.shader, r->GetShader(TRendererShader::Textured));
  EXPECT_EQ(passes[1].state.target, nullptr);
  EXPECT_EQ(passes[1].state.units[0], r->GetExtraTarget(1));
  EXPECT_EQ(passes[1].state.blend.src, kBlendOne);
  EXPECT_EQ(passes[1].state.blend.dst, kBlendZero);
}

TEST(TRendererFrameTest, TransitionsComposeTheTwoScenes) {
  TRecordingRenderer r;
  auto run = [&](int kind, float progress) {
    // Beginning targets 1 and 2 gives both scenes a valid framebuffer; ending on 0 makes the main
    // target current for the transition to draw into.
    r->BeginFrame(false, 1);
    r->BeginFrame(false, 2);
    r->BeginFrame(false, 0);
    const size_t from = r.Device().Draws().size();
    r->DrawSceneTransition(TSceneTransition(kind), progress);
    std::vector<TRecordedDraw> draws = DrawsSince(r.Device(), from);
    // The draws were collected before this call. Presenting closes the frame, so the next run
    // starts from a fresh one.
    r->Present();
    return draws;
  };
  // Fetched before a run has made the targets; the comparisons below rely on both keeping their
  // address once they become valid.
  TFramebuffer* oldScene = r->GetExtraTarget(1);
  TFramebuffer* newScene = r->GetExtraTarget(2);

  // Cross-fade: the old scene, then the new one at the progress.
  std::vector<TRecordedDraw> d = run(4, 0.25f);
  ASSERT_EQ(d.size(), 3u) << "two transition quads and the pass";
  EXPECT_EQ(d[0].state.units[0], oldScene);
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(d[1].state.units[0], newScene);
  // The new scene is blended by its source alpha, so a progress of 0.25 shows a quarter of it over
  // three quarters of the old one.
  EXPECT_EQ(UniformOf(d[1], "color"), (std::vector<float>{1, 1, 1, 0.25f}));
  EXPECT_EQ(d[1].state.blend.src, kBlendSrcAlpha);

  // Slides: eased progress, direction and the units by kind.
  struct TSlide {
    int kind;
    float progress;
    float direction[2];
    TFramebuffer* unit0;
  };
  // The first half of the easing is 2x squared: 0.3 gives 0.18. Kinds 6 and 9 run the same shader
  // backwards, with 1 - 0.18 = 0.82 and the new scene on unit 0.
  const float eased = float(2 * 0.3 * 0.3);
  const TSlide slides[] = {{5, eased, {1, 0}, oldScene},
                           {6, 1 - eased, {1, 0}, newScene},
                           {9, 1 - eased, {0, 1}, newScene},
                           {10, eased, {0, 1}, oldScene}};
  for (const TSlide& s : slides) {
    d = run(s.kind, 0.3f);
    ASSERT_EQ(d.size(), 2u) << s.kind;
    EXPECT_EQ(d[0].state.shader, r->GetShader(TRendererShader::CommitShift)) << s.kind;
    EXPECT_FLOAT_EQ(UniformOf(d[0], "progress")[0], s.progress) << s.kind;
    EXPECT_EQ(UniformOf(d[0], "direction"), (std::vector<float>{s.direction[0], s.direction[1]})) << s.kind;
    EXPECT_EQ(d[0].state.units[0], s.unit0) << s.kind;
  }
  d = run(5, 0.75f);
  // For 0.75 that is 2 - 1.5 = 0.5, squared 0.25, halved 0.125, and 1 less that is 0.875.
  EXPECT_FLOAT_EQ(UniformOf(d[0], "progress")[0], 0.875f) << "1 - (2 - 2x)^2 / 2 past the middle";

  // A script transition without a shader draws nothing of its own.
  g_transitionShaderIndex = -1;
  d = run(8, 0.5f);
  EXPECT_EQ(d.size(), 1u) << "only the pass";

  // Fades draw one rectangle over the render area before the composition.
  d = run(1, 0.25f);
  ASSERT_EQ(d.size(), 2u);
  // Black at 1 - 0.25, so the cover thins as the progress rises.
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{0, 0, 0, 0.75f}));

  // Kinds 3 and 7 do nothing at all.
  for (int kind : {3, 7}) {
    r->BeginFrame(false, 0);
    const size_t calls = r.Device().Calls().size();
    r->DrawSceneTransition(TSceneTransition(kind), 0.5f);
    // Counts calls of any kind, so a changed state would show as well as a draw; even the
    // composition is absent, and Present has to close the frame.
    EXPECT_EQ(r.Device().Calls().size(), calls) << kind;
    r->Present();
  }
}

TEST(TRendererFrameTest, TunnelCentresFollowTheirRules) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(64, 48), TPoint(64, 48));
  auto centre = [&](TPoint first, TPoint second, float progress) {
    r->SetTunnel(first, second, -1);
    r->BeginFrame(false, 1);
    r->BeginFrame(false, 2);
    r->BeginFrame(false, 0);
    const size_t from = r.Device().Draws().size();
    r->DrawSceneTransition(TSceneTransition::TunnelOut, progress);
    // The transition's own quad is the first draw after the mark; the composition follows it.
    const TRecordedDraw draw = r.Device().Draws()[from];
    r->Present();
    // One hundredth of the render width, 0.64 here.
    EXPECT_FLOAT_EQ(UniformOf(draw, "blurWidth")[0], 64 * 0.01f);
    return UniformOf(draw, "center");
  };
  EXPECT_EQ(centre(TPoint(10, 20), TPoint(30, 40), 0.25f), (std::vector<float>{10, 20}));
  // Exactly 0.5 already belongs to the second point. A second point with x = -1 counts as unset
  // and leaves the first in use; with both unset the centre is the middle of the 64 x 48 area,
  // (32, 24).
  EXPECT_EQ(centre(TPoint(10, 20), TPoint(30, 40), 0.5f), (std::vector<float>{30, 40}));
  EXPECT_EQ(centre(TPoint(10, 20), TPoint(-1, 0), 0.75f), (std::vector<float>{10, 20}));
  EXPECT_EQ(centre(TPoint(-1, 0), TPoint(-1, 0), 0.75f), (std::vector<float>{32, 24}));
}

TEST(TRendererFrameTest, ShadersNoFrameNeedsLoadAtTheirFirstUseWithTheSetsProjections) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(200, 100), TPoint(100, 50));
  // Goes through the device's whole record, so loads made while the renderer was set up count too.
  auto loads = [&](const char* file) {
    int n = 0;
    for (const TRecordedCall& call : r.Device().Calls()) {
      n += call.call == TGraphicsCall::ShaderLoadBinary && call.text == file ? 1 : 0;
    }
    return n;
  };
  // The start loads what a frame draws with, not the transitions', stipple or particles.
  EXPECT_EQ(loads("textured.bin"), 1);
  EXPECT_EQ(loads("text.bin"), 1);
  for (const char* later : {"tunnel.bin", "stipple.bin", "particles.bin", "commitShift.bin"}) {
    EXPECT_EQ(loads(later), 0) << later;
  }
  // Taken from a shader loaded at the start, as the measure for those loaded later.
  const std::vector<float> projection = Shader(*r, TRendererShader::Textured)->Uniform("mvp_mat")->values;
  struct TCase {
    TRendererShader which;
    const char* file;
    const char* uniform;
  };
  const TCase cases[] = {{TRendererShader::Tunnel, "tunnel.bin", "mvp_mat"},
                         {TRendererShader::Stipple, "stipple.bin", "mvp_mat"},
                         {TRendererShader::Particles, "particles.bin", "p_mat"}};
  for (const TCase& c : cases) {
    // This request is what triggers the load, which is why the counts above had to be checked
    // first.
    TRecordingShader* shader = Shader(*r, c.which);
    ASSERT_NE(shader, nullptr) << c.file;
    EXPECT_TRUE(shader->IsValid()) << c.file;
    const TRecordedUniform* given = shader->Uniform(c.uniform);
    ASSERT_NE(given, nullptr) << c.file;
    // A shader loaded late missed the call that gave the others their projection, so it must
    // receive the current one while loading; without it, its first draw would be misplaced.
    EXPECT_EQ(given->values, projection) << c.file;
    // Once: later uses take the loaded program.
    Shader(*r, c.which);
    EXPECT_EQ(loads(c.file), 1) << c.file;
  }
  TMatrix4 identity;
  // Particles take a second matrix beside the projection, which has to start as identity for the
  // same reason.
  EXPECT_EQ(Shader(*r, TRendererShader::Particles)->Uniform("mv_mat")->values,
            std::vector<float>(identity.m, identity.m + 16));
}

TEST(TRendererFrameTest, TopDownDevicesFlipTheComposition) {
  TRecordingOptions d3d;
  d3d.upsideDown = true;
  TRecordingRenderer r(d3d);
  r->BeginFrame(true, 0);
  const size_t from = r.Device().Draws().size();
  r->EndFrame(TEndFrame::ApplyPasses | TEndFrame::Present);
  const std::vector<TRecordedDraw> d = DrawsSince(r.Device(), from);
  ASSERT_EQ(d.size(), 1u);
  // The reverse of the bottom-up order 1, 1, 0, 0: here the top vertices read t = 0.
  EXPECT_EQ(TexT(d[0]), (std::vector<float>{0, 0, 1, 1}));
}

TEST(TRendererFrameTest, UpdateProjectionShiftsByFramebufferPixels) {
  TRecordingRenderer r(TRecordingOptions(), TPoint(200, 100), TPoint(100, 50));
  r->BeginFrame(false, 0);
  TMatrix4 plain;
  // The y axis points down: the bottom edge is 50 and the top 0.
  MakeOrthoMatrix(0, 100, 50, 0, plain);
  EXPECT_EQ(r->GetProjection().m[12], plain.m[12]);
  r->UpdateProjection(10, 5);
  // Clip space is two units wide, so 10 of 100 framebuffer pixels are 0.2; measured in the 200
  // window pixels it would be 0.1. Vertically 5 of 50 is also 0.2, subtracted because y points
  // down.
  EXPECT_FLOAT_EQ(r->GetProjection().m[12], plain.m[12] + 0.2f);
  EXPECT_FLOAT_EQ(r->GetProjection().m[13], plain.m[13] - 0.2f);
  const TRecordedUniform* mvp = Shader(*r, TRendererShader::Text)->Uniform("mvp_mat");
  ASSERT_NE(mvp, nullptr);
  // The shift has to reach the shaders as well as the stored matrix, or draws would keep their old
  // place.
  EXPECT_FLOAT_EQ(mvp->values[12], plain.m[12] + 0.2f);
  // Surface drawing projects over the whole window.
  r->EndFrame(TEndFrame::ApplyPasses);
  r->BeginSurfaceDrawing();
  TMatrix4 surface;
  MakeOrthoMatrix(0, 200, 100, 0, surface);
  EXPECT_FLOAT_EQ(r->GetProjection().m[0], surface.m[0]);
  r->Present();
}

namespace {
// What the device had recorded each time the frame-shown hook ran.
std::vector<size_t> g_shownAtCall;
// The hook is a plain function without arguments, so the device reaches it through this global. It
// points into the running test's renderer and must be set before a frame is shown with the hook
// installed.
const TGraphicsSubSystemRecording* g_shownDevice = nullptr;
void RecordFrameShown() { g_shownAtCall.push_back(g_shownDevice->Calls().size()); }
}  // namespace

TEST(TRendererFrameTest, FrameShownHookRunsOnceRightBeforeEachShownFrame) {
  TRecordingRenderer r;
  g_shownDevice = &r.Device();
  g_shownAtCall.clear();
  // Held in an optional so that the test can remove the hook halfway. Declared after the renderer,
  // it is also destroyed first, while the device pointer is still good.
  std::optional<TScopedHooks> hook(std::in_place, &SetFrameShownHook, &RecordFrameShown);
  auto nextCallIsEndFrame = [&](size_t count) {
    // The number of calls recorded when the hook ran is also the index of the call that followed;
    // the size check covers the case that none did.
    return count < r.Device().Calls().size() && r.Device().Calls()[count].call == TGraphicsCall::EndFrame;
  };
  r->BeginFrame(true, 0);
  r->EndFrame(TEndFrame::ApplyPasses);
  EXPECT_TRUE(g_shownAtCall.empty()) << "a frame that is only composed is not shown";
  r->Present();
  ASSERT_EQ(g_shownAtCall.size(), 1u);
  EXPECT_TRUE(nextCallIsEndFrame(g_shownAtCall[0])) << "the device shows the frame right after the hook";
  r->BeginFrame(true, 0);
  // The second way to show a frame: the flag on EndFrame must run the hook just as Present does.
  r->EndFrame(TEndFrame::Present);
  ASSERT_EQ(g_shownAtCall.size(), 2u);
  EXPECT_TRUE(nextCallIsEndFrame(g_shownAtCall[1]));
  hook.reset();
  r->BeginFrame(true, 0);
  r->Present();
  // The third frame is presented too, but the hook was removed before it, so the count stays at
  // two.
  EXPECT_EQ(g_shownAtCall.size(), 2u);
}
