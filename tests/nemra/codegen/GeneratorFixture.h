// The fixture of the code generator's tests on checked trees made by hand:
// the engine API with the inline operators, the runtime stand-ins (call
// guard, print natives, string and store natives), a counting allocator,
// a fresh MIR state, the generator installed; helpers that compile a batch
// and call its functions under the guard.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/support/codegen/InlineOperators.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "nemra/support/codegen/TreeBuilder.h"

class TGeneratorTest : public testing::Test {
 protected:
  TGeneratorTest() : builder(api) {
    ReleaseMirState();
    AddInlineOperators(api);
    RegisterRuntimeStandIns();
    InstallCodeGenerator();
    TakeOutput();
    print = builder.Native("Print", reinterpret_cast<void*>(&StandInPrint), trees::Void(), {trees::Str()});
    printInt = builder.Native("PrintInt", reinterpret_cast<void*>(&StandInPrintInt), trees::Void(), {trees::Int()});
    printLong =
        builder.Native("PrintLong", reinterpret_cast<void*>(&StandInPrintLong), trees::Void(), {trees::Long()});
    printFloat =
        builder.Native("PrintFloat", reinterpret_cast<void*>(&StandInPrintFloat), trees::Void(), {trees::Float()});
    printDouble =
        builder.Native("PrintDouble", reinterpret_cast<void*>(&StandInPrintDouble), trees::Void(), {trees::Double()});
    printBool = builder.Native("PrintBool", reinterpret_cast<void*>(&StandInPrintBool), trees::Void(), {trees::Bool()});
  }
  ~TGeneratorTest() override { ReleaseMirState(); }

  // Seals the classes and compiles them in one batch.
  bool Compile(std::vector<ClassDef*> classes) {
    for (ClassDef* cls : classes) {
      if (!cls->isDeclared) builder.Seal(cls);
    }
    return CompileToNative(classes);
  }

  // Calls a static function of no arguments under the guard; false when
  // the script failed.
  template <class R = void>
  bool Run(FunctionDef* function, R* result = nullptr) {
    if (!function || !function->entryPoint) {
      ADD_FAILURE() << "no code";
      return false;
    }
    auto code = reinterpret_cast<R (*)()>(function->entryPoint);
    return RunGuarded([&] {
      if constexpr (std::is_void_v<R>) {
        code();
      } else {
        *result = code();
      }
    });
  }

  // The static initialisers of the classes, then the function.
  std::string RunOutput(FunctionDef* function) {
    Run(function);
    return TakeOutput();
  }

  trees::TNode PrintOf(trees::TNode value) {
    const TypeDesc* type = value->TypeOf();
    FunctionDef* native = print;
    switch (type ? type->EffectiveKind() : kNemraKindVoid) {
      case kNemraKindInt:
      case kNemraKindByte:
      case kNemraKindChar:
      case kNemraKindEnum: native = printInt; break;
      case kNemraKindLong: native = printLong; break;
      case kNemraKindFloat: native = printFloat; break;
      case kNemraKindDouble: native = printDouble; break;
      case kNemraKindBool: native = printBool; break;
      default: break;
    }
    trees::TNodes arguments;
    arguments.push_back(std::move(value));
    return trees::CallNative(native, std::move(arguments));
  }

  TTestEngineApi api;
  TCountingScriptAllocator allocator;
  trees::TTreeBuilder builder;
  FunctionDef* print = nullptr;
  FunctionDef* printInt = nullptr;
  FunctionDef* printLong = nullptr;
  FunctionDef* printFloat = nullptr;
  FunctionDef* printDouble = nullptr;
  FunctionDef* printBool = nullptr;
};
