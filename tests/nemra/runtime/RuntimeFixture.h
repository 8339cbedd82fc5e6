// The fixture of the runtime front end's tests: the tests' engine API with
// the inline operators, the real call guard and failure routines (the
// stand-ins' print natives kept), the runtime's hooks installed, a class
// "Out" whose natives print into the captured output, a counting
// allocator, and the log captured at info level; the runtime released and
// the hooks put back afterwards. Sources compile on their own or as the
// game's code ("#" + Base64 of a module).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/hooks/ScriptHooks.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/support/codegen/InlineOperators.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "nemra/runtime/LoggedLines.h"
#include "support/LogCapture.h"
#include "LoggedLines.h"

// The same runtime for the tests of the layers above (the game control,
// the action interpreter) that run the game's Nemra code: the tests' engine
// API with the inline operators, the real guard, the runtime's hooks, the
// code generator and the class "Out" whose natives print into TakeOutput.
// Released, with the hooks put back, when it goes.
class TTestScriptRuntime {
 public:
  TTestScriptRuntime() {
    ReleaseMirState();
    AddInlineOperators(api);
    RegisterRuntimeStandIns();
    InstallScriptRuntime();
    InstallCodeGenerator();
    TakeOutput();
    out = api.AddClass("Out");
    AddOut("Text", reinterpret_cast<void*>(&StandInPrint), {KindType(kNemraKindString)});
    AddOut("Int", reinterpret_cast<void*>(&StandInPrintInt), {KindType(kNemraKindInt)});
  }
  ~TTestScriptRuntime() {
    ReleaseNemraRuntime();
    InstallScriptHooks(nullptr);
    InstallNemraRuntimeHooks(nullptr);
  }
  TTestScriptRuntime(const TTestScriptRuntime&) = delete;
  TTestScriptRuntime& operator=(const TTestScriptRuntime&) = delete;

  // A static native of "Out" taking the parameters.
  void AddOut(const char* name, void* address, std::vector<TypeDesc> params) {
    AddOutFunction(name, address, TypeDesc(), std::move(params));
  }
  // A static member of "Out" with a result.
  void AddOutFunction(const char* name, void* address, TypeDesc result, std::vector<TypeDesc> params) {
    auto function = FunctionDef::FunctionDefEngine(Name(name), reinterpret_cast<uint64_t>(address), result);
    function->signature.args.insert(function->signature.args.begin(), params.begin(), params.end());
    for (size_t i = 0; i < params.size(); ++i) {
      function->params.push_back(std::make_unique<bpParam>(Name("p" + std::to_string(i)), params[i],
                                                           TokenRangeNone()));
    }
    function->isStatic = 1;
    api.AddFunction(out, std::move(function));
  }

  TTestEngineApi api;
  TCountingScriptAllocator allocator;
  ClassDef* out = nullptr;
};

class TRuntimeTest : public testing::Test {
 protected:
  TRuntimeTest() : log(LOG_INFO) {
    AddOut("Bool", reinterpret_cast<void*>(&StandInPrintBool), {KindType(kNemraKindBool)});
  }
  // Before the test's unit goes: the runtime's records point into it.
  ~TRuntimeTest() override { ReleaseNemraRuntime(); }

  void AddOut(const char* name, void* address, std::vector<TypeDesc> params) {
    runtime.AddOut(name, address, std::move(params));
  }
  void AddOutFunction(const char* name, void* address, TypeDesc result, std::vector<TypeDesc> params) {
    runtime.AddOutFunction(name, address, std::move(result), std::move(params));
  }

  // The log lines without their time stamps, the multi-line messages split.
  std::vector<std::string> Logged() const { return LinesWithoutStamps(log); }
  bool LoggedLine(const std::string& line) const { return HasLoggedLine(log, line); }

  // A static function of a compiled class; null when there is none.
  static FunctionDef* Function(const CompileResult& unit, const char* cls, const char* function) {
    for (const auto& c : unit.classes) {
      if (!c || std::string_view(GetInternedName(c->nameId)) != cls) continue;
      for (const auto& f : c->functions) {
        if (f && std::string_view(GetInternedName(f->nameId)) == function) return f.get();
      }
    }
    return nullptr;
  }

  // Parses and compiles a source on its own; the unit stays with the test.
  bool Compile(const std::string& source) {
    ScopeContext syntax;
    unit = ParseCompileUnit(source, syntax);
    if (!unit.tokens) return false;
    return FormatCompileErrors(unit, source);
  }

  TTestScriptRuntime runtime;
  TTestEngineApi& api = runtime.api;
  TCountingScriptAllocator& allocator = runtime.allocator;
  TLogCapture log;
  ClassDef*& out = runtime.out;
  CompileResult unit;
};
