// The built-in set as the cross-compiler makes it: every program translates
// for all six targets, the table carries the four languages per stage with
// HLSL that our compiler module accepts, and on llvmpipe each program drawn
// from its GLSL ES 1.00 and its GLSL 450 translation gives the pixels of its
// source (the 450 stages as separable programs, their uniform blocks filled
// through GL's block introspection).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/DynamicLibrary.h"
#include "graphicslib/BuiltinShaders.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/crosscompiler/D3DCompilerModule.h"
#include "graphicslib/crosscompiler/GlslangProcess.h"
#include "graphicslib/crosscompiler/ShaderCrossCompiler.h"
#include "graphicslib/crosscompiler/platform/D3DCompilerApi.h"
#include "support/GLHarness.h"
#include "support/SpirvInputs.h"

namespace {

// [SECTION] The sources

struct TSourceProgram {
  // The name is the manifest's and serves to label failures; the other two fields hold whole
  // source texts, not paths.
  std::string name;
  std::string vertex;
  std::string pixel;
};

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string
// and no error, so a lost manifest first shows up as a wrong number of programs.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The manifest is read as lines of a key and a value. A "shader" line opens a record and the "vs"
// and "ps" lines after it fill that record, so their order relative to the "shader" line matters;
// paths are relative to the source folder.
std::vector<TSourceProgram> SourcePrograms() {
  const std::string folder = std::string(CORV_SHADER_SOURCES_DIR) + "/";
  std::vector<TSourceProgram> programs;
  std::istringstream manifest(ReadText(folder + "manifest.txt"));
  for (std::string line; std::getline(manifest, line);) {
    // Without a '#', find() returns npos and substr() keeps the whole line.
    std::istringstream words(line.substr(0, line.find('#')));
    std::string key, value;
    // Blank lines and lines holding only a comment yield no two words and are skipped here. Words
    // after the second are ignored.
    if (!(words >> key >> value)) continue;
    if (key == "shader") programs.push_back({value, "", ""});
    // back() on an empty vector is undefined, hence the test; a stage line ahead of the first
    // "shader" line is dropped.
    if (key == "vs" && !programs.empty()) programs.back().vertex = ReadText(folder + value);
    if (key == "ps" && !programs.empty()) programs.back().pixel = ReadText(folder + value);
  }
  return programs;
}

struct TTranslated {
  // Becomes true only once both stages have a text for every target, so a caller that has checked
  // it can index texts freely.
  bool ok = false;
  std::string log;
  std::string texts[2][kTranslationTargetCount];  // [vertex, pixel][target]
};

// Both stages are parsed and linked together first, then each stage's intermediate tree is written
// out once per target. The first failure ends the work and leaves its messages in the log.
TTranslated TranslateProgram(const TSourceProgram& program) {
  TTranslated out;
  TGlslProgram linked;
  // The conditions short-circuit: after a stage fails to parse, neither the next stage nor the
  // link is attempted, and the log ends with that stage's messages.
  if (!linked.AddStage(EShLangVertex, program.vertex) || !linked.AddStage(EShLangFragment, program.pixel) ||
      !linked.Link()) {
    out.log = linked.InfoLog();
    return out;
  }
  const EShLanguage stages[2] = {EShLangVertex, EShLangFragment};
  for (int s = 0; s < 2; ++s) {
    for (int t = 0; t < kTranslationTargetCount; ++t) {
      // A fresh sink for each translation, so the log of a failure holds the messages of that
      // stage and target alone.
      TShaderInfoSink sink;
      out.texts[s][t] = OutputTranslatedShader(*linked.Intermediate(stages[s]), sink, static_cast<TranslationTarget>(t),
                                               TTranslateFlags::Tree);
      // An empty text is what counts as a failed translation here. A text that still holds error
      // wording passes, which is why the first test below also searches the texts.
      if (out.texts[s][t].empty()) {
        out.log = std::string(sink.info.c_str());
        return out;
      }
    }
  }
  out.ok = true;
  return out;
}

class BuiltinTranslation : public ::testing::Test {
 protected:
  // Runs before each test of this fixture. The drawing fixture further down does not derive from
  // it and has to register the module in its own test.
  void SetUp() override { RegisterD3DCompilerModule(); }
};

// [SECTION] Translations and the table

TEST_F(BuiltinTranslation, EveryProgramTranslatesForAllTargets) {
  const std::vector<TSourceProgram> programs = SourcePrograms();
  // Stops at once when the manifest and the built-in table disagree in number, which also catches
  // a manifest that could not be read and so gave no programs.
  ASSERT_EQ(int(programs.size()), kBuiltinShaderCount);
  for (const TSourceProgram& program : programs) {
    const TTranslated translated = TranslateProgram(program);
    ASSERT_TRUE(translated.ok) << program.name << ": " << translated.log;
    for (int s = 0; s < 2; ++s) {
      for (const std::string& text : translated.texts[s]) {
        // No operation was left in glslang's tree-dump wording.
        for (const char* untranslated : {"Branch: ", "ERROR: ", "Negate conditional", "<unknown"}) {
          EXPECT_EQ(text.find(untranslated), std::string::npos) << program.name << ": " << untranslated;
        }
      }
    }
  }
}

TEST_F(BuiltinTranslation, TheTableCarriesFourLanguagesPerStage) {
  for (int i = 0; i < kBuiltinShaderCount; ++i) {
    const char* name = kBuiltinShaderTable[i].name;
    std::string text;
    ASSERT_TRUE(FindBuiltinShader(name, text)) << name;
    for (const char* stage : {"vs", "ps"}) {
      TShaderBinaryEntry entry;
      ASSERT_TRUE(ReadShaderBinaryEntry(text, name, "glsl", stage, entry)) << name << " " << stage;
      // rfind() with position 0 can only match at the start, so this is a prefix test that does
      // not search the rest of the code.
      EXPECT_EQ(entry.code.rfind("//gl_100\n", 0), 0u) << name;
      ASSERT_TRUE(ReadShaderBinaryEntry(text, name, "pssl", stage, entry)) << name << " " << stage;
      EXPECT_EQ(entry.code.rfind("//pssl\n", 0), 0u) << name;
      EXPECT_EQ(entry.code.back(), '\n');
      for (const char* language : {"hlsl3", "hlsl4"}) {
        ASSERT_TRUE(ReadShaderBinaryEntry(text, name, language, stage, entry)) << name << " " << language;
        ASSERT_FALSE(entry.code.empty());
        EXPECT_EQ(entry.code.back(), '\n');
        // The code is SPIR-V (and the entry's line feed) whose inputs are
        // the layout's, by semantic.
        ASSERT_EQ((entry.code.size() - 1) % 4, 0u) << name << " " << language << " " << stage;
        // Copied with memcpy because the characters of a string need not be aligned for a 32-bit
        // read. The constant is the SPIR-V magic number, and equality also shows that the words
        // are in this machine's byte order.
        uint32_t magic = 0;
        std::memcpy(&magic, entry.code.data(), 4);
        EXPECT_EQ(magic, 0x07230203u) << name << " " << language << " " << stage;
        // Only the vertex stage has inputs fed from vertex buffers, so the comparison with the
        // layout ends here for "ps".
        if (std::strcmp(stage, "vs") != 0) continue;
        // The size leaves out the entry's final line feed, which is not part of the SPIR-V words.
        const std::vector<TSpirvInput> inputs = ReadSpirvInputs(entry.code.data(), entry.code.size() - 1);
        // The equal count catches an input in the module that the layout lacks; the loop below
        // catches a layout record with no counterpart in the module.
        EXPECT_EQ(inputs.size(), entry.inputs.size()) << name << " " << language;
        for (const TShaderInputRecord& record : entry.inputs) {
          EXPECT_NE(std::find(inputs.begin(), inputs.end(), SplitSemantic(record.semantic)), inputs.end())
              << name << " " << language << " " << record.semantic;
        }
      }
    }
  }
}

// [SECTION] Drawing on llvmpipe

constexpr int kSize = 24;

// The 32-bit FNV-1a hash. It depends on the characters alone, and unsigned overflow wraps by
// definition, so a name gives the same value in a source program and in its translations, which is
// what makes their images comparable.
uint32_t NameHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// A value for component c of a uniform named `key` ("name" or "name[k]",
// members as "lights[1].type"). Matrices are the identity, so positions
// given in clip space cover the target; ints are small.
float UniformValue(const std::string& key, int c, GLenum type) {
  // Component c lies on the diagonal when its remainder and quotient by n agree: for n = 4, c = 5
  // gives 1 and 1 and so 1.0, while c = 4 gives 0 and 1 and so 0.0. The identity is symmetric, so
  // row or column order makes no difference.
  if (type == GL_FLOAT_MAT4 || type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT2) {
    const int n = type == GL_FLOAT_MAT4 ? 4 : type == GL_FLOAT_MAT3 ? 3 : 2;
    return c % n == c / n ? 1.0f : 0.0f;
  }
  // The multiple of c spreads the components of one uniform apart; component 0 uses the bare hash.
  // The sum wraps as unsigned.
  const uint32_t h = NameHash(key) + uint32_t(c) * 2654435761u;
  // Yields 0, 1 or 2. It comes before the tests by name, so those apply to float uniforms only: a
  // "lights_count" declared as int takes its value from here.
  if (type == GL_INT || type == GL_BOOL) return float(h % 3);
  // Sizes in pixels, a light count and an occlusion strength that give the
  // programs images worth comparing.
  if (key.ends_with("resolution") || key == "size") return float(20 + h % 8);
  if (key == "lights_count") return 2.0f;
  if (key == "strength") return 40.0f + float(h % 100) / 100.0f;
  // Lies between 0.15 and about 0.95: a remainder of 500 gives 0.15 + 0.5 * 0.8 = 0.55. Staying
  // clear of 0 keeps a factor from wiping out the term it scales.
  return 0.15f + float(h % 1000) / 1000.0f * 0.8f;
}

// The key of element k of an active uniform whose name ends in "[0]".
std::string ElementKey(const std::string& name, int k, int size) {
  // GL reports a size of 1 for a plain uniform, and such a name passes through unchanged,
  // "lights[1].type" included. With size 3, "weights[0]" and k = 2 give "weights[2]".
  if (size <= 1) return name;
  const std::string base = name.ends_with("[0]") ? name.substr(0, name.size() - 3) : name;
  return base + "[" + std::to_string(k) + "]";
}

// Types not listed give 0, so the callers' loops over components do nothing for them. A matrix
// counts all its elements, at most 16, which is the size of the buffer in SetPlainUniforms().
int ComponentCount(GLenum type) {
  switch (type) {
    case GL_FLOAT: case GL_INT: case GL_BOOL: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT2: return 4;
    case GL_FLOAT_MAT3: return 9;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
  }
}

std::vector<uint8_t> TextureBytes(const std::string& sampler) {
  // Seeding from the sampler's name gives the same texels whenever that name is drawn with,
  // whichever program or unit uses it.
  std::mt19937 random(NameHash(sampler));
  // The distribution is over int because the standard does not allow it over an 8-bit type; the
  // cast below narrows values already within 0 to 255.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> bytes(16 * 16 * 4);
  for (uint8_t& b : bytes) b = uint8_t(byte(random));
  return bytes;
}

// The shader object is returned even when compiling fails, with the messages appended to the log.
// The failure then surfaces at the link, and the caller deletes the object either way.
GLuint Compile(GLenum kind, const std::string& text, std::string& log) {
  const GLuint shader = glCreateShader(kind);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
    log += buffer;
  }
  return shader;
}

