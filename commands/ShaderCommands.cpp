// The shader commands: their syntaxes, the script shaders they make and
// feed, and the reading of render-pass tables from the Lua stack.
#include "commands/ShaderCommands.h"

#include <lua.hpp>

#include <string_view>
#include <vector>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "commands/framework/TArgSyntax.h"
#include "data/hooks/LuaState.h"
#include "files/Digest.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Shader.h"
#include "graphicslib/ShaderBinary.h"
#include "lua/host/LuaProtected.h"
#include "render/TRenderer.h"

// [SECTION] Blend factors
// [SECTION] shaderCompile
// [SECTION] shaderUniform
// [SECTION] shaderSetOptions

// ---------------------------------------------------------------------------
// [SECTION] Blend factors

int16_t ScriptBlendFactor(int32_t number) {
  // The device's codes run from zero (1) to source alpha saturate (11) in
  // the scripts' order.
  if (number < 0 || number > kBlendSrcAlphaSat - kBlendZero) return kBlendOne;
  // Script numbers start at 0 and device codes at 1, so 4 becomes 5 and 10 becomes 11. Numbers
  // outside 0 to 10, such as -1 or 11, have already been answered with kBlendOne.
  return int16_t(kBlendZero + number);
}

// ---------------------------------------------------------------------------
// [SECTION] shaderCompile

namespace {

// Marks a first argument that carries a packed shader as text. Run looks for it only when no
// fragment source was given.
constexpr std::string_view kPackedBinaryTag = "CSCBIN";

}  // namespace

// Only the first argument is required. It is vertex source when a fragment shader follows; alone
// it is a packed binary or a file name, and Run tells these apart.
void CmdShaderCompile::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Compile shader");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"vsh", u"vertex shader");
  syntax.AddArgument(kArgString, false);
  syntax.DocumentArgument(u"fsh", u"fragment shader");
  syntax.AddExample(u"minimal shader",
                    u"local vsh = [[\n"
                    u"attribute vec2 position;\n"
                    u"attribute vec2 uv;\n"
                    u"uniform mat4 mvp_mat;\n"
                    u"varying vec2 v_uv;\n"
                    u"void main() {\n"
                    u"  v_uv = uv;\n"
                    u"  gl_Position = mvp_mat * vec4(position, 0.0, 1.0);\n"
                    u"}]]\n"
                    u"local fsh = [[\n"
                    u"uniform sampler2D composite;\n"
                    u"varying vec2 v_uv;\n"
                    u"void main() {\n"
                    u"  gl_FragColor = texture2D(composite, v_uv);\n"
                    u"}]]\n"
                    u"shaders = {}\n"
                    u"shaders.num = shaderCompile(vsh, fsh)");
}

// Creates the shader and fills it in one of three ways: from two sources, from a packed binary in
// the text, or from a file. A missing fragment argument and an empty one are treated alike.
bool CmdShaderCompile::Run() {
  m_vertex = WStringToUtf8(m_parser.GetArgumentOrNone(0).GetString());
  m_fragment.clear();
  if (const TArgValue* fragment = m_parser.GetArgument(1)) m_fragment = WStringToUtf8(fragment->GetString());
  TShader* shader = gGraphicsSubSystem != nullptr ? gGraphicsSubSystem->CreateShader() : nullptr;
  if (shader == nullptr) {
    LOG_ERR(u"shaderCompile: there is no graphics device to make the shader on.");
    return false;
  }
  // The number is taken now, whatever the shader's fate.
  g_userShaders.push_back(shader);
  if (!m_fragment.empty()) {
    // The fragment source goes first here, the reverse of the order in the script call.
    shader->CompileSource(m_fragment.c_str(), m_vertex.c_str(), nullptr, nullptr);
  } else if (m_vertex.find(kPackedBinaryTag) != std::string::npos) {
    // The length field needs four bytes; DecompressShaderBinary reports the
    // other failures itself.
    if (Base64Decode(m_vertex.substr(kPackedBinaryTag.size())).size() < 4) {
      LOG_ERR(u"decompressing shader failed");
      return false;
    }
    // Receives the whole text with its tag, unlike the length check above, which decodes only what
    // follows the tag's length. An empty result means failure and ends the command without a
    // number for the script, although the slot in g_userShaders stays taken.
    const std::string binary = DecompressShaderBinary(m_vertex);
    if (binary.empty()) return false;
    shader->LoadBinary(binary, "memory-file");
  } else {
    shader->LoadFile(m_vertex.c_str());
  }
  return Execute();
}

