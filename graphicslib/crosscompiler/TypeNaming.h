// How the shader cross-compiler spells a glslang type for the current target,
// and which HLSL semantic a pipeline input or output gets from its name alone
// (the convention that matches vertex attributes, varyings and layouts).
#pragma once

#include <string>

#include "graphicslib/crosscompiler/TranslationTarget.h"

class TInfoSink;
class THLSLTraverser;
namespace glslang {
class TType;
class TIntermSymbol;
}  // namespace glslang

// Appends the name of `type` to the sink's debug text, as the traverser's
// flags and TargetTypeWords() spell it. Array sizes are not part of it.
void WriteTypeName(const THLSLTraverser& traverser, TInfoSink& sink, const glslang::TType& type);
// The same text as a string.
std::string TypeNameText(const TTargetFlags& flags, const glslang::TType& type);

// The semantic of a pipeline variable of this name. `counter` numbers the
// texture coordinates of one block (input layout records, input structure,
// output structure) and starts at 0; positions never move it.
// `secondPosition` is set where the block's own first member already carries
// the position (outputs, and the inputs of the fragment stage).
std::string GetHlslSemantic(const std::string& name, bool pssl, int& counter, bool secondPosition);
std::string GetHlslSemantic(const glslang::TIntermSymbol& symbol, bool pssl, int& counter, bool secondPosition);