// Appends to the log and does not replace it, so the messages of both stages and of the link can
// be read together.
bool Linked(GLuint program, std::string& log) {
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
    log += buffer;
  }
  return ok != 0;
}

// Plain uniforms of a program set by name; samplers on their units.
void SetPlainUniforms(GLuint program, std::map<int, std::string>& units) {
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, GLuint(i), sizeof name, nullptr, &size, &type, name);
    GLint blockIndex = -1;
    const GLuint index = GLuint(i);
    // A uniform inside a block has no location and cannot be set by the calls below;
    // FillUniformBlocks() writes those. An index of -1 means the uniform belongs to no block.
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
    if (blockIndex != -1) continue;
    if (type == GL_SAMPLER_2D) {
      // A GLSL 450 stage binds its samplers itself (units 2 and up); the
      // others get the unit of their name, or the next free one.
      const GLint location = glGetUniformLocation(program, name);
      GLint unit = 0;
      // Reads the unit the sampler holds after linking: the binding from its layout qualifier if
      // it has one, else 0. Unit 0 can thus serve as the mark for "not yet assigned".
      glGetUniformiv(program, location, &unit);
      if (unit == 0) {
        // The map is shared by the calls for the vertex and the pixel program, so a sampler name
        // already seen keeps its unit and both stages read the same texture.
        for (const auto& [used, sampler] : units) {
          if (sampler == name) unit = used;
        }
        // The map is ordered by unit, so rbegin() is the highest in use: an empty map gives 2, and
        // units 2 and 3 in use give 4.
        if (unit == 0) unit = units.empty() ? 2 : units.rbegin()->first + 1;
        // The glProgramUniform calls name the program they change, so nothing needs to be current
        // while two separable programs are set up one after the other.
        glProgramUniform1i(program, location, unit);
      }
      // Recorded for self-bound samplers too, because Draw() creates textures only for the units
      // found in this map.
      units[unit] = name;
      continue;
    }
    // Elements are set one by one since each has its own key and so its own value. GL ignores a
    // location of -1, so an element without one does no harm.
    for (int k = 0; k < size; ++k) {
      const std::string key = ElementKey(name, k, size);
      const GLint location = glGetUniformLocation(program, key.c_str());
      float v[16];
      for (int c = 0; c < ComponentCount(type); ++c) v[c] = UniformValue(key, c, type);
      switch (type) {
        case GL_FLOAT: glProgramUniform1f(program, location, v[0]); break;
        case GL_FLOAT_VEC2: glProgramUniform2fv(program, location, 1, v); break;
        case GL_FLOAT_VEC3: glProgramUniform3fv(program, location, 1, v); break;
        case GL_FLOAT_VEC4: glProgramUniform4fv(program, location, 1, v); break;
        case GL_FLOAT_MAT2: glProgramUniformMatrix2fv(program, location, 1, GL_FALSE, v); break;
        case GL_FLOAT_MAT3: glProgramUniformMatrix3fv(program, location, 1, GL_FALSE, v); break;
        case GL_FLOAT_MAT4: glProgramUniformMatrix4fv(program, location, 1, GL_FALSE, v); break;
        case GL_INT:
        case GL_BOOL: glProgramUniform1i(program, location, int(v[0])); break;
        default: break;
      }
    }
  }
}