// The shader was just appended, so the size of the list is its number, counted from 1. If the
// first shaderCompile fails while unpacking, slot 1 is used up and the next successful call
// returns 2.
bool CmdShaderCompile::Execute() {
  g_commandResult.SetInt(int32_t(g_userShaders.size()));
  g_commandResult.PushToLua();
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] shaderUniform

namespace {

// Lua scripts write plain numbers, so the name has to say when the uniform is an integer. The
// prefix is cut off before the shader sees the name: "_i_count" sets "count".
constexpr std::string_view kIntPrefix = "_i_";
constexpr std::string_view kTextureUniformPrefix = kTexturePrefix;  // graphicslib/Shader.h
constexpr std::u16string_view kCorpathPrefix = u"corpath:";

// A prefix followed by at least one byte.
bool HasPrefix(const std::string& name, std::string_view prefix) {
  // The strict comparison of sizes keeps a bare prefix from matching, so cutting it off can never
  // leave an empty name. The name "_i_" alone is thus an ordinary uniform name.
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void CmdShaderUniform::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Set uniforms for shader");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"shader_number", WString());
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"name", u"option name, use _i_ prefix to set integer values as lua has only numbers");
  // A variant, because the kind of uniform follows from the value itself; Run branches on the type
  // the parser found.
  syntax.AddArgument(kArgVariant, true);
  syntax.DocumentArgument(u"value", u"value, supports integer, float, vec2, vec3, vec4, mat4");
  syntax.AddExample(u"set uniforms", u"shaderUniform(shaders.num, \"strength\", 0.5)\n"
                                     u"shaderUniform(shaders.num, \"tint\", {1.0, 0.5, 0.5, 1.0})");
}

// Chooses the setter from the type of the value and, for lists, from their length. An unknown
// shader number or an empty slot is passed over quietly and still counts as success, and this is
// decided before the value is looked at.
bool CmdShaderUniform::Run() {
  const int32_t number = m_parser.GetArgumentOrNone(0).GetInt();
  std::string name = WStringToUtf8(m_parser.GetArgumentOrNone(1).GetString());
  const bool intMode = HasPrefix(name, kIntPrefix);
  if (intMode) name.erase(0, kIntPrefix.size());
  if (number < 1 || size_t(number) > g_userShaders.size()) return Execute();
  // Script numbers count from 1 and the list from 0, so the 1 returned by shaderCompile means
  // element 0. The range check above must come first.
  TShader* shader = g_userShaders[size_t(number) - 1];
  if (shader == nullptr) return Execute();
  const TArgValue& value = m_parser.GetArgumentOrNone(2);
  switch (value.GetType()) {
    case kArgFloat:
    case kArgInt:
      if (intMode) {
        // Both branches of the choice become double, which holds any 32-bit integer exactly, so an
        // integer argument loses nothing on the way.
        shader->SetInt(name.c_str(), SaturatingFloatToInt(value.GetType() == kArgInt ? value.GetInt()
                                                                                     : value.GetDouble()));
      } else {
        // An integer is converted to float here, which is exact up to 16777216; beyond that
        // neighbouring integers may share one float.
        shader->SetFloat(name.c_str(), value.GetType() == kArgInt ? float(value.GetInt()) : value.GetFloat());
      }
      break;
    case kArgFloatList: {
      const std::vector<float>& values = value.GetFloatList();
      // The length alone decides between vector and matrix: four numbers are a vec4, not a 2x2
      // matrix, and nine are a mat3. Other lengths, such as 5, set nothing, yet the command still
      // succeeds.
      switch (values.size()) {
        case 2: shader->SetVec2(name.c_str(), values.data()); break;
        case 3: shader->SetVec3(name.c_str(), values.data()); break;
        case 4: shader->SetVec4(name.c_str(), values.data()); break;
        case 9: shader->SetMat3(name.c_str(), values.data()); break;
        case 16: shader->SetMat4(name.c_str(), values.data()); break;
        default: break;
      }
      break;
    }
    case kArgString:
      // A string is meaningful only for a texture. Under a name without the texture prefix it is
      // ignored without a message.
      if (HasPrefix(name, kTextureUniformPrefix)) {
        std::u16string_view path = value.GetString();
        // The marker is optional: "corpath:fx/mask.png" and "fx/mask.png" lead to the same path.
        // Only the view is shortened; the argument's text stays as it was.
        if (path.substr(0, kCorpathPrefix.size()) == kCorpathPrefix) path.remove_prefix(kCorpathPrefix.size());
        shader->SetTexture(name.substr(kTextureUniformPrefix.size()).c_str(), WStringToUtf8(path).c_str());
      }
      break;
    default: return false;
  }
  return Execute();
}

