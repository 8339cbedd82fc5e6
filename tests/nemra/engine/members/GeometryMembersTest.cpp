// Every member of vec2, vec3, vec4, mat3, mat4, point, Color and rect called
// from compiled code, with value receivers: the vector results kept, used
// inside expressions and passed on, the operators and compound assignments,
// the receivers left as they were where a member makes a new value, and the
// range check of a component index.

#include "nemra/engine/members/MemberFixtures.h"

namespace member_walk {
namespace {

// Runs small scripts against the engine's vector, matrix, point, colour and rectangle types and
// compares what they print with fixed text. Each row in the table names the members it covers,
// then gives the statements to run and the lines expected from them. Rows built by Result split
// the script into setup, result type, expression, display form and optional closing statements.
// One test holds the table's names against the Geometry family, and another runs the rows through
// the library fixture. A change to a member's printed form therefore shows up as a text mismatch
// in the rows that use it.
const char* const kShow = "$.ToString()";
// A matrix shown as the vectors it makes of (1, 1, 1, 1), and of (0, 0, 0, 1).
const char* const kShowMat4 = "($ * new vec4(1.0, 1.0, 1.0, 1.0)).ToString() + \" \" + ($ * new vec4(0.0, 0.0, 0.0, 1.0)).ToString()";
// A colour's components, each in thousandths rounded to an int.
const char* const kShowColor =
    "Milli($.R).ToString() + \",\" + Milli($.G).ToString() + \",\" + Milli($.B).ToString() + \",\" + "
    "Milli($.A).ToString()";
// Script source for a helper, not C++: it must be added to a row's script before that script can
// call Milli. Rounding keeps float noise out of the expected text. An alpha byte of 128 is
// 128/255, about 0.50196, so f * 1000 is about 501.96 and prints as 502; merely dropping the
// fraction would give 501. It also lets a quarter turn print 0 for a cosine that is only nearly
// zero, and the int result leaves no minus sign on such a zero.
const char* const kMilli = "static int Milli(float f) { return new int(Math.Round(f * 1000.0)); }\n";

// Adds the Milli source to a row, which kShowColor needs because its text calls Milli four times.
// A Color row left unwrapped would call a function its script doesn't define. The row is taken by
// value and moved on, so the temporaries built in the table are handed over without another copy
// of their strings. The mat4 Rotate and Ortho rows need the same helper and call WithHelpers
// directly.
TMemberRow ColorRow(TMemberRow row) { return WithHelpers(std::move(row), kMilli); }

// The vector is filled by running the row builders during static initialization. The text
// constants above are pointers to literals, set at compile time, so they are ready when the
// builders read them. In a Result row the expected text begins with the line for the displayed
// value, followed by the lines of the closing statements, which often print the operands again to
// show they were not changed. Those closing statements may also call Show to print further values
// in the same form, as the Color.Interpolate row does for -1.0 and 0.5.
const std::vector<TMemberRow> kGeometryRows = {
    // [SECTION] vec2
    {{"vec2.Init#0", "vec2.Init#1", "vec2.Len", "vec2.ToString"},
     "vec2 z = new vec2(); P(z.ToString()); vec2 v = new vec2(0.5, 2.0); P(v.ToString()); P(v.Len.ToString());\n"
     "vec2 big = new vec2(300.0, -400.0); P(big.Len.ToString());",
     "(0,0)\n(0.5,2)\n2\n2"},
    {{"vec2.Clone", "vec2.Assign"},
     "vec2 a = new vec2(1.0, 2.0); vec2 c = vec2.Clone(a); c.x = 9.0; P(a.ToString()); P(c.ToString());\n"
     "vec2 b = new vec2(); vec2.Assign(ref b, a); a.y = 5.0; P(b.ToString());",
     "(1,2)\n(9,2)\n(1,2)"},
    {{"vec2.Index", "vec2.Newindex"},
     "vec2 v = new vec2(3.0, 4.0); P(v[1].ToString()); v[0] = 7.0; P(v.ToString()); int i = 2; P(v[i].ToString());",
     "4\n(7,4)\nfail: rangecheck fail"},
    {{"vec2.Normalize"}, "vec2 v = new vec2(3.0, 4.0); vec2.Normalize(v); P(v.ToString());", "(0.6,0.8)"},
    Result({"vec2.Normalized"}, "vec2 v = new vec2(3.0, 4.0);", "vec2", "v.Normalized", kShow,
                    "(0.6,0.8)\n(3,4)", "P(v.ToString());"),
    {{"vec2.Dot", "vec2.Distance"},
     "vec2 a = new vec2(1.0, 2.0); vec2 b = new vec2(3.0, 4.0); P(vec2.Dot(a, b).ToString());\n"
     "P(vec2.Distance(a, b).ToString()); P(a.ToString()); P(b.ToString());",
     "11\n2.82843\n(1,2)\n(3,4)"},
    Result({"vec2.Reflect"}, "vec2 a = new vec2(1.0, -1.0); vec2 n = new vec2(0.0, 1.0);", "vec2",
           "vec2.Reflect(a, n)", kShow, "(1,1)\n(1,-1)", "P(a.ToString());"),
    Result({"vec2.Add#0"}, "vec2 a = new vec2(6.0, 8.0); vec2 b = new vec2(2.0, 4.0);", "vec2", "a + b", kShow,
           "(8,12)\n(6,8) (2,4)", "P(a.ToString() + \" \" + b.ToString());"),
    {{"vec2.Mul#0", "vec2.Sub#0", "vec2.Div#0"},
     "vec2 a = new vec2(6.0, 8.0); vec2 b = new vec2(2.0, 4.0);\n"
     "P((a * b).ToString()); P((a - b).ToString()); P((a / b).ToString()); P((a * b + a / b).ToString());",
     "(12,32)\n(4,4)\n(3,2)\n(15,34)"},
    Repeated({"vec2.Mul#1", "vec2.Add#1", "vec2.Sub#1"}),
    Result({"vec2.Mul#2"}, "vec2 a = new vec2(6.0, 8.0);", "vec2", "a * 2.0", kShow, "(12,16)\n(6,8)",
           "P(a.ToString());"),
    {{"vec2.Add#2", "vec2.Sub#2", "vec2.Div#1"},
     "vec2 a = new vec2(6.0, 8.0); P((a + 1.0).ToString()); P((a - 1.0).ToString()); P((a / 2.0).ToString());",
     "(7,9)\n(5,7)\n(3,4)"},
    {{"vec2.MulAssign#0", "vec2.AddAssign#0", "vec2.SubAssign#0", "vec2.DivAssign#0"},
     "vec2 v = new vec2(1.0, 2.0); v *= 3.0; P(v.ToString()); v += 1.0; P(v.ToString()); v -= 2.0; P(v.ToString());\n"
     "v /= 2.0; P(v.ToString());",
     "(3,6)\n(4,7)\n(2,5)\n(1,2.5)"},
    {{"vec2.MulAssign#1", "vec2.AddAssign#1", "vec2.SubAssign#1", "vec2.DivAssign#1"},
     "vec2 v = new vec2(1.0, 2.0); vec2 w = new vec2(2.0, 3.0); v *= w; P(v.ToString());\n"
     "v += new vec2(1.0, 1.0); P(v.ToString()); v -= new vec2(1.0, 2.0); P(v.ToString());\n"
     "v /= new vec2(2.0, 5.0); P(v.ToString()); P(w.ToString());",
     "(2,6)\n(3,7)\n(2,5)\n(1,1)\n(2,3)"},
    {{"vec2.FromAngle", "vec2.Point"},
     "vec2 a = vec2.FromAngle(0.0, 2.0); P(a.ToString()); vec2 b = vec2.FromAngle(Math.Pi, 2.0); P(b.x.ToString());\n"
     "vec2 v = new vec2(2.7, -2.7); point p = vec2.Point(v); P(p.ToString()); P(vec2.Point(v).ToString());",
     "(2,0)\n-2\n(2,-2)\n(2,-2)"},

    // [SECTION] vec3
    {{"vec3.Init#0", "vec3.Init#1", "vec3.Len", "vec3.ToString", "vec3.Clone", "vec3.Assign"},
     "vec3 z = new vec3(); P(z.ToString()); vec3 v = new vec3(0.5, 2.0, -3.0); P(v.ToString()); P(v.Len.ToString());\n"
     "vec3 c = vec3.Clone(v); c.z = 1.0; vec3 b = new vec3(); vec3.Assign(ref b, c); P(v.ToString()); P(b.ToString());",
     "(0,0,0)\n(0.5,2,-3)\n3\n(0.5,2,-3)\n(0.5,2,1)"},
    {{"vec3.Index", "vec3.Newindex", "vec3.Normalize", "vec3.Dot", "vec3.Distance"},
     "vec3 v = new vec3(0.0, 3.0, 4.0); P(v[2].ToString()); v[0] = 12.0; P(v.ToString());\n"
     "vec3 n = new vec3(0.0, 3.0, 4.0); vec3.Normalize(n); P(n.ToString());\n"
     "P(vec3.Dot(v, n).ToString()); P(vec3.Distance(new vec3(1.0, 1.0, 1.0), new vec3(3.0, 4.0, 7.0)).ToString());\n"
     "int i = 3; v[i] = 1.0; P(\"no\");",
     "4\n(12,3,4)\n(0,0.6,0.8)\n5\n7\nfail: rangecheck fail"},
    Result({"vec3.Normalized"}, "vec3 v = new vec3(0.0, 3.0, 4.0);", "vec3", "v.Normalized", kShow,
                    "(0,0.6,0.8)\n(0,3,4)", "P(v.ToString());"),
    Result({"vec3.Cross"}, "vec3 a = new vec3(1.0, 0.0, 0.0); vec3 b = new vec3(0.0, 1.0, 0.0);", "vec3",
           "vec3.Cross(a, b)", kShow, "(0,0,1)\n(1,0,0)", "P(a.ToString());"),
    Result({"vec3.Reflect"}, "vec3 a = new vec3(1.0, -1.0, 0.0); vec3 n = new vec3(0.0, 1.0, 0.0);", "vec3",
           "vec3.Reflect(a, n)", kShow, "(1,1,0)"),
    Result({"vec3.Add#0"}, "vec3 a = new vec3(6.0, 8.0, 1.0); vec3 b = new vec3(2.0, 4.0, 1.0);", "vec3", "a + b",
           kShow, "(8,12,2)\n(6,8,1)", "P(a.ToString());"),
    {{"vec3.Mul#0", "vec3.Sub#0", "vec3.Div#0", "vec3.Mul#1", "vec3.Add#1", "vec3.Sub#1", "vec3.Div#1"},
     "vec3 a = new vec3(6.0, 8.0, 1.0); vec3 b = new vec3(2.0, 4.0, 1.0);\n"
     "P((a * b).ToString()); P((a - b).ToString()); P((a / b).ToString());\n"
     "P((a * 2.0).ToString()); P((a + 1.0).ToString()); P((a - 1.0).ToString()); P((a / 2.0).ToString());",
     "(12,32,1)\n(4,4,0)\n(3,2,1)\n(12,16,2)\n(7,9,2)\n(5,7,0)\n(3,4,0.5)"},
    {{"vec3.MulAssign#0", "vec3.AddAssign#0", "vec3.SubAssign#0", "vec3.DivAssign#0", "vec3.MulAssign#1",
      "vec3.AddAssign#1", "vec3.SubAssign#1", "vec3.DivAssign#1"},
     "vec3 v = new vec3(1.0, 2.0, 3.0); v *= 2.0; v += 1.0; v -= 0.5; v /= 0.5; P(v.ToString());\n"
     "vec3 w = new vec3(1.0, 2.0, 3.0); w *= new vec3(2.0, 2.0, 2.0); w += new vec3(1.0, 1.0, 1.0);\n"
     "w -= new vec3(3.0, 5.0, 7.0); w /= new vec3(1.0, 2.0, 4.0); P(w.ToString());",
     "(5,9,13)\n(0,0,0)"},

    // [SECTION] vec4
    {{"vec4.Init#0", "vec4.Init#1", "vec4.Len", "vec4.ToString", "vec4.Clone", "vec4.Assign"},
     "vec4 z = new vec4(); P(z.ToString()); vec4 v = new vec4(0.5, 2.0, -3.0, 1.0); P(v.ToString());\n"
     "P(v.Len.ToString()); vec4 c = vec4.Clone(v); c.w = 7.0; vec4 b = new vec4(); vec4.Assign(ref b, c);\n"
     "P(v.ToString()); P(b.ToString());",
     "(0,0,0,0)\n(0.5,2,-3,1)\n4\n(0.5,2,-3,1)\n(0.5,2,-3,7)"},
    {{"vec4.Index", "vec4.Newindex", "vec4.Normalize", "vec4.Dot", "vec4.Distance"},
     "vec4 v = new vec4(1.0, 2.0, 3.0, 4.0); P(v[3].ToString()); v[3] = 5.0; P(v.ToString());\n"
     "vec4 n = new vec4(0.0, 0.0, 3.0, 4.0); vec4.Normalize(n); P(n.ToString());\n"
     "P(vec4.Dot(v, v).ToString()); P(vec4.Distance(new vec4(), new vec4(1.0, 1.0, 1.0, 1.0)).ToString());\n"
     "int i = -1; P(v[i].ToString());",
     "4\n(1,2,3,5)\n(0,0,0.6,0.8)\n39\n2\nfail: rangecheck fail"},
    Result({"vec4.Normalized"}, "vec4 v = new vec4(0.0, 0.0, 3.0, 4.0);", "vec4", "v.Normalized", kShow,
                    "(0,0,0.6,0.8)\n(0,0,3,4)", "P(v.ToString());"),
    Result({"vec4.Reflect"}, "vec4 a = new vec4(1.0, -1.0, 0.0, 2.0); vec4 n = new vec4(0.0, 1.0, 0.0, 0.0);", "vec4",
           "vec4.Reflect(a, n)", kShow, "(1,1,0,2)"),
    Result({"vec4.Sub#0"}, "vec4 a = new vec4(6.0, 8.0, 1.0, 0.0); vec4 b = new vec4(2.0, 4.0, 1.0, 1.0);", "vec4",
           "a - b", kShow, "(4,4,0,-1)\n(2,4,1,1)", "P(b.ToString());"),
    {{"vec4.Mul#0", "vec4.Add#0", "vec4.Div#0", "vec4.Mul#1", "vec4.Add#1", "vec4.Sub#1", "vec4.Div#1"},
     "vec4 a = new vec4(6.0, 8.0, 1.0, 2.0); vec4 b = new vec4(2.0, 4.0, 1.0, 2.0);\n"
     "P((a * b).ToString()); P((a + b).ToString()); P((a / b).ToString());\n"
     "P((a * 2.0).ToString()); P((a + 1.0).ToString()); P((a - 1.0).ToString()); P((a / 2.0).ToString());",
     "(12,32,1,4)\n(8,12,2,4)\n(3,2,1,1)\n(12,16,2,4)\n(7,9,2,3)\n(5,7,0,1)\n(3,4,0.5,1)"},
    {{"vec4.MulAssign#0", "vec4.AddAssign#0", "vec4.SubAssign#0", "vec4.DivAssign#0", "vec4.MulAssign#1",
      "vec4.AddAssign#1", "vec4.SubAssign#1", "vec4.DivAssign#1"},
     "vec4 v = new vec4(1.0, 2.0, 3.0, 4.0); v *= 2.0; v += 1.0; v -= 0.5; v /= 0.5; P(v.ToString());\n"
     "vec4 w = new vec4(1.0, 2.0, 3.0, 4.0); w *= new vec4(2.0, 2.0, 2.0, 2.0); w += new vec4(1.0, 1.0, 1.0, 1.0);\n"
     "w -= new vec4(3.0, 5.0, 7.0, 9.0); w /= new vec4(1.0, 2.0, 4.0, 8.0); P(w.ToString());",
     "(5,9,13,17)\n(0,0,0,0)"},

    // [SECTION] mat3 and mat4
    {{"mat3.Init", "mat3.Scale", "mat3.Mul"},
     "mat3 z = new mat3(); vec3 one = new vec3(1.0, 1.0, 1.0); P((z * one).ToString());\n"
     "mat3 s = mat3.Scale(2.0, 3.0); vec3 r = s * one; P(r.ToString()); P(mat3.Mul(s, new vec3(1.0, 2.0, 5.0)).ToString());\n"
     "P(one.ToString());",
     "(0,0,0)\n(2,3,1)\n(2,6,5)\n(1,1,1)"},
    Result({"mat4.Init#0"}, "", "mat4", "new mat4()", kShowMat4, "(1,1,1,1) (0,0,0,1)"),
    // A matrix copied and assigned whole (it has no fields to go by).
    Result({"mat4.Init#0"}, "mat4 m = mat4.Scale(2.0, 3.0, 4.0); mat4 n = new mat4(); n = m; mat4 c = n;", "mat4", "c",
           kShowMat4, "(2,3,4,1) (0,0,0,1)\n(2,0,0,0)", "m = new mat4(); P(n[0].ToString());"),
    Result({"mat4.Init#1", "mat4.Index"}, "", "vec4",
           "(new mat4(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0))[1]", kShow,
           "(5,6,7,8)"),
    Result({"mat4.Translate", "mat4.Mul#0"}, "", "mat4", "mat4.Translate(1.0, 2.0, 3.0)", kShowMat4,
           "(2,3,4,1) (1,2,3,1)"),
    Result({"mat4.Scale"}, "", "mat4", "mat4.Scale(2.0, 3.0, 4.0)", kShowMat4, "(2,3,4,1) (0,0,0,1)"),
    WithHelpers(Result({"mat4.Rotate"}, "", "vec4", "mat4.Rotate(Math.Pi / 2.0, 0.0, 0.0, 2.0) * new vec4(1.0, 0.0, 0.0, 1.0)",
                       "Milli($.x).ToString() + \",\" + Milli($.y).ToString() + \",\" + Milli($.z).ToString()",
                       "0,1000,0"),
                kMilli),
    {{"mat4.Perspective"},
     "mat4 m = mat4.Perspective(Math.Pi / 2.0, 2.0, 1.0, 3.0);\n"
     "P(m[0].ToString()); P(m[1].ToString()); P(m[2].ToString()); P(m[3].ToString());",
     "(0.5,0,0,0)\n(0,1,0,0)\n(0,0,-2,-1)\n(0,0,-3,0)"},
    Result({"mat4.LookAt"},
           "vec3 eye = new vec3(0.0, 0.0, 5.0); vec3 center = new vec3(); vec3 up = new vec3(0.0, 1.0, 0.0);", "mat4",
           "mat4.LookAt(eye, center, up)", kShowMat4, "(1,1,-4,1) (0,0,-5,1)\n(0,0,5)", "P(eye.ToString());"),
    {{"mat4.Newindex", "mat4.Mul#1", "mat4.Add", "mat4.Sub", "mat4.Div"},
     "mat4 m = mat4.Translate(1.0, 2.0, 3.0); m[0] = new vec4(2.0, 0.0, 0.0, 0.0);\n"
     "vec4 x = new vec4(1.0, 0.0, 0.0, 1.0); P((m * x).ToString()); vec4 one = new vec4(1.0, 1.0, 1.0, 1.0);\n"
     "P((mat4.Translate(1.0, 2.0, 3.0) * mat4.Scale(2.0, 2.0, 2.0) * one).ToString());\n"
     "P(((new mat4() + new mat4()) * one).ToString()); P(((mat4.Scale(3.0, 3.0, 3.0) - new mat4()) * one).ToString());\n"
     "P(((mat4.Scale(4.0, 4.0, 4.0) / mat4.Scale(2.0, 2.0, 2.0)) * one).ToString());",
     "(3,2,3,1)\n(3,4,5,1)\n(2,2,2,2)\n(2,2,2,0)\n(2,2,2,1)"},
    {{"mat4.MulAssign", "mat4.AddAssign", "mat4.SubAssign", "mat4.DivAssign"},
     "vec4 one = new vec4(1.0, 1.0, 1.0, 1.0);\n"
     "mat4 a = mat4.Translate(1.0, 2.0, 3.0); a *= mat4.Scale(2.0, 2.0, 2.0); P((a * one).ToString());\n"
     "mat4 b = new mat4(); b += new mat4(); P((b * one).ToString());\n"
     "mat4 c = mat4.Scale(3.0, 3.0, 3.0); c -= new mat4(); P((c * one).ToString());\n"
     "mat4 d = mat4.Scale(4.0, 4.0, 4.0); mat4 two = mat4.Scale(2.0, 2.0, 2.0); d /= two; P((d * one).ToString());\n"
     "P((two * one).ToString());",
     "(3,4,5,1)\n(2,2,2,2)\n(2,2,2,0)\n(2,2,2,1)\n(2,2,2,1)"},
    // Ortho(x, y, w, h) maps the rectangle to clip space: its centre to the
    // origin, whichever way the back end turns y.
    WithHelpers(Result({"mat4.Ortho"}, "", "vec4",
                       "mat4.Ortho(0.0, 0.0, 200.0, 100.0) * new vec4(100.0, 50.0, 0.0, 1.0)",
                       "Milli($.x).ToString() + \",\" + Milli($.y).ToString() + \",\" + Milli($.w).ToString()",
                       "0,0,1000"),
                kMilli),

    // [SECTION] point
    {{"point.Init#0", "point.Init#1", "point.ToString", "point.Clone", "point.Assign", "point.Eq", "point.Neq"},
     "point z = new point(); P(z.ToString()); point p = new point(7, -3); P(p.ToString());\n"
     "point c = point.Clone(p); c.x = 1; point b = new point(); point.Assign(ref b, p); p.y = 9;\n"
     "P(c.ToString()); P(b.ToString()); P((b == new point(7, -3)).ToString()); P((b != new point(7, -3)).ToString());\n"
     "P((b == c).ToString()); if b != c { P(\"differ\"); }",
     "(0,0)\n(7,-3)\n(1,-3)\n(7,-3)\ntrue\nfalse\nfalse\ndiffer"},
    Result({"point.Add"}, "point p = new point(1, 2); point q = new point(10, 20);", "point", "p + q", kShow,
           "(11,22)\n(1,2) (10,20)", "P(p.ToString() + \" \" + q.ToString());"),
    {{"point.Sub", "point.AddAssign", "point.SubAssign"},
     "point p = new point(1, 2); point q = new point(10, 20); P((p - q).ToString());\n"
     "point m = new point(int.MaxValue, 0); m += new point(1, 1); P(m.ToString()); p -= q; P(p.ToString());",
     "(-9,-18)\n(-2147483648,1)\n(-9,-18)"},
    {{"point.Mul#0", "point.Div#0", "point.MulAssign#0", "point.DivAssign#0"},
     "point a = new point(7, 3); P((a / 2).ToString()); P((new point(-7, 3) / 2).ToString()); P((a * 3).ToString());\n"
     "a *= 2; P(a.ToString()); a /= 4; P(a.ToString());",
     "(3,1)\n(-3,1)\n(21,9)\n(14,6)\n(3,1)"},
    {{"point.Mul#1", "point.Div#1", "point.MulAssign#1", "point.DivAssign#1"},
     "point a = new point(3, 3); P((a * 0.5).ToString()); P((a / 0.5).ToString()); a *= 1.5; P(a.ToString());\n"
     "a /= 2.5; P(a.ToString());",
     "(1,1)\n(6,6)\n(4,4)\n(1,1)"},
    Result({"point.Vec2"}, "point p = new point(3, -4);", "vec2", "point.Vec2(p)", kShow, "(3,-4)"),

    // [SECTION] Color
    ColorRow(Result({"Color.Init#0"}, "", "Color", "new Color()", kShowColor, "0,0,0,0")),
    ColorRow(Result({"Color.Init#1"}, "", "Color", "new Color(-2130771968)", kShowColor, "0,0,1000,502")),
    ColorRow(Result({"Color.Init#2"}, "", "Color", "new Color(0.25, 0.5, 0.75, 1.0)", kShowColor,
                    "250,500,750,1000")),
    ColorRow({{"Color.Int", "Color.Assign", "Color.Clone"},
              "Color c = new Color(-2130771968); P(c.Int.ToString()); int n = 0x12345678; P((new Color(n)).Int.ToString());\n"
              "Color d = Color.Clone(c); d.R = 1.0; Color e = new Color(); Color.Assign(ref e, d);\n"
              "P(Milli(c.R).ToString()); P(Milli(e.R).ToString() + \",\" + Milli(e.B).ToString());",
              "-2130771968\n305419896\n0\n1000,1000"}),
    ColorRow(Result({"Color.White", "Color.Black", "Color.Interpolate"}, "", "Color",
                    "Color.Interpolate(Color.Black, Color.White, 2.0)", kShowColor, "1000,1000,1000,1000\n0,0,0,1000\n500,500,500,1000",
                    "P(Show(Color.Interpolate(Color.Black, Color.White, -1.0)));\n"
                    "P(Show(Color.Interpolate(Color.Black, Color.White, 0.5)));")),
    ColorRow(Result({"Color.FromHSV"}, "", "Color", "Color.FromHSV(0.0, 1.0, 1.0, 1.0)", kShowColor,
                    "1000,0,0,1000\n0,1000,0,500", "P(Show(Color.FromHSV(1.0 / 3.0, 1.0, 1.0, 0.5)));")),
    ColorRow(Result({"Color.ToHSV"}, "Color red = new Color(1.0, 0.0, 0.0, 1.0);", "Color", "Color.ToHSV(red)",
                    kShowColor, "0,1000,1000,1000\n1000,0,0,1000", "P(Show(red));")),

    // [SECTION] rect
    {{"rect.Init#0", "rect.Init#1", "rect.ToString", "rect.Clone", "rect.Assign"},
     "rect z = new rect(); P(z.ToString()); rect r = new rect(1, 2, 30, 40); P(r.ToString());\n"
     "rect c = rect.Clone(r); c.w = 5; rect b = new rect(); rect.Assign(ref b, c); r.x = 9;\n"
     "P(c.ToString()); P(b.ToString()); P(r.ToString());",
     "(0,0,0,0)\n(1,2,30,40)\n(1,2,5,40)\n(1,2,5,40)\n(9,2,30,40)"},
    Result({"rect.Init#1"}, "", "rect", "new rect(-1, -2, 3, 4)", kShow, "(-1,-2,3,4)"),
};

// Needs only the table and the family, so it uses a plain TEST without the fixture's log and
// words. The strings in each row's first list are what ties a row to a member, so a misspelt name
// or wrong overload number matters here even if the script itself prints the right text. The suite
// name differs from the fixture's because GoogleTest doesn't allow TEST and TEST_F to share one.
TEST(GeometryMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Geometry, kGeometryRows); }
// The arguments log and words come from the TLibraryMembers fixture. No row in this table is
// passed through a wrapper that marks it for the game layer, and this source file has no run with
// TRowNeeds::Game. A geometry row that came to need the game fixture would therefore need a
// matching TEST_F here as well.
TEST_F(TLibraryMembers, Geometry) { RunRows(kGeometryRows, TRowNeeds::Library, log, words); }

}  // namespace
}  // namespace member_walk
