// The Nemra front end against a C compiler on the same program: lexing a
// generated 20,000-line script (the input stream and the whole token list)
// against `gcc -fsyntax-only` of its C twin (bench/NemraBenchScripts.h), the
// goal being at most 2x. Each round runs both once, in alternating order;
// the counters give the medians and their ratio, and the first lexing of the
// process apart (it builds the lexer's shared DFA cache, which every later
// script reuses).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NemraBenchScripts.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kScriptLines = 20000;

// Rounds: 7, or CORV_NEMRA_ROUNDS.
int Rounds() { return corv_bench::RoundsFromEnvironment("CORV_NEMRA_ROUNDS", 7); }

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Milliseconds to lex the whole script; -1 when the lexer reported an error.
double TimeLexing(const std::string& script, size_t& tokenCount) {
  const TClock::time_point start = TClock::now();
  NemraInputStream input(script);
  NemraLexer lexer(&input);
  const std::vector<std::unique_ptr<antlr4::Token>> tokens = lexer.getAllTokens();
  const double ms = MillisecondsSince(start);
  tokenCount = tokens.size();
  return lexer.getNumberOfSyntaxErrors() == 0 ? ms : -1;
}

// Milliseconds from the spawn of `gcc -fsyntax-only` on the file to its end;
// -1 when it could not start or found an error.
double TimeCompilerCheck(const std::string& path) {
  std::vector<std::string> args = {"gcc", "-fsyntax-only", "-x", "c", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const TClock::time_point start = TClock::now();
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "gcc", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const double ms = MillisecondsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void BM_NemraLexVersusCSyntaxCheck(benchmark::State& state) {
  const corv_bench::TBenchScripts scripts = corv_bench::MakeBenchScripts(kScriptLines);
  TTempFolder folder("corv-bench");
  const std::string cPath = folder.Native("script.c");
  if (!folder.WriteFile("script.c", scripts.c)) {
    state.SkipWithError("the C twin could not be written");
    return;
  }
  size_t tokens = 0;
  const double first = TimeLexing(scripts.nemra, tokens);
  if (first < 0) {
    state.SkipWithError("the Nemra script does not lex cleanly");
    return;
  }
  std::vector<double> lexing;
  std::vector<double> compiler;
  bool lexFirst = true;
  for (auto _ : state) {
    auto timeCompiler = [&] {
      const double ms = TimeCompilerCheck(cPath);
      if (ms < 0) state.SkipWithError("gcc -fsyntax-only failed on the C twin");
      compiler.push_back(ms);
    };
    if (!lexFirst) timeCompiler();
    const double ms = TimeLexing(scripts.nemra, tokens);
    lexing.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (lexFirst) timeCompiler();
    lexFirst = !lexFirst;
  }
  const double lex = corv_bench::Median(lexing);
  const double gcc = corv_bench::Median(compiler);
  state.counters["lines"] = scripts.lines;
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["first_lex_ms"] = first;
  state.counters["lex_ms"] = lex;
  state.counters["gcc_ms"] = gcc;
  state.counters["ratio"] = gcc > 0 ? lex / gcc : 0.0;
}

BENCHMARK(BM_NemraLexVersusCSyntaxCheck)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