// The uniform blocks of a program filled through their introspection; the
// buffers are bound at the blocks' bindings and returned for deletion.
std::vector<GLuint> FillUniformBlocks(GLuint program) {
  std::vector<GLuint> buffers;
  // The buffers are laid out from what GL reports about offsets and strides, so the code needs no
  // knowledge of the packing rules the translation relies on.
  GLint blocks = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
  for (GLint b = 0; b < blocks; ++b) {
    GLint dataSize = 0, binding = 0, memberCount = 0;
    glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_DATA_SIZE, &dataSize);
    glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_BINDING, &binding);
    glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &memberCount);
    std::vector<GLint> members(static_cast<size_t>(memberCount));
    glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, members.data());
    // The vector starts zeroed, so padding and members of a type not handled below reach the
    // shader as zeros.
    std::vector<uint8_t> data(static_cast<size_t>(dataSize));
    for (GLint member : members) {
      const GLuint index = GLuint(member);
      char name[256] = {};
      glGetActiveUniformName(program, index, sizeof name, nullptr, name);
      GLint type = 0, size = 0, offset = 0, arrayStride = 0, matrixStride = 0;
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_TYPE, &type);
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_SIZE, &size);
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_ARRAY_STRIDE, &arrayStride);
      glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_MATRIX_STRIDE, &matrixStride);
      // "buf.mvp_mat" is the stage's "mvp_mat".
      std::string plain = name;
      // Cut at the first dot only: "buf.lights[1].type" becomes "lights[1].type", the same key the
      // source program's plain uniform has. Without this the two would get different values and
      // the images could not match.
      if (const size_t dot = plain.find('.'); dot != std::string::npos) plain = plain.substr(dot + 1);
      const int columns = type == GL_FLOAT_MAT4 ? 4 : type == GL_FLOAT_MAT3 ? 3 : type == GL_FLOAT_MAT2 ? 2 : 1;
      // A matrix here is square, so its rows equal its columns. A vector is one column of as many
      // rows as it has components: vec3 gives 1 and 3, mat3 gives 3 and 3.
      const int rows = columns > 1 ? columns : ComponentCount(GLenum(type));
      for (int k = 0; k < size; ++k) {
        const std::string key = ElementKey(plain, k, size);
        for (int col = 0; col < columns; ++col) {
          for (int row = 0; row < rows; ++row) {
            // With an offset of 64, an array stride of 64 and a matrix stride of 16, element 1,
            // column 2, row 3 lands at 64 + 64 + 32 + 12 = 172. For members that are no array or
            // no matrix, k or col stays 0 and the stride drops out.
            const size_t at = size_t(offset + k * arrayStride + col * matrixStride + row * 4);
            // Keeps a write within the size GL reported for the block, whatever the offsets and
            // strides add up to.
            if (at + 4 > data.size()) continue;
            // The index counts down the columns, the order in which SetPlainUniforms() hands its
            // values to GL, so component c means the same element in both ways of filling.
            const float value = UniformValue(key, col * rows + row, GLenum(type));
            // Integers and booleans occupy 32 bits in a block as integers; copying the bits of a
            // float there would give the shader a very different number.
            if (type == GL_INT || type == GL_BOOL) {
              const int32_t i = int32_t(value);
              std::memcpy(&data[at], &i, 4);
            } else {
              std::memcpy(&data[at], &value, 4);
            }
          }
        }
      }
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBufferData(GL_UNIFORM_BUFFER, dataSize, data.data(), GL_STATIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(binding), buffer);
    buffers.push_back(buffer);
  }
  // The caller owns the buffers and has to keep them until the draw has been made.
  return buffers;
}

