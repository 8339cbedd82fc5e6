// Every built-in program declares exactly the vertex inputs and constants of
// its interface and links on llvmpipe; what the driver keeps active is part
// of what is declared.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "graphicslib/BuiltinShaders.h"
#include "graphicslib/GlslDeclarations.h"
#include "graphicslib/ShaderBinary.h"
#include "graphicslib/subsystemGL/GLShader.h"

namespace {

// The interface of each program: inputs as name:components (a "b" marks four
// unsigned bytes), the constants of each stage as its layouts name them.
struct TInterface {
  // Names separated by spaces and split by Words(); a row with several names states one interface
  // that is checked for each of them in turn.
  const char* programs;
  // Order counts here: entry i is compared with input i of the "glsl" layout, the "hlsl4" layout
  // and the scanned attributes.
  const char* inputs;
  // Compared as a set, so order and repeats do not matter. An empty string gives an empty set,
  // which means the stage must declare no uniforms at all.
  const char* vertex;
  const char* pixel;
};

// These are macros and not constants so that a row can extend one by literal concatenation: SHT5 "
// strength" becomes a single string at compile time.
#define P2UV "position:2 uv:2"
#define SHT5 "time _t_composite renderpass mouse resolution"
// Only inColor carries the "b", so it is expected as four components of one byte in the "hlsl4"
// layout and four components of four bytes in the "glsl" one.
#define SKIN "inPosition:4 inNormal:3 inColor:4b inTexCoord:2 inBoneIndices:4 inBoneWeights:4"
// The array length is part of the name that Constants() builds, so changing the number of bones in
// a shader fails the test until this entry changes too.
#define SKINVC "modelMatrix modelViewProjectionMatrix boneMatrices[60]"
#define SCREEN "inPosition:4 inTexCoord:2"
#define GLOWVC "mvp_mat renderpass firstpass lastpass down upsideDown"

// The distinct program names over the rows have to add up to kBuiltinShaderCount, which the end of
// the first test checks. A new built-in program therefore needs a row here or a place in an
// existing one.
const TInterface kInterfaces[] = {
    {"textured.bin textured_grayscale.bin", P2UV, "mvp_mat _t_texel depth color", "_t_texel"},
    {"depth.bin", P2UV, "mvp_mat _t_texel depth", "_t_texel"},
    {"color.bin", "position:2", "mvp_mat depth", "color"},
    {"color2.bin", "position:2 color:4b", "mvp_mat", ""},
    {"stipple.bin", "position:2", "mvp_mat depth", "color1 color2"},
    {"colorinterpolate.bin", "position:2 interpolate:2", "mvp_mat", "color"},
    {"text.bin", P2UV, "mvp_mat _t_texel color bg offset", "bg _t_texel"},
    {"outline.bin", P2UV, "mvp_mat _t_texel depth color", "borderColor _t_texel"},
    {"bicubic.bin", P2UV, "mvp_mat _t_texel depth color", "_t_texel _t_kernelTex resolution"},
    {"revAA.bin", P2UV, "mvp_mat resolution depth", "_t_tex resolution bias"},
    {"hq2x.bin", P2UV, "mvp_mat resolution depth", "_t_tex _t_LUT resolution"},
    {"particles.bin", "position:3 uv:2 color:4b", "p_mat mv_mat t_mat", "_t_texel"},
    {"particleHaduken.bin", "position:2 uv:2 color:4b center:2 rotation:1 scale:1", "mvp_mat", "_t_texel"},
    {"commitShift.bin", P2UV, "mvp_mat _t_texel _t_texel2 progress direction", "color _t_texel _t_texel2 progress"},
    {"tunnel.bin", P2UV, "mvp_mat _t_texel", "_t_composite _t_tex2 center progress width blurWidth"},
    {"yuv.bin", "position:2 texcoord:2", "mvp_mat", "_t_texy _t_texu _t_texv size uvSize"},
    {"yuv2.bin", "position:2 texcoord:2", "mvp_mat", "_t_tex _t_texuv size"},
    {"lightmap.bin", P2UV, "mvp_mat", "_t_source _t_lightmap lmrect srect surfacefactor texturePos"},
    {"3d_diffuse.bin", SKIN, SKINVC, "lightPosition lightAmbientColor lightDiffuseColor useTexture _t__texture"},
    {"3d_toon.bin", SKIN, SKINVC,
     "lightPosition lightAmbientColor lightDiffuseColor useTexture _t__texture _t_toonTexture"},
    {"3d_geomonly.bin 3d_normal.bin", SKIN, SKINVC, ""},
    {"3d_blobshadow.bin", SCREEN, "modelViewProjectionMatrix", "shadowVisibility"},
    {"3d_shadowproj.bin", SCREEN, "modelViewProjectionMatrix", "_t__texture shadowVisibility"},
    {"3d_blur.bin 3d_blurhori.bin 3d_blurvert.bin", SCREEN, "", "_t__texture"},
    {"3d_ao.bin", SCREEN, "", "_t__texture _t_randomNormalTexture strength"},
    {"3d_edge.bin", SCREEN, "", "offset size threshold contourColor _t__texture"},
    {"3d_dilation.bin", SCREEN, "", "offset size _t__texture"},
    {"sht_glow.bin sht_glowradial.bin", P2UV, GLOWVC,
     "_t_composite renderpass exposure weights firstpass lastpass resolution down"},
    {"sht_blur.bin", P2UV, GLOWVC, "_t_composite renderpass exposure weights firstpass lastpass resolution"},
    {"sht_color.bin", P2UV, "mvp_mat renderpass",
     "_t_composite renderpass noise noiseFactor iTime weights shader_coeff"},
    {"sht_ripple2.bin sht_ripple3.bin sht_ripple4.bin sht_tv1.bin sht_tv2.bin sht_tv3.bin sht_tv4.bin "
     "sht_chroma.bin sht_pearls.bin sht_ascii.bin sht_fourbit.bin sht_edgeglow.bin",
     P2UV, "mvp_mat renderpass", SHT5},
    {"sht_highlight.bin sht_warp1.bin sht_warp2.bin", P2UV, "mvp_mat renderpass", SHT5 " strength"},
    {"sht_ripple1.bin", P2UV, "mvp_mat renderpass", SHT5 " speed speed_x speed_y intensity frequency"},
    {"sht_lut.bin", P2UV, "mvp_mat renderpass", SHT5 " amount _t_LUT"},
    {"sht_transition.bin", P2UV, "mvp_mat renderpass", SHT5 " progress _t_tex2 _t_transition_tex progress_size"},
    {"sht_light.bin", P2UV, "mvp_mat renderpass",
     SHT5 " lightpos targetpos lights_count "
          "lights[6]{type,position,targetpos,lightfalloff,ambient,diffuse,diffusefactor,exponent,cutoff}"},
};

// Any run of white space separates words, so the trailing blanks in the split literals above add
// no empty entries, and "" gives an empty vector.
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A stage's uniforms in the layouts' naming.
std::set<std::string> Constants(const std::string& source) {
  const TGlslDeclarations d = ScanGlslDeclarations(source);
  std::set<std::string> names;
  for (const TGlslVariable& u : d.uniforms) {
    // The prefix goes in front of the declared name as it stands: a sampler "texel" becomes
    // "_t_texel", and "_texture" becomes "_t__texture" with two underscores. The test is on the
    // start of the type, so other sampler types get the prefix as well.
    std::string name = u.type.rfind("sampler", 0) == 0 ? "_t_" + u.name : u.name;
    // A size of 0 stands for a plain variable. A mat4 boneMatrices of size 60 becomes
    // "boneMatrices[60]".
    if (u.arraySize > 0) name += "[" + std::to_string(u.arraySize) + "]";
    // For a struct type the member names follow in declaration order, without spaces so that
    // Words() keeps the whole as one word. The lights array of sht_light.bin thus reads
    // "lights[6]{type,position,...}", and reordering its members counts as a change.
    if (const TGlslStruct* s = d.FindStruct(u.type)) {
      name += "{";
      for (size_t i = 0; i < s->members.size(); ++i) name += (i ? "," : "") + s->members[i].name;
      name += "}";
    }
    names.insert(name);
  }
  return names;
}

TEST(BuiltinShaderInterfaceTest, EachProgramDeclaresItsInterface) {
  // A set, so a program listed in two rows counts once and cannot hide one that is absent from the
  // table.
  std::set<std::string> covered;
  for (const TInterface& interface : kInterfaces) {
    for (const std::string& program : Words(interface.programs)) {
      covered.insert(program);
      std::string text;
      // A failed ASSERT leaves the test function, so the programs after the first one that cannot
      // be read stay unchecked. The EXPECT lines below let the loop go on.
      ASSERT_TRUE(FindBuiltinShader(program.c_str(), text)) << program;
      TShaderBinaryEntry vertex, pixel;
      ASSERT_TRUE(ReadShaderBinaryEntry(text, program.c_str(), "glsl", "vs", vertex));
      ASSERT_TRUE(ReadShaderBinaryEntry(text, program.c_str(), "glsl", "ps", pixel));
      const std::vector<std::string> vc = Words(interface.vertex), pc = Words(interface.pixel);
      // Set equality works in both directions: a uniform added to the shader fails as surely as
      // one that has gone.
      EXPECT_EQ(Constants(vertex.code), std::set<std::string>(vc.begin(), vc.end())) << program;
      EXPECT_EQ(Constants(pixel.code), std::set<std::string>(pc.begin(), pc.end())) << program;

      // The inputs, in order, with their sizes in the layouts and the source.
      // The "hlsl4" layout marks the colours that arrive as four bytes; GLSL
      // ES 1.00 takes every input as floats.
      TShaderBinaryEntry hlsl;
      ASSERT_TRUE(ReadShaderBinaryEntry(text, program.c_str(), "hlsl4", "vs", hlsl));
      const TGlslDeclarations declared = ScanGlslDeclarations(vertex.code);
      const std::vector<std::string> inputs = Words(interface.inputs);
      // The three size checks are ASSERTs because the loop below indexes these vectors with the
      // same i.
      ASSERT_EQ(vertex.inputs.size(), inputs.size()) << program;
      ASSERT_EQ(hlsl.inputs.size(), inputs.size()) << program;
      ASSERT_EQ(declared.attributes.size(), inputs.size()) << program;
      for (size_t i = 0; i < inputs.size(); ++i) {
        // For "inColor:4b" the name is "inColor", the last character marks bytes, and the
        // character after the colon, at index 8, gives 4 components. Only a single digit is read,
        // so a count must stay below 10.
        const std::string name = inputs[i].substr(0, inputs[i].find(':'));
        const bool bytes = inputs[i].back() == 'b';
        const int components = inputs[i][name.size() + 1] - '0';
        EXPECT_EQ(vertex.inputs[i].name, name) << program;
        EXPECT_EQ(vertex.inputs[i].components, components) << program << " " << name;
        // Four bytes are expected even for the inputs marked "b", since this layout describes
        // floats; the one-byte size is looked for in the "hlsl4" layout only.
        EXPECT_EQ(vertex.inputs[i].componentBytes, 4) << program << " " << name;
        EXPECT_EQ(hlsl.inputs[i].name, name) << program;
        EXPECT_EQ(hlsl.inputs[i].components, components) << program << " " << name;
        EXPECT_EQ(hlsl.inputs[i].componentBytes, bytes ? 1 : 4) << program << " " << name;
        EXPECT_EQ(declared.attributes[i].name, name) << program;
        // Ties the layout to the source text: the type that the GLSL declares must have as many
        // components as the layout states.
        EXPECT_EQ(GlslTypeComponents(declared.attributes[i].type), components) << program << " " << name;
      }
      // front() needs at least one input. The size checks above guarantee it as long as no row
      // leaves its inputs empty.
      EXPECT_EQ(vertex.inputs.front().semantic, "POSITION") << program;
      EXPECT_EQ(hlsl.inputs.front().semantic, "POSITION") << program;
    }
  }
  EXPECT_EQ(int(covered.size()), kBuiltinShaderCount);
}

TEST(BuiltinShaderInterfaceTest, EveryProgramLinksWithItsDeclarationsActive) {
  // Declared outside the loop, so the harness outlives the GLShader objects, which are destroyed
  // at the end of their iteration.
  TGLHarness gl(8, 8);
  ASSERT_TRUE(gl.Ready()) << gl.Error();
  for (int i = 0; i < kBuiltinShaderCount; ++i) {
    const char* name = kBuiltinShaderTable[i].name;
    GLShader shader;
    ASSERT_TRUE(shader.LoadFile(name)) << name;
    std::string text;
    FindBuiltinShader(name, text);
    TShaderBinaryEntry vertex, pixel;
    ReadShaderBinaryEntry(text, name, "glsl", "vs", vertex);
    ReadShaderBinaryEntry(text, name, "glsl", "ps", pixel);
    std::set<std::string> uniforms;
    // A linked program reports one list of active uniforms for both stages, so the declared names
    // of both are merged before comparing.
    for (const std::string* source : {&vertex.code, &pixel.code}) {
      const TGlslDeclarations d = ScanGlslDeclarations(*source);
      for (const TGlslVariable& u : d.uniforms) {
        // GL lists an array under its first element and a struct member by member, as in
        // "boneMatrices[0]" or "lights[0].type". UniformNames() supplies the declared names in a
        // form that can be looked up against those.
        for (const std::string& n : d.UniformNames(u)) uniforms.insert(n);
      }
    }
    const GLuint program = GLuint(shader.ProgramName());
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // The check runs one way: what the driver reports must be declared, while a declared uniform
    // that the linker dropped as unused is no failure.
    for (GLint u = 0; u < count; ++u) {
      // GL cuts a name that does not fit and still terminates it. A uniform name of 128 characters
      // or more would then not be found in the set and would fail.
      char active[128];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(program, GLuint(u), sizeof active, nullptr, &size, &type, active);
      EXPECT_TRUE(uniforms.count(active)) << name << ": " << active;
    }
    glGetProgramiv(program, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint a = 0; a < count; ++a) {
      char active[128];
      GLint size = 0;
      GLenum type = 0;
      glGetActiveAttrib(program, GLuint(a), sizeof active, nullptr, &size, &type, active);
      bool found = false;
      // The index k is the location expected of the input, so the layout order has to be the order
      // in which the attributes were bound before linking. An input that is not active is not
      // reported by GL and leaves a gap without failing.
      for (size_t k = 0; k < vertex.inputs.size(); ++k) {
        if (vertex.inputs[k].name == active) {
          found = true;
          // Bound in declaration order.
          EXPECT_EQ(glGetAttribLocation(program, active), GLint(k)) << name << ": " << active;
        }
      }
      EXPECT_TRUE(found) << name << ": " << active;
    }
    // What every program draws from is live.
    EXPECT_NE(shader.GetAttribLocation(vertex.inputs.front().name.c_str()), -1) << name;
  }
  // GL keeps an error until it is read, so this query after the loop can pick up one raised in an
  // earlier iteration. The message therefore cannot tell which program caused it.
  EXPECT_EQ(TGLHarness::TakeGLError(), GLenum(GL_NO_ERROR));
}

}  // namespace
