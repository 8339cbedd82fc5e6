// The Lua language service's Refresh of a 2,000-line script in a script
// editor (lexing, parsing, the scope tree, positions, name resolution with
// the game's Lua state, markers and colour runs) against the same run's
// ANTLR lexing and SLL parse of the same text alone, with warm caches (the
// parser's DFA filled by earlier rounds). Refresh should stay within 2
// times the baseline.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "antlr4-runtime.h"
#include "data/schema/TCorvantineGame.h"
#include "editorlang/lua/LuaLangInterface.h"
#include "editorlang/lua/LuaLexer.h"
#include "editorlang/lua/LuaParser.h"
#include "lua/host/LuaEnvironment.h"
#include "nemra/ast/TTokenStream.h"
#include "ui/text/ScriptEditor.h"

namespace {

constexpr int kUnitLines = 20;
constexpr int kLines = 2000;

// 20 lines of game script: locals, a table, a function with a loop and a
// branch, calls, strings of three kinds, comments.
void AppendUnit(std::string& out, int unit) {
  const std::string n = std::to_string(unit);
  out += "-- Unit " + n + ": a door that opens once the player has its key.\n";
  out += "local door" + n + " = { name = \"Door " + n + "\", open = false, weight = " + n + ".5 }\n";
  out += "local function tryOpen" + n + "(character, key)\n";
  out += "  if door" + n + ".open then\n";
  out += "    return false\n";
  out += "  elseif key ~= nil and key.id == " + n + " then\n";
  out += "    door" + n + ".open = true\n";
  out += "    print('opened ' .. door" + n + ".name)\n";
  out += "  end\n";
  out += "  for i = 1, #character.items do\n";
  out += "    local item = character.items[i]\n";
  out += "    if item.kind == [[key]] then total = (total or 0) + i * 2 end\n";
  out += "  end\n";
  out += "  return door" + n + ".open\n";
  out += "end\n";
  out += "handlers[#handlers + 1] = function(event) return tryOpen" + n + "(event.character, event.key) end\n";
  out += "local state" + n + " = string.format(\"%d:%s\", " + n + ", tostring(door" + n + ".open))\n";
  out += "game.values[\"door" + n + "\"] = state" + n + " -- kept for the savegame\n";
  out += "setmetatable(door" + n + ", { __index = function(t, k) return rawget(t, k) end })\n";
  out += "--[[ unit " + n + " ends ]]\n";
}

const std::string& ScriptText() {
  static const std::string text = [] {
    std::string out;
    for (int unit = 0; unit < kLines / kUnitLines; ++unit) AppendUnit(out, unit);
    return out;
  }();
  return text;
}

// The game's Lua state, made once for the program.
void EnsureLuaState() {
  static TCorvantineGame registry;
  static const bool made = [] {
    SetupLuaEnvironment(&registry, WString(), WString());
    return true;
  }();
  (void)made;
}

void BM_Baseline_LexAndParse(benchmark::State& state) {
  const std::string& text = ScriptText();
  for (auto _ : state) {
    antlr4::ANTLRInputStream input(text);
    LuaLexer lexer(&input);
    lexer.removeErrorListeners();
    TTokenList tokens = lexer.getAllTokens();
    TTokenStream stream(&lexer, &tokens);
    LuaParser parser(&stream);
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    benchmark::DoNotOptimize(parser.chunk());
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_Baseline_LexAndParse)->Unit(benchmark::kMillisecond);

void BM_LuaServiceRefresh(benchmark::State& state) {
  EnsureLuaState();
  auto editor = std::make_unique<ScriptEditor>();
  auto* service = new LuaLangInterface(editor.get(), nullptr, nullptr);
  editor->SetLanguage(service, TEditorLanguage::Lua);
  editor->SetText(ScriptText());
  for (auto _ : state) {
    service->Refresh();
    benchmark::DoNotOptimize(editor->ColorSpans().data());
  }
  state.counters["lines"] = kLines;
  state.counters["runs"] = double(editor->ColorSpans().size());
  state.counters["markers"] = double(editor->Diagnostics().size());
}
BENCHMARK(BM_LuaServiceRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
