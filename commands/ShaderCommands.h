// The shader commands: compile script shaders into the renderer's list
// (g_userShaders, numbered from 1), set their uniforms, and configure the
// render-pass lists, the number of render buffers and the shader of the
// shader scene transition.
#pragma once

#include <cstdint>
#include <string>

#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// The device blend-factor code stored for a script's comp_src or comp_dst
// number: 0 zero (1), 1 one (2), 2 source colour (3) ... 10 source alpha
// saturate (11); any other number one (2).
int16_t ScriptBlendFactor(int32_t number);

// shaderCompile(vsh [, fsh]) -> the new shader's number. Two texts compile
// from source (a compile error still uses up the number); one text holding
// "CSCBIN" is a packed shader binary (decoded from its seventh character);
// any other one text names a shader binary (built-in first, then a file).
// A packed binary that does not unpack: "decompressing shader failed" and
// the command fails, its number used up by an empty shader.
class CmdShaderCompile : public TCommand {
 public:
  static constexpr char16_t kName[] = u"shaderCompile";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  std::string m_fragment;
  std::string m_vertex;
};

// shaderUniform(number, name, value): a number (int with the name prefix
// "_i_"), a list of 2, 3, 4, 9 or 16 numbers (vec2 .. mat4; other counts
// set nothing) or, for a name with the prefix "_t_", a picture path. Any
// other value fails the command; a number outside the list does nothing.
class CmdShaderUniform : public TCommand {
 public:
  static constexpr char16_t kName[] = u"shaderUniform";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};

// shaderSetOptions(table [, id]): list id (0 by default; id = the number of
// lists appends one) gets the table's passes (number keys, each a table of
// "shader", "downsize", "source", "target", "comp_src", "comp_dst",
// "clear"); its keys "renderbuffers" and "transition" set the renderer's
// render buffer count and transition shader. An id beyond the lists fails.
class CmdShaderSetOptions : public TCommand {
 public:
  static constexpr char16_t kName[] = u"shaderSetOptions";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};
