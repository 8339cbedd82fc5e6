// The body writer: expressions, statements, locals and the untranslated
// forms, as they come out for each target.
#include "graphicslib/crosscompiler/HlslTraverser.h"

#include <gtest/gtest.h>

#include "TranslationFixture.h"

namespace {

// Translates short GLSL sources and searches the resulting text for exact pieces, spaces and line
// ends included. The two helpers serve checks of a single piece and translate again on each call;
// tests that count matches or need a piece to be absent fetch the text once and search it
// themselves. Because the checks are substring searches, text around a piece may change freely,
// but a change of indentation or parentheses inside one fails the test.
class BodyWriter : public TranslationTest {
 protected:
  // Expects `part` in the fragment stage's text for `target`.
  void ExpectFragment(const std::string& source, TranslationTarget target, const std::string& part) {
    const std::string text = Fragment(source, target);
    // The target appears as its enum number, and the whole text is printed so that a near miss can
    // be spotted.
    EXPECT_NE(text.find(part), std::string::npos) << "target " << static_cast<int>(target) << ": " << part << "\n"
                                                  << text;
  }
  void ExpectVertex(const std::string& source, TranslationTarget target, const std::string& part) {
    const std::string text = Vertex(source, target);
    EXPECT_NE(text.find(part), std::string::npos) << "target " << static_cast<int>(target) << ": " << part << "\n"
                                                  << text;
  }
};

TEST_F(BodyWriter, TextureSamplingPerTarget) {
  const char* source = "uniform sampler2D tex;\nvarying vec2 uv;\nvoid main() { gl_FragColor = texture2D(tex, uv); }\n";
  ExpectFragment(source, TranslationTarget::GlslEs100, "gl_FragColor = texture2D(tex, uv);\n");
  // From here on the varying is read through the input structure. HLSL 3.0 samples with one
  // combined object; the next three targets call a method on the texture and pass a second object,
  // named after the texture with _samp added.
  ExpectFragment(source, TranslationTarget::Hlsl30, "outColor = tex2D(tex, input.uv);\n");
  ExpectFragment(source, TranslationTarget::Hlsl40, "outColor = tex.Sample(tex_samp, input.uv);\n");
  ExpectFragment(source, TranslationTarget::Pssl, "outColor = tex.Sample(tex_samp, input.uv);\n");
  ExpectFragment(source, TranslationTarget::Metal, "outColor = tex.sample(tex_samp, input.uv);\n");
  ExpectFragment(source, TranslationTarget::Glsl450, "uFragColor = texture(tex, uv);\n");
}

TEST_F(BodyWriter, FragmentColourAndMain) {
  // One uniform copied to the output shows how each target reaches it: by its bare name in HLSL
  // 4.0 and GLSL ES, through constants. in Metal and through ubuf. in GLSL 4.50. Where main
  // returns the colour, a local outColor is declared first and returned last; the GLSL targets
  // assign to the output directly and return nothing.
  const char* source = "uniform vec4 color;\nvoid main() { gl_FragColor = color; }\n";
  ExpectFragment(source, TranslationTarget::Hlsl40,
                 "float4 main(PS_INPUT input) : SV_TARGET\n{\n  float4 outColor;\n  outColor = color;\n"
                 "  return outColor;\n}\n");
  ExpectFragment(source, TranslationTarget::Pssl, "float4 main(PS_INPUT input) : S_TARGET_OUTPUT\n{\n");
  ExpectFragment(source, TranslationTarget::Metal, "  outColor = constants.color;\n  return outColor;\n}\n");
  ExpectFragment(source, TranslationTarget::Glsl450, "void main()\n{\n  uFragColor = ubuf.color;\n}\n");
  ExpectFragment(source, TranslationTarget::GlslEs100, "void main()\n{\n  gl_FragColor = color;\n}\n");
  ExpectVertex("attribute vec4 position;\nvoid main() { gl_Position = position; }\n", TranslationTarget::Hlsl40,
               "VS_OUTPUT main(VS_INPUT input)\n{\n  VS_OUTPUT output;\n  output.Position = input.position;\n"
               "  return output;\n}\n");
}

// Each part sets up one scoping case: f is assigned again after its declaration, g is declared in
// two sibling branches, h in two loop bodies, i in a loop header, and v is first written one
// component at a time.
const char* const kLocals =
    "uniform float x;\n"
    "void main() {\n"
    "  float f = 1.0;\n"
    "  f = 2.0;\n"
    "  if (x > 0.0) { float g = f; g = g * 2.0; f = g; }\n"
    "  if (x > 1.0) { float g = 3.0; f = g; }\n"
    "  for (int i = 0; i < 2; i++) { float h = f; f = h + 1.0; }\n"
    "  int k = 0;\n"
    "  do { float h = f; f = h - 1.0; k++; } while (k < 2);\n"
    "  vec4 v;\n"
    "  v.x = f;\n"
    "  v.yzw = vec3(0.0);\n"
    "  gl_FragColor = v;\n"
    "}\n";

// The search moves on by one character, so overlapping matches count as well: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST_F(BodyWriter, LocalsAreDeclaredAtTheirFirstAssignment) {
  const std::string text = Fragment(kLocals, TranslationTarget::Hlsl40);
  EXPECT_EQ(Count(text, "float f = 1.000000;\n"), 1u) << text;
  // The leading space also matches behind "float", so this line alone would accept a second
  // declaration; the next one rules that out.
  EXPECT_EQ(Count(text, " f = 2.000000;\n"), 1u);
  EXPECT_EQ(Count(text, "float f = 2"), 0u);
  // Each branch and loop body is a scope of its own: the name is declared again.
  EXPECT_EQ(Count(text, "float g = f;\n"), 1u);
  EXPECT_EQ(Count(text, "float g = 3.000000;\n"), 1u);
  EXPECT_EQ(Count(text, " g = (g * 2.000000);\n"), 1u);
  // One declaration comes from the for body and one from the do body.
  EXPECT_EQ(Count(text, "float h = f;\n"), 2u);
  EXPECT_EQ(Count(text, "int i = 0;\n"), 1u);
  // A local first written through a swizzle is declared on a line of its own.
  EXPECT_NE(text.find("float4 v;\n  v.x = f;\n  v.yzw"), std::string::npos) << text;
  EXPECT_NE(text.find("float4 v;\n  v.x = f;\n"), std::string::npos);
  // The later write to v.yzw must find v already declared.
  EXPECT_EQ(Count(text, "float4 v"), 1u);