// Per-corner values of a vertex input: clip-space positions covering the
// target, unit coordinates, anything else from its name.
std::vector<float> AttributeData(const std::string& name, int components) {
  // In triangle-strip order: bottom left, bottom right, top left, top right. The two triangles
  // together cover the whole target.
  static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  std::vector<float> data;
  for (int v = 0; v < 4; ++v) {
    for (int c = 0; c < components; ++c) {
      float value;
      // The first letter is left out so that "position" and "inPosition" both match; "olor" and
      // "ndices" below do the same. z is 0 and w is 1, so the clip-space corner is unchanged by
      // the perspective division.
      if (name.find("osition") != std::string::npos || name == "pos") {
        value = c < 2 ? kCorner[v][c] : (c == 3 ? 1.0f : 0.0f);
      } else if (name == "uv" || name == "texcoord" || name == "inTexCoord") {
        // Maps the corner from -1..1 to 0..1: (-1 + 1) / 2 = 0 and (1 + 1) / 2 = 1.
        value = c < 2 ? (kCorner[v][c] + 1) / 2 : 0.0f;
      } else if (name.find("olor") != std::string::npos) {
        // Takes eight bits of the hash starting at bit v * 4 + c. The shift is at most 3 * 4 + 3 =
        // 15, so the bits lie within the 32-bit value.
        value = float((NameHash(name) >> (v * 4 + c)) % 256);  // bytes, scaled by the shader
      } else if (name.find("ndices") != std::string::npos) {
        // Stays within 0 to 3, so it is a valid index into the bone matrices: v = 3 and c = 2 give
        // 5 % 4 = 1.
        value = float((v + c) % 4);
      } else {
        // The corner number joins the name, so the value differs between corners and is
        // interpolated across the target.
        value = UniformValue(name + std::to_string(v), c, GL_FLOAT);
      }
      data.push_back(value);
    }
  }
  return data;
}

