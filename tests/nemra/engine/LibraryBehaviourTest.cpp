// The library written in Nemra as scripts use it, loaded from its module
// files: the list's growth and counts, the map's tables and its Len, the
// sorts, the random numbers, the lazy sequence functions and coroutines,
// and the calls that end with rangecheck_fail.

#include <vector>

#include "LibraryFixture.h"

namespace {

using LibraryBehaviour = TLibraryTest;

// One row of the table below: a label, a script body and the int it must yield. The members stand
// in the order the rows' braces fill them, so reordering them would break the rows or change their
// meaning. A behaviour that one number can show needs a row here and no test of its own.
struct TSnippetCase {
  // Only labels a failure through the trace in the loop, so two rows could share a name without
  // changing what is checked.
  const char* name;
  // The body of a snippet, run as it stands, so it has to build its own objects and return an int.
  // Several findings are usually packed into decimal places. In "insert and remove" the list
  // reaches 0,1,2,3,4, so a is 5; removing index 0 and then index 3 leaves 1,2,3, and 5 * 10000 +
  // 3 * 1000 + 123 gives 53123.
  const char* statements;
  // Must not be 0, because Run also gives 0 for a snippet that does not compile or fails, and such
  // a row would pass for the wrong reason. Packed values must fit 32 signed bits, and a part that
  // outgrows its place carries into the next: in "primes", 3 * 100 + 11 + 7 * 10 makes 381. A row
  // can pin an order too: "map entries" expects 5634, so the walk meets key 5, added after the
  // removal of key 1, before the older key 3.
  int32_t expected;
};

// Each snippet returns an int that holds what it found.
const TSnippetCase kCases[] = {
    // The list: 8 elements to start with, twice as many when full, 4 for an
    // empty array.
    {"new list", "List<int> l = new List<int>(); return l.Capacity * 100 + l.Len;", 800},
    {"ninth element",
     "List<int> l = new List<int>(); for (int i = 0; i < 9; i++) { l.Add(i); } return l.Capacity * 100 + l.Len;", 1609},
    {"empty array grows to 4", "List<int> l = new List<int>(0); l.Add(1); return l.Capacity;", 4},
    {"capacity set keeps the elements",
     "List<int> l = new List<int>(); l.Add(4); l.Add(5); l.Capacity = 2; return l.Capacity * 100 + l[0] * 10 + l[1];",
     245},
    // Insert and RemoveAt keep the count and the order.
    {"insert and remove",
     "List<int> l = new List<int>(); l.Add(1); l.Add(3); l.Insert(1, 2); l.Insert(0, 0); l.Insert(4, 4);\n"
     "int a = l.Len; l.RemoveAt(0); l.RemoveAt(3); int v = 0; for x in l { v = v * 10 + x; }\n"
     "return a * 10000 + l.Len * 1000 + v;",
     53123},
    {"insert into a full list",
     "List<int> l = new List<int>(2); l.Add(1); l.Add(2); l.Insert(0, 9);\n"
     "return l.Len * 1000 + l[0] * 100 + l[2] * 10 + l.Capacity;",
     3924},
    {"remove the last of strings",
     "List<string> l = new List<string>(); l.Add(\"a\"); l.Add(\"b\"); l.RemoveAt(0); l.Add(\"c\");\n"
     "if l[0] == \"b\" && l[1] == \"c\" && l.Len == 2 { return 1; } return 0;",
     1},
    {"list from an array",
     "int[] a = new int[](3); a[2] = 7; List<int> l = new List<int>(a); return l.Len * 10 + l[2];", 37},
    {"contains, clear, to array",
     "List<int> l = new List<int>(); l.Add(5); l.Add(6); int c = 0; if l.Contains(6) { c = 1; }\n"
     "int[] a = l.ToArray(); l.Clear(); return c * 1000 + a.Len * 100 + l.Len * 10 + a[1] - 6;",
     1200},
    {"list sorts",
     "List<int> l = new List<int>(); l.Add(3); l.Add(1); l.Add(2); l.Sort(); int v = 0;\n"
     "for x in l { v = v * 10 + x; } l.Sort((int a, int b) => a > b); for x in l { v = v * 10 + x; }\n"
     "l.Sort(x => 0 - x); for x in l { v = v * 10 + x; } return v;",
     123321321},
    // The map: 3 buckets after the first insertion, 7 once a fourth key comes.
    {"map buckets",
     "Map<int, int> m = new Map<int, int>(); m.Add(10, 1); int first = m.buckets.Len; m.Add(11, 2); m.Add(12, 3);\n"
     "int three = m.buckets.Len; m.Add(13, 4); return first * 100 + three * 10 + m.buckets.Len;",
     337},
    {"newindex replaces",
     "Map<string, int> m = new Map<string, int>(); m[\"a\"] = 1; m[\"a\"] = 2; m[\"b\"] = 3;\n"
     "return m[\"a\"] * 100 + m.Len * 10 + m[\"none\"];",
     220},
    {"len after remove",
     "Map<int, int> m = new Map<int, int>(); m.Add(1, 10); m.Add(2, 20); m.Add(3, 30); int removed = 0;\n"
     "if m.Remove(2) { removed = 1; } int afterRemove = m.Len; m.Add(4, 40);\n"
     "int found = 0; if m.ContainsKey(2) { found = 1; }\n"
     "return removed * 100000 + afterRemove * 10000 + m.Len * 1000 + found * 100 + m[4] + m[1] / 10;",
     133041},
    {"remove of a missing key",
     "Map<int, int> m = new Map<int, int>(); if m.Remove(1) { return 1; }\n"
     "m.Add(1, 1); if m.Remove(5) { return 2; } return 3;",
     3},
    {"try get, value or default, contains value",
     "Map<string, int> m = new Map<string, int>(); m.Add(\"k\", 5); int got = 0; int r = 0;\n"
     "if m.TryGetValue(\"k\", ref got) { r = got; } int none = 9; if !m.TryGetValue(\"x\", ref none) { r = r * 10 + "
     "none; }\n"
     "if m.ContainsValue(5) { r = r * 10 + 1; } return r * 10 + m.GetValueOrDefault(\"x\");",
     5010},
    {"map entries",
     "Map<int, int> m = new Map<int, int>(); m[1] = 2; m[3] = 4; m.Remove(1); m[5] = 6; int v = 0;\n"
     "for e in m { v = v * 100 + e.Key * 10 + e.Value; } return v;",
     5634},
    {"map clear", "Map<int, int> m = new Map<int, int>(); m[1] = 2; m.Clear(); m[3] = 4; return m.Len * 10 + m[3];",
     14},
    {"refindex inserts", "Map<int, int> m = new Map<int, int>(); m[7] += 3; m[7] += 4; return m[7] * 10 + m.Len;", 71},
    // The table's primes, and beyond it a prime of its own; sizes that
    // doubled would pass the largest array stop at it.
    {"primes", "return HashHelpers.GetPrime(0) * 100 + HashHelpers.GetPrime(8) + HashHelpers.ExpandPrime(3) * 10;",
     381},
    {"primes beyond the table", "return HashHelpers.GetPrime(7199370);", 7199371},
    {"expand past the largest", "return HashHelpers.ExpandPrime(1100000000);", 2146435069},
    {"is prime",
     "int v = 0; if HashHelpers.IsPrime(2) { v += 1; } if !HashHelpers.IsPrime(9) { v += 10; } if "
     "HashHelpers.IsPrime(7919) { v += 100; } if !HashHelpers.IsPrime(4) { v += 1000; } return v;",
     1111},
    // Comb sort's gap.
    {"new gap", "return Array.new_gap(12) * 10000 + Array.new_gap(1) * 1000 + Array.new_gap(100);", 111076},
    // The sorts: int[] by comb sort, string[] by quicksort, items moved
    // with their keys; other key arrays stay as they are.
    {"int sort", "int[] a = [5, 3, 9, 1, 7, 3]; Array.Sort(a); int v = 0; for x in a { v = v * 10 + x; } return v;",
     133579},
    {"int sort with comparer",
     "int[] a = [5, 3, 9, 1, 7]; Array.Sort(a, (int x, int y) => x > y);\n"
     "int v = 0; for x in a { v = v * 10 + x; } return v;",
     97531},
    {"string sort",
     "string[] s = [\"pear\", \"apple\", \"fig\", \"apple\"]; Array.Sort(s);\n"
     "if s[0] == \"apple\" && s[1] == \"apple\" && s[2] == \"fig\" && s[3] == \"pear\" { return 1; } return 0;",
     1},
    {"items move with keys",
     "int[] k = [3, 1, 2]; string[] s = [\"c\", \"a\", \"b\"]; Array.Sort(k, s, 0, 3, null);\n"
     "if s[0] == \"a\" && s[1] == \"b\" && s[2] == \"c\" { return k[0] * 100 + k[1] * 10 + k[2]; } return 0;",
     123},
    {"a part of the keys",
     "int[] k = [9, 8, 7, 6]; Array.Sort(k, null, 1, 2, null); return k[0] * 1000 + k[1] * 100 + "
     "k[2] * 10 + k[3];",
     9786},
    {"bool keys stay", "bool[] b = [true, false]; Array.Sort(b); if b[0] { return 1; } return 0;", 1},
    {"sort by key", "int[] a = [1, 2, 3]; Array.Sort(a, x => 0 - x); return a[0] * 100 + a[1] * 10 + a[2];", 321},
    {"index of and reverse",
     "int[] a = [4, 5, 6]; int[] r = Array.Reverse(a); return Array.IndexOf(a, 6) * 1000 + Array.IndexOf(a, 9) * 100 + "
     "r[0] * 10 + r[2];",
     1964},
    // The random numbers: seeded with 239846235 when no seed is given.
    {"random first", "Random r = new Random(); return r.Next();", 865862996},
    {"random second", "Random r = new Random(); r.Next(); return r.Next();", 1127871252},
    {"random third", "Random r = new Random(); r.Next(); r.Next(); return r.Next();", 1276220945},
    {"random 0 first", "Random r = new Random(0); return r.Next();", 1559595546},
    {"random 0 second", "Random r = new Random(0); r.Next(); return r.Next();", 1755192844},
    {"random 0 third", "Random r = new Random(0); r.Next(); r.Next(); return r.Next();", 1649316166},
    {"default seed",
     "Random r = new Random(); Random s = new Random(239846235); for (int i = 0; i < 200; i++) {\n"
     "if r.Next() != s.Next() { return 0; } } return 1;",
     1},
    {"samples in range",
     "Random r = new Random(5); for (int i = 0; i < 100; i++) {\n"
     "double d = r.Sample(); double e = r.GetSampleForLargeRange();\n"
     "if d < 0.0d || d >= 1.0d || e < 0.0d || e >= 1.0d { return 0; } } return 1;",
     1},
    // The sequence functions; Select runs its function only when walked.
    {"lazy select",
     "List<int> l = new List<int>(); l.Add(1); l.Add(2); l.Add(3); int[] calls = new int[](1);\n"
     "Enumerable<int> s = l.Select([calls] x => { calls[0] += 1; return x * 2; }); int before = calls[0];\n"
     "int sum = 0; for v in s { sum += v; } return before * 1000 + calls[0] * 100 + sum;",
     312},
    {"where and to list",
     "List<int> l = new List<int>(); for (int i = 0; i < 6; i++) { l.Add(i); }\n"
     "List<int> even = l.Where(x => x % 2 == 0).ToList();\n"
     "return even.Len * 1000 + even[0] * 100 + even[1] * 10 + even[2];",
     3024},
    {"sums and extremes",
     "List<int> l = new List<int>(); l.Add(4); l.Add(9); l.Add(2);\n"
     "return new int(l.Sum()) * 10000 + new int(l.Average()) * 1000 + l.Min() * 100 + l.Max() * 10\n"
     "  + l.FirstOrDefault() - 4;",
     155290},
    {"contains, to array, reverse",
     "List<int> l = new List<int>(); l.Add(1); l.Add(2); int[] a = l.ToArray();\n"
     "int c = 0; if l.Contains(2) { c = 1; }\n"
     "int v = 0; for x in l.Reverse() { v = v * 10 + x; } return c * 1000 + a.Len * 100 + v;",
     1221},
    {"order by",
     "List<int> l = new List<int>(); l.Add(2); l.Add(3); l.Add(1); int[] a = l.OrderBy(x => x);\n"
     "int[] d = l.OrderByDesc(x => x);\n"
     "return a[0] * 100000 + a[1] * 10000 + a[2] * 1000 + d[0] * 100 + d[1] * 10 + d[2];",
     123321},
    {"to map",
     "List<int> l = new List<int>(); l.Add(2); l.Add(3); Map<int, int> m = l.ToMap((int x) => x * 10);\n"
     "return m[20] * 10 + m[30] + m.Len * 100;",
     223},
    // An array is a sequence too: its list gets room for all of it at once.
    {"array to list",
     "int[] a = new int[](11); a[10] = 3; List<int> l = a.ToList(); return l.Len * 1000 + l.Capacity * 10 + l[10];",
     11113},
    {"array sequences",
     "int[] a = [4, 5, 6]; int s = 0; for x in a.Where(x => x > 4) { s += x; } int[] c = a.ToArray();\n"
     "c[0] = 9; return s * 1000 + a[0] * 100 + new int(a.Average()) * 10 + c.Len;",
     11453},
    {"first or default of nothing", "List<int> l = new List<int>(); return l.FirstOrDefault() + 7;", 7},
    {"join",
     "List<string> l = new List<string>(); l.Add(\"a\"); l.Add(\"b\"); if string.Join(\", \", l) == \"a, b\" { "
     "return 1; } return 0;",
     1},
};

// The rows run one after another in a single fixture, so they share one runtime and one log. What
// a row logs is still there when later rows report and when the final check reads the log.
TEST_F(LibraryBehaviour, SnippetsGiveWhatTheLibraryPromises) {
  // Only EXPECT is used inside, so a wrong row does not stop the loop and one run reports each row
  // that differs.
  for (const TSnippetCase& entry : kCases) {
    // Adds the row's name to a failure in this iteration; without it the message would show two
    // numbers and no hint of which snippet gave them.
    SCOPED_TRACE(entry.name);
    // The comparison is exact, which also checks what a snippet leaves behind. In "try get, value
    // or default, contains value" the variable none starts at 9 and the failed lookup must set it
    // to 0: r goes 5, 50, 501 and the result is 5010, where an untouched 9 would give 5910.
    EXPECT_EQ(Run(entry.statements), entry.expected) << log.Text();
  }
  // Catches a "fail:" line that a snippet logged while its int still came out as expected. It
  // stands after the loop, outside the trace, so the printed log is what helps to find the row.
  EXPECT_FALSE(AnyFailure()) << log.Text();
}

// Calls that end with rangecheck_fail: the snippet yields 0 and the line
// is logged.
TEST_F(LibraryBehaviour, ViolationsEndTheCallWithARangeCheck) {
  // Each snippet would give something other than 0 if its bad call went through: the statement
  // after it returns 5, or 5 is added to the value read. They mark the edges of accepted calls.
  // Insert at index 2 of a one-element list fails, while the table above inserts at an index equal
  // to Len; Add of a key already held fails, while assigning through the index replaces the value;
  // Min, Max and Average of an empty list fail, while FirstOrDefault gives 0.
  const char* const kViolations[] = {
      "Map<int, int> m = new Map<int, int>(); m.Add(4, 1); m.Add(4, 2); return 5;",
      "List<int> l = new List<int>(); l.Add(1); l.Insert(2, 5); return 5;",
      "List<int> l = new List<int>(); l.RemoveAt(0); return 5;",
      "List<int> l = new List<int>(); l.Add(1); return l[1] + 5;",
      "List<int> l = new List<int>(); l.Add(1); l.Add(2); l.Capacity = 1; return 5;",
      "List<int> l = new List<int>(); return l.Min() + 5;",
      "List<int> l = new List<int>(); return l.Max() + 5;",
      "List<int> l = new List<int>(); return new int(l.Average()) + 5;",
  };
  // Counts the range checks expected so far. The log is not cleared between snippets and
  // RangeCheckFailures counts over all of it, so the expected number is a running total: 1 after
  // the first snippet, 3 after the third.
  int failures = 0;
  for (const char* statements : kViolations) {
    SCOPED_TRACE(statements);
    // A 0 alone proves little, since a snippet with a compile error gives it too; the count that
    // follows tells the two apart.
    EXPECT_EQ(Run(statements), 0);
    // Requires exactly one new "fail: rangecheck fail" line per snippet. A snippet that logs none
    // or two also puts the total out for those after it, so the first mismatch is the one to look
    // at.
    EXPECT_EQ(RangeCheckFailures(), ++failures) << log.Text();
  }
}

// The sequence functions over objects: OfType keeps the elements of a
// class, Cast converts each, both lazily; objects in a list and a map are
// counted while they are held and released when they leave.
TEST_F(LibraryBehaviour, SequencesOfObjects) {
  // The classes are later picked by position, so Zoo has to stay third. Make mixes plain animals
  // with 2 and 6 legs and two dogs with 4, which lets a digit in the result show which elements
  // came through.
  const char* source =
      "class Animal { int legs; Animal(int n) { legs = n; } }\n"
      "class Dog : Animal { Dog() : Animal(4) { } }\n"
      "class Zoo {\n"
      "  static List<Animal> Make() {\n"
      "    List<Animal> l = new List<Animal>();\n"
      "    l.Add(new Animal(2)); l.Add(new Dog()); l.Add(new Animal(6)); l.Add(new Dog());\n"
      "    return l;\n"
      "  }\n"
      "  static int Dogs() {\n"
      "    int n = 0;\n"
      "    for d in Zoo.Make().OfType<Dog>() { n = n * 10 + d.legs; }\n"
      "    return n;\n"
      "  }\n"
      "  static int Objects() {\n"
      "    int n = 0;\n"
      "    for o in Zoo.Make().Cast<object>() { if o is Dog { n += 1; } }\n"
      "    return n;\n"
      "  }\n"
      "  static int Held() {\n"
      "    Dog d = new Dog();\n"
      "    List<Animal> l = new List<Animal>();\n"
      "    l.Add(d); l.Add(d);\n"
      "    Map<int, Dog> m = new Map<int, Dog>();\n"
      "    m[1] = d;\n"
      "    int held = d.Refcount;\n"
      "    l.RemoveAt(0); l.Clear(); m.Remove(1);\n"
      "    return held * 10 + d.Refcount;\n"
      "  }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  // Has to be an ASSERT: the lines below index classes[2], which would read past the end if the
  // source did not compile to three classes.
  ASSERT_EQ(classes.size(), 3u) << log.Text();
  // The list holds legs 2, 4, 6, 4 and OfType keeps the two dogs: 0 * 10 + 4, then 4 * 10 + 4, is
  // 44. Without the filter it would be 2464.
  EXPECT_EQ(CallStatic(*classes[2], "Dogs"), 44) << log.Text();
  // Cast to object drops no element and the objects keep their own class, so the "is Dog" test
  // still finds two of the four.
  EXPECT_EQ(CallStatic(*classes[2], "Objects"), 2) << log.Text();
  // While held, d is counted four times: by the local variable, twice by the list and once by the
  // map. RemoveAt, Clear and the map's Remove must each give back what they held, which leaves the
  // local's 1, so 4 * 10 + 1 is 41. A reference kept in a vacated slot would raise the last digit.
  EXPECT_EQ(CallStatic(*classes[2], "Held"), 41) << log.Text();
  EXPECT_FALSE(AnyFailure()) << log.Text();
}

// Coroutine functions walk through Resume and through foreach, with the
// value of each step in Current.
TEST_F(LibraryBehaviour, CoroutineResumeWalksAGenerator) {
  // Count keeps n and i from one step to the next. Steps drives it by hand and calls Resume once
  // more after the end, returning 0 if that call yields again; Each leaves the stepping to the
  // loop.
  const char* source =
      "class Walk {\n"
      "  static Coroutine<int> Count(int n) {\n"
      "    for (int i = 1; i <= n; i++) { yield return i * 10; }\n"
      "  }\n"
      "  static int Steps() {\n"
      "    Coroutine<int> c = Walk.Count(3);\n"
      "    int v = 0;\n"
      "    while c.Resume() { v = v * 100 + c.Current; }\n"
      "    if c.Resume() { return 0; }\n"
      "    return v;\n"
      "  }\n"
      "  static int Each() {\n"
      "    int v = 0;\n"
      "    for x in Walk.Count(2) { v += x; }\n"
      "    return v;\n"
      "  }\n"
      "}\n";
  const std::vector<ClassDef*> classes = CompileNemraSource(source);
  ASSERT_EQ(classes.size(), 1u) << log.Text();
  // The steps yield 10, 20 and 30, so v goes 10, 1020, 102030. Two decimal places per step show
  // both the order and that no value was skipped or repeated.
  EXPECT_EQ(CallStatic(*classes[0], "Steps"), 102030) << log.Text();
  EXPECT_EQ(CallStatic(*classes[0], "Each"), 30) << log.Text();
  // A CoroutineVoid made with new, not by calling a coroutine function, has no step to run, so
  // Resume must return false. The snippet answers 2 for that, as 0 would look like a failed run.
  EXPECT_EQ(Run("CoroutineVoid v = new CoroutineVoid(); if v.Resume() { return 1; } return 2;"), 2) << log.Text();
}

}  // namespace