  // The same tree written twice gives the same text: scopes are left as found.
  EXPECT_EQ(Fragment(kLocals, TranslationTarget::Hlsl40), text);
}

TEST_F(BodyWriter, LoopsAndBranches) {
  // On HLSL a for loop is its initialiser, then a loop that tests first.
  const std::string hlsl = Fragment(kLocals, TranslationTarget::Hlsl40);
  // The doubled parentheses are one pair from the loop and one from the comparison itself.
  EXPECT_NE(hlsl.find("int i = 0;\n   while((i < 2))\n   {\n"), std::string::npos) << hlsl;
  // With the header gone, the increment has to be the last statement of the body, or i would
  // change before the body reads it.
  EXPECT_NE(hlsl.find("     i++;\n   }\n"), std::string::npos) << "the increment closes the body";
  // GLSL ES 1.00 keeps it a for statement.
  const std::string text = Fragment(kLocals, TranslationTarget::GlslEs100);
  EXPECT_NE(text.find("   for(int i = 0; (i < 2); i++)\n   {\n"), std::string::npos) << text;
  // In the for header the increment is followed by a closing parenthesis, so "i++;" could only
  // come from a second copy in the body. The "k++;" of the do loop does not match.
  EXPECT_EQ(text.find("i++;"), std::string::npos);
  EXPECT_NE(text.find("  do\n  {\n"), std::string::npos);
  EXPECT_NE(text.find("  } while((k < 2));\n"), std::string::npos);
  EXPECT_NE(text.find("  if((x > 0.000000))\n  {\n"), std::string::npos);

  const std::string branches = Fragment(
      "uniform float x;\nvoid main() {\n  vec4 c = vec4(x);\n  if (x < 0.5) discard; else c.x = 1.0;\n"
      "  for (int i = 0; i < 4; i++) { if (c.x > 2.0) break; c.x += 1.0; }\n  gl_FragColor = c;\n}\n",
      TranslationTarget::Hlsl40);
  EXPECT_NE(branches.find("  if((x < 0.500000))\n"), std::string::npos) << branches;
  // Both arms get braces although the source has none. The discard comes out in the wording of
  // glslang's tree dump.
  EXPECT_NE(branches.find("{\n    Branch: Kill\n  }\n  else\n  {\n"), std::string::npos) << branches;
  EXPECT_NE(branches.find("break;"), std::string::npos);
}