// Holds one GL context for the whole suite. DrawLinked() and DrawSeparable() build programs and
// pass them to Draw(), which creates the objects for one drawing and deletes them again, so that a
// program does not see what the one before it left.
class BuiltinTranslationDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_gl = new TGLHarness(kSize, kSize); }
  static void TearDownTestSuite() {
    delete s_gl;
    s_gl = nullptr;
  }

  // Draws with the program or pipeline bound; the pixels, rows bottom first.
  std::vector<uint8_t> Draw(GLuint vertexProgram, GLuint pixelProgram, bool pipeline) {
    GLuint framebuffer = 0, colour = 0, vao = 0, pipe = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    // Eight bits per channel, so the images can be compared in whole steps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, kSize, kSize);
    // With blending, depth and scissor tests off, the pixels are what the pixel shader wrote,
    // whatever state was set before.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    // A pixel that the program discards keeps this zero, so the comparison covers which pixels are
    // dropped too.
    glClear(GL_COLOR_BUFFER_BIT);

    std::map<int, std::string> units;
    SetPlainUniforms(vertexProgram, units);
    // DrawLinked() passes one program for both stages, which must be set up once only; separable
    // programs have their own uniforms and are set one by one. The same goes for the blocks below.
    if (pixelProgram != vertexProgram) SetPlainUniforms(pixelProgram, units);
    std::vector<GLuint> buffers = FillUniformBlocks(vertexProgram);
    if (pixelProgram != vertexProgram) {
      for (GLuint b : FillUniformBlocks(pixelProgram)) buffers.push_back(b);
    }
    std::vector<GLuint> textures;
    // Comes after both programs are set up, when the map holds the samplers of the two stages.
    for (const auto& [unit, sampler] : units) {
      GLuint texture = 0;
      glGenTextures(1, &texture);
      glActiveTexture(GLenum(GL_TEXTURE0 + unit));
      glBindTexture(GL_TEXTURE_2D, texture);
      const std::vector<uint8_t> bytes = TextureBytes(sampler);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
      // Only level 0 exists. The default minifying filter expects mipmaps, and without this line
      // the texture would be incomplete and not sample its contents.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
      textures.push_back(texture);
    }
    glActiveTexture(GL_TEXTURE0);

    glGenVertexArrays(1, &vao);
    // Binding the vertex array first makes it record the attribute pointers set below.
    glBindVertexArray(vao);
    std::vector<GLuint> vertexBuffers;
    GLint attributes = 0;
    glGetProgramiv(vertexProgram, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
      char name[256] = {};
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(vertexProgram, GLuint(i), sizeof name, nullptr, &size, &type, name);
      const GLint location = glGetAttribLocation(vertexProgram, name);
      // Built-in inputs such as gl_VertexID may be listed as active but have no location, and
      // there is no buffer to attach for them.
      if (location < 0) continue;
      const int components = ComponentCount(type);
      const std::vector<float> data = AttributeData(name, components);
      GLuint buffer = 0;
      glGenBuffers(1, &buffer);
      glBindBuffer(GL_ARRAY_BUFFER, buffer);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(GLuint(location));
      // The buffer holds this attribute alone, so a stride of 0 means tightly packed. GL_FALSE
      // leaves colour values at 0 to 255, as the shader does the scaling.
      glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
      vertexBuffers.push_back(buffer);
    }

    if (pipeline) {
      // A program made current by glUseProgram takes precedence over a bound pipeline, so it has
      // to be cleared or the pipeline would not be used.
      glUseProgram(0);
      glGenProgramPipelines(1, &pipe);
      glUseProgramStages(pipe, GL_VERTEX_SHADER_BIT, vertexProgram);
      glUseProgramStages(pipe, GL_FRAGMENT_SHADER_BIT, pixelProgram);
      glBindProgramPipeline(pipe);
    } else {
      glUseProgram(vertexProgram);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    // Packs the rows without padding for any kSize, which matches the size of the vector above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    glBindProgramPipeline(0);
    glUseProgram(0);
    // Stays 0 when no pipeline was made.
    if (pipe) glDeleteProgramPipelines(1, &pipe);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(GLsizei(vertexBuffers.size()), vertexBuffers.data());
    glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    glDeleteTextures(GLsizei(textures.size()), textures.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &colour);
    // The framebuffer above was bound and deleted through plain GL calls, so the binding is handed
    // back through the harness's own device.
    s_gl->Device().BindScreen();
    return pixels;
  }

  // One program of both stages, drawn; empty with the log on failure.
  std::vector<uint8_t> DrawLinked(const std::string& vertex, const std::string& pixel, std::string& log) {
    // A failed compile does not return early: the second stage is compiled and the link tried as
    // well, so the log gathers the messages of them all and the deletes below run on either
    // outcome.
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
    const GLuint ps = Compile(GL_FRAGMENT_SHADER, pixel, log);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    glLinkProgram(program);
    std::vector<uint8_t> pixels;
    if (Linked(program, log)) pixels = Draw(program, program, false);
    // Deleting the program detaches its shaders, so the two calls after it free them at once.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(ps);
    return pixels;
  }

  // Each stage a separable program of its own (each keeps its block "buf").
  std::vector<uint8_t> DrawSeparable(const std::string& vertex, const std::string& pixel, std::string& log) {
    const char* vs = vertex.c_str();
    const char* ps = pixel.c_str();
    // One call compiles and links a single stage as a separable program, so compile errors turn up
    // in the program's log, which Linked() reads.
    const GLuint vertexProgram = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &vs);
    const GLuint pixelProgram = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &ps);
    std::vector<uint8_t> pixels;
    // Both results are taken before they are combined; with the calls inside the condition, a
    // failed vertex stage would hide the messages of the pixel stage.
    const bool vertexOk = Linked(vertexProgram, log);
    const bool pixelOk = Linked(pixelProgram, log);
    if (vertexOk && pixelOk) pixels = Draw(vertexProgram, pixelProgram, true);
    glDeleteProgram(vertexProgram);
    glDeleteProgram(pixelProgram);
    return pixels;
  }

  // Static because it is created and deleted by the static suite functions, while gtest makes a
  // new fixture object for each test.
  static inline TGLHarness* s_gl = nullptr;
};

