// The Nemra front end against a C compiler on the same program: a
// generated 20,000-line script against `gcc -fsyntax-only` of its C twin
// (bench/NemraBenchScripts.h). Lexing alone (the input stream and the whole
// token list) has the goal of at most 2x; lexing and parsing (the token
// stream, SLL prediction, compileUnit) at most 3x once the shared caches are
// warm; the declaration and checks of the created trees (AnalyzeBatch, the
// engine API the tests register) at most 1x; lexing, parsing, tree creation
// and analysis together at most 4x. Each round runs both sides once, in
// alternating order; the counters give the medians and their ratio, and the
// first runs of the process apart (they build the shared DFA caches, which
// every later script reuses): a second parse must be no slower than the
// first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "NemraBenchScripts.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/treecreator/NemraTreeCreator.h"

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

// A whole script lexed and parsed from compileUnit as the script front end
// does (the whole token list, the token stream, SLL prediction). The
// console listeners stay, as in the front end: a clean script writes
// nothing.
struct TParsedScript {
  explicit TParsedScript(const std::string& script)
      : input(script), lexer(&input), tokens(lexer.getAllTokens()), stream(&lexer, &tokens), parser(&stream) {
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    tree = parser.compileUnit();
  }
  bool Clean() { return lexer.getNumberOfSyntaxErrors() == 0 && parser.getNumberOfSyntaxErrors() == 0; }

  NemraInputStream input;
  NemraLexer lexer;
  TTokenList tokens;
  TTokenStream stream;
  NemraParser parser;
  antlr4::ParserRuleContext* tree = nullptr;
};

// Milliseconds to lex and parse the whole script; -1 when the lexer or the
// parser reported an error.
double TimeLexingAndParsing(const std::string& script) {
  const TClock::time_point start = TClock::now();
  TParsedScript parsed(script);
  const double ms = MillisecondsSince(start);
  return parsed.Clean() ? ms : -1;
}

// The syntax trees of the script, as the tree creator builds them from a
// parse; empty when the script did not parse cleanly.
CompileResult CreateTrees(const std::string& script) {
  TParsedScript parsed(script);
  if (!parsed.Clean() || !parsed.tree) return CompileResult();
  NemraTreeCreator creator;
  return AnyAsCompileResult(parsed.tree->accept(&creator));
}

// The script's classes declared and checked as a script compiled on its
// own; false when the analysis reported anything.
bool Analyze(const CompileResult& unit) {
  ScopeContext context;
  for (const auto& cls : unit.classes) {
    if (cls) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
  }
  AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
  ClearNameNodeIndex();
  return context.diagnostics.empty();
}

// Milliseconds to declare and check fresh trees of the script (made first,
// not timed); -1 when the script did not parse or check cleanly.
double TimeAnalysis(const std::string& script) {
  const CompileResult unit = CreateTrees(script);
  if (unit.classes.empty()) return -1;
  const TClock::time_point start = TClock::now();
  const bool clean = Analyze(unit);
  const double ms = MillisecondsSince(start);
  return clean ? ms : -1;
}

// Milliseconds from the source text to checked trees: lexing, parsing,
// tree creation and analysis; -1 on an error.
double TimeWholeFrontEnd(const std::string& script) {
  const TClock::time_point start = TClock::now();
  const CompileResult unit = CreateTrees(script);
  const bool clean = !unit.classes.empty() && Analyze(unit);
  const double ms = MillisecondsSince(start);
  return clean ? ms : -1;
}

// Milliseconds from the spawn of `gcc -fsyntax-only` on the file to its end;
// -1 when it could not start or found an error.
double TimeCompilerCheck(const std::string& path) {
  const double seconds = corv_bench::TimeProgram({"gcc", "-fsyntax-only", "-x", "c", path});
  return seconds < 0 ? -1 : seconds * 1000;
}

// The medians of the rounds of one Nemra stage and of the C check.
struct TRoundMedians {
  double nemra = 0;
  double gcc = 0;
};

// Runs the benchmark's rounds, the C check and `timeNemra` (milliseconds,
// -1 on an error) once each a round, in alternating order.
template <class TimeNemra>
TRoundMedians RunRounds(benchmark::State& state, const std::string& cPath, TimeNemra timeNemra) {
  std::vector<double> nemra;
  std::vector<double> compiler;
  bool nemraFirst = true;
  for (auto _ : state) {
    auto timeCompiler = [&] {
      const double ms = TimeCompilerCheck(cPath);
      if (ms < 0) state.SkipWithError("gcc -fsyntax-only failed on the C twin");
      compiler.push_back(ms);
    };
    if (!nemraFirst) timeCompiler();
    const double ms = timeNemra();
    if (ms < 0) state.SkipWithError("the Nemra script failed");
    nemra.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (nemraFirst) timeCompiler();
    nemraFirst = !nemraFirst;
  }
  return TRoundMedians{corv_bench::Median(nemra), corv_bench::Median(compiler)};
}