// GLSL ES 1.00 allows loops only in the for form of its Appendix A, where
// the loop index may index a uniform array of a fragment stage.
TEST_F(BodyWriter, GlslEs100LoopsStayForStatements) {
  // Covers a counted loop up, one down with a nested loop inside, a loop on a float that has no
  // index, and one with an empty header. The index k is used twice on purpose.
  const char* source =
      "uniform vec4 c[4];\nuniform float n;\n"
      "void main() {\n"
      "  vec4 s = vec4(0.0);\n"
      "  for (int k = 0; k < 4; k++) s += c[k];\n"
      "  for (int k = 3; k >= 0; k -= 1) { for (int j = 0; j < 2; ++j) { s.x += float(j); } }\n"
      "  float x = 0.0;\n"
      "  while (x < n) { x += 1.0; }\n"
      "  for (;;) { break; }\n"
      "  gl_FragColor = s * x;\n"
      "}\n";
  const std::string text = Fragment(source, TranslationTarget::GlslEs100);
  // Each index is declared in its own loop, also the second k.
  EXPECT_NE(text.find("   for(int k = 0; (k < 4); k++)\n   {\n     s += c[k];\n   }\n"), std::string::npos) << text;
  // The >= comparison brings no parentheses of its own, unlike the < in the loops around it; <=
  // behaves the same way in the built-in function cases.
  EXPECT_NE(text.find("  for(int k = 3; k >= 0; k -= 1)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("for(int j = 0; (j < 2); ++j)\n"), std::string::npos) << text;
  // Loops of another shape become for statements without an index.
  EXPECT_NE(text.find("  for(; (x < n); )\n"), std::string::npos) << text;
  // Empty parts of the header still leave their separators, so for (;;) comes out with a space
  // after each semicolon.
  EXPECT_NE(text.find("  for(; ; )\n"), std::string::npos) << text;
  // Searches the whole text, so neither the float loop nor the empty one may fall back to the
  // while form.
  EXPECT_EQ(text.find("while"), std::string::npos) << text;
  // The other targets keep their while loops.
  for (TranslationTarget target : {TranslationTarget::Hlsl40, TranslationTarget::Metal, TranslationTarget::Glsl450}) {
    const std::string other = Fragment(source, target);
    EXPECT_NE(other.find("while((k < 4))"), std::string::npos) << other;
  }
}

// A conversion of a vector is a vector constructor on every target.
TEST_F(BodyWriter, VectorConversionsKeepTheirComponents) {
  // The vector sizes differ, two and three components, so that a constructor of a fixed size would
  // show up. The scalar int(p.x) checks the opposite: one component must not turn into a vector.
  const char* source =
      "uniform vec2 p;\nuniform vec3 q;\n"
      "void main() {\n"
      "  ivec2 a = ivec2(p);\n"
      "  ivec3 b = ivec3(q);\n"
      "  int i = int(p.x);\n"
      "  gl_FragColor = vec4(vec2(a), float(b.z + i), 1.0);\n"
      "}\n";
  ExpectFragment(source, TranslationTarget::GlslEs100, "ivec2 a = ivec2(p);\n");
  ExpectFragment(source, TranslationTarget::GlslEs100, "ivec3 b = ivec3(q);\n");
  ExpectFragment(source, TranslationTarget::GlslEs100, "int i = int(p.x);\n");
  ExpectFragment(source, TranslationTarget::Glsl450, "ivec2 a = ivec2(ubuf.p);\n");
  // The HLSL family spells ivec2 as int2 and reads the uniforms by their bare names, so one set of
  // expected texts serves three targets.
  for (TranslationTarget target : {TranslationTarget::Hlsl30, TranslationTarget::Hlsl40, TranslationTarget::Pssl}) {
    ExpectFragment(source, target, "int2 a = int2(p);\n");
    ExpectFragment(source, target, "int3 b = int3(q);\n");
    ExpectFragment(source, target, "int i = int(p.x);\n");
  }
  ExpectFragment(source, TranslationTarget::Metal, "int2 a = int2(constants.p);\n");
}

TEST_F(BodyWriter, IncrementsAsStatementsAndInExpressions) {
  const std::string text = Fragment(
      "void main() {\n  int i = 0;\n  i++;\n  --i;\n  int j = i++;\n  gl_FragColor = vec4(float(j));\n}\n",
      TranslationTarget::Hlsl40);
  // The line ends on both sides pin each increment as a whole statement on its own line; the next
  // check has the same operator inside an initialiser, where it must stay inline.
  EXPECT_NE(text.find("\n  i++;\n  --i;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("int j = i++;\n"), std::string::npos);
  EXPECT_NE(text.find("outColor = float4(float(j));\n"), std::string::npos);
}

TEST_F(BodyWriter, ConstantsAndConstructors) {
  // Array constructors need GLSL 1.20, hence the version line. The index k is a uniform, so the
  // lookup into the constant array cannot be folded away and the array has to be written out.
  const char* source =
      "#version 120\n"
      "const vec2 offs[2] = vec2[2](vec2(1.0, 2.0), vec2(3.0, 4.0));\n"
      "uniform int k;\n"
      "void main() {\n"
      "  bvec2 b = bvec2(true, false);\n"
      "  float big = 1e400;\n"
      "  vec2 o = offs[k];\n"
      "  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0) + vec4(o, big, float(b.x));\n"
      "}\n";
  ExpectFragment(source, TranslationTarget::Hlsl40, "float4(1.000000, 0.000000, 0.000000, 1.000000)");
  ExpectFragment(source, TranslationTarget::GlslEs100, "vec4(1.000000, 0.000000, 0.000000, 1.000000)");
  // Several bool components take the boolean vector constructor.
  ExpectFragment(source, TranslationTarget::Hlsl40, "bool2 b = bool2(true, false);\n");
  ExpectFragment(source, TranslationTarget::GlslEs100, "bvec2 b = bvec2(true, false);\n");
  // 1e400 lies beyond the largest double, about 1.8e308, so the constant is infinite. It is
  // written with a line end of its own, which puts the semicolon on the next line.
  ExpectFragment(source, TranslationTarget::Hlsl40, "float big = inf\n;\n");
  // The array's name is gone: its elements are written where it is used, one to a line, and the
  // index follows the closing parenthesis.
  ExpectFragment(source, TranslationTarget::GlslEs100,
                 "vec2 o = vec2[](\nvec2(1.000000, 2.000000),\nvec2(3.000000, 4.000000))[k];\n");
  ExpectFragment(source, TranslationTarget::Hlsl40,
                 "float2 o = float2[](\nfloat2(1.000000, 2.000000),\nfloat2(3.000000, 4.000000))[k];\n");
}

TEST_F(BodyWriter, MatrixTimesVector) {
  const char* source = "uniform mat4 M;\nattribute vec4 x;\nvoid main() { gl_Position = M * x; }\n";
  // The HLSL targets swap the operands. With the vector first, mul treats it as a row, which
  // equals GLSL's M * x when HLSL sees M transposed. The other targets keep the source order.
  ExpectVertex(source, TranslationTarget::Hlsl40, "output.Position = mul(input.x,M);\n");
  ExpectVertex(source, TranslationTarget::Hlsl30, "output.Position = mul(input.x,M);\n");
  ExpectVertex(source, TranslationTarget::GlslEs100, "gl_Position = (M * x);\n");
  ExpectVertex(source, TranslationTarget::Metal, "output.Position = (constants.M * x);\n");
  ExpectVertex(source, TranslationTarget::Glsl450, "gl_Position = (ubuf.M * x);\n");
}

// One row of the table: an expression and the text expected for it on two targets. The test wraps
// the expression in vec4( ), so it should yield a scalar; rows with a vector result pick one
// component, as in mix(a, b, s).x.
struct TCallCase {
  const char* expression;  // of uniforms float s, t; vec2 a, b; vec3 p, q
  const char* hlsl40;
  const char* glslEs100;
};

TEST_F(BodyWriter, BuiltInFunctions) {
  // Some rows change more than the name. The base of pow is wrapped in abs, since GLSL leaves pow
  // undefined for a negative base; dot of two scalars becomes a plain product; atan becomes atan2
  // in HLSL only when it has two arguments.
  const TCallCase cases[] = {
      {"pow(s, 2.0)", "pow(abs(s), 2.000000)", "pow(abs(s), 2.000000)"},
      {"atan(s, t)", "atan2(s, t)", "atan(s, t)"},
      {"atan(s)", "atan(s)", "atan(s)"},
      {"mod(s, t)", "fmod(s, t)", "mod(s, t)"},
      {"mix(a, b, s).x", "lerp(a, b, s).x", "mix(a, b, s).x"},
      {"fract(a).y", "frac(a).y", "fract(a).y"},
      {"dot(s, t)", "(s * t)", "(s * t)"},
      {"dot(a, b)", "dot(a, b)", "dot(a, b)"},
      {"clamp(s, 0.0, t)", "clamp(s, 0.000000, t)", "clamp(s, 0.000000, t)"},
      {"smoothstep(s, t, 0.5)", "smoothstep(s, t, 0.500000)", "smoothstep(s, t, 0.500000)"},
      {"cross(p, q).x", "cross(p, q).x", "cross(p, q).x"},
      {"reflect(p, q).y", "reflect(p, q).y", "reflect(p, q).y"},
      {"length(a) + distance(a, b)", "(length(a) + distance(a, b))", "(length(a) + distance(a, b))"},
      {"normalize(p).z", "normalize(p).z", "normalize(p).z"},
      {"float(greaterThan(a, b).x)", "float((a > b).x)", "float(greaterThan(a, b).x)"},
      {"float(lessThan(a, b).y)", "float(a < b.y)", "float(a < b.y)"},
      {"-floor(s) * ceil(t)", "(-floor(s) * ceil(t))", "(-floor(s) * ceil(t))"},
      {"float(int(s))", "float(int(s))", "float(int(s))"},
      {"step(s, t) / sqrt(abs(t))", "(step(s, t) / sqrt(abs(t)))", "(step(s, t) / sqrt(abs(t)))"},
      {"s > t ? s : t", "((s > t) ? s : t)", "((s > t) ? s : t)"},
      {"s <= t ? 1.0 : 0.0", "(s <= t ? 1.000000 : 0.000000)", "(s <= t ? 1.000000 : 0.000000)"},
      {"(s < t && t < 1.0) || s == t ? 1.0 : 0.0", "((((s < t) && (t < 1.000000)) || (s == t)) ? 1.000000 : 0.000000)",
       "((((s < t) && (t < 1.000000)) || (s == t)) ? 1.000000 : 0.000000)"},
  };
  // Every source declares all seven uniforms, whichever the row uses. Both targets read uniforms
  // by their bare names, so the table needs no prefixes.
  for (const TCallCase& c : cases) {
    const std::string source = std::string("uniform float s, t;\nuniform vec2 a, b;\nuniform vec3 p, q;\n") +
                               "void main() { gl_FragColor = vec4(" + c.expression + "); }\n";
    // The piece runs from the assignment to the semicolon, so extra parentheses around the
    // expression would fail as well.
    ExpectFragment(source, TranslationTarget::Hlsl40, std::string("outColor = float4(") + c.hlsl40 + ");\n");
    ExpectFragment(source, TranslationTarget::GlslEs100, std::string("gl_FragColor = vec4(") + c.glslEs100 + ");\n");
  }
  // Metal keeps mix and fract.
  const char* metal = "uniform vec2 a, b;\nvoid main() { gl_FragColor = vec4(mix(a, b, 0.5), fract(a)); }\n";
  // Here each uniform carries the constants. prefix, also inside nested calls.
  ExpectFragment(metal, TranslationTarget::Metal, "float4(mix(constants.a, constants.b, 0.500000), fract(constants.a))");
}

TEST_F(BodyWriter, UserFunctions) {
  // The texture is declared but never sampled and there is no plain uniform, yet the Metal helpers
  // below still take both the texture and the constants. Both helpers name their local w, which
  // checks that a function's scope ends with it.
  const char* source =
      "uniform sampler2D tex;\nvarying vec2 uv;\n"
      "float twice(float v) { float w = v * 2.0; return w; }\n"
      "float halve(float v) { float w = v * 0.5; return w; }\n"
      "void main() { gl_FragColor = vec4(twice(uv.x), halve(uv.y), 0.0, 1.0); }\n";
  // Both functions are expected back to back in source order, each declaring its own w.
  ExpectFragment(source, TranslationTarget::Hlsl40,
                 "float twice(float v)\n{\n   float w = (v * 2.000000);\n  return w;\n}\n"
                 "float halve(float v)\n{\n   float w = (v * 0.500000);\n  return w;\n}\n");
  ExpectFragment(source, TranslationTarget::Hlsl40, "outColor = float4(twice(input.uv.x), halve(input.uv.y), ");
  // Metal helpers of the fragment stage receive the textures and constants.
  ExpectFragment(source, TranslationTarget::Metal,
                 "float twice(float v, texture2d<float, access::sample> tex,\n  sampler tex_samp ,\n  "
                 "constant Constants &constants)\n{\n");
  // The call must append the extra arguments in the order of the parameter list above: texture,
  // sampler, constants.
  ExpectFragment(source, TranslationTarget::Metal, "twice(input.uv.x, tex, tex_samp, constants)");

  // A call as a statement is indented and ends the statement.
  ExpectVertex("uniform float s;\nvoid nothing(float v) { }\nvoid main() { nothing(s); gl_Position = vec4(s); }\n",
               TranslationTarget::Hlsl40, "\n  nothing(s);\n");
}

TEST_F(BodyWriter, StructuresAndSelections) {
  // Chains an array index, a member and a swizzle. One index is a uniform and the other a
  // constant, and .zy is out of order so that a lost or sorted swizzle would show.
  const char* source =
      "struct Light { vec3 position; float cutoff; };\nuniform Light lights[2];\nuniform int n;\n"
      "void main() { gl_FragColor = vec4(lights[n].position.zy, lights[1].cutoff, float(n)); }\n";
  ExpectFragment(source, TranslationTarget::Hlsl40, "float4(lights[n].position.zy, lights[1].cutoff, float(n))");
  // The prefix applies to the index too, since n lives in the same block as the array.
  ExpectFragment(source, TranslationTarget::Glsl450, "vec4(ubuf.lights[ubuf.n].position.zy, ubuf.lights[1].cutoff");
}

// Pins the exact wording of operations that have no written form for the target. Text like this is
// why a golden stage can be listed as not compiling as HLSL.
TEST_F(BodyWriter, UntranslatedOperationsKeepTheTreeDumpWording) {
  // Negation of a condition: the label with glslang's type text, then the operand.
  ExpectFragment("uniform bool b;\nvoid main() { if (!b) gl_FragColor = vec4(1.0); }\n", TranslationTarget::Hlsl40,
                 "  if(Negate conditional ( temp bool)\nb)\n");
  // A binary operation: the label and a line end, then glslang writes both operands.
  ExpectVertex("uniform mat2 m;\nattribute vec2 v;\nvoid main() { gl_Position = vec4(v * m, 0.0, 1.0); }\n",
               TranslationTarget::Hlsl40, "float4(vector-times-matrix\ninput.vm, 0.000000, 1.000000)");
  // An aggregate: the label with its arguments, which glslang writes again.
  ExpectFragment("uniform vec3 n, i;\nvoid main() { gl_FragColor = vec4(faceforward(n, i, n), 1.0); }\n",
                 TranslationTarget::Hlsl40, "float4(face-forward(n, i, n)\nnin, 1.000000)");
  // A function of one argument follows the pattern of the negation: label, type text, line end,
  // operand.
  ExpectFragment("uniform vec3 n;\nvoid main() { gl_FragColor = vec4(radians(n), 1.0); }\n", TranslationTarget::Hlsl40,
                 "float4(radians ( global 3-component vector of float)\nn, 1.000000)");
}

}  // namespace
