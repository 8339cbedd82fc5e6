// Every member of char, int, long, float, double, bool and Math called from
// compiled code: the operators the code generator emits inline (as values
// and as branch conditions, compound assignments and increments), the
// conversions, the texts and parses, and the Math functions with their
// edge cases (NaN in Max, Min and Clamp, halves in Round, the IEEE
// remainder, the sign of -0).

#include "nemra/engine/members/MemberFixtures.h"

namespace member_walk {
namespace {

// Shows a vector's components.
const char* const kShowVec2 = "$.x.ToString() + \",\" + $.y.ToString()";
// In a result row each "$" becomes the whole call in brackets, so this text evaluates the call
// three times, and six times in the form that shows it twice. For Math.Lerp#3 at 0.25 the
// components are 0 + 4 * 0.25 = 1, 2 + 6 * 0.25 = 3.5 and -4 + 8 * 0.25 = -2, shown as "1,3.5,-2":
// whole numbers print without a decimal point, and there is no space behind the commas.
const char* const kShowVec3 = "$.x.ToString() + \",\" + $.y.ToString() + \",\" + $.z.ToString()";
// For Math.Lerp#4 at 0.75 this shows "3,6.5,2,1": 0 + 4 * 0.75, 2 + 6 * 0.75, -4 + 8 * 0.75, and a
// w that is 1 at both ends and so stays 1. The inputs give each component a different result, so a
// swapped or skipped component changes the line.
const char* const kShowVec4 =
    "$.x.ToString() + \",\" + $.y.ToString() + \",\" + $.z.ToString() + \",\" + $.w.ToString()";

// Expected lines follow the order of the P calls, so a new P needs its line at the same place.
// Some results depend on argument order: with a NaN, Max gives its second argument and Min its
// first, so Max(nan, 1) is 1 but Min(nan, 1) is NaN. Clamp takes the value, the maximum, then the
// minimum: Clamp(5, 3, 0) is 3. Round takes halves away from zero, -2.5 to -3. Remainder uses the
// nearest quotient, ties to even: 7 / 2 = 3.5 goes to 4, leaving 7 - 8 = -1, while 5 / 2 goes to
// 2, leaving 1.
const std::vector<TMemberRow> kNumberRows = {
    // [SECTION] char
    {{"char.Init#0", "char.Init#1", "char.Int", "char.Add", "char.Sub", "char.Eq", "char.Neq", "char.ToString"},
     "char zero = new char(); char a = new char(65); char one = new char(1);\n"
     "P(zero.Int.ToString()); P(a.Int.ToString()); P((a + one).ToString()); P((a - one).Int.ToString());\n"
     "P((a == new char(65)).ToString()); P((a != new char(65)).ToString());\n"
     "char big = new char(0x12345); P(big.Int.ToString());\n"
     "P((new char(0x20AC)).ToString()); P((new char(0xD800)).ToString().Len.ToString()); P(zero.ToString().Len.ToString());",
     "0\n65\nB\n64\ntrue\nfalse\n74565\n\xE2\x82\xAC\n0\n0"},

    // [SECTION] int
    {{"int.Add", "int.Sub", "int.Mul", "int.Div", "int.Mod", "int.ToString#0", "int.MaxValue", "int.MinValue"},
     "int a = 17; int b = -5;\n"
     "P((a + b).ToString()); P((a - b).ToString()); P((a * b).ToString()); P((a / b).ToString());\n"
     "P((a % b).ToString()); int c = -17; P((c % 5).ToString());\n"
     "int m = int.MaxValue; P((m + 1).ToString()); P(int.MinValue.ToString()); P((0).ToString());",
     "12\n22\n-85\n-3\n2\n-2\n-2147483648\n-2147483648\n0"},
    {{"int.AddAssign", "int.SubAssign", "int.MulAssign", "int.DivAssign", "int.ModAssign", "int.BorAssign",
      "int.BandAssign", "int.ShlAssign", "int.ShrAssign", "int.XorAssign"},
     "int x = 6; x += 4; P(x.ToString()); x -= 1; P(x.ToString()); x *= 3; P(x.ToString()); x /= 4; P(x.ToString());\n"
     "x %= 4; P(x.ToString()); x |= 5; P(x.ToString()); x &= 6; P(x.ToString()); x <<= 3; P(x.ToString());\n"
     "x >>= 2; P(x.ToString()); x ^= 10; P(x.ToString()); int n = -16; n >>= 2; P(n.ToString());",
     "10\n9\n27\n6\n2\n7\n6\n48\n12\n6\n-4"},
    {{"int.Ge", "int.Le", "int.Geq", "int.Leq", "int.Eq", "int.Neq"},
     "int two = 2; int one = 1;\n"
     "P((two > two).ToString()); P((two >= two).ToString()); P((one < two).ToString()); P((two <= one).ToString());\n"
     "P((two == two).ToString()); P((two != two).ToString());\n"
     "if one < two { P(\"lt\"); } if two > one { P(\"gt\"); } if two >= two { P(\"geq\"); }\n"
     "if one <= one { P(\"leq\"); } if one == one { P(\"eq\"); } if one != two { P(\"neq\"); } if two < one { P(\"no\"); }",
     "false\ntrue\ntrue\nfalse\ntrue\nfalse\nlt\ngt\ngeq\nleq\neq\nneq"},
    {{"int.Bor", "int.Band", "int.Shl", "int.Shr", "int.Xor", "int.Bnot", "int.Neg"},
     "int a = 12; int one = 1; int m = -32; int five = 5; int seven = 7;\n"
     "P((a | 3).ToString()); P((a & 10).ToString()); P((one << 4).ToString()); P((m >> 2).ToString());\n"
     "P((a ^ 10).ToString()); P((~five).ToString()); P((-seven).ToString()); P((-int.MinValue).ToString());",
     "15\n8\n16\n-8\n6\n-6\n-7\n-2147483648"},
    {{"int.Inc", "int.Dec"},
     "int i = 5; i++; i++; i--; P(i.ToString()); int j = int.MaxValue; j++; P(j.ToString());",
     "6\n-2147483648"},
    {{"int.Init#0", "int.Init#1", "int.Init#2"},
     "float f = -1.9; double d = 2.75d; long l = 0x100000001L;\n"
     "P((new int(f)).ToString()); P((new int(d)).ToString()); P((new int(l)).ToString());",
     "-1\n2\n1"},
    {{"int.ToString#1", "int.Parse"},
     "int v = 255; int w = 42;\n"
     "P(v.ToString(\"%x\")); P(w.ToString(\"[%5d]\")); P(w.ToString(\"%030d\"));\n"
     "P(int.Parse(\"0x1F\").ToString()); P(int.Parse(\"010\").ToString()); P(int.Parse(\"08\").ToString());\n"
     "P(int.Parse(\"12ab\").ToString()); P(int.Parse(\"\").ToString()); P(int.Parse(\"  -7\").ToString());",
     "ff\n[   42]\n00000000000000000000\n31\n8\n0\n12\n0\n-7"},

    // [SECTION] long
    {{"long.Add", "long.Sub", "long.Mul", "long.Div", "long.Mod", "long.ToString#0", "long.MaxValue",
      "long.MinValue"},
     "long a = 5000000000L; long b = -3L;\n"
     "P((a + b).ToString()); P((a - b).ToString()); P((a * b).ToString()); P((a / b).ToString());\n"
     "P((a % b).ToString()); P(long.MaxValue.ToString()); P(long.MinValue.ToString()); long z = 0L; P(z.ToString());",
     "4999999997\n5000000003\n-15000000000\n-1666666666\n2\n9223372036854775807\n-9223372036854775808\n0"},
    {{"long.AddAssign", "long.SubAssign", "long.MulAssign", "long.DivAssign", "long.ModAssign", "long.BorAssign",
      "long.BandAssign", "long.ShlAssign", "long.ShrAssign", "long.XorAssign"},
     "long x = 6L; x += 4294967296L; P(x.ToString()); x -= 4294967296L; P(x.ToString()); x *= 3L; P(x.ToString());\n"
     "x /= 4L; P(x.ToString()); x %= 4L; P(x.ToString()); x |= 5L; P(x.ToString()); x &= 6L; P(x.ToString());\n"
     "x <<= 40L; P(x.ToString()); x >>= 39L; P(x.ToString()); x ^= 10L; P(x.ToString());",
     "4294967302\n6\n18\n4\n0\n5\n4\n4398046511104\n8\n2"},
    {{"long.Ge", "long.Le", "long.Geq", "long.Leq", "long.Eq", "long.Neq"},
     "long big = 4294967296L; long small = 1L;\n"
     "P((big > big).ToString()); P((big >= big).ToString()); P((small < big).ToString()); P((big <= small).ToString());\n"
     "P((big == 4294967296L).ToString()); P((big != big).ToString());\n"
     "if small < big { P(\"lt\"); } if big > small { P(\"gt\"); } if big != small { P(\"neq\"); }",
     "false\ntrue\ntrue\nfalse\ntrue\nfalse\nlt\ngt\nneq"},
    {{"long.Bor", "long.Band", "long.Shl", "long.Shr", "long.Xor", "long.Bnot", "long.Neg"},
     "long a = 12L; long one = 1L; long m = -32L; long five = 5L;\n"
     "P((a | 3L).ToString()); P((a & 10L).ToString()); P((one << 40L).ToString()); P((m >> 2L).ToString());\n"
     "P((a ^ 10L).ToString()); P((~five).ToString()); P((-a).ToString());",
     "15\n8\n1099511627776\n-8\n6\n-6\n-12"},
    {{"long.Inc", "long.Dec"},
     "long i = 4294967295L; i++; P(i.ToString()); i--; i--; P(i.ToString());",
     "4294967296\n4294967294"},
    {{"long.Init#0", "long.Init#1", "long.Init#2"},
     "float f = -2.5; int i = -7; double d = 1e10d;\n"
     "P((new long(f)).ToString()); P((new long(i)).ToString()); P((new long(d)).ToString());",
     "-2\n-7\n10000000000"},
    {{"long.ToString#1", "long.Parse"},
     "long v = 5000000000L;\n"
     "P(v.ToString(\"%lld\")); P(v.ToString(\"<%12lld>\"));\n"
     "P(long.Parse(\"0x7fffffffffffffff\").ToString()); P(long.Parse(\" -12\").ToString()); "
     "P(long.Parse(\"077\").ToString());",
     "5000000000\n<  5000000000>\n9223372036854775807\n-12\n63"},

    // [SECTION] float
    {{"float.Add", "float.Sub", "float.Mul", "float.Div", "float.Mod", "float.Neg", "float.ToString#0"},
     "float a = 7.5; float b = 2.25; float two = 2.0; float m = -7.5;\n"
     "P((a + b).ToString()); P((a - b).ToString()); P((a * two).ToString()); P((a / two).ToString());\n"
     "P((a % two).ToString()); P((m % two).ToString()); P((-a).ToString());\n"
     "float tenth = 0.1; float huge = 1e20; P(tenth.ToString()); P(huge.ToString());",
     "9.75\n5.25\n15\n3.75\n1.5\n-1.5\n-7.5\n0.1\n1e+20"},
    {{"float.AddAssign", "float.SubAssign", "float.MulAssign", "float.DivAssign", "float.ModAssign"},
     "float x = 1.5; x += 2.0; P(x.ToString()); x -= 0.5; P(x.ToString()); x *= 4.0; P(x.ToString());\n"
     "x /= 8.0; P(x.ToString()); x %= 1.0; P(x.ToString());",
     "3.5\n3\n12\n1.5\n0.5"},
    {{"float.Ge", "float.Le", "float.Geq", "float.Leq", "float.Eq", "float.Neq"},
     "float a = 1.5; float b = 2.5; float nan = Math.Sqrt(-1.0);\n"
     "P((a > b).ToString()); P((a < b).ToString()); P((a >= a).ToString()); P((b <= a).ToString());\n"
     "P((a == a).ToString()); P((a != b).ToString()); P((nan == nan).ToString()); P((nan != nan).ToString());\n"
     "if a < b { P(\"lt\"); } if nan < a { P(\"nan lt\"); } if nan >= a { P(\"nan geq\"); }",
     "false\ntrue\ntrue\nfalse\ntrue\ntrue\nfalse\ntrue\nlt"},
    {{"float.Init#0", "float.Init#1", "float.Init#2", "float.Init2"},
     "byte[] bytes = new byte[](1); int i = -3; double d = 0.5d; long l = 3000000000L;\n"
     "P((new float(bytes[0])).ToString()); P((new float(i)).ToString()); P((new float(d)).ToString());\n"
     "P(float.Init2(l).ToString());",
     "0\n-3\n0.5\n3e+09"},
    {{"float.ToString#1", "float.Parse", "float.Bits"},
     "float pi = 3.14159; float one = 1.0;\n"
     "P(pi.ToString(\"%.2f\")); P(pi.ToString(\"[%8.3f]\")); P(one.Bits.ToString()); P(Math.Pi.Bits.ToString());\n"
     "P(float.Parse(\"2.5\").ToString()); P(float.Parse(\"-1e3\").ToString()); P(float.Parse(\"abc\").ToString());",
     "3.14\n[   3.142]\n1065353216\n1078530011\n2.5\n-1000\n0"},

    // [SECTION] double
    {{"double.Add", "double.Sub", "double.Mul", "double.Div", "double.Mod", "double.Neg", "double.ToString"},
     "double a = 7.5d; double b = 2.25d; double three = 3.0d; double m = -7.5d;\n"
     "P((a + b).ToString()); P((a - b).ToString()); P((a * three).ToString()); P((1.0d / three).ToString());\n"
     "P((a % 2.0d).ToString()); P((m % 2.0d).ToString()); P((-a).ToString()); P((1e300d * 10.0d).ToString());",
     "9.75\n5.25\n22.5\n0.333333\n1.5\n-1.5\n-7.5\n1e+301"},
    {{"double.AddAssign", "double.SubAssign", "double.MulAssign", "double.DivAssign", "double.ModAssign"},
     "double x = 1.5d; x += 2.0d; P(x.ToString()); x -= 0.5d; P(x.ToString()); x *= 4.0d; P(x.ToString());\n"
     "x /= 8.0d; P(x.ToString()); x %= 1.0d; P(x.ToString());",
     "3.5\n3\n12\n1.5\n0.5"},
    {{"double.Ge", "double.Le", "double.Geq", "double.Leq", "double.Eq", "double.Neq"},
     "double a = 1.5d; double b = 2.5d;\n"
     "P((a > b).ToString()); P((a < b).ToString()); P((a >= a).ToString()); P((b <= a).ToString());\n"
     "P((a == a).ToString()); P((a != b).ToString()); if b > a { P(\"gt\"); } if a <= a { P(\"leq\"); }",
     "false\ntrue\ntrue\nfalse\ntrue\ntrue\ngt\nleq"},
    {{"double.Init#0", "double.Init#1", "double.Init2"},
     "int i = -3; float f = 0.25; long l = 9007199254740993L;\n"
     "P((new double(i)).ToString()); P((new double(f)).ToString()); P(double.Init2(l).ToString());",
     "-3\n0.25\n9.0072e+15"},

    // [SECTION] bool
    WithHelpers(
    {{"bool.And", "bool.Or", "bool.Not", "bool.Xor", "bool.Eq", "bool.Neq", "bool.ToString"},
     "bool t = true; bool f = false;\n"
     "P((t && f).ToString()); P((t || f).ToString()); P((!t).ToString()); P((t ^ f).ToString()); P((t ^ t).ToString());\n"
     "P((t == f).ToString()); P((t != f).ToString());\n"
     "if f && Loud(\"and\") { P(\"no\"); } if t || Loud(\"or\") { P(\"short\"); } if !f { P(\"not\"); }\n"
     "if t && Loud(\"right\") { P(\"both\"); }",
     "false\ntrue\nfalse\ntrue\nfalse\nfalse\ntrue\nshort\nnot\nright\nboth"},
    "static bool Loud(string s) { P(s); return true; }\n"),

    // [SECTION] Math
    {{"Math.Abs#0", "Math.Abs#1", "Math.Abs#2", "Math.Abs#3"},
     "int i = -5; long l = -5000000000L; float f = -2.5; double d = -0.0d;\n"
     "P(Math.Abs(i).ToString()); P(Math.Abs(int.MinValue).ToString()); P(Math.Abs(l).ToString());\n"
     "P(Math.Abs(long.MinValue).ToString()); P(Math.Abs(f).ToString()); P(Math.Abs(d).ToString());",
     "5\n-2147483648\n5000000000\n-9223372036854775808\n2.5\n0"},
    {{"Math.Max#0", "Math.Max#1", "Math.Max#2", "Math.Max#3", "Math.Min#0", "Math.Min#1", "Math.Min#2",
      "Math.Min#3"},
     "float nan = Math.Sqrt(-1.0); float one = 1.0; double dnan = Math.Sqrt(-1.0d); double done = 1.0d;\n"
     "P(Math.Max(3, 7).ToString()); P(Math.Max(3L, 7000000000L).ToString()); P(Math.Min(3, 7).ToString());\n"
     "P(Math.Min(-3L, 7L).ToString());\n"
     "P(Math.Max(nan, one).ToString()); float m = Math.Max(one, nan); P((m != m).ToString());\n"
     "float n = Math.Min(nan, one); P((n != n).ToString()); P(Math.Min(one, nan).ToString());\n"
     "P(Math.Max(dnan, done).ToString()); double dm = Math.Max(done, dnan); P((dm != dm).ToString());\n"
     "double dn = Math.Min(dnan, done); P((dn != dn).ToString()); P(Math.Min(done, dnan).ToString());",
     "7\n7000000000\n3\n-3\n1\ntrue\ntrue\n1\n1\ntrue\ntrue\n1"},
    {{"Math.Round#0", "Math.Round#1", "Math.Floor#0", "Math.Floor#1", "Math.Ceil#0", "Math.Ceil#1",
      "Math.Truncate#0", "Math.Truncate#1"},
     "double h = 2.5d; double nh = -2.5d; float fh = 2.5; float fn = -1.5; double dn = -1.7d;\n"
     "P(Math.Round(h).ToString()); P(Math.Round(nh).ToString()); P(Math.Round(fh).ToString());\n"
     "P(Math.Floor(dn).ToString()); P(Math.Floor(fn).ToString()); P(Math.Ceil(dn).ToString());\n"
     "P(Math.Ceil(fn).ToString()); P(Math.Truncate(dn).ToString()); P(Math.Truncate(fn).ToString());",
     "3\n-3\n3\n-2\n-2\n-1\n-1\n-1\n-1"},
    {{"Math.Sqrt#0", "Math.Sqrt#1", "Math.Sin#0", "Math.Sin#1", "Math.Cos#0", "Math.Cos#1", "Math.Tan#0",
      "Math.Tan#1", "Math.Asin#0", "Math.Asin#1", "Math.Acos#0", "Math.Acos#1", "Math.Atan#0", "Math.Atan#1"},
     "double zero = 0.0d; double one = 1.0d; float fzero = 0.0; float fone = 1.0;\n"
     "P(Math.Sqrt(16.0d).ToString()); P(Math.Sqrt(2.25).ToString()); P(Math.Sin(zero).ToString());\n"
     "P(Math.Sin(fzero).ToString()); P(Math.Cos(zero).ToString()); P(Math.Cos(fzero).ToString());\n"
     "P(Math.Tan(zero).ToString()); P(Math.Tan(fzero).ToString()); P(Math.Asin(one).ToString());\n"
     "P(Math.Asin(fone).ToString()); P(Math.Acos(one).ToString()); P(Math.Acos(fone).ToString());\n"
     "P(Math.Atan(one).ToString()); P(Math.Atan(fone).ToString());",
     "4\n1.5\n0\n0\n1\n1\n0\n0\n1.5708\n1.5708\n0\n0\n0.785398\n0.785398"},
    {{"Math.Log#0", "Math.Log#1", "Math.Log10#0", "Math.Log10#1", "Math.Exp#0", "Math.Exp#1", "Math.Exp2#0",
      "Math.Exp2#1", "Math.Pow#0", "Math.Pow#1", "Math.Remainder#0", "Math.Remainder#1"},
     "double one = 1.0d; float fone = 1.0;\n"
     "P(Math.Log(one).ToString()); P(Math.Log(fone).ToString()); P(Math.Log10(1000.0d).ToString());\n"
     "P(Math.Log10(100.0).ToString()); P(Math.Exp(0.0d).ToString()); P(Math.Exp(0.0).ToString());\n"
     "P(Math.Exp2(10.0d).ToString()); P(Math.Exp2(3.0).ToString()); P(Math.Pow(2.0d, 10.0d).ToString());\n"
     "P(Math.Pow(1.5, 2.0).ToString()); P(Math.Remainder(5.0d, 2.0d).ToString());\n"
     "P(Math.Remainder(7.0d, 2.0d).ToString()); P(Math.Remainder(7.0, 2.0).ToString());",
     "0\n0\n3\n2\n1\n1\n1024\n8\n1024\n2.25\n1\n-1\n-1"},
    {{"Math.Sign#0", "Math.Sign#1"},
     "float fz = 0.0; float fnz = -fz; double dz = 0.0d; double dnz = -dz; float neg = -3.0;\n"
     "P(Math.Sign(fz).ToString()); P(Math.Sign(fnz).ToString()); P(Math.Sign(dz).ToString());\n"
     "P(Math.Sign(dnz).ToString()); P(Math.Sign(neg).ToString()); P(Math.Sign(2.0d).ToString());",
     "true\nfalse\ntrue\nfalse\nfalse\ntrue"},
    {{"Math.Lerp#0", "Math.Lerp#1"},
     "float a = 2.0; float b = 4.0; float f = 0.25; double da = 0.0d; double db = 10.0d; double df = 0.3d;\n"
     "P(Math.Lerp(a, b, f).ToString()); P(Math.Lerp(da, db, df).ToString());",
     "2.5\n3"},
    Result({"Math.Lerp#2"}, "vec2 a = new vec2(0.0, 2.0); vec2 b = new vec2(4.0, 8.0);", "vec2",
           "Math.Lerp(a, b, 0.5)", kShowVec2, "2,5\n0,2\n4,8", "P(a.x.ToString() + \",\" + a.y.ToString()); "
           "P(b.x.ToString() + \",\" + b.y.ToString());"),
    Result({"Math.Lerp#3"}, "vec3 a = new vec3(0.0, 2.0, -4.0); vec3 b = new vec3(4.0, 8.0, 4.0);", "vec3",
           "Math.Lerp(a, b, 0.25)", kShowVec3, "1,3.5,-2"),
    Result({"Math.Lerp#4"}, "vec4 a = new vec4(0.0, 2.0, -4.0, 1.0); vec4 b = new vec4(4.0, 8.0, 4.0, 1.0);", "vec4",
           "Math.Lerp(a, b, 0.75)", kShowVec4, "3,6.5,2,1"),
    {{"Math.MapRangeUmclamped", "Math.MapRangeClamped", "Math.NormalizeToRange"},
     "float five = 5.0; float zero = 0.0; float ten = 10.0;\n"
     "P(Math.MapRangeUmclamped(five, zero, ten, 100.0, 200.0).ToString());\n"
     "P(Math.MapRangeUmclamped(15.0, zero, ten, 100.0, 200.0).ToString());\n"
     "P(Math.MapRangeClamped(15.0, zero, ten, 100.0, 200.0).ToString());\n"
     "P(Math.MapRangeClamped(-5.0, zero, ten, 100.0, 200.0).ToString());\n"
     "P(Math.MapRangeClamped(five, five, five, 100.0, 200.0).ToString());\n"
     "P(Math.NormalizeToRange(five, zero, 20.0).ToString());",
     "150\n250\n200\n100\n200\n0.25"},
    {{"Math.Clamp#0", "Math.Clamp#1", "Math.Clamp#2", "Math.Pi"},
     "float nan = Math.Sqrt(-1.0); float three = 3.0; float zero = 0.0;\n"
     "P(Math.Clamp(5, 3, 0).ToString()); P(Math.Clamp(-1, 3, 0).ToString()); P(Math.Clamp(2, 3, 0).ToString());\n"
     "P(Math.Clamp(4.5, three, zero).ToString()); float c = Math.Clamp(nan, three, zero); P((c != c).ToString());\n"
     "P(Math.Clamp(-0.5d, 1.0d, 0.0d).ToString()); P(Math.Pi.ToString());",
     "3\n0\n2\n3\ntrue\n0\n3.14159"},
};

// Needs no fixture, since it only compares the names in the rows with the binding tables. A row
// must use the exact names, with "#0", "#1" and so on wherever a class has several records of one
// name: giving "int.Parse" an overload would turn it into "int.Parse#0" and fail here until the
// row is renamed. The names a row lists and the calls in its script are kept in step by hand.
TEST(NumberMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Numbers, kNumberRows); }
// One run is enough because each row keeps the default need, Library. The fixture's words are
// passed as for other families, though no row here uses "@DIR@". Integer lines rest on wrapping
// and truncation: int.MaxValue + 1 is expected as -2147483648, and 17 / -5 as -3 with remainder 2.
// In the bool row Loud prints its argument, so the absence of "and" and "or" from the expected
// lines shows that && and || skip their right side, and "right" shows that it runs when needed.
TEST_F(TLibraryMembers, Numbers) { RunRows(kNumberRows, TRowNeeds::Library, log, words); }

}  // namespace
}  // namespace member_walk