// The generated script and its C twin in a temporary file; false when the
// file could not be written.
bool WriteScripts(benchmark::State& state, corv_bench::TBenchScripts& scripts, TTempFolder& folder,
                  std::string& cPath) {
  scripts = corv_bench::MakeBenchScripts(kScriptLines);
  cPath = folder.Native("script.c");
  if (folder.WriteFile("script.c", scripts.c)) return true;
  state.SkipWithError("the C twin could not be written");
  return false;
}

void BM_NemraLexVersusCSyntaxCheck(benchmark::State& state) {
  corv_bench::TBenchScripts scripts;
  TTempFolder folder("corv-bench");
  std::string cPath;
  if (!WriteScripts(state, scripts, folder, cPath)) return;
  size_t tokens = 0;
  const double first = TimeLexing(scripts.nemra, tokens);
  if (first < 0) {
    state.SkipWithError("the Nemra script does not lex cleanly");
    return;
  }
  const TRoundMedians medians = RunRounds(state, cPath, [&] { return TimeLexing(scripts.nemra, tokens); });
  state.counters["lines"] = scripts.lines;
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["first_lex_ms"] = first;
  state.counters["lex_ms"] = medians.nemra;
  state.counters["gcc_ms"] = medians.gcc;
  state.counters["ratio"] = medians.gcc > 0 ? medians.nemra / medians.gcc : 0.0;
}

BENCHMARK(BM_NemraLexVersusCSyntaxCheck)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NemraLexAndParseVersusCSyntaxCheck(benchmark::State& state) {
  corv_bench::TBenchScripts scripts;
  TTempFolder folder("corv-bench");
  std::string cPath;
  if (!WriteScripts(state, scripts, folder, cPath)) return;
  const double first = TimeLexingAndParsing(scripts.nemra);
  const double second = TimeLexingAndParsing(scripts.nemra);
  if (first < 0 || second < 0) {
    state.SkipWithError("the Nemra script does not parse cleanly");
    return;
  }
  const TRoundMedians medians = RunRounds(state, cPath, [&] { return TimeLexingAndParsing(scripts.nemra); });
  state.counters["lines"] = scripts.lines;
  state.counters["first_parse_ms"] = first;
  state.counters["second_parse_ms"] = second;
  state.counters["parse_ms"] = medians.nemra;
  state.counters["gcc_ms"] = medians.gcc;
  state.counters["ratio"] = medians.gcc > 0 ? medians.nemra / medians.gcc : 0.0;
}

BENCHMARK(BM_NemraLexAndParseVersusCSyntaxCheck)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One stage that needs the engine API against the C check: the rounds of
// timeStage, reported under the counter `name`.
template <class TimeStage>
void RunCheckedStage(benchmark::State& state, const char* name, TimeStage timeStage) {
  corv_bench::TBenchScripts scripts;
  TTempFolder folder("corv-bench");
  std::string cPath;
  if (!WriteScripts(state, scripts, folder, cPath)) return;
  TTestEngineApi api;
  if (timeStage(scripts.nemra) < 0) {
    state.SkipWithError("the Nemra script does not check cleanly");
    return;
  }
  const TRoundMedians medians = RunRounds(state, cPath, [&] { return timeStage(scripts.nemra); });
  state.counters["lines"] = scripts.lines;
  state.counters[name] = medians.nemra;
  state.counters["gcc_ms"] = medians.gcc;
  state.counters["ratio"] = medians.gcc > 0 ? medians.nemra / medians.gcc : 0.0;
}

void BM_NemraAnalysisVersusCSyntaxCheck(benchmark::State& state) { RunCheckedStage(state, "analysis_ms", TimeAnalysis); }

BENCHMARK(BM_NemraAnalysisVersusCSyntaxCheck)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_NemraWholeFrontEndVersusCSyntaxCheck(benchmark::State& state) {
  RunCheckedStage(state, "front_end_ms", TimeWholeFrontEnd);
}

BENCHMARK(BM_NemraWholeFrontEndVersusCSyntaxCheck)
    ->Iterations(Rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
