// Every member of string and wstring called from compiled code: string
// receivers that are locals and literals, results kept, used inside
// expressions and passed on, the members that change their text in place,
// slices with every form of range, the searches, the hashes and codes, the
// char arrays and the range checks.

#include "nemra/engine/members/MemberFixtures.h"

namespace member_walk {
namespace {

// The show text of a Result row whose result is a string: the dollar sign stands for the result,
// and P takes strings, so nothing has to be converted. The expected text lists the result first
// and then what the row's closing statements print. With a = "ab" and b = "cd", a + b gives the
// line "abcd", and P(a + " " + b) then gives "ab cd". Such closing prints of the receiver matter:
// they show that Add, Reverse, Substring or Replace returned a new text and left the old one
// alone, where Insert, Remove, Resize and Trim must change it.
const char* const kShow = "$";
const char* const kShowWide = "$.ToString()";
// The pieces of a string array between bars, and their count.
const char* const kShowPieces = "Pieces($)";
const char* const kPieces =
    "static string Pieces(string[] a) { string s = a.Len.ToString(); for (int i = 0; i < a.Len; i++) "
    "{ s += \"|\" + a[i]; } return s; }\n"
    "static string WidePieces(wstring[] a) { string s = a.Len.ToString(); for (int i = 0; i < a.Len; i++) "
    "{ s += \"|\" + a[i].ToString(); } return s; }\n"
    "static string Units(char[] a) { string s = a.Len.ToString(); for (int i = 0; i < a.Len; i++) "
    "{ s += \" \" + a[i].Int.ToString(); } return s; }\n";

// Adds the three functions above to a row's script. A row that calls Pieces, WidePieces or Units,
// in its show text or in its statements, must be wrapped in this, or the script names a function
// it doesn't have. The row is taken by value and moved on, so a temporary from Result or a braced
// row can be passed straight in. All three functions go along even when the row uses one, as the
// ToCharArray rows do with Units.
TMemberRow Pieces(TMemberRow row) { return WithHelpers(std::move(row), kPieces); }

const std::vector<TMemberRow> kTextRows = {
    // [SECTION] string
    {{"string.Init#0", "string.Len", "string.Clone", "string.Assign", "string.CleanUp"},
     "string e = new string(); P(\"[\" + e + \"]\" + e.Len.ToString()); string a = \"h\\u{E9}llo\"; P(a.Len.ToString());\n"
     "string c = string.Clone(a); c += \"!\"; string b = \"old\"; string.Assign(ref b, c); c += \"?\";\n"
     "P(a); P(b); P(c); string t = a + \"x\"; string.CleanUp(t); P(\"[\" + t + \"]\");",
     "[]0\n6\nh\xC3\xA9llo\nh\xC3\xA9llo!\nh\xC3\xA9llo!?\n[]"},
    Result({"string.Add#0"}, "string a = \"ab\"; string b = \"cd\";", "string", "a + b", kShow, "abcd\nab cd",
           "P(a + \" \" + b);"),
    Result({"string.Add#1"}, "string a = \"ab\";", "string", "a + new char(0x20AC)", kShow, "ab\xE2\x82\xAC\nab",
           "P(a);"),
    {{"string.AddAssign#0", "string.AddAssign#1"},
     "string s = \"a\"; s += \"bc\"; P(s); s += new char(0x41); s += new char(0xE9); P(s); P(s.Len.ToString());\n"
     "string t = \"\"; for (int i = 0; i < 40; i++) { t += \"xy\"; } P(t.Len.ToString()); P(t.Substring(76, 10));",
     "abc\nabcA\xC3\xA9\n6\n80\nxyxy"},
    {{"string.Eq", "string.Neq", "string.Le", "string.Leq", "string.Ge", "string.Geq"},
     "string a = \"a\"; string b = \"b\"; string ab = \"ab\"; string abc = \"abc\"; string hi = \"\\u{E9}\";\n"
     "P((b > a).ToString()); P((ab < abc).ToString()); P((a >= a).ToString()); P((b <= a).ToString());\n"
     "P((ab == \"ab\").ToString()); P((ab != \"ab\").ToString()); P((hi > abc).ToString());\n"
     "if ab < abc { P(\"lt\"); } if a != b { P(\"neq\"); } if abc == \"abc\" { P(\"eq\"); }",
     "true\ntrue\ntrue\nfalse\ntrue\nfalse\ntrue\nlt\nneq\neq"},
    {{"string.Index#0", "string.Newindex#0"},
     "string s = \"\\u{E9}bc\"; P(s[0].Int.ToString()); P(s[2].Int.ToString()); string t = \"abc\";\n"
     "t[0] = new char(0x41); t[1] = new char(0x142); P(t); P(s);",
     "-61\n98\nABc\n\xC3\xA9" "bc"},
    Result({"string.Index#1"}, "string s = \"abc\";", "string", "s[0...-1] + \",\" + s[0..<-1] + \",\" + s[1...]",
           kShow, "abc,ab,bc\n[ab][][bc][abc]",
           "P(\"[\" + s[...1] + \"][\" + s[2...1] + \"][\" + s[-2...-1] + \"][\" + s[...2] + \"]\");"),
    {{"string.Newindex#1"},
     "string s = \"abc\"; s[1...1] = \"XY\"; P(s); s[...0] = \"<\"; P(s); s[3...] = \">\"; P(s); s[2...1] = \"z\";\n"
     "P(\"no\");",
     "aXYc\n<XYc\n<XY>\nfail: rangecheck fail"},
    Result({"string.Reverse"}, "string s = \"abc\";", "string", "string.Reverse(s)", kShow, "cba\nabc", "P(s);"),
    Result({"string.Substring"}, "string s = \"hello\";", "string", "s.Substring(1, 3) + \",\" + s.Substring(1, -1)",
           kShow, "ell,ello\nhello", "P(s);"),
    {{"string.Contains", "string.IndexOf#0", "string.IndexOf#1", "string.LastIndexOf#0", "string.LastIndexOf#1",
      "string.StartsWith", "string.EndsWith"},
     "string s = \"abcabc\";\n"
     "P(s.Contains(\"ca\").ToString()); P(s.Contains(\"\").ToString()); P(s.Contains(\"x\").ToString());\n"
     "P(s.IndexOf(\"c\").ToString()); P(s.IndexOf(\"c\", 3).ToString()); P(\"abc\".IndexOf(\"\").ToString());\n"
     "P(s.IndexOf(\"c\", 9).ToString()); P(s.IndexOf(\"c\", -1).ToString()); P(s.IndexOf(\"x\").ToString());\n"
     "P(s.LastIndexOf(\"c\").ToString()); P(s.LastIndexOf(\"c\", 3).ToString()); P(s.LastIndexOf(\"c\", -1).ToString());\n"
     "P(s.StartsWith(\"ab\").ToString()); P(s.StartsWith(\"bc\").ToString()); P(s.EndsWith(\"bc\").ToString());\n"
     "P(\"bc\".EndsWith(s).ToString()); P(s);",
     "true\ntrue\nfalse\n2\n5\n0\n-1\n-1\n-1\n5\n2\n5\ntrue\nfalse\ntrue\nfalse\nabcabc"},
    {{"string.Insert", "string.Remove"},
     "string s = \"hlo\"; s.Insert(1, \"el\"); P(s); string.Insert(s, 5, \"!\"); P(s); s.Remove(1, 3); P(s);\n"
     "s.Remove(1, 10); P(s);",
     "hello\nhello!\nho!\nh"},
    Result({"string.Replace"}, "string s = \"aaa\";", "string", "s.Replace(\"a\", \"aa\")", kShow, "aaaaaa\naaa\n[]",
           "P(s); P(\"[\" + \"abab\".Replace(\"ab\", \"\") + \"]\");"),
    {{"string.Resize"},
     "string s = \"ab\"; s.Resize(4); P(s.Len.ToString()); P(s[3].Int.ToString()); s.Resize(1); P(s); s.Resize(-1);\n"
     "P(\"no\");",
     "4\n0\na\nfail: rangecheck fail"},
    Result({"string.FromHexString", "string.HexString"}, "string h = \"4A\";", "string", "string.FromHexString(h)", kShow,
           "J\n[][]\n01AB", "P(\"[\" + string.FromHexString(\"4a\") + \"][\" + string.FromHexString(\"4A5\") + \"]\");\n"
           "P(string.FromHexString(\"01AB\").HexString);"),
    Result({"string.FromBase64", "string.Base64"}, "string s = \"hello\";", "string", "s.Base64", kShow,
           "aGVsbG8=\nhello\nhe\nhello", "P(string.FromBase64(s.Base64)); P(string.FromBase64(\"aGU=\"));\nP(s);"),
    {{"string.Sha1", "string.MD5", "string.Uppercased", "string.Lowercased"},
     "string s = \"abc\"; P(s.Sha1); P(s.MD5); string m = \"aBc1\"; P(m.Uppercased); P(m.Lowercased); P(m);\n"
     "P((m.Uppercased + m.Lowercased).Len.ToString());",
     "a9993e364706816aba3e25717850c26c9cd0d89d\n900150983cd24fb0d6963f7d28e17f72\nABC1\nabc1\naBc1\n8"},
    Result({"string.Range"}, "string s = \"abc\";", "range", "s.Range", "$.ToString() + \" \" + $.Upper.ToString()",
           "(0,2,1) 2"),
    {{"string.IntPtr", "string.Init#2"},
     "string s = \"hi\"; IntPtr p = s.IntPtr; string t = new string(p); P(t); IntPtr none = default(IntPtr);\n"
     "P(\"[\" + new string(none) + \"]\");",
     "hi\n[]"},
    Pieces(Result({"string.Init#1", "string.ToCharArray"}, "char[] cs = [new char(72), new char(105)];", "string",
                  "new string(cs)", kShow, "Hi\n3 97 55348 56606", "P(Units(\"a\\u{1D11E}\".ToCharArray()));")),
    {{"string.Trim"}, "string s = \"\\t x y \\n\"; s.Trim(); P(\"[\" + s + \"]\"); string b = \"   \"; string.Trim(b);\n"
                      "P(\"[\" + b + \"]\");",
     "[x y]\n[]"},
    WaitsFor(Result({"string.Trimmed"}, "string s = \"  a b  \";", "string", "s.Trimmed", "\"[\" + $ + \"]\"",
                    "[a b]\n[  a b  ]\n[][]", "P(\"[\" + s + \"]\"); P(\"[\" + \"\".Trimmed + \"][\" + \" \\t\".Trimmed + \"]\");"),
             "Trimmed"),
    Pieces(Result({"string.Split"}, "string s = \"a,b,,c\";", "string[]", "s.Split(\",\")", kShowPieces, "4|a|b||c\n2|a|b\n2|a| b\n0",
                  "P(Pieces(\"a,b,\".Split(\",\"))); P(Pieces(\"a, b\".Split(\", \"))); P(Pieces(\"\".Split(\",\")));")),
    {{"string.Join#0", "string.Join#1"},
     "string[] parts = [\"a\", \"b\", \"c\"]; P(string.Join(\", \", parts)); string[] none = new string[](0);\n"
     "P(\"[\" + string.Join(\",\", none) + \"]\"); string[] one = [\"x\"]; P(string.Join(\",\", one));\n"
     "char[] cs = [new char(72), new char(0x20AC)]; P(string.Join(\"-\", cs)); P(parts[1]);",
     "a, b, c\n[]\nx\nH-\xE2\x82\xAC\nb"},

    // [SECTION] wstring
    {{"wstring.Init#0", "wstring.Init#1", "wstring.Len", "wstring.ToString", "wstring.Clone", "wstring.Assign",
      "wstring.CleanUp"},
     "wstring e = new wstring(); P(\"[\" + e.ToString() + \"]\" + e.Len.ToString()); wstring w = new wstring(\"h\\u{E9}\");\n"
     "P(w.Len.ToString()); P(w.ToString()); wstring c = wstring.Clone(w); c += L\"!\"; wstring b = new wstring();\n"
     "wstring.Assign(ref b, c); c += L\"?\"; P(w.ToString() + \" \" + b.ToString() + \" \" + c.ToString());\n"
     "wstring t = w + L\"x\"; wstring.CleanUp(t); P(\"[\" + t.ToString() + \"]\");",
     "[]0\n2\nh\xC3\xA9\nh\xC3\xA9 h\xC3\xA9! h\xC3\xA9!?\n[]"},
    Result({"wstring.Add#0"}, "wstring a = L\"ab\"; wstring b = L\"cd\";", "wstring", "a + b", kShowWide, "abcd\nab",
           "P(a.ToString());"),
    Result({"wstring.Add#1"}, "wstring a = L\"ab\";", "wstring", "a + new char(0x20AC)", kShowWide, "ab\xE2\x82\xAC"),
    {{"wstring.AddAssign#0", "wstring.AddAssign#1", "wstring.AddAssign#2"},
     "wstring w = L\"a\"; w += L\"b\"; w += \"\\u{E9}\"; w += new char(0x41); P(w.ToString()); P(w.Len.ToString());",
     "ab\xC3\xA9" "A\n4"},
    {{"wstring.Eq", "wstring.Neq", "wstring.Le", "wstring.Leq", "wstring.Ge", "wstring.Geq"},
     "wstring a = L\"a\"; wstring b = L\"b\"; wstring ab = L\"ab\"; wstring abc = L\"abc\";\n"
     "P((b > a).ToString()); P((ab < abc).ToString()); P((a >= a).ToString()); P((b <= a).ToString());\n"
     "P((ab == L\"ab\").ToString()); P((ab != L\"ab\").ToString()); if a != b { P(\"neq\"); }",
     "true\ntrue\ntrue\nfalse\ntrue\nfalse\nneq"},
    {{"wstring.Index#0", "wstring.Newindex#0"},
     "wstring w = new wstring(\"\\u{FFFF}b\"); P(w[0].Int.ToString()); w[1] = new char(0x10041); P(w[1].Int.ToString());\n"
     "int i = 2; P(w[i].Int.ToString());",
     "65535\n65\nfail: rangecheck fail"},
    Result({"wstring.Index#1"}, "wstring w = L\"abc\";", "wstring", "w[0..<-1]", kShowWide, "ab\n[bc][][abc]",
           "P(\"[\" + w[1...].ToString() + \"][\" + w[2...1].ToString() + \"][\" + w[0...-1].ToString() + \"]\");"),
    {{"wstring.Newindex#1"},
     "wstring w = L\"abc\"; w[1...1] = L\"XY\"; P(w.ToString()); w[2...1] = L\"z\"; P(\"no\");",
     "aXYc\nfail: rangecheck fail"},
    Result({"wstring.Reverse", "wstring.Substring"}, "wstring w = L\"hello\";", "wstring",
           "wstring.Reverse(w.Substring(1, 3))", kShowWide, "lle\nhello", "P(w.ToString());"),
    {{"wstring.Contains", "wstring.IndexOf#0", "wstring.IndexOf#1", "wstring.LastIndexOf#0",
      "wstring.LastIndexOf#1", "wstring.StartsWith", "wstring.EndsWith"},
     "wstring w = L\"abcabc\"; P(w.Contains(L\"ca\").ToString()); P(w.IndexOf(L\"c\").ToString());\n"
     "P(w.IndexOf(L\"c\", 3).ToString()); P(w.LastIndexOf(L\"c\").ToString()); P(w.LastIndexOf(L\"c\", 3).ToString());\n"
     "P(w.StartsWith(L\"ab\").ToString()); P(w.EndsWith(L\"ab\").ToString()); P(w.IndexOf(L\"x\").ToString());",
     "true\n2\n5\n5\n2\ntrue\nfalse\n-1"},
    {{"wstring.Insert", "wstring.Remove"},
     "wstring w = L\"hlo\"; w.Insert(1, L\"el\"); P(w.ToString()); w.Remove(1, 3); P(w.ToString());",
     "hello\nho"},
    Result({"wstring.Replace"}, "wstring w = L\"abab\";", "wstring", "w.Replace(L\"b\", L\"xy\")", kShowWide,
           "axyaxy\nabab", "P(w.ToString());"),
    {{"wstring.Range", "wstring.Uppercased", "wstring.Lowercased"},
     "wstring w = L\"aB1\"; P(w.Range.ToString()); P(w.Uppercased.ToString()); P(w.Lowercased.ToString());\n"
     "P(w.ToString());",
     "(0,2,1)\nAB1\nab1\naB1"},
    Pieces({{"wstring.Init#2", "wstring.ToCharArray"},
            "char[] cs = [new char(72), new char(105)]; wstring w = new wstring(cs); P(w.ToString());\n"
            "P(Units((new wstring(\"a\\u{1D11E}\")).ToCharArray()));",
            "Hi\n3 97 55348 56606"}),
    {{"wstring.Trim"}, "wstring w = L\"\\t x \\r\"; w.Trim(); P(\"[\" + w.ToString() + \"]\");", "[x]"},
    WaitsFor(Result({"wstring.Trimmed"}, "wstring w = L\" a \";", "wstring", "w.Trimmed", kShowWide, "a\n[ a ]",
                    "P(\"[\" + w.ToString() + \"]\");"),
             "Trimmed"),
    Pieces(Result({"wstring.Split"}, "wstring w = L\"a,b,,c\";", "wstring[]", "w.Split(L\",\")", "WidePieces($)",
                  "4|a|b||c")),
    {{"wstring.Join#0", "wstring.Join#1"},
     "wstring[] parts = [L\"a\", L\"b\"]; P(wstring.Join(L\"+\", parts).ToString());\n"
     "char[] cs = [new char(72), new char(105)]; P(wstring.Join(L\"\", cs).ToString()); P(parts[0].ToString());",
     "a+b\nHi\na"},
};

// Checks the names at the head of the rows, not what the scripts do. An overloaded member carries
// a number, and each overload is named separately: string.Init#0, #1 and #2 stand in three
// different rows, because each needs another kind of argument. One row may name several members
// when a single script calls them all, as the search row does with seven. When a script loses its
// call to a member, take the name out of its row too, or the list claims a call that is no longer
// made.
TEST(TextMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Texts, kTextRows); }
// Runs the same rows that the test above checks, so the list of names and the scripts can't drift
// apart. A line "fail: rangecheck fail" in a row is output the script is meant to give: Resize(-1)
// must stop it, and the P("no") after it must not print. Not every odd argument fails, though.
// Substring(76, 10) on 80 characters returns the last four, Remove(1, 10) on "ho!" leaves "h", and
// IndexOf with a start of 9 or -1 in "abcabc" returns -1. Keep a failing statement last in its
// script, since nothing after it is tested.
TEST_F(TLibraryMembers, Texts) { RunRows(kTextRows, TRowNeeds::Library, log, words); }

}  // namespace
}  // namespace member_walk