// Counts the pixels further than one step from the source's in any channel.
int Differences(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, std::string& first) {
  // The count is of bytes, so one wrong pixel can add up to four.
  int count = 0;
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    // A step of one is allowed for rounding: 11 for 10 passes and 12 for 10 counts.
    if (std::abs(int(got[i]) - int(want[i])) > 1) {
      // Only the first mismatch is described, and the string keeps its former content when there
      // is none.
      if (count++ == 0) {
        first = "byte " + std::to_string(i) + ": " + std::to_string(got[i]) + " for " + std::to_string(want[i]);
      }
    }
  }
  // Images of different sizes get a large penalty, because the loop compares only the part they
  // share and could otherwise report no difference.
  return count + int(got.size() != want.size()) * 1000000;
}

TEST_F(BuiltinTranslationDrawing, TranslationsDrawThePixelsOfTheirSources) {
  ASSERT_TRUE(s_gl->Ready()) << s_gl->Error();
  RegisterD3DCompilerModule();
  int drawn = 0;
  int varied = 0;
  for (const TSourceProgram& program : SourcePrograms()) {
    const TTranslated translated = TranslateProgram(program);
    ASSERT_TRUE(translated.ok) << program.name << ": " << translated.log;
    // Shared by the three drawings of a program and only appended to, so a late failure may also
    // show messages from the earlier ones.
    std::string log;
    // The reference image. It is drawn first, since the two translations are judged against it and
    // not against stored pictures.
    const std::vector<uint8_t> source = DrawLinked(program.vertex, program.pixel, log);
    ASSERT_FALSE(source.empty()) << program.name << ": " << log;
    // The target values double as indices into the texts, as TranslateProgram() stores them by the
    // same cast.
    const int es = static_cast<int>(TranslationTarget::GlslEs100);
    const int vulkan = static_cast<int>(TranslationTarget::Glsl450);
    const std::vector<uint8_t> gles = DrawLinked(translated.texts[0][es], translated.texts[1][es], log);
    ASSERT_FALSE(gles.empty()) << program.name << " GLSL ES 1.00: " << log;
    const std::vector<uint8_t> glsl450 = DrawSeparable(translated.texts[0][vulkan], translated.texts[1][vulkan], log);
    ASSERT_FALSE(glsl450.empty()) << program.name << " GLSL 450: " << log;
    std::string first;
    // EXPECT_EQ evaluates the call before it streams the message, so the text that the call leaves
    // in the string is the one printed.
    EXPECT_EQ(Differences(gles, source, first), 0) << program.name << " GLSL ES 1.00, " << first;
    EXPECT_EQ(Differences(glsl450, source, first), 0) << program.name << " GLSL 450, " << first;
    ++drawn;
    bool flat = true;
    // Compares each byte with the same channel of the first pixel, so byte 9 is held against byte
    // 1. The image is flat only if no pixel differs from the first.
    for (size_t i = 4; i < source.size(); ++i) flat = flat && source[i] == source[i % 4];
    if (!flat) ++varied;
  }
  // Guards against an empty list of programs, with which the loop would check nothing and still
  // pass.
  EXPECT_EQ(drawn, kBuiltinShaderCount);
  // Only programs of one colour by nature (color.bin, 3d_geomonly.bin) draw a
  // flat image from these inputs, so the comparisons see the computations.
  EXPECT_GE(varied, kBuiltinShaderCount - 2);
}

}  // namespace
