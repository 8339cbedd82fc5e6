// Writes the seeds of fuzz_nemrascript from the script cases
// (tests/nemra/engine/ScriptCases.h): each case's source as it stands, and
// once more with a class whose static initialiser calls Main.Run, so that
// the fuzzer runs what each case compiles (the target runs the static
// initialisers, never Main.Run itself). A snippet is wrapped as the body of
// Main.Run first. In that second form the classes Main and the caller are
// named after the case, so that the seeds, compiled one after the other
// into one runtime, name no class twice.
//
//   fuzz_nemrascript_seeds <folder>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "nemra/engine/ScriptCases.h"

namespace {

// The text with every "Main" that stands as a word replaced.
std::string Renamed(const std::string &text, const std::string &name) {
  std::string out;
  const auto word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 4, "Main") == 0 && (i == 0 || !word(text[i - 1])) &&
        (i + 4 >= text.size() || !word(text[i + 4]))) {
      out += name;
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool Write(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "fuzz_nemrascript_seeds: cannot write %s\n",
                 path.c_str());
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_nemrascript_seeds <folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  int written = 0;
  for (const TScriptCase &script : kScriptCases) {
    const std::string source = script.source;
    const std::string stem = folder + "/case-" + script.name;
    const std::string module =
        source.find("class Main") == std::string::npos
            ? "class Main {\n  static int Run() {\n" + source + "\n  }\n}\n"
            : source;
    const std::string runner = std::string("Main_") + script.name;
    const std::string caller = "\nclass SeedRun_" + std::string(script.name) +
                               " {\n  static {\n    " + runner +
                               ".Run();\n  }\n}\n";
    if (!Write(stem + ".nr", source) ||
        !Write(stem + "-run.nr", Renamed(module, runner) + caller))
      return 1;
    written += 2;
  }
  std::printf("%d seeds in %s\n", written, folder.c_str());
  return 0;
}
