// Every member of the runtime library's classes called from compiled code:
// regular expressions with function literals as arguments, files and
// folders in a folder of the test's own, JSON documents, tweens and noise;
// and in the game layer's fixture the members that need the renderer and
// the game control (pictures, shaders, framebuffers, buffers, the draw
// functions, downloads).

#include "nemra/engine/members/MemberFixtures.h"

namespace member_walk {
namespace {

// Checks regular expressions, file access, dynamic libraries, JSON, tweens, noise and graphics
// calls by running scripts and comparing their printed lines. A single table holds two kinds of
// row: plain ones, and those wrapped in Game, which ask for the game fixture. The name check takes
// the whole table, while two separate tests run it, once with library needs and once with game
// needs. File rows write @DIR@ for the test folder, in expected messages as well as in scripts.
// Static state set by a script can outlive it, so several rows reset or compare relative values.
const char* const kShow = "$";
// Script source that flattens a string array into one line: the length, then a bar before each
// element. The leading length and the bars keep empty elements visible. Splitting "a,b,,c" gives
// 4|a|b||c, where the double bar is the empty third piece. An empty array would print 0, while an
// array holding one empty string would print 1 and a bar, so the two can't be confused. Rows that
// call Pieces must add this text through WithHelpers.
const char* const kPieces =
    "static string Pieces(string[] a) { string s = a.Len.ToString(); for (int i = 0; i < a.Len; i++) "
    "{ s += \"|\" + a[i]; } return s; }\n";

// Marks a row as needing the renderer and game control, and returns it otherwise unchanged. The
// parameter is the function's own copy, so setting the field doesn't touch the argument. In the
// table this wrapper goes outermost, around IgnoringOtherLines where both are used. A row that
// draws but lacks the mark would not be requested by the game run at the end.
TMemberRow Game(TMemberRow row) {
  row.needs = TRowNeeds::Game;
  return row;
}

// An unknown regex flag gives null, but a broken pattern ends the script, so that case comes last
// and its P("no") must not print. Ranges print as start, inclusive end and step: in "xaby" group 1
// of a(b) is (2,2,1), and a missing group is (-1,-1,1) with empty text. Repeated Match calls on
// one text move forward: "aXa" gives true, true, false. In Replace, $$0 becomes the whole match,
// $$9 leaves the match as it was because there is no such group, and $$x comes out as a literal
// $x.
const std::vector<TMemberRow> kLibraryRows = {
    // [SECTION] Regex
    {{"Regex.Init"},
     "Regex ok = new Regex(\"a(b)\", \"gi\"); P((ok != null).ToString()); Regex bad = new Regex(\"a\", \"x\");\n"
     "P((bad == null).ToString()); Regex broken = new Regex(\"(\", \"\"); P(\"no\");",
     "true\ntrue\nfail: regex compile fail at 1: missing closing parenthesis"},
    {{"Regex.Match", "Regex.BeforeMatch", "Regex.AfterMatch", "Regex.Group", "Regex.GroupText",
      "Regex.BeforeMatchText", "Regex.AfterMatchText"},
     "Regex r = new Regex(\"a(b)\", \"\"); string text = \"xaby\"; P(r.Match(text).ToString());\n"
     "P(r.BeforeMatch().ToString()); P(r.AfterMatch().ToString()); P(r.Group(1).ToString()); P(r.Group(5).ToString());\n"
     "P(r.GroupText(1)); P(r.BeforeMatchText()); P(r.AfterMatchText()); P(\"[\" + r.GroupText(7) + \"]\");\n"
     "Regex a = new Regex(\"a\", \"\"); string t = \"aXa\"; P(a.Match(t).ToString() + a.Match(t).ToString() +\n"
     "a.Match(t).ToString()); P(text);",
     "true\n(0,0,1)\n(3,3,1)\n(2,2,1)\n(-1,-1,1)\nb\nx\ny\n[]\ntruetruefalse\nxaby"},
    Result({"Regex.BeforeMatchText"}, "Regex r = new Regex(\"[0-9]+\", \"\"); string s = \"ab12cd\"; r.Match(s);",
           "string", "r.BeforeMatchText()", kShow, "ab\ncd", "P(r.AfterMatchText());"),
    WithHelpers({{"Regex.MatchAll"},
                 "Regex r = new Regex(\"[0-9]\", \"\"); count = 0;\n"
                 "r.MatchAll(\"a1b22\", (Regex m) { count += 1; P(m.GroupText(0) + \" at \" + m.Group(0).start.ToString()); });\n"
                 "P(count.ToString()); r.MatchAll(\"none\", (Regex m) { P(\"no\"); });",
                 "1 at 1\n2 at 3\n2 at 4\n3"},
                "static int count;\n"),
    Result({"Regex.Replace"}, "Regex r = new Regex(\"[0-9]\", \"\"); string s = \"a1b2\";", "string",
           "r.Replace(s, \"[$$0]\")", kShow, "a[1]b[2]\na1b2\na1b2\nx$xy",
           "P(r.Replace(s, \"$$9\")); P(s); P((new Regex(\"-\", \"\")).Replace(\"x-y\", \"$$x\"));"),
    WaitsFor(Result({"Regex.Map"}, "Regex r = new Regex(\"[a-z]\", \"\"); string s = \"a1bc\";", "string",
                    "r.Map(s, (Regex m) => \"<\" + m.GroupText(0) + \">\")", kShow, "<a>1<b><c>\na1bc", "P(s);"),
             "Regex.Map with a function literal"),
    WithHelpers(Result({"Regex.Split"}, "Regex r = new Regex(\",\", \"\");", "string[]", "r.Split(\"a,b,,c\")",
                       "Pieces($)", "4|a|b||c\n1|abc\n2||x", "P(Pieces(r.Split(\"abc\"))); P(Pieces(r.Split(\",x\")));"),
                kPieces),

    // [SECTION] Files and folders
    WithHelpers({{"Directory.Create", "Directory.Exists", "Directory.GetFiles", "Directory.GetDirectories",
                  "Directory.Rename", "Directory.Delete"},
                 "P(Directory.Exists(\"@DIR@/a\").ToString()); P(Directory.Create(\"@DIR@/a/b\").ToString());\n"
                 "P(Directory.Exists(\"@DIR@/a/b\").ToString()); File.WriteAllText(\"@DIR@/a/b/f.txt\", \"x\");\n"
                 "File.WriteAllText(\"@DIR@/a/g.txt\", \"y\"); string[] files = Directory.GetFiles(\"@DIR@/a\");\n"
                 "P(files.Len.ToString() + \" \" + files[0].EndsWith(\"f.txt\").ToString() + \" \" + files[1]);\n"
                 "P(Pieces(Directory.GetDirectories(\"@DIR@/a\")));\n"
                 "P(Directory.Rename(\"@DIR@/a/b\", \"@DIR@/a/c\").ToString()); P(Directory.Exists(\"@DIR@/a/c\").ToString());\n"
                 "P(Directory.Delete(\"@DIR@/a/g.txt\").ToString()); P(File.Exists(\"@DIR@/a/g.txt\").ToString());\n"
                 "P(Directory.Exists(\"@DIR@/a/g.txt\").ToString());",
                 "false\ntrue\ntrue\n2 true g.txt\n1|b\ntrue\ntrue\ntrue\nfalse\nfalse"},
                kPieces),
    {{"File.WriteAllText", "File.ReadAllText", "File.AppendAllText", "File.Exists", "File.Rename", "File.Delete"},
     "File.WriteAllText(\"@DIR@/t.txt\", \"ab\"); File.AppendAllText(\"@DIR@/t.txt\", \"cd\");\n"
     "File.AppendAllText(\"@DIR@/new.txt\", \"n\"); P(File.ReadAllText(\"@DIR@/t.txt\"));\n"
     "P(File.ReadAllText(\"@DIR@/new.txt\")); P(\"[\" + File.ReadAllText(\"@DIR@/missing.txt\") + \"]\");\n"
     "P(File.Exists(\"@DIR@/t.txt\").ToString()); P(File.Rename(\"@DIR@/t.txt\", \"@DIR@/u.txt\").ToString());\n"
     "P(File.Exists(\"@DIR@/t.txt\").ToString() + File.Exists(\"@DIR@/u.txt\").ToString());\n"
     "P(File.Delete(\"@DIR@/u.txt\").ToString()); P(File.Exists(\"@DIR@/u.txt\").ToString());\n"
     "P(File.Delete(\"@DIR@/u.txt\").ToString());",
     "abcd\nn\n[]\ntrue\ntrue\nfalsetrue\ntrue\nfalse\ncouldn't unlink @DIR@/u.txt\nfalse"},
    Result({"File.GetLastWriteTime"}, "File.WriteAllText(\"@DIR@/d.txt\", \"x\");", "DateTime",
           "File.GetLastWriteTime(\"@DIR@/d.txt\")", "($.Year >= 2024).ToString()", "true\ntrue",
           "int y = File.GetLastWriteTime(\"@DIR@/none.txt\").Year; P((y == 1970 || y == 1969).ToString());"),
    {{"File.GetCreationTime", "File.GetLastAccessTime"},
     "File.WriteAllText(\"@DIR@/d.txt\", \"x\"); P((File.GetCreationTime(\"@DIR@/d.txt\").Year >= 2024).ToString());\n"
     "P((File.GetLastAccessTime(\"@DIR@/d.txt\").Year >= 2024).ToString());",
     "true\ntrue"},
    {{"File.OpenWrite", "File.Write", "File.Close", "File.IsOpened", "File.Length", "File.Position"},
     "File f = File.OpenWrite(\"@DIR@/w.bin\"); P(f.IsOpened.ToString()); P(f.Write(\"abcd\").ToString());\n"
     "P(f.Position.ToString() + \" \" + f.Length.ToString()); f.Close(); P(f.IsOpened.ToString());\n"
     "File none = File.OpenRead(\"@DIR@/missing.bin\"); P(none.IsOpened.ToString()); P(none.Write(\"x\").ToString());\n"
     "P(File.ReadAllText(\"@DIR@/w.bin\"));",
     "true\n4\n4 4\nfalse\nfalse\n0\nabcd"},
    {{"File.OpenRead", "File.Read", "File.Seek#0", "File.Seek#1"},
     "File.WriteAllText(\"@DIR@/r.bin\", \"wxyz\"); File f = File.OpenRead(\"@DIR@/r.bin\"); string data = \"\";\n"
     "P(f.Read(data, 10).ToString()); P(data.Len.ToString() + \" \" + data.Substring(0, 4) + \" \" + data[9].Int.ToString());\n"
     "P(f.Seek(1).ToString()); string two = \"\"; f.Read(two, 2); P(two); P(f.Seek(-1, 2).ToString());\n"
     "f.Read(two, 1); P(two); P(f.Seek(-3, 1).ToString()); P(f.Position.ToString()); f.Close();",
     "4\n10 wxyz 0\ntrue\nxy\ntrue\nzy\ntrue\n1"},
    {{"File.OpenAppend"},
     "File.WriteAllText(\"@DIR@/a.bin\", \"abcd\"); File f = File.OpenAppend(\"@DIR@/a.bin\"); f.Write(\"XY\");\n"
     "f.Seek(0, 2); f.Write(\"!\"); f.Close(); P(File.ReadAllText(\"@DIR@/a.bin\"));",
     "XYcd!"},

    // [SECTION] DynLib
    {{"DynLib.Load", "DynLib.GetSymbol"},
     "DynLib none = DynLib.Load(\"@DIR@/missing.so\"); P((none == null).ToString()); DynLib c = DynLib.Load(\"libc.so.6\");\n"
     "P((c != null).ToString()); P((c.GetSymbol(\"strlen\") != default(IntPtr)).ToString());\n"
     "P((c.GetSymbol(\"no_such_symbol_here\") == default(IntPtr)).ToString());",
     "true\ntrue\ntrue\ntrue"},

    // [SECTION] JSON
    {{"Json.Parse", "JsonDocument.GetString", "JsonDocument.GetInt", "JsonDocument.Len", "JsonDocument.IndexInt"},
     "JsonDocument d = Json.Parse(\"{\\\"a\\\": \\\"x\\\", \\\"long\\\": \\\"a text longer than sixteen bytes\\\", \\\"n\\\": 5}\");\n"
     "P(d.GetString(\"a\")); P(d.GetString(\"long\")); P(d.GetInt(\"n\").ToString());\n"
     "JsonDocument list = Json.Parse(\"[1, 2]\"); P((list != null).ToString()); P(list.Len().ToString());\n"
     "P((list.IndexInt(0) == null).ToString()); JsonDocument empty = Json.Parse(\"\"); P((empty == null).ToString());\n"
     "P((Json.Parse(\"{} x\") == null).ToString());",
     "x\na text longer than sixteen bytes\n0\ntrue\n0\ntrue\njson parse error 1, at 0\ntrue\njson parse error 2, at 3\n"
     "true"},
    Result({"JsonDocument.GetString"}, "JsonDocument d = Json.Parse(\"{\\\"k\\\": \\\"v\\\"}\");", "string",
           "d.GetString(\"k\")", kShow, "v"),
    {{"Json.Serialize", "Json.Deserialize"},
     "Regex any = new Regex(\"a\", \"\"); P(\"[\" + Json.Serialize(any) + \"]\");\n"
     "P((Json.Deserialize(\"{}\") == null).ToString());",
     "[]\ntrue"},
    WaitsFor({{"Json.Deserialize"},
              "P(\"${Json.Deserialize(\"{}\") == null} ${Json.Deserialize(\"{}\") == null}\");",
              "true true"},
             "two object-returning natives in one expression"),

    // [SECTION] Tween
    {{"Tween.Eval"},
     "P(Tween.Eval(0.0, 10.0, 0.5, Ease.LinearIn).ToString()); P(Tween.Eval(0.0, 10.0, 2.0, Ease.QuadIn).ToString());\n"
     "P(Tween.Eval(0.0, 10.0, -1.0, Ease.QuadOut).ToString()); P(Tween.Eval(0.0, 10.0, 0.5, Ease.QuadIn).ToString());\n"
     "P(Tween.Eval(4.0, 2.0, 1.0, Ease.SineInOut).ToString());",
     "5\n10\n0\n2.5\n2"},

    // [SECTION] Graphics without a device
    {{"Graphics.Noise#0", "Graphics.Noise#1"},
     "P(Graphics.Noise(0.0).ToString()); P(Graphics.Noise(0.0, 0.0).ToString()); bool inside = true;\n"
     "for (int i = 0; i < 50; i++) { float x = new float(i) * 0.37; float a = Graphics.Noise(x);\n"
     "float b = Graphics.Noise(x, x * 0.5); if a < -1.0 || a > 1.0 || b < -1.0 || b > 1.0 { inside = false; } }\n"
     "P(inside.ToString()); P((Graphics.Noise(0.3) == Graphics.Noise(0.3)).ToString());",
     "0\n0\ntrue\ntrue"},

    // [SECTION] The game layer: pictures and drawing
    Game({{"Graphics.LoadFromFile", "Picture.Size", "Picture.Position", "Picture.Position="},
          "Picture p = Graphics.LoadFromFile(\"@DIR@/pic.png\"); P((p != null).ToString()); P(p.Size.ToString());\n"
          "P(p.Position.ToString()); p.Position = new point(5, 6); P(p.Position.ToString());\n"
          "Picture q = Graphics.LoadFromFile(\"corpath:@DIR@/pic.png\"); P(q.Size.ToString());\n"
          "P((Graphics.LoadFromFile(\"@DIR@/none.png\") == null).ToString());",
          "true\n(4,2)\n(0,0)\n(5,6)\n(4,2)\n@DIR@/none.png could not be opened\n"
          "Error reading header from image @DIR@/none.png: the file cannot be opened\ntrue"}),
    Game(IgnoringOtherLines({{"Picture.Draw#0", "Picture.Draw#1", "Picture.Draw#2", "Graphics.DrawLine",
                              "Graphics.SetBlendMode", "Graphics.EnableCulling", "Graphics.EnableCulling="},
                             "Picture p = Graphics.LoadFromFile(\"@DIR@/pic.png\"); p.Draw(0.5, 0xFFFFFF);\n"
                             "p.Draw(mat3.Scale(2.0, 2.0), 1.0, 0x0000FF); p.Draw(mat4.Ortho(0.0, 0.0, 64.0, 32.0), 1.0, 0);\n"
                             "Graphics.DrawLine(new point(0, 0), new point(10, 5), 0x00FF00, 1.0);\n"
                             "Graphics.SetBlendMode(5, 6, 0, 0); Graphics.SetBlendMode(2, 2, 5, 6);\n"
                             "Graphics.EnableCulling = true; P(Graphics.EnableCulling.ToString()); Graphics.EnableCulling = false;\n"
                             "P(p.Size.ToString());",
                             "false\n(4,2)"})),
    Game({{"Graphics.AddDrawFunc", "Graphics.RemoveDrawFunc#0", "Graphics.RemoveDrawFunc#1"},
          "Func<void> f = () { P(\"drawn\"); }; Graphics.AddDrawFunc(f, 0); Graphics.AddDrawFunc(f, 0);\n"
          "Graphics.AddDrawFunc(() { P(\"literal\"); }, 1); Graphics.RemoveDrawFunc(f); Graphics.RemoveDrawFunc();\n"
          "P(\"done\");",
          "done"}),
    // The recording device's pixels are 0; the top bit of each byte flipped
    // makes 128, which a byte (signed, as it is loaded) reads as -128.
    Game({{"Graphics.CreateFramebuffer", "Framebuffer.Bind", "Framebuffer.Read"},
          "Framebuffer fb = Graphics.CreateFramebuffer(2, 1); fb.Bind(); byte[] px = fb.Read(); P(px.Len.ToString());\n"
          "P((new float(px[0])).ToString());",
          "8\n-128"}),
    Game({{"Graphics.CreateBuffer", "Graphics.CreateIndexBuffer", "Buffer.Bind", "Buffer.Update#0", "Buffer.Update#1"},
          "Buffer b = Graphics.CreateBuffer(true, 64); b.Bind(); float[] fs = [1.0, 2.0]; b.Update(fs);\n"
          "Buffer i = Graphics.CreateIndexBuffer(false, 12); int[] ints = [0, 1, 2]; i.Update(ints); i.Bind();\n"
          "b.Update(new float[](0)); P(fs.Len.ToString() + \" \" + ints.Len.ToString() + \" \" + fs[1].ToString());",
          "2 3 2"}),
    Game(IgnoringOtherLines({{"Shader.Compile#0", "Graphics.ShaderUse", "Graphics.ShaderAttrib", "Graphics.SetupOffsets",
                              "Graphics.DrawIndexed", "Graphics.ShaderUniform#0", "Graphics.ShaderUniform#1",
                              "Graphics.ShaderUniform#2", "Graphics.ShaderUniform#3", "Graphics.ShaderUniform#4",
                              "Graphics.ShaderUniform#5", "Graphics.ShaderUniform#6", "Graphics.ShaderUniform#7",
                              "Graphics.ShaderUniform#8"},
                             "int a = Shader.Compile(\"@DIR@/missing.csbin\"); int b = Shader.Compile(\"@DIR@/other.csbin\");\n"
                             "P((b - a).ToString()); Graphics.ShaderUse(b); Graphics.ShaderUniform(b, \"x\", 1);\n"
                             "Graphics.ShaderUniform(b, \"f\", 1.0); Graphics.ShaderUniform(b, \"v2\", 1.0, 2.0);\n"
                             "Graphics.ShaderUniform(b, \"v3\", 1.0, 2.0, 3.0); Graphics.ShaderUniform(b, \"v4\", 1.0, 2.0, 3.0, 4.0);\n"
                             "Graphics.ShaderUniform(b, \"m4\", new mat4()); Graphics.ShaderUniform(b, \"m3\", mat3.Scale(1.0, 1.0));\n"
                             "Graphics.ShaderUniform(b, \"tex\", \"@DIR@/pic.png\");\n"
                             "Graphics.ShaderUniform(b, \"tex\", Graphics.CreateFramebuffer(2, 2));\n"
                             "P(Graphics.ShaderAttrib(0, \"position\").ToString()); Graphics.SetupOffsets(17, 2, 8, 0);\n"
                             "Graphics.SetupOffsets(0, 2, 8, 0); Graphics.DrawIndexed(0, 6); Graphics.ShaderUniform(0, \"x\", 1);\n"
                             "P(\"done\");",
                             "1\n0\ndone"})),
    Game({{"Shader.Compile#1"},
          "Shader s = Shaders.Index(\"Glow\"); int a = s.Compile(); int b = Shader.Compile(\"@DIR@/x.csbin\");\n"
          "P((b - a).ToString());",
          "Shader Binary doesnt exist @DIR@/glow.csbin\nShader Binary doesnt exist @DIR@/x.csbin\n1"}),
    Game({{"Graphics.FontShader", "Graphics.FontShader=", "Graphics.FontIndizes", "Graphics.FontIndizes="},
          "Graphics.FontShader = 4; P(Graphics.FontShader.ToString()); int[] a = [4, 5, 6]; Graphics.FontIndizes = a;\n"
          "int[] b = Graphics.FontIndizes; P(b.Len.ToString() + \" \" + b[2].ToString()); Graphics.FontShader = 0;\n"
          "Graphics.FontIndizes = new int[](0); P(Graphics.FontIndizes.Len.ToString());",
          "4\n3 6\n0"}),

    // [SECTION] Downloads (a port that refuses the connection)
    Game(IgnoringOtherLines({{"Network.DownloadMemory", "Network.DownloadFile"},
                             "Network.DownloadMemory(\"http://127.0.0.1:9/\", (string s) { P(\"text\"); });\n"
                             "Network.DownloadFile(\"http://127.0.0.1:9/\", \"@DIR@/dl.bin\", () { P(\"file\"); }); P(\"started\");",
                             "started"})),
};

// Passes the complete table, so members covered only by Game rows count here as well, although
// this test starts no game fixture. It deals with names, not output: a member can be listed here
// and still fail in either of the runs below. When a row is removed, the names in its first list
// need to appear in another row.
TEST(LibraryClassMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::LibraryClasses, kLibraryRows); }
// Asks for the rows that need only the runtime library, with log and words taken from the
// TLibraryMembers fixture. GoogleTest requires tests in one suite to use the same fixture class,
// so this test and the geometry run both rely on the class from the shared header and differ by
// test name.
TEST_F(TLibraryMembers, LibraryClasses) { RunRows(kLibraryRows, TRowNeeds::Library, log, words); }
// Goes over the same table with TRowNeeds::Game, the value that Game stores in a row, and with the
// log and words of the TGameMembers fixture. Without this second run the picture, framebuffer,
// buffer, shader, font and download scripts would have no test in this source file that requests
// them. The test name may match the one above because the suites differ.
TEST_F(TGameMembers, LibraryClasses) { RunRows(kLibraryRows, TRowNeeds::Game, log, words); }

}  // namespace
}  // namespace member_walk
