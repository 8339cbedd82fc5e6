// The script hook that takes over drawing a textured quad when its shader
// names a script function ("shaderDrawCallback"). The Lua host installs the
// hook; until then nothing is drawn for such a shader.
#pragma once

class TShader;
class TTexture;

// shader, the 16 floats of the quad's four vertices {x, y, s, t}, the size
// of the page texture (1 x 1 for a render target) and the page texture (null
// for a render target).
using TShaderDrawCallbackHook = void (*)(TShader* shader, const float* vertices, int width, int height,
                                         TTexture* texture);
void SetShaderDrawCallbackHook(TShaderDrawCallbackHook hook);
// Runs the installed hook; nothing without one.
void ShaderDrawCallback(TShader* shader, const float* vertices, int width, int height, TTexture* texture);
