// A GLSL program translated while the player runs: the pixel and vertex
// sources parsed and linked (TGlslProgram), each stage written for a target
// and compiled by the player's own compiler module, as one CSBIN text with
// the pixel entry first. Process-wide state like the cross-compiler's: one
// translation at a time, main thread.
#pragma once

#include <string>

#include "graphicslib/crosscompiler/TranslationTarget.h"

// True and the CSBIN text; false and the messages of glslang's parse or
// link, or of the compiler, as text (which holds no entries).
bool TranslateProgram(const std::string& pixel, const std::string& vertex, TranslationTarget target,
                      std::string& text);
