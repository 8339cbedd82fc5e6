// The Nemra language service's Refresh of a 1,000-line class in a script
// editor (lexing, parsing, trees, declaration and checks, positions, the
// node table, markers and colour runs) against the same run's front end
// alone on the same text (lexing, the token stream, the SLL parse, tree
// creation, declaration and checks, as a script compiled on its own), with
// warm caches. Refresh should stay within 1.5 times the front end. Each
// round runs both once, in alternating order; the counters give the
// medians and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "antlr4-runtime.h"
#include "editorlang/nemra/NemraLangInterface.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/parser/NemraInputStream.h"
#include "nemra/parser/NemraLexer.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/treecreator/NemraTreeCreator.h"
#include "ui/text/ScriptEditor.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int kUnitLines = 10;
constexpr int kLines = 1000;

// Rounds: 15, or CORV_NEMRA_SERVICE_ROUNDS.
int Rounds() { return corv_bench::RoundsFromEnvironment("CORV_NEMRA_SERVICE_ROUNDS", 15); }

double MillisecondsSince(TClock::time_point start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// Ten lines of the class: a field and a method with locals, a loop, a
// branch and arithmetic.
void AppendUnit(std::string& out, int unit) {
  const std::string n = std::to_string(unit);
  out += "  int counter" + n + ";\n";
  out += "  float Step" + n + "(int times, float scale) {\n";
  out += "    int total = counter" + n + ";\n";
  out += "    for (int i = 0; i < times; i++) {\n";
  out += "      total = total + i * 2;\n";
  out += "    }\n";
  out += "    if (total > 10) { counter" + n + " = total; } else { counter" + n + " = 0; }\n";
  out += "    float result = scale * 2.0;\n";
  out += "    return result;\n";
  out += "  }\n";
}

const std::string& ClassText() {
  static const std::string text = [] {
    std::string out = "class Machine {\n";
    for (int unit = 0; unit < kLines / kUnitLines; ++unit) AppendUnit(out, unit);
    out += "}\n";
    return out;
  }();
  return text;
}

// The front end on the text as a script compiled on its own; -1 when it
// reported anything.
double TimeFrontEnd(const std::string& text) {
  const TClock::time_point start = TClock::now();
  bool clean = false;
  {
    NemraInputStream input(text);
    NemraLexer lexer(&input);
    lexer.removeErrorListeners();
    TTokenList tokens = lexer.getAllTokens();
    TTokenStream stream(&lexer, &tokens);
    NemraParser parser(&stream);
    parser.removeErrorListeners();
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    antlr4::ParserRuleContext* tree = parser.compileUnit();
    if (parser.getNumberOfSyntaxErrors() == 0 && tree != nullptr) {
      TypeAtTokenMap().Clear();
      NemraTreeCreator creator;
      CompileResult unit = AnyAsCompileResult(tree->accept(&creator));
      ScopeContext context;
      for (const auto& cls : unit.classes) {
        if (cls) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
      }
      AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
      ClearNameNodeIndex();
      clean = context.diagnostics.empty();
    }
  }
  const double ms = MillisecondsSince(start);
  return clean ? ms : -1;
}

// One Refresh of the service; -1 when it found anything to mark.
double TimeRefresh(NemraLangInterface& service, ScriptEditor& editor) {
  const TClock::time_point start = TClock::now();
  service.Refresh();
  const double ms = MillisecondsSince(start);
  return editor.Diagnostics().empty() ? ms : -1;
}

void BM_NemraServiceRefreshVersusFrontEnd(benchmark::State& state) {
  corv_bench::TQuietLog quiet;
  TTestEngineApi api;
  const std::string& text = ClassText();
  auto editor = std::make_unique<ScriptEditor>();
  NemraLangInterface* service = NemraLangInterface::Create(editor.get(), TNemraServiceFlags::None, 0);
  editor->SetLanguage(service, TEditorLanguage::Other);
  editor->SetText(text);
  // Warm: the parser's caches and the names are filled by both once.
  if (TimeFrontEnd(text) < 0 || TimeRefresh(*service, *editor) < 0) {
    state.SkipWithError("the class does not check cleanly");
    return;
  }
  std::vector<double> refresh;
  std::vector<double> frontEnd;
  bool refreshFirst = true;
  for (auto _ : state) {
    const auto timeFrontEnd = [&] { frontEnd.push_back(TimeFrontEnd(text)); };
    if (!refreshFirst) timeFrontEnd();
    const double ms = TimeRefresh(*service, *editor);
    refresh.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    if (refreshFirst) timeFrontEnd();
    refreshFirst = !refreshFirst;
  }
  const double refreshMedian = corv_bench::Median(refresh);
  const double frontEndMedian = corv_bench::Median(frontEnd);
  state.counters["lines"] = double(std::count(text.begin(), text.end(), '\n'));
  state.counters["tokens"] = double(service->Tokens().size());
  state.counters["refresh_ms"] = refreshMedian;
  state.counters["front_end_ms"] = frontEndMedian;
  state.counters["ratio"] = frontEndMedian > 0 ? refreshMedian / frontEndMedian : 0.0;
  editor.reset();  // the service's trees go before the engine API
}
BENCHMARK(BM_NemraServiceRefreshVersusFrontEnd)->Iterations(Rounds())->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
