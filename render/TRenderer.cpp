// The renderer's entry points used below it; they do nothing until the
// renderer is built on the graphics device.

#include "render/TRenderer.h"

TRenderer* g_renderer = nullptr;

void TRenderer::DrawLine(const TLinePoint&, const TLinePoint&, uint32_t, float) {}

TShader* TRenderer::GetValidGameShader(int) const { return nullptr; }
