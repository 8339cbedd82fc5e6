// How the shader cross-compiler spells a glslang type for the current target,
// and which HLSL semantic a pipeline input or output gets from its name alone
// (the convention that matches vertex attributes, varyings and layouts).
#pragma once

#include <cstdint>
#include <string>

#include "base/Flags.h"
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

// How a semantic is named: for PSSL (else HLSL), and for a block whose own
// first member already carries the position (outputs, and the inputs of the
// fragment stage).
enum class TSemanticFlags : uint8_t { None = 0, Pssl = 1, SecondPosition = 2 };
CORV_FLAGS(TSemanticFlags)

// The semantic of a pipeline variable of this name. `counter` numbers the
// texture coordinates of one block (input layout records, input structure,
// output structure) and starts at 0; positions never move it.
std::string GetHlslSemantic(const std::string& name, int& counter, TSemanticFlags flags);
std::string GetHlslSemantic(const glslang::TIntermSymbol& symbol, int& counter, TSemanticFlags flags);
