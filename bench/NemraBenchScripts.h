// Benchmark helper: a generated Nemra script of a given length and the same
// program in C, so that a stage of the Nemra front end can be timed against
// a C compiler's work on an equal program. Each unit is one class (a C
// struct with its functions) of 20 lines: fields with initial values, a
// branch, a counted and a conditional loop, arithmetic, shifts, comments and
// an interpolated string with a format.
#pragma once

#include <string>

namespace corv_bench {

struct TBenchScripts {
  std::string nemra;
  std::string c;
  int lines = 0;  // of each
};

constexpr int kBenchUnitLines = 20;

inline void AppendNemraUnit(std::string& out, int unit) {
  const std::string n = std::to_string(unit);
  out += "// Unit " + n + ": a counter that steps by its own amount and sums its steps.\n";
  out += "class Counter" + n + " {\n";
  out += "  int count = " + n + ";\n";
  out += "  float scale = 1.5;\n";
  out += "  bool ready = true;\n";
  out += "  string label = \"counter " + n + "\";\n";
  out += "  int Step(int by) {\n";
  out += "    if by > 0 && count < 1000 {\n";
  out += "      count += by * 2 + " + n + " % 5;\n";
  out += "    } else { count -= 1; }\n";
  out += "    return count;\n";
  out += "  }\n";
  out += "  int Sum(int n) {\n";
  out += "    int total = 0;\n";
  out += "    for (int i = 0; i < n; i++) { total += i * 3 - (total >> 2); }\n";
  out += "    while total > 100 { total -= 7; }\n";
  out += "    return total;\n";
  out += "  }\n";
  out += "  string Describe() { return \"${label}: ${count|x4} of $label, $$ ${scale}\"; }\n";
  out += "}\n";
}

inline void AppendCUnit(std::string& out, int unit) {
  const std::string n = std::to_string(unit);
  const std::string type = "struct Counter" + n;
  out += "/* Unit " + n + ": a counter that steps by its own amount and sums its steps. */\n";
  out += type + " {\n";
  out += "  int count;\n";
  out += "  float scale;\n";
  out += "  int ready;\n";
  out += "  const char* label;\n";
  out += "}; static " + type + " counter" + n + " = {" + n + ", 1.5f, 1, \"counter " + n + "\"};\n";
  out += "static int Counter" + n + "_Step(" + type + "* self, int by) {\n";
  out += "  if (by > 0 && self->count < 1000) {\n";
  out += "    self->count += by * 2 + " + n + " % 5;\n";
  out += "  } else { self->count -= 1; }\n";
  out += "  return self->count;\n";
  out += "}\n";
  out += "static int Counter" + n + "_Sum(" + type + "* self, int n) {\n";
  out += "  int total = 0;\n";
  out += "  for (int i = 0; i < n; i++) { total += i * 3 - (total >> 2); }\n";
  out += "  while (total > 100) { total -= 7; }\n";
  out += "  (void)self; return total;\n";
  out += "}\n";
  out += "static const char* Counter" + n + "_Describe(" + type +
         "* self) { return self->count > 0 ? \"counter: positive\" : self->label; }\n";
}

// Whole units up to at least `lines` lines.
inline TBenchScripts MakeBenchScripts(int lines) {
  TBenchScripts scripts;
  for (int unit = 0; scripts.lines < lines; ++unit) {
    AppendNemraUnit(scripts.nemra, unit);
    AppendCUnit(scripts.c, unit);
    scripts.lines += kBenchUnitLines;
  }
  return scripts;
}

}  // namespace corv_bench
