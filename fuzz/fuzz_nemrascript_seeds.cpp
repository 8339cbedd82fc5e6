// Writes the seeds of fuzz_nemrascript from the script cases
// (tests/nemra/engine/ScriptCases.h): each case's source as it stands, and
// once more with a class whose static initialiser calls Main.Run, so that
// the fuzzer runs what each case compiles (the target runs the static
// initialisers, never Main.Run itself). A snippet is wrapped as the body of
// Main.Run first.
//
//   fuzz_nemrascript_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "nemra/engine/ScriptCases.h"

namespace {

constexpr std::string_view kCaller = "\nclass SeedRun {\n  static {\n    Main.Run();\n  }\n}\n";

bool Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz_nemrascript_seeds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_nemrascript_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  int written = 0;
  for (const TScriptCase& script : kScriptCases) {
    const std::string source = script.source;
    const std::string stem = folder + "/case-" + script.name;
    const std::string module = source.find("class Main") == std::string::npos
                                   ? "class Main {\n  static int Run() {\n" + source + "\n  }\n}\n"
                                   : source;
    if (!Write(stem + ".nr", source) || !Write(stem + "-run.nr", module + std::string(kCaller))) return 1;
    written += 2;
  }
  std::printf("%d seeds in %s\n", written, folder.c_str());
  return 0;
}