// Run has already set the uniform, and there is no value to push to Lua.
bool CmdShaderUniform::Execute() { return true; }

// ---------------------------------------------------------------------------
// [SECTION] shaderSetOptions

namespace {

// A new pass: the scene image onto the screen, no script shader, blending
// one and zero, cleared first.
TRenderPass DefaultScriptPass() {
  TRenderPass pass;
  pass.source = 0;
  pass.target = 0;
  // Zero is free to mean "none" because shaderCompile numbers its shaders from 1.
  pass.shader = 0;
  pass.downsize = 1.0f;
  pass.comp_src = kBlendOne;
  // With factors one and zero the new colour replaces what the target held: source * 1 + target *
  // 0.
  pass.comp_dst = kBlendZero;
  pass.clear = 1;
  return pass;
}

// The pass table at index: its string or number keys with number values.
// Number keys are converted on a copy, so the walk's own key stays a number.
void ReadPassTable(lua_State* L, int index, TRenderPass& pass) {
  // The nil key starts the walk. The index must be absolute, as the caller's is, because the keys
  // and values pushed from here on would shift a relative one.
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    const int value = lua_gettop(L);
    const int keyType = lua_type(L, value - 1);
    // lua_isnumber also accepts a string that converts to a number, so shader="2" works like
    // shader=2. Entries with other values, such as true, are skipped without a message.
    if ((keyType == LUA_TSTRING || keyType == LUA_TNUMBER) && lua_isnumber(L, value)) {
      lua_pushvalue(L, value - 1);
      size_t length = 0;
      const char* bytes = lua_tolstring(L, -1, &length);
      const std::string_view key(bytes, length);
      const double x = lua_tonumberx(L, value, nullptr);
      if (key == "shader") {
        pass.shader = SaturatingFloatToInt(x);
      } else if (key == "downsize") {
        pass.downsize = float(x);
      } else if (key == "source") {
        pass.source = SaturatingFloatToInt(x);
      } else if (key == "target") {
        pass.target = SaturatingFloatToInt(x);
      } else if (key == "comp_src") {
        // Goes through the script numbering: comp_src=4 is stored as 5, and comp_dst=0 gives
        // kBlendZero, the same as the default.
        pass.comp_src = ScriptBlendFactor(SaturatingFloatToInt(x));
      } else if (key == "comp_dst") {
        pass.comp_dst = ScriptBlendFactor(SaturatingFloatToInt(x));
      } else if (key == "clear") {
        pass.clear = int16_t(SaturatingFloatToInt(x));
      } else {
        // An unknown key costs only a log line; the pass is kept and its remaining keys are still
        // read.
        LOG_ERR(u"ShaderSetOptions: %s option not recognized", Utf8StdStringToWString(std::string(key)));
      }
      // The key view points into the string held by this copy, so the copy may leave the stack
      // only after the last use of the key.
      lua_pop(L, 1);
    }
    // Drops the value and leaves the key on top, which lua_next needs to find the following entry.
    lua_settop(L, value - 1);
  }
}

