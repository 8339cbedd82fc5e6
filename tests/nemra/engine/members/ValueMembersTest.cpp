// Every member of range, path, sprite, text and DateTime called from
// compiled code: ranges of each form as receivers, the value types that
// own buffers (built, copied, assigned and released by the script), and
// dates built, parsed, moved and shown in local time.

#include "nemra/engine/members/MemberFixtures.h"

namespace member_walk {
namespace {

// For results that aren't strings but have a ToString without arguments. The path row that uses it
// also shows how paths are normalized: "dir/file.png" prints with a backslash. Backslashes in
// these scripts are escaped twice, once for C++ and once for the script, so the eight in the
// path.Init row reach the path as two and print as one.
const char* const kShow = "$.ToString()";
// Builds the line from the six getters rather than from DateTime.ToString, so it depends on
// neither a format nor the locale. The numbers aren't padded: 18:30:05 prints as "18:30:5", and
// midnight as "0:0:0", which expected texts have to follow. The constructor carries surplus days
// over, so new DateTime(2024, 2, 30) prints "2024-3-1 0:0:0", as February 2024 has 29 days.
const char* const kShowDate =
    "$.Year.ToString() + \"-\" + $.Month.ToString() + \"-\" + $.Day.ToString() + \" \" + $.Hours.ToString() + \":\" + "
    "$.Minutes.ToString() + \":\" + $.Seconds.ToString()";
// Prints the count and then each number after a space, so an array without elements is just "0".
// That is what ToArray gives for the open range 1... and for new range(5, 1). With a stride of 2,
// both 0...4 and 0...5 print "3 0 2 4": the end is included only when a step lands on it.
const char* const kInts =
    "static string Ints(int[] a) { string s = a.Len.ToString(); for (int i = 0; i < a.Len; i++) "
    "{ s += \" \" + a[i].ToString(); } return s; }\n";

const std::vector<TMemberRow> kValueRows = {
    // [SECTION] range
    {{"range.Init#0", "range.Init#1", "range.Clone", "range.ToString", "range.Upper"},
     "range e = new range(); P(e.ToString()); range r = new range(2, 5); P(r.ToString()); range c = range.Clone(r);\n"
     "c.end = 9; P(r.ToString() + \" \" + c.ToString()); range i = 1...3; range x = 1..<3;\n"
     "P(i.Upper.ToString() + \" \" + x.Upper.ToString()); P(r.Upper.ToString());",
     "(0,0,1)\n(2,5,1)\n(2,5,1) (2,9,1)\n3 2\n5"},
    {{"range.Contains", "range.Map"},
     "range i = 1...3; range x = 1..<3; P(i.Contains(3).ToString()); P(x.Contains(3).ToString());\n"
     "P(x.Contains(1).ToString()); P(i.Contains(0).ToString()); range ten = 0...10; P(ten.Map(2.5).ToString());\n"
     "P(range.Map(new range(10, 20), 15.0).ToString());",
     "true\nfalse\ntrue\nfalse\n0.25\n0.5"},
    {{"range.Random"},
     "range dice = 1...6; range back = 5...1; bool inside = true; bool seenFive = false;\n"
     "for (int n = 0; n < 200; n++) { int v = dice.Random(); if v < 1 || v > 5 { inside = false; }\n"
     "if v == 5 { seenFive = true; } int w = range.Random(back); if w < 5 || w > 8 { inside = false; } }\n"
     "P(inside.ToString()); P(seenFive.ToString());",
     "true\ntrue"},
    WithHelpers(Result({"range.ToArray"}, "range r = 1...3;", "int[]", "r.ToArray()", "Ints($)",
                       "3 1 2 3\n3 0 2 4\n3 0 2 4\n0\n0",
                       "range two = 0...4; two.stride = 2; P(Ints(two.ToArray())); range odd = 0...5; odd.stride = 2;\n"
                       "P(Ints(odd.ToArray())); range open = 1...; P(Ints(open.ToArray()));\n"
                       "P(Ints((new range(5, 1)).ToArray()));"),
                kInts),
    WithHelpers({{"range.Shuffled"},
                 "int[] s = (1...5).Shuffled(); int sum = 0; int product = 1;\n"
                 "for (int i = 0; i < s.Len; i++) { sum += s[i]; product *= s[i]; }\n"
                 "P(s.Len.ToString() + \" \" + sum.ToString() + \" \" + product.ToString());\n"
                 "P(Ints(range.Shuffled(3...3)));",
                 "5 15 120\n1 3"},
                kInts),

    // [SECTION] path
    {{"path.Init#0", "path.Init#1", "path.ToString", "path.Clone", "path.Assign", "path.CleanUp"},
     "path e = new path(); P(\"[\" + e.ToString() + \"]\"); path p = new path(\"a/b//c\"); P(p.ToString());\n"
     "path q = new path(\"a\\\\\\\\b\"); P(q.ToString()); path c = new path(); path.Clone(c, p); P(c.ToString());\n"
     "path.Assign(ref q, p); P(q.ToString()); path t = new path(\"x/y\"); path.CleanUp(t); P(\"[\" + t.ToString() + \"]\");\n"
     "P(p.ToString());",
     "[]\na\\b\\c\na\\b\na\\b\\c\na\\b\\c\n[]\na\\b\\c"},
    Result({"path.Init#1"}, "", "path", "new path(\"dir/file.png\")", kShow, "dir\\file.png"),

    // [SECTION] sprite
    {{"sprite.Init", "sprite.ToString", "sprite.GetPath", "sprite.SetPath", "sprite.Clone", "sprite.Assign",
      "sprite.CleanUp"},
     "sprite s = new sprite(); P(s.ToString()); P(\"[\" + s.GetPath() + \"]\"); s.SetPath(\"pics\\\\don't.png\");\n"
     "P(s.GetPath()); P(s.ToString()); sprite c = new sprite(); sprite.Clone(c, s); P(c.GetPath());\n"
     "sprite b = new sprite(); sprite.Assign(ref b, s); s.SetPath(\"other.png\"); P(b.GetPath()); P(s.GetPath());\n"
     "sprite t = new sprite(); t.SetPath(\"gone.png\"); sprite.CleanUp(t); P(\"[\" + t.GetPath() + \"]\");",
     "{path='',position={x=0,y=0},pause=-1}\n[]\npics\\don't.png\n{path='pics/don\\'t.png',position={x=0,y=0},pause=-1}\n"
     "pics\\don't.png\npics\\don't.png\nother.png\n[]"},

    // [SECTION] text
    {{"text.Init", "text.ToString", "text.Clone", "text.Assign", "text.CleanUp"},
     "text t = new text(); P(t.ToString()); text c = new text(); text.Clone(c, t); P(c.ToString());\n"
     "text b = new text(); text.Assign(ref b, c); P(b.ToString()); text.CleanUp(b); P(b.ToString());",
     "{text='',sound='',language=-1}\n{text='',sound='',language=-1}\n{text='',sound='',language=-1}\n"
     "{text='',sound='',language=-1}"},

    // [SECTION] DateTime
    Result({"DateTime.Init#1", "DateTime.Year", "DateTime.Month", "DateTime.Day", "DateTime.Hours",
            "DateTime.Minutes", "DateTime.Seconds"},
           "", "DateTime", "new DateTime(2024, 2, 30)", kShowDate, "2024-3-1 0:0:0"),
    Result({"DateTime.Init#2", "DateTime.WeekDay", "DateTime.YearDay"}, "", "DateTime",
           "new DateTime(2023, 12, 24, 18, 30, 5)", "$.WeekDay.ToString() + \" \" + $.YearDay.ToString()", "1 358"),
    // A date copied and assigned whole (it has no fields to go by).
    Result({"DateTime.Init#1"}, "DateTime d = new DateTime(2020, 5, 6); DateTime e = new DateTime(); e = d; DateTime c = e;",
           "DateTime", "c", kShowDate, "2020-5-6 0:0:0"),
    {{"DateTime.Init#0"},
     "DateTime z = new DateTime(); P(z.Seconds.ToString() + \" \" + z.Minutes.ToString() + \" \" + z.Hours.ToString());",
     "0 0 0"},
    Result({"DateTime.Parse#0"}, "string text = \"2023/12/24 18:30:05\";", "DateTime", "DateTime.Parse(text)",
           kShowDate, "2023-12-24 18:30:5"),
    Result({"DateTime.Parse#1"}, "", "DateTime", "DateTime.Parse(\"24.12.2023\", \"%d.%m.%Y\")", kShowDate,
           "2023-12-24 0:0:0"),
    {{"DateTime.TryParse"},
     "DateTime d = new DateTime(2000, 1, 1); P(DateTime.TryParse(\"24/12/2023\", \"%d/%m/%Y\", ref d).ToString());\n"
     "P(d.Day.ToString() + \" \" + d.Month.ToString()); P(DateTime.TryParse(\"x\", \"%Y\", ref d).ToString());",
     "true\n24 12\nfalse"},
    {{"DateTime.Diff"},
     "DateTime a = new DateTime(2024, 1, 1, 0, 1, 0); DateTime b = new DateTime(2024, 1, 1, 0, 0, 0);\n"
     "P(DateTime.Diff(a, b).ToString()); P(DateTime.Diff(b, a).ToString()); P(a.Minutes.ToString());",
     "60\n-60\n1"},
    {{"DateTime.IsLeapYear", "DateTime.DaysInMonth"},
     "P(DateTime.IsLeapYear(2000).ToString()); P(DateTime.IsLeapYear(1900).ToString());\n"
     "P(DateTime.IsLeapYear(10000).ToString()); P(DateTime.IsLeapYear(2024).ToString());\n"
     "P(DateTime.DaysInMonth(2024, 2).ToString()); P(DateTime.DaysInMonth(2023, 2).ToString());\n"
     "P(DateTime.DaysInMonth(2023, 13).ToString()); P(DateTime.DaysInMonth(2023, 4).ToString());",
     "true\nfalse\nfalse\ntrue\n29\n28\n0\n30"},
    Result({"DateTime.AddMonths"}, "DateTime d = new DateTime(2000, 1, 31);", "DateTime", "DateTime.AddMonths(d, 1)",
           kShowDate, "2000-2-29 0:0:0\n2000-1-31 0:0:0\n2023-2-28 0:0:0",
           "P(Show(d)); P(Show(DateTime.AddMonths(new DateTime(2024, 3, 31), -13)));"),
    Result({"DateTime.AddYears"}, "DateTime d = new DateTime(2024, 1, 15);", "DateTime", "d.AddYears(-1)", kShowDate,
           "2023-1-15 0:0:0"),
    {{"DateTime.AddDays", "DateTime.AddHours", "DateTime.AddMinutes", "DateTime.AddSeconds"},
     "DateTime d = new DateTime(2024, 2, 28, 10, 20, 5); DateTime e = d.AddDays(2); P(e.Month.ToString() + \"-\" +\n"
     "e.Day.ToString()); DateTime h = d.AddHours(25); P(h.Day.ToString() + \" \" + h.Hours.ToString());\n"
     "DateTime m = d.AddMinutes(1); P(m.Minutes.ToString() + \" \" + m.Seconds.ToString());\n"
     "DateTime s = d.AddSeconds(60); P(s.Minutes.ToString() + \" \" + s.Seconds.ToString()); P(d.Day.ToString());",
     "3-1\n29 11\n20 6\n21 5\n28"},
    Result({"DateTime.ToString#1"}, "DateTime d = new DateTime(2023, 12, 24, 18, 30, 5);", "string",
           "d.ToString(\"%Y-%m-%d %H:%M\")", "$", "2023-12-24 18:30"),
    // "%c" in the C locale.
    Result({"DateTime.ToString#0"}, "DateTime d = new DateTime(2023, 12, 24, 18, 30, 5);", "string", "d.ToString()",
           "$", "Sun Dec 24 18:30:05 2023"),
    {{"DateTime.Now", "DateTime.CurrentMilliseconds"},
     "DateTime now = DateTime.Now; P((now.Year >= 2024).ToString()); int ms = DateTime.CurrentMilliseconds;\n"
     "P((ms >= 0).ToString()); P((DateTime.Now.Month >= 1).ToString());",
     "true\ntrue\ntrue"},
};

// A member may be named in more than one row: path.Init#1 and DateTime.Init#1 are, once to test
// the call itself and again to test how its result is kept or copied. Before removing a row, see
// whether another one still names its members.
TEST(ValueMembers, EveryMemberHasARow) { ExpectEveryMemberHasARow(TFamily::Values, kValueRows); }
// The rows for Now and CurrentMilliseconds depend on the clock, so they test bounds only and need
// a machine whose date is 2024 or later. The other dates are fixed and are compared exactly.
// WeekDay and YearDay both count from 1: December 24, 2023, a Sunday, gives "1 358".
TEST_F(TLibraryMembers, Values) { RunRows(kValueRows, TRowNeeds::Library, log, words); }

}  // namespace
}  // namespace member_walk
