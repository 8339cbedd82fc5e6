// The sources a new shader object starts with: a pass-through vertex shader
// and a fragment shader that tints the texture by a colour, written to run on
// GL ES as well as desktop GL.
#pragma once

extern const char16_t* const kDefaultFragmentShader;
extern const char16_t* const kDefaultVertexShader;