// The options table at index 1: number keys with table values are passes
// of the list, string keys with number values renderer settings; every
// other entry is passed over.
void ReadOptionsTable(lua_State* L, std::vector<TRenderPass>& list) {
  lua_pushnil(L);
  while (lua_next(L, 1) != 0) {
    const int value = lua_gettop(L);
    const int keyType = lua_type(L, value - 1);
    if (keyType == LUA_TNUMBER) {
      if (lua_type(L, value) == LUA_TTABLE) {
        // Each pass starts from the defaults, so a table names only what differs. {shader=0,
        // comp_src=4, comp_dst=1} changes the two blend factors to codes 5 and 2 and keeps source,
        // target, downsize and clear.
        TRenderPass pass = DefaultScriptPass();
        ReadPassTable(L, value, pass);
        // The number key is not stored; a pass takes its place in the list from the order of the
        // walk.
        list.push_back(pass);
      }
    } else if (keyType == LUA_TSTRING && lua_isnumber(L, value)) {
      size_t length = 0;
      // Reads the key in place without a copy. This is allowed only because the branch has made
      // sure it is a string; converting a number key in place would confuse lua_next.
      const char* bytes = lua_tolstring(L, value - 1, &length);
      const std::string_view key(bytes, length);
      const int32_t x = SaturatingFloatToInt(lua_tonumberx(L, value, nullptr));
      if (key == "renderbuffers") {
        // This and the transition index are global, not part of the list for one id. A call that
        // leaves them out keeps the earlier values, and a call for any id replaces them.
        g_renderBufferCount = x;
      } else if (key == "transition") {
        g_transitionShaderIndex = x;
      }
    }
    lua_settop(L, value - 1);
  }
}

}  // namespace

void CmdShaderSetOptions::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0.2");
  syntax.SetDescription(u"Set renderpasses for shader");
  // The parser only checks the place of the table; Run reads its content straight from the Lua
  // stack.
  syntax.AddArgument(kArgLuaTable, true);
  syntax.DocumentArgument(u"value", u"value - table of renderpasses");
  syntax.AddArgument(kArgInt, false);
  syntax.DocumentArgument(u"id", u"configuration id");
  syntax.AddExample(u"set transparent draw style for an object",
                    u"shaderSetOptions({{shader=0, comp_src=4, comp_dst=1}}, 1)");
  syntax.AddExample(u"set shader options",
                    u"shaderSetOptions({renderbuffers=2,\n"
                    u"  {source=0, target=1, shader=shaders.num},\n"
                    u"  {source=0, target=0},\n"
                    u"  {source=1, target=0, comp_dst=0}})");
}

// Replaces the pass list of one configuration. The old passes are cleared before the table is
// read, so an empty table leaves the configuration without passes.
bool CmdShaderSetOptions::Run() {
  int32_t id = 0;
  if (const TArgValue* given = m_parser.GetArgument(1)) id = given->GetInt();
  if (id < 0) id = 0;
  // Lists can grow only by one at the end, which keeps the ids without gaps. With two lists, ids 0
  // and 1 replace, 2 appends a third, and 3 is refused below. A negative id was already turned
  // into 0.
  if (size_t(id) == g_renderPassLists.size()) g_renderPassLists.emplace_back();
  if (size_t(id) >= g_renderPassLists.size()) {
    LOG_ERR(u"%s %d", WString(u"invalid pass number"), id);
    return false;
  }
  // Taken after the append above, since for a new id the element does not exist before it.
  std::vector<TRenderPass>& list = g_renderPassLists[size_t(id)];
  list.clear();
  lua_State* L = GetLuaState();
  if (L != nullptr && lua_type(L, 1) == LUA_TTABLE) {
    // A raise inside (only running out of memory can) ends the walk, not
    // the program.
    lua_pushvalue(L, 1);
    // The list is captured by reference, so passes added before a raise remain in it, and the
    // command still reports success. The pushed copy of the table is the one argument of the
    // protected walk, which reads it at index 1.
    RunProtected(L, u"shaderSetOptions", 1, [&list](lua_State* state) { ReadOptionsTable(state, list); });
  }
  return Execute();
}

bool CmdShaderSetOptions::Execute() { return true; }
